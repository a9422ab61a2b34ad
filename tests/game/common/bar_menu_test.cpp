// The bar's taps: the bottom menu behind its gates, the back button, the counters' way to the
// mall and the contest hub, the setting button over the blur, the titles.
#include "support/BarFixture.h"

#include "PBase.h"
#include "SceneManager.h"
#include "data/GameData.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/sprite/ZQSpriteShaderEffects.h"
#include "framework/utils/ZQUtils.h"
#include "game/chapter/ChapterModel.h"
#include "support/ChapterSave.h"
#include "game/chapter/ChapterScene.h"
#include "game/common/MsgBox.h"
#include "game/common/SceneEntry.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/main/SettingLayer.h"
#include "game/mall/MallScene.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

namespace {

using salon_test::BarTest;

// The stages whose passing opens the shop, the studio and the contests (UnlockFuction).
const char* const kShopStage = "10102";
const char* const kStudioStage = "10104";
const char* const kContestStage = "10105";

// Adds the steps the menu tests share. Menu taps go straight to the bar's handler, while the back
// and setting buttons are tapped by position, so those need the bar to be in place first.
class BarMenuTest : public BarTest {
protected:
    static ChapterModel& chapters() { return *morvaxen::Singleton<ChapterModel>::getInstance(); }
    static GameNumber currentNumber() {
        PBase* scene = dynamic_cast<PBase*>(runningSceneNode());
        // Also the answer when the running scene is no PBase. No test here enters the login scene,
        // so the value can't be mistaken for a real destination.
        return scene ? scene->getGameNumber() : GameNumber::Login;
    }
    void openAllFeatures() {
        // All three trigger stages go into one call, so the shop, the studio and the contests are
        // open together.
        chapter_save::stars({{kShopStage, 3}, {kStudioStage, 3}, {kContestStage, 3}});
    }
    void tapMenu(int index) {
        currentBar()->onBottomMenuClicked(currentBar()->getMenuIcon(index), nullptr);
        // The frame lets a scene change asked for by the tap take place before the test looks.
        step();
    }
};

// One tap on the menu: the entry counted from 0, whether the features were opened before, and the
// scene expected afterwards.
struct MenuCase {
    int index;
    bool open;
    GameNumber goesTo;  // Login: stays
};

TEST_F(BarMenuTest, BottomMenuEntriesGoThroughTheirGates) {
    // Entries 1, 3 and 4 appear closed and open. Entry 2 appears closed only and still reaches the
    // chapters, since it has no gate.
    const MenuCase cases[] = {{1, false, GameNumber::Login},    {1, true, GameNumber::Competition},
                              {2, false, GameNumber::Chapters}, {3, false, GameNumber::Login},
                              {3, true, GameNumber::Shop},      {4, false, GameNumber::Login},
                              {4, true, GameNumber::Studio}};
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + (c.open ? " open" : " closed"));
        // Without the reset, the stages passed for an open case would still be passed in the
        // closed case after it.
        resetModels();
        if (c.open) openAllFeatures();
        ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
        int page = 0;
        // The mall on top of home makes the stack two deep. Staying leaves 2 and a menu change
        // leaves 1; from home alone both would give 1.
        sceneManager().pushScene(scene_entry::make(GameNumber::Mall, &page));
        step();
        TopAndBottomLayer* bar = currentBar();
        engine::AudioEngine::clearCalls();
        tapMenu(c.index);
        // The sound belongs to the tap, so it plays behind a closed gate too.
        EXPECT_EQ(playCount(kMenuSound), 1);
        if (c.goesTo == GameNumber::Login) {
            EXPECT_EQ(currentBar(), bar) << "the scene stays";
            EXPECT_EQ(bar->getBottomIndex(), 0) << "the mark stays";
            EXPECT_EQ(sceneManager().getCurSceneNum(), 2);
            int boxes = 0;
            for (engine::Node* child : gameData().getPBase()->getChildren()) {
                if (auto* box = dynamic_cast<MsgBox*>(child)) {
                    ++boxes;
                    EXPECT_EQ(box->getType(), 1) << "one button";
                }
            }
            EXPECT_EQ(boxes, 1) << "the gate's message";
        } else {
            EXPECT_EQ(currentNumber(), c.goesTo);
            EXPECT_EQ(sceneManager().getCurSceneNum(), 1) << "the stack is reset";
            EXPECT_EQ(currentBar()->getBottomIndex(), c.index);
            EXPECT_TRUE(currentBar()->getMenuIcon(c.index)->getChildByName("icon_yes")->isVisible());
            EXPECT_FALSE(currentBar()->getMenuIcon(0)->getChildByName("icon_yes")->isVisible());
        }
    }
}

