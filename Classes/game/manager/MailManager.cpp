/*
 * Holds the player's mails in one list, sorted by time, and passes server answers and the cache
 * file through the same range-checked reader. A poll sends the three last ids; its answer is
 * merged into the list, raises those ids, is saved and is then announced by an event. Detail and
 * claim requests carry the mail's id and type, and their answers look the mail up again, since it
 * may have gone meanwhile. In these handlers memory changes first, the cache is written next and
 * the events go out last, so a listener sees the finished list. Loading the cache replaces the
 * list and recomputes the last ids.
 */
#include "game/manager/MailManager.h"

#include "config/TextTables.h"
#include "data/DataEvents.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ResetRegistry.h"
#include "game/common/AwardLayer.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/competition/CompetitionModel.h"
#include "game/competition/CompetitionRankView.h"
#include "game/manager/LiveSettings.h"
#include "game/manager/ScheduleManager.h"
#include "kit/KXCryptUtils.h"
#include "network/ChatByNet.h"
#include "network/NetworkHelper.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Below the largest 32-bit int (2147483647), so a count that passes this bound can be cast to int
// without loss.
constexpr int kMaxCount = 1000000000;

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }
ChatByNet& chat() { return *morvaxen::Singleton<ChatByNet>::getInstance(); }

// Without a schedule manager the time is 0, and since isExpired() needs now >= expire with expire
// above 0, no mail then counts as expired.
int64_t now() {
    const ScheduleManager* clock = gameData().getSystemData().getScheduleManager();
    return clock ? clock->getCurTime() : 0;
}

// A whole-number member held to [low, high]; false when present and outside, fractional or not a number.
bool readRanged(const engine::JsonNode& mail, const char* member, int64_t low, int64_t high, int64_t& out) {
    const engine::JsonNode node = mail.item(member);
    // A missing member is accepted and leaves out untouched, so the caller's initial value serves
    // as the default. A required member must therefore be checked by the caller.
    if (!node) return true;
    if (!node.isNumber()) return false;
    const double value = node.asDouble();
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused
    // too. It also has to come before the cast below, as converting a double beyond the int64_t
    // range is undefined.
    if (!(value >= static_cast<double>(low) && value <= static_cast<double>(high))) return false;
    // Refuses fractions: 2.5 is cast to 2, and 2.0 differs from 2.5.
    if (value != static_cast<double>(static_cast<int64_t>(value))) return false;
    out = static_cast<int64_t>(value);
    return true;
}

// Lets an id arrive as a string or as a number: "17" and 17 both give "17". A fraction is cut, so
// 17.9 gives "17" as well; other kinds of node give an empty string.
std::string textOf(const engine::JsonNode& node) {
    if (node.isString()) return node.asString();
    if (node.isNumber()) {
        // A number outside the 64-bit range names nothing (and has no integer value).
        const double value = node.asDouble();
        // The limit lies just inside the int64_t range (about 9.22e18), which keeps the cast below
        // defined; NaN fails the test as well.
        if (!(value > -9.2e18 && value < 9.2e18)) return std::string();
        return std::to_string(static_cast<int64_t>(value));
    }
    return std::string();
}

}  // namespace

MailManager* MailManager::getInstance() {
    // The instance is made once and not deleted here, so the pointer captured for the reset
    // registry stays valid. A reset empties the object through clear() instead of replacing it,
    // and pointers to the manager held elsewhere survive.
    static MailManager* instance = [] {
        auto* made = new MailManager();
        ResetRegistry::join(made, "MailManager", [made] { made->clear(); });
        return made;
    }();
    return instance;
}

// A mail is identified by id and type together: id 5 of type 1 and id 5 of type 2 are two mails.
// The pointer goes into _mails, so it must not be used after a merge, a removal or a clear.
const MailData* MailManager::findMail(int id, int type) const {
    for (const MailData& mail : _mails) {
        if (mail.id == id && mail.type == type) return &mail;
    }
    return nullptr;
}

// Casting the const away is allowed because this method is not const, so the mails it reaches
// belong to a modifiable object.
MailData* MailManager::find(int id, int type) { return const_cast<MailData*>(findMail(id, type)); }

int MailManager::unreadCount() const {
    return static_cast<int>(std::count_if(_mails.begin(), _mails.end(), [](const MailData& m) { return !m.read; }));
}

void MailManager::clear() {
    _mails.clear();
    // With the ids back at 0 the next poll no longer tells the server of any mail already held.
    _lastNotifyId = _lastMailId = _lastComId = 0;
}

// --- Reading and writing mails ------------------------------------------------------------

