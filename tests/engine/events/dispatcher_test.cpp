/*
 * Checks the order in which the engine's event dispatcher calls its listeners, who is left out,
 * and what happens when listeners come, go or change while an event is under way. The fixture
 * builds nodes and listeners whose callbacks append a label to one shared log; a test then injects
 * touches or keys, or dispatches a custom event, and compares the whole log with the expected
 * sequence. Taking the log also empties it, so one test can check several rounds in turn. Tests
 * that need ids, key codes or positions collect them in local vectors instead.
 */
#include "support/EngineFixture.h"

#include "engine/events/CustomEventType.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/InputInjector.h"
#include "engine/platform/Log.h"
#include "engine/scene/Application.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/scene/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using salon_test::EngineTest;

namespace {

using Log = std::vector<std::string>;
using Key = EventKeyboard::KeyCode;

// Adds node and listener helpers to the engine fixture. The listeners they make write to the
// fixture's log through this, so a callback must not run after the test object is gone.
class DispatcherTest : public EngineTest {
protected:
    EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

    // The local z goes to addChild and orders the node among its siblings, while the global z is
    // set on the node itself and outranks the tree order. With the defaults, both are 0.
    Node* addNode(Node* parent, const std::string& name, int z = 0, float globalZ = 0) {
        Node* node = Node::create();
        node->setName(name);
        node->setGlobalZOrder(globalZ);
        parent->addChild(node, z);
        return node;
    }

    // A one-by-one listener that logs "<name>:<phase>" and claims when asked.
    EventListenerTouchOneByOne* touchListener(const std::string& name, bool claims, bool swallows) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // The name and the answer are copied into the callback, because the parameters are gone by
        // the time a touch arrives. The began entry is logged before the answer is returned, so a
        // listener that refuses a touch still shows up in the log.
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            log.push_back(name + ":began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        return listener;
    }

    // Most tests use the default event name ping and tell their listeners apart by the label
    // alone, so the log reads as the order of the calls.
    EventListenerCustom* customListener(const std::string& name, const std::string& event = "ping") {
        return EventListenerCustom::create(event, [this, name](EventCustom*) { log.push_back(name); });
    }

    // Swapping with an empty vector hands out the entries and clears the log in one step. Without
    // the clearing, a second check in the same test would see the first round's entries again.
    Log take() {
        Log out;
        out.swap(log);
        return out;
    }

    Log log;
};

TEST_F(DispatcherTest, SwallowingStopsATouchAtTheFrontMostClaimer) {
    Scene* scene = runScene();
    Node* back = addNode(scene, "back", 0);
    Node* front = addNode(scene, "front", 1);
    Node* overlay = addNode(scene, "overlay", -1, 5.0f);  // drawn first, but above everything by global z
    // All three listeners claim the touch, but overlay does not swallow it. The touch therefore
    // passes from overlay to front, which swallows it, and back never hears of it. The moved and
    // ended phases go to the same two claimers in the same order.
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("back", true, true), back);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("front", true, true), front);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("overlay", true, false), overlay);

    input::touchBegan(0, Vec2(10, 10));
    input::touchMoved(0, Vec2(12, 10));
    input::touchEnded(0, Vec2(12, 10));
    EXPECT_EQ(take(),
              (Log{"overlay:began", "front:began", "overlay:moved", "front:moved", "overlay:ended", "front:ended"}));

    front->setLocalZOrder(-2);  // now behind the back node
    // A new touch id starts a new round of claims, so the changed z order takes effect here. The
    // local z values are now front -2, overlay -1 and back 0, with overlay still first through its
    // global z. A tap has no moved phase, hence four entries.
    input::tap(1, Vec2(10, 10));
    EXPECT_EQ(take(), (Log{"overlay:began", "back:began", "overlay:ended", "back:ended"}));
}

