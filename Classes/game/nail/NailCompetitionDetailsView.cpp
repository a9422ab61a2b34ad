#include "game/nail/NailCompetitionDetailsView.h"

#include "PBase.h"

NailCompetitionDetailsView* NailCompetitionDetailsView::showView(const std::string& contestId) {
    auto* view = new NailCompetitionDetailsView();
    if (!view->initCard(true)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    view->_contestId = contestId;
    return addToCurrentScene(view, LOCAL_ZORDER_POPUP, "NailCompetitionDetailsView::showView") ? view : nullptr;
}