std::vector<MailData> MailManager::readMails(const engine::JsonNode& array) {
    std::vector<MailData> mails;
    if (!array.isArray()) return mails;
    for (const engine::JsonNode& node : array) {
        if (!node.isObject()) {
            game_log::warn("MailManager::readMails", "a mail that is not an object was dropped");
            continue;
        }
        MailData mail;
        // These defaults stand in for members the mail leaves out. For id and type, 0 lies outside
        // the accepted range and so marks them as missing in the check below.
        int64_t id = 0, type = 0, time = 0, expire = 0, ranking = 0, vote = 0, para = 0, unworn = 0, read = 0;
        // The chain stops at the first bad member, which is harmless because the whole mail is
        // then dropped. The upper bounds also guarantee that the casts to int further down lose
        // nothing.
        const bool ok = readRanged(node, "id", 1, INT32_MAX, id) && readRanged(node, "type", 1, 4, type) &&
                        readRanged(node, "time", 0, INT64_C(1) << 40, time) &&
                        readRanged(node, "expire", 0, INT64_C(1) << 40, expire) &&
                        readRanged(node, "ranking", 0, kMaxCount, ranking) &&
                        readRanged(node, "vote", 0, kMaxCount, vote) && readRanged(node, "para", 0, kMaxCount, para) &&
                        readRanged(node, "unworn", 0, kMaxCount, unworn) && readRanged(node, "read", 0, 1, read);
        if (!ok || id == 0 || type == 0) {
            game_log::warn("MailManager::readMails", "a mail with a member out of range was dropped");
            continue;
        }
        mail.id = static_cast<int>(id);
        mail.type = static_cast<int>(type);
        mail.time = time;
        mail.expire = expire;
        mail.ranking = static_cast<int>(ranking);
        mail.vote = static_cast<int>(vote);
        mail.para = static_cast<int>(para);
        mail.unworn = static_cast<int>(unworn);
        mail.read = read == 1;
        mail.title = node.getString("title");
        mail.content = node.getString("content");
        // Taken through textOf(), so a contest id sent as a number is kept as text like one sent
        // as a string.
        mail.comid = textOf(node.item("comid"));
        mail.collection = node.getString("collection");
        const engine::JsonNode rewards = node.item("rewards");
        // The object's member names are goods ids and its values are counts: {"gold": 50} becomes
        // the pair ("gold", 50). A bad attachment is dropped by itself and the mail stays.
        if (rewards.isObject()) {
            for (const engine::JsonNode& goods : rewards) {
                // In range before it is taken as an integer: a larger number has no integer value.
                const double count = goods.isNumber() ? goods.asDouble() : -1;
                const std::string goodsId = goods.name() ? goods.name() : "";
                // The -1 given to a value that is not a number fails the range test here. A count
                // of 0 is accepted, while 1.5 is refused because its floor is 1.
                if (goodsId.empty() || !(count >= 0 && count <= kMaxCount) || count != std::floor(count)) {
                    game_log::warn("MailManager::readMails", "an attachment out of range was dropped");
                    continue;
                }
                mail.rewards.emplace_back(goodsId, static_cast<int>(count));
            }
        }
        mails.push_back(std::move(mail));
    }
    return mails;
}

std::string MailManager::writeMails(const std::vector<MailData>& mails) {
    engine::ValueVector array;
    for (const MailData& mail : mails) {
        engine::ValueMap rewards;
        // Keyed by goods id, so if a mail built in memory lists the same id twice, only the later
        // count is written.
        for (const auto& goods : mail.rewards) rewards[goods.first] = engine::Value(goods.second);
        engine::ValueMap entry{{"id", engine::Value(mail.id)},
                               {"type", engine::Value(mail.type)},
                               {"title", engine::Value(mail.title)},
                               {"content", engine::Value(mail.content)},
                               {"time", engine::Value(static_cast<int64_t>(mail.time))},
                               {"expire", engine::Value(static_cast<int64_t>(mail.expire))},
                               {"rewards", engine::Value(rewards)},
                               {"read", engine::Value(mail.read ? 1 : 0)}};
        // The contest members are written for contest mails alone; for the other kinds readMails()
        // fills in zeros and empty strings when the text is read back. Member names must match
        // those readMails() asks for, or the value is lost on the next load.
        if (mail.type == MailData::CONTEST) {
            entry["comid"] = engine::Value(mail.comid);
            entry["ranking"] = engine::Value(mail.ranking);
            entry["vote"] = engine::Value(mail.vote);
            entry["para"] = engine::Value(mail.para);
            entry["unworn"] = engine::Value(mail.unworn);
            entry["collection"] = engine::Value(mail.collection);
        }
        array.push_back(engine::Value(entry));
    }
    return NetworkHelper::printValueAsJson(engine::Value(array));
}

