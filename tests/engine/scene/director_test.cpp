/*
 * Drives the director through virtual frames and checks what a frame does and in what order:
 * posted work, then scheduled callbacks, then the drain of the autorelease pool. Time moves
 * through step and runFor, so clock readings and frame counts can be compared exactly. Callbacks
 * write into locals captured by reference, and the test reads these once the frame has returned.
 */
#include "support/EngineFixture.h"

#include "engine/base/Clock.h"
#include "engine/base/MainThread.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using salon_test::EngineTest;

namespace {

class DirectorTest : public EngineTest {};

TEST_F(DirectorTest, VirtualTimeSumsExactly) {
    // A frame of 1/60 s is 16666.67 µs. Rounding each one to 16667 would give 1000020 after sixty,
    // so the exact second shows that fractions are carried over.
    for (int i = 0; i < 60; ++i) step(1.0 / 60.0);
    EXPECT_EQ(Clock::instance().monotonicUs(), 1000000);
    runFor(0.5);
    EXPECT_EQ(Clock::instance().monotonicUs(), 1500000);
    EXPECT_EQ(director()->getTotalFrames(), 90u);
    runFor(0.001);  // shorter than a frame: one short frame
    EXPECT_EQ(Clock::instance().monotonicUs(), 1501000);
    EXPECT_EQ(director()->getTotalFrames(), 91u);
    step(-1);
    EXPECT_EQ(Clock::instance().monotonicUs(), 1501000);
}

TEST_F(DirectorTest, RunForUsesFramesOfTheAnimationInterval) {
    director()->setAnimationInterval(0.1);
    runFor(1.0);
    EXPECT_EQ(director()->getTotalFrames(), 10u);
    EXPECT_EQ(Clock::instance().monotonicUs(), 1000000);
}

TEST_F(DirectorTest, FrameRunsQueueThenSchedulerThenDrainsThePool) {
    runScene();
    std::vector<std::string> order;
    auto* probe = new Node();  // not in the pool
    probe->autorelease();
    probe->retain();  // the pool holds one reference, we the other
    // Repeat 0 means a single run, so after the second step the last entry can only be the nested
    // post.
    director()->getScheduler()->schedule([&](float) { order.push_back("timer"); }, this, 0, 0, 0, false, "t");
    runOnMainThread([&] {
        order.push_back("queued");
        // Posted while the queue is being drained, so it has to wait for the next frame's drain.
        runOnMainThread([&] { order.push_back("posted during the drain"); });
    });
    EXPECT_EQ(probe->getReferenceCount(), 2u);
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"queued", "timer"}));
    EXPECT_EQ(probe->getReferenceCount(), 1u);  // the frame's pool was drained
    step();
    EXPECT_EQ(order.back(), "posted during the drain");
    probe->release();
}

TEST_F(DirectorTest, StoppedAnimationRunsNothingButTimeGoesOn) {
    runScene();
    int runs = 0;
    director()->getScheduler()->schedule([&](float) { ++runs; }, this, 0, false, "every frame");
    director()->stopAnimation();
    runOnMainThread([&] { ++runs; });
    // A second of frames passes, yet the post stays queued; the first frame after the restart runs
    // both it and the timer, hence 2.
    runFor(1.0);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(main_thread_queue::pending(), 1u);
    EXPECT_EQ(Clock::instance().monotonicMs(), 1000);
    director()->startAnimation();
    step();
    EXPECT_EQ(runs, 2);
}

TEST_F(DirectorTest, PurgeCallsEveryRegisteredCache) {
    std::vector<std::string> purged;
    // Only the addresses matter: they are the keys under which hooks are added, replaced and
    // removed.
    int a = 0, b = 0;
    director()->addPurgeHook(&a, [&] { purged.push_back("textures"); });
    director()->addPurgeHook(&b, [&] { purged.push_back("fonts"); });
    director()->addPurgeHook(&a, [&] { purged.push_back("textures again"); });  // replaces
    director()->purgeCachedData();
    EXPECT_EQ(purged, (std::vector<std::string>{"fonts", "textures again"}));
    director()->removePurgeHook(&a);
    director()->removePurgeHook(&b);
    purged.clear();
    director()->purgeCachedData();
    EXPECT_TRUE(purged.empty());
}

TEST_F(DirectorTest, NotificationNodeRunsWhileSet) {
    runScene();
    Node* node = Node::create();
    int runs = 0;
    // The node is in no scene, so its schedule stays paused until the director enters it as the
    // notification node.
    node->schedule([&](float) { ++runs; }, "tick");
    director()->setNotificationNode(node);
    EXPECT_TRUE(node->isRunning());
    step();
    EXPECT_EQ(runs, 1);
    director()->setNotificationNode(nullptr);
    step();
    EXPECT_EQ(runs, 1);
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirector) {
    runScene();
    director()->popScene();
    EXPECT_TRUE(director()->isEnded());
    step();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

}  // namespace
