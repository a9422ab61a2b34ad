/*
 * Injects finger events into framework layers and checks how they are turned into clicks, double
 * clicks, drags, pinches and twists. listen() connects a layer's callbacks to a Record, the test
 * sends presses, moves and releases, and the counts in the Record show what the layer decided.
 * Layers share one static id, ZQBase::globalMovingTouchId, which names the finger in use and is -1
 * when there is none. By default it makes other layers refuse further fingers, so several tests
 * check that it is given back on release, removal or cancel. Time matters for double clicks and
 * for the advertisement event, which need runFor() or step().
 */
#include "framework/touch/ZQBase.h"
#include "framework/widgets/ZQLayer.h"

#include "support/EngineFixture.h"
#include "support/ZQTouchReset.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/InputInjector.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vec2;
namespace input = engine::input;

namespace {

// What a node's callbacks saw.
struct Record {
    // listen() never raises doubles or cancelled; the tests that need those two set the callbacks
    // themselves.
    int clicks = 0, doubles = 0, moving = 0, moveEnded = 0, ended = 0, cancelled = 0;
    std::vector<Vec2> movingAt;
};

class ZQTouchTest : public salon_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }

    // A size x size layer with its lower-left corner at (x, y), in the scene.
    ZQLayer* box(float x, float y, float size = 100) {
        ZQLayer* layer = ZQLayer::create();
        layer->setContentSize(engine::Size(size, size));
        layer->setPosition(Vec2(x, y));
        scene->addChild(layer);
        return layer;
    }
    ZQLayer* clickableBox(float x, float y, Record& record) {
        ZQLayer* layer = box(x, y);
        listen(layer, record, true, false);
        return layer;
    }
    // The callbacks keep a reference to the record, so it has to outlive the node's use of them.
    // Which ones are set matters too: a click callback makes the node clickable and a moving
    // callback makes it movable.
    static void listen(ZQBase* node, Record& record, bool click, bool move) {
        if (click) node->setOnClick([&record](engine::Node*, ZQTouchEvent*) { ++record.clicks; });
        if (move) {
            node->setOnMoving([&record](engine::Node* n, ZQTouchEvent*) {
                ++record.moving;
                // The position is read inside the callback, after the node has been moved for this
                // step.
                record.movingAt.push_back(n->getPosition());
            });
            node->setOnMoveEnded([&record](engine::Node*, ZQTouchEvent*) { ++record.moveEnded; });
        }
        node->setOnTouchEnded([&record](engine::Node*, ZQTouchEvent*) { ++record.ended; });
    }
    // The finger lifts at its last position, or where it was pressed if there are no steps, so the
    // release itself adds no movement.
    static void drag(int id, const Vec2& from, const std::vector<Vec2>& steps) {
        input::touchBegan(id, from);
        for (const Vec2& step : steps) input::touchMoved(id, step);
        input::touchEnded(id, steps.empty() ? from : steps.back());
    }

    salon_test::ZQTouchReset touches;
    engine::Scene* scene = nullptr;
};

// One row of the click-or-drag table: how far the finger goes, what the node reacts to, and how
// many click and move-ended calls must follow.
struct DecisionCase {
    const char* name;
    float dx, dy;
    bool clickable, movable;
    int clicks, moveEnded;
};

class ZQClickDecisionTest : public ZQTouchTest, public ::testing::WithParamInterface<DecisionCase> {};

}  // namespace

TEST_P(ZQClickDecisionTest, ClickOrMoveEnded) {
    const DecisionCase& c = GetParam();
    // The box spans 100 to 300, so with the press at 150 the finger stays inside it in each row.
    ZQLayer* node = box(100, 100, 200);
    Record record;
    listen(node, record, c.clickable, c.movable);
    const Vec2 start(150, 150);
    // Half the way first, then all of it: a row of 20 moves by 10 and then to 20, so the limit is
    // crossed during the drag and not on its first step.
    drag(1, start, {start + Vec2(c.dx / 2, c.dy / 2), start + Vec2(c.dx, c.dy)});
    EXPECT_EQ(record.clicks, c.clicks);
    EXPECT_EQ(record.moveEnded, c.moveEnded);
    EXPECT_EQ(record.ended, 1);
    EXPECT_EQ(ZQBase::globalMovingTouchId, -1);
}