// The order is JSON, then AES, then Base64, and decodeCache() undoes it in reverse. Both take the
// key and IV from LiveSettings, so a changed key or IV makes existing cache files unreadable.
std::string MailManager::encodeCache(const std::vector<MailData>& mails) {
    const LiveSettings& settings = LiveSettings::current();
    return KXCryptUtils::base64Encode(
        KXCryptUtils::AESEncode(settings.mailCacheKey, settings.mailCacheIv, writeMails(mails)));
}

bool MailManager::decodeCache(const std::string& text, std::vector<MailData>& mails) {
    // Emptied first, so that each failing return below leaves the caller with no mails instead of
    // its old ones.
    mails.clear();
    const LiveSettings& settings = LiveSettings::current();
    const std::string plain =
        KXCryptUtils::AESDecode(settings.mailCacheKey, settings.mailCacheIv, KXCryptUtils::base64Decode(text));
    // An empty plain text counts as a failure, not as an empty list; an empty list has to be a
    // JSON array without elements.
    if (plain.empty()) return false;
    const auto tree = engine::JsonTree::parse(plain, "mail cache");
    if (!tree || !tree->root().isArray()) return false;
    mails = readMails(tree->root());
    return true;
}

// --- Cache ----------------------------------------------------------------------------------

std::string MailManager::cachePath(int userCode) {
    // One file per user code, so accounts on one device do not share mails: code 42 gives
    // "mails42.db" in the writable folder.
    return engine::FileUtils::getInstance()->getWritablePath() + "mails" + std::to_string(userCode) + ".db";
}

size_t MailManager::loadCache() {
    // Cleared before the file is looked at: when it is missing or unreadable, the previous
    // player's mails and last ids must not remain. The ids are then 0 for the next poll.
    clear();
    const std::string path = cachePath(gameData().getSystemData().userCode);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(path)) return 0;
    // Decoded into a local list first, so _mails is only replaced by a text that was read
    // successfully.
    std::vector<MailData> mails;
    if (!decodeCache(files->getStringFromFile(path), mails)) {
        game_log::warn("MailManager::loadCache", "the mail cache cannot be read: no mails kept");
        return 0;
    }
    _mails = std::move(mails);
    updateLastIds();
    return _mails.size();
}

// The handlers in this class ignore the result: after a failed write the list in memory stays
// ahead of the file until a later save succeeds.
bool MailManager::saveCache() const {
    const std::string path = cachePath(gameData().getSystemData().userCode);
    if (!engine::FileUtils::getInstance()->writeStringToFile(encodeCache(_mails), path)) {
        game_log::warn("MailManager::saveCache", "the mail cache could not be written: the previous file stays");
        return false;
    }
    return true;
}

// --- The list -------------------------------------------------------------------------------

void MailManager::updateLastIds() {
    // Each id only rises here, and remove() does not lower it. After notices 4 and 9 the notice id
    // is 9, and it stays 9 in memory when mail 9 is removed. Friend mails have no counter.
    for (const MailData& mail : _mails) {
        if (mail.type == MailData::NOTICE) _lastNotifyId = std::max(_lastNotifyId, mail.id);
        if (mail.type == MailData::SYSTEM) _lastMailId = std::max(_lastMailId, mail.id);
        if (mail.type == MailData::CONTEST) _lastComId = std::max(_lastComId, mail.id);
    }
}

void MailManager::merge(std::vector<MailData> incoming) {
    for (MailData& mail : incoming) {
        // A mail already held is replaced in place instead of being added twice. The known pointer
        // is not used after the push_back in the other branch, which may move the vector's
        // storage.
        if (MailData* known = find(mail.id, mail.type)) {
            // Both values are saved before the move overwrites them. A mail read locally stays
            // read even if the server's copy says otherwise, and a text already fetched survives a
            // list entry that comes without one.
            const bool read = known->read;
            const std::string content = known->content;
            *known = std::move(mail);
            known->read = known->read || read;
            if (known->content.empty()) known->content = content;
        } else {
            _mails.push_back(std::move(mail));
        }
    }
    // Newest first: times 100, 300, 200 become 300, 200, 100. The stable sort keeps mails of the
    // same second in their existing order, so rows do not swap places between polls.
    std::stable_sort(_mails.begin(), _mails.end(), [](const MailData& a, const MailData& b) { return a.time > b.time; });
}

void MailManager::remove(int id, int type) {
    _mails.erase(std::remove_if(_mails.begin(), _mails.end(),
                                [id, type](const MailData& m) { return m.id == id && m.type == type; }),
                 _mails.end());
}

