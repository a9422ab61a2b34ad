/*
 * Checks how actions change nodes over time and when they start, finish and get removed. Some
 * tests drive an action by hand with startWithTarget() and update(); others give it to a node with
 * runAction() and let step() or runFor() move the shared director's clock, which needs the node to
 * be in the running scene. Expected positions mostly follow from the start point (10, 20) plus the
 * elapsed share of a move. Objects made with new are handed over by autorelease() or by release()
 * after addChild(), and any pointers they write through are set before the action runs.
 */
#include "support/EngineFixture.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using salon_test::EngineTest;

namespace {

class ActionsTest : public EngineTest {
protected:
    // A node in the running scene at (10, 20).
    Node* runningNode() {
        // The scene is started only when none is running, so a test can call this twice and get
        // two nodes in the same scene.
        if (!director()->getRunningScene()) runScene();
        Node* node = Node::create();
        node->setPosition(10, 20);
        director()->getRunningScene()->addChild(node);
        return node;
    }
};

void expectNear(const Vec2& actual, const Vec2& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// What a node looks like: position, scale x/y, rotation x/y, opacity, visibility.
struct Look {
    Vec2 position;
    float scaleX, scaleY, rotationX, rotationY;
    int opacity;
    bool visible;
};

// Reads the two rotation skews separately, so a rotation that reached only one axis would show up.
Look lookOf(const Node* n) {
    return {n->getPosition(),      n->getScaleX(),  n->getScaleY(), n->getRotationSkewX(),
            n->getRotationSkewY(), n->getOpacity(), n->isVisible()};
}

TEST_F(ActionsTest, EveryActionAtZeroHalfAndOne) {
    // prepare may be null. make is a factory rather than an action because the loop needs a fresh
    // action for every sample.
    struct Case {
        const char* name;
        std::function<void(Node*)> prepare;  // the node starts at (10, 20), scale 1, opacity 255
        std::function<FiniteTimeAction*()> make;
        std::function<Look(float t)> expected;
    };
    const Look base{{10, 20}, 1, 1, 0, 0, 255, true};
    // Builds an expected look from the untouched base plus the fields a case changes. Every other
    // field must still equal base, so a move that also altered opacity would fail. Captures are by
    // value because the returned function outlives this call.
    auto with = [base](std::function<void(Look&, float)> change) {
        return [base, change](float t) {
            Look look = base;
            change(look, t);
            return look;
        };
    };
    // The order is end point, first control point, second control point, all relative to the
    // start.
    const BezierConfig arc{{100, 0}, {0, 100}, {100, 100}};
    auto bezierPoint = [](float t) {
        const float u = 1 - t;
        // The cubic Bezier formula with its zero terms left out: the first control point has x = 0
        // and the end has y = 0. At t = 0.5 it gives x = 37.5 + 12.5 = 50 and y = 37.5 + 37.5 =
        // 75.
        return Vec2(3 * u * t * t * 100 + t * t * t * 100, 3 * u * u * t * 100 + 3 * u * t * t * 100);
    };
    // Where a case has a choice, these values pin it. Rotating from 350 to 10 goes forward by 20
    // and ends at 370, not wrapped to 10. Opacity is truncated: halfway through FadeIn 127.5
    // becomes 127.
    const Case cases[] = {
        {"MoveBy", nullptr, [] { return MoveBy::create(1, Vec2(100, -40)); },
         with([](Look& l, float t) { l.position = Vec2(10 + 100 * t, 20 - 40 * t); })},
        {"MoveTo", nullptr, [] { return MoveTo::create(1, Vec2(110, 60)); },
         with([](Look& l, float t) { l.position = Vec2(10 + 100 * t, 20 + 40 * t); })},
        {"ScaleTo", nullptr, [] { return ScaleTo::create(1, 3); },
         with([](Look& l, float t) { l.scaleX = l.scaleY = 1 + 2 * t; })},
        {"ScaleTo x/y", nullptr, [] { return ScaleTo::create(1, 2, 0.5f); }, with([](Look& l, float t) {
             l.scaleX = 1 + t;
             l.scaleY = 1 - 0.5f * t;
         })},
        {"RotateTo", nullptr, [] { return RotateTo::create(1, 90); },
         with([](Look& l, float t) { l.rotationX = l.rotationY = 90 * t; })},
        {"RotateTo the short way", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(1, 10); },
         with([](Look& l, float t) { l.rotationX = l.rotationY = 350 + 20 * t; })},
        {"RotateBy", nullptr, [] { return RotateBy::create(1, 720); },
         with([](Look& l, float t) { l.rotationX = l.rotationY = 720 * t; })},
        {"FadeTo", nullptr, [] { return FadeTo::create(1, 55); },
         with([](Look& l, float t) { l.opacity = static_cast<int>(255 - 200 * t); })},
        {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(1); },
         with([](Look& l, float t) { l.opacity = static_cast<int>(255 * t); })},
        {"FadeOut", nullptr, [] { return FadeOut::create(1); },
         with([](Look& l, float t) { l.opacity = static_cast<int>(255 - 255 * t); })},
        {"DelayTime", nullptr, [] { return DelayTime::create(1); }, with([](Look&, float) {})},
        {"BezierBy", nullptr, [arc] { return BezierBy::create(1, arc); },
         with([bezierPoint](Look& l, float t) { l.position = Vec2(10, 20) + bezierPoint(t); })},
        {"BezierTo", nullptr,
         [arc] {
             // BezierTo takes absolute points, so the start is added to all three to give the same
             // curve as BezierBy.
             const Vec2 start(10, 20);
             return BezierTo::create(1,
                                     {arc.endPosition + start, arc.controlPoint1 + start, arc.controlPoint2 + start});
         },
         with([bezierPoint](Look& l, float t) { l.position = Vec2(10, 20) + bezierPoint(t); })},
        {"Place", nullptr, [] { return Place::create(Vec2(5, 6)); },
         with([](Look& l, float) { l.position = Vec2(5, 6); })},
        {"Hide", nullptr, [] { return Hide::create(); }, with([](Look& l, float) { l.visible = false; })},
        {"Show", [](Node* n) { n->setVisible(false); }, [] { return Show::create(); }, with([](Look&, float) {})},
        {"EaseSineOut(MoveBy)", nullptr, [] { return EaseSineOut::create(MoveBy::create(1, Vec2(100, 0))); },
         with([](Look& l, float t) { l.position.x = 10 + 100 * std::sin(t * 3.14159265f / 2); })},
        {"EaseIn(MoveBy, rate 1)", nullptr, [] { return EaseIn::create(MoveBy::create(1, Vec2(100, 0)), 1); },
         with([](Look& l, float t) { l.position.x = 10 + 100 * t; })},
    };
    for (const Case& c : cases) {
        for (float t : {0.0f, 0.5f, 1.0f}) {
            // Instant actions only act at t = 1.
            const bool instant = dynamic_cast<ActionInstant*>(c.make()) != nullptr;
            if (instant && t < 1) continue;
            // A new node for each sample, so the result at 0.5 does not depend on what the update
            // at 0 did.
            Node* node = Node::create();
            node->setPosition(10, 20);
            // Has to come before startWithTarget(), since actions such as RotateTo and FadeIn work
            // from the state the node has when they start.
            if (c.prepare) c.prepare(node);
            FiniteTimeAction* action = c.make();
            action->startWithTarget(node);
            // update() takes progress from 0 to 1, not seconds.
            action->update(t);
            const Look got = lookOf(node), want = c.expected(t);
            const std::string what = std::string(c.name) + " at " + std::to_string(t);
            expectNear(got.position, want.position, what);
            EXPECT_NEAR(got.scaleX, want.scaleX, 1e-4) << what;
            EXPECT_NEAR(got.scaleY, want.scaleY, 1e-4) << what;
            EXPECT_NEAR(got.rotationX, want.rotationX, 1e-3) << what;
            EXPECT_NEAR(got.rotationY, want.rotationY, 1e-3) << what;
            EXPECT_EQ(got.opacity, want.opacity) << what;
            EXPECT_EQ(got.visible, want.visible) << what;
        }
    }
}

