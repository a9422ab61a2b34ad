// The nine contest commands of the competition model and their replies.
#include "game/competition/CompetitionModel.h"

#include "data/DataEvents.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "data/SystemData.h"
#include "game/achievement/TaskModel.h"
#include "network/ChatByNet.h"
#include "network/NetworkData.h"
#include "sdks/quillmere/QuillmereHelper.h"

#include "engine/base/Value.h"
#include "engine/data/JsonTree.h"

namespace {

constexpr int kTaskContestEntered = 10003;
constexpr int kTaskVoteCast = 10004;
constexpr int kGetWayContest = 12;
constexpr int kGetWayVote = 10;
constexpr int kGetWayVoteOverLimit = 11;
constexpr int kCostWayContestEntry = 5;
constexpr int kCostWayContestEntry25 = 6;
// The limit itself still counts as a normal vote: the 30th is reported with way 10, the 31st with
// way 11.
constexpr int kVoteLimit = 30;

// Reply callbacks reach the model through this accessor instead of capturing a pointer to it, so
// the instance is looked up when the answer arrives.
CompetitionModel& model() { return *morvaxen::Singleton<CompetitionModel>::getInstance(); }
GameData& player() { return *morvaxen::Singleton<GameData>::getInstance(); }

// Every contest command: the busy layer, the default options (a one-time "tranid", the
// error-code tip, the send time, no reconnect dialog) and the player code.
void send(const char* command, engine::ValueMap params, std::function<void(int, const engine::JsonNode*)> reply) {
    // The network layer passes the reply as an untyped pointer; the wrapper turns it back into a
    // JsonNode here, once for all commands. Handlers must cope with a null pointer, which most do
    // through member().
    morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage(
        command, params,
        [reply = std::move(reply)](int rt, void* data) { reply(rt, static_cast<const engine::JsonNode*>(data)); },
        true, NetworkData(), true);
}

// A null reply gives a default node, so handlers can go straight on to isObject or isPresent
// without testing data first.
engine::JsonNode member(const engine::JsonNode* data, const char* name) {
    return data ? data->item(name) : engine::JsonNode();
}

void trackGoodsGot(const engine::JsonNode& rewards, int way) {
    // Each member's name is the goods id and its value the amount; anything other than an object
    // is not tracked.
    if (!rewards.isObject()) return;
    for (const engine::JsonNode reward : rewards) QuillmereHelper::sendGoodsGet(reward.name(), reward.asInt(), way);
}

// "stamina" above 0 becomes the energy count.
void applyStamina(const engine::JsonNode* data) {
    // The number replaces the energy count and is not added to it. A null reply or a value of 0
    // leaves the energy alone.
    const int stamina = data ? data->getInt("stamina") : 0;
    if (stamina > 0) player().setEnergy(stamina);
}

// Shared by first entry and re-entry, which differ only in the command name and the handler chosen
// by `again`. The worn goods are not among the parameters sent; they wait in the callback until
// the answer comes.
void sendEntry(const char* command, int comid, const engine::ValueMap& fingers, const engine::ValueMap& sticks,
               const engine::ValueMap& jewels, const std::string& collection, std::vector<std::string> wornGoods,
               bool again) {
    engine::ValueMap params{{"comid", engine::Value(comid)},         {"fingers", engine::Value(fingers)},
                            {"sticks", engine::Value(sticks)},       {"jewels", engine::Value(jewels)},
                            {"collection", engine::Value(collection)}};
    send(command, std::move(params), [comid, again, worn = std::move(wornGoods)](int rt, const engine::JsonNode* data) {
        if (again) {
            model().onComreenroll(rt, data, comid, worn);
        } else {
            model().onComenroll(rt, data, comid, worn);
        }
    });
}

// Empty ids are skipped, so callers may pass a slot that holds no goods.
void recordWorn(const std::vector<std::string>& wornGoods, int comid) {
    for (const std::string& id : wornGoods) {
        if (!id.empty()) player().addUsedItem(id, comid);
    }
}

}  // namespace

void CompetitionModel::sendComenroll(int comid, const engine::ValueMap& fingers, const engine::ValueMap& sticks,
                                     const engine::ValueMap& jewels, const std::string& collection,
                                     std::vector<std::string> wornGoods) {
    sendEntry("comenroll", comid, fingers, sticks, jewels, collection, std::move(wornGoods), false);
}

