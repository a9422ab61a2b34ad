// Owned goods: gains, removals, the server's "rewards" and "costs", energy, the added and
// spent amounts, new/old marks, buy limits and the rewarded-ad kinds.
#include "data/GameData.h"

#include "config/GoodsTables.h"
#include "data/DataEvents.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ResetRegistry.h"
#include "game/chapter/ChapterModel.h"
#include "game/login/LoginScreen.h"
#include "game/nail/CommonInNail.h"
#include "network/ChatByNet.h"
#include "sdks/quillmere/QuillmereHelper.h"

#include "engine/data/JsonTree.h"

namespace {

const char* const kExperienceId = "1003";
const char* const kEnergyId = "1004";

// Adds without wrapping: an amount held past the int range stays at its limit.
int saturatingAdd(int a, int b) {
    // The sum is formed in 64 bits, where two ints cannot overflow, and then clamped: 2147483640 +
    // 10 gives 2147483647.
    long long sum = static_cast<long long>(a) + b;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int>(sum);
}

}  // namespace

void GameData::changeOwnGoods(const std::string& id, int n) {
    if (id == kExperienceId) {
        changeExp(n);
    } else if (n < 1) {
        // The lowest int has no positive counterpart, so negating it would overflow; it becomes
        // the largest int instead.
        delOwnGoodsNum(id, n == INT32_MIN ? INT32_MAX : -n);
    } else {
        addOwnGoodsNum(id, n);
    }
}

void GameData::changeOwnGoods(const engine::JsonNode& object, bool negate) {
    if (!object.isObject()) return;
    for (engine::JsonNode child : object) {
        int n = child.asInt();
        if (negate) n = n == INT32_MIN ? INT32_MAX : -n;
        // Members are applied one by one, so listeners of the first run before the second is
        // booked. A cost of 50 under "1001" arrives here as -50 and ends as a removal of 50.
        changeOwnGoods(child.name(), n);
    }
}

void GameData::changeOwnGoods(const engine::JsonNode* object, bool negate) {
    if (object) changeOwnGoods(*object, negate);
}

void GameData::markFirstGain(const std::string& id) {
    // The presence of an entry counts, not its value, so the marks below are made at most once per
    // id, and an entry added beforehand through addNewOrOldGoods() suppresses them.
    if (_player.newOrOldGoods.count(id)) return;
    // The marks outside the player state go back to their start with the other singletons.
    ResetRegistry::join(&LoginScreen::FightingMenuOneRedPointShow, "LoginScreen::FightingMenuOneRedPointShow",
                        [] { LoginScreen::FightingMenuOneRedPointShow.clear(); });
    ResetRegistry::join(&CommonInNail::HadNewContent, "CommonInNail::HadNewContent",
                        [] { CommonInNail::HadNewContent = false; });
    _player.newOrOldGoods.emplace(id, true);
    if (const Item* item = ConfigDataTemplateXml<Item>::find(id)) {
        int tab = Item::newGoodsSlot(item->type);
        // Only an id with an Item row and a slot of 0 or more raises a tab's count; the general
        // new-content mark after it is set for any first gain.
        if (tab >= 0) ++LoginScreen::FightingMenuOneRedPointShow[tab];
    }
    CommonInNail::HadNewContent = true;
}

void GameData::addOwnGoodsNum(const std::string& id, int n) {
    if (id.empty()) {
        game_log::warn(__func__, "a gain without a goods id is ignored");
        return;
    }
    // Marking comes before the chapter check and the event, so code run by either already finds
    // the id marked as new.
    markFirstGain(id);
    touch();
    auto owned = _player.ownGoods.find(id);
    if (owned != _player.ownGoods.end()) {
        owned->second = saturatingAdd(owned->second, n);
    } else {
        _player.ownGoods.emplace(id, n);
    }
    // The owned count is already raised at this point, because this call also starts the chapter
    // check.
    updateAddGoods(id, n);
    const Item* item = ConfigDataTemplateXml<Item>::find(id);
    if (item && item->type == Item::kWholeHand) QuillmereHelper::trackSingleEvent({"claimOutfits", id});
    // Sent last, when the marks, the owned count and the added total all include the gain.
    data_events::dispatchGoods("GoodsNumIncrease", id);
}

void GameData::delOwnGoodsNum(const std::string& id, int n) {
    auto owned = _player.ownGoods.find(id);
    // n is expected to be 0 or more, as changeOwnGoods() guarantees; a negative one would pass
    // this test and raise the count. With 30 owned, removing 50 leaves 30 and reports a refusal.
    if (owned != _player.ownGoods.end() && owned->second >= n) {
        touch();
        owned->second -= n;
        data_events::dispatchGoods("GoodsNumReduce", id);
    } else {
        data_events::dispatchGoods("GoodsNotEnough", id);
    }
    // Booked after the event, so a listener reading the spent total still sees it without this
    // removal.
    updateCostGoods(id, n);
}

int GameData::getGoodsNumById(const std::string& id) const {
    auto it = _player.ownGoods.find(id);
    return it == _player.ownGoods.end() ? 0 : it->second;
}

