// Start-up: the launch sequence on the fixed-width design resolution, the splash's hand-over
// to the update scene at the later of 3000 ms and the time the update scene took to build,
// the 90 000 ms session rule and the more-games sounds; all on the virtual clock.
#include "Common.h"
#include "GameApplication.h"
#include "SceneManager.h"
#include "Splash.h"
#include "config/ConfigLanguageSetting.h"
#include "game/update/UpdateView.h"

#include "support/ShellFixture.h"

#include "engine/base/Clock.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

int64_t nowMs() { return engine::Clock::instance().monotonicMs(); }

class SplashTest : public salon_test::ShellTest {
protected:
    // Runs a splash that was initialised buildMs before it entered; the time (ms after its
    // initialisation) at which it handed over, or -1.
    int64_t handOverAfter(int64_t buildMs) {
        engine::Scene* scene = Splash::createScene();
        auto* splash = dynamic_cast<Splash*>(scene->getChildren().front());
        EXPECT_NE(splash, nullptr);
        const int64_t start = splash->getStartTime();
        engine::Clock::instance().advance(buildMs * 1000);
        director()->runWithScene(scene);
        for (int frame = 0; frame < 600; ++frame) {
            step();
            if (sentCount(14) > 0) return nowMs() - start;
        }
        return -1;
    }
};

TEST_F(SplashTest, HandsOverAtTheLaterOfThreeSecondsAndTheBuild) {
    struct Row {
        int64_t buildMs;
        int64_t earliest;
        int64_t latest;
    };
    // A frame is 16.7 ms: the hand-over comes on the first frame at or after its time.
    const std::vector<Row> rows = {{0, 3000, 3017}, {200, 3000, 3017}, {2999, 3000, 3017}, {5000, 5000, 5034}};
    for (const Row& row : rows) {
        engine::JavaBridge::clearCalls();
        const int64_t after = handOverAfter(row.buildMs);
        EXPECT_GE(after, row.earliest) << row.buildMs;
        EXPECT_LE(after, row.latest) << row.buildMs;
        director()->reset();
        director()->setOpenGLView(engine::View::create("test"));
    }
}

TEST_F(SplashTest, ReplacesItselfWithTheUpdateSceneAndTellsTheShellOnce) {
    engine::Scene* scene = Splash::createScene();
    director()->runWithScene(scene);
    runFor(2.9);
    EXPECT_EQ(director()->getRunningScene(), scene);
    EXPECT_EQ(sentCount(14), 0u);
    // The update scene hands over to the login scene a frame after it showed: watch each frame.
    for (int frame = 0; frame < 12 && director()->getRunningScene() == scene; ++frame) runFor(1.0 / 60);
    EXPECT_NE(dynamic_cast<UpdateView*>(runningSceneNode()), nullptr);
    runFor(5.0);
    EXPECT_EQ(sentCount(14), 1u);
    EXPECT_EQ(sceneManager().getCurSceneNum(), 1);
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
}

class LaunchTest : public salon_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        app = std::make_unique<GameApplication>();
    }
    void TearDown() override {
        director()->reset();
        app.reset();
        ShellTest::TearDown();
    }
    // Launches on a frame of that size and lets the splash enter.
    void launch(float width = 720, float height = 1280) {
        director()->getOpenGLView()->setFrameSize(width, height);
        ASSERT_TRUE(app->launch());
        step();
    }
    // Away for ms milliseconds of the monotonic clock, then back; frames go on meanwhile.
    void awayFor(int64_t ms) {
        app->enterBackground();
        runFor(static_cast<double>(ms) / 1000.0);
        app->enterForeground();
    }

    std::unique_ptr<GameApplication> app;
};

