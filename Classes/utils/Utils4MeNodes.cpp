// Node utilities: moving, finding, cloning labels, progress bars, touch rectangles and
// placement snapshots.
#include "utils/Utils4Me.h"

#include "framework/utils/MorvaxenSingleton.h"
#include "framework/layout/FontsSingle.h"
#include "framework/skeleton/ZQSkeletonAnimation.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQLayer.h"

#include "engine/base/Boxed.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

// Moves the node in three steps: note where it is, hand it over, then set its position in the new
// parent's terms. Only the position is converted, so a parent with another scale or rotation still
// changes how the node is drawn. Without an old parent, its own position counts as the world
// position.
void Utils4Me::changeLayer(engine::Node* node, engine::Node* newParent, bool centre) {
    if (!node || !newParent || node == newParent) return;
    engine::Node* oldParent = node->getParent();
    // This must come before the node is detached, since the conversion needs the old parent. With
    // plain shifted parents, a node at (10, 20) under a parent at (100, 50) is at (110, 70) in the
    // world; under a new parent at (60, 0) it gets (50, 70).
    const engine::Vec2 world = oldParent ? oldParent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    // The old parent may hold the last reference, so this one keeps the node alive between the
    // removal and the addChild.
    node->retain();
    // False asks for no cleanup: this is a move and not the end of the node, so its running
    // actions and timers should go on.
    if (oldParent) node->removeFromParentAndCleanup(false);
    newParent->addChild(node, node->getLocalZOrder());
    if (centre) {
        const engine::Size& size = newParent->getContentSize();
        node->setPosition(size.width / 2, size.height / 2);
    } else {
        node->setPosition(newParent->convertToNodeSpace(world));
    }
    node->release();
}

// The start node's own name is not compared. All direct children are tested before any subtree,
// but the result need not be the shallowest match: when the first child has a match three levels
// down and the second child has one two levels down, the one under the first child is returned.
engine::Node* Utils4Me::getChildByName(engine::Node* node, const std::string& name) {
    if (!node) return nullptr;
    for (engine::Node* child : node->getChildren()) {
        if (child->getName() == name) return child;
    }
    for (engine::Node* child : node->getChildren()) {
        if (engine::Node* found = getChildByName(child, name)) return found;
    }
    return nullptr;
}

// The swapped argument order selects this overload. With no running scene the null passes on to
// the other form, which returns null.
engine::Node* Utils4Me::getChildByName(const std::string& name, engine::Node* node) {
    return getChildByName(node ? node : engine::Director::getInstance()->getRunningScene(), name);
}

// The cast turns a null result into null, so callers can't tell a missing name from a wrong kind.
// The search ends at the first node of that name; a later sprite with the same name is not tried.
// getLayer and getLabel work the same way.
engine::Sprite* Utils4Me::getSprite(const std::string& name, engine::Node* node) {
    return dynamic_cast<engine::Sprite*>(getChildByName(name, node));
}

engine::Layer* Utils4Me::getLayer(const std::string& name, engine::Node* node) {
    return dynamic_cast<engine::Layer*>(getChildByName(name, node));
}

engine::Label* Utils4Me::getLabel(const std::string& name, engine::Node* node) {
    return dynamic_cast<engine::Label*>(getChildByName(name, node));
}

namespace {

// A label of the template's own font (TrueType, system or bitmap), box, alignment, outline
// and shadow, with the text; null when the font does not load.
engine::Label* plainCopy(const engine::Label& from, const std::string& text) {
    engine::Label* label = nullptr;
    switch (from.getLabelType()) {
        case engine::Label::Type::TTF: label = engine::Label::createWithTTF(from.getTTFConfig(), text); break;
        case engine::Label::Type::SYSTEM_FONT:
            label = engine::Label::createWithSystemFont(text, from.getSystemFontName(), from.getSystemFontSize());
            break;
        case engine::Label::Type::BMFONT: label = engine::Label::createWithBMFont(from.getBMFontFilePath(), text); break;
    }
    if (!label) return nullptr;
    const engine::Size& box = from.getDimensions();
    // A zero size on both sides means that the template has no fixed box, so the copy keeps the
    // one it was created with. One positive side is enough to copy both.
    if (box.width > 0 || box.height > 0) label->setDimensions(box.width, box.height);
    label->setHorizontalAlignment(from.getHorizontalAlignment());
    label->setVerticalAlignment(from.getVerticalAlignment());
    if (from.isOutlineEnabled()) label->enableOutline(from.getOutlineColor(), from.getOutlineSize());
    if (from.isShadowEnabled()) label->enableShadow(from.getShadowColor(), from.getShadowOffset(), from.getShadowBlurRadius());
    return label;
}

}  // namespace

