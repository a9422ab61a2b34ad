// The loading scene on the virtual clock: the fade into the loading scene, the wait for the
// next scene's preloads with its 500 ms minimum and 10 s watchdog, the overlay of game
// number 2, the dots, and the refusals: a second switch while one is under way and a game
// number without a registered scene.
#include "kit/Loading.h"

#include "PLoader.h"
#include "framework/layout/ZQLayerJson.h"
#include "kit/KXToolbar.h"

#include "support/ShellFixture.h"

#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The scenes the tests switch to: how many were made, and how many preloads the next one's
// asynchronous load announces (each test completes them itself).
int g_made = 0;
// Read when the asynchronous load runs, not when it is set, so a test assigns it before it starts
// the switch. It stays 0 unless a test changes it.
int g_preloads = 0;

// The name set here is the handle by which the tests find the node again, both through
// nextSceneNode() and directly under the start scene. The counter shows whether a second node was
// built even when only one is on screen.
engine::Node* makeScene(void*) {
    ++g_made;
    engine::Layer* layer = engine::Layer::create();
    layer->setName("next scene");
    return layer;
}

// Sends one start event per preload. With g_preloads at 0 it sends nothing, so a scene that has an
// asynchronous load then behaves like one registered without any.
void announcePreloads() {
    for (int i = 0; i < g_preloads; ++i) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("AsyncPreloadStartNotification");
    }
}

constexpr int kPreloading = 902;
constexpr int kNoAsyncLoad = 903;
// These objects are constructed before any test body runs, which is how gotoScene() can find the
// three numbers. The last argument is the asynchronous load; nullptr means the scene has none.
const PLoader s_preloading(static_cast<GameNumber>(kPreloading), makeScene, announcePreloads);
const PLoader s_noAsyncLoad(static_cast<GameNumber>(kNoAsyncLoad), makeScene, nullptr);
const PLoader s_overlay(static_cast<GameNumber>(Loading::kOverlayGameNumber), makeScene, announcePreloads);

int64_t nowMs() { return engine::Clock::instance().monotonicMs(); }

class LoadingTest : public salon_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        g_made = 0;
        g_preloads = 0;
        // The Loading members are static and outlive a test. A flag left true by a test that ended
        // in the middle of a switch would make gotoScene() refuse the next one. Type 2 is the
        // value that the refusal test expects to find unchanged.
        Loading::s_isLoading = false;
        Loading::s_loadingType = 2;
        KXToolbar::setBackKeyEnabled(true);
        start = runScene();
    }
    void TearDown() override {
        // The scenes go first, so whatever they do to the static flags on their way out is
        // overwritten by the lines below.
        director()->reset();
        Loading::s_isLoading = false;
        KXToolbar::setBackKeyEnabled(true);
        ShellTest::TearDown();
    }
    // Each event stands for one finished preload. The tests check results right after this call
    // without a step, so they rely on the event being handled inside the dispatch.
    void complete(int count = 1) {
        for (int i = 0; i < count; ++i) {
            director()->getEventDispatcher()->dispatchCustomEvent("AsyncPreloadCompleteNotification");
        }
    }
    // Steps until the loading scene runs its load phase (the fade in and 0.1 s); the Loading.
    Loading* enterLoading(int number) {
        Loading* loading = Loading::gotoScene(number, nullptr);
        EXPECT_NE(loading, nullptr);
        // A start time of 0 means that the load phase has not begun. The limit of 120 frames, two
        // seconds, keeps a broken fade from hanging the test, and a null Loading skips the loop so
        // that the caller's own assertion reports it.
        for (int frame = 0; frame < 120 && loading && loading->getStartTime() == 0; ++frame) step();
        runFor(0.1);
        step();
        return loading;
    }
    // Steps until the switch ends; the monotonic time then, or -1.
    int64_t untilSwitched(double seconds) {
        // The flag is tested before each step, so the result is the time right after the frame
        // that ended the switch. The check after the loop covers the last step. A -1 fails the
        // callers' lower bounds.
        for (int frame = 0; frame < seconds * 60; ++frame) {
            if (!Loading::s_isLoading) return nowMs();
            step();
        }
        return Loading::s_isLoading ? -1 : nowMs();
    }
    engine::Node* nextSceneNode() const {
        engine::Scene* running = director()->getRunningScene();
        // While a transition runs, the director's running scene is the transition itself, so the
        // incoming scene has to be taken out of it before its children are searched.
        if (auto* transition = dynamic_cast<engine::TransitionScene*>(running)) running = transition->getInScene();
        return running ? running->getChildByName("next scene") : nullptr;
    }

    engine::Scene* start = nullptr;
};

