/*
 * Checks the scene graph node: the order in which a visit draws a tree, parent and child
 * bookkeeping, coordinate conversion, and the opacity, colour and camera mask handed down to
 * children. Draw order is observed through nodes that append their name to a vector instead of
 * rendering, so a tree can be visited directly with no renderer. Most tests need no frames at all;
 * those that let schedules or actions run put the tree into a running scene first. The transform
 * checks compare with a small tolerance, because rotation does not give exact floats.
 */
#include "support/EngineFixture.h"

#include "engine/actions/ActionInterval.h"
#include "engine/events/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using salon_test::EngineTest;

namespace {

class NodeTest : public EngineTest {};

// Records the order in which nodes draw.
struct DrawRecorder : Node {
    std::vector<std::string>* order = nullptr;
    // Leaves the renderer argument alone, which is what allows the tests to visit with nullptr.
    void draw(Renderer*, const Mat4&, uint32_t) override { order->push_back(getName()); }
};

// The pool owns the returned node, so callers add it to a parent without releasing it. The vector
// is held by address and must outlive the node.
DrawRecorder* recorder(std::vector<std::string>& order, const std::string& name) {
    auto* node = new DrawRecorder();
    node->order = &order;
    node->setName(name);
    node->autorelease();
    return node;
}

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(NodeTest, VisitDrawsNegativeZFirstThenSelfThenTheRestInArrivalOrder) {
    std::vector<std::string> order;
    Node* root = recorder(order, "root");
    root->addChild(recorder(order, "z1"), 1);
    root->addChild(recorder(order, "z-1"), -1);
    root->addChild(recorder(order, "z0a"), 0);
    root->addChild(recorder(order, "z0b"), 0);
    Node* hidden = recorder(order, "hidden");
    hidden->setVisible(false);
    // Visible itself, yet it must not draw, because the visit stops at its hidden parent.
    hidden->addChild(recorder(order, "under-hidden"));
    root->addChild(hidden, 2);
    Node* grand = recorder(order, "z-5");
    // A z order counts among siblings only: -5 puts this node before its parent z0a, but still
    // after root, because z0a's whole subtree is drawn when z0a's turn comes.
    root->getChildByName("z0a")->addChild(grand, -5);
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"z-1", "root", "z-5", "z0a", "z0b", "z1"}));

    order.clear();
    root->reorderChild(root->getChildByName("z0a"), 0);  // re-ordering moves it behind its equals
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"z-1", "root", "z0b", "z-5", "z0a", "z1"}));
}

// A covered node is passed over by its parent's visit (with its children), and by nothing
// else: it stays visible, its schedules and actions run, and visited by itself it draws.
TEST_F(NodeTest, ACoveredChildIsNotDrawnButKeepsRunning) {
    std::vector<std::string> order;
    Scene* scene = runScene();
    Node* root = recorder(order, "root");
    scene->addChild(root);
    Node* covered = recorder(order, "covered");
    covered->addChild(recorder(order, "under-covered"));
    // At z -1 it would draw before root, as the last check of this test shows once it is
    // uncovered.
    root->addChild(covered, -1);
    root->addChild(recorder(order, "shown"));
    covered->setCovered(true);
    int updates = 0;
    covered->schedule([&updates](float) { ++updates; }, "count");
    covered->runAction(MoveBy::create(1.0f, Vec2(60, 0)));

    // Half a second is 30 frames and half of the one-second move by 60, so about 30 updates and x
    // near 30 are expected; the margins allow for one frame at the start.
    runFor(0.5);
    // Drops whatever the frames themselves recorded, so that the check sees this one visit.
    order.clear();
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"root", "shown"}));
    EXPECT_TRUE(covered->isVisible());
    EXPECT_GE(updates, 29);
    EXPECT_NEAR(covered->getPosition().x, 30, 1);

    order.clear();
    covered->visit(nullptr, Mat4::IDENTITY, 0);  // by itself, as into a render texture
    EXPECT_EQ(order, (std::vector<std::string>{"covered", "under-covered"}));

    covered->setCovered(false);
    order.clear();
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"covered", "under-covered", "root", "shown"}));
}

