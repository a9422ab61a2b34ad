#include "game/shop/ShopScene.h"

#include "config/ChapterTables.h"
#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/SceneEntry.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/shop/ShopBuyView.h"
#include "game/shop/ShopUnlockView.h"

namespace {
const PLoader s_loader(GameNumber::Shop, &ShopScene::createSceneNode, &ShopScene::asyncLoadSceneResource);

bool isUnlocked(const std::string& itemId) {
    const ChapterModel& chapters = *morvaxen::Singleton<ChapterModel>::getInstance();
    return Item::isUnlocked(itemId, morvaxen::Singleton<GameData>::getInstance()->getPlayer().level,
                            [&chapters](const std::string& stage) {
                                const ChapterNode* row = chapters.getChapterNodeConf(stage);
                                return row && chapters.checkNodeOpen(row->chapterId, stage);
                            });
}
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

ZQBase* ShopScene::getBackBtn() const { return getTopAndBottomLayer() ? getTopAndBottomLayer()->getBackBtn() : nullptr; }