TEST_F(DispatcherTest, OnlyClaimersGetTheRestOfATouch) {
    Scene* scene = runScene();
    // This listener has swallowing switched on but answers false. Swallowing counts only together
    // with a claim, so the touch goes on to the node behind, and the cancel reaches just the
    // listener that claimed.
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("refuses", false, true), addNode(scene, "a", 1));
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("claims", true, false), addNode(scene, "b"));
    input::touchBegan(0, Vec2());
    input::touchCancelled(0, Vec2());
    EXPECT_EQ(take(), (Log{"refuses:began", "claims:began", "claims:cancelled"}));
}

TEST_F(DispatcherTest, SwallowingMayBeSwitchedOnAfterTheClaim) {
    Scene* scene = runScene();
    auto* first = touchListener("first", true, false);
    dispatcher()->addEventListenerWithSceneGraphPriority(first, addNode(scene, "front", 1));
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("second", true, false), addNode(scene, "b"));
    input::touchBegan(0, Vec2());
    // Both listeners have claimed the touch by now. The flag is read again at the next phase, so
    // the move stops at first and second misses it although its claim still stands.
    first->setSwallowTouches(true);
    input::touchMoved(0, Vec2(1, 1));
    EXPECT_EQ(take(), (Log{"first:began", "second:began", "first:moved"}));
}

// Negative priorities run before the scene graph and positive ones after it, from low to high. The
// listeners are added out of order on purpose: the expected result is -5, -1, the nodes from front
// to back, then the two at 1 in the order they were added.
TEST_F(DispatcherTest, FixedPrioritiesSurroundTheSceneGraph) {
    Scene* scene = runScene();
    dispatcher()->addEventListenerWithFixedPriority(customListener("+1"), 1);
    dispatcher()->addEventListenerWithFixedPriority(customListener("-1"), -1);
    dispatcher()->addEventListenerWithSceneGraphPriority(customListener("back node"), addNode(scene, "back"));
    dispatcher()->addEventListenerWithFixedPriority(customListener("-5"), -5);
    dispatcher()->addEventListenerWithSceneGraphPriority(customListener("front node"), addNode(scene, "front", 3));
    dispatcher()->addEventListenerWithFixedPriority(customListener("+1 later"), 1);
    auto* zero = customListener("zero");
    {
        LogCapture capture;
        // The listener is refused with a log message, and its label is absent from the dispatch
        // below. The capture sits in a block of its own, so it ends before the event goes out.
        dispatcher()->addEventListenerWithFixedPriority(zero, 0);  // reserved for the scene graph
        EXPECT_TRUE(capture.contains("fixed priority 0"));
    }
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(take(), (Log{"-5", "-1", "front node", "back node", "+1", "+1 later"}));
}

TEST_F(DispatcherTest, AFixedPriorityCanChange) {
    runScene();
    auto* moving = customListener("moving");
    dispatcher()->addEventListenerWithFixedPriority(moving, -1);
    dispatcher()->addEventListenerWithFixedPriority(customListener("two"), 2);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(take(), (Log{"moving", "two"}));
    // Moving from -1 to 3 takes the listener past the one at 2, so the next dispatch has to use
    // the new order and not a sorted list kept from the first one.
    dispatcher()->setPriority(moving, 3);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(take(), (Log{"two", "moving"}));
}

// Changes made by a running callback follow two different rules. A removal counts at once, so
// later is skipped although its turn at priority 2 was still to come. An addition waits for the
// next dispatch, so added is silent in the first round even though 5 lies after the current
// position.
TEST_F(DispatcherTest, ListenersAddedOrRemovedDuringADispatch) {
    runScene();
    auto* later = customListener("later");
    auto* added = customListener("added");
    dispatcher()->addEventListenerWithFixedPriority(
        EventListenerCustom::create("ping",
                                    [&](EventCustom*) {
                                        log.push_back("first");
                                        dispatcher()->removeEventListener(later);
                                        dispatcher()->addEventListenerWithFixedPriority(added, 5);
                                    }),
        1);
    dispatcher()->addEventListenerWithFixedPriority(later, 2);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(take(), (Log{"first"}));
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(take(), (Log{"first", "added"}));
}

