/*
 * Plays small animations written as JSON on a two-bone skeleton and checks the resulting pose and
 * the notifications sent on the way. A test sets or queues entries on numbered tracks, advances
 * time with step(), then reads bone "b" and the log that the state's listener fills. Translation
 * keys are offsets from the setup pose, where "b" has x = 1, so an expected x is 1 plus the keyed
 * value. Steps are chosen to land on, just before or well past a boundary, which shows how
 * leftover time is carried on.
 */
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletalAnimation.h"
#include "engine/skeleton/Skeleton.h"
#include "support/SkeletonFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Bone "b" is moved by every animation; "a" and "b" are 1 s long, "two" 2 s.
const char* kStateSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "b", "parent": "root", "x": 1}],
  "slots": [{"name": "s", "bone": "b"}],
  "events": {"e": {"string": "definition"}, "f": {}},
  "animations": {
    "linear": {"bones": {"b": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 100}]}}},
    "stepped": {"bones": {"b": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"}, {"time": 1, "x": 10, "y": 10}]}}},
    "bezier": {"bones": {"b": {"translate": [{"time": 0, "x": 0, "curve": [0.25, 0, 0.75, 1]}, {"time": 1, "x": 10}]}}},
    "shortest": {"bones": {"b": {"rotate": [{"time": 0, "angle": 170}, {"time": 1, "angle": -170}]}}},
    "a": {"bones": {"b": {"translate": [{"time": 0, "x": 0}, {"time": 1, "x": 10}]}},
          "events": [{"time": 0.5, "name": "e", "string": "half"}]},
    "hold": {"bones": {"b": {"translate": [{"time": 0, "x": 100}, {"time": 1, "x": 100}]}}},
    "two": {"bones": {"b": {"translate": [{"time": 0, "x": 0}, {"time": 2, "x": 20}]}},
            "events": [{"time": 0, "name": "f"}, {"time": 1, "name": "e"}]},
    "ticks": {"events": [{"time": 0.1, "name": "e", "string": "1"}, {"time": 0.2, "name": "e", "string": "2"},
                         {"time": 0.3, "name": "e"}, {"time": 1, "name": "f"}]},
    "zero": {}
  }
})";

// One notification, with its values copied out so that the log stays readable after the track
// entry is gone.
struct Fired {
    int track;
    std::string animation;
    AnimationEventType type;
    std::string detail;  // event name and string, or the loop count
};

class AnimationStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        _loaded = salon_test::loadSkeletonText(kStateSkeleton);
        ASSERT_TRUE(_loaded.data) << _loaded.error;
        skeleton = std::make_unique<Skeleton>(_loaded.data.get());
        state = std::make_unique<AnimationState>(_loaded.data.get());
        state->setListener([this](TrackEntry* entry, AnimationEventType type, const SkeletonEvent* event, int loops) {
            // Notifications without an event carry the loop count instead, so a start is logged as
            // "a/0" by firedOf() and the second completed loop as "a/2".
            std::string detail = event ? event->data->name + ":" + event->stringValue.value_or("-")
                                       : std::to_string(loops);
            fired.push_back({entry->getTrackIndex(), entry->getAnimation()->getName(), type, detail});
        });
    }

    // Steps and poses like a skeleton node.
    void step(float dt) {
        state->update(dt);
        // The reset has to come before apply(): an animation poses just what it has keys for, so
        // without it "shortest", which keys rotation, would keep the x = 11 left by "stepped".
        skeleton->setBonesToSetupPose();
        state->apply(*skeleton);
        skeleton->updateWorldTransform();
    }

    Bone& bone() { return *skeleton->findBone("b"); }

    std::vector<std::string> firedOf(AnimationEventType type) const {
        std::vector<std::string> out;
        for (const Fired& f : fired) {
            if (f.type == type) out.push_back(f.animation + "/" + f.detail);
        }
        return out;
    }

    // Declared before the skeleton and the state, so it is destroyed after both of them.
    salon_test::LoadedSkeleton _loaded;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
    std::vector<Fired> fired;
};

// Control points (0.25, 0) and (0.75, 1): solved here by bisection on a dense parameter.
float referenceBezier(float x) {
    // The curve gives x and y as functions of t, so t is searched for first. x grows steadily with
    // t, which makes halving the interval valid, and 60 halvings go past the precision of a
    // double.
    double low = 0, high = 1;
    for (int i = 0; i < 60; ++i) {
        double t = (low + high) / 2, u = 1 - t;
        double bx = 3 * u * u * t * 0.25 + 3 * u * t * t * 0.75 + t * t * t;
        (bx < x ? low : high) = t;
    }
    double t = low, u = 1 - t;
    // The y of the control points is 0 and 1, so the first term drops out. For x = 0.5 the search
    // ends at t = 0.5 and y = 0.375 + 0.125 = 0.5, hence the 1 + 10 * 0.5 = 6 in the table below.
    return static_cast<float>(3 * u * t * t + t * t * t);
}