TEST_F(LaunchTest, SetsTheFixedWidthDesignAndTheScalesOnATallScreen) {
    engine::View* shellView = director()->getOpenGLView();
    launch(1080, 2160);
    EXPECT_EQ(director()->getOpenGLView(), shellView);
    EXPECT_FLOAT_EQ(director()->getVisibleSize().width, 720.0f);
    EXPECT_FLOAT_EQ(director()->getVisibleSize().height, 1440.0f);
    EXPECT_FLOAT_EQ(TO_SCALE_WIDTH, 1.0f);
    EXPECT_FLOAT_EQ(TO_SCALE_HEIGHT, 1.125f);
    EXPECT_EQ(director()->getProjection(), engine::Director::Projection::_2D);
    EXPECT_NEAR(director()->getAnimationInterval(), 1.0 / 60.0, 1e-9);
}

TEST_F(LaunchTest, MakesItsOwnViewWhenTheShellGaveNone) {
    director()->setOpenGLView(nullptr);
    ASSERT_TRUE(app->launch());
    ASSERT_NE(director()->getOpenGLView(), nullptr);
    EXPECT_EQ(director()->getOpenGLView()->getViewName(), "Ostrel Game");
    EXPECT_FLOAT_EQ(TO_SCALE_HEIGHT, 1.0f);
}

TEST_F(LaunchTest, RunsTheSplashInEnglishAndRefreshesMoreGamesTwoSecondsLater) {
    launch();
    EXPECT_NE(dynamic_cast<Splash*>(runningSceneNode()), nullptr);
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguage(), 0);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("LanguageType", -1), 0);
    EXPECT_EQ(sentCount(89), 1u);
    EXPECT_GT(Common::sound.getFileCounts().size(), 0u) << "the common sounds are preloaded";
    runFor(1.9);
    EXPECT_EQ(sentCount(21), 0u);
    runFor(0.2);
    EXPECT_EQ(engine::JavaBridge::textsSentFor(21), std::vector<std::string>{",1,com.ostrel.lacquara"});
}

TEST_F(LaunchTest, AReturnAfter89999MsContinuesTheSession) {
    launch();
    runFor(3.0);
    awayFor(89999);
    runFor(3.0);
    EXPECT_EQ(sentCount(31), 0u) << "no interstitial";
    EXPECT_EQ(sentCount(21), 1u) << "only the launch's refresh";
    EXPECT_TRUE(director()->isAnimating());
}

TEST_F(LaunchTest, AReturnAfter90000MsIsANewSession) {
    launch();
    runFor(3.0);
    awayFor(90000);
    EXPECT_EQ(engine::JavaBridge::textsSentFor(31), std::vector<std::string>{"2"}) << "the on-resume interstitial";
    runFor(1.9);
    EXPECT_EQ(sentCount(21), 1u);
    runFor(0.2);
    EXPECT_EQ(sentCount(21), 2u) << "the resume refresh";
}

TEST_F(LaunchTest, TheBackgroundStopsTheFramesAndTheSound) {
    launch();
    app->enterBackground();
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_EQ(app->getBackgroundTime(), nowMs());
    app->enterForeground();
    EXPECT_TRUE(director()->isAnimating());
}

TEST_F(LaunchTest, MoreGamesEventsPlayTheirSounds) {
    launch();
    struct Row {
        const char* what;
        const char* key;
    };
    for (const Row& row :
         std::vector<Row>{{"show", "Common:popup"}, {"close", "Common:close"}, {"selected", "Common:button"}}) {
        director()->getEventDispatcher()->dispatchCustomEvent("kxMoreGameEvent", const_cast<char*>(row.what));
        runFor(0.3);  // past the rows' delays
        const ConParam* slot = Common::sound.findConParam(row.key);
        ASSERT_NE(slot, nullptr) << row.what;
        EXPECT_GE(slot->id, 0) << row.what;
    }
    const size_t slots = Common::sound.getConParams().size();
    director()->getEventDispatcher()->dispatchCustomEvent("kxMoreGameEvent", const_cast<char*>("other"));
    director()->getEventDispatcher()->dispatchCustomEvent("kxMoreGameEvent", nullptr);
    EXPECT_EQ(Common::sound.getConParams().size(), slots);
}

}  // namespace