INSTANTIATE_TEST_SUITE_P(Table, ZQClickDecisionTest,
                         ::testing::Values(DecisionCase{"JustInsideBothAxes", 14.9f, 14.9f, true, false, 1, 0},
                                           DecisionCase{"FifteenAlongX", 15, 0, true, false, 0, 0},
                                           DecisionCase{"FifteenAlongY", 0, -15, true, false, 0, 0},
                                           DecisionCase{"TapOnClickableAndMovable", 0, 0, true, true, 1, 0},
                                           DecisionCase{"SmallDragOnClickableAndMovable", 14.9f, 0, true, true, 1, 0},
                                           DecisionCase{"DragOnClickableAndMovable", 20, 0, true, true, 0, 1},
                                           DecisionCase{"TapOnMovableOnly", 0, 0, false, true, 0, 1}),
                         [](const ::testing::TestParamInfo<DecisionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ZQTouchTest, DoubleClickWithinTheSpeed) {
    struct Case {
        double gap;
        bool withDoubleCallback;
        int clicks, doubles;
    };
    // A gap of exactly 250 ms still counts as a double click and 251 ms does not. Without a
    // double-click callback, quick taps are simply two clicks.
    for (const Case& c : {Case{0.250, true, 1, 1}, Case{0.251, true, 2, 0}, Case{0.100, false, 2, 0}}) {
        ZQLayer* node = box(100, 100);
        Record record;
        listen(node, record, true, false);
        if (c.withDoubleCallback) node->setOnDoubleClick([&record](engine::Node*, ZQTouchEvent*) { ++record.doubles; });
        // The first tap clicks at once without waiting for a second. When the second one completes
        // a double click it adds no click of its own, hence 1 and 1.
        input::tap(1, Vec2(150, 150));
        runFor(c.gap);
        input::tap(1, Vec2(150, 150));
        EXPECT_EQ(record.clicks, c.clicks) << c.gap;
        EXPECT_EQ(record.doubles, c.doubles) << c.gap;
        // The callbacks refer to this round's record, so the node has to go before the record
        // does.
        node->removeFromParent();
        runFor(1);
    }
}

TEST_F(ZQTouchTest, ANodeRemovedMidTouchReleasesTheSharedTouch) {
    Record a, b;
    ZQLayer* first = clickableBox(0, 0, a);
    clickableBox(300, 300, b);
    input::touchBegan(1, Vec2(50, 50));
    EXPECT_EQ(ZQBase::globalMovingTouchId, 1);
    first->removeFromParent();
    // Removal in the middle of a touch has to give the shared id back, or no other node could take
    // a finger until the end of time.
    EXPECT_EQ(ZQBase::globalMovingTouchId, -1);
    input::tap(2, Vec2(350, 350));
    // Finger 1 lifts after its node has gone, which must not count as a click.
    input::touchEnded(1, Vec2(50, 50));
    EXPECT_EQ(b.clicks, 1);
    EXPECT_EQ(a.clicks, 0);
}

TEST_F(ZQTouchTest, AClickMayRemoveTheNodeItself) {
    ZQLayer* node = box(100, 100);
    int ended = 0;
    // This drops the scene's reference in the middle of handling the release. The node must last
    // until the ended callback has run and the shared id is reset.
    node->setOnClick([](engine::Node* n, ZQTouchEvent*) { n->removeFromParent(); });
    node->setOnTouchEnded([&ended](engine::Node*, ZQTouchEvent*) { ++ended; });
    // The frame also empties the pool that held the new node; without it the count would be higher
    // and the removal would not test anything.
    step();  // only the scene holds the node now
    ASSERT_EQ(node->getReferenceCount(), 1u);
    input::tap(1, Vec2(150, 150));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(ZQBase::globalMovingTouchId, -1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ZQTouchTest, AnotherNodesTouchIsRefusedUnlessOneNodeOnceIsOff) {
    Record a, b;
    clickableBox(0, 0, a);
    ZQLayer* second = clickableBox(300, 300, b);
    input::touchBegan(1, Vec2(50, 50));
    // Finger 1 still holds the shared id, so the second node refuses finger 2.
    input::tap(2, Vec2(350, 350));
    EXPECT_EQ(b.clicks, 0);
    // Switched off on the node that is asked to take the second finger; the first node's setting
    // is left as it was.
    second->setTouchOneNodeOnce(false);
    input::tap(2, Vec2(350, 350));
    EXPECT_EQ(b.clicks, 1);
    input::touchEnded(1, Vec2(50, 50));
    EXPECT_EQ(a.clicks, 1);
}

TEST_F(ZQTouchTest, VetoedStepsInRelativeAndAbsoluteMode) {
    for (bool relative : {true, false}) {
        ZQLayer* node = box(100, 100, 300);
        node->setRelativeMove(relative);
        Record record;
        listen(node, record, false, true);
        int step = 0;
        // Returning false forbids a step before it happens; the counter picks the second of the
        // three.
        node->setOnWillMoveTo([&step](engine::Node*, ZQTouchEvent*) { return ++step != 2; });
        drag(1, Vec2(150, 150), {Vec2(160, 150), Vec2(170, 150), Vec2(180, 150)});
        // The vetoed step is lost in relative mode; absolute mode places from the start again.
        EXPECT_EQ(node->getPosition(), relative ? Vec2(120, 100) : Vec2(130, 100)) << relative;
        // A forbidden step brings no moving callback, so three moves give two calls.
        EXPECT_EQ(record.moving, 2) << relative;
        EXPECT_EQ(record.moveEnded, 1) << relative;
        node->removeFromParent();
    }
}

TEST_F(ZQTouchTest, MoveLimitsClampEachAxis) {
    ZQLayer* node = box(50, 0, 300);
    Record record;
    listen(node, record, false, true);
    // The rectangle limits the node's position, not its area: x may go from 0 to 100 and y must
    // stay at 0.
    node->setMoveAbleRect(engine::Rect(0, 0, 100, 0));
    // 50 + 300 would be 350 and is held at 100.
    drag(1, Vec2(100, 100), {Vec2(400, 150)});
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    // 100 - 400 would be -300 and is held at 0.
    drag(1, Vec2(100, 100), {Vec2(-300, 60)});
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));

    // One axis only: the other keeps its coordinate.
    node->setMoveAbleRect(engine::Rect::ZERO);
    node->setVerticalMove(false);
    drag(1, Vec2(100, 100), {Vec2(130, 170)});
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
}

