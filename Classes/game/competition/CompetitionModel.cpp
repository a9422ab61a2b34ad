/*
 * Keeps one runtime record per contest row, tells which contests are in a given phase, and picks
 * and orders the goods a contest condition accepts. Login goes through initCompetitionInfo, which
 * empties the map and refills it through addCompetition; the lookups, setters and phase lists then
 * work on that same map. Phases are worked out from the clock at each request, so nothing needs
 * updating as time passes. Limit items take a separate path through the config tables and the
 * player's goods and never touch the records.
 */
#include "game/competition/CompetitionModel.h"

#include "config/ConfigTime.h"
#include "config/NailDesignTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "data/SystemData.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "game/manager/ScheduleManager.h"
#include "utils/StringUtils4Me.h"

#include "engine/data/JsonTree.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

// Ids are compared as text, so with equal start times "10" comes before "9". The tie-break matters
// because the records sit in an unordered map: without it, contests with the same start could
// change places between calls.
bool byStartThenId(const CompetitionData* a, const CompetitionData* b) {
    if (a->startTime != b->startTime) return a->startTime < b->startTime;
    return a->id < b->id;
}

}  // namespace

// The old records must go first, or a contest no longer in the table would survive the rebuild.
// Top lists, own results and reward flags fall back to their defaults here and have to be filled
// again by later replies and setters.
void CompetitionModel::initCompetitionInfo(const engine::JsonNode& save) {
    clearData();
    _voteNum = save.getInt("daily_vote");
    const engine::JsonNode enrolled = save.item("comsgoing");
    Competition::InitData();
    for (const auto& [key, row] : ConfigDataTemplateXml<Competition>::all()) {
        CompetitionData* data = addCompetition(key);
        // Only the value 1 counts as entered; a save without a "comsgoing" object leaves each
        // contest not enrolled.
        if (data && enrolled.isObject()) data->isEnrolled = enrolled.getInt(key) == 1;
    }
}

CompetitionData* CompetitionModel::getCompetitionById(const std::string& id) const {
    const auto found = _competitions.find(id);
    return found == _competitions.end() ? nullptr : found->second.get();
}

CompetitionData* CompetitionModel::addCompetition(const std::string& id, bool enrolled) {
    const Competition* row = ConfigDataTemplateXml<Competition>::find(id);
    if (!row) {
        game_log::warn("CompetitionModel::addCompetition", "no Competition row \"" + id + "\"; no record made");
        return nullptr;
    }
    auto data = std::make_unique<CompetitionData>();
    data->id = id;
    data->startTime = row->startTime();
    data->competition = ConfigRef<Competition>(id);
    data->isEnrolled = enrolled;
    // The raw pointer is taken before the move, since data is null afterwards. It stays good while
    // the map grows, because the map holds the record through a unique_ptr. Replacing a record of
    // the same id destroys the old one, and pointers to it dangle.
    CompetitionData* kept = data.get();
    _competitions[id] = std::move(data);
    return kept;
}

CompetitionData* CompetitionModel::getGuideCompetition() const {
    CompetitionData* found = nullptr;
    for (const auto& [id, data] : _competitions) {
        // The whole map is walked and the smallest id kept, because the first match met in an
        // unordered map would be arbitrary.
        if (data->competition && data->competition->isTutorial() && (!found || id < found->id)) found = data.get();
    }
    return found;
}

long long CompetitionModel::now() {
    const ScheduleManager* clock = morvaxen::Singleton<GameData>::getInstance()->getSystemData().getScheduleManager();
    return clock ? clock->getCurTime() : 0;
}

// Filters the records by phase at the given time, then sorts them in the order that suits the
// phase. The pointers still belong to the model; only the vector is the caller's.
std::vector<CompetitionData*> CompetitionModel::listAt(Competition::Phase phase, long long at) const {
    std::vector<CompetitionData*> list;
    for (const auto& [id, data] : _competitions) {
        const Competition* row = data->competition.get();
        // The row is tested for null first, since the two calls after it and the Entry sort below
        // read through it.
        if (!row || row->isTutorial() || row->phaseAt(at) != phase) continue;
        list.push_back(data.get());
    }
    switch (phase) {
        case Competition::Phase::Entry:
            std::sort(list.begin(), list.end(), [](const CompetitionData* a, const CompetitionData* b) {
                const int ra = a->competition->recommend;
                const int rb = b->competition->recommend;
                return ra != rb ? ra > rb : byStartThenId(a, b);
            });
            break;
        case Competition::Phase::Ended:
            // The newest 20: sorted whole first, so which contests stay never depends on the
            // order the records are held in.
            std::sort(list.begin(), list.end(), [](const CompetitionData* a, const CompetitionData* b) {
                // Swapping the arguments reverses both keys: later starts come first, and of two
                // contests with the same start, ids "7" and "8", "8" comes first.
                return byStartThenId(b, a);
            });
            if (list.size() > static_cast<size_t>(kEndedListSize)) list.resize(kEndedListSize);
            break;
        default:
            std::sort(list.begin(), list.end(), byStartThenId);
            break;
    }
    return list;
}

