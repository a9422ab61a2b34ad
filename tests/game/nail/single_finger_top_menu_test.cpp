// The single-finger top menu: the contest's buttons against the chapter's, back to the whole
// hand (and its double click), the filter switched off without the pop-up, a reset that
// cannot be undone, home closed during the contest tutorial and home's three destinations.
#include "NailMenusFixture.h"

#include "game/chapter/ChapterScene.h"
#include "game/common/FilterLayer.h"
#include "game/common/TipPops.h"
#include "game/competition/CompetitionModel.h"
#include "game/guide/GuideModel.h"
#include "game/nail/SingleFingerTopMenu.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQLayer.h"
#include "support/PlayerStateFixture.h"
#include "utils/Utils4Me.h"

#include "engine/nodes/Label.h"

#include <gtest/gtest.h>

namespace {

using salon_test::EventRecorder;
using salon_test::NailMenusTest;

class TopMenuTest : public NailMenusTest {
protected:
    void enterSingleFinger(NailMainScene* entered) {
        scene = entered;
        ASSERT_NE(scene, nullptr);
        menu = scene->getSingleFingerTopMenu();
        ASSERT_NE(menu, nullptr);
        model = openSingleFinger(scene, 2);
        step();
    }
    engine::Node* node(const char* name) const { return Utils4Me::getChildByName(menu->getLayer(), name); }
    bool visible(const char* name) const {
        engine::Node* found = node(name);
        return found && found->isVisible();
    }
    void tap(const char* name) {
        ASSERT_NE(node(name), nullptr) << name;
        tapNode(node(name));
        runFor(0.6);  // past every debounce, and the tip's show animation
    }
    // The two-button tip on the current scene, or null.
    DoubleBtnsTipPop* tip() const {
        for (engine::Node* child : scene->getChildren()) {
            if (auto* pop = dynamic_cast<DoubleBtnsTipPop*>(child)) {
                if (pop->isShowing()) return pop;
            }
        }
        return nullptr;
    }
    void confirmTip() {
        DoubleBtnsTipPop* pop = tip();
        ASSERT_NE(pop, nullptr);
        tapNode(pop->getSureButton());
        runFor(0.6);
    }

    NailMainScene* scene = nullptr;
    SingleFingerTopMenu* menu = nullptr;
    morvaxen_Nail::NailSceneModel* model = nullptr;
};

TEST_F(TopMenuTest, AContestShowsItsRequirementsAndSummaryAStageItsRecommendations) {
    ASSERT_NE(morvaxen::Singleton<CompetitionModel>::getInstance()->addCompetition(kContest), nullptr);
    enterSingleFinger(enterContest());
    EXPECT_TRUE(visible("button_comp"));
    EXPECT_FALSE(visible("button_theme"));
    auto* summary = dynamic_cast<engine::Label*>(node("tips1"));
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->isVisible());
    EXPECT_EQ(summary->getString(), "A practice contest: every entry wins.");

    enterSingleFinger(enterStage(kThemeStage));
    EXPECT_FALSE(visible("button_comp"));
    EXPECT_TRUE(visible("button_theme"));
    EXPECT_FALSE(visible("tips1"));

    // A contest the contest model does not know: no summary.
    morvaxen::Singleton<CompetitionModel>::getInstance() = std::make_shared<CompetitionModel>();
    enterSingleFinger(enterContest());
    EXPECT_FALSE(visible("tips1"));
}

TEST_F(TopMenuTest, BackTurnsTheHandBackOnlyFromTheSingleFingerPage) {
    enterSingleFinger(enterStage(kThemeStage));
    model->setCurNailPolish("20101002", false);
    ASSERT_FALSE(scene->getStepController().empty());
    EventRecorder events({"RotateHandBack", "HideNailControllerBar"});

    tap("button_back");
    EXPECT_EQ(events.events(), (std::vector<std::string>{"RotateHandBack:2", "HideNailControllerBar:true"}));
    EXPECT_FALSE(scene->getSingleLayer()->isVisible());
    EXPECT_TRUE(scene->getStepController().empty());

    // On the whole hand nothing happens; nor does the background's double click.
    events.clear();
    model->setCurPage(morvaxen_Nail::kPageAllHand);
    scene->getSingleLayer()->setVisible(true);
    tap("button_back");
    EXPECT_TRUE(events.events().empty());

    // The background's double click does what back does, until the tutorial disables it.
    model->setCurPage(morvaxen_Nail::kPageSingleFinger);
    engine::Node* background = menu->getLayer()->getParent()->getChildByName(SingleFingerTopMenu::kDoubleClickLayerName);
    ASSERT_NE(background, nullptr);
    const engine::Vec2 empty(360, 700);
    engine::input::tap(1, empty);
    step();
    engine::input::tap(1, empty);
    runFor(0.3);
    EXPECT_EQ(events.events().size(), 2u);
    runFor(0.6);
    events.clear();
    menu->disableDoubleClickBackAllHand();
    model->setCurPage(morvaxen_Nail::kPageSingleFinger);  // the hand view turned back to the whole hand
    scene->getSingleLayer()->setVisible(true);
    engine::input::tap(1, empty);
    step();
    engine::input::tap(1, empty);
    runFor(0.6);
    EXPECT_TRUE(events.events().empty());
    tap("button_back");
    EXPECT_EQ(events.events().size(), 2u);
}

