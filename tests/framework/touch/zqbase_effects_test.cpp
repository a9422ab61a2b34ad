/*
 * Drives framework layers in a running scene and checks what they do beyond deciding on clicks:
 * press and selection feedback, opacity and enabled state passed down the tree, saved properties,
 * cloning, following and the framework's own actions. Each test builds a small tree with layer(),
 * then calls the node or injects a touch and reads the properties back. Direct setters show at
 * once, while fades, moves, following and actions need step() or runFor() to advance the frames
 * first. Plain engine nodes are mixed into several trees because they lack the framework's state
 * and are treated differently.
 */
#include "framework/touch/ZQAction.h"
#include "framework/touch/ZQBase.h"
#include "framework/widgets/ZQLayer.h"

#include "support/EngineFixture.h"
#include "support/ZQTouchReset.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Boxed.h"
#include "engine/base/Random.h"
#include "engine/events/InputInjector.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using engine::Color3B;
using engine::Vec2;
namespace input = engine::input;

namespace {

// The colour of a pressed or selected layer under the feedback a new layer starts with; opacity
// 200 goes with it.
const Color3B kGrey(166, 166, 166);

class ZQEffectsTest : public salon_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }
    // With a null parent the layer stays loose and the caller has to add it somewhere, as the
    // clone test does for the protected node.
    ZQLayer* layer(engine::Node* parent, float x = 0, float y = 0, float size = 100) {
        ZQLayer* l = ZQLayer::create();
        l->setContentSize(engine::Size(size, size));
        l->setPosition(Vec2(x, y));
        if (parent) parent->addChild(l);
        return l;
    }
    salon_test::ZQTouchReset touches;
    engine::Scene* scene = nullptr;
};

}  // namespace

TEST_F(ZQEffectsTest, PressTurnsGreyAndReleaseRestoresWhite) {
    ZQLayer* node = layer(scene);
    int clicks = 0;
    // Setting a click callback also makes the layer clickable, so no separate switch is needed for
    // it to take touches.
    node->setOnClick([&clicks](engine::Node*, ZQTouchEvent*) { ++clicks; });
    // Red and 90 are set to show that they are lost: release writes white and 255 and does not
    // bring back the values from before the press.
    node->setColor(engine::Color3B::RED);
    node->setOpacity(90);
    input::touchBegan(1, Vec2(50, 50));
    EXPECT_EQ(node->getColor(), kGrey);
    EXPECT_EQ(node->getOpacity(), 200);
    input::touchEnded(1, Vec2(50, 50));
    EXPECT_EQ(node->getColor(), Color3B::WHITE);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ZQEffectsTest, AClickThatMovesAwayLosesItsFeedback) {
    ZQLayer* node = layer(scene, 0, 0, 300);
    node->setOnClick([](engine::Node*, ZQTouchEvent*) {});
    input::touchBegan(1, Vec2(50, 50));
    // 20 points is past the distance at which a press stops being a click, so the feedback goes
    // while the finger is still down. The 300-point layer keeps the finger inside throughout.
    input::touchMoved(1, Vec2(70, 50));
    EXPECT_EQ(node->getColor(), Color3B::WHITE);
    input::touchEnded(1, Vec2(70, 50));
}

TEST_F(ZQEffectsTest, SelectionKeepsTheFeedbackThroughPresses) {
    ZQLayer* node = layer(scene);
    bool reported = false;
    node->setOnSelected([&reported](engine::Node*, bool selected) { reported = selected; });
    node->setOnClick([](engine::Node*, ZQTouchEvent*) {});
    // The callback and the grey both come within this call, without a frame in between.
    node->setIsSelected(true);
    EXPECT_TRUE(reported);
    EXPECT_EQ(node->getColor(), kGrey);
    // The release in this tap would turn an unselected layer white.
    input::tap(1, Vec2(50, 50));
    EXPECT_EQ(node->getColor(), kGrey);
    EXPECT_EQ(node->getOpacity(), 200);
    node->setIsSelected(false);
    EXPECT_EQ(node->getColor(), Color3B::WHITE);
}

TEST_F(ZQEffectsTest, FeedbackSwitches) {
    ZQLayer* node = layer(scene);
    node->setOnClick([](engine::Node*, ZQTouchEvent*) {});
    // With the feedback off, neither press nor release writes a colour, so the red set by the
    // caller survives both.
    node->noClickMoveEffect();
    node->setColor(engine::Color3B::RED);
    input::touchBegan(1, Vec2(50, 50));
    EXPECT_EQ(node->getColor(), Color3B::RED);
    input::touchEnded(1, Vec2(50, 50));
    EXPECT_EQ(node->getColor(), Color3B::RED);

    node->defaultClickMoveEffect();
    input::touchBegan(1, Vec2(50, 50));
    // 180 belongs to this effect; the feedback a layer starts with presses to 200.
    EXPECT_EQ(node->getOpacity(), 180);
    input::touchEnded(1, Vec2(50, 50));
}