// The inner event is dispatched from within a callback of the outer one, and its listener removes
// a listener the outer loop has not reached yet. The outer loop must notice this when it resumes,
// so outer later is never logged.
TEST_F(DispatcherTest, NestedDispatchesAndRemovalInside) {
    runScene();
    auto* outerLater = customListener("outer later", "outer");
    dispatcher()->addEventListenerWithFixedPriority(
        EventListenerCustom::create("outer",
                                    [&](EventCustom*) {
                                        log.push_back("outer first");
                                        dispatcher()->dispatchCustomEvent("inner");
                                    }),
        1);
    dispatcher()->addEventListenerWithFixedPriority(outerLater, 2);
    dispatcher()->addEventListenerWithFixedPriority(
        EventListenerCustom::create("inner",
                                    [&](EventCustom*) {
                                        log.push_back("inner");
                                        dispatcher()->removeEventListener(outerLater);
                                    }),
        1);
    dispatcher()->dispatchCustomEvent("outer");
    EXPECT_EQ(take(), (Log{"outer first", "inner"}));
}

TEST_F(DispatcherTest, AListenerMayRemoveItselfAndEveryoneOfItsName) {
    runScene();
    dispatcher()->addEventListenerWithFixedPriority(
        EventListenerCustom::create("ping",
                                    [&](EventCustom*) {
                                        log.push_back("remover");
                                        // This removes the listener whose callback is running as
                                        // well as the one at priority 2. The callback must be able
                                        // to finish after that, and the second dispatch finds no
                                        // listeners, which leaves a single entry for two
                                        // dispatches.
                                        dispatcher()->removeCustomEventListeners("ping");
                                    }),
        1);
    dispatcher()->addEventListenerWithFixedPriority(customListener("other"), 2);
    dispatcher()->dispatchCustomEvent("ping");
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(take(), (Log{"remover"}));
    EXPECT_FALSE(dispatcher()->hasEventListener("ping"));
}

TEST_F(DispatcherTest, NodeListenersPauseOffSceneAndGoWithTheNode) {
    Scene* scene = runScene();
    Node* node = Node::create();
    // The extra reference keeps the node alive while it is outside the scene, both before it is
    // first added and after it is taken out without cleanup.
    node->retain();
    dispatcher()->addEventListenerWithSceneGraphPriority(customListener("node"), node);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_TRUE(take().empty());  // never entered: paused
    scene->addChild(node);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(take(), (Log{"node"}));
    // Passing false skips the cleanup, so the listener stays registered and is merely paused.
    // Adding the node again wakes it without a new registration.
    node->removeFromParentAndCleanup(false);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_TRUE(take().empty());
    scene->addChild(node);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(take(), (Log{"node"}));

    node->release();  // the scene still holds it
    // Giving up the test's reference changes nothing for the listener. After this the scene's
    // reference is the last one, so the removal below both cleans up and frees the node.
    EXPECT_EQ(dispatcher()->getListenerCount("ping"), 1u);
    node->removeFromParent();  // cleanup, then freed
    EXPECT_EQ(dispatcher()->getListenerCount("ping"), 0u);

    // This node has no parent and no extra reference, so the pool holds the only one. Its listener
    // is counted until the pool is drained, and must then be gone, or the dispatch below would
    // reach a freed node.
    Node* dying = Node::create();
    dispatcher()->addEventListenerWithSceneGraphPriority(customListener("dying"), dying);
    EXPECT_EQ(dispatcher()->getListenerCount("ping"), 1u);
    step();  // the frame pool frees the node, never added anywhere
    EXPECT_EQ(dispatcher()->getListenerCount("ping"), 0u);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_TRUE(take().empty());
}