TEST_F(ZQTouchTest, PinchScalesByTheFingerDistanceAndClamps) {
    ZQLayer* node = box(0, 0, 700);
    // Zooming needs touches, so this switch makes the node clickable even before a callback is
    // set.
    node->setZoomAble(true);
    EXPECT_TRUE(node->isClickAble());
    Record record;
    listen(node, record, true, false);

    input::touchBegan(1, Vec2(200, 300));
    input::touchBegan(2, Vec2(300, 300));
    input::touchMoved(2, Vec2(300, 300));  // records 100 points
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    input::touchMoved(2, Vec2(372, 300));  // 172 points on a 720-point window
    EXPECT_NEAR(node->getScale(), 1.2f, 1e-5f);
    // The fingers are now 500 points apart, which drives the scale into its upper limit of 2.
    input::touchMoved(2, Vec2(700, 300));
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    // Closing the fingers in three moves, to 300, 150 and 60 points apart, brings the scale down
    // to its lower limit of 0.5.
    for (float x : {500.0f, 350.0f, 260.0f}) input::touchMoved(2, Vec2(x, 300));
    EXPECT_FLOAT_EQ(node->getScale(), 0.5f);
    input::touchEnded(2, Vec2(260, 300));
    input::touchEnded(1, Vec2(200, 300));
    EXPECT_EQ(record.clicks, 0) << "a pinch is no click";

    // A negative scale keeps its sign (the mirrored node takes touches on the whole window).
    node->setScale(-1);
    node->setCustomizeTouchRect(engine::Rect(0, 0, 720, 1280), false);
    input::touchBegan(1, Vec2(200, 300));
    input::touchBegan(2, Vec2(300, 300));
    input::touchMoved(2, Vec2(300, 300));
    input::touchMoved(2, Vec2(372, 300));
    // The size grows as before, from 1 to 1.2, and the minus sign stays.
    EXPECT_NEAR(node->getScale(), -1.2f, 1e-5f);
    input::touchesEnded({{1, Vec2(200, 300)}, {2, Vec2(372, 300)}});
}

