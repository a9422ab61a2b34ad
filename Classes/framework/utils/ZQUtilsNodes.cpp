// Design-to-pixel conversions, anchors, child search and world-space measures of nodes.
#include "framework/utils/ZQUtils.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/View.h"

using engine::Node;
using engine::Vec2;

namespace {

// Converts design coordinates to screen pixels and back, moves anchors, searches child trees and
// measures nodes in world space. The conversions read scale and viewport origin afresh from the
// director's view, with scale 1 and a zero origin while there is no view. World scale, world
// rotation and visibility are gathered by walking from the node up through getParent. Both
// box-combining overloads build on calculateAABBInWorld.
engine::View* view() { return engine::Director::getInstance()->getOpenGLView(); }

float scaleX() { return view() ? view()->getScaleX() : 1.0f; }
float scaleY() { return view() ? view()->getScaleY() : 1.0f; }
Vec2 viewportOrigin() { return view() ? view()->getViewPortRect().origin : Vec2(); }

// How many times the viewport offset is added for the alignment.
float offsetTimes(ZQAlignment align) {
    switch (align) {
        case ZQAlignmentNoOffset: return 0.0f;
        case ZQAlignmentDoubleOffset: return 2.0f;
        default: return 1.0f;
    }
}

// Tests the direct children before going deeper, then searches each child's subtree in turn. With
// children A and B, a match anywhere below A therefore wins over a child of B. The starting node
// itself is not tested.
template <typename Match>
Node* findChild(Node* node, const Match& match) {
    if (!node) return nullptr;
    for (Node* child : node->getChildren()) {
        if (match(child)) return child;
    }
    for (Node* child : node->getChildren()) {
        if (Node* found = findChild(child, match)) return found;
    }
    return nullptr;
}

}  // namespace

// With scale 2, x = 10 and a viewport origin of 30, the result is 20 without offset, 50 by default
// and 80 with the double offset. The cast drops the fraction.
int ZQUtils::design2RuntimeX(int x, ZQAlignment align) {
    return static_cast<int>(x * scaleX() + offsetTimes(align) * viewportOrigin().x);
}

int ZQUtils::design2RuntimeY(int y, ZQAlignment align) {
    return static_cast<int>(y * scaleY() + offsetTimes(align) * viewportOrigin().y);
}

int ZQUtils::design2RuntimeW(int w) { return static_cast<int>(w * scaleX()); }

int ZQUtils::design2RuntimeH(int h) { return static_cast<int>(h * scaleY()); }

float ZQUtils::runtime2DesignW(int w) { return w / scaleX(); }

float ZQUtils::runtime2DesignH(int h) { return h / scaleY(); }

void ZQUtils::setNodeAnchorPoint(Node* node, const Vec2& anchor) {
    if (!node) return;
    const Vec2 old = node->getAnchorPoint();
    const engine::Size& size = node->getContentSize();
    // Moves the position by the anchor's shift in scaled size, so the picture stays put: width
    // 100, scale 2 and an anchor going from 0 to 0.5 give x + 100.
    node->setPosition(node->getPosition() + Vec2(node->getScaleX() * size.width * (anchor.x - old.x),
                                                 node->getScaleY() * size.height * (anchor.y - old.y)));
    node->setAnchorPoint(anchor);
}

void ZQUtils::setNodeAnchorPoint2(Node* node, const Vec2& anchor) {
    if (!node) return;
    if (!node->isIgnoreAnchorPointForPosition()) {
        const engine::Size& size = node->getContentSize();
        const Vec2 inNode(size.width * anchor.x, size.height * anchor.y);
        // Must run before setAnchorPoint, because the transform still has to reflect the old
        // anchor. It gives the parent-space place of the new anchor point, rotation included.
        node->setPosition(node->getNodeToParentTransform().transformPoint(inNode));
    }
    node->setAnchorPoint(anchor);
}

Node* ZQUtils::findChildByTag(Node* node, int tag) {
    return findChild(node, [tag](const Node* child) { return child->getTag() == tag; });
}

Node* ZQUtils::findChildByNameStartWith(Node* node, const std::string& prefix) {
    return findChild(node, [&prefix](const Node* child) { return child->getName().compare(0, prefix.size(), prefix) == 0; });
}

bool ZQUtils::isVisibleInParent(Node* node) {
    for (Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return node != nullptr;
}

Vec2 ZQUtils::getNodeToWorldScale(Node* node) {
    Vec2 scale(1.0f, 1.0f);
    for (Node* n = node; n; n = n->getParent()) {
        scale.x *= n->getScaleX();
        scale.y *= n->getScaleY();
    }
    return scale;
}

float ZQUtils::getNodeToWorldRotation(Node* node) { return getNodeToWorldRotationXY(node).x; }

Vec2 ZQUtils::getNodeToWorldRotationXY(Node* node) {
    Vec2 rotation;
    for (Node* n = node; n; n = n->getParent()) {
        rotation.x += n->getRotationSkewX();
        rotation.y += n->getRotationSkewY();
    }
    return rotation;
}

engine::Rect ZQUtils::calculateAABBInWorld(Node* node) {
    if (!node) return engine::Rect::ZERO;
    // The bounding box is in the parent's space, so the parent's transform takes it to the world.
    // A node without a parent needs no transform.
    const engine::Rect box = node->getBoundingBox();
    Node* parent = node->getParent();
    return parent ? engine::RectApplyTransform(box, parent->getNodeToWorldTransform()) : box;
}

engine::Rect ZQUtils::combineAABBInWorld(const engine::Rect& rect, Node* node) {
    return rect.unionWithRect(calculateAABBInWorld(node));
}

engine::Rect ZQUtils::combineAABBInWorld(const std::vector<Node*>& nodes) {
    if (nodes.empty()) return engine::Rect::ZERO;
    // Starts from the first node's box, not from a zero rect, which would draw the world origin
    // into the union.
    engine::Rect box = calculateAABBInWorld(nodes.front());
    for (size_t i = 1; i < nodes.size(); ++i) box = combineAABBInWorld(box, nodes[i]);
    return box;
}