void CompetitionModel::sendComreenroll(int comid, const engine::ValueMap& fingers, const engine::ValueMap& sticks,
                                       const engine::ValueMap& jewels, const std::string& collection,
                                       std::vector<std::string> wornGoods) {
    sendEntry("comreenroll", comid, fingers, sticks, jewels, collection, std::move(wornGoods), true);
}

// Goods, the enrolled flag, the worn marks and the task are all brought up to date before the
// event goes out, so listeners see the finished state. Tracking follows the event.
void CompetitionModel::onComenroll(int rt, const engine::JsonNode* data, int comid,
                                   const std::vector<std::string>& wornGoods) {
    if (rt != 0) return;
    const engine::JsonNode costs = member(data, "costs");
    engine::JsonNode rewards = member(data, "rewards");
    // The flag tells the direction: true takes the costs away, false adds the rewards.
    player().changeOwnGoods(costs, true);
    player().changeOwnGoods(rewards, false);
    const std::string id = std::to_string(comid);
    CompetitionData* record = getCompetitionById(id);
    if (record) record->isEnrolled = true;
    recordWorn(wornGoods, comid);
    morvaxen::Singleton<TaskModel>::getInstance()->updateProgress(static_cast<TaskType>(kTaskContestEntered), 1, "");
    // The pointer leads to a local node, so a listener must not keep it beyond this method.
    data_events::dispatch("EVENT_ONCOMENROLL", rewards.isPresent() ? &rewards : nullptr);
    QuillmereHelper::trackSingleEvent({"challenge", id, "1"});
    trackGoodsGot(rewards, kGetWayContest);
    // The record is looked up again: a listener may have rebuilt the model.
    record = getCompetitionById(id);
    // If the contest has vanished after the event, the cost report is left out, since the way
    // depends on its row.
    if (record && costs.isObject()) {
        // A row with ticketNum 25 gives way 6; another number, or a record without a row, gives
        // way 5.
        const int way = record->competition && record->competition->ticketNum == 25 ? kCostWayContestEntry25
                                                                                   : kCostWayContestEntry;
        for (const engine::JsonNode cost : costs) {
            // Only goods "1006" are reported as spent; other costs were still taken above.
            if (std::string(cost.name()) == "1006") QuillmereHelper::sendGoodsCost("1006", cost.asInt(), way, id);
        }
    }
}

// Re-entry only records the worn goods: no costs, rewards or task progress are applied, and the
// record's enrolled flag is left as it is.
void CompetitionModel::onComreenroll(int rt, const engine::JsonNode*, int comid,
                                     const std::vector<std::string>& wornGoods) {
    if (rt != 0) return;
    recordWorn(wornGoods, comid);
    data_events::dispatch("EVENT_ONCOMREENROLL");
}

void CompetitionModel::sendComgetversus(int comid) {
    send("comgetversus", {{"comid", engine::Value(comid)}},
         [](int rt, const engine::JsonNode* data) { model().onComgetversus(rt, data); });
}

void CompetitionModel::onComgetversus(int rt, const engine::JsonNode* data) {
    if (rt != 0) return;
    // Listeners get the address of this local copy, valid only until the method returns, or null
    // when the reply carried no data.
    engine::JsonNode copy = data ? *data : engine::JsonNode();
    data_events::dispatch("EVENT_ONCOMGETVERSUS", data ? &copy : nullptr);
}

void CompetitionModel::sendComvote(int comid, int winner, int loser, int score, std::function<void(int)> answered) {
    // The player's own code goes out as a list of one, under "exclude".
    const int own = morvaxen::Singleton<GameData>::getInstance()->getSystemData().userCode;
    send("comvote",
         {{"comid", engine::Value(comid)},
          {"winner", engine::Value(winner)},
          {"loser", engine::Value(loser)},
          {"score", engine::Value(score)},
          {"exclude", engine::Value(engine::ValueVector{engine::Value(own)})}},
         [answered = std::move(answered)](int rt, const engine::JsonNode* data) {
             // The handler runs first, so `answered` finds the vote count and goods already
             // updated. It is called for failures too, which lets the caller end its waiting
             // state.
             model().onComvote(rt, data);
             if (answered) answered(rt);
         });
}

