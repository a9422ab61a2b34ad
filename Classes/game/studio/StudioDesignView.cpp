#include "game/studio/StudioDesignView.h"

#include "config/GoodsTables.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "game/common/DialogLayout.h"

StudioDesignView* StudioDesignView::create(const std::string& makeKey) {
    return engine::createWith<StudioDesignView>(makeKey);
}

StudioDesignView* StudioDesignView::showView(const std::string& makeKey) {
    return dialog_layout::showOnScene<StudioDesignView>(LOCAL_ZORDER_POPUP, makeKey);
}

bool StudioDesignView::init(const std::string& makeKey) {
    const ItemMake* row = ConfigDataTemplateXml<ItemMake>::find(makeKey);
    if (!row) return false;
    _key = makeKey;
    _page = row->studioPage();
    ZQLayerJsonEx* layout =
        dialog_layout::loadBoard(kLayout, row->Key, "button_close", [this](engine::Node*, ZQTouchEvent*) { close(2); });
    return layout && KXModalDialogEx::init(layout, true);
}