TEST_F(LoadingTest, PreloadsDoneEarlyShowTheNextSceneAfterHalfASecond) {
    g_preloads = 3;
    Loading* loading = enterLoading(kPreloading);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getPendingPreloads(), 3);
    EXPECT_FALSE(KXToolbar::isBackKeyEnabled());
    const int64_t begun = loading->getStartTime();
    while (nowMs() < begun + 200) step();
    complete(2);
    EXPECT_EQ(g_made, 0) << "two of three preloads are not enough";
    // The third completion builds the node at once, about 200 ms after the start time, but the
    // switch still waits for the minimum time.
    complete();
    EXPECT_EQ(g_made, 1);
    const int64_t shown = untilSwitched(1.0);
    EXPECT_GE(shown, begun + 500);
    // The upper bound allows one frame past the minimum: 1000 / 60 is about 17 ms, so the switch
    // must end on the first frame at or after 500 ms.
    EXPECT_LE(shown, begun + 517);
    EXPECT_TRUE(KXToolbar::isBackKeyEnabled());
    runFor(1.0);
    EXPECT_NE(nextSceneNode(), nullptr);
    EXPECT_EQ(dynamic_cast<engine::TransitionScene*>(director()->getRunningScene()), nullptr);
}

TEST_F(LoadingTest, AfterTheWatchdogALateCompletionShowsNoSecondScene) {
    g_preloads = 1;
    engine::LogCapture log;
    Loading* loading = enterLoading(kPreloading);
    ASSERT_NE(loading, nullptr);
    // enterLoading() has already used about 0.12 s after the start time, so this ends near 9.6 s,
    // just short of the watchdog. The next second goes past it, to about 10.6 s.
    runFor(9.5);
    EXPECT_EQ(g_made, 0) << "nine silent seconds are waited out";
    runFor(1.0);
    EXPECT_EQ(g_made, 1);
    EXPECT_TRUE(log.contains("loading error, wait async callback timeout.", "ZQUtils"));
    EXPECT_FALSE(Loading::s_isLoading);
    runFor(1.0);
    engine::Node* shown = nextSceneNode();
    ASSERT_NE(shown, nullptr);
    complete();
    runFor(2.0);
    EXPECT_EQ(g_made, 1);
    // Comparing the node itself, besides the counter, also catches a scene that was swapped for
    // another one.
    EXPECT_EQ(nextSceneNode(), shown);
}

TEST_F(LoadingTest, ACompletionResetsTheWatchdog) {
    g_preloads = 2;
    Loading* loading = enterLoading(kPreloading);
    ASSERT_NE(loading, nullptr);
    // The two waits add up to 16 s, more than the watchdog allows in one stretch, but the
    // completion between them restarts the count. The last 3 s bring it to 11 s since that
    // completion, with one preload still pending.
    runFor(8.0);
    complete();
    runFor(8.0);
    EXPECT_EQ(g_made, 0) << "eight seconds since the last completion";
    runFor(3.0);
    EXPECT_EQ(g_made, 1);
}

TEST_F(LoadingTest, ASceneWithoutPreloadsIsShownAtTheMinimumTime) {
    // g_preloads stays 0, so the second number has an asynchronous load that announces nothing. In
    // both rounds the node exists when enterLoading() returns, well before it may be shown.
    for (int number : {kNoAsyncLoad, kPreloading}) {
        g_made = 0;
        Loading* loading = enterLoading(number);
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(g_made, 1) << number;
        const int64_t shown = untilSwitched(1.0);
        EXPECT_GE(shown, loading->getStartTime() + 500) << number;
        runFor(1.0);
    }
}

TEST_F(LoadingTest, ASecondSwitchIsRefusedWhileOneIsUnderWay) {
    g_preloads = 1;
    ASSERT_NE(Loading::gotoScene(kPreloading, nullptr), nullptr);
    EXPECT_EQ(Loading::gotoScene(kPreloading, nullptr), nullptr);
    EXPECT_EQ(Loading::gotoScene(Loading::kOverlayGameNumber, nullptr), nullptr);
    // The refused overlay switch would have set type 3, so an unchanged 2 shows that the refusal
    // comes before any state is written.
    EXPECT_EQ(Loading::s_loadingType, 2) << "the switch under way keeps its type";
    // Gets past the fade, so that the preload has been announced before its completion arrives.
    runFor(1.0);
    complete();
    untilSwitched(2.0);
    runFor(1.0);
    EXPECT_EQ(g_made, 1);
}