void MailManager::poll() {
    // The callback fetches the singleton instead of capturing this, and hands over the answer as a
    // JsonNode pointer, which may be null.
    chat().getMailListReq(_lastNotifyId, _lastMailId, _lastComId, [](int code, void* data) {
        MailManager::getInstance()->onMailList(code, static_cast<const engine::JsonNode*>(data));
    });
}

void MailManager::onMailList(int code, const engine::JsonNode* data) {
    if (code != 0 || !data) return;
    std::vector<MailData> incoming = readMails(data->item("mails"));
    CompetitionModel& contests = *morvaxen::Singleton<CompetitionModel>::getInstance();
    // Runs before the merge because incoming is moved away there. Contest mails without a contest
    // id are skipped, as the contest model is addressed by that id.
    for (const MailData& mail : incoming) {
        if (mail.type != MailData::CONTEST || mail.comid.empty()) continue;
        contests.setReward(mail.comid, false);
        contests.setMyRankInfo(mail.comid, mail.vote, mail.para, mail.unworn, mail.collection);
    }
    // Also has to be taken before the move. It is true as soon as one readable mail arrived, even
    // one already held; an empty answer neither writes the file nor wakes the listeners.
    const bool changed = !incoming.empty();
    merge(std::move(incoming));
    updateLastIds();
    if (changed) {
        saveCache();
        data_events::dispatch("EVENT_MAILLISTCHANGED");
    }
}

// --- Read and claim -------------------------------------------------------------------------

void MailManager::reqMailsDetail(int id, int type) {
    engine::ValueMap params{{"id", engine::Value(id)}, {"type", engine::Value(type)}};
    chat().sendMessage(
        "maildetail", params,
        [id, type](int code, void* data) {
            MailManager::getInstance()->onMailDetail(code, static_cast<const engine::JsonNode*>(data), id, type);
        },
        true, NetworkData(), true);
}

void MailManager::onMailDetail(int code, const engine::JsonNode* data, int id, int type) {
    MailData* mail = find(id, type);
    // The mail may have been claimed or cleared while the request was under way, in which case the
    // answer is ignored.
    if (code != 0 || !mail) return;
    if (data && data->hasItem("content")) mail->content = data->getString("content");
    mail->read = true;
    // Copied before the event, since a listener could change the list and leave the mail pointer
    // dangling.
    const std::string comid = mail->comid;
    saveCache();
    int shown = id;
    data_events::dispatch("EVENT_MAILDETAIL", &shown);
    if (type == MailData::CONTEST && !comid.empty()) CompetitionRankView::showView(comid, 2);
}

void MailManager::reqgetMailReward(int id, int type) {
    const MailData* mail = findMail(id, type);
    if (!mail) return;
    // The limit itself counts as expired: with expire 1000 a claim at 999 is sent and one at 1000
    // shows the tip. An expire of 0 never runs out.
    if (mail->isExpired(now())) {
        CommonCreateTipPop::showNormalTip(FontsTemplate::text("fid_mail_timeover"), nullptr);
        return;
    }
    engine::ValueMap params{{"id", engine::Value(id)},
                            {"type", engine::Value(type)},
                            {"stamina", engine::Value(gameData().getEnergy())}};
    chat().sendMessage(
        "getmailreward", params,
        [id, type](int code, void* data) {
            MailManager::getInstance()->onMailReward(code, static_cast<const engine::JsonNode*>(data), id, type);
        },
        true, NetworkData(), true);
}

void MailManager::onMailReward(int code, const engine::JsonNode* data, int id, int type) {
    const MailData* mail = findMail(id, type);
    // A claim answered twice (a retry after a lost answer) finds the mail gone: nothing more.
    if (code != 0 || !mail) return;
    GameData& player = gameData();
    const engine::JsonNode rewards = data ? data->item("rewards") : engine::JsonNode();
    // Rewards are added and costs taken before the mail is removed. An answer without data changes
    // no goods but still removes the mail.
    player.changeOwnGoods(rewards, false);
    if (data) player.changeOwnGoods(data->item("costs"), true);
    // A stamina of 0 is treated as not sent, so the energy stays as it is.
    if (data && data->getInt("stamina") != 0) player.setEnergy(data->getInt("stamina"));
    // From here the mail pointer is invalid; the code below uses only the id and the answer's
    // rewards.
    remove(id, type);
    saveCache();
    if (rewards.isObject() && rewards.size() > 0) AwardLayer::showView(rewards);
    int claimed = id;
    // An open detail dialog closes on the first event, and the list dialog drops the row on the
    // second.
    data_events::dispatch("EVENT_GETMAILREWARD", &claimed);
    data_events::dispatch("EVENT_MAILLISTCHANGED");
}
