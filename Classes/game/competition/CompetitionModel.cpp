#include "game/competition/CompetitionModel.h"

#include "config/NailDesignTables.h"
#include "framework/utils/GameLog.h"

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
