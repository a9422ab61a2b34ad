/*
 * Runs the home screen: it turns taps into scene changes or dialogs and shows the dots and banner
 * held in MainModel. The buttons are bound once in init, while each onEnter registers the
 * listeners, writes the sign-in and achievement state into MainModel and then draws from it. Later
 * dot changes take the same path: an event sets the dot, MainModel announces the change, and the
 * scene redraws. onExit takes back the listeners and the tutorial registration, so the two methods
 * must stay matched. The taps bound here are dropped while a first-entry pop-up shows.
 */
#include "game/main/MainScene.h"

#include "SceneManager.h"
#include "config/ChapterTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/utils/ZQUtils.h"
#include "game/achievement/AchievementModel.h"
#include "game/achievement/TaskModel.h"
#include "game/chapter/ChapterModel.h"
#include "game/chapter/FunctionOpen.h"
#include "game/common/DialogLayout.h"
#include "game/common/FirstEnterPopController.h"
#include "game/common/SceneEntry.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "game/main/MainModel.h"
#include "game/main/HomeDialogs.h"
#include "game/mall/PackagePopView.h"
#include "game/manager/MailView.h"
#include "game/manager/ScheduleManager.h"
#include "game/sign/Sign7DayView.h"
#include "game/sign/SignDailyView.h"
#include "game/sign/SignModel.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

namespace {
// Built during static initialisation, it passes the two scene functions to the loader under the
// Home number; nothing else here refers to it by name.
const PLoader s_loader(GameNumber::Home, &MainScene::createSceneNode, &MainScene::asyncLoadSceneResource);

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
MainModel& model() { return *morvaxen::Singleton<MainModel>::getInstance(); }
bool popUpShown() { return morvaxen::Singleton<FirstEnterPopController>::getInstance()->isShowPop(); }

// Without a clock the time counts as 0, so initMenuItems then shows the seven-day button for any
// end time above 0.
int distanceTime() {
    const ScheduleManager* clock = morvaxen::Singleton<GameData>::getInstance()->getSystemData().getScheduleManager();
    return clock ? clock->distanceTime() : 0;
}

// The sender must pass a pointer to an int, since the cast can't check it. An event without data
// gives 0, which is none of the three dot ids.
int intData(engine::EventCustom* event) {
    return event && event->getUserData() ? *static_cast<int*>(event->getUserData()) : 0;
}

// The entries: layout name, scene, feature gate (0 none), pushed (else entered, stack reset).
struct Entry {
    const char* name;
    GameNumber scene;
    int feature;
    bool push;
};
// A new row is bound by bindEntries and handled by onEntryClicked with no further code, provided
// the layout has a button of that name.
constexpr Entry kEntries[] = {
    {"button_competition", GameNumber::Competition, FunctionOpen::kCompetition, false},
    {"button_mall", GameNumber::Mall, 0, true},
    {"button_shop", GameNumber::Shop, FunctionOpen::kShop, true},
    {"button_studio", GameNumber::Studio, FunctionOpen::kStudio, true},
    {"button_achievement", GameNumber::Achievements, FunctionOpen::kAchievement, true},
};
}  // namespace

engine::Node* MainScene::createSceneNode(void* userData) { return createSceneObject<MainScene>(userData); }

void MainScene::asyncLoadSceneResource() {}

bool MainScene::init() {
    if (!PBase::init()) return false;
    initSceneJson(kLayout);
    showTopAndBottomLayer(true);
    _chapterButton = dialog_layout::bindClick(getSceneLayout(), "button_chapter",
                                              [this](engine::Node*, ZQTouchEvent*) { onChapterClicked(); });
    bindEntries();
    return true;
}