TEST_F(NodeTest, ChildrenByTagAndNameAndRemoval) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    root->addChild(a, 0, 7);
    // The third argument is either a number, stored as the tag, or a string, stored as the name.
    root->addChild(b, 0, "b");
    EXPECT_EQ(root->getChildByTag(7), a);
    EXPECT_EQ(root->getChildByName("b"), b);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    EXPECT_EQ(a->getParent(), root);
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    // The parent has dropped its reference, but the pool still holds one because no frame has run,
    // so the node can still be asked.
    EXPECT_EQ(a->getParent(), nullptr);
    root->removeChildByName("b");
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(NodeTest, RefusesASecondParentAndCycles) {
    Node* root = Node::create();
    Node* child = Node::create();
    root->addChild(child);
    Node* other = Node::create();
    // A refused add leaves the tree as it was: the child keeps its first parent.
    other->addChild(child);
    EXPECT_EQ(child->getParent(), root);
    // Would close a loop from root to child and back, which a visit could never leave; adding root
    // to itself below is the shortest such loop.
    child->addChild(root);
    EXPECT_EQ(root->getParent(), nullptr);
    root->addChild(root);
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST_F(NodeTest, UserObjectIsRetainedWhileSet) {
    Node* node = Node::create();
    auto* object = Node::create();
    object->retain();
    node->setUserObject(object);
    EXPECT_EQ(object->getReferenceCount(), 3u);  // ours, the pool's, the node's
    node->setUserObject(nullptr);
    EXPECT_EQ(object->getReferenceCount(), 2u);
    // Gives back our own reference; the one left belongs to the pool.
    object->release();
    int marker = 42;
    // A raw pointer that comes back as it went in, so the reader has to cast it to the type that
    // was stored.
    node->setUserData(&marker);
    EXPECT_EQ(*static_cast<int*>(node->getUserData()), 42);
}

TEST_F(NodeTest, TransformsMapBetweenNodeParentAndWorld) {
    struct Case {
        Vec2 position;
        Vec2 anchor;
        float scaleX, scaleY, rotation;
        // When set, the position places the node's lower left corner instead of its anchor, while
        // scale and rotation still turn about the anchor.
        bool ignoreAnchor;
        Vec2 local;     // a point in the node
        Vec2 inParent;  // where it lands in the parent
    };
    // A point is taken relative to the anchor, scaled, rotated and then moved to the position. In
    // the fourth case (100, 100) less the anchor (50, 50) is (50, 50), scaled by 2 and 3 it is
    // (100, 150), and the position (100, 50) brings it to (200, 200). In the last case the half
    // turn about (50, 50) takes (0, 0) to (100, 100), and the position then gives (200, 150).
    const Case cases[] = {
        {{100, 50}, {0, 0}, 1, 1, 0, false, {10, 20}, {110, 70}},
        {{100, 50}, {0.5f, 0.5f}, 1, 1, 0, false, {0, 0}, {50, 0}},
        {{100, 50}, {0.5f, 0.5f}, 2, 2, 0, false, {50, 50}, {100, 50}},
        {{100, 50}, {0.5f, 0.5f}, 2, 3, 0, false, {100, 100}, {200, 200}},
        {{0, 0}, {0, 0}, 1, 1, 90, false, {10, 0}, {0, -10}},  // clockwise
        {{100, 50}, {0.5f, 0.5f}, 1, 1, 0, true, {0, 0}, {100, 50}},
        {{100, 50}, {0.5f, 0.5f}, 1, 1, 180, true, {0, 0}, {200, 150}},
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        node->setContentSize(Size(100, 100));
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectNear(node->getNodeToParentTransform().transformPoint(c.local), c.inParent);
        // The same pair of points read backwards checks that the two matrices are inverses.
        expectNear(node->getParentToNodeTransform().transformPoint(c.inParent), c.local);
    }
}

TEST_F(NodeTest, WorldConversionsGoThroughEveryAncestor) {
    Node* outer = Node::create();
    outer->setPosition(100, 200);
    outer->setScale(2);
    Node* inner = Node::create();
    inner->setPosition(10, 10);
    inner->setContentSize(Size(40, 20));
    inner->setAnchorPoint(Vec2(0.5f, 0.5f));
    outer->addChild(inner);
    // The anchor of a 40 by 20 node is (20, 10), so its corner lies at (-10, 0) in outer; doubled
    // and moved by (100, 200) that is (80, 200).
    expectNear(inner->convertToWorldSpace(Vec2(0, 0)), Vec2(100 + 2 * (10 - 20), 200 + 2 * (10 - 10)));
    // Backwards, (120, 220) is (10, 10) in outer, which is exactly inner's position. Measured from
    // the corner that is the anchor point (20, 10); the AR variants measure from the anchor and
    // give (0, 0).
    expectNear(inner->convertToNodeSpace(Vec2(120, 220)), Vec2(20, 10));
    expectNear(inner->convertToNodeSpaceAR(Vec2(120, 220)), Vec2(0, 0));
    expectNear(inner->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(120, 220));
    Touch touch;
    touch.setTouchInfo(0, Vec2(), Vec2(120, 220));
    expectNear(inner->convertTouchToNodeSpace(&touch), Vec2(20, 10));
}

TEST_F(NodeTest, BoundingBoxIsTheContentRectInTheParent) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 40));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 100);
    EXPECT_EQ(node->getBoundingBox(), Rect(150, 80, 100, 40));
    // The box stays centred on (200, 100) but its sides swap to 40 by 100, which moves the origin
    // to (200 - 20, 100 - 50).
    node->setRotation(90);
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 180, 1e-3);
    EXPECT_NEAR(box.origin.y, 50, 1e-3);
    EXPECT_NEAR(box.size.width, 40, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);
}

