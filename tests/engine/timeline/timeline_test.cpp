/*
 * Drives timelines through play, pause, loop and clone, and checks what the keyframes do to a node
 * and when events and callbacks fire. The fixture puts a root with one child into a running scene,
 * and a track reaches that child through the tag kept in its user data. A timeline is either
 * attached to root and moved on by step(), which without an argument is 1/60 s or one frame at
 * speed 1, or bound with startWithTarget() and set to single frames by gotoFrameAndPause(). Easing
 * curves are tested without the fixture, against the engine's easing functions and a reference
 * Bezier solver.
 */
#include "support/EngineFixture.h"

#include "engine/actions/Easing.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/timeline/TimelineAction.h"
#include "engine/timeline/TimelineEasing.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using salon_test::EngineTest;

namespace {

constexpr int kTag = 7;  // action tag of the animated child

// The number itself is stored in the pointer, so there is nothing to free and the user data must
// not be dereferenced.
void setActionTag(Node* node, int tag) { node->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(tag))); }

// The value stays at the kind's default until the caller sets one. Several tests rely on this, for
// example on a PositionFrame starting at (0, 0).
template <typename Frame>
Frame* keyframe(int index, bool tween = true) {
    Frame* frame = Frame::create();
    frame->setFrameIndex(index);
    frame->setTween(tween);
    return frame;
}

// With the default tag the track animates the fixture's child. Another tag gives a track that no
// node of the fixture answers to.
Track* trackOf(std::initializer_list<Keyframe*> keyframes, int tag = kTag) {
    Track* track = Track::create();
    track->setActionTag(tag);
    for (Keyframe* k : keyframes) track->addKeyframe(k);
    return track;
}

// The scene tree keeps root and child alive, so these raw pointers are good just as long as the
// nodes stay in the tree.
class TimelineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        root = Node::create();
        child = Node::create();
        setActionTag(child, kTag);
        root->addChild(child);
        scene->addChild(root);
        timeline = TimelineAction::create();
        timeline->setDuration(60);
    }

    // Starts the timeline on root and plays start..end.
    void run(int start, int end, bool loop) {
        // Attaching comes first, which binds the tracks under root and lets step() drive the
        // timeline; the second call then chooses the frames to play.
        root->runAction(timeline);
        timeline->gotoFrameAndPlay(start, end, loop);
    }

    Scene* scene = nullptr;
    Node* root = nullptr;
    Node* child = nullptr;
    RefPtr<TimelineAction> timeline;  // held: not every test runs it
};

// The expected steps are (end - start) / speed: 60 / 1 = 60, 30 / 2 = 15 and 30 / 0.5 = 60.
TEST_F(TimelineTest, PlayLastsFramesOverSixtyTimesSpeed) {
    struct Case {
        int start, end;
        float speed;
        int steps;  // frames of 1/60 s until done
    };
    for (Case c : {Case{0, 60, 1, 60}, Case{10, 40, 2, 15}, Case{0, 30, 0.5f, 60}}) {
        // The action manager drops a finished play, so each case starts from a new timeline; the
        // assignment releases the fixture's hold on the previous one.
        timeline = TimelineAction::create();
        timeline->setDuration(60);
        timeline->setTimeSpeed(c.speed);
        run(c.start, c.end, false);
        // Stopping one step short shows that the play does not end early, and the single step
        // after it that it does not end late.
        for (int i = 0; i < c.steps - 1; ++i) step();
        EXPECT_TRUE(timeline->isPlaying()) << c.end;
        EXPECT_EQ(root->getNumberOfRunningActions(), 1u);
        step();
        EXPECT_FALSE(timeline->isPlaying()) << c.end;
        EXPECT_EQ(timeline->getCurrentFrame(), c.end);
        EXPECT_EQ(root->getNumberOfRunningActions(), 0u) << "a finished play is dropped";
    }
}

// One row for each kind of keyframe. Reading the node back as text lets kinds with different value
// types share one table and one comparison.
struct KindCase {
    const char* name;
    std::function<Track*(bool tween)> make;  // keyframes at 10 and 20
    std::function<std::string(Node*)> read;
    std::string before, on, between, after;  // frames 5, 10, 15 (tween on), 25
    std::string betweenWithoutTween;
};

// Two decimals are enough for the table's values and hide small float errors.
std::string text(float a, float b) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.2f,%.2f", a, b);
    return buffer;
}

