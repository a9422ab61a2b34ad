/*
 * Checks the ZQUtils helpers that work on node trees and on Bezier paths read from a plist. The
 * tree tests build small hierarchies with node() and compare positions, scales and boxes worked
 * out by hand. The Bezier tests share one data file and follow it through three stages: raw
 * records, evenly spaced points, and actions that move a node. The action tests start a scene
 * first and then step time with runFor, so the walker's position can be checked partway.
 */
#include "framework/utils/ZQUtils.h"

#include "support/EngineFixture.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/Log.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Node;
using engine::Vec2;

namespace {

class NodesTest : public salon_test::EngineTest {
protected:
    // The defaults give a loose node with tag -1 and an empty name; passing a parent attaches it
    // at once, so sibling order is the order of the calls.
    static Node* node(Node* parent = nullptr, int tag = -1, const std::string& name = "") {
        Node* n = Node::create();
        n->setTag(tag);
        n->setName(name);
        if (parent) parent->addChild(n);
        return n;
    }
};

std::string bezierFile() { return std::string(SALON_SOURCE_DIR) + "/tests/data/framework/path.plist"; }

}  // namespace

TEST_F(NodesTest, AnchorChangesKeepTheNodeInPlace) {
    Node* parent = node();
    Node* child = node(parent);
    // At scale 2 the node covers 200 by 100. With its centre at (300, 200), the lower left corner
    // is at (300 - 100, 200 - 50) = (200, 150), the position expected once the anchor moves there.
    child->setContentSize(engine::Size(100, 50));
    child->setScale(2.0f);
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(Vec2(300, 200));
    const engine::Rect before = ZQUtils::calculateAABBInWorld(child);
    ZQUtils::setNodeAnchorPoint(child, Vec2(0, 0));
    EXPECT_EQ(child->getPosition(), Vec2(200, 150));
    EXPECT_EQ(ZQUtils::calculateAABBInWorld(child), before);

    // The second form respects rotation.
    child->setRotation(90.0f);
    const engine::Rect rotated = ZQUtils::calculateAABBInWorld(child);
    ZQUtils::setNodeAnchorPoint2(child, Vec2(1, 1));
    EXPECT_EQ(child->getAnchorPoint(), Vec2(1, 1));
    const engine::Rect after = ZQUtils::calculateAABBInWorld(child);
    // The rotation goes through trigonometric functions, so the boxes are compared with a
    // tolerance instead of exactly.
    EXPECT_NEAR(after.origin.x, rotated.origin.x, 1e-3f);
    EXPECT_NEAR(after.origin.y, rotated.origin.y, 1e-3f);
    EXPECT_NEAR(after.size.width, rotated.size.width, 1e-3f);

    // With this flag on, the anchor does not shift where the node is placed, so a compensating
    // move would displace it.
    child->setIgnoreAnchorPointForPosition(true);
    const Vec2 kept = child->getPosition();
    ZQUtils::setNodeAnchorPoint2(child, Vec2(0.5f, 0.5f));
    EXPECT_EQ(child->getPosition(), kept);
}

TEST_F(NodesTest, ChildSearchPrefersDirectChildren) {
    Node* root = node();
    Node* first = node(root, 1, "panel");
    Node* deep = node(first, 7, "btn_deep");
    Node* direct = node(root, 7, "btn_direct");
    Node* deeper = node(deep, 9, "label");
    // The node named btn_deep has the same tag and sits under an earlier child, so a plain
    // depth-first search would return it instead.
    EXPECT_EQ(ZQUtils::findChildByTag(root, 7), direct);
    EXPECT_EQ(ZQUtils::findChildByTag(root, 9), deeper);
    EXPECT_EQ(ZQUtils::findChildByTag(root, 5), nullptr);
    EXPECT_EQ(ZQUtils::findChildByTag(nullptr, 5), nullptr);
    EXPECT_EQ(ZQUtils::findChildByNameStartWith(root, "btn_"), direct);
    EXPECT_EQ(ZQUtils::findChildByNameStartWith(root, "lab"), deeper);
    EXPECT_EQ(ZQUtils::findChildByNameStartWith(root, "zzz"), nullptr);
    // An empty prefix matches any name, so the first direct child is returned.
    EXPECT_EQ(ZQUtils::findChildByNameStartWith(root, ""), first);
}

