#include "game/studio/StudioScene.h"

#include "game/common/TopAndBottomLayer.h"

namespace {
const PLoader s_loader(GameNumber::Studio, &StudioScene::createSceneNode, &StudioScene::asyncLoadSceneResource);
}  // namespace

engine::Node* StudioScene::createSceneNode(void* userData) { return createSceneObject<StudioScene>(userData); }

void StudioScene::asyncLoadSceneResource() {}

bool StudioScene::init() {
    if (!PBase::init()) return false;
    initSceneJson(kLayout);
    if (TopAndBottomLayer* bar = showTopAndBottomLayer(false)) {
        bar->showBackBtn(nullptr);
        bar->showTheme(TopAndBottomLayer::Theme(4));
        bar->setBottomIndex(BottomMenuIndex(4));
    }
    return true;
}

ZQBase* StudioScene::getBottomBtn(int index) const {
    return getTopAndBottomLayer() ? getTopAndBottomLayer()->getMenuBtn(index) : nullptr;
}

ZQBase* StudioScene::getCloseBtn() const {
    return getTopAndBottomLayer() ? getTopAndBottomLayer()->getBackBtn() : nullptr;
}