// Serves the kinds that have a setValue(). Visibility and z order have setters of their own and
// build their tracks in the table.
template <typename Frame, typename Value>
Track* pair(bool tween, Value first, Value second) {
    auto* a = keyframe<Frame>(10, tween);
    a->setValue(first);
    auto* b = keyframe<Frame>(20, tween);
    b->setValue(second);
    return trackOf({a, b});
}

// In each row, the value before the first key is the node's own, and after the last key that key's
// value holds. Frame 15 is half way, so scale (1, 1) to (2, 3) reads (1.5, 2) when tweened, while
// without tweening the key at 10 holds until the key at 20.
std::vector<KindCase> kindCases() {
    return {
        {"position", [](bool t) { return pair<PositionFrame>(t, Vec2(0, 0), Vec2(100, 50)); },
         [](Node* n) { return text(n->getPositionX(), n->getPositionY()); }, "7.00,8.00", "0.00,0.00", "50.00,25.00",
         "100.00,50.00", "0.00,0.00"},
        {"scale", [](bool t) { return pair<ScaleFrame>(t, Vec2(1, 1), Vec2(2, 3)); },
         [](Node* n) { return text(n->getScaleX(), n->getScaleY()); }, "1.00,1.00", "1.00,1.00", "1.50,2.00",
         "2.00,3.00", "1.00,1.00"},
        {"rotation skew", [](bool t) { return pair<RotationSkewFrame>(t, Vec2(0, 10), Vec2(90, 30)); },
         [](Node* n) { return text(n->getRotationSkewX(), n->getRotationSkewY()); }, "0.00,0.00", "0.00,10.00",
         "45.00,20.00", "90.00,30.00", "0.00,10.00"},
        {"anchor", [](bool t) { return pair<AnchorPointFrame>(t, Vec2(0, 0), Vec2(1, 0.5f)); },
         [](Node* n) { return text(n->getAnchorPoint().x, n->getAnchorPoint().y); }, "0.00,0.00", "0.00,0.00",
         "0.50,0.25", "1.00,0.50", "0.00,0.00"},
        {"colour", [](bool t) { return pair<ColorFrame>(t, Color3B(0, 100, 255), Color3B(255, 101, 0)); },
         [](Node* n) {
             // The channels are rounded, not cut off: half way from 0 to 255 is 127.5 and reads
             // 128, and from 100 to 101 is 100.5 and reads 101. Alpha below also reads 128.
             const Color3B& c = n->getColor();
             return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
         },
         "255,255,255", "0,100,255", "128,101,128", "255,101,0", "0,100,255"},
        {"alpha", [](bool t) { return pair<AlphaFrame>(t, uint8_t(255), uint8_t(0)); },
         [](Node* n) { return std::to_string(n->getOpacity()); }, "255", "255", "128", "0", "255"},
        {"visible",
         [](bool t) {
             // Visibility cannot be blended, so the node stays hidden between the keys even with
             // tweening on. The second key keeps its default, which is visible.
             auto* a = keyframe<VisibleFrame>(10, t);
             a->setVisible(false);
             auto* b = keyframe<VisibleFrame>(20, t);
             return trackOf({a, b});
         },
         [](Node* n) { return std::string(n->isVisible() ? "shown" : "hidden"); }, "shown", "hidden", "hidden",
         "shown", "hidden"},
        {"z order",
         [](bool t) {
             // Z order jumps as well: frame 15 still reads 3, not a number between 3 and -2.
             auto* a = keyframe<ZOrderFrame>(10, t);
             a->setZOrder(3);
             auto* b = keyframe<ZOrderFrame>(20, t);
             b->setZOrder(-2);
             return trackOf({a, b});
         },
         [](Node* n) { return std::to_string(n->getLocalZOrder()); }, "0", "3", "3", "-2", "3"},
    };
}

