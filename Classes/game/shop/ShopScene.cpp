#include "game/shop/ShopScene.h"

#include "config/GoodsTables.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "game/common/SceneEntry.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/shop/ShopBuyView.h"
#include "game/shop/ShopUnlockView.h"

namespace {
const PLoader s_loader(GameNumber::Shop, &ShopScene::createSceneNode, &ShopScene::asyncLoadSceneResource);

bool isUnlocked(const std::string& itemId) { return morvaxen::Singleton<ItemModel>::getInstance()->isUnLock(itemId); }
}  // namespace

engine::Node* ShopScene::createSceneNode(void* entry) { return createSceneObject<ShopScene>(entry); }

void ShopScene::asyncLoadSceneResource() {}

bool ShopScene::init() {
    if (!PBase::init()) return false;
    if (const auto* entry = static_cast<const ShopSceneEntry*>(getSceneUserData())) {
        _itemId = entry->itemId;
        _flag = entry->flag;
    }
    initSceneJson(kLayout);
    if (TopAndBottomLayer* bar = showTopAndBottomLayer(false)) {
        bar->showBackBtn(nullptr);
        bar->showTheme(TopAndBottomLayer::Theme(1));
        bar->setBottomIndex(BottomMenuIndex(3));
    }
    return true;
}

void ShopScene::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    if (_itemId.empty()) return;
    const std::string itemId = _itemId;
    _itemId.clear();
    if (!ConfigDataTemplateXml<ItemBuy>::find(itemId)) return;
    if (isUnlocked(itemId)) {
        ShopBuyView::showView(itemId);
    } else {
        ShopUnlockView::showView(itemId);
    }
}

ZQBase* ShopScene::getBottomBtn(int index) const {
    return getTopAndBottomLayer() ? getTopAndBottomLayer()->getMenuBtn(index) : nullptr;
}

ZQBase* ShopScene::getBackBtn() const {
    return getTopAndBottomLayer() ? getTopAndBottomLayer()->getBackBtn() : nullptr;
}