void MainScene::bindEntries() {
    ZQLayerJsonEx* layout = getSceneLayout();
    if (!layout) return;
    for (const Entry& entry : kEntries) {
        // The callback keeps its own copy of the name and onEntryClicked looks the row up again,
        // so a tap and a direct call by name run the same code.
        const std::string name = entry.name;
        dialog_layout::bindClick(layout, entry.name, [this, name](engine::Node*, ZQTouchEvent*) { onEntryClicked(name); });
    }
    dialog_layout::bindClick(layout, "button_questionnaire", [](engine::Node*, ZQTouchEvent*) {
        if (popUpShown() || !ZQUtils::canClick("MAINSCENE_ENTRY", 500)) return;
        morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
        QuestionnaireView::showView();
    });
    if (engine::Node* menu = layout->getSubNode("menu_items")) {
        // These buttons are found by tag under the menu node; a layout without the menu, or
        // without one of them, just leaves that button unbound.
        if (auto* seven = ZQBase::convertToZQBase(menu->getChildByTag(kSevenDayTag))) {
            seven->noClickMoveEffect();
            seven->setOnClick([](engine::Node*, ZQTouchEvent*) {
                if (popUpShown() || !ZQUtils::canClick("MAINSCENE_ENTRY", 500)) return;
                morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
                // The tap only asks the sign-in model; the board itself is opened by the
                // "EVENT_SHOW7SIGN" handler registered in onEnter.
                morvaxen::Singleton<SignModel>::getInstance()->sendGetSevenSign(false);
            });
        }
        if (auto* daily = ZQBase::convertToZQBase(menu->getChildByTag(kDailyTag))) {
            daily->noClickMoveEffect();
            daily->setOnClick([](engine::Node*, ZQTouchEvent*) {
                if (popUpShown() || !ZQUtils::canClick("MAINSCENE_ENTRY", 500)) return;
                morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
                SignDailyView::showView();
            });
        }
    }
    // The mail list and the social SDK's window.
    if (auto* mailButton = ZQBase::convertToZQBase(layout->getSubNode("button_mail"))) {
        mailButton->setOnClick([](engine::Node*, ZQTouchEvent*) {
            if (popUpShown() || !ZQUtils::canClick("MAINSCENE_ENTRY", 500)) return;
            morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
            MailView::showView();
        });
    }
    if (auto* socialButton = ZQBase::convertToZQBase(layout->getSubNode("button_social"))) {
        socialButton->setOnClick([this](engine::Node*, ZQTouchEvent*) {
            if (popUpShown() || !ZQUtils::canClick("MAINSCENE_ENTRY", 500)) return;
            showKTPlay(morvaxen::Singleton<GameData>::getInstance()->getSystemData().userCode);
        });
    }
}