// Frame numbers at the ends of the int range are clamped to 0..kMaxFrameIndex, so that the
// track's tween spans and the play's length never overflow.
TEST_F(TimelineTest, FrameNumbersAtTheIntLimitsAreClamped) {
    // Its value is left at (0, 0), so x has to run from 0 to 100 over the whole clamped span.
    PositionFrame* first = keyframe<PositionFrame>(INT_MIN);
    PositionFrame* last = keyframe<PositionFrame>(INT_MAX);
    last->setValue(Vec2(100, 0));
    timeline->addTrack(trackOf({first, last}));
    timeline->setDuration(INT_MAX);
    timeline->addAnimationRange(AnimationRange{"all", INT_MIN, INT_MAX});
    EXPECT_EQ(first->getFrameIndex(), 0);
    EXPECT_EQ(last->getFrameIndex(), kMaxFrameIndex);
    EXPECT_EQ(timeline->getDuration(), kMaxFrameIndex);
    EXPECT_EQ(timeline->getAnimationRange("all")->startIndex, 0);
    EXPECT_EQ(timeline->getAnimationRange("all")->endIndex, kMaxFrameIndex);
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(INT_MIN, INT_MAX, false);
    // At 60 frames a second this many seconds make kMaxFrameIndex / 2 frames, hence x near 50. The
    // wide tolerance leaves room for rounding at such large frame numbers.
    step(kMaxFrameIndex / 120.0);  // half way
    EXPECT_NEAR(child->getPositionX(), 50, 0.5);
    timeline->gotoFrameAndPause(INT_MAX);
    EXPECT_EQ(timeline->getCurrentFrame(), kMaxFrameIndex);
    EXPECT_FLOAT_EQ(child->getPositionX(), 100);
}

TEST_F(TimelineTest, KeyframeKindsBeforeOnBetweenAndAfterKeys) {
    for (const KindCase& c : kindCases()) {
        for (bool tween : {true, false}) {
            // A new node for each round keeps values set by an earlier round out of the reading at
            // frame 5.
            Node* node = Node::create();
            node->setPosition(7, 8);
            setActionTag(node, kTag);
            // This also removes the fixture's child, which bears the same tag; the track could
            // otherwise be bound to it instead of the new node.
            root->removeAllChildren();
            root->addChild(node);
            TimelineAction* t = TimelineAction::create();
            t->setDuration(30);
            t->addTrack(c.make(tween));
            t->startWithTarget(root);
            const std::string between = tween ? c.between : c.betweenWithoutTween;
            // Frame 5 must come first, because it expects the node's own values and the key at 10
            // overwrites them.
            const std::pair<int, std::string> expected[] = {{5, c.before}, {10, c.on}, {15, between}, {25, c.after}};
            for (const auto& [frame, value] : expected) {
                t->gotoFrameAndPause(frame);
                EXPECT_EQ(c.read(node), value) << c.name << " at frame " << frame << (tween ? " tweened" : "");
            }
        }
    }
}

TEST_F(TimelineTest, PlayingTweensFrameByFrame) {
    auto* a = keyframe<PositionFrame>(0);
    auto* b = keyframe<PositionFrame>(60);
    b->setValue(Vec2(60, 0));
    // Both keys get the same easing, so the result does not depend on which end of the span
    // supplies it. At frame 30 the progress is 0.5, eased to 0.25, and 0.25 * 60 = 15.
    b->setTweenType(static_cast<int>(EaseType::QUAD_IN));
    a->setTweenType(static_cast<int>(EaseType::QUAD_IN));
    timeline->addTrack(trackOf({a, b}));
    run(0, 60, false);
    for (int i = 0; i < 30; ++i) step();
    EXPECT_NEAR(child->getPositionX(), 15, 1e-3);  // quad in at one half
    for (int i = 0; i < 30; ++i) step();
    EXPECT_NEAR(child->getPositionX(), 60, 1e-3);
}