// Each of these four getters reads the clock for itself, so a contest may change phase between two
// calls. Code that needs several lists to agree should call listAt with one time.
std::vector<CompetitionData*> CompetitionModel::getComingsoonCompetition() const {
    return listAt(Competition::Phase::ComingSoon, now());
}
std::vector<CompetitionData*> CompetitionModel::getAliveCompetition() const { return listAt(Competition::Phase::Entry, now()); }
std::vector<CompetitionData*> CompetitionModel::getVoteCompetition() const { return listAt(Competition::Phase::Voting, now()); }
std::vector<CompetitionData*> CompetitionModel::getRankCompetition() const { return listAt(Competition::Phase::Ended, now()); }

std::vector<std::pair<std::string, CompetitionPlayerData>> CompetitionModel::getRandomRankPlayer() const {
    std::vector<std::pair<std::string, CompetitionPlayerData>> picked;
    const std::vector<CompetitionData*> ended = getRankCompetition();
    // The limit of three counts contests, not picks: an empty top list among them is skipped and
    // no fourth contest takes its place, so the result may hold fewer than three entries.
    for (size_t i = 0; i < ended.size() && i < 3; ++i) {
        const std::vector<CompetitionPlayerData>& list = ended[i]->rankList;
        if (list.empty()) continue;
        // The size is capped because randomInt takes an int; the modulo on the next line keeps the
        // index inside the list whatever number comes back.
        const int index = ZQUtils::randomInt(static_cast<int>(std::min<size_t>(list.size(), INT_MAX)));
        picked.emplace_back(ended[i]->id, list[static_cast<size_t>(index) % list.size()]);
    }
    return picked;
}

const std::vector<CompetitionPlayerData>& CompetitionModel::getRankList(const std::string& id) const {
    // Static, so that the reference returned for an unknown id still refers to a living object
    // after the call.
    static const std::vector<CompetitionPlayerData> kNone;
    const CompetitionData* data = getCompetitionById(id);
    return data ? data->rankList : kNone;
}

// False both for an unknown contest and for one whose top list is empty or not yet fetched.
bool CompetitionModel::hasRankList(const std::string& id) const { return !getRankList(id).empty(); }

bool CompetitionModel::isReward(const std::string& id) const {
    const CompetitionData* data = getCompetitionById(id);
    // An unknown contest counts as already rewarded, so callers do not offer a claim for it.
    return data ? data->rewardTaken : true;
}

void CompetitionModel::setReward(const std::string& id, bool taken) {
    if (CompetitionData* data = getCompetitionById(id)) data->rewardTaken = taken;
}

// The player's place is not part of this: myRanking is set by onComgettops.
void CompetitionModel::setMyRankInfo(const std::string& id, int vote, int para, int unworn,
                                     const std::string& collection) {
    CompetitionData* data = getCompetitionById(id);
    if (!data) return;
    data->myVote = vote;
    data->myPara = para;
    data->myUnworn = unworn;
    data->myCollection = collection;
}

long long CompetitionModel::dateToTime(int year, int month, int day, int hour, int minute, int second) {
    return config_time::utcSeconds(year, month, day, hour, minute, second);
}

// Only the largest whole unit is shown and the rest is dropped: 90000 seconds give "1 day ", 7200
// give "2 hours ", 3599 give "59 minutes " and 59 give "0 minute ".
std::string CompetitionModel::getTimeString(long long s) {
    const long long d = s / 86400;
    if (d > 0) return std::to_string(d) + (d == 1 ? " day " : " days ");
    const long long h = s / 3600 - d * 24;
    if (h > 0) return std::to_string(h) + (h == 1 ? " hour " : " hours ");
    if (d != 0 || h != 0) return std::string();
    const long long m = s / 60 - (s / 3600) * 60;
    return std::to_string(m) + (m < 2 ? " minute " : " minutes ");
}

bool CompetitionModel::isInLimit(const std::string& goodsId, const std::string& conditionId) const {
    if (goodsId.empty()) return false;
    const Condition* condition = ConfigDataTemplateXml<Condition>::find(conditionId);
    return condition != nullptr && condition->isMetBy(goodsId);
}

