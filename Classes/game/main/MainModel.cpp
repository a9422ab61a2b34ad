/*
 * Keeps the home scene's red dots and banner texts between visits, and announces dot changes by an
 * event but banner changes not at all.
 */
#include "game/main/MainModel.h"

#include "config/ContestTables.h"
#include "data/Singleton.h"
#include "game/competition/CompetitionModel.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

void MainModel::setRedPoint(int id, bool shown) {
    // An id not yet stored goes on even for false: the first setRedPoint(2, false) is stored and
    // announced, the second returns here.
    if (isRedPoint(id) == shown && _redPoints.count(id)) return;
    _redPoints[id] = shown;
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kChanged);
}

bool MainModel::isRedPoint(int id) const {
    const auto it = _redPoints.find(id);
    return it != _redPoints.end() && it->second;
}

void MainModel::refreshBanner() {
    _banner.clear();
    CompetitionModel& contests = *morvaxen::Singleton<CompetitionModel>::getInstance();
    // The model holds a record per running contest: the table's rows it knows, in key order.
    for (const auto& [id, row] : ConfigDataTemplateXml<Competition>::all()) {
        const CompetitionData* data = contests.getCompetitionById(id);
        // Empty summaries are left out, so a non-empty list means there is text to show.
        if (data && data->competition && !data->competition->summary.empty()) _banner.push_back(data->competition->summary);
    }
}