TEST(TimelineEasingTest, NumbersAtQuarterHalfAndThreeQuarters) {
    const float quarters[] = {0.25f, 0.5f, 0.75f};
    // The numbers 0 to 30 must match the values of EaseType one for one, since the cast below is
    // the whole mapping.
    for (int type = 0; type <= 30; ++type) {
        for (float t : quarters) {
            EXPECT_FLOAT_EQ(timelineEase(type, {}, t), easing::ease(static_cast<EaseType>(type), t)) << type;
        }
    }
    // Spot values by their formulas, so that the numbering is the agreed one.
    struct Spot {
        // Examples of the formulas: type 6 at 0.25 is 2 * 0.25² = 0.125, and type 9 at 0.25 is 4 *
        // 0.25³ = 0.0625. Types 28 and 29 mirror each other, so 28 at 0.75 is 1 - 0.47265625 =
        // 0.52734375.
        int type;
        float t, value;
    };
    const double pi = 3.14159265358979;
    for (Spot s : {Spot{0, 0.25f, 0.25f}, Spot{1, 0.5f, float(1 - std::cos(pi / 4))}, Spot{2, 0.5f, float(std::sin(pi / 4))},
                   Spot{4, 0.5f, 0.25f}, Spot{5, 0.5f, 0.75f}, Spot{6, 0.25f, 0.125f}, Spot{7, 0.5f, 0.125f},
                   Spot{9, 0.25f, 0.0625f}, Spot{10, 0.5f, 0.0625f}, Spot{13, 0.5f, 0.03125f},
                   Spot{20, 0.5f, float(std::sqrt(0.75))}, Spot{29, 0.25f, 0.47265625f}, Spot{28, 0.75f, 0.52734375f}}) {
        EXPECT_NEAR(timelineEase(s.type, {}, s.t), s.value, 1e-5) << s.type;
    }
    // A number with no curve behind it falls back to linear, so the eased value is t itself.
    for (int unknown : {31, 99, 100, -2, -100}) {
        for (float t : quarters) EXPECT_FLOAT_EQ(timelineEase(unknown, {}, t), t) << unknown;
    }
    // Elastic takes its period from the first parameter.
    EXPECT_NE(timelineEase(23, {0.6f}, 0.25f), timelineEase(23, {}, 0.25f));
    // The inequality above shows that the parameter has an effect, and this line that it is passed
    // on as the period.
    EXPECT_FLOAT_EQ(timelineEase(23, {0.6f}, 0.25f), easing::elasticOut(0.25f, 0.6f));
}

// y at x of the cubic Bezier through (0,0), (x1,y1), (x2,y2), (1,1), by bisection.
float referenceBezier(float x1, float y1, float x2, float y2, float x) {
    // Expects x1 and x2 within 0 to 1. The curve's x then never falls as s grows, which bisection
    // needs.
    double low = 0, high = 1;
    // Sixty halvings narrow the interval far below float precision.
    for (int i = 0; i < 60; ++i) {
        // s is the parameter along the curve, not the time. While the curve's x at s is short of
        // the wanted x the lower bound moves up to s, otherwise the upper bound moves down.
        double s = (low + high) / 2, u = 1 - s;
        (3 * u * u * s * x1 + 3 * u * s * s * x2 + s * s * s < x ? low : high) = s;
    }
    double s = low, u = 1 - s;
    return static_cast<float>(3 * u * u * s * y1 + 3 * u * s * s * y2 + s * s * s);
}

TEST(TimelineEasingTest, CustomBezierWithTwoAndFourPoints) {
    for (float t : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f}) {
        // Four numbers are the two inner control points, with the ends (0, 0) and (1, 1) implied.
        EXPECT_NEAR(timelineEase(kTweenTypeCustom, {0.1f, 0.8f, 0.3f, 1.0f}, t), referenceBezier(0.1f, 0.8f, 0.3f, 1, t),
                    1e-4) << t;
        // Eight numbers spell out all four points, so the reference gets just the middle four.
        EXPECT_NEAR(timelineEase(kTweenTypeCustom, {0, 0, 0.42f, 0, 0.58f, 1, 1, 1}, t),
                    referenceBezier(0.42f, 0, 0.58f, 1, t), 1e-4) << t;
    }
    // The inner points mirror each other about (0.5, 0.5), so half the time must give half the
    // way, whatever the reference solver says.
    EXPECT_NEAR(timelineEase(kTweenTypeCustom, {0, 0, 0.42f, 0, 0.58f, 1, 1, 1}, 0.5f), 0.5f, 1e-4);
    // Too few (or odd) points: linear.
    for (std::vector<float> p : {std::vector<float>{}, {0.5f, 0.5f}, {0, 0, 1, 1, 0.5f, 0.2f}}) {
        // The lists hold 0, 2 and 6 numbers, and the result has to be t unchanged.
        EXPECT_FLOAT_EQ(timelineEase(kTweenTypeCustom, p, 0.3f), 0.3f);
    }
}