TEST_F(DispatcherTest, AllAtOnceListenersGetOnlyTheTouchesNoOneSwallowed) {
    Scene* scene = runScene();
    auto* button = EventListenerTouchOneByOne::create();
    button->setSwallowTouches(true);
    button->onTouchBegan = [](Touch* touch, Event*) { return touch->getLocation().x < 100; };  // its area
    dispatcher()->addEventListenerWithSceneGraphPriority(button, addNode(scene, "button", 1));
    std::vector<std::vector<int>> seen;
    auto* pinch = EventListenerTouchAllAtOnce::create();
    // Stores one list of ids per call, so the result shows how often the listener was called as
    // well as which touches it was given.
    auto record = [&seen](const std::vector<Touch*>& touches, Event*) {
        std::vector<int> ids;
        for (Touch* touch : touches) ids.push_back(touch->getID());
        seen.push_back(ids);
    };
    pinch->onTouchesBegan = record;
    pinch->onTouchesEnded = record;
    dispatcher()->addEventListenerWithSceneGraphPriority(pinch, addNode(scene, "board"));

    // Touch 1 at x 50 is inside the button's area and is swallowed, while touch 2 at x 300 is
    // refused by the button and left over. The board therefore gets a list with just id 2, and the
    // same again when both touches end.
    input::touchesBegan({{1, Vec2(50, 50)}, {2, Vec2(300, 300)}});
    input::touchesEnded({{1, Vec2(50, 50)}, {2, Vec2(300, 300)}});
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{2}, {2}}));
    seen.clear();
    input::touchesBegan({{3, Vec2(10, 10)}});  // swallowed: no call at all
    EXPECT_TRUE(seen.empty());
}

// Keys are not swallowed: all three listeners hear both keys, ordered by z 2, 1, 0 and not by the
// order in which they were added. The numbers in the expected strings are the key codes, 6 for
// back and 18 for menu.
TEST_F(DispatcherTest, BackAndMenuReachEveryKeyListenerFrontMostFirst) {
    Scene* scene = runScene();
    std::vector<std::string> seen;
    for (const auto& [name, z] :
         {std::pair<const char*, int>{"scene toolbar", 0}, {"dialog toolbar", 2}, {"popup toolbar", 1}}) {
        auto* keys = EventListenerKeyboard::create();
        // The handler runs after this pass of the loop has ended, so it takes its own copy of the
        // label rather than a reference to a loop variable.
        const std::string label = name;
        keys->onKeyReleased = [&seen, label](Key key, Event*) {
            seen.push_back(label + ":" + std::to_string(static_cast<int>(key)));
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(keys, addNode(scene, name, z));
    }
    input::keyPress(Key::KEY_BACK);
    input::keyReleased(Key::KEY_MENU);
    EXPECT_EQ(seen, (std::vector<std::string>{"dialog toolbar:6", "popup toolbar:6", "scene toolbar:6",
                                              "dialog toolbar:18", "popup toolbar:18", "scene toolbar:18"}));
}

TEST_F(DispatcherTest, StopPropagationEndsTheDelivery) {
    runScene();
    dispatcher()->addEventListenerWithFixedPriority(EventListenerCustom::create("ping",
                                                                                [&](EventCustom* event) {
                                                                                    log.push_back("stopper");
                                                                                    // The remaining listeners are skipped for this
                                                                                    // event, so the one at priority 2 is not called
                                                                                    // although it is registered and enabled.
                                                                                    event->stopPropagation();
                                                                                }),
                                                    1);
    dispatcher()->addEventListenerWithFixedPriority(customListener("never"), 2);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(take(), (Log{"stopper"}));
}

TEST_F(DispatcherTest, NoNewTouchesOrKeysDuringATransition) {
    Scene* scene = runScene();
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("old", true, true), addNode(scene, "n"));
    input::touchBegan(0, Vec2());  // claimed before the transition
    director()->replaceScene(TransitionFade::create(0.8f, Scene::create()));
    // One step gets the transition going, after which input is suspended. Touch 1 is new and gets
    // no began call, but touch 0 was claimed earlier and must still deliver its end, or its
    // listener would wait for it forever.
    step();
    EXPECT_TRUE(dispatcher()->isInputSuspended());
    input::touchBegan(1, Vec2());
    input::touchEnded(0, Vec2());  // the claimed touch still ends
    EXPECT_EQ(take(), (Log{"old:began", "old:ended"}));
    int keys = 0;
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyReleased = [&keys](Key, Event*) { ++keys; };
    // A fixed priority keeps this listener independent of the scene being replaced, so the two key
    // presses differ only in whether the transition is running.
    dispatcher()->addEventListenerWithFixedPriority(keyboard, 1);
    input::keyPress(Key::KEY_BACK);
    EXPECT_EQ(keys, 0);
    // One second outlasts the 0.8 second fade, so input is open again for the second press. The
    // count of 1 also shows that the first press was dropped and not saved up.
    runFor(1.0);
    input::keyPress(Key::KEY_BACK);
    EXPECT_EQ(keys, 1);
}

