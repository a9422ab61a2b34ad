/*
 * Checks when the scheduler runs its callbacks, how often, in what order and with what time
 * argument. Tests register a callback under a target and a key, let virtual frames pass, and
 * compare the recorded clock times, which are exact because the frames are. Timers count only the
 * time in which their target is running, so pausing, leaving the scene and stopping the animation
 * all hold them back. Several tests change schedules from inside a callback, where a running tick
 * must not be disturbed.
 */
#include "support/EngineFixture.h"

#include "engine/actions/Action.h"
#include "engine/base/Clock.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using salon_test::EngineTest;

namespace {

// A Ref, so that it can also be scheduled through a pointer to its member function. Most tests
// keep it as a local and use its address as the target.
struct TimerTarget : Ref {
    std::vector<int64_t> runsAt;  // clock time of each run, µs
    std::vector<float> dts;
    void onTimer(float dt) {
        runsAt.push_back(Clock::instance().monotonicUs());
        dts.push_back(dt);
    }
};

class SchedulerTest : public EngineTest {
protected:
    Scheduler* scheduler() { return director()->getScheduler(); }

    // The repeat count is the number of runs after the first, so 0 means a single run.
    void scheduleRecorder(TimerTarget& target, float interval, unsigned repeat, float delay, const std::string& key) {
        scheduler()->schedule([&target](float dt) { target.onTimer(dt); }, &target, interval, repeat, delay, false,
                              key);
    }
};

TEST_F(SchedulerTest, NextFrameOneShotRunsOnceOnTheNextTick) {
    TimerTarget target;
    scheduleRecorder(target, 0, 0, 0, "GUIDE");
    EXPECT_TRUE(scheduler()->isScheduled("GUIDE", &target));
    EXPECT_TRUE(target.runsAt.empty());
    step();
    ASSERT_EQ(target.runsAt.size(), 1u);
    EXPECT_NEAR(target.dts[0], 1.0 / 60, 1e-6);  // time since it was scheduled
    EXPECT_FALSE(scheduler()->isScheduled("GUIDE", &target));
    runFor(1.0);
    EXPECT_EQ(target.runsAt.size(), 1u);
}

TEST_F(SchedulerTest, SchedulingAKeyAgainRenewsItInsteadOfAddingOne) {
    TimerTarget target;
    int firstCallbackRuns = 0;
    scheduler()->schedule([&](float) { ++firstCallbackRuns; }, &target, 0, 0, 0, false, "renew");
    // Same target and key as above, so the timer count stays at 1 and only the newer callback
    // runs.
    scheduleRecorder(target, 0, 0, 0, "renew");
    EXPECT_EQ(scheduler()->getTimerCount(), 1u);
    runFor(0.5);
    EXPECT_EQ(firstCallbackRuns, 0);
    EXPECT_EQ(target.runsAt.size(), 1u);
}

TEST_F(SchedulerTest, RenewingRestartsTheTiming) {
    TimerTarget target;
    scheduleRecorder(target, 1.0f, 0, 0, "k");  // would run at 1.0 s
    runFor(0.5);
    scheduleRecorder(target, 1.0f, 0, 0, "k");  // now at 1.5 s
    // Brings the clock to 1.49 s. The first timing would have fired at 1.0 s, so an empty list
    // proves that it was dropped.
    runFor(0.99);
    EXPECT_TRUE(target.runsAt.empty());
    runFor(0.01);
    ASSERT_EQ(target.runsAt.size(), 1u);
    EXPECT_EQ(target.runsAt[0], 1500000);
}

TEST_F(SchedulerTest, RepeatNGivesNPlusOneRunsOnTime) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int64_t> expectedUs;
    };
    // Without a delay the first run comes after one interval: 0.1 s with repeat 4 runs at 0.1 to
    // 0.5 s. A delay takes the place of that first interval, so delay 1.0 with interval 0.5 starts
    // at 1.0 s, not 1.5 s. Interval 0 means every frame, at multiples of 1/60 s rounded to whole
    // microseconds.
    const Case cases[] = {
        {0.1f, 4, 0.0f, {100000, 200000, 300000, 400000, 500000}},
        {0.5f, 2, 1.0f, {1000000, 1500000, 2000000}},
        {0.0f, 0, 2.0f, {2000000}},              // once after 2 s
        {0.0f, 2, 0.0f, {16667, 33333, 50000}},  // every frame, three runs
        {1.0f, 0, 0.0f, {1000000}},
    };
    for (const Case& c : cases) {
        EngineTest::resetEngine();
        TimerTarget target;
        scheduleRecorder(target, c.interval, c.repeat, c.delay, "timer");
        runFor(3.0);
        EXPECT_EQ(target.runsAt, c.expectedUs) << "interval " << c.interval << " repeat " << c.repeat;
    }
}