TEST_F(TimelineTest, EventsCrossedInOneStepFireInOrder) {
    auto event = [](int index, const char* name) {
        auto* e = keyframe<EventFrame>(index);
        e->setEvent(name);
        return e;
    };
    // The tracks are added out of frame order, so firing in the order of the tracks would put
    // "third" first.
    timeline->addTrack(trackOf({event(5, "third")}));
    // No node has tag 9, yet these events must fire too: an event does not need a bound node.
    timeline->addTrack(trackOf({event(1, "first"), event(3, "second")}, 9));
    timeline->addTrack(trackOf({event(9, "later")}));
    std::vector<std::string> fired;
    timeline->addFrameEventListener([&](Keyframe* k, const std::string& name) {
        fired.push_back(name + "@" + std::to_string(k->getFrameIndex()));
    });
    // The returned id is the handle for removal. As the listener goes before the play starts,
    // "removed" must not turn up in the list.
    int removed = timeline->addFrameEventListener([&](Keyframe*, const std::string&) { fired.push_back("removed"); });
    timeline->removeFrameEventListener(removed);
    run(0, 60, false);
    // 0.1 s is 6 frames, so this one step crosses 1, 3 and 5; the next one reaches 12 and crosses
    // 9.
    step(0.1);
    EXPECT_EQ(fired, (std::vector<std::string>{"first@1", "second@3", "third@5"}));
    step(0.1);
    EXPECT_EQ(fired.back(), "later@9");
}

TEST_F(TimelineTest, LoopingPlayReportsEventsOnEveryPassAndAcrossTheWrap) {
    for (auto [index, name] : {std::pair<int, const char*>{0, "start"}, {3, "three"}, {9, "nine"}}) {
        auto* e = keyframe<EventFrame>(index);
        e->setEvent(name);
        timeline->addTrack(trackOf({e}));
    }
    std::vector<std::string> fired;
    timeline->addFrameEventListener([&](Keyframe*, const std::string& name) { fired.push_back(name); });
    // The last frame of a pass is also frame 0 of the next, so a pass is 10 steps long, not 11.
    run(0, 10, true);
    for (int i = 0; i < 23; ++i) step();  // frames 1..10 (= 0 of the second pass), 1..10, 1..3
    // "start" appears three times: once when the play begins and once at each of the two wraps.
    EXPECT_EQ(fired, (std::vector<std::string>{"start", "three", "nine", "start", "three", "nine", "start", "three"}));

    // One long step from frame 5 past the end: the rest of the pass, then the new one.
    fired.clear();
    // The third argument is the frame to begin from, inside the range 0 to 10.
    timeline->gotoFrameAndPlay(0, 10, 5, true);
    // Seven frames on from 5 is 12, which wraps to 2. That crosses 9 and 0 but does not reach 3,
    // so "three" stays out.
    step(7.0 / 60);
    EXPECT_EQ(fired, (std::vector<std::string>{"nine", "start"}));
    EXPECT_EQ(timeline->getCurrentFrame(), 2);
}

TEST_F(TimelineTest, LastFrameCallbackOnceOrEachPass) {
    int calls = 0;
    timeline->setLastFrameCallback([&] { ++calls; });
    run(0, 10, false);
    // Far more steps than the 10 needed, to show that a finished play does not call back again.
    for (int i = 0; i < 40; ++i) step();
    EXPECT_EQ(calls, 1);

    calls = 0;
    // No duration is set here; the range given to run() alone decides the length of a pass.
    timeline = TimelineAction::create();
    timeline->setLastFrameCallback([&] { ++calls; });
    run(0, 10, true);
    // 30 steps over 10 frames make three passes, with one call for each.
    for (int i = 0; i < 30; ++i) step();
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(root->getNumberOfRunningActions(), 1u) << "a loop never ends by itself";
    timeline->clearLastFrameCallback();
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(calls, 3);
}

TEST_F(TimelineTest, GotoFrameAndPauseAppliesTheFrame) {
    auto* a = keyframe<PositionFrame>(0);
    a->setValue(Vec2(5, 6));
    auto* b = keyframe<PositionFrame>(10);
    b->setValue(Vec2(15, 6));
    timeline->addTrack(trackOf({a, b}));
    // Binds the tracks without the action manager. No step() follows, so gotoFrameAndPause() has
    // to write the values to the node at once.
    timeline->startWithTarget(root);
    timeline->gotoFrameAndPause(0);
    EXPECT_EQ(child->getPosition(), Vec2(5, 6));
    EXPECT_FALSE(timeline->isPlaying());
    // A paused timeline must not count as done, because the action manager drops actions that are
    // done.
    EXPECT_FALSE(timeline->isDone()) << "paused midway";
    // Half way from key 0 to key 10, so x is (5 + 15) / 2 = 10.
    timeline->gotoFrameAndPause(5);
    EXPECT_EQ(child->getPosition(), Vec2(10, 6));
}