TEST_F(ZQEffectsTest, OpacityAndColourReachPlainChildrenOfANonCascadingLayer) {
    ZQLayer* root = layer(scene);
    root->setCascadeOpacityEnabled(false);
    ZQLayer* framework = layer(root);
    engine::Node* plain = engine::Node::create();
    root->addChild(plain);
    // With cascading off the parent's opacity does not reach the children when they are drawn, so
    // the call has to write it into each child, plain ones included.
    root->setOpacityAndChildren(50);
    EXPECT_EQ(root->getOpacity(), 50);
    EXPECT_EQ(framework->getOpacity(), 50);
    EXPECT_EQ(plain->getOpacity(), 50);
    // With cascading on, only the node itself is set.
    root->setCascadeOpacityEnabled(true);
    root->setOpacityAndChildren(70);
    EXPECT_EQ(plain->getOpacity(), 50);
    // The child keeps its own 50 and is shown at 50 * 70 / 255, which integer division makes 13.
    EXPECT_EQ(plain->getDisplayedOpacity(), 50 * 70 / 255);
}

TEST_F(ZQEffectsTest, EnabledRunsDownThroughFrameworkNodesOnly) {
    ZQLayer* root = layer(scene);
    ZQLayer* child = layer(root);
    engine::Node* plain = engine::Node::create();
    root->addChild(plain);
    ZQLayer* belowPlain = layer(plain);
    ZQLayer* grandChild = layer(child);
    // The second argument passes the state down from layer to layer. The plain node ends that
    // walk, so the layer below it stays enabled.
    root->setEnabled(false, true);
    EXPECT_FALSE(child->isEnabled());
    EXPECT_FALSE(grandChild->isEnabled());
    EXPECT_TRUE(belowPlain->isEnabled());

    // Without passing down, the root alone is enabled and the child keeps its false.
    root->setEnabled(true, false);
    EXPECT_FALSE(child->isEnabled());
    // All three layers save their state here, false for child and grandchild. The next line
    // overwrites the saved value of the root and its direct child, so restoring gives the child
    // true and the grandchild its old false.
    root->saveCurrentEnabled(true);
    root->setSavedEnabled(true, true);
    root->restoreSavedEnabled(true);
    EXPECT_TRUE(child->isEnabled());
    EXPECT_FALSE(grandChild->isEnabled()) << "setSavedEnabled reaches the direct children only";
}

TEST_F(ZQEffectsTest, FadeInSavedOpacityEndsAtTheSavedValue) {
    ZQLayer* root = layer(scene);
    root->setCascadeOpacityEnabled(false);
    ZQLayer* child = layer(root);
    child->setSavedOpacity(128);
    engine::Node* plain = engine::Node::create();
    root->addChild(plain);
    root->runActionFadeInSavedOpacity(0.2f);
    // Half of the 0.2 s fade: the child is still on its way up to 128.
    step(0.1);
    EXPECT_EQ(root->getOpacity(), 255) << "a non-cascading layer does not fade itself";
    EXPECT_LT(child->getOpacity(), 128);
    runFor(0.2);
    EXPECT_EQ(child->getOpacity(), 128);
    EXPECT_EQ(plain->getOpacity(), 255) << "a plain node has no saved opacity";
}

TEST_F(ZQEffectsTest, FadeOutOfANonCascadingLayer) {
    ZQLayer* root = layer(scene);
    root->setCascadeOpacityEnabled(false);
    ZQLayer* framework = layer(root);
    engine::Node* plain = engine::Node::create();
    root->addChild(plain);
    engine::Node* hiddenPlain = engine::Node::create();
    // Hidden before the fade starts, so that the fade can be seen to pass it over.
    hiddenPlain->setVisible(false);
    root->addChild(hiddenPlain);

    root->runActionFadeOut(0.3f, 0, true, 0, false);
    // 0.2 s of the 0.3 s have passed. The layer may be hidden only after the fade has ended, which
    // the next 0.15 s cover.
    runFor(0.2);
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(root->getOpacity(), 255) << "the layer itself does not fade";
    runFor(0.15);
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(framework->getOpacity(), 0);
    EXPECT_TRUE(framework->isVisible()) << "depth 0 hides no framework child";
    EXPECT_EQ(plain->getOpacity(), 0);
    EXPECT_FALSE(plain->isVisible());
    EXPECT_EQ(hiddenPlain->getOpacity(), 255) << "hidden plain children are left alone";
}