TEST_F(SchedulerTest, CallbacksReceiveTheScheduledTimeSinceTheirPreviousRun) {
    TimerTarget target;
    scheduleRecorder(target, 0.5f, 1, 2.0f, "k");
    runFor(3.0);
    ASSERT_EQ(target.dts.size(), 2u);
    // The first run is told of the 2 s delay and the second of the 0.5 s interval, not of the
    // length of the frame they ran in.
    EXPECT_FLOAT_EQ(target.dts[0], 2.0f);
    EXPECT_FLOAT_EQ(target.dts[1], 0.5f);
}

TEST_F(SchedulerTest, ABigStepCatchesUpOncePerIntervalUpToTheRepeatCount) {
    TimerTarget limited, forever;
    scheduleRecorder(limited, 0.05f, 19, 0, "limited");  // 20 runs
    scheduleRecorder(forever, 0.05f, kRepeatForever, 0, "forever");
    // One frame covers 5.0 / 0.05 = 100 intervals. The endless timer runs once for each, with 0.05
    // as its argument, while the limited one stops after its 20 runs and is gone.
    step(5.0);
    EXPECT_EQ(limited.runsAt.size(), 20u);
    EXPECT_FALSE(scheduler()->isScheduled("limited", &limited));
    EXPECT_EQ(forever.runsAt.size(), 100u);
    for (float dt : forever.dts) EXPECT_FLOAT_EQ(dt, 0.05f);
    // Shorter than one interval, so an extra run here would mean that the catch-up had left a
    // backlog.
    step(0.01);
    EXPECT_EQ(forever.runsAt.size(), 100u);
}

TEST_F(SchedulerTest, ACallbackMayUnscheduleOrRescheduleItsOwnKey) {
    TimerTarget target;
    int runs = 0;
    scheduler()->schedule(
        [&](float) {
            // Removes the timer from inside its own third run; this form of schedule has no repeat
            // count and would otherwise go on.
            if (++runs == 3) scheduler()->unschedule("showCD", &target);
        },
        &target, 1.0f, false, "showCD");
    runFor(10.0);
    EXPECT_EQ(runs, 3);

    std::vector<int64_t> runsAt;
    // Needs a named std::function because it schedules itself again; it is captured by reference
    // and so must stay in scope while the timer lives.
    std::function<void(float)> slowDown = [&](float) {
        runsAt.push_back(Clock::instance().monotonicUs());
        // The one-shot renews its own key during its last run, and the renewed timer must survive
        // the end of the old one. It fires 2 s after the first run at 1 s, hence at 3 s.
        if (runsAt.size() == 1) scheduler()->schedule(slowDown, &target, 2.0f, 0, 0, false, "again");
    };
    const int64_t start = Clock::instance().monotonicUs();
    scheduler()->schedule(slowDown, &target, 1.0f, 0, 0, false, "again");
    runFor(5.0);
    ASSERT_EQ(runsAt.size(), 2u);
    EXPECT_EQ(runsAt[0] - start, 1000000);
    EXPECT_EQ(runsAt[1] - start, 3000000);
}

TEST_F(SchedulerTest, ChangesDuringATickApplyFromTheNextOne) {
    TimerTarget a, b;
    int bRuns = 0, lateRuns = 0;
    scheduler()->schedule(
        [&](float) {
            scheduler()->unschedule("b", &b);  // scheduled after a: must not run in this tick
            // Due on the next frame by its timing, but it must not slip into the tick that is
            // adding it.
            scheduler()->schedule([&](float) { ++lateRuns; }, &b, 0, 0, 0, false, "late");
        },
        &a, 0, 0, 0, false, "a");
    scheduler()->schedule([&](float) { ++bRuns; }, &b, 0, false, "b");
    step();
    EXPECT_EQ(bRuns, 0);
    EXPECT_EQ(lateRuns, 0);
    step();
    EXPECT_EQ(lateRuns, 1);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeKeyedTimers) {
    std::vector<std::string> order;
    TimerTarget t1, t2, t3, t4, timer;
    // Scheduled before all the updates and still runs after them. It is a one-shot, so the second
    // step no longer lists it.
    scheduler()->schedule([&](float) { order.push_back("timer"); }, &timer, 0, 0, 0, false, "k");
    scheduler()->scheduleUpdate(&t1, 5, false, [&](float) { order.push_back("p5"); });
    scheduler()->scheduleUpdate(&t2, -1, false, [&](float) { order.push_back("p-1"); });
    // Equal priorities run in the order they were scheduled; lower numbers go first.
    scheduler()->scheduleUpdate(&t3, 0, false, [&](float) { order.push_back("p0a"); });
    scheduler()->scheduleUpdate(&t4, 0, false, [&](float) { order.push_back("p0b"); });
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"p-1", "p0a", "p0b", "p5", "timer"}));
    scheduler()->unscheduleUpdate(&t3);
    order.clear();
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"p-1", "p0b", "p5"}));
}