// Takes one of two routes to a new label, by style or by plain copy, then both meet in the shared
// block that copies what the template shows now. That block must come last, so that it overrides
// what the style or the constructor set.
engine::Label* Utils4Me::cloneLabel(engine::Label* templateLabel, const std::string& text, engine::Node* parent) {
    if (!templateLabel) return nullptr;
    engine::Label* label = nullptr;
    // A missing user object, or one that isn't a string, gives null here and leads to the plain
    // copy.
    if (const auto* id = dynamic_cast<engine::String*>(templateLabel->getUserObject())) {
        // A layout text node names a text id or, directly, a style of the sheet: a style name
        // read as a text id would give the default style's white text at double size.
        const std::string name = id->getString();
        const FontsSingle& fonts = *morvaxen::Singleton<FontsSingle>::getInstance();
        // Integer division: a template size of 41 gives 20.
        const int size = templateLabel->getTTFConfig().fontSize / 2;
        // The text id route isn't given the text; the setString further down puts it in.
        label = fonts.isFontsTemplateExist(name.c_str()) ? fonts.initTemValueLabelFromFid(name.c_str(), size)
                                                         : fonts.initLabelFromCssStyle(name.c_str(), text.c_str(), size);
        // The clone carries the same name, so cloning the clone takes the style route again.
        if (label) label->setUserObject(engine::String::create(name));
    } else {
        label = plainCopy(*templateLabel, text);
    }
    if (!label) return nullptr;
    // Drawn as the template is drawn now: its text colour and scale may come from the
    // layout (every layout text node is at half scale) or from code after its style.
    label->setTextColor(templateLabel->getTextColor());
    label->setScaleX(templateLabel->getScaleX());
    label->setScaleY(templateLabel->getScaleY());
    label->setName(templateLabel->getName());
    label->setString(text);
    label->setPosition(templateLabel->getPosition());
    label->setAnchorPoint(templateLabel->getAnchorPoint());
    // Set on the label itself as well, because without a parent the addChild below doesn't run.
    label->setLocalZOrder(templateLabel->getLocalZOrder());
    if (parent) parent->addChild(label, templateLabel->getLocalZOrder());
    return label;
}

engine::ProgressTimer* Utils4Me::createProgressBySp(engine::Sprite* sprite) {
    if (!sprite) return nullptr;
    engine::ProgressTimer* bar = engine::ProgressTimer::create(sprite);
    if (!bar) return nullptr;
    bar->setType(engine::ProgressTimer::Type::BAR);
    // The midpoint at x = 0 fixes the left edge, and the change rate (1, 0) lets only the width
    // follow the percentage. A bar 200 wide at 25 percent shows its left 50 units at full height.
    bar->setMidpoint(engine::Vec2(0, 0));
    bar->setBarChangeRate(engine::Vec2(1, 0));
    bar->setAnchorPoint(sprite->getAnchorPoint());
    bar->setPosition(sprite->getPosition());
    bar->setScaleX(sprite->getScaleX());
    bar->setScaleY(sprite->getScaleY());
    bar->setPercentage(0);
    // A sprite without a parent gives a bar that is not attached either; the caller then has to
    // add it. The sprite is removed last, because leaving its parent may drop a reference and its
    // values are still read until then.
    if (engine::Node* parent = sprite->getParent()) {
        parent->addChild(bar, sprite->getLocalZOrder());
        sprite->removeFromParent();
    }
    return bar;
}

