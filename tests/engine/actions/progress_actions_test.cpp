/*
 * Checks the percentage that progress actions write to a ProgressTimer during a run, inside a
 * sequence and after cloning or reversing. The main rule is where the start value comes from:
 * ProgressTo reads it from the timer as it starts, while ProgressFromTo carries its own. The timed
 * tests put timers in the running scene and let the director step them; the clone test calls
 * startWithTarget() and update() directly.
 */
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionProgress.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"

#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace engine;
using salon_test::GLNodeTest;

namespace {

// A running scene, and bar timers filling from the left in it.
class ProgressActionsTest : public GLNodeTest {
protected:
    void SetUp() override {
        GLNodeTest::SetUp();
        runScene();
    }

    ProgressTimer* runningBar(float percentage) {
        ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(texture.get()));
        timer->setMidpoint(Vec2(0, 0));
        timer->setBarChangeRate(Vec2(1, 0));
        timer->setPercentage(percentage);
        director()->getRunningScene()->addChild(timer);
        return timer;
    }

    // Made while the fixture is constructed, before SetUp(), and held here because the sprites are
    // given a raw pointer.
    RefPtr<Texture2D> texture = salon_test::newSolidTexture(Color4B(255, 0, 0, 255), 8, 4);
};

TEST_F(ProgressActionsTest, PercentageAtStartMiddleAndEnd) {
    struct Case {
        const char* name;
        float initial;
        std::function<ActionInterval*()> make;  // one second long
        float atStart, atMiddle, atEnd;
    };
    // Sine-out at half time is sin(pi / 4), so the middle is about 70.7 instead of the linear 50.
    const float sineOutMiddle = 100 * std::sin(3.14159265f / 4);
    // In the last case back-out gives about 1.088 at half time, which would be 108.8 percent, so
    // the timer's value has to be cut to 100.
    const Case cases[] = {
        {"ProgressTo from the timer's percentage", 20, [] { return ProgressTo::create(1, 60); }, 20, 40, 60},
        {"ProgressTo down", 80, [] { return ProgressTo::create(1, 0); }, 80, 40, 0},
        {"ProgressFromTo ignores the timer's percentage", 30, [] { return ProgressFromTo::create(1, 100, 0); }, 100,
         50, 0},
        {"ProgressTo under sine-out easing", 0, [] { return EaseSineOut::create(ProgressTo::create(1, 100)); }, 0,
         sineOutMiddle, 100},
        {"an overshooting curve is held at 100", 0, [] { return EaseBackOut::create(ProgressTo::create(1, 100)); }, 0,
         100, 100},
    };
    for (const Case& c : cases) {
        ProgressTimer* timer = runningBar(c.initial);
        timer->runAction(c.make());
        // A zero-length step starts the action at progress 0: a ProgressTo has taken its start
        // value but not moved the timer yet.
        step(0);
        EXPECT_NEAR(timer->getPercentage(), c.atStart, 1e-3) << c.name;
        runFor(0.5);
        EXPECT_NEAR(timer->getPercentage(), c.atMiddle, 1e-3) << c.name;
        runFor(0.5);
        EXPECT_FLOAT_EQ(timer->getPercentage(), c.atEnd) << c.name;
        EXPECT_EQ(timer->getNumberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(ProgressActionsTest, AProgressToInASequenceStartsFromThePercentageSetBeforeIt) {
    // A level-up cycle: fill to 100, reset to 0, fill to 40.
    ProgressTimer* timer = runningBar(30);
    timer->runAction(Sequence::create(ProgressTo::create(0.5f, 100),
                                      CallFunc::create([timer] { timer->setPercentage(0); }),
                                      ProgressTo::create(0.5f, 40), nullptr));
    runFor(0.25);
    EXPECT_NEAR(timer->getPercentage(), 65, 1e-3);
    // This lands halfway through the last part, which runs from the 0 set by the callback to 40. A
    // start value read when the action was created would be 30 and give 35 here.
    runFor(0.5);
    EXPECT_NEAR(timer->getPercentage(), 20, 1e-3);
    runFor(0.25);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 40);
}

TEST_F(ProgressActionsTest, ClonesAndReverses) {
    struct Case {
        const char* name;
        ActionInterval* action;  // null: not supported
        float initial;
        float atStart, atEnd;
    };
    ProgressTo* to = ProgressTo::create(2, 75);
    ProgressFromTo* fromTo = ProgressFromTo::create(2, 10, 90);
    const Case cases[] = {
        {"clone of ProgressTo starts from its own target", to->clone(), 50, 50, 75},
        {"clone of ProgressFromTo", fromTo->clone(), 0, 10, 90},
        {"reverse of ProgressFromTo", fromTo->reverse(), 0, 90, 10},
        {"reverse of its reverse", fromTo->reverse()->reverse(), 0, 10, 90},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.action, nullptr) << c.name;
        EXPECT_FLOAT_EQ(c.action->getDuration(), 2) << c.name;
        ProgressTimer* timer = runningBar(c.initial);
        c.action->startWithTarget(timer);
        // update() takes progress, not seconds, so 0 and 1 are the two ends although the action
        // lasts 2 seconds.
        c.action->update(0);
        EXPECT_FLOAT_EQ(timer->getPercentage(), c.atStart) << c.name;
        c.action->update(1);
        EXPECT_FLOAT_EQ(timer->getPercentage(), c.atEnd) << c.name;
    }
    EXPECT_EQ(to->reverse(), nullptr) << "a progress-to has no way back: its start is only known when it runs";
}

TEST_F(ProgressActionsTest, OnANodeThatIsNotATimerTheyDoNothing) {
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    director()->getRunningScene()->addChild(sprite);
    sprite->runAction(Sequence::create(ProgressTo::create(0.2f, 50), ProgressFromTo::create(0.2f, 0, 100), nullptr));
    // The two parts last 0.4 s together, so the sequence must be over by now even though its
    // target has no percentage to change.
    runFor(0.5);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(sprite->getContentSize(), Size(8, 4));
}

}  // namespace