TEST_F(AnimationStateTest, SamplesLinearSteppedAndBezierKeys) {
    struct Case {
        const char* animation;
        float time;
        float rotation, x;
    };
    const Case cases[] = {
        {"linear", 0, 0, 1},      {"linear", 0.25f, 25, 1},  {"linear", 1, 100, 1},   {"linear", 3, 100, 1},
        {"stepped", 0.5f, 0, 1},  {"stepped", 0.99f, 0, 1},  {"stepped", 1, 0, 11},   {"shortest", 0.5f, 180, 1},
        {"shortest", 0.25f, 175, 1}, {"bezier", 0.25f, 0, 1 + 10 * referenceBezier(0.25f)},
        {"bezier", 0.5f, 0, 6},   {"bezier", 0.75f, 0, 1 + 10 * referenceBezier(0.75f)},
    };
    for (const Case& c : cases) {
        // Setting the animation again restarts it at 0, so the single step that follows is also
        // the sample time. A time past the end of an animation that doesn't loop holds the last
        // key.
        state->setAnimation(0, c.animation, false);
        step(c.time);
        float rotation = std::remainder(bone().rotation, 360.0f);
        // Half a turn may come out as 180 or -180, so magnitudes are compared. "shortest" goes
        // from 170 to -170 through 180, a turn of 20 degrees, which gives 175 after a quarter.
        EXPECT_NEAR(std::fabs(rotation), std::fabs(c.rotation), 1e-3) << c.animation << " at " << c.time;
        EXPECT_NEAR(bone().x, c.x, 1e-3) << c.animation << " at " << c.time;
    }
    EXPECT_LT(referenceBezier(0.25f), 0.25f);  // eases in
}

TEST_F(AnimationStateTest, MixFadesBonesOverItsDuration) {
    ASSERT_TRUE(state->setMix("hold", "a", 0.2f));
    // A mix needs two known animations; an unknown name is reported by the return value.
    EXPECT_FALSE(state->setMix("hold", "nothing", 0.2f));
    state->setAnimation(0, "hold", true);
    step(0.5f);
    EXPECT_NEAR(bone().x, 101, 1e-4);
    TrackEntry* entry = state->setAnimation(0, "a", false);
    EXPECT_FLOAT_EQ(entry->getMixDuration(), 0.2f);
    step(0.1f);  // half way: "a" at 0.1 s says x = 1 + 1
    // The old pose has x = 101 and the new one 2, so half way through the 0.2 s mix x is 51.5. The
    // new animation keeps advancing while it fades in, which is why x is 3 and not 1 when the mix
    // ends.
    EXPECT_NEAR(bone().x, 101 + (2 - 101) * 0.5f, 1e-3);
    step(0.1f);
    EXPECT_NEAR(bone().x, 3, 1e-3);
    step(0.1f);
    EXPECT_NEAR(bone().x, 4, 1e-3);
    EXPECT_EQ(firedOf(AnimationEventType::End), (std::vector<std::string>{"hold/0"}));
}

TEST_F(AnimationStateTest, QueueWithPositiveDelayStartsThatLongAfterThePreviousStart) {
    state->setAnimation(0, "a", true);
    TrackEntry* next = state->addAnimation(0, "two", false, 0.5f);
    ASSERT_NE(next, nullptr);
    step(0.4f);
    EXPECT_EQ(state->getCurrent(0)->getAnimation()->getName(), "a");
    step(0.2f);
    EXPECT_EQ(state->getCurrent(0), next);
    // The two steps reach 0.6 s and the entry was due at 0.5 s, so the 0.1 s of overshoot is
    // played by the new entry rather than lost.
    EXPECT_NEAR(next->getTrackTime(), 0.1f, 1e-5);
    EXPECT_EQ(firedOf(AnimationEventType::Start), (std::vector<std::string>{"a/0", "two/0"}));
    EXPECT_EQ(firedOf(AnimationEventType::End), (std::vector<std::string>{"a/0"}));
}