TEST_F(ZQTouchTest, TwistRotatesByTheChangeOfTheFingersAngle) {
    ZQLayer* node = box(0, 0, 700);
    node->setRotateAble(true);
    input::touchBegan(1, Vec2(200, 300));
    input::touchBegan(2, Vec2(300, 300));
    input::touchMoved(2, Vec2(300, 300));  // records the distance
    input::touchMoved(2, Vec2(300, 400));  // records 45 degrees
    EXPECT_FLOAT_EQ(node->getRotation(), 0);
    // The line between the fingers turns from 45 to 90 degrees counterclockwise. Rotation counts
    // clockwise, so 0 - 45 is kept as 315.
    input::touchMoved(2, Vec2(200, 400));  // 90 degrees: turned 45 the other way
    EXPECT_NEAR(node->getRotation(), 315, 1e-3);
    input::touchEnded(2, Vec2(200, 400));

    // After the second finger lifted the first one drags no more (the node is not movable)
    // and a new second finger starts no new twist during the same touch.
    input::touchBegan(3, Vec2(300, 300));
    input::touchMoved(3, Vec2(300, 400));
    // The same path as in the first twist; had a new one begun, the node would have turned
    // further, to 270.
    input::touchMoved(3, Vec2(200, 400));
    EXPECT_NEAR(node->getRotation(), 315, 1e-3);
    input::touchesEnded({{1, Vec2(200, 300)}, {3, Vec2(200, 400)}});
}

TEST_F(ZQTouchTest, ASecondFingerOnANodeThatDoesNotZoomIsIgnored) {
    ZQLayer* node = box(0, 0, 700);
    Record record;
    listen(node, record, false, true);
    input::touchBegan(1, Vec2(200, 300));
    input::touchBegan(2, Vec2(300, 300));
    // Finger 2 travels 100 points without effect. The move of finger 1 by 10 is the one that drags
    // the node.
    input::touchMoved(2, Vec2(400, 300));
    input::touchMoved(1, Vec2(210, 300));
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    input::touchesEnded({{1, Vec2(210, 300)}, {2, Vec2(400, 300)}});
}

TEST_F(ZQTouchTest, TheAdvertisementStartEndsThePressOnTheNextFrame) {
    ZQLayer* node = box(100, 100);
    Record record;
    listen(node, record, true, false);
    input::touchBegan(1, Vec2(150, 150));
    // The event only marks the press for ending, so the click count is still 0 until a frame has
    // run. The finger has not moved by then, so the press ends as a click.
    director()->getEventDispatcher()->dispatchCustomEvent("_kxGetFreeStartedZQBase");
    EXPECT_EQ(record.clicks, 0);
    step();
    EXPECT_EQ(record.clicks, 1);
    EXPECT_EQ(record.ended, 1);
    EXPECT_EQ(ZQBase::globalMovingTouchId, -1);
    // The real finger is ignored from now on.
    input::touchMoved(1, Vec2(152, 150));
    input::touchEnded(1, Vec2(152, 150));
    EXPECT_EQ(record.clicks, 1);
    EXPECT_EQ(record.ended, 1);
}