TEST_F(ActionsTest, ASequenceSplitsAFrameBetweenItsParts) {
    Node* node = runningNode();
    node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 100)), nullptr));
    step(0.75);
    // The first move uses 0.5 s of the frame and the remaining 0.25 s goes to the second, which is
    // then half done: x = 10 + 100, y = 20 + 50.
    expectNear(node->getPosition(), Vec2(110, 70), "after 0.75 s");
    step(0.25);
    expectNear(node->getPosition(), Vec2(110, 120), "after 1 s");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, PartsOfLengthZeroRunInTheFrameThatReachesThem) {
    Node* node = runningNode();
    std::vector<std::string> calls;
    auto call = [&calls](const char* name) { return CallFunc::create([&calls, name] { calls.push_back(name); }); };
    node->runAction(Sequence::create(call("a"), DelayTime::create(0), call("b"), MoveTo::create(0, Vec2(1, 2)),
                                     call("c"), DelayTime::create(0.1f), call("d"), nullptr));
    step();
    // One frame passes through every part of no length, in order, and stops at the 0.1 s delay, so
    // "d" has not run yet.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    expectNear(node->getPosition(), Vec2(1, 2), "instant move");
    runFor(0.1);
    EXPECT_EQ(calls.back(), "d");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    Node* other = runningNode();
    other->runAction(MoveBy::create(0, Vec2(5, 5)));
    // Even a frame in which no time passes must complete a move of length zero and remove it.
    step(0);
    expectNear(other->getPosition(), Vec2(15, 25), "zero-length move");
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, AnActionRunBeforeEntryStartsAtOnceAndCountsTimeFromEntry) {
    runScene();
    // Counts calls of startWithTarget(). starts is dereferenced there, so it must be set before
    // runAction().
    struct Recording : MoveBy {
        int* starts;
        void startWithTarget(Node* target) override {
            ++*starts;
            MoveBy::startWithTarget(target);
        }
    };
    int starts = 0;
    auto* move = new Recording();
    move->init(1.0f, Vec2(100, 0));
    move->starts = &starts;
    move->autorelease();
    Node* node = Node::create();
    // The node has no parent while the frames below run, so this reference keeps it alive. It is
    // released once the scene has taken the node as a child.
    node->retain();
    node->runAction(move);
    // runAction() starts the action immediately, even though the node is not in a scene; only the
    // passing of time waits.
    EXPECT_EQ(starts, 1);
    runFor(2.0);
    EXPECT_EQ(node->getPositionX(), 0);  // not running: paused
    director()->getRunningScene()->addChild(node);
    node->release();
    step(0);  // the entry frame counts nothing
    runFor(0.5);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    runFor(0.5);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ActionsPauseWhileTheirNodeIsOutOfTheScene) {
    Node* node = runningNode();
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    runFor(0.25);
    // Removal drops the scene's reference, so the test holds its own until the node is added
    // again.
    node->retain();
    // The false means no cleanup, which leaves the action attached. With cleanup it would be
    // stopped and there would be nothing to resume.
    node->removeFromParentAndCleanup(false);
    runFor(3.0);
    // Still 10 + 25 from the first quarter second: the 3 s spent outside the scene do not count.
    // The 0.75 s after re-entry then finish the move at 110.
    EXPECT_NEAR(node->getPositionX(), 35, 1e-3);
    director()->getRunningScene()->addChild(node);
    node->release();
    runFor(0.75);
    EXPECT_NEAR(node->getPositionX(), 110, 1e-3);
}

