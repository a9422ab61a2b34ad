// Cloning framework nodes: properties, children, and a clone placed in another node.
#include "framework/touch/ZQBase.h"

#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Node.h"

using engine::Node;

namespace {

// A copy of a plain child by kind, without its children; null for kinds not copied.
Node* copyPlainNode(Node* node) {
    if (auto* nine = dynamic_cast<engine::Scale9Sprite*>(node)) {
        engine::Scale9Sprite* copy = engine::Scale9Sprite::create();
        // A source without a texture leaves the copy as create() made it, and only the insets,
        // size and scale-9 flag below are carried over.
        if (nine->getTexture())
            copy->initWithSprite(engine::Sprite::createWithTexture(nine->getTexture()), nine->getCapInsets());
        copy->setCapInsets(nine->getCapInsets());
        copy->setContentSize(nine->getContentSize());
        copy->setScale9Enabled(nine->isScale9Enabled());
        return copy;
    }
    if (auto* gradient = dynamic_cast<engine::LayerGradient*>(node)) {
        engine::LayerGradient* copy = engine::LayerGradient::create(
            engine::Color4B(gradient->getStartColor(), gradient->getStartOpacity()),
            engine::Color4B(gradient->getEndColor(), gradient->getEndOpacity()), gradient->getVector());
        copy->setContentSize(gradient->getContentSize());
        return copy;
    }
    // A gradient layer is also a colour layer, so this test must come after the gradient one. In
    // the other order a gradient would be copied as a single flat colour.
    if (auto* layer = dynamic_cast<engine::LayerColor*>(node)) {
        const engine::Size& size = layer->getContentSize();
        return engine::LayerColor::create(engine::Color4B(layer->getColor(), layer->getOpacity()), size.width,
                                          size.height);
    }
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        engine::Sprite* copy = engine::Sprite::createWithTexture(sprite->getTexture());
        // A sprite that could not be made is returned as null, and cloneSubNodes then leaves that
        // child out.
        if (copy) copy->setBlendFunc(sprite->getBlendFunc());
        return copy;
    }
    return nullptr;
}

// Z-order and tag are left out here because cloneSubNodes hands them to addChild.
void copyPlacement(const Node* from, Node* to) {
    to->setPosition(from->getPosition());
    to->setScale(from->getScale());
    to->setRotationSkewX(from->getRotationSkewX());
    to->setRotationSkewY(from->getRotationSkewY());
    to->setVisible(from->isVisible());
    to->setAnchorPoint(from->getAnchorPoint());
}

}  // namespace