TEST_F(DispatcherTest, SwitchedOffDeliversNothing) {
    runScene();
    dispatcher()->addEventListenerWithFixedPriority(customListener("l"), 1);
    dispatcher()->setEnabled(false);
    // An event sent while the dispatcher is off is lost, not queued: after switching on again, the
    // log holds one entry for the one new dispatch.
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_TRUE(take().empty());
    dispatcher()->setEnabled(true);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(take(), (Log{"l"}));
}

TEST_F(DispatcherTest, TypedCustomEventsCheckTheirPayload) {
    runScene();
    const CustomEventType<int> goods("GoodsNumIncrease");
    std::vector<int> received;
    // The payload arrives as a reference to the int given to dispatch, and the typed listener is
    // called only when the event carries that payload type.
    goods.listen([&received](int& count) { received.push_back(count); });
    int count = 3;
    goods.dispatch(count);
    EXPECT_EQ(received, (std::vector<int>{3}));
    LogCapture capture;
    char text[] = "from the bridge";
    dispatcher()->dispatchCustomEvent("GoodsNumIncrease", text);  // untyped: not for the typed listener
    std::string wrong = "3";
    // The event name matches but the payload is a string object, not an int. This call and the
    // untyped one above each leave a log message, which makes two, and received keeps its single
    // value.
    dispatcher()->dispatchTypedCustomEvent("GoodsNumIncrease", &wrong);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(capture.count("without its payload type"), 2u);
}

TEST_F(DispatcherTest, ForegroundDispatchesItsEvent) {
    // Constructing the object is enough to make it the current application, as the check below
    // shows. Its overrides write to the fixture's log through a pointer, which must be set before
    // launch calls the first of them.
    struct App : Application {
        Log* log;
        bool applicationDidFinishLaunching() override {
            log->push_back("launch");
            return true;
        }
        void applicationDidEnterBackground() override { log->push_back("background"); }
        void applicationWillEnterForeground() override { log->push_back("foreground"); }
    } app;
    app.log = &log;
    EXPECT_EQ(Application::getInstance(), &app);
    dispatcher()->addEventListenerWithFixedPriority(customListener("event", kEventComeToForeground), 1);
    EXPECT_TRUE(app.launch());
    // Entering the background adds just the override's entry. On the way back the override runs
    // first and the event follows, so a listener can count on the application's own foreground
    // work being done.
    app.enterBackground();
    app.enterForeground();
    EXPECT_EQ(take(), (Log{"launch", "background", "foreground", "event"}));
}

// A frame of 1080 pixels shown as 720 design units gives a scale of 1.5, and 2160 pixels become
// 1440 units in height. The pixel touch at (540, 1080) is thus (360, 720), the same place as the
// second touch. This is the centre of the screen, so the direction of the y axis does not matter.
TEST_F(DispatcherTest, InjectedTouchesInPixelsOrDesignUnits) {
    View* view = director()->getOpenGLView();
    view->setFrameSize(1080, 2160);
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::FIXED_WIDTH);
    Scene* scene = runScene();
    std::vector<Vec2> locations;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&locations](Touch* touch, Event*) {
        locations.push_back(touch->getLocation());
        // The answer false leaves both touches unclaimed, yet the view still lists them at the
        // end, as neither has been lifted.
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    input::touchBegan(0, Vec2(540, 1080), input::Units::PIXELS);
    input::touchBegan(1, Vec2(360, 720));
    ASSERT_EQ(locations.size(), 2u);
    EXPECT_EQ(locations[0], Vec2(360, 720));
    EXPECT_EQ(locations[1], Vec2(360, 720));
    EXPECT_EQ(view->getAllTouches().size(), 2u);
}

}  // namespace