TEST_F(ActionsTest, AnOverriddenIsDoneRemovesTheAction) {
    struct UntilFlag : ActionInterval {
        bool* finished;
        bool* stopped;
        // Replaces the elapsed-time test of the base class, so the flag alone decides when the
        // action ends. Both pointers must be set before runAction() and stay valid until the
        // action is gone.
        bool isDone() const override { return *finished; }
        void stop() override {
            *stopped = true;
            ActionInterval::stop();
        }
    };
    Node* node = runningNode();
    bool finished = false, stopped = false;
    auto* action = new UntilFlag();
    action->initWithDuration(0.1f);
    action->finished = &finished;
    action->stopped = &stopped;
    action->autorelease();
    node->runAction(action);
    runFor(1.0);  // its duration is long over, but it is not done
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    finished = true;
    // The flag is noticed in the next frame, which calls stop() and removes the action.
    step();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Reports its own destruction through the pointer, which must therefore be set early and point to
// something that outlives the node.
struct Tracked : Node {
    bool* destroyed;
    ~Tracked() override { *destroyed = true; }
};

TEST_F(ActionsTest, ACallFuncMayRemoveAndFreeItsOwnNode) {
    // Three ways for a sequence to drop the last reference to its own target: a plain callback,
    // RemoveSelf, and a callback that receives the node.
    const std::function<FiniteTimeAction*(Node*)> removers[] = {
        [](Node* n) { return CallFunc::create([n] { n->removeFromParent(); }); },
        [](Node*) { return RemoveSelf::create(); },
        [](Node*) { return CallFuncN::create([](Node* n) { n->removeFromParent(); }); },
    };
    for (const auto& remover : removers) {
        // Each remover gets a fresh engine, because the count checked below covers the whole
        // action manager and not just this node.
        EngineTest::resetEngine();
        Scene* scene = runScene();
        bool destroyed = false;
        auto* node = new Tracked();
        node->destroyed = &destroyed;
        scene->addChild(node);
        node->release();  // only the scene holds it
        bool laterRan = false;
        // The delay puts the removal inside a later frame, so the node is freed while the manager
        // is updating this very sequence. The parts after the remover must not touch the node.
        node->runAction(Sequence::create(DelayTime::create(0.1f), remover(node),
                                         CallFunc::create([&laterRan] { laterRan = true; }),
                                         MoveBy::create(1, Vec2(1, 1)), nullptr));
        runFor(0.2);
        EXPECT_TRUE(destroyed);
        EXPECT_FALSE(laterRan);
        EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActions(), 0u);
        // Runs more frames after the node is gone, so an action still pointing at it would be
        // updated here.
        runFor(0.5);
    }
}