TEST_F(TopMenuTest, TheFilterGoesOffAtOnceWithoutThePopUp) {
    enterSingleFinger(enterStage(kThemeStage));
    model->setOpenOrCloseFilter(true);
    engine::Node* filter = node("button_filter");
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(filter->getChildByName("yes")->isVisible());
    EXPECT_FALSE(filter->getChildByName("no")->isVisible());
    EventRecorder events({"RefreshMenu2Scroller"});

    tap("button_filter");
    EXPECT_FALSE(model->isOpenFilter());
    EXPECT_FALSE(filter->getChildByName("yes")->isVisible());
    EXPECT_TRUE(filter->getChildByName("no")->isVisible());
    EXPECT_EQ(events.events(), (std::vector<std::string>{"RefreshMenu2Scroller"}));
    for (engine::Node* child : scene->getChildren()) EXPECT_EQ(dynamic_cast<FilterLayer*>(child), nullptr);

    // Off, a tap opens the pop-up instead.
    tap("button_filter");
    bool popUp = false;
    for (engine::Node* child : scene->getChildren()) popUp |= dynamic_cast<FilterLayer*>(child) != nullptr;
    EXPECT_TRUE(popUp);
}

TEST_F(TopMenuTest, AConfirmedResetEmptiesTheNailAndCannotBeUndone) {
    own({"20101002", "20401001", "20101003"});
    enterSingleFinger(enterStage(kThemeStage));
    model->setCurNailPolish("20101002", false);
    model->setCurPatternId("20401001", true);
    model->setCurPatternColorId("20101003", true);
    model->setCurPatternScale(0.8f);
    auto* sticker = ZQSprite::create();
    sticker->setUserString("20301001");
    model->addStickers(sticker, false);
    EventRecorder events({"NailSelectedBoxHide", "UndoBtnCanClickedListen"});

    tap("reset");
    EXPECT_TRUE(model->getCurNailPolish() == "20101002");  // nothing before the confirmation
    confirmTip();
    EXPECT_TRUE(model->getCurNailPolish().empty());
    EXPECT_TRUE(model->getCurNailPattern().patternId.empty());
    EXPECT_TRUE(model->getCurNailPattern().colorId.empty());
    EXPECT_FLOAT_EQ(model->getCurNailPattern().scale, 0.5f);
    EXPECT_TRUE(model->getStickers().empty());
    EXPECT_TRUE(scene->getStepController().empty());
    ASSERT_FALSE(events.events().empty());
    EXPECT_EQ(events.events().front(), "NailSelectedBoxHide");
    EXPECT_EQ(events.events().back(), "UndoBtnCanClickedListen:false");
    EXPECT_TRUE(menu->getUndoBtn()->isGrayEnabled());
    EXPECT_FALSE(menu->getUndoBtn()->isEnabled());

    // The undo button now does nothing.
    tap("revoke");
    EXPECT_TRUE(model->getCurNailPolish().empty());
}

TEST_F(TopMenuTest, HomeIsClosedInAContestDuringTheContestTutorial) {
    morvaxen::Singleton<GuideModel>::getInstance()->setCurGuideId(SingleFingerTopMenu::kContestGuideId);
    enterSingleFinger(enterContest());
    auto* home = dynamic_cast<ZQSprite*>(node("home"));
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->isGrayEnabled());
    EXPECT_FALSE(home->isEnabled());
    runFor(0.6);  // home ignores presses within 500 ms of entering the scene
    tap("home");
    EXPECT_EQ(tip(), nullptr);

    // The same tutorial in a stage leaves home open.
    enterSingleFinger(enterStage(kThemeStage));
    home = dynamic_cast<ZQSprite*>(node("home"));
    EXPECT_FALSE(home->isGrayEnabled());
    runFor(0.6);  // home ignores presses within 500 ms of entering the scene
    tap("home");
    EXPECT_NE(tip(), nullptr);
}

TEST_F(TopMenuTest, HomeLeadsToTheChapterTheContestHubOrTheSceneBefore) {
    enterSingleFinger(enterStage(kThemeStage));
    runFor(0.6);  // home ignores presses within 500 ms of entering the scene
    tap("home");
    confirmTip();
    auto* chapters = dynamic_cast<ChapterScene*>(runningSceneNode());
    ASSERT_NE(chapters, nullptr);
    EXPECT_EQ(chapters->getChapterId(), "1");

    enterSingleFinger(enterContest());
    runFor(0.6);  // home ignores presses within 500 ms of entering the scene
    tap("home");
    confirmTip();
    auto* hub = dynamic_cast<PBase*>(runningSceneNode());
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->getGameNumber(), GameNumber::Competition);
    EXPECT_EQ(sceneManager().getCurSceneNum(), 1);

    // Another entry goes back to the scene it was pushed over.
    enterSingleFinger(enterStage(kThemeStage));
    NailEnterData entry;
    auto* pushed = dynamic_cast<NailMainScene*>(NailMainScene::createSceneNode(&entry));
    ASSERT_NE(pushed, nullptr);
    NailMainScene* below = scene;
    sceneManager().pushScene(SceneManager::createSceneWith(pushed));
    step();
    enterSingleFinger(pushed);
    runFor(0.6);  // home ignores presses within 500 ms of entering the scene
    tap("home");
    confirmTip();
    EXPECT_EQ(runningSceneNode(), below);

    // Cancelling the tip leaves the editor as it was.
    enterSingleFinger(enterStage(kThemeStage));
    runFor(0.6);  // home ignores presses within 500 ms of entering the scene
    tap("home");
    ASSERT_NE(tip(), nullptr);
    tapNode(tip()->getNoButton());
    runFor(0.6);
    EXPECT_EQ(runningSceneNode(), scene);
}

}  // namespace