TEST_F(TimelineTest, RangesAndDegeneratePlays) {
    timeline->addAnimationRange({"show", 10, 40});
    timeline->addAnimationRange({"show", 0, 5});  // the first of a name counts
    timeline->addAnimationRange({"empty", 20, 20});
    run(0, 60, false);
    EXPECT_FALSE(timeline->play("unknown", true));
    EXPECT_TRUE(timeline->isPlaying()) << "an unknown range changes nothing";
    EXPECT_TRUE(timeline->play("show", false));
    EXPECT_EQ(timeline->getStartFrame(), 10);
    EXPECT_EQ(timeline->getEndFrame(), 40);
    // The range is found, hence true, but it has no length, so nothing plays and the play in
    // progress stops.
    EXPECT_TRUE(timeline->play("empty", false));
    EXPECT_FALSE(timeline->isPlaying());
    // An end before the start is treated like an empty range, even with looping asked for.
    timeline->gotoFrameAndPlay(30, 10, true);
    EXPECT_FALSE(timeline->isPlaying());
    TimelineAction* none = TimelineAction::create();  // duration 0
    // This overload plays from the given frame to the timeline's end, which with duration 0 is
    // again an empty range.
    none->gotoFrameAndPlay(0, true);
    EXPECT_FALSE(none->isPlaying());
    // Two ranges were added under this name, and neither may be left afterwards.
    timeline->removeAnimationRange("show");
    EXPECT_FALSE(timeline->isAnimationRangeExists("show"));
}

TEST_F(TimelineTest, CloneEditedLeavesTheOriginal) {
    auto* a = keyframe<PositionFrame>(0);
    a->setValue(Vec2(1, 2));
    timeline->addTrack(trackOf({a}));
    timeline->addAnimationRange({"r", 1, 2});
    timeline->setTimeSpeed(2);
    timeline->setTag(32);
    timeline->addFrameEventListener([](Keyframe*, const std::string&) {});
    TimelineAction* copy = timeline->clone();
    EXPECT_EQ(copy->getDuration(), 60);
    EXPECT_FLOAT_EQ(copy->getTimeSpeed(), 2);
    // Unlike duration, speed, tracks and ranges, the tag is not carried over to a clone.
    EXPECT_EQ(copy->getTag(), Action::kInvalidTag);
    ASSERT_EQ(copy->getTracks().size(), 1u);
    ASSERT_TRUE(copy->isAnimationRangeExists("r"));
    auto* copied = static_cast<PositionFrame*>(copy->getTracks(kTag).at(0)->getKeyframes().at(0));
    EXPECT_NE(copied, a);
    // The edits to the copy reach a key's value, a track's list of keys and the list of ranges; a
    // shallow copy at one of these levels would show up in the original.
    copied->setValue(Vec2(9, 9));
    copy->getTracks().at(0)->addKeyframe(keyframe<PositionFrame>(30));
    copy->removeAnimationRange("r");
    EXPECT_EQ(a->getValue(), Vec2(1, 2));
    EXPECT_EQ(timeline->getTracks().at(0)->getKeyframes().size(), 1u);
    EXPECT_TRUE(timeline->isAnimationRangeExists("r"));
}