TEST_F(ActionsTest, ACallFuncStoppingAllActionsEndsItsSequence) {
    Node* node = runningNode();
    int after = 0;
    // A second action on the same node, so that stopAllActions() removes more than the sequence it
    // is called from while the frame is being processed.
    node->runAction(RepeatForever::create(MoveBy::create(1, Vec2(1, 0))));
    node->runAction(Sequence::create(CallFunc::create([node] { node->stopAllActions(); }),
                                     CallFunc::create([&after] { ++after; }), nullptr));
    step();
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatRunsEachCrossedRepetitionOnce) {
    Node* node = runningNode();
    int runs = 0;
    node->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&runs] { ++runs; }), nullptr), 20));
    // The whole repeat lasts 20 x 0.05 = 1 s, but the frame is 5 s long. Each repetition crossed
    // runs its callback once, and the extra 4 s add none.
    step(5.0);
    EXPECT_EQ(runs, 20);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    int forever = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&forever] { ++forever; }), nullptr)));
    runFor(1.0);
    EXPECT_EQ(forever, 10);
    step(5.0);
    // 10 runs from the first second plus 5 / 0.1 = 50 from one long frame.
    EXPECT_EQ(forever, 60);

    int none = 0;
    // A negative count behaves like zero: the callback does not run even once.
    node->runAction(Repeat::create(CallFunc::create([&none] { ++none; }), -3));
    step();
    EXPECT_EQ(none, 0);
}

TEST_F(ActionsTest, RepeatOfAnInstantRunsItTheGivenNumberOfTimesInOneFrame) {
    Node* node = runningNode();
    int runs = 0;
    node->runAction(Repeat::create(CallFunc::create([&runs] { ++runs; }), 19));
    step();
    // An instant takes no time, so the count cannot be worked out from elapsed time; all 19 runs
    // must still happen in this frame.
    EXPECT_EQ(runs, 19);
}

// A delay that picks its next length at every start, like the framework's random delay.
struct CyclingDelay : DelayTime {
    std::vector<float> lengths;
    size_t next = 0;
    void startWithTarget(Node* target) override {
        // The new length is set before the base class starts, so this run already uses it. next is
        // kept between starts, and the modulo wraps it round; lengths must not be empty.
        setDuration(lengths[next++ % lengths.size()]);
        DelayTime::startWithTarget(target);
    }
};

TEST_F(ActionsTest, ADelayThatPicksANewLengthAtEachStartIsHonoured) {
    Node* node = runningNode();
    std::vector<int64_t> callsAt;
    auto* delay = new CyclingDelay();
    // This length only fills the gap until the first start replaces it. The sequence is built
    // while it is still 1 s, so a total fixed at creation would put the calls at the wrong times.
    delay->init(1.0f);
    delay->lengths = {0.1f, 0.3f};
    delay->autorelease();
    node->runAction(RepeatForever::create(Sequence::create(
        delay, CallFunc::create([&callsAt] { callsAt.push_back(Clock::instance().monotonicUs()); }), nullptr)));
    const int64_t start = Clock::instance().monotonicUs();
    runFor(1.0);
    for (int64_t& at : callsAt) at -= start;
    // Microseconds since the start, with delays of 0.1 and 0.3 s in turn: 0.1, 0.4, 0.5, 0.8, 0.9.
    // The next call would fall at 1.2 s, after the run has ended.
    EXPECT_EQ(callsAt, (std::vector<int64_t>{100000, 400000, 500000, 800000, 900000}));

    int runs = 0;
    auto* repeated = new CyclingDelay();
    repeated->init(1.0f);
    repeated->lengths = {0.2f, 0.05f};
    repeated->autorelease();
    node->runAction(Repeat::create(Sequence::create(repeated, CallFunc::create([&runs] { ++runs; }), nullptr), 4));
    runFor(0.5);  // 0.2 + 0.05 + 0.2 + 0.05
    EXPECT_EQ(runs, 4);
}

