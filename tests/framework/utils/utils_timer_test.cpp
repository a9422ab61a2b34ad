/*
 * Checks the frame-driven timer of ZQUtils, its launch flags, two shell answers and scene changes.
 * Jobs and scene replacements take effect only when the fixture steps frames, so those tests act,
 * step or run for some seconds, and then look. The launch flags live in stored settings, which is
 * how one test can play several launches in a row.
 */
#include "framework/utils/ZQUtils.h"
#include "framework/utils/ZQUtilsDetail.h"
#include "framework/utils/ZQUtilsTimer.h"

#include "support/UtilsFixture.h"

#include "engine/platform/JavaBridge.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Transition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace {
class TimerTest : public salon_test::UtilsTest {};

int trailingNumber(const std::string& key, const std::string& prefix) {
    EXPECT_EQ(key.compare(0, prefix.size(), prefix), 0) << key;
    return std::stoi(key.substr(prefix.size()));
}
}  // namespace

TEST_F(TimerTest, DelayedJobsRunOnceAfterTheirDelay) {
    std::vector<float> runs;
    ZQUtils::delayExecute(0.5f, [&runs](float dt) { runs.push_back(dt); });
    // A delay of 0 still waits for the next frame; nothing runs inside delayExecute. The marker -1
    // tells this job apart from the one that stores its elapsed time.
    ZQUtils::delayExecute(0.0f, [&runs](float) { runs.push_back(-1.0f); });
    EXPECT_TRUE(runs.empty());
    step();
    EXPECT_EQ(runs, std::vector<float>{-1.0f});
    runFor(0.45);
    EXPECT_EQ(runs.size(), 1u);
    runFor(0.1);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[1], 0.5f, 1e-3f);
    runFor(2.0);
    EXPECT_EQ(runs.size(), 2u);
}

TEST_F(TimerTest, JobsWithTheSameDelayGetTheirOwnKeys) {
    ZQUtilsTimer* timer = ZQUtilsTimer::getInstance();
    int ran = 0;
    const std::string first = timer->execute(0.2f, [&ran](float) { ++ran; });
    const std::string second = timer->execute(0.2f, [&ran](float) { ++ran; });
    // The scheduler is asked about a job by key and target, so two jobs on the same timer could
    // not be told apart if they shared a key.
    EXPECT_EQ(trailingNumber(second, "_utilsTimer"), trailingNumber(first, "_utilsTimer") + 1);
    EXPECT_TRUE(director()->getScheduler()->isScheduled(first, timer));
    runFor(0.25);
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(director()->getScheduler()->isScheduled(first, timer));
    EXPECT_FALSE(director()->getScheduler()->isScheduled(second, timer));
}

TEST_F(TimerTest, FirstRunFlagsAcrossLaunches) {
    // First launch: before start-up both flags are true; start-up clears only the second.
    EXPECT_TRUE(ZQUtils::isInstallRun());
    EXPECT_TRUE(ZQUtils::isFirstRunAfterInstall());
    ZQUtils::start();
    EXPECT_FALSE(ZQUtils::isInstallRun());
    EXPECT_TRUE(ZQUtils::isFirstRunAfterInstall());
    EXPECT_EQ(salon_test::UtilsTest::sent(137).size(), 1u);  // pending purchases finished
    ZQUtils::start();
    EXPECT_EQ(salon_test::UtilsTest::sent(137).size(), 1u);  // only once per process

    // The settings were flushed: the second launch reads them back and moves on.
    engine::UserDefault::destroyInstance();
    EXPECT_TRUE(ZQUtils::isFirstRunAfterInstall());
    // Stands in for the next launch, since a repeated start() changes nothing. The second launch
    // clears isFirstRunAfterInstall, and a later one leaves it false.
    zq_detail::recordLaunch();
    EXPECT_FALSE(ZQUtils::isFirstRunAfterInstall());
    EXPECT_FALSE(ZQUtils::isInstallRun());
    zq_detail::recordLaunch();
    EXPECT_FALSE(ZQUtils::isFirstRunAfterInstall());
}

TEST_F(TimerTest, NativeVersionAndUptimeAnswers) {
    engine::JavaBridge::setActionAnswer(136, "N");
    ZQUtils::setOstrelNativeAndroidVersion(3);
    EXPECT_FALSE(ZQUtils::isUseNewAndroidAdRule());
    engine::JavaBridge::setActionAnswer(136, "Y");
    ZQUtils::setOstrelNativeAndroidVersion(4);
    EXPECT_TRUE(ZQUtils::isUseNewAndroidAdRule());
    EXPECT_EQ(sent(136), (Strings{"3", "4"}));

    EXPECT_EQ(ZQUtils::getSystemUptime(), 0);  // no answer
    engine::JavaBridge::setActionAnswer(80, "123456");
    EXPECT_EQ(ZQUtils::getSystemUptime(), 123456);
}

TEST_F(TimerTest, ShowSceneReplacesDirectlyOrThroughAFade) {
    runScene();
    engine::Scene* next = engine::Scene::create();
    ZQUtils::showScene(next, 0.0f);
    step();
    EXPECT_EQ(director()->getRunningScene(), next);

    engine::Scene* faded = engine::Scene::create();
    ZQUtils::showScene(faded, 0.5f);
    step();
    auto* transition = dynamic_cast<engine::TransitionFade*>(director()->getRunningScene());
    // During the fade the running scene is the transition, not the target. The assert stops the
    // test before a null pointer is used.
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->getInScene(), faded);
    runFor(0.6);
    EXPECT_EQ(director()->getRunningScene(), faded);

    // A null scene is ignored and the current one stays.
    ZQUtils::showScene(nullptr, 0.0f);
    step();
    EXPECT_EQ(director()->getRunningScene(), faded);
}
