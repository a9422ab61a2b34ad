/*
 * Exercises the engine's base layer: reference counting, byte buffers, dynamic values, geometry,
 * the clock, the main-thread queue, seeded random numbers and log capture. The reference-counting
 * tests share the Counted::alive counter, so each must bring it back to zero or the next one's
 * totals are off. The clock and the random generator are global too, so their tests reset or seed
 * them first. The queue test counts the tasks it drains and therefore needs the queue to be empty
 * when it starts.
 */
#include "engine/base/Clock.h"
#include "engine/base/Data.h"
#include "engine/base/MainThread.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "engine/math/Geometry.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

using namespace engine;

namespace {
// Tracks the number of live instances, so a test can tell that an object was destroyed without
// touching it after its last release.
struct Counted : Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;
}  // namespace

TEST(RefTest, AutoreleasePoolReleasesOnceAtClear) {
    {
        AutoreleasePool pool;
        auto* a = new Counted();
        a->autorelease();
        auto* b = new Counted();
        b->autorelease();
        // This retain makes b's count 2, one of which belongs to the pool. clear() then takes b to
        // 1 while a drops from 1 to 0 and is destroyed.
        b->retain();
        EXPECT_EQ(Counted::alive, 2);
        pool.clear();
        EXPECT_EQ(Counted::alive, 1);
        EXPECT_EQ(b->getReferenceCount(), 1u);
        b->release();
    }
    // Checked once the pool itself is gone: a second release of either object would show here as a
    // count below zero.
    EXPECT_EQ(Counted::alive, 0);
}