TEST_F(ActionsTest, SpawnRunsItsPartsTogether) {
    Node* node = runningNode();
    int calls = 0;
    // A spawn lasts as long as its longest part, here 1 s. Shorter parts finish on the way and
    // must not run again.
    node->runAction(Spawn::create(MoveBy::create(1, Vec2(100, 0)), FadeTo::create(0.5f, 0),
                                  CallFunc::create([&calls] { ++calls; }), nullptr));
    runFor(0.25);
    EXPECT_NEAR(node->getPositionX(), 35, 1e-3);
    // A quarter second is half of the fade: 255 - 127.5 = 127.5, truncated to 127.
    EXPECT_EQ(node->getOpacity(), 127);
    EXPECT_EQ(calls, 1);
    runFor(0.75);
    EXPECT_NEAR(node->getPositionX(), 110, 1e-3);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, TagsFindStopAndCount) {
    Node* node = runningNode();
    for (int tag : {32019, 32019, 1331}) {
        Action* action = node->runAction(DelayTime::create(10));
        action->setTag(tag);
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActionsByTag(node, 32019), 2u);
    ASSERT_NE(node->getActionByTag(1331), nullptr);
    // Stops one action only, although two carry this tag. stopAllActionsByTag() below takes the
    // other.
    node->stopActionByTag(32019);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAllActionsByTag(32019);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAction(node->getActionByTag(1331));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getActionByTag(1331), nullptr);
}

TEST_F(ActionsTest, CloneAndReverse) {
    Node* node = runningNode();
    // Only a clone and a reversed copy are run, so no node keeps the original alive between
    // frames; the RefPtr does.
    const RefPtr<Sequence> sequence =
        Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 50)), nullptr);
    node->runAction(sequence->clone());
    runFor(1.0);
    expectNear(node->getPosition(), Vec2(110, 70), "clone");
    node->runAction(sequence->reverse());
    runFor(0.5);
    // The reversed sequence plays its parts last to first, each one backwards, so y returns from
    // 70 to 20 before x moves.
    expectNear(node->getPosition(), Vec2(110, 20), "reverse, first half");
    runFor(0.5);
    expectNear(node->getPosition(), Vec2(10, 20), "reverse");
    // MoveTo knows only its goal and not where it came from, so there is no reverse and the result
    // is null.
    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
    auto* eased = EaseBackIn::create(MoveBy::create(1, Vec2(10, 0)));
    EXPECT_NE(dynamic_cast<EaseBackIn*>(eased->clone()), nullptr);
    // Reversing turns the curve round as well as the inner move: back-in becomes back-out.
    EXPECT_EQ(eased->reverse()->getType(), EaseType::BACK_OUT);
}

TEST_F(ActionsTest, RelativeMovesStack) {
    Node* node = runningNode();
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    node->runAction(MoveBy::create(1, Vec2(0, 100)));
    runFor(0.5);
    expectNear(node->getPosition(), Vec2(60, 70), "two moves");
    // Moves the node while both actions run. They add their steps to the current position instead
    // of overwriting it from the start point, so the shift survives: 110 + 1000 = 1110.
    node->setPosition(node->getPosition() + Vec2(1000, 0));
    runFor(0.5);
    expectNear(node->getPosition(), Vec2(1110, 120), "moved meanwhile");
}

TEST_F(ActionsTest, FadingWithAnOvershootingCurveStaysInRange) {
    Node* node = Node::create();
    auto* fade = EaseBackIn::create(FadeTo::create(1, 0));
    fade->startWithTarget(node);
    fade->update(0.2f);  // back-in dips below 0 first: the opacity would pass 255
    // With the usual back curve, progress at 0.2 is about -0.046, so the unclamped opacity would
    // be about 266. It has to stop at 255; kept in eight bits it would wrap round to a nearly
    // invisible 10.
    EXPECT_EQ(node->getOpacity(), 255);
}

}  // namespace