engine::Rect Utils4Me::getCollideRectInNode(engine::Node* node, engine::Node* space, const engine::Size& scale) {
    if (!node) return engine::Rect::ZERO;
    engine::Rect rect;
    if (auto* sprite = dynamic_cast<ZQSprite*>(node)) {
        rect = sprite->getContentRectInWorld();
    } else if (auto* layer = dynamic_cast<ZQLayer*>(node)) {
        rect = layer->getContentRectInWorld();
    } else if (auto* skeleton = dynamic_cast<ZQSkeletonAnimation*>(node)) {
        rect = skeleton->getContentRectInWorld();
    } else {
        // The bounding box is in the parent's space, so the parent's transform takes it to the
        // world. Without a parent it needs no such step.
        rect = node->getBoundingBox();
        if (engine::Node* parent = node->getParent()) {
            rect = engine::RectApplyTransform(rect, parent->getNodeToWorldTransform());
        }
    }
    // Only the origin is converted; width and height stay in world units.
    if (space) rect.origin = space->convertToNodeSpace(rect.origin);
    const float width = rect.size.width;
    const float height = rect.size.height;
    rect.size.width = width * scale.width;
    rect.size.height = height * scale.height;
    // Half of the size lost goes to each side, which keeps the centre in place. For a width of 100
    // and a scale of 0.8 the new width is 80 and x moves by 100 * 0.2 * 0.5 = 10. A scale above 1
    // moves the origin the other way. The unscaled sizes were saved above for this.
    rect.origin.x += width * (1 - scale.width) * 0.5f;
    rect.origin.y += height * (1 - scale.height) * 0.5f;
    return rect;
}

bool Utils4Me::isNodeIntersectOtherNode(engine::Node* a, engine::Node* b, const engine::Size& scaleA,
                                        const engine::Size& scaleB) {
    if (!a || !b) return false;
    // One common space makes the two rectangles comparable. When b has no parent, space is null
    // and both stay in world coordinates.
    engine::Node* space = b->getParent();
    return getCollideRectInNode(a, space, scaleA).intersectsRect(getCollideRectInNode(b, space, scaleB));
}

// The parent is kept as a plain pointer without a retain, so it must outlive the snapshot if
// setSaveData is to use it. A null node gives a snapshot with no parent.
Utils4Me::SavedPlacement Utils4Me::saveData(engine::Node* node) {
    SavedPlacement saved;
    if (!node) return saved;
    saved.anchor = node->getAnchorPoint();
    saved.position = node->getPosition();
    saved.zOrder = node->getLocalZOrder();
    saved.parent = node->getParent();
    return saved;
}

void Utils4Me::setSaveData(engine::Node* node, const SavedPlacement& saved) {
    if (!node) return;
    node->setAnchorPoint(saved.anchor);
    node->setPosition(saved.position);
    node->setLocalZOrder(saved.zOrder);
    // A node still under the saved parent is not taken out and added again, and a snapshot without
    // a parent leaves the node where it is. As in changeLayer, the retain covers the time between
    // two parents.
    if (saved.parent && node->getParent() != saved.parent) {
        node->retain();
        node->removeFromParentAndCleanup(false);
        saved.parent->addChild(node, saved.zOrder);
        node->release();
    }
}

// Leaves out parent and z order, so useProperties can put the result on another node without
// moving it in the tree.
Utils4Me::SavedTransform Utils4Me::copyProperties(engine::Node* node) {
    SavedTransform saved;
    if (!node) return saved;
    saved.anchor = node->getAnchorPoint();
    saved.position = node->getPosition();
    saved.scale = engine::Vec2(node->getScaleX(), node->getScaleY());
    saved.rotation = node->getRotation();
    return saved;
}

void Utils4Me::useProperties(engine::Node* node, const SavedTransform& saved) {
    if (!node) return;
    node->setAnchorPoint(saved.anchor);
    node->setPosition(saved.position);
    node->setScaleX(saved.scale.x);
    node->setScaleY(saved.scale.y);
    node->setRotation(saved.rotation);
}
