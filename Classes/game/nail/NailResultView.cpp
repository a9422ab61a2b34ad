#include "game/nail/NailResultView.h"

#include "PBase.h"

#include "engine/data/JsonTree.h"

NailResultView* NailResultView::showView(const engine::JsonNode& data) {
    auto* view = new NailResultView();
    if (!view->initCard(true)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    view->_resultCode = data.getInt("rt", -1);
    view->_dataSize = data.size();
    return addToCurrentScene(view, LOCAL_ZORDER_TOP_POPUP, "NailResultView::showView") ? view : nullptr;
}
