#include "game/mall/MallScene.h"

#include "framework/layout/ZQLayerJsonEx.h"
#include "game/common/DialogLayout.h"
#include "game/common/TopAndBottomLayer.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"

#include <string>

namespace {
const PLoader s_loader(GameNumber::Mall, &MallScene::createSceneNode, &MallScene::asyncLoadSceneResource);

std::string tabName(int tab) { return "tab_" + std::to_string(tab); }
}  // namespace

engine::Node* MallScene::createSceneNode(void* pageData) { return createSceneObject<MallScene>(pageData); }

void MallScene::asyncLoadSceneResource() {}

bool MallScene::init() {
    if (!PBase::init()) return false;
    initSceneJson(kLayout);
    if (TopAndBottomLayer* bar = showTopAndBottomLayer(false)) {
        bar->showBackBtn(nullptr);
        bar->showTheme(TopAndBottomLayer::Theme(2));
    }
    for (int tab = 0; tab < kTabCount; ++tab) {
        dialog_layout::bindClick(getSceneLayout(), tabName(tab).c_str(),
                                 [this, tab](engine::Node*, ZQTouchEvent*) { showPage(tab); });
    }
    const int* page = static_cast<const int*>(getSceneUserData());
    showPage(page ? *page : kDefaultTab);
    return true;
}

void MallScene::onEnter() {
    PBase::onEnter();
    _pageListener = engine::EventListenerCustom::create("MallScenePageChanged", [this](engine::EventCustom* event) {
        if (const int* page = static_cast<const int*>(event->getUserData())) showPage(*page);
    });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_pageListener, -1);
}

void MallScene::onExit() {
    PBase::onExit();
    if (_pageListener) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_pageListener);
    _pageListener = nullptr;
}

void MallScene::showPage(int tab) {
    _page = tab >= 0 && tab < kTabCount ? tab : kDefaultTab;
    ZQLayerJsonEx* layout = getSceneLayout();
    if (!layout) return;
    for (int i = 0; i < kTabCount; ++i) {
        if (engine::Node* mark = dialog_layout::child(layout->getSubNode(tabName(i).c_str()), "yes", kLayout)) {
            mark->setVisible(i == _page);
        }
    }
}