TEST_F(BarMenuTest, TheCurrentEntryDoesNothingAndLocksShowClosedFeatures) {
    ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
    TopAndBottomLayer* bar = currentBar();
    EXPECT_TRUE(bar->getMenuIcon(3)->getChildByName("unlock")->isVisible());
    EXPECT_TRUE(bar->getMenuIcon(4)->getChildByName("unlock")->isVisible());
    EXPECT_EQ(bar->getMenuIcon(1)->getChildByName("unlock"), nullptr) << "contests have no lock mark";
    engine::AudioEngine::clearCalls();
    // Entry 0 is the one marked on home; tapping it gives neither a sound nor a new scene.
    tapMenu(0);
    EXPECT_EQ(playCount(kMenuSound), 0);
    EXPECT_EQ(currentBar(), bar);
    // Marks: an index outside 0-4 is ignored, the particle follows the mark.
    bar->setBottomIndex(BottomMenuIndex(7));
    EXPECT_EQ(bar->getBottomIndex(), 0);
    bar->setBottomIndex(BottomMenuStory);
    // There is one highlight particle, which is moved under the icon that holds the mark.
    EXPECT_EQ(bar->getHighlightParticle()->getParent(), bar->getMenuIcon(2));
    // Setting the same mark again must not switch it off.
    bar->setBottomIndex(BottomMenuStory);
    EXPECT_TRUE(bar->getMenuIcon(2)->getChildByName("icon_yes")->isVisible());
    // getMenuBtn counts from 1 and getMenuIcon from 0: button 1 is icon 0 and button 5 is icon 4.
    // Outside 1 to 5 it returns null.
    EXPECT_EQ(bar->getMenuBtn(1), bar->getMenuIcon(0));
    EXPECT_EQ(bar->getMenuBtn(5), bar->getMenuIcon(4));
    EXPECT_EQ(bar->getMenuBtn(0), nullptr);
    EXPECT_EQ(bar->getMenuBtn(6), nullptr);

    openAllFeatures();
    // Home is entered again so that a new bar is built with the features already open.
    ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
    EXPECT_FALSE(currentBar()->getMenuIcon(3)->getChildByName("unlock")->isVisible());
}

TEST_F(BarMenuTest, TheStoryEntryOpensTheFurthestOpenChapterWithoutAStage) {
    chapter_save::chapterTwoOpen();
    ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
    tapMenu(2);
    auto* map = dynamic_cast<ChapterScene*>(runningSceneNode());
    ASSERT_NE(map, nullptr);
    // With chapter two open, the map must not fall back to the first chapter.
    EXPECT_EQ(map->getChapterId(), "2");
}

TEST_F(BarMenuTest, BackRunsTheCallbackOrPopsOrGoesHome) {
    // A callback: only the callback.
    ASSERT_NE(enterRegistered(GameNumber::Shop), nullptr);
    int calls = 0;
    currentBar()->showBackBtn([&calls](engine::Node*, ZQTouchEvent*) { ++calls; });
    EXPECT_FALSE(currentBar()->getSettingButton()->isVisible());
    tapNode(currentBar()->getBackButton());
    EXPECT_EQ(calls, 0) << "not wired for the first 0.5 s";
    runFor(0.6f);
    // The early tap above may have left a sound, so the count starts again here.
    engine::AudioEngine::clearCalls();
    tapNode(currentBar()->getBackButton());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(playCount(kClick), 1);
    step();
    // The callback takes the place of the navigation, so the shop stays.
    EXPECT_EQ(currentNumber(), GameNumber::Shop);

    // Pushed: popped. Replaced, not home: home, without a reset. Home: nothing.
    int page = 2;
    sceneManager().pushScene(scene_entry::make(GameNumber::Mall, &page));
    runFor(0.6f);
    tapNode(currentBar()->getBackButton());
    step();
    EXPECT_EQ(currentNumber(), GameNumber::Shop);
    // Passing null drops the counting callback. The shop is now the only scene on the stack, so
    // there is nothing to pop and back leads home.
    currentBar()->showBackBtn(nullptr);
    runFor(0.6f);
    tapNode(currentBar()->getBackButton());
    step();
    EXPECT_EQ(currentNumber(), GameNumber::Home);
    TopAndBottomLayer* home = currentBar();
    home->showBackBtn(nullptr);
    runFor(0.6f);
    tapNode(home->getBackButton());
    step();
    // The same bar object shows that home wasn't replaced by a second home scene.
    EXPECT_EQ(currentBar(), home);
}

TEST_F(BarMenuTest, TheBackButtonIsDebouncedButAlwaysClicks) {
    ASSERT_NE(enterRegistered(GameNumber::Shop), nullptr);
    int calls = 0;
    currentBar()->showBackBtn([&calls](engine::Node*, ZQTouchEvent*) { ++calls; });
    runFor(0.6f);
    engine::AudioEngine::clearCalls();
    // No time passes between the two taps, so the second falls inside the debounce: its click is
    // heard but the callback doesn't run.
    tapNode(currentBar()->getBackButton());
    tapNode(currentBar()->getBackButton());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(playCount(kClick), 2);
}