void CompetitionModel::onComvote(int rt, const engine::JsonNode* data) {
    if (rt != 0) return;
    // Votes are counted when the server accepts them, not when they are sent, so a failed vote
    // does not use up the count.
    ++_voteNum;
    const engine::JsonNode rewards = member(data, "rewards");
    player().changeOwnGoods(rewards, false);
    morvaxen::Singleton<TaskModel>::getInstance()->updateProgress(static_cast<TaskType>(kTaskVoteCast), 1, "");
    // The count is held in a local because a listener of the event below may change _voteNum,
    // through setVoteNum or a login rebuild; tracking must use the number of this vote.
    const int votes = _voteNum;
    engine::JsonNode copy = data ? *data : engine::JsonNode();
    data_events::dispatch("EVENT_ONCOMVOTE", data ? &copy : nullptr);
    QuillmereHelper::trackSingleEvent({"vote", std::to_string(votes)});
    trackGoodsGot(rewards, votes > kVoteLimit ? kGetWayVoteOverLimit : kGetWayVote);
}

// In batch mode comid is ignored and only missing lists are requested. If the newest ended
// contests are 12, 11 and 9 and the list of 11 is already filled, "comids" holds 12 and 9.
void CompetitionModel::sendComgettops(int comid, bool batch) {
    engine::ValueVector ids;
    if (batch) {
        const std::vector<CompetitionData*> ended = getRankCompetition();
        for (size_t i = 0; i < ended.size() && i < 3; ++i) {
            if (ended[i]->rankList.empty()) ids.emplace_back(std::atoi(ended[i]->id.c_str()));
        }
        if (ids.empty()) {
            // With nothing to fetch the event is dispatched inside this call, so the caller must
            // be ready for it before calling.
            data_events::dispatch("EVENT_OPENRANKE");
            return;
        }
    } else {
        ids.emplace_back(comid);
    }
    // Set before sending: set afterwards, the flag would stay on if the reply came during the send
    // call.
    if (batch) _batchTopsPending = true;
    send("comgettops", {{"comids", engine::Value(std::move(ids))}}, [batch](int rt, const engine::JsonNode* data) {
        // Cleared before the handler and whatever the result code, so a listener of
        // "EVENT_OPENRANKE" already reads the request as finished and a failure does not leave it
        // pending.
        if (batch) model()._batchTopsPending = false;
        model().onComgettops(rt, data, batch);
    });
}

void CompetitionModel::onComgettops(int rt, const engine::JsonNode* data, bool batch) {
    if (rt != 0) return;
    const engine::JsonNode places = member(data, "com_rank_info");
    if (places.isObject()) {
        for (const engine::JsonNode place : places) {
            // Places for contests without a record are dropped; a reply never creates records.
            if (CompetitionData* record = getCompetitionById(place.name())) record->myRanking = place.asInt();
        }
    }
    // Ends up as the last contest in the reply that has a record, and stays empty when there is
    // none.
    std::string last;
    const engine::JsonNode tops = member(data, "comtops_map");
    if (tops.isObject()) {
        for (const engine::JsonNode list : tops) {
            CompetitionData* record = getCompetitionById(list.name());
            if (!record) continue;
            // The old list is emptied before filling, so a repeated reply does not double the
            // entries. Contests the reply does not name keep theirs.
            record->rankList.clear();
            if (list.isArray()) {
                int ranking = 0;
                for (const engine::JsonNode entry : list) {
                    // This local hides the player() helper inside the loop. Its win and lose stay
                    // 0, as they belong to versus pairs.
                    CompetitionPlayerData player;
                    player.code = std::to_string(entry.getInt("code"));
                    player.nick = entry.getString("nick");
                    player.fbName = entry.getString("fbname");
                    player.level = entry.getInt("level");
                    player.finalScore = entry.getInt("final_score");
                    player.collection = entry.getString("collection");
                    // The place comes from the position in the array, so the reply must list the
                    // best entry first: the first gets 1, the second 2.
                    player.ranking = ++ranking;
                    record->rankList.push_back(std::move(player));
                }
            }
            last = record->id;
        }
    }
    if (batch) {
        data_events::dispatch("EVENT_OPENRANKE");
    } else {
        // Listeners receive a pointer to the local string and must copy the id if they need it
        // later.
        data_events::dispatch("EVENT_OPENRANKELIST", &last);
    }
}