TEST_F(ZQEffectsTest, SavedPropertiesComeBack) {
    ZQLayer* node = layer(scene, 10, 20);
    node->setRotation(30);
    // Different factors for x and y, so that restoring one value for both axes would fail.
    node->setScale(2, 3);
    node->setLocalZOrder(4);
    node->setGlobalZOrder(5.7f);
    node->setOpacity(99);
    node->saveCurrentProperties();
    // The global order is a float but is saved as a whole number, so 5.7 comes back as 5.
    EXPECT_EQ(node->getSavedGlobalZOrder(), 5);
    node->setPosition(Vec2(0, 0));
    node->setScale(1);
    node->setOpacity(255);
    // A duration turns the restore into an action, so the position stays put until frames run. The
    // scale and opacity calls below take effect at once.
    node->restoreSavedPosition(0.5f);
    node->restoreSavedScale();
    node->restoreSavedOpacity();
    EXPECT_EQ(node->getScaleY(), 3);
    EXPECT_EQ(node->getOpacity(), 99);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0)) << "moves over the duration";
    runFor(0.5);
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
}

TEST_F(ZQEffectsTest, RestoreWithEnabledSwitchesAroundTheMove) {
    ZQLayer* node = layer(scene);
    ZQLayer* child = layer(node);
    node->saveCurrentPosition();
    node->setPosition(Vec2(100, 0));
    bool done = false;
    // The node and its children are disabled for the move and enabled again after it. The two
    // times add up to 0.3 s, so at 0.35 s the callback has run as well.
    node->restoreSavedPosition(0.2f, false, true, true, 0.1f, [&done] { done = true; });
    step(0.05);
    EXPECT_FALSE(child->isEnabled());
    runFor(0.3);
    EXPECT_TRUE(child->isEnabled());
    EXPECT_TRUE(done);
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
}

TEST_F(ZQEffectsTest, UserObjectIsRetainedBeforeTheOldOneIsReleased) {
    ZQLayer* node = layer(scene);
    engine::Ref* object = engine::Integer::create(3);
    object->retain();
    node->setUserRef(object);
    object->release();
    // The count is 2 before this call, 3 after the new retain and 2 again after the release.
    // Releasing first would destroy an object that nobody else holds.
    node->setUserRef(object);                    // the same object again stays alive
    EXPECT_EQ(object->getReferenceCount(), 2u);  // the node's and the frame pool's
    node->setUserRef(nullptr);
    EXPECT_EQ(object->getReferenceCount(), 1u);
}

TEST_F(ZQEffectsTest, SpacesAndFollowing) {
    ZQLayer* left = layer(scene, 100, 100);
    left->setScale(2);
    ZQLayer* inner = layer(left, 10, 10);
    ZQLayer* right = layer(scene, 400, 0);
    right->setRotation(30);
    // The inner layer's offset is doubled by its parent: 100 + 2 * 10 = 120 on each axis.
    EXPECT_EQ(inner->getPositionWorld(), Vec2(120, 120));
    EXPECT_EQ(inner->getPositionInNode(scene), Vec2(120, 120));
    EXPECT_EQ(inner->getScaleInNode(scene), Vec2(2, 2));

    ZQLayer* follower = layer(right);
    // The flags make the follower match scale and rotation too. Its parent is turned by 30
    // degrees, so it needs -30 to appear upright like its target.
    follower->followNode(inner, Vec2(1, 0), true, true);
    step();
    // The offset of one point is laid along the turned axes of the parent, so it adds cos 30,
    // about 0.87, to x.
    EXPECT_NEAR(follower->getPositionWorld().x, 120 + std::cos(engine::degreesToRadians(30)), 1e-3f);
    EXPECT_FLOAT_EQ(follower->getScaleX(), 2);
    EXPECT_FLOAT_EQ(follower->getRotation(), -30);
    follower->followNode(nullptr);
    // The old target moves to world x 100; the follower keeps its last place because a null target
    // ended the following.
    inner->setPosition(Vec2(0, 0));
    step();
    EXPECT_NEAR(follower->getPositionWorld().x, 120 + std::cos(engine::degreesToRadians(30)), 1e-3f);
}

