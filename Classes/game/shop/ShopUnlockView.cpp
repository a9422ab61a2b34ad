#include "game/shop/ShopUnlockView.h"

#include "PBase.h"
#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "game/common/DialogLayout.h"

#include "engine/nodes/Label.h"

ShopUnlockView* ShopUnlockView::create(const std::string& itemId) { return engine::createWith<ShopUnlockView>(itemId); }

ShopUnlockView* ShopUnlockView::showView(const std::string& itemId) {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) return nullptr;
    ShopUnlockView* view = create(itemId);
    if (!view) return nullptr;
    scene->addView(view, LOCAL_ZORDER_POPUP);
    view->show(2, true);
    return view;
}

bool ShopUnlockView::init(const std::string& itemId) {
    const ItemBuy* row = ConfigDataTemplateXml<ItemBuy>::find(itemId);
    if (!row) return false;
    _key = itemId;
    ZQLayerJsonEx* layout = dialog_layout::loadCentred(kLayout);
    if (!layout || !KXModalDialogEx::init(layout, true)) return false;
    if (auto* name = dynamic_cast<engine::Label*>(dialog_layout::node(layout, "text_name"))) name->setString(row->name);
    dialog_layout::bindClick(layout, "button_close", [this](engine::Node*, ZQTouchEvent*) { close(2); });
    return true;
}