std::vector<const Item*> CompetitionModel::getLimitItem(const std::string& conditionId) const {
    std::vector<const Item*> items;
    const Condition* condition = ConfigDataTemplateXml<Condition>::find(conditionId);
    if (!condition) return items;
    // These tables are set up before the loop, which probes two of them with findLoaded for the
    // items it passes.
    Item::InitData();
    ItemAddress::InitData();
    Property::InitData();
    const GameData& player = *morvaxen::Singleton<GameData>::getInstance();
    for (const auto& [key, item] : ConfigDataTemplateXml<Item>::all()) {
        // Goods the player neither owns nor has an address for are left out before the condition
        // is tested.
        const bool reachable = player.ownGoods(key) || ConfigDataTemplateXml<ItemAddress>::findLoaded(key);
        if (!reachable || !ConfigDataTemplateXml<Property>::findLoaded(key)) continue;
        if (condition->isMetBy(key)) items.push_back(item.get());
    }
    std::sort(items.begin(), items.end(), &CompetitionModel::compareLimitItems);
    return items;
}

namespace {

// The place of an address among the words in their order: the first word it holds; past the
// end when it holds none.
using AddressWords = std::array<const char*, 3>;
// Unlocked goods are got in the shop first, then the studio, then the story; locked ones in
// the story first.
constexpr AddressWords kUnlockedAddressOrder{"Boutique", "Design", "Chapter"};
constexpr AddressWords kLockedAddressOrder{"Chapter", "Boutique", "Design"};

// With the unlocked order an address holding "Design" ranks 1, with the locked order 2; one
// holding none of the words ranks 3 and sorts last. If several words occur, the earliest in the
// list wins.
int addressRank(const std::string& address, const AddressWords& words) {
    int rank = 0;
    for (const char* word : words) {
        if (address.find(word) != std::string::npos) return rank;
        ++rank;
    }
    return rank;
}

// -1: a first, 1: b first, 0: undecided.
int decide(bool aFirst, bool bFirst) { return aFirst == bFirst ? 0 : (aFirst ? -1 : 1); }

}  // namespace

bool CompetitionModel::compareLimitItems(const Item* a, const Item* b) {
    // Null pointers sort last, and an item never precedes itself, as std::sort requires.
    if (a == b || !a || !b) return a != nullptr && b == nullptr;
    const GameData& player = *morvaxen::Singleton<GameData>::getInstance();
    const ItemModel& items = *morvaxen::Singleton<ItemModel>::getInstance();
    // Each decide step ends the comparison only when one side wins; 0 falls through to the next
    // key. With a owned and b not, d is -1 and a goes first.
    if (int d = decide(player.ownGoods(a->Key), player.ownGoods(b->Key))) return d < 0;
    const ItemAddress* addressA = ConfigDataTemplateXml<ItemAddress>::find(a->Key);
    const ItemAddress* addressB = ConfigDataTemplateXml<ItemAddress>::find(b->Key);
    if (int d = decide(addressA != nullptr, addressB != nullptr)) return d < 0;
    const bool unlockedA = items.isUnLock(a->Key);
    if (int d = decide(unlockedA, items.isUnLock(b->Key))) return d < 0;
    // Past the steps above both addresses exist or neither does, and both items share one lock
    // state, so unlockedA picks the word order for the two of them.
    if (addressA && addressB) {
        // Named arrays: lists built in the two branches of a ?: would end with the expression.
        const AddressWords& words = unlockedA ? kUnlockedAddressOrder : kLockedAddressOrder;
        const int rankA = addressRank(addressA->address, words);
        const int rankB = addressRank(addressB->address, words);
        if (rankA != rankB) return rankA < rankB;
    }
    const Property* propertyA = ConfigDataTemplateXml<Property>::find(a->Key);
    const Property* propertyB = ConfigDataTemplateXml<Property>::find(b->Key);
    if (int d = decide(propertyA != nullptr, propertyB != nullptr)) return d < 0;
    if (propertyA && propertyB && propertyA->starLevel != propertyB->starLevel) {
        return propertyA->starLevel > propertyB->starLevel;
    }
    // Keys compare as numbers, so "9" precedes "10". Keys with equal numbers, such as "07" and
    // "7", are settled by their text.
    const long long idA = std::atoll(a->Key.c_str());
    const long long idB = std::atoll(b->Key.c_str());
    if (idA != idB) return idA < idB;
    return a->Key < b->Key;
}
