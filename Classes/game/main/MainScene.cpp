#include "game/main/MainScene.h"

#include "SceneManager.h"
#include "config/ChapterTables.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/utils/ZQUtils.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/DialogLayout.h"
#include "game/common/FirstEnterPopController.h"
#include "game/common/SceneEntry.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "game/mall/PackagePopView.h"
#include "game/sign/Sign7DayView.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"

namespace {
const PLoader s_loader(GameNumber::Home, &MainScene::createSceneNode, &MainScene::asyncLoadSceneResource);

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

engine::EventListenerCustom* listen(const char* name, const std::function<void()>& fn) {
    engine::EventListenerCustom* listener =
        engine::EventListenerCustom::create(name, [fn](engine::EventCustom*) { fn(); });
    dispatcher()->addEventListenerWithFixedPriority(listener, -1);
    return listener;
}

void forget(engine::EventListenerCustom*& listener) {
    if (listener) dispatcher()->removeEventListener(listener);
    listener = nullptr;
}
}  // namespace

engine::Node* MainScene::createSceneNode(void* userData) { return createSceneObject<MainScene>(userData); }

void MainScene::asyncLoadSceneResource() {}

bool MainScene::init() {
    if (!PBase::init()) return false;
    initSceneJson(kLayout);
    showTopAndBottomLayer(true);
    _chapterButton = dialog_layout::bindClick(getSceneLayout(), "button_chapter",
                                              [this](engine::Node*, ZQTouchEvent*) { onChapterClicked(); });
    return true;
}

void MainScene::onEnter() {
    PBase::onEnter();
    _show7SignListener = listen("EVENT_SHOW7SIGN", [] { Sign7DayView::showView(); });
    _closePackageListener = listen("EVENT_CLOSEPACKAGEPOPVIEW", [this] { closePackageView(); });
    GuideModel& guide = *morvaxen::Singleton<GuideModel>::getInstance();
    guide.insertView("MainScene", this);
    FirstEnterPopController& pops = *morvaxen::Singleton<FirstEnterPopController>::getInstance();
    if (pops.needShowPop()) {
        if (engine::Node* hint = getSceneLayout() ? getSceneLayout()->getSubNode("chapter_hint") : nullptr) {
            hint->setVisible(false);
            hint->stopAllActions();
        }
        pops.beginShowPop();
    } else if (!guide.find()) {
        guide.check(1, morvaxen::Singleton<ChapterModel>::getInstance()->getMaxOpenNode());
    }
}

void MainScene::onExit() {
    PBase::onExit();
    forget(_show7SignListener);
    forget(_closePackageListener);
    morvaxen::Singleton<GuideModel>::getInstance()->removeView("MainScene");
}

void MainScene::onChapterClicked() {
    if (morvaxen::Singleton<FirstEnterPopController>::getInstance()->isShowPop()) return;
    if (!ZQUtils::canClick("MAINSCENE_CHAPTER", 500)) return;
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    const ChapterData* chapter = morvaxen::Singleton<ChapterModel>::getInstance()->getMaxOpenChapter();
    ChapterSceneEntry entry{chapter ? chapter->id : std::string(), ""};
    if (engine::Scene* scene = scene_entry::make(GameNumber::Chapters, &entry)) {
        morvaxen::Singleton<SceneManager>::getInstance()->pushScene(scene);
    }
}

void MainScene::closePackageView() {
    for (engine::Node* child : getChildren()) {
        if (auto* offer = dynamic_cast<PackagePopView*>(child)) offer->close(2);
    }
}

ZQBase* MainScene::getBottomBtn(int index) const {
    return getTopAndBottomLayer() ? getTopAndBottomLayer()->getMenuBtn(index) : nullptr;
}
