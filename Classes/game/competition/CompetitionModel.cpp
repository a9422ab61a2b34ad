#include "game/competition/CompetitionModel.h"

#include "config/NailDesignTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/utils/GameLog.h"
#include "network/ChatByNet.h"
#include "network/NetworkData.h"
#include "data/DataEvents.h"
#include "game/achievement/TaskModel.h"
#include "sdks/quillmere/QuillmereHelper.h"

#include "engine/base/Value.h"
#include "engine/data/JsonTree.h"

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
    CompetitionData* kept = data.get();
    _competitions[id] = std::move(data);
    return kept;
}

bool CompetitionModel::isInLimit(const std::string& goodsId, const std::string& conditionId) const {
    if (goodsId.empty()) return false;
    const Condition* condition = ConfigDataTemplateXml<Condition>::find(conditionId);
    return condition != nullptr && condition->isMetBy(goodsId);
}

void CompetitionModel::sendComresetunworn(int itemId, std::function<void()> done) {
    engine::ValueMap params{{"item", engine::Value(itemId)}};
    morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage(
        "comresetunworn", params,
        [itemId, done](int rt, void* data) {
            morvaxen::Singleton<CompetitionModel>::getInstance()->onComresetunworn(
                rt, static_cast<const engine::JsonNode*>(data), itemId, done);
        },
        true, NetworkData(), true);
}

void CompetitionModel::onComresetunworn(int rt, const engine::JsonNode* data, int itemId,
                                        const std::function<void()>& done) {
    if (rt != 0) return;
    GameData& player = *morvaxen::Singleton<GameData>::getInstance();
    if (data) player.changeOwnGoods(data->item("costs"), true);
    player.removeUsedItem(std::to_string(itemId));
    if (done) done();
}

namespace {

constexpr int kTaskContestEntered = 10003;
constexpr int kGetWayContest = 12;
constexpr int kCostWayContestEntry = 5;
constexpr int kCostWayContestEntry25 = 6;

// Sent with the default request options: a one-time "tranid", the error-code tip, the send
// time, no reconnect dialog.
void sendEntry(const char* command, int comid, const engine::ValueMap& fingers, const engine::ValueMap& sticks,
               const engine::ValueMap& jewels, const std::string& collection, std::vector<std::string> wornGoods,
               bool again) {
    engine::ValueMap params{{"comid", engine::Value(comid)},         {"fingers", engine::Value(fingers)},
                            {"sticks", engine::Value(sticks)},       {"jewels", engine::Value(jewels)},
                            {"collection", engine::Value(collection)}};
    morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage(
        command, params,
        [comid, again, worn = std::move(wornGoods)](int rt, void* data) {
            CompetitionModel& model = *morvaxen::Singleton<CompetitionModel>::getInstance();
            const auto* reply = static_cast<const engine::JsonNode*>(data);
            if (again) {
                model.onComreenroll(rt, reply, comid, worn);
            } else {
                model.onComenroll(rt, reply, comid, worn);
            }
        },
        true, NetworkData(), true);
}

void recordWorn(const std::vector<std::string>& wornGoods, int comid) {
    GameData& player = *morvaxen::Singleton<GameData>::getInstance();
    for (const std::string& id : wornGoods) {
        if (!id.empty()) player.addUsedItem(id, comid);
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

void CompetitionModel::onComenroll(int rt, const engine::JsonNode* data, int comid,
                                   const std::vector<std::string>& wornGoods) {
    if (rt != 0) return;
    GameData& player = *morvaxen::Singleton<GameData>::getInstance();
    const engine::JsonNode costs = data ? data->item("costs") : engine::JsonNode();
    engine::JsonNode rewards = data ? data->item("rewards") : engine::JsonNode();
    player.changeOwnGoods(costs, true);
    player.changeOwnGoods(rewards, false);
    const std::string id = std::to_string(comid);
    CompetitionData* record = getCompetitionById(id);
    if (record) record->isEnrolled = true;
    recordWorn(wornGoods, comid);
    morvaxen::Singleton<TaskModel>::getInstance()->updateProgress(static_cast<TaskType>(kTaskContestEntered), 1, "");
    data_events::dispatch("EVENT_ONCOMENROLL", rewards.isPresent() ? &rewards : nullptr);
    QuillmereHelper::trackSingleEvent({"challenge", id, "1"});
    if (rewards.isObject()) {
        for (const engine::JsonNode reward : rewards) QuillmereHelper::sendGoodsGet(reward.name(), reward.asInt(), kGetWayContest);
    }
    if (record && costs.isObject()) {
        const int way = record->competition && record->competition->ticketNum == 25 ? kCostWayContestEntry25
                                                                                   : kCostWayContestEntry;
        for (const engine::JsonNode cost : costs) {
            if (std::string(cost.name()) == "1006") QuillmereHelper::sendGoodsCost("1006", cost.asInt(), way, id);
        }
    }
}

void CompetitionModel::onComreenroll(int rt, const engine::JsonNode*, int comid,
                                     const std::vector<std::string>& wornGoods) {
    if (rt != 0) return;
    recordWorn(wornGoods, comid);
    data_events::dispatch("EVENT_ONCOMREENROLL");
}