TEST_F(SchedulerTest, MemberFunctionSchedulesOnARefTargetAlwaysRun) {
    auto* target = new TimerTarget();
    // The member function takes the place of the string key, also for isScheduled and unschedule.
    scheduler()->schedule(&TimerTarget::onTimer, target, 0.1f, false);
    EXPECT_TRUE(scheduler()->isScheduled(&TimerTarget::onTimer, target));
    // Holds three whole intervals of 0.1 s; the fourth run would come at 0.4 s.
    runFor(0.35);
    EXPECT_EQ(target->runsAt.size(), 3u);
    scheduler()->unschedule(&TimerTarget::onTimer, target);
    runFor(1.0);
    EXPECT_EQ(target->runsAt.size(), 3u);
    target->release();
}

TEST_F(SchedulerTest, PausedTargetsNeitherRunNorCountTime) {
    TimerTarget target;
    scheduleRecorder(target, 1.0f, 0, 0, "k");
    runFor(0.6);
    scheduler()->pauseTarget(&target);
    runFor(5.0);
    EXPECT_TRUE(target.runsAt.empty());
    scheduler()->resumeTarget(&target);
    // With the 0.6 s before the pause this makes 0.99 s of counted time; the 5 s in between do not
    // count.
    runFor(0.39);
    EXPECT_TRUE(target.runsAt.empty());
    runFor(0.01);
    EXPECT_EQ(target.runsAt.size(), 1u);
}

TEST_F(SchedulerTest, NodeSchedulesPauseOnExitAndResumeOnEnter) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    int runs = 0;
    node->schedule([&](float) { ++runs; }, 0.5f, "tick");
    runFor(0.3);
    // The scene is the only owner left once frames have drained the pool, so without this the node
    // would be destroyed on removal.
    node->retain();
    // Without cleanup the schedule is kept and merely paused, with 0.3 s already counted.
    node->removeFromParentAndCleanup(false);
    runFor(2.0);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(node->isScheduled("tick"));
    scene->addChild(node);
    node->release();
    runFor(0.19);
    EXPECT_EQ(runs, 0);
    runFor(0.01);  // 0.5 s of running time
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, NodeThatNeverEntersNeverRunsItsSchedules) {
    runScene();
    Node* node = Node::create();
    // The frames below drain the pool, and no parent holds the node.
    node->retain();
    int runs = 0, updates = 0;
    node->scheduleOnce([&](float) { ++runs; }, 0.0f, "once");
    struct Counting : Node {
        int* updates;
        void update(float) override { ++*updates; }
    };
    auto* counting = new Counting();
    counting->updates = &updates;
    counting->scheduleUpdate();
    runFor(1.0);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(updates, 0);
    node->release();
    counting->release();
}

TEST_F(SchedulerTest, TimeOfAScheduleMadeBeforeEntryCountsFromTheEntryFrame) {
    runFor(1.0);
    Scene* scene = Scene::create();
    Node* node = Node::create();
    std::vector<int64_t> runsAt;
    node->scheduleOnce([&](float) { runsAt.push_back(Clock::instance().monotonicUs()); }, 0.5f, "late");
    scene->addChild(node);
    director()->runWithScene(scene);
    // The schedule was made at 1.0 s, but its 0.5 s start at the frame that enters the scene, one
    // frame of 16667 µs later.
    const int64_t entry = Clock::instance().monotonicUs() + 16667;  // the next frame enters it
    runFor(2.0);
    ASSERT_EQ(runsAt.size(), 1u);
    EXPECT_EQ(runsAt[0] - entry, 500000);
}

TEST_F(SchedulerTest, UnscheduleAllKeepsTheActionManager) {
    Scene* scene = runScene();
    struct Counting : ActionInterval {
        int* steps;
        void update(float) override { ++*steps; }
    };
    int steps = 0;
    auto* action = new Counting();
    // Long enough not to finish within the single step of this test.
    action->initWithDuration(10.0f);
    action->steps = &steps;
    action->autorelease();
    scene->runAction(action);
    // Clears the timers but must leave the action manager's own update in place, or the action
    // would get no step.
    director()->getScheduler()->unscheduleAll();
    step();
    EXPECT_EQ(steps, 1);
}

TEST_F(SchedulerTest, TheFirstFrameAfterTheAnimationRestartsCountsNoTime) {
    TimerTarget target;
    scheduleRecorder(target, 1.0f, kRepeatForever, 0, "k");
    runFor(0.5);
    director()->stopAnimation();
    runFor(10.0);  // the app is away: nothing runs
    EXPECT_TRUE(target.runsAt.empty());
    director()->startAnimation();
    // The first frame after the restart has a delta of zero, so the 10 s away are not caught up.
    // The timer stands at 0.5 s, reaches 0.99 s after the next run and passes 1 s in the last one.
    step();
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 0.0f);
    runFor(0.49);
    EXPECT_TRUE(target.runsAt.empty());
    runFor(0.02);
    EXPECT_EQ(target.runsAt.size(), 1u);
}

}  // namespace