TEST_F(ZQEffectsTest, CloneCopiesPropertiesAndFrameworkChildren) {
    ZQLayer* source = layer(scene, 30, 40);
    source->setScale(2);
    source->setName("panel");
    source->setUserTag(7);
    source->setEnabled(false);
    source->setCustomizeTouchRect(engine::Rect(1, 2, 3, 4), true);
    int clicks = 0;
    source->setOnClick([&clicks](engine::Node*, ZQTouchEvent*) { ++clicks; });
    // 900 is not the default, so the copy's 250 proves that the value was left behind.
    source->setDoubleClickSpeed(900);
    ZQLayer* child = layer(source, 5, 5);
    child->setTag(11);
    source->addChild(engine::Node::create(), 3);  // a plain node is not copied
    source->getProtectedNode()->addChild(layer(nullptr));

    auto* copy = dynamic_cast<ZQLayer*>(source->clone(true, true)->nodeInstance());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPosition(), Vec2(30, 40));
    EXPECT_EQ(copy->getScale(), 2);
    EXPECT_EQ(copy->getName(), "panel");
    EXPECT_EQ(copy->getUserTag(), 7);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(copy->isClickAble());
    EXPECT_EQ(copy->getCustomizeTouchRect(), engine::Rect(1, 2, 3, 4));
    EXPECT_EQ(copy->getDoubleClickSpeed(), 250) << "the double-click speed is not copied";
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    EXPECT_EQ(copy->getChildren().at(0)->getTag(), 11);
    EXPECT_EQ(copy->getProtectedNode()->getChildrenCount(), 1u);

    // With both flags off the click callback is not copied, and the copy is not clickable either.
    auto* plainCopy = dynamic_cast<ZQLayer*>(source->clone(false, false)->nodeInstance());
    EXPECT_FALSE(plainCopy->isClickAble());
}

TEST_F(ZQEffectsTest, CloneToNodeKeepsTheOnScreenPlacement) {
    ZQLayer* holder = layer(scene, 100, 100);
    holder->setScale(2);
    ZQLayer* source = layer(holder, 10, 10);
    source->setLocalZOrder(6);
    ZQLayer* target = layer(scene, 50, 50);
    // The source appears at 100 + 2 * 10 = 120 in the scene. Under a target at 50 that becomes 70,
    // and the holder's scale of 2 moves into the clone itself.
    ZQBase* clone = source->cloneToNode(target, ZQBase::kOwnZOrder, false, false);
    engine::Node* node = clone->nodeInstance();
    EXPECT_EQ(node->getParent(), target);
    EXPECT_EQ(node->getLocalZOrder(), 6);
    EXPECT_EQ(node->getPosition(), Vec2(70, 70));
    EXPECT_EQ(node->getScaleX(), 2);
}

TEST_F(ZQEffectsTest, InstantActions) {
    ZQLayer* target = layer(scene);
    ZQLayer* child = layer(target);
    engine::Node* other = engine::Node::create();
    other->setVisible(false);
    scene->addChild(other);
    // Show and hide act on the node they are given, not on the one running them. The other three
    // act on the runner.
    target->runAction(engine::Sequence::create(ZQActionShow::create(other), ZQActionSetZOrder::create(9),
                                               ZQActionSetUserTag::create(2.5f),
                                               ZQActionSetEnabled::create(false, true)));
    // One frame is enough for the whole sequence, since none of its actions takes time.
    step();
    EXPECT_TRUE(other->isVisible());
    EXPECT_TRUE(target->isVisible());
    EXPECT_EQ(target->getLocalZOrder(), 9);
    EXPECT_EQ(target->getUserTag(), 2.5f);
    EXPECT_FALSE(child->isEnabled());
    target->runAction(ZQActionHide::create(other));
    step();
    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(target->isVisible());
}

TEST_F(ZQEffectsTest, RandomDelayDrawsANewLengthAtEveryStart) {
    // Equal bounds leave no room for chance, which gives the tests an exact length to check.
    ZQActionDelayTimeRandom* exact = ZQActionDelayTimeRandom::create(1, 1);
    EXPECT_FLOAT_EQ(exact->getDuration(), 1.0f);
    // A fixed seed makes the draws the same in every run.
    engine::random::seed(5);
    ZQActionDelayTimeRandom* random = ZQActionDelayTimeRandom::create(0.5f, 0.6f);
    for (int i = 0; i < 20; ++i) {
        const float d = random->getNewDuration();
        EXPECT_GE(d, 0.5f);
        EXPECT_LT(d, 0.6f);
    }
    // Repeated, each run waits its own time.
    ZQLayer* node = layer(scene);
    int runs = 0;
    node->runAction(engine::Repeat::create(
        engine::Sequence::create(ZQActionDelayTimeRandom::create(1, 1), engine::CallFunc::create([&runs] { ++runs; })),
        3));
    // Each round waits 1 s and then counts, so the counts fall at 1, 2 and 3 s; the two checks sit
    // just before and just after the third.
    runFor(2.99);
    EXPECT_EQ(runs, 2);
    runFor(0.02);
    EXPECT_EQ(runs, 3);
}