TEST_F(BarMenuTest, CountersLeadToTheMallOrSwitchItsTab) {
    ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
    runFor(0.5f);
    struct TapCase {
        const char* goodsId;
        int page;
    } taps[] = {{"1002", 1}, {"1004", 2}, {"1001", 2}};
    for (const TapCase& t : taps) {
        // The goods id only labels the case; the handler is given the page number directly.
        SCOPED_TRACE(t.goodsId);
        engine::AudioEngine::clearCalls();
        currentBar()->goShopBuyBtnClicked(t.page, nullptr, nullptr);
        step();
        auto* mall = dynamic_cast<MallScene*>(runningSceneNode());
        ASSERT_NE(mall, nullptr);
        EXPECT_EQ(mall->getCurPage(), t.page);
        EXPECT_EQ(playCount(kClick), 1);
        // In the mall: the tab switches, no sound, no new scene.
        const int depth = sceneManager().getCurSceneNum();
        engine::AudioEngine::clearCalls();
        // Asks for the other tab, from 1 to 2 or from 2 to 1, so that a switch is visible.
        currentBar()->goShopBuyBtnClicked(t.page == 1 ? 2 : 1, nullptr, nullptr);
        step();
        EXPECT_EQ(mall->getCurPage(), t.page == 1 ? 2 : 1);
        EXPECT_EQ(playCount(kClick), 0);
        EXPECT_EQ(sceneManager().getCurSceneNum(), depth);
        // Back to home, because the next case has to start outside the mall to push it again.
        ASSERT_TRUE(sceneManager().backScene());
        step();
    }
    // The gem counter's tap area, tapped for real.
    runFor(0.5f);
    // Unlike the loop, this goes through hit testing and shows that the gem counter is wired to
    // page 1.
    tapNode(currentBar()->getCounterLayer("1002"));
    step();
    auto* mall = dynamic_cast<MallScene*>(runningSceneNode());
    ASSERT_NE(mall, nullptr);
    EXPECT_EQ(mall->getCurPage(), 1);
    // Money A pushes the contest hub even while contests are closed.
    currentBar()->goCompetitionClicked(nullptr, nullptr);
    step();
    EXPECT_EQ(currentNumber(), GameNumber::Competition);
}

TEST_F(BarMenuTest, TheSettingButtonOpensOnePanelOverAFreshBlur) {
    ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
    runFor(0.5f);
    TopAndBottomLayer* bar = currentBar();
    tapNode(bar->getSettingButton());
    SettingLayer* panel = bar->getSettingLayer();
    // The reference keeps the first blur alive after the bar drops it. Without it, the parent
    // check at the end would read a freed object, and a new blur could even get the same address.
    engine::RefPtr<ZQSpriteShaderBlurQuick> firstBlur(bar->getBlurPicture());
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(firstBlur.get(), nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), TopAndBottomLayer::kSettingPanelZ);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_NEAR(firstBlur->getBoundingBox().size.width, 720.0f, 1.0f);
    EXPECT_FALSE(panel->getLayout()->getSubNode("GMuse")->isVisible());
    // Hiding the panel hides the blur.
    panel->hide();
    // Waits for the slide to end, since the panel and its blur are expected hidden only after it.
    runFor(SettingLayer::kSlideSeconds + 0.1f);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(firstBlur->isVisible());
    // A second tap 600 ms later: the same panel over a new blur.
    runFor(0.3f);
    tapNode(bar->getSettingButton());
    // The panel is reused while the picture behind it is made anew.
    EXPECT_EQ(bar->getSettingLayer(), panel);
    EXPECT_NE(bar->getBlurPicture(), nullptr);
    EXPECT_NE(bar->getBlurPicture(), firstBlur.get());
    EXPECT_TRUE(bar->getBlurPicture()->isVisible());
    EXPECT_EQ(firstBlur->getParent(), nullptr) << "the old blur is gone";
}

TEST_F(BarMenuTest, TitlesShowForTheirValuesOnly) {
    ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
    TopAndBottomLayer* bar = currentBar();
    for (int theme : {1, 2, 3, 4, 5, 6}) {
        bar->showTheme(TopAndBottomLayer::Theme(theme));
        EXPECT_TRUE(bar->getThemeSprite()->isVisible()) << theme;
    }
    // The loop above ends with theme 6 showing, so the first value here must actively hide the
    // title.
    for (int theme : {0, 7, -1}) {
        bar->showTheme(TopAndBottomLayer::Theme(theme));
        EXPECT_FALSE(bar->getThemeSprite()->isVisible()) << theme;
    }
    bar->showSettingBtn();
    EXPECT_FALSE(bar->getBackButton()->isVisible());
    bar->showBackBtn(nullptr);
    // showBackBtn has hidden the setting button and hideBackBtn doesn't bring it back, so neither
    // shows now; a caller that wants it has to call showSettingBtn.
    bar->hideBackBtn();
    EXPECT_FALSE(bar->getSettingButton()->isVisible()) << "hideBackBtn leaves the setting button";
}

}  // namespace