// An entry that has dropped to 0 stays in the map but counts as not owned.
bool GameData::ownGoods(const std::string& id) const { return getGoodsNumById(id) != 0; }

void GameData::setEnergy(int n) {
    touch();
    _player.ownGoods[kEnergyId] = n;
    data_events::dispatchGoods("GoodsNumIncrease", kEnergyId);
}

void GameData::sendUpdateEnergy() {
    // The callback captures nothing and fetches the singleton when the reply arrives. A null reply
    // is replaced by an empty node so that onUpdateEnergy() always has one to read.
    morvaxen::Singleton<ChatByNet>::getInstance()->sendUpdatestamin([](int code, void* data) {
        engine::JsonNode* reply = static_cast<engine::JsonNode*>(data);
        morvaxen::Singleton<GameData>::getInstance()->onUpdateEnergy(code, reply ? *reply : engine::JsonNode());
    });
}

void GameData::onUpdateEnergy(int code, const engine::JsonNode& data) {
    // A failed request leaves the energy as it was; on success a missing "stamina" sets it to 0.
    if (code != 0) return;
    setEnergy(data.getInt("stamina"));
}

void GameData::updateAddGoods(const std::string& id, int n) {
    auto it = _player.addGoods.find(id);
    if (it != _player.addGoods.end()) {
        it->second = saturatingAdd(it->second, n);
    } else {
        _player.addGoods.emplace(id, n);
    }
    // Runs after the total is updated so that the check can count this gain. updateCostGoods() has
    // no such step.
    morvaxen::Singleton<ChapterModel>::getInstance()->checkChapterOpen(false);
}

void GameData::updateCostGoods(const std::string& id, int n) {
    auto it = _player.costGoods.find(id);
    if (it != _player.costGoods.end()) {
        it->second = saturatingAdd(it->second, n);
    } else {
        _player.costGoods.emplace(id, n);
    }
}

int GameData::getAddGoodsById(const std::string& id) const {
    auto it = _player.addGoods.find(id);
    return it == _player.addGoods.end() ? 0 : it->second;
}

int GameData::getCostGoodsById(const std::string& id) const {
    auto it = _player.costGoods.find(id);
    return it == _player.costGoods.end() ? 0 : it->second;
}

int GameData::getAddGoodsByType(int itemType) const {
    int sum = 0;
    for (const auto& entry : _player.addGoods) {
        const Item* item = ConfigDataTemplateXml<Item>::find(entry.first);
        // Ids without an Item row, whatever their amount, are left out of the sum.
        if (item && item->type == itemType) sum = saturatingAdd(sum, entry.second);
    }
    return sum;
}

// insert() keeps an existing entry, so an id already held as false cannot be turned new again this
// way.
void GameData::addNewOrOldGoods(const std::pair<std::string, bool>& entry) { _player.newOrOldGoods.insert(entry); }

bool GameData::isNewGoods(const std::string& id) const {
    auto it = _player.newOrOldGoods.find(id);
    // Needs an entry that is true, whereas hadThisGoods4RedPointData() accepts one of either
    // value.
    return it != _player.newOrOldGoods.end() && it->second;
}

bool GameData::hadThisGoods4RedPointData(const std::string& id) const { return _player.newOrOldGoods.count(id) != 0; }

void GameData::insertBuyDataLimit(const std::string& id, int num, int64_t cd) {
    // emplace() leaves an existing entry alone; setAdTimeByKind() is the call that overwrites.
    _shopData.emplace(id, BuyDataLimit{num, cd});
}

int GameData::getAdNumByKind(const std::string& kind) const {
    auto it = _shopData.find(kind);
    // An unknown kind reads as 0, the same as one whose views are used up.
    return it == _shopData.end() ? 0 : it->second.num;
}

int64_t GameData::getAdCdByKind(const std::string& kind) const {
    auto it = _shopData.find(kind);
    return it == _shopData.end() ? 0 : it->second.cd;
}

void GameData::setAdTimeByKind(const std::string& kind, int num, int64_t cd) {
    // Tested before the map is touched, since operator[] below would create an entry even for
    // refused values.
    if (cd < 0 || num < 0) return;
    BuyDataLimit& entry = _shopData[kind];
    entry.num = num;
    entry.cd = cd;
    // Other kinds are stored without an event. The comparisons are by text, as kind is a
    // std::string.
    const char* event = kind == kEnergyAd ? "EnergyAdChanged"
                        : kind == kCoinsAd ? "CoinsAdChanged"
                        : kind == kGemsAd  ? "GemsAdChanged"
                                           : nullptr;
    // Entries of the map stay in place when it grows, so the pointer holds for the dispatch.
    if (event) data_events::dispatch(event, &entry);
}

void GameData::refreshBuyDataLimit() {
    // Each call sends its own event at once, so listeners of the energy event still see the old
    // coins and gems entries.
    setEnergyAdTime(3, 0);
    setCoinsAdTime(3, 0);
    setGemsAdTime(3, 0);
}
