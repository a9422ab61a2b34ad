#include "game/guide/GuideGraphicHelpView.h"

#include "PBase.h"

GuideGraphicHelpView* GuideGraphicHelpView::showView(const std::string& helpId) {
    auto* view = new GuideGraphicHelpView();
    if (!view->initCard(true)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    view->_helpId = helpId;
    return addToCurrentScene(view, LOCAL_ZORDER_POPUP, "GuideGraphicHelpView::showView") ? view : nullptr;
}