TEST_F(NodeTest, TransformUpdatedFlagClearsOnVisit) {
    Node* node = Node::create();
    node->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_FALSE(node->isTransformUpdated());
    node->setPosition(1, 2);
    EXPECT_TRUE(node->isTransformUpdated());
    // Set again while the flag is still up; a single visit has to clear it, however many setters
    // ran before.
    node->setPosition(1, 2);
    node->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_FALSE(node->isTransformUpdated());
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandChild = Node::create();
    parent->addChild(child);
    child->addChild(grandChild);
    child->setOpacity(128);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);  // no cascade

    parent->setCascadeOpacityEnabled(true);
    // The child's own 128 times the parent's 128 / 255 is 64.25, kept as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 255);  // the child does not cascade
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 64);
    parent->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 128);
    // Switching the cascade off puts the child back to its own 128, and the parent's later 0 no
    // longer reaches it.
    parent->setCascadeOpacityEnabled(false);
    parent->setOpacity(0);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(166, 166, 166));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(166, 166, 166));
    // The child's own colour is untouched; only the displayed one is the product with the
    // parent's.
    EXPECT_EQ(child->getColor(), Color3B::WHITE);
    Node* late = Node::create();
    // Added after the colour was set, so it is the add itself that must pass the parent's
    // displayed colour on.
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedColor(), Color3B(166, 166, 166));
}

TEST_F(NodeTest, SceneAndLayerAreWindowSizedAndFoundFromDescendants) {
    Scene* scene = runScene();
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(720, 1280));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(scene->getContentSize(), Size(720, 1280));
    Node* deep = Node::create();
    layer->addChild(deep);
    // The layer is in no scene yet. Adding the layer alone is enough to change the answer for a
    // node deeper down.
    EXPECT_EQ(deep->getScene(), nullptr);
    scene->addChild(layer);
    EXPECT_EQ(deep->getScene(), scene);
    expectNear(deep->convertToWorldSpace(Vec2(5, 5)), Vec2(5, 5));
}

TEST_F(NodeTest, CameraMaskReachesChildrenWhenAsked) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    EXPECT_EQ(child->getCameraMask(), Node::kDefaultCameraMask);
    parent->setCameraMask(4, false);
    EXPECT_EQ(child->getCameraMask(), Node::kDefaultCameraMask);
    // Without the second argument the mask goes to the children too.
    parent->setCameraMask(2);
    EXPECT_EQ(child->getCameraMask(), 2);
}

}  // namespace