// Does nothing if either side is null. The flag withCallbacks covers more than the handlers:
// touch, move, zoom and effect settings also stay as the target has them when it is false.
// Placement, name, selection and the last four fields are copied either way.
void ZQBase::copyProperties(ZQBase* from, ZQBase* to, bool withCallbacks) {
    if (!from || !to) return;
    if (withCallbacks) {
        to->setOnTouchAble(from->rareView().onTouchAble);
        to->setOnClick(from->rareView().onClick);
        to->setOnDoubleClick(from->rareView().onDoubleClick);
        to->setOnMoveEnded(from->rareView().onMoveEnded);
        to->setOnTouchEnded(from->rareView().onTouchEnded);
        to->setOnMoving(from->rareView().onMoving);
        to->setOnWillMoveTo(from->rareView().onWillMoveTo);
    }

    Node* source = from->nodeInstance();
    Node* target = to->nodeInstance();
    target->setScaleX(source->getScaleX());
    target->setScaleY(source->getScaleY());
    target->setRotationSkewX(source->getRotationSkewX());
    target->setRotationSkewY(source->getRotationSkewY());
    target->setAnchorPoint(source->getAnchorPoint());
    target->setPosition(source->getPosition());
    target->setVisible(source->isVisible());
    target->setName(source->getName());

    if (withCallbacks) {
        to->setMoveAble(from->_moveAble);
        to->_horizontalMove = from->_horizontalMove;
        to->_verticalMove = from->_verticalMove;
        to->setClickAble(from->_clickAble);
        to->setTouchPriority(from->_touchPriority);
        to->setTouchSwallowsTouches(from->_swallowTouches);
        to->_moveEffect = from->_moveEffect;
        to->_clickEffect = from->_clickEffect;
        to->_effectColor = from->_effectColor;
        to->_effectOpacity = from->_effectOpacity;
        to->_effectColorEnabled = from->_effectColorEnabled;
        to->_effectOpacityEnabled = from->_effectOpacityEnabled;
    }
    if (from->_customRectOn) to->setCustomizeTouchRect(from->_customTouchRect, from->_customRectInNodeSpace);
    // Skipped when neither side has the rare block, so that a plain clone does not get one just to
    // hold defaults. If only the target has it, its old suffix is still overwritten by the
    // source's view.
    if (from->_rare || to->_rare) {
        to->rare().selectedSuffix = from->rareView().selectedSuffix;
        to->rare().selectedExtra = from->rareView().selectedExtra;
    }
    // Cleared before the selection is applied, so setEffect passes false to the texture loader.
    to->_selectedAsync = false;
    // Has to follow the suffix and effect fields, because setEffect reads them from the target. It
    // also comes before setOnSelected below, so applying the state cannot reach the handler copied
    // from the source.
    to->setIsSelected(from->_selected);
    if (withCallbacks) {
        to->_zoomAble = from->_zoomAble;
        to->_rotateAble = from->_rotateAble;
        to->_zoomMinScale = from->_zoomMinScale;
        to->_zoomMaxScale = from->_zoomMaxScale;
        to->setOnSelected(from->rareView().onSelected);
    }

    to->_relativeMove = from->_relativeMove;
    to->_enabled = from->_enabled;
    to->_invisibleTouchAble = from->_invisibleTouchAble;
    to->_userTag = from->_userTag;
}

// A framework child is cloned through its own clone(), with both flags passed on. A plain child is
// copied only if withPlainChildren is set, and copyPlainNode does not descend into it. Children
// that yield no copy are skipped.
void ZQBase::cloneSubNodes(Node* from, Node* to, bool withCallbacks, bool withPlainChildren) {
    if (!from || !to) return;
    // A copy of the list, so the loop stays valid if adding or cloning changes the children, even
    // when both arguments are the same node.
    const engine::Vector<Node*> children = from->getChildren();
    for (Node* child : children) {
        Node* copy = nullptr;
        if (ZQBase* base = convertToZQBase(child)) {
            ZQBase* cloned = base->clone(withCallbacks, withPlainChildren);
            copy = cloned ? cloned->nodeInstance() : nullptr;
        } else if (withPlainChildren) {
            copy = copyPlainNode(child);
            if (copy) copyPlacement(child, copy);
        }
        if (copy) to->addChild(copy, child->getLocalZOrder(), child->getTag());
    }
}

// Without a parent the clone is returned unattached and keeps the placement clone() gave it.
// Otherwise it is placed to look the same under the new parent.
ZQBase* ZQBase::cloneToNode(Node* parent, int zOrder, bool withCallbacks, bool withPlainChildren) {
    ZQBase* cloned = clone(withCallbacks, withPlainChildren);
    if (!cloned || !parent) return cloned;
    Node* node = cloned->nodeInstance();
    // Placement is worked out from this node, since the clone has no parent yet to measure from.
    // With a world scale of 2 here and 0.5 for the parent, the clone gets scale 4.
    node->setPosition(getPositionInNode(parent));
    node->setRotation(getRotationInNode(parent));
    const engine::Vec2 scale = getScaleInNode(parent);
    node->setScale(scale.x, scale.y);
    parent->addChild(node, zOrder == kOwnZOrder ? nodeInstance()->getLocalZOrder() : zOrder);
    return cloned;
}