void MainScene::onEnter() {
    PBase::onEnter();
    // Registered before the models are read below, so that a dot changed by initMenuItems or
    // initAchievementBtn already reaches refreshFromModel.
    const std::vector<std::pair<const char*, std::function<void(engine::EventCustom*)>>> handlers = {
        {"EVENT_SHOW7SIGN", [](engine::EventCustom*) { Sign7DayView::showView(); }},
        {"EVENT_CLOSEPACKAGEPOPVIEW", [this](engine::EventCustom*) { closePackageView(); }},
        {"EVENT_SHOWREDPOINT", [](engine::EventCustom* e) { model().setRedPoint(intData(e), true); }},
        {"EVENT_HIDEREDPOINT", [](engine::EventCustom* e) { model().setRedPoint(intData(e), false); }},
        {MainModel::kChanged, [this](engine::EventCustom*) { refreshFromModel(); }},
    };
    for (const auto& [name, handler] : handlers) {
        engine::EventListenerCustom* listener = engine::EventListenerCustom::create(name, handler);
        // The scene holds its own reference for as long as the pointer is in _listeners; onExit
        // releases it.
        listener->retain();
        dispatcher()->addEventListenerWithFixedPriority(listener, -1);
        _listeners.push_back(listener);
    }
    morvaxen::Singleton<VoiceController>::getInstance()->playBgMusic("Common:01");
    initMenuItems();
    initAchievementBtn();
    model().refreshBanner();
    // Needed even with the change listener in place: setRedPoint is silent when a dot keeps its
    // value, and refreshBanner sends no event.
    refreshFromModel();
    if (engine::Node* questionnaire = getEntry("button_questionnaire")) {
        questionnaire->setVisible(morvaxen::Singleton<GameData>::getInstance()->getAge() == 0);
    }
    GuideModel& guide = *morvaxen::Singleton<GuideModel>::getInstance();
    // The tutorial is given this scene as a raw pointer, which onExit withdraws under the same
    // name.
    guide.insertView("MainScene", this);
    FirstEnterPopController& pops = *morvaxen::Singleton<FirstEnterPopController>::getInstance();
    // An entry that starts the pop-ups skips the tutorial check; that check waits for an entry
    // with no pop-ups due.
    if (pops.needShowPop()) {
        if (engine::Node* hint = getSceneLayout() ? getSceneLayout()->getSubNode("chapter_hint") : nullptr) {
            hint->setVisible(false);
            // Stops the hint's running actions as well as hiding it, so that none of them can make
            // it visible again.
            hint->stopAllActions();
        }
        pops.beginShowPop();
    } else if (!guide.find()) {
        guide.check(1, morvaxen::Singleton<ChapterModel>::getInstance()->getMaxOpenNode());
    }
}

void MainScene::onExit() {
    PBase::onExit();
    // Several callbacks hold a raw pointer to the scene, so the listeners must go when it leaves
    // the stage. The list is then emptied, and the next onEnter fills it afresh.
    for (engine::EventListenerCustom* listener : _listeners) {
        dispatcher()->removeEventListener(listener);
        listener->release();
    }
    _listeners.clear();
    morvaxen::Singleton<GuideModel>::getInstance()->removeView("MainScene");
}

void MainScene::onChapterClicked() {
    if (popUpShown()) return;
    // Has a key of its own, so a tap on the chapter button and a tap on another entry do not count
    // against each other.
    if (!ZQUtils::canClick("MAINSCENE_CHAPTER", 500)) return;
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    const ChapterData* chapter = morvaxen::Singleton<ChapterModel>::getInstance()->getMaxOpenChapter();
    // With no open chapter the id is empty. The entry data is a local, so the pointer passed on is
    // good only until this method returns.
    ChapterSceneEntry entry{chapter ? chapter->id : std::string(), ""};
    if (engine::Scene* scene = scene_entry::make(GameNumber::Chapters, &entry)) {
        morvaxen::Singleton<SceneManager>::getInstance()->pushScene(scene);
    }
}

void MainScene::onEntryClicked(const std::string& name) {
    if (popUpShown()) return;
    for (const Entry& entry : kEntries) {
        if (name != entry.name) continue;
        // Checked after the row is found, so a name that is not in the table does not touch the
        // shared tap limit.
        if (!ZQUtils::canClick("MAINSCENE_ENTRY", 500)) return;
        morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
        // A feature of 0 means no gate. The gate comes before the scene is made, so a locked entry
        // builds nothing, though its click sound has already played.
        if (entry.feature && !FunctionOpen::tryOpen(entry.feature)) return;
        engine::Scene* scene = scene_entry::make(entry.scene, nullptr);
        if (!scene) return;
        SceneManager& scenes = *morvaxen::Singleton<SceneManager>::getInstance();
        if (entry.push) {
            scenes.pushScene(scene);
        } else {
            // Used by the contest row alone, the one whose push flag is false.
            scenes.enterScene(scene, true);
        }
        return;
    }
}

