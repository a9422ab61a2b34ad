#include "game/nail/NaiChapterlDetails.h"

#include "PBase.h"

NaiChapterlDetails* NaiChapterlDetails::showView(int stageId) {
    auto* view = new NaiChapterlDetails();
    if (!view->initCard(true)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    view->_stageId = stageId;
    return addToCurrentScene(view, LOCAL_ZORDER_POPUP, "NaiChapterlDetails::showView") ? view : nullptr;
}