TEST_F(TimelineTest, InnerActionOnlyOnItsExactFrame) {
    timeline->setTag(5);
    TimelineAction* nested = TimelineAction::create();
    nested->setDuration(40);
    // The nested timeline has the same tag as the outer one and runs on child, the node that the
    // inner keyframe's track is bound to.
    nested->setTag(5);
    nested->addAnimationRange({"range", 0, 30});
    child->runAction(nested);
    // Paused at the start, so isPlaying() turning true later can come just from the inner
    // keyframe.
    nested->gotoFrameAndPause(0);
    auto* inner = keyframe<InnerActionFrame>(3);
    inner->setInnerActionType(InnerActionFrame::InnerActionType::NoLoop);
    inner->setAnimationName("range");
    timeline->addTrack(trackOf({inner}));

    run(0, 60, false);
    step(2.0 / 60);  // frame 2
    step(2.0 / 60);  // frame 4: passed over frame 3
    EXPECT_FALSE(nested->isPlaying());
    // Starts over from 0, so that a single step of three frames lands exactly on the key.
    timeline->gotoFrameAndPlay(0, 60, false);
    step(3.0 / 60);  // lands on 3
    EXPECT_TRUE(nested->isPlaying());
    EXPECT_EQ(nested->getEndFrame(), 30);
    EXPECT_FALSE(nested->isLoop());

    // Played from frame 50 of 60, a range of 30 frames is cut to the 10 left.
    int start, end;
    inner->setFrameIndex(50);
    ASSERT_TRUE(inner->resolveRange(*nested, &start, &end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 10);
    inner->setAnimationName(InnerActionFrame::kAllAnimations);
    inner->setFrameIndex(0);
    // All animations means the nested timeline's full 40 frames. From frame 0 the outer one has 60
    // left, so nothing is cut.
    ASSERT_TRUE(inner->resolveRange(*nested, &start, &end));
    EXPECT_EQ(end, 40);
    inner->setAnimationName("missing");
    EXPECT_FALSE(inner->resolveRange(*nested, &start, &end));
    auto* single = static_cast<InnerActionFrame*>(inner->clone());
    single->setInnerActionType(InnerActionFrame::InnerActionType::SingleFrame);
    single->setSingleFrameIndex(12);
    // Called directly, without the outer timeline reaching the key. SingleFrame sets the nested
    // timeline to frame 12 and leaves it paused there.
    single->playNested(nested);
    EXPECT_FALSE(nested->isPlaying());
    EXPECT_EQ(nested->getCurrentFrame(), 12);
}

TEST_F(TimelineTest, NodeDestroyedMidPlayIsNotTouched) {
    auto* a = keyframe<PositionFrame>(0);
    auto* b = keyframe<PositionFrame>(60);
    b->setValue(Vec2(60, 60));
    timeline->addTrack(trackOf({a, b}));
    run(0, 60, true);
    for (int i = 0; i < 10; ++i) step();
    EXPECT_GT(child->getPositionX(), 0);
    child->removeFromParent();  // the only reference: freed now
    // With the 10 steps before, these go past frame 60, so the wrap to a new pass also happens
    // without the node.
    for (int i = 0; i < 60; ++i) step();
    // The track has to report null and not a pointer to the freed node, while the play itself goes
    // on.
    EXPECT_EQ(timeline->getTracks().at(0)->getNode(), nullptr);
    EXPECT_TRUE(timeline->isPlaying());
}

TEST_F(TimelineTest, PlayStartedInsideTheLastFrameCallback) {
    timeline->addAnimationRange({"flash", 0, 10});
    timeline->addAnimationRange({"show", 20, 40});
    int shown = 0;
    // Runs at the end of both plays and tells them apart by the start frame: 0 is "flash", 20 is
    // "show".
    timeline->setLastFrameCallback([&] {
        if (timeline->getStartFrame() == 0) {
            // The play begun here must outlast the ending of the one that called back; otherwise
            // the manager would drop the timeline as finished.
            timeline->play("show", false);
        } else {
            ++shown;
        }
    });
    root->runAction(timeline);
    timeline->play("flash", false);
    for (int i = 0; i < 10; ++i) step();
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(timeline->getStartFrame(), 20);
    EXPECT_EQ(root->getNumberOfRunningActions(), 1u);
    // "show" is 20 frames long, from 20 to 40. When it ends no new play is started, so the action
    // is dropped.
    for (int i = 0; i < 20; ++i) step();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
}

TEST_F(TimelineTest, StoppedInsideItsOwnCallbackStaysAliveUntilTheStepReturns) {
    auto* e = keyframe<EventFrame>(2);
    e->setEvent("stop");
    timeline->addTrack(trackOf({e}));
    // The clone below is the only holder besides the action manager.
    TimelineAction* clone = timeline->clone();
    // The listener is on the clone, not on the fixture's timeline, so the replacement made from
    // that timeline has none and does not stop itself at frame 2.
    clone->addFrameEventListener([&](Keyframe*, const std::string&) {
        root->stopAllActions();  // drops the manager's reference while the step runs
        TimelineAction* replacement = timeline->clone();
        root->runAction(replacement);
        replacement->gotoFrameAndPlay(0, 60, false);
    });
    root->runAction(clone);
    clone->gotoFrameAndPlay(0, 60, false);
    // The event fires on the second step; the other three run the replacement, which must be the
    // one action left on root.
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(root->getNumberOfRunningActions(), 1u);
}

}  // namespace
