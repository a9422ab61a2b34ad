#include "game/competition/CompetitionModel.h"

#include "config/NailDesignTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/utils/GameLog.h"
#include "network/ChatByNet.h"
#include "network/NetworkData.h"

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