bool CompetitionModel::isRewardClaimPending(const std::string& id) const {
    const CompetitionData* record = getCompetitionById(id);
    // An id without a record reads as not pending.
    return record && record->rewardClaimPending;
}

void CompetitionModel::sendComrcvreward(int comid) {
    const std::string id = std::to_string(comid);
    // The pending mark lives in the record, so a contest without one is still requested, but
    // repeated calls for it are not held back.
    if (CompetitionData* record = getCompetitionById(id)) {
        if (record->rewardClaimPending) return;
        record->rewardClaimPending = true;
    }
    send("comrcvreward", {{"comid", engine::Value(comid)}},
         [comid](int rt, const engine::JsonNode* data) { model().onComrcvreward(rt, data, comid); });
}

void CompetitionModel::onComrcvreward(int rt, const engine::JsonNode* data, int comid) {
    CompetitionData* record = getCompetitionById(std::to_string(comid));
    // Done before the result check: otherwise a failed claim would stay pending and
    // sendComrcvreward would refuse each later try.
    if (record) record->rewardClaimPending = false;
    if (rt != 0) return;
    engine::JsonNode rewards = member(data, "rewards");
    player().changeOwnGoods(rewards, false);
    applyStamina(data);
    // Marked before the event, so a listener that asks isReward no longer finds a reward waiting.
    if (record) record->rewardTaken = true;
    data_events::dispatch("EVENT_GETCOMPETITIONAWARD", rewards.isPresent() ? &rewards : nullptr);
    trackGoodsGot(rewards, kGetWayContest);
}

// Unlike the `answered` callbacks, `done` runs only on success; a caller gets no word of a failure
// through it.
void CompetitionModel::sendComresetunworn(int itemId, std::function<void()> done) {
    send("comresetunworn", {{"item", engine::Value(itemId)}},
         [itemId, done = std::move(done)](int rt, const engine::JsonNode* data) {
             model().onComresetunworn(rt, data, itemId, done);
         });
}

void CompetitionModel::onComresetunworn(int rt, const engine::JsonNode* data, int itemId,
                                        const std::function<void()>& done) {
    if (rt != 0) return;
    player().changeOwnGoods(member(data, "costs"), true);
    // The used mark goes before done() runs, so the callback can already treat the item as unworn.
    player().removeUsedItem(std::to_string(itemId));
    if (done) done();
}

void CompetitionModel::sendUpdateappflag(int stepType, std::function<void(int)> answered) {
    send("updateappflag", {{"step_type", engine::Value(stepType)}},
         [answered = std::move(answered)](int rt, const engine::JsonNode* data) {
             model().onUpdateappflag(rt, data);
             if (answered) answered(rt);
         });
}

// Goods and energy are updated before the event, whose pointer is null when the reply has no
// "rewards".
void CompetitionModel::onUpdateappflag(int rt, const engine::JsonNode* data) {
    if (rt != 0) return;
    engine::JsonNode rewards = member(data, "rewards");
    player().changeOwnGoods(rewards, false);
    applyStamina(data);
    data_events::dispatch("EVENT_FIRSTCOMPETITIONAWARD", rewards.isPresent() ? &rewards : nullptr);
}

void CompetitionModel::sendGetcomwork(int comid) {
    send("getcomwork", {{"comid", engine::Value(comid)}},
         [](int rt, const engine::JsonNode* data) { model().onGetcomwork(rt, data); });
}

void CompetitionModel::onGetcomwork(int rt, const engine::JsonNode* data) {
    if (rt != 0) return;
    const engine::JsonNode info = member(data, "com_rank_info");
    if (info.isObject()) {
        // The contest id is taken from the reply, not from the request. setMyRankInfo ignores an
        // id that has no record.
        setMyRankInfo(std::to_string(info.getInt("com_id")), info.getInt("vote"), info.getInt("para"),
                      info.getInt("unworn"), info.getString("collection"));
    }
    // Sent even when the reply held no result object, so a listener may find the earlier or
    // default numbers in the record.
    data_events::dispatch("EVENT_SHOWMYRESULT");
}