TEST_F(LoadingTest, ANumberWithoutASceneIsRefusedAndTheSceneStays) {
    engine::LogCapture log;
    // A refusal has to leave nothing half done: the checks below cover the running scene, the
    // loading flag and the back key.
    EXPECT_EQ(Loading::gotoScene(1, nullptr), nullptr);
    EXPECT_EQ(Loading::gotoScene(99, nullptr), nullptr);  // no scene has it (the chapter scene now registers)
    runFor(2.0);
    EXPECT_EQ(director()->getRunningScene(), start);
    EXPECT_FALSE(Loading::s_isLoading);
    EXPECT_TRUE(KXToolbar::isBackKeyEnabled());
    EXPECT_TRUE(log.contains("no scene is registered for game number 1"));
    EXPECT_EQ(Loading::createNextSceneNode(static_cast<GameNumber>(1), nullptr), nullptr);
}

TEST_F(LoadingTest, TheOverlaySlidesInClearsTheSceneAndSlidesOutOverTheNext) {
    // The reference keeps the node alive after the overlay has removed it from the scene, so its
    // parent can still be read.
    engine::RefPtr<engine::Node> old = engine::Node::create();
    start->addChild(old.get());
    Loading* overlay = Loading::gotoScene(Loading::kOverlayGameNumber, nullptr);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), start);
    EXPECT_EQ(overlay->getTag(), Loading::kOverlayTag);
    EXPECT_EQ(overlay->getLocalZOrder(), Loading::kOverlayZOrder);
    EXPECT_EQ(Loading::s_loadingType, 3);
    EXPECT_EQ(Loading::gotoScene(Loading::kOverlayGameNumber, nullptr), nullptr);
    runFor(0.55);
    EXPECT_EQ(overlay->getPhase(), Loading::PhaseLoad);
    EXPECT_EQ(old->getParent(), nullptr) << "the old content is gone";
    // No preloads are announced here, so the next node is built without a completion event. It
    // goes under the same start scene, because the overlay changes the content and not the running
    // scene.
    runFor(0.7);
    EXPECT_EQ(g_made, 1);
    EXPECT_NE(start->getChildByName("next scene"), nullptr);
    EXPECT_EQ(overlay->getPhase(), Loading::PhaseSlideOut);
    EXPECT_TRUE(Loading::s_isLoading);
    // The loading flag stays set until the overlay has slid out and left the scene, about 1.85 s
    // after the call.
    runFor(0.6);
    EXPECT_FALSE(Loading::s_isLoading);
    EXPECT_EQ(start->getChildByTag(Loading::kOverlayTag), nullptr);
    EXPECT_EQ(director()->getRunningScene(), start);
}

TEST_F(LoadingTest, TheDotsCountOneTwoThreeNone) {
    g_preloads = 1;  // the screen waits for it meanwhile
    // Created directly in the load phase and added to the start scene, so neither gotoScene() nor
    // the fade is involved.
    Loading* loading = Loading::create(static_cast<GameNumber>(kPreloading), nullptr, Loading::PhaseLoad);
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->getLayout(), nullptr);
    start->addChild(loading);
    step();
    auto visible = [loading] {
        std::vector<bool> dots;
        for (const char* name : {"item_loading_1", "item_loading_2", "item_loading_3"}) {
            dots.push_back(loading->getLayout()->getSubNode(name)->isVisible());
        }
        return dots;
    };
    std::vector<std::vector<bool>> seen;
    for (int i = 0; i < 4; ++i) {
        // Half a second is one step of the dots, so each sample should show the next state of the
        // cycle.
        runFor(0.5);
        seen.push_back(visible());
    }
    const std::vector<std::vector<bool>> cycle = {
        {true, false, false}, {true, true, false}, {true, true, true}, {false, false, false}};
    // The four states come in this order, starting wherever the shared step stood.
    int offset = -1;
    for (int i = 0; i < 4; ++i) {
        if (seen[0] == cycle[i]) offset = i;
    }
    // Stops here if the first sample matches no state, since -1 would index outside the cycle
    // below. With an offset of 2 the expected order is states 2, 3, 0, 1.
    ASSERT_GE(offset, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(seen[i], cycle[(offset + i) % 4]) << i;
}

}  // namespace