void MainScene::initMenuItems() {
    SignModel& sign = *morvaxen::Singleton<SignModel>::getInstance();
    if (engine::Node* seven = getSceneLayout() ? getSceneLayout()->getSubNode("menu_items") : nullptr) {
        if (engine::Node* button = seven->getChildByTag(kSevenDayTag)) {
            // Strictly less: with an end time of 100 the button shows at 99 and is hidden at 100.
            button->setVisible(distanceTime() < sign.getSevenEndTime());
        }
        if (engine::Node* button = seven->getChildByTag(kDailyTag)) button->setVisible(true);
    }
    // Written for false as well as true, because MainModel outlives the scene and would otherwise
    // keep the dot of an earlier visit.
    model().setRedPoint(MainModel::kSevenDayDot, sign.isSevenOpenToday());
}

void MainScene::initAchievementBtn() {
    const bool due = morvaxen::Singleton<AchievementModel>::getInstance()->isExistCompleteAchievement() ||
                     morvaxen::Singleton<TaskModel>::getInstance()->isExistCompleteTask();
    // A finished achievement or task shows no dot while the feature is locked; false is written
    // then too, which clears an older dot.
    model().setRedPoint(MainModel::kAchievementDot, FunctionOpen::checkOpen(FunctionOpen::kAchievement) && due);
}

void MainScene::refreshFromModel() {
    // Only reads the model. Setting a dot from here would announce a change and lead straight back
    // into this method.
    for (int id : {MainModel::kSevenDayDot, MainModel::kDailyDot, MainModel::kAchievementDot}) {
        if (engine::Node* dot = getRedDot(id)) dot->setVisible(model().isRedPoint(id));
    }
    engine::Node* banner = getEntry("banner_contest");
    if (!banner) return;
    const std::vector<std::string>& contests = model().getBanner();
    // Hidden with no running contest; the text is then set to an empty line, so no old summary
    // stays behind.
    banner->setVisible(!contests.empty());
    if (auto* text = dynamic_cast<engine::Label*>(banner->getChildByName("text_banner"))) {
        std::string line;
        // The separator goes before each summary but the first: "A" and "B" give "A  |  B". An
        // empty line marks the first one, which works because MainModel stores no empty summaries.
        for (const std::string& summary : contests) line += (line.empty() ? "" : "  |  ") + summary;
        text->setString(line);
    }
}

engine::Node* MainScene::getEntry(const char* name) const {
    return getSceneLayout() ? getSceneLayout()->getSubNode(name) : nullptr;
}

// A hidden button counts as missing, so a caller is not handed the seven-day button once its event
// is over.
engine::Node* MainScene::getMenuItem(int tag) const {
    engine::Node* menu = getEntry("menu_items");
    engine::Node* button = menu ? menu->getChildByTag(tag) : nullptr;
    return button && button->isVisible() ? button : nullptr;
}

engine::Node* MainScene::getAchievementBtn() const { return getEntry("button_achievement"); }

engine::Node* MainScene::getRedDot(int id) const {
    engine::Node* button = nullptr;
    if (id == MainModel::kAchievementDot) {
        button = getAchievementBtn();
    } else if (engine::Node* menu = getEntry("menu_items")) {
        // Looks the button up directly and not through getMenuItem, so a dot is kept up to date
        // even while its button is hidden. Every id other than the achievement and seven-day ones
        // falls to the daily button, so callers should pass one of the three dot ids.
        button = menu->getChildByTag(id == MainModel::kSevenDayDot ? kSevenDayTag : kDailyTag);
    }
    return button ? button->getChildByName("new") : nullptr;
}

void MainScene::closePackageView() {
    for (engine::Node* child : getChildren()) {
        // Offers are recognised by their type among the scene's direct children; one placed deeper
        // in the tree would not be found.
        if (auto* offer = dynamic_cast<PackagePopView*>(child)) offer->close(2);
    }
}

// Gives null when the scene has no bar, so callers must test the result.
ZQBase* MainScene::getBottomBtn(int index) const {
    return getTopAndBottomLayer() ? getTopAndBottomLayer()->getMenuBtn(index) : nullptr;
}