TEST_F(AnimationStateTest, QueueWithoutDelayFollowsTheEndOfThePass) {
    struct Case {
        bool loop;
        float before;  // played before queueing
        float delay;
        float startsAt;  // in the first entry's track time
    };
    // With no positive delay the start is counted from the end of the pass being played. A loop
    // queued at 1.5 s ends that pass at 2 s, and a delay of -0.2 pulls the start forward to 1.8 s.
    for (Case c : {Case{false, 0, 0, 1}, Case{false, 0, -0.25f, 0.75f}, Case{true, 1.5f, 0, 2}, Case{true, 1.5f, -0.2f, 1.8f}}) {
        state->setAnimation(0, "a", c.loop);
        if (c.before > 0) step(c.before);
        state->addAnimation(0, "two", false, c.delay);
        // Stops 0.05 s short of the expected start. The next step of 0.1 s then crosses it and
        // leaves 0.05 s on the new entry.
        step(c.startsAt - c.before - 0.05f);
        EXPECT_EQ(state->getCurrent(0)->getAnimation()->getName(), "a") << c.startsAt;
        step(0.1f);
        ASSERT_EQ(state->getCurrent(0)->getAnimation()->getName(), "two") << c.startsAt;
        EXPECT_NEAR(state->getCurrent(0)->getTrackTime(), 0.05f, 1e-4) << c.startsAt;
        state->clearTracks();
    }
}

TEST_F(AnimationStateTest, QueuedOnEmptyTrackWaitsForItsDelay) {
    TrackEntry* entry = state->addAnimation(1, "a", false, 0.5f);
    // The entry becomes current at once but stays unstarted while its delay runs: it sends nothing
    // and leaves the bone at its setup x of 1.
    EXPECT_EQ(state->getCurrent(1), entry);
    step(0.3f);
    EXPECT_FALSE(entry->isStarted());
    EXPECT_TRUE(fired.empty());
    EXPECT_NEAR(bone().x, 1, 1e-5);
    step(0.3f);
    EXPECT_TRUE(entry->isStarted());
    EXPECT_NEAR(entry->getTrackTime(), 0.1f, 1e-5);
    EXPECT_EQ(firedOf(AnimationEventType::Start), (std::vector<std::string>{"a/0"}));
}

TEST_F(AnimationStateTest, CompleteFiresPerLoopAndEventsCarryStrings) {
    state->setAnimation(0, "a", true);
    // Twelve steps of 0.25 s make 3 s, or three passes. A quarter is exact in binary, so the steps
    // meet the loop ends without rounding drift.
    for (int i = 0; i < 12; ++i) step(0.25f);
    EXPECT_EQ(firedOf(AnimationEventType::Complete), (std::vector<std::string>{"a/1", "a/2", "a/3"}));
    EXPECT_EQ(firedOf(AnimationEventType::Event), (std::vector<std::string>{"a/e:half", "a/e:half", "a/e:half"}));
    fired.clear();
    state->setAnimation(0, "a", false);
    for (int i = 0; i < 12; ++i) step(0.25f);
    EXPECT_EQ(firedOf(AnimationEventType::Complete), (std::vector<std::string>{"a/1"}));
}

TEST_F(AnimationStateTest, EventsCrossedInOneStepFireInOrder) {
    state->setAnimation(0, "ticks", false);
    // One step passes three keys, which must arrive in time order, and stops before the one at 1
    // s. The third key has no string of its own and falls back to the one in the event's
    // definition.
    step(0.35f);
    EXPECT_EQ(firedOf(AnimationEventType::Event),
              (std::vector<std::string>{"ticks/e:1", "ticks/e:2", "ticks/e:definition"}));
}

TEST_F(AnimationStateTest, NegativeTimeScalePlaysBackwardsWithoutEvents) {
    TrackEntry* loop = state->setAnimation(0, "a", true);
    step(0.5f);
    fired.clear();
    loop->setTimeScale(-1);
    step(0.25f);
    // Half a second forward and a quarter back leaves 0.25 s, so x = 1 + 2.5.
    EXPECT_NEAR(bone().x, 3.5f, 1e-4);
    step(0.5f);  // wraps to 0.75
    EXPECT_NEAR(bone().x, 8.5f, 1e-4);
    EXPECT_TRUE(firedOf(AnimationEventType::Event).empty());
    // Wrapping backwards past 0 counts as a completed loop, even though event keys stay silent in
    // reverse.
    EXPECT_EQ(firedOf(AnimationEventType::Complete).size(), 1u);

    TrackEntry* once = state->setAnimation(0, "a", false);
    step(3);  // held at the end
    once->setTimeScale(-1);
    // Reversing starts from the held end at 1 s, not from the 3 s that were stepped, so a quarter
    // back reads 0.75 s and x = 8.5.
    step(0.25f);
    EXPECT_NEAR(bone().x, 8.5f, 1e-4);
    step(5);
    // Without looping, backward play stops at 0 instead of wrapping.
    EXPECT_NEAR(once->getTrackTime(), 0, 1e-6);
    EXPECT_NEAR(bone().x, 1, 1e-4);
}