TEST_F(NodesTest, WorldScaleRotationVisibilityAndBoxes) {
    Node* root = node();
    Node* mid = node(root);
    Node* leaf = node(mid);
    root->setScale(2.0f, 3.0f);
    mid->setScale(0.5f);
    root->setRotationSkewX(10.0f);
    mid->setRotationSkewY(20.0f);
    leaf->setRotation(30.0f);
    // Scales multiply along the parent chain: x is 2 * 0.5 * 1 = 1 and y is 3 * 0.5 * 1 = 1.5.
    EXPECT_EQ(ZQUtils::getNodeToWorldScale(leaf), Vec2(1.0f, 1.5f));
    // Rotations add up per axis. For x it is 10 + 0 + 30 = 40 and for y 0 + 20 + 30 = 50; the
    // single-value form gives the x sum.
    EXPECT_FLOAT_EQ(ZQUtils::getNodeToWorldRotation(leaf), 40.0f);
    EXPECT_EQ(ZQUtils::getNodeToWorldRotationXY(leaf), Vec2(40.0f, 50.0f));

    EXPECT_TRUE(ZQUtils::isVisibleInParent(leaf));
    // The leaf's own flag stays true; one hidden ancestor is enough to make the result false.
    mid->setVisible(false);
    EXPECT_FALSE(ZQUtils::isVisibleInParent(leaf));
    EXPECT_FALSE(ZQUtils::isVisibleInParent(nullptr));

    Node* a = node();
    a->setContentSize(engine::Size(10, 10));
    a->setPosition(Vec2(5, 5));
    Node* b = node();
    b->setContentSize(engine::Size(10, 10));
    b->setPosition(Vec2(30, -5));
    Node* c = node(b);
    c->setContentSize(engine::Size(4, 4));
    c->setPosition(Vec2(2, 3));
    EXPECT_EQ(ZQUtils::calculateAABBInWorld(a), engine::Rect(5, 5, 10, 10));  // no parent: its own box
    // The parent's position is added: (30 + 2, -5 + 3) = (32, -2).
    EXPECT_EQ(ZQUtils::calculateAABBInWorld(c), engine::Rect(32, -2, 4, 4));
    // The boxes span x from 5 to 40 and y from -5 to 15, hence 35 by 20. The null at the end adds
    // nothing to the union.
    EXPECT_EQ(ZQUtils::combineAABBInWorld(a, b, nullptr), engine::Rect(5, -5, 35, 20));
    EXPECT_EQ(ZQUtils::combineAABBInWorld(static_cast<Node*>(nullptr)), engine::Rect::ZERO);
    // The given rectangle takes part in the union: x runs from 0 to 36 and y from -2 to 2.
    EXPECT_EQ(ZQUtils::combineAABBInWorld(engine::Rect(0, 0, 1, 1), c), engine::Rect(0, -2, 36, 4));
}

TEST_F(NodesTest, BezierFileRecordsAndPoints) {
    engine::LogCapture log;
    const auto curves = ZQUtils::preReadBezierPlist(bezierFile().c_str());
    ASSERT_EQ(curves.size(), 4u);
    ASSERT_EQ(curves[0].size(), 3u);
    EXPECT_EQ(curves[0][1].anchor, Vec2(300, 0));
    EXPECT_EQ(curves[0][1].inHandle, Vec2(200, 0));
    EXPECT_EQ(curves[0][1].outHandle, Vec2(310, 0));
    EXPECT_EQ(curves[1].size(), 1u);
    // An index that is out of range is logged and left out, while the curve's other records are
    // kept.
    ASSERT_EQ(curves[2].size(), 2u);  // the index 7 is not in the file
    EXPECT_TRUE(log.contains("out of range: 7", "ZQUtils"));
    EXPECT_EQ(curves[2][0].anchor, Vec2(300, 0));

    // The spacing is 10 and each segment is sampled in 50 steps. Curve 0 has two segments at least
    // 300 long, so about 30 points each, which is why more than 50 are expected.
    const auto lists = ZQUtils::readBezierPonitsFromPlist(bezierFile().c_str(), 10, 50);
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_EQ(lists[0].front(), Vec2(0, 0));
    EXPECT_EQ(lists[0].back(), Vec2(300, 300));  // the last anchor ends the list
    EXPECT_GT(lists[0].size(), 50u);
    EXPECT_TRUE(lists[1].empty());  // fewer than two records
    EXPECT_TRUE(lists[3].empty());

    // A missing file gives no curves at all, unlike a curve without enough records, which keeps
    // its empty place in the result.
    EXPECT_TRUE(ZQUtils::preReadBezierPlist("missing.plist").empty());
}