TEST_F(ZQTouchTest, CancelThisTouchDropsItWithoutCallbacks) {
    ZQLayer* node = box(100, 100);
    Record record;
    listen(node, record, true, false);
    // This callback is asked while the press is being taken. Dropping the touch in here wins over
    // the true it returns.
    node->setOnTouchAble([node](engine::Node*, ZQTouchEvent* event) {
        node->cancelThisTouch(event->touch);
        return true;
    });
    input::tap(1, Vec2(150, 150));
    EXPECT_EQ(record.clicks, 0);
    EXPECT_EQ(record.ended, 0);
    // No press colour may be left behind, since no release will come to clear it.
    EXPECT_EQ(node->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(ZQBase::globalMovingTouchId, -1);
}

TEST_F(ZQTouchTest, HiddenOrDisabledNodesTakeNoTouch) {
    ZQLayer* parent = box(0, 0, 400);
    ZQLayer* node = ZQLayer::create();
    node->setContentSize(engine::Size(100, 100));
    node->setPosition(Vec2(100, 100));
    parent->addChild(node);
    Record record;
    listen(node, record, true, false);

    // The node itself is visible; a hidden parent is enough to keep touches away from it.
    parent->setVisible(false);
    input::tap(1, Vec2(150, 150));
    EXPECT_EQ(record.clicks, 0);
    // Set on the node, this also overrides the hidden parent.
    node->setInvisibleTouchAble(true);
    input::tap(1, Vec2(150, 150));
    EXPECT_EQ(record.clicks, 1);

    // Being disabled still wins, although the node accepts touches while invisible.
    node->setEnabled(false);
    input::tap(1, Vec2(150, 150));
    EXPECT_EQ(record.clicks, 1);
}

TEST_F(ZQTouchTest, CustomRectangleWithAHole) {
    ZQLayer* node = box(0, 0, 400);
    Record record;
    listen(node, record, true, false);
    node->setCustomizeTouchRect(engine::Rect(100, 100, 200, 200), false);
    node->setCustomizeHollowTouchRect(engine::Rect(150, 150, 50, 50));
    // (50, 50) lies on the node but outside the custom rectangle, (175, 175) falls into the hole,
    // and (120, 120) is the one that clicks.
    for (const Vec2& point : {Vec2(50, 50), Vec2(175, 175), Vec2(120, 120)}) input::tap(1, point);
    EXPECT_EQ(record.clicks, 1);
    node->cancelCustomizeTouchRect();
    // The point refused before now clicks, because the node's own area counts again.
    input::tap(1, Vec2(50, 50));
    EXPECT_EQ(record.clicks, 2);
}

TEST_F(ZQTouchTest, ASceneGraphListenerKeepsItsPriority) {
    ZQLayer* node = box(0, 0);
    // Becoming clickable without a priority puts the listener in scene-graph order, and a later
    // priority is ignored.
    node->setClickAble(true);
    node->setTouchPriority(5);
    EXPECT_EQ(node->getTouchPriority(), 0);

    ZQLayer* fixed = ZQLayer::create();
    // Here the order is reversed: the priority comes before the node is clickable, so the listener
    // gets a fixed one, and that can still be changed afterwards.
    fixed->setTouchPriority(-3);
    fixed->setTouchPriority(-4);
    scene->addChild(fixed);
    fixed->setClickAble(true);
    fixed->setTouchPriority(-5);
    EXPECT_EQ(fixed->getTouchPriority(), -5);
}

TEST_F(ZQTouchTest, DragEventsCarryOffsetsAndSwipeTests) {
    ZQLayer* node = box(0, 0, 700);
    std::vector<ZQTouchEvent> events;
    // The event is copied, so its values can be compared after the callback has returned.
    node->setOnMoving([&events](engine::Node*, ZQTouchEvent* event) { events.push_back(*event); });
    drag(1, Vec2(300, 300), {Vec2(280, 303), Vec2(200, 301)});
    ASSERT_EQ(events.size(), 2u);
    const ZQTouchEvent& last = events.back();
    // dx and dy count from the press at (300, 300), while stepX counts from the previous move: 200
    // - 280 = -80. maxDy keeps the furthest sideways distance, 3, although the finger came back to
    // 1.
    EXPECT_FLOAT_EQ(last.dx, -100);
    EXPECT_FLOAT_EQ(last.dy, 1);
    EXPECT_FLOAT_EQ(last.maxDy, 3);
    EXPECT_FLOAT_EQ(last.stepX, -80);
    EXPECT_FLOAT_EQ(last.x, -100);  // the node's new position
    EXPECT_TRUE(last.isDragOutLeft(2, 10, 50));
    EXPECT_FALSE(last.isDragOutRight(2, 10, 50));
    // The furthest point counts, not the last one: the final dy of 1 would have passed an
    // allowance of 2.
    EXPECT_FALSE(last.isDragOutLeft(2, 2, 50)) << "went 3 points sideways";
    EXPECT_TRUE(last.isDragOut(2, 10, 50));
    EXPECT_FALSE(last.isDragOutUpDown(2, 10, 50));
}

TEST_F(ZQTouchTest, ACancelledPressTellsItsCallbackAndStillClicksWhenItQualifies) {
    ZQLayer* node = box(100, 100);
    Record record;
    listen(node, record, true, false);
    std::vector<Vec2> cancelledAt;
    node->setOnTouchCancelled([&](engine::Node*, ZQTouchEvent* event) {
        ++record.cancelled;
        // The distances are noted here to show that they already include the place of the cancel,
        // 5 points to the right of the press.
        cancelledAt.push_back(Vec2(event->dx, event->dy));
    });

    // Cancelled where it was pressed: the cancel callback, then the ordinary end with its click.
    input::touchBegan(1, Vec2(150, 150));
    EXPECT_NE(node->getColor(), engine::Color3B::WHITE) << "pressed";
    input::touchCancelled(1, Vec2(155, 150));
    EXPECT_EQ(record.cancelled, 1);
    EXPECT_EQ(record.clicks, 1);
    EXPECT_EQ(record.ended, 1);
    ASSERT_EQ(cancelledAt.size(), 1u);
    EXPECT_FLOAT_EQ(cancelledAt[0].x, 5);
    EXPECT_EQ(node->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(ZQBase::globalMovingTouchId, -1);

    // Moved 15 points or more before the cancel: no click, the callback still runs.
    input::touchBegan(1, Vec2(150, 150));
    input::touchMoved(1, Vec2(170, 150));
    input::touchCancelled(1, Vec2(170, 150));
    EXPECT_EQ(record.cancelled, 2);
    EXPECT_EQ(record.clicks, 1);
    EXPECT_EQ(record.ended, 2);

    // Dropped by code first: the cancel is ignored.
    node->setOnTouchAble([node](engine::Node*, ZQTouchEvent* event) {
        node->cancelThisTouch(event->touch);
        return true;
    });
    input::touchBegan(1, Vec2(150, 150));
    input::touchCancelled(1, Vec2(150, 150));
    // The counts run on from the two presses above, so unchanged numbers mean that neither
    // callback ran.
    EXPECT_EQ(record.cancelled, 2);
    EXPECT_EQ(record.clicks, 1);
}

TEST_F(ZQTouchTest, ASwallowingNodeStopsTheListenersBehindIt) {
    // Behind: a plain listener on a node under the framework node in scene-graph order.
    engine::Node* behind = engine::Node::create();
    scene->addChild(behind);
    int behindBegan = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Takes a touch wherever it lands, so the count shows each press that gets past the node in
    // front.
    listener->onTouchBegan = [&behindBegan](engine::Touch*, engine::Event*) {
        ++behindBegan;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, behind);
    Record front;
    ZQLayer* node = clickableBox(100, 100, front);
    EXPECT_TRUE(node->isTouchSwallowsTouches()) << "swallows by default";

    input::tap(1, Vec2(150, 150));
    EXPECT_EQ(front.clicks, 1);
    EXPECT_EQ(behindBegan, 0);
    input::tap(1, Vec2(350, 350));  // beside the node: the one behind has it
    EXPECT_EQ(behindBegan, 1);

    // Changing this after the listener is in place takes effect with the next press.
    node->setTouchSwallowsTouches(false);
    input::tap(1, Vec2(150, 150));
    EXPECT_EQ(front.clicks, 2);
    EXPECT_EQ(behindBegan, 2) << "passed on once the node no longer swallows";
}