TEST_F(AnimationStateTest, HugeStepCostsOnePassAndLandsRight) {
    state->setAnimation(0, "two", true);
    // 19999.99 s is 9999 passes of 2 s plus 1.99 s. Floats near 20000 lie about 0.002 apart, which
    // sets the tolerances below.
    step(19999.99f);
    EXPECT_NEAR(state->getCurrent(0)->getAnimationTime(), 1.99f, 2e-3);
    EXPECT_NEAR(bone().x, 1 + 19.9f, 0.02f);
    // A single notification carries the total loop count; the passes are not reported one by one.
    EXPECT_EQ(firedOf(AnimationEventType::Complete), (std::vector<std::string>{"two/9999"}));
    // "two" has two events per pass, so the bound allows two passes' worth however many were
    // skipped.
    EXPECT_LE(firedOf(AnimationEventType::Event).size(), 4u);
}

TEST_F(AnimationStateTest, ZeroLengthAnimationCompletesOnce) {
    // A looping animation of no length could complete without end in a single update, so it has to
    // complete once and then stay quiet.
    state->setAnimation(0, "zero", true);
    for (int i = 0; i < 5; ++i) step(0.1f);
    EXPECT_EQ(firedOf(AnimationEventType::Complete), (std::vector<std::string>{"zero/1"}));
    state->addAnimation(0, "a", false, 0);
    step(0.1f);
    EXPECT_EQ(state->getCurrent(0)->getAnimation()->getName(), "a");
}

TEST_F(AnimationStateTest, ListenersMayReplaceClearOrDestroy) {
    // Replaces the entry that completes, from its own listener, then clears it again.
    TrackEntry* first = state->setAnimation(0, "a", false);
    int calls = 0;
    first->setListener([&](TrackEntry* entry, AnimationEventType type, const SkeletonEvent*, int) {
        if (type != AnimationEventType::Complete) return;
        ++calls;
        EXPECT_EQ(entry->getAnimation()->getName(), "a");
        // Replaces the entry while its own notification is still being delivered. The listener
        // added to the replacement must still receive its start, so that start can't be sent from
        // within setAnimation().
        TrackEntry* replacement = state->setAnimation(0, "two", false);
        replacement->setListener([&](TrackEntry*, AnimationEventType t, const SkeletonEvent*, int) {
            if (t == AnimationEventType::Start) state->clearTrack(0);
        });
    });
    step(1.5f);
    step(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(state->getCurrent(0), nullptr);
    // Both the replaced and the cleared entry report an end, in that order, to the state's
    // listener as well as having listeners of their own.
    EXPECT_EQ(firedOf(AnimationEventType::End), (std::vector<std::string>{"a/0", "two/0"}));

    // Destroying the state from a listener stops the delivery.
    state->setAnimation(0, "ticks", false);
    state->setListener([&](TrackEntry*, AnimationEventType type, const SkeletonEvent*, int) {
        if (type == AnimationEventType::Event) state.reset();
    });
    // Calls update() directly because step() would go on to use the state that the listener has
    // just destroyed. The events at 0.2 s and 0.3 s are still due when the one at 0.1 s destroys
    // it.
    state->update(0.5f);
    EXPECT_EQ(state, nullptr);
}

TEST_F(AnimationStateTest, UnknownNamesAndTracks) {
    EXPECT_EQ(state->setAnimation(0, "nothing", true), nullptr);
    EXPECT_EQ(state->addAnimation(0, "nothing", true, 0), nullptr);
    // Track numbers that are negative or too large are refused with null, and clearing an unused
    // track does nothing.
    EXPECT_EQ(state->setAnimation(-1, "a", true), nullptr);
    EXPECT_EQ(state->setAnimation(100000, "a", true), nullptr);
    EXPECT_EQ(state->getCurrent(5), nullptr);
    state->clearTrack(7);
    EXPECT_TRUE(fired.empty());
}

TEST_F(AnimationStateTest, HigherTracksApplyOverLowerOnes) {
    state->setAnimation(0, "hold", true);
    state->setAnimation(1, "a", true);
    step(0.5f);
    // Track 1 fully replaces the x of track 0: 1 + 5 = 6 instead of 101. Once it is cleared, the
    // next step shows the lower track again.
    EXPECT_NEAR(bone().x, 6, 1e-4);
    state->clearTrack(1);
    step(0.1f);
    EXPECT_NEAR(bone().x, 101, 1e-4);
}

}  // namespace
