#include "game/studio/StudioDesignReadyView.h"

#include "config/GoodsTables.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "game/common/DialogLayout.h"

StudioDesignReadyView* StudioDesignReadyView::create(const std::string& makeKey) {
    return engine::createWith<StudioDesignReadyView>(makeKey);
}

StudioDesignReadyView* StudioDesignReadyView::showView(const std::string& makeKey) {
    return dialog_layout::showOnScene<StudioDesignReadyView>(LOCAL_ZORDER_POPUP, makeKey);
}

bool StudioDesignReadyView::init(const std::string& makeKey) {
    const ItemMake* row = ConfigDataTemplateXml<ItemMake>::find(makeKey);
    if (!row) return false;
    _key = makeKey;
    ZQLayerJsonEx* layout = dialog_layout::loadBoard(kLayout, row->itemId, "button_close",
                                                     [this](engine::Node*, ZQTouchEvent*) { close(2); });
    return layout && KXModalDialogEx::init(layout, true);
}
