#include "game/competition/CompetitionScene.h"

#include "game/common/TopAndBottomLayer.h"

namespace {
const PLoader s_loader(GameNumber::Competition, &CompetitionScene::createSceneNode,
                       &CompetitionScene::asyncLoadSceneResource);
}  // namespace

engine::Node* CompetitionScene::createSceneNode(void* userData) {
    return createSceneObject<CompetitionScene>(userData);
}

void CompetitionScene::asyncLoadSceneResource() {}

bool CompetitionScene::init() {
    if (!PBase::init()) return false;
    initSceneJson(kLayout);
    if (TopAndBottomLayer* bar = showTopAndBottomLayer(false)) {
        bar->showTicketLayer();
        bar->showBackBtn(nullptr);
        bar->showTheme(TopAndBottomLayer::Theme(6));
        bar->setBottomIndex(BottomMenuIndex(1));
    }
    return true;
}

ZQBase* CompetitionScene::getBottomBtn(int index) const {
    return getTopAndBottomLayer() ? getTopAndBottomLayer()->getMenuBtn(index) : nullptr;
}

ZQBase* CompetitionScene::getCloseBtn() const {
    return getTopAndBottomLayer() ? getTopAndBottomLayer()->getBackBtn() : nullptr;
}