TEST(RefTest, VectorAndRefPtrRetainWhileHolding) {
    auto* a = new Counted();
    {
        Vector<Counted*> v;
        v.pushBack(a);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        // Copying a vector retains its elements again: one reference from new, one from v and one
        // from copy make 3.
        Vector<Counted*> copy = v;
        EXPECT_EQ(a->getReferenceCount(), 3u);
        RefPtr<Counted> p(a);
        EXPECT_EQ(a->getReferenceCount(), 4u);
        // Gives up v's reference alone; copy and p drop theirs at the closing brace, which leaves
        // the 1 from new.
        v.eraseObject(a);
        EXPECT_EQ(a->getReferenceCount(), 3u);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(DataTest, ShrinkKeepsBytesInPlace) {
    Data d(std::string("hello world"));
    const uint8_t* before = d.getBytes();
    d.shrink(5);
    EXPECT_EQ(d.getBytes(), before);
    EXPECT_EQ(d.toString(), "hello");
    Data moved = std::move(d);
    // The moved-from object is read on purpose: a move must leave it null while the five bytes
    // pass to the new owner.
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(moved.getSize(), 5u);
}

TEST(ValueTest, ScalarConversions) {
    struct Case { Value v; int i; double d; bool b; std::string s; };
    // Fractions truncate toward zero (-3.9 gives -3), text is read up to the first character that
    // is no digit ("17abc" gives 17), a double too large for int saturates, and an empty Value
    // reads as zero, false and "".
    const Case cases[] = {
        {Value(42), 42, 42.0, true, "42"},
        {Value(2.75f), 2, 2.75, true, "2.75"},
        {Value(-3.9), -3, -3.9, true, "-3.9"},
        {Value(true), 1, 1.0, true, "true"},
        {Value("17abc"), 17, 17.0, true, "17abc"},
        {Value("0"), 0, 0.0, false, "0"},
        {Value(1e20), 2147483647, 1e20, true, "1e+20"},
        {Value(), 0, 0.0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v.getDescription());
        EXPECT_EQ(c.v.asInt(), c.i);
        EXPECT_DOUBLE_EQ(c.v.asDouble(), c.d);
        EXPECT_EQ(c.v.asBool(), c.b);
        EXPECT_EQ(c.v.asString(), c.s);
    }
}

TEST(ValueTest, ContainersCopyDeepAndMapIsOrdered) {
    ValueMap m;
    m["b"] = Value(2);
    m["a"] = Value(ValueVector{Value(1), Value("x")});
    Value v(m);
    Value copy = v;
    // Changes a list nested inside the copied map; v's own list must still hold two elements, so
    // nested containers are not shared.
    copy.asValueMap()["a"].asValueVector().push_back(Value(3));
    EXPECT_EQ(v.asValueMap().at("a").asValueVector().size(), 2u);
    // "b" was inserted first, yet "a" is printed first: the order comes from the keys, not from
    // insertion.
    EXPECT_EQ(v.getDescription(), "{\"a\": [1, \"x\"], \"b\": 2}");
    EXPECT_TRUE(Value(5).asValueMap().empty());
}

TEST(MathTest, MatrixInverseAndRectTransform) {
    // The rightmost factor applies first: (1,0) is scaled to (2,0), turned by 90 degrees to (0,2)
    // and moved to (10,22).
    Mat4 t = Mat4::createTranslation(10, 20, 0) * Mat4::createRotationZ(kPi / 2) * Mat4::createScale(2, 2, 1);
    Vec2 p = t.transformPoint(Vec2(1, 0));
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 22, 1e-5);
    Vec2 back = t.getInversed().transformPoint(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
    // The result is the box around the transformed corners: 4x2 scales to 8x4, turning puts x in
    // -4..0 and y in 0..8, and the move makes x start at 6.
    Rect r = RectApplyTransform(Rect(0, 0, 4, 2), t);
    EXPECT_NEAR(r.origin.x, 6, 1e-4);
    EXPECT_NEAR(r.size.width, 4, 1e-4);
    EXPECT_NEAR(r.size.height, 8, 1e-4);
    Mat4 singular = Mat4::createScale(0, 1, 1);
    EXPECT_FALSE(singular.invert(nullptr));
}

TEST(MathTest, ParsesBraceTexts) {
    EXPECT_EQ(PointFromString("{12,-3.5}"), Vec2(12, -3.5f));
    EXPECT_EQ(RectFromString("{{1,2},{30,40}}"), Rect(1, 2, 30, 40));
    EXPECT_EQ(SizeFromString("garbage"), Size::ZERO);
}

TEST(ClockTest, VirtualTimeIsExact) {
    Clock& clock = Clock::instance();
    clock.reset();
    clock.setWallClockMs(1000000);
    // The steps add up to 1000000, which reads as 1000 ms. Cutting each step to whole milliseconds
    // would lose the fractions and give 999, so the clock has to carry the remainder.
    for (int64_t step : {333333, 333333, 333334}) clock.advance(step);
    EXPECT_EQ(clock.monotonicMs(), 1000);
    EXPECT_EQ(clock.wallClockMs(), 1001000);
    // A negative step leaves the time unchanged, so monotonic time does not run backwards.
    clock.advance(-5);
    EXPECT_EQ(clock.monotonicMs(), 1000);
}

TEST(MainThreadTest, QueueRunsPostsFromOtherThreadsInOrder) {
    std::vector<int> seen;
    std::thread worker([&] {
        // i is captured by value because the tasks run after the loop has ended. The worker only
        // posts; seen is written by the thread that drains.
        for (int i = 0; i < 3; ++i) runOnMainThread([&seen, i] { seen.push_back(i); });
    });
    worker.join();
    // The outer task is the fourth in the queue. The one it posts while draining waits for the
    // next drain, hence 4 and then 1.
    runOnMainThread([&] { runOnMainThread([&] { seen.push_back(99); }); });
    EXPECT_EQ(main_thread_queue::drain(), 4u);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(main_thread_queue::drain(), 1u);
    EXPECT_EQ(seen.back(), 99);
}

// Worker threads (HTTP transfers, downloads) may still post while the process exits; the
// queue must outlive every static destructor rather than be freed under them.
TEST(MainThreadDeathTest, PostsDuringProcessExitAreSafe) {
    // In this style the child process runs the test binary anew instead of continuing from a fork,
    // which matters when threads are involved.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<bool> posted{false};
            std::thread([&posted] {
                // The loop has no end, so posts keep coming while std::exit runs the static
                // destructors.
                for (;;) {
                    runOnMainThread([text = std::string(64, 'x')] { (void)text; });
                    // Lets the main thread exit only after a first post. The reference stays valid
                    // because std::exit does not unwind the stack that holds the flag.
                    posted = true;
                }
            }).detach();
            while (!posted) std::this_thread::yield();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(RandomTest, SameSeedSameSequence) {
    random::seed(7);
    float a = random::real01();
    int b = random::intRange(1, 6);
    // Seeding again restarts the sequence, so the two calls must follow in the same order as
    // before to match.
    random::seed(7);
    EXPECT_EQ(random::real01(), a);
    EXPECT_EQ(random::intRange(1, 6), b);
    for (int i = 0; i < 1000; ++i) {
        float r = random::real01();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
    // With the bounds reversed, the first argument comes back.
    EXPECT_EQ(random::intRange(5, 2), 5);
}

TEST(LogTest, CaptureCollectsLinesOfEveryThread) {
    LogCapture capture;
    log::print(LogPriority::Debug, "ZQUtils", "%s: %s", "fn", "message");
    // Joined at once, so the worker's line is recorded before entries() is read and comes second.
    std::thread([] { log::warn("from a worker %d", 3); }).join();
    auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].tag, "ZQUtils");
    EXPECT_EQ(entries[0].text, "fn: message");
    EXPECT_TRUE(capture.contains("from a worker 3", "engine"));
}