TEST_F(NodesTest, BezierFileActionsMoveThroughTheAnchors) {
    runScene();
    struct Case {
        bool closed;
        size_t curve;
        size_t actions;
        Vec2 middle;  // after the placement and one move
        Vec2 end;
    };
    // Three anchors give one placement and two moves. Closing the path does not add a move: the
    // count stays 3 and the second move ends at (0, 0) instead of (300, 300).
    const std::vector<Case> cases = {
        {false, 0, 3, Vec2(300, 0), Vec2(300, 300)},
        {true, 0, 3, Vec2(300, 0), Vec2(0, 0)},  // the last move goes back to the first point
        {false, 1, 1, Vec2(300, 300), Vec2(300, 300)},  // one index: only the placement
        {false, 2, 2, Vec2(0, 0), Vec2(0, 0)},  // the missing index is skipped
        {false, 3, 0, Vec2(-1, -1), Vec2(-1, -1)},
    };
    for (const Case& c : cases) {
        auto lists = ZQUtils::readBezierActionPlist(bezierFile().c_str(), 1.0f, c.closed);
        ASSERT_EQ(lists.size(), 4u);
        const auto& actions = lists[c.curve];
        ASSERT_EQ(actions.size(), c.actions) << c.curve;
        Node* walker = node(director()->getRunningScene());
        // No anchor in the table lies at this point, so curve 3, which has no actions, can be seen
        // to leave the walker where it was.
        walker->setPosition(Vec2(-1, -1));
        // An empty list must not reach the sequence, which is built from the curve's actions in
        // order.
        if (!actions.empty()) {
            walker->runAction(engine::Sequence::createWithVector(
                std::vector<engine::FiniteTimeAction*>(actions.begin(), actions.end())));
        }
        // The placement takes no time, so after one second the first move is complete, and after
        // two the second is. Curves with fewer moves simply stay at their last point.
        runFor(1.0);
        EXPECT_TRUE(walker->getPosition().equals(c.middle, 1e-2f)) << c.curve << " " << c.closed << " at " << walker->getPosition().x << "," << walker->getPosition().y;
        runFor(1.0);
        EXPECT_TRUE(walker->getPosition().equals(c.end, 1e-2f)) << c.curve << " " << c.closed;
    }
}

TEST_F(NodesTest, BezierMovesUseTheHandlesOfTheFile) {
    // Halfway along the first move of curve 0: controls (100,0) and (200,0) keep it on the axis,
    // the second move bends out through (310,0) and (300,200).
    runScene();
    auto lists = ZQUtils::readBezierActionPlist(bezierFile().c_str(), 1.0f, false);
    Node* walker = node(director()->getRunningScene());
    walker->runAction(engine::Sequence::createWithVector(
        std::vector<engine::FiniteTimeAction*>(lists[0].begin(), lists[0].end())));
    runFor(0.5);
    // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so x = 3/8 * 100 + 3/8 * 200 + 1/8 * 300 =
    // 150.
    EXPECT_TRUE(walker->getPosition().equals(Vec2(150, 0), 1e-2f));
    // This brings the total to 1.5 seconds, halfway through the second move.
    runFor(1.0);
    // t = 0.5 of (300,0) (310,0) (300,200) (300,300): x = 300 + 3/8 * 10 = 303.75, y = 3/8*200 + 1/8*300.
    EXPECT_TRUE(walker->getPosition().equals(Vec2(303.75f, 112.5f), 1e-2f));
}
