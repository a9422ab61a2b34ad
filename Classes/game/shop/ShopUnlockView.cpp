#include "game/shop/ShopUnlockView.h"

#include "config/GoodsTables.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "game/common/DialogLayout.h"

ShopUnlockView* ShopUnlockView::create(const std::string& itemId) { return engine::createWith<ShopUnlockView>(itemId); }

ShopUnlockView* ShopUnlockView::showView(const std::string& itemId) {
    return dialog_layout::showOnScene<ShopUnlockView>(LOCAL_ZORDER_POPUP, itemId);
}

bool ShopUnlockView::init(const std::string& itemId) {
    const ItemBuy* row = ConfigDataTemplateXml<ItemBuy>::find(itemId);
    if (!row) return false;
    _key = itemId;
    ZQLayerJsonEx* layout = dialog_layout::loadBoard(kLayout, row->name, "button_close",
                                                     [this](engine::Node*, ZQTouchEvent*) { close(2); });
    return layout && KXModalDialogEx::init(layout, true);
}
