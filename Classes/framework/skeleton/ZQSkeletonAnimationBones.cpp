// ZQSkeletonAnimation: slot and bone geometry, bound nodes and slot fades.
#include "framework/skeleton/ZQSkeletonAnimation.h"

#include "engine/skeleton/Attachment.h"
#include "framework/utils/ZQUtilsDetail.h"

#include <algorithm>
#include <cmath>

using engine::Bone;
using engine::Node;
using engine::RegionAttachment;
using engine::Slot;
using engine::Vec2;

namespace {

// Yields null for a missing attachment as well as for a non-region one, so callers need a single
// check. The type test has to come before the static_cast, which checks nothing itself.
const RegionAttachment* regionOf(const engine::Attachment* attachment) {
    return attachment && attachment->getType() == engine::AttachmentType::Region
               ? static_cast<const RegionAttachment*>(attachment)
               : nullptr;
}

Vec2 worldPosition(const Bone& bone) { return Vec2(bone.getWorldX(), bone.getWorldY()); }

// The rotation sum and scale products of the node and its ancestors (none for null).
void accumulateChain(const Node* node, float* rotation, Vec2* scale) {
    for (; node; node = node->getParent()) {
        *rotation += node->getRotation();
        scale->x *= node->getScaleX();
        scale->y *= node->getScaleY();
    }
}

// Clamps first because converting an out-of-range float to unsigned char is undefined. The product
// is truncated, not rounded: 0.5 gives 127.5 and so 127.
unsigned char toOpacity(float alpha) { return static_cast<unsigned char>(std::clamp(alpha, 0.0f, 1.0f) * 255); }

}  // namespace

// Prefers a bone named "root" and falls back to the skeleton's own root. The position methods and
// updateBoundNode() dereference the result unchecked, so the skeleton must have a bone.
Bone* ZQSkeletonAnimation::rootBone() const {
    Bone* root = findBone("root");
    return root ? root : getSkeleton()->getRootBone();
}

engine::Attachment* ZQSkeletonAnimation::setupAttachment(Slot* slot) const {
    const engine::SlotData& data = slot->getData();
    return data.attachmentName.empty() ? nullptr : getSkeleton()->getAttachment(data.index, data.attachmentName);
}

// Tries the named attachment, then what the slot shows now, then its setup attachment. An unknown
// name therefore falls through instead of failing; null means none of the three exists.
engine::Attachment* ZQSkeletonAnimation::pickAttachment(Slot* slot, const char* name) const {
    engine::Attachment* named = name ? getSkeleton()->getAttachment(slot->getData().index, name) : nullptr;
    if (named) return named;
    return slot->getAttachment() ? slot->getAttachment() : setupAttachment(slot);
}

// ---------------------------------------------------------------- geometry

bool ZQSkeletonAnimation::getSlotAnchorPoint(Slot* slot, Vec2* out) const {
    const RegionAttachment* region = slot ? regionOf(slot->getAttachment()) : nullptr;
    if (!region || !out) return false;
    const float width = region->getWidth() * region->getScaleX();
    const float height = region->getHeight() * region->getScaleY();
    // Both sizes are divisors below. On this return, as on the one above, out keeps what the
    // caller put in it.
    if (width == 0 || height == 0) return false;
    const float r = region->getRotation() * 3.1415926f / 180;
    const float x = region->getX(), y = region->getY();
    // Turns the negated region offset back through the region's rotation, which gives the bone's
    // origin as a fraction of the scaled size. With offset (20, 0), size 100 by 100 and no
    // rotation, x is -20 / 100 + 0.5 = 0.3 and y is 0.5.
    out->x = (-x * std::cos(r) - y * std::sin(r)) / width + 0.5f;
    out->y = (-y * std::cos(r) + x * std::sin(r)) / height + 0.5f;
    return true;
}

Vec2 ZQSkeletonAnimation::getSlotAnchorPoint(const char* slot) const {
    Vec2 anchor;
    getSlotAnchorPoint(findSlot(zq_detail::text(slot)), &anchor);
    return anchor;
}

bool ZQSkeletonAnimation::getSlotInfo(Slot* slot, Vec2* anchor, Vec2* position, engine::Size* size,
                                      float* rotation) const {
    const RegionAttachment* region = slot ? regionOf(slot->getAttachment()) : nullptr;
    if (!region) return false;
    Vec2 slotAnchor;
    // A region scaled to zero size has no anchor point: anchor then stays untouched, yet the other
    // outputs are filled and the result is still true.
    if (getSlotAnchorPoint(slot, &slotAnchor) && anchor) *anchor = slotAnchor;
    if (size) *size = engine::Size(region->getWidth(), region->getHeight());
    // Adds the node's own position, which getSlotPosition() leaves out.
    if (position) *position = getPosition() + worldPosition(*rootBone()) + worldPosition(slot->getBone());
    if (rotation) *rotation = slot->getBone().rotation;
    return true;
}

bool ZQSkeletonAnimation::getSlotInfo(const char* slot, Vec2* anchor, Vec2* position, engine::Size* size,
                                      float* rotation) const {
    return getSlotInfo(findSlot(zq_detail::text(slot)), anchor, position, size, rotation);
}

Vec2 ZQSkeletonAnimation::getSlotPosition(Slot* slot) const {
    return slot ? getBonePosition(&slot->getBone()) : Vec2::ZERO;
}

Vec2 ZQSkeletonAnimation::getSlotPosition(const char* slot) const {
    return getSlotPosition(findSlot(zq_detail::text(slot)));
}

// An unknown slot gives Vec2::ZERO before the conversion, so the result is then the node's origin
// in world space, not the world's zero.
Vec2 ZQSkeletonAnimation::getSlotWorldPosition(const char* slot) const {
    return convertToWorldSpace(getSlotPosition(slot));
}

Vec2 ZQSkeletonAnimation::getBonePosition(Bone* bone) const {
    return bone ? worldPosition(*rootBone()) + worldPosition(*bone) : Vec2::ZERO;
}

Vec2 ZQSkeletonAnimation::getBonePosition(const char* bone) const {
    return getBonePosition(findBone(zq_detail::text(bone)));
}

Vec2 ZQSkeletonAnimation::getBoneWorldPosition(const char* bone) const {
    return convertToWorldSpace(getBonePosition(bone));
}

// ---------------------------------------------------------------- bound nodes

bool ZQSkeletonAnimation::bind(Node* node, Bone* bone, const RegionAttachment* attachment, const Vec2& offset,
                               bool followRotation, float rotationOffset, bool followScale, float scale) {
    if (!node || !bone) return false;
    // The root bone and region are fixed at this moment, so a later attachment change in the slot
    // does not move the binding to another region. Binding a node twice adds a second record;
    // updates run in order, so the later one has the last word.
    _boundNodes.push_back(
        {node, rootBone(), bone, offset, followRotation, rotationOffset, followScale, scale, attachment});
    return true;
}

bool ZQSkeletonAnimation::bindNodeToBone(Node* node, const std::string& bone, const Vec2& offset, bool followRotation,
                                         float rotationOffset, bool followScale, float scale) {
    // The null region makes updates follow the bone's origin. bind() refuses an unknown bone,
    // which arrives as null.
    return bind(node, findBone(bone), nullptr, offset, followRotation, rotationOffset, followScale, scale);
}

bool ZQSkeletonAnimation::bindNodeToSlotAttachment(Node* node, const std::string& slot, const char* attachment,
                                                   bool followRotation, bool followScale, const Vec2& offset,
                                                   float rotationOffset, float scale) {
    Slot* found = findSlot(slot);
    const RegionAttachment* region = found ? regionOf(pickAttachment(found, attachment)) : nullptr;
    if (!region) return false;
    return bind(node, &found->getBone(), region, offset, followRotation, rotationOffset, followScale, scale);
}

bool ZQSkeletonAnimation::bindNodeToSlotAttachment(Node* node, const std::string& slot, bool followRotation,
                                                   bool followScale, const Vec2& offset, float rotationOffset,
                                                   float scale) {
    return bindNodeToSlotAttachment(node, slot, nullptr, followRotation, followScale, offset, rotationOffset, scale);
}

// Erases the first record of the node, so a node bound twice needs two calls.
void ZQSkeletonAnimation::removeBindNode(Node* node) {
    auto it = std::find_if(_boundNodes.begin(), _boundNodes.end(),
                           [node](const BoundNode& bound) { return bound.node.get() == node; });
    if (it != _boundNodes.end()) _boundNodes.erase(it);
}

void ZQSkeletonAnimation::updateBoundNodes() {
    // Drops the records whose node handle has become null before the rest are copied.
    _boundNodes.erase(std::remove_if(_boundNodes.begin(), _boundNodes.end(),
                                     [](const BoundNode& bound) { return !bound.node.get(); }),
                      _boundNodes.end());
    // Shared by the whole pass, so the sums over this node and its ancestors are made at most
    // once.
    Chain chain;
    // Over a copy: moving a node may run code that binds or unbinds.
    const std::vector<BoundNode> bound = _boundNodes;
    for (const BoundNode& record : bound) updateBoundNode(record, &chain);
}

void ZQSkeletonAnimation::updateBoundNode(const BoundNode& bound, Chain* chain) {
    Node* node = bound.node.get();
    // Tested again per record because moving an earlier node may have run code that affected this
    // one. A node without a parent has no space to be placed in; it is skipped but stays bound.
    if (!node || !node->getParent()) return;
    const Bone& bone = *bound.bone;
    const Bone& root = *bound.root;
    const RegionAttachment* attachment = bound.attachment;
    // With a region the node follows the region's centre, carried along by the bone's rotation and
    // scale; otherwise it follows the bone's origin.
    Vec2 point = attachment ? bone.localToWorld(Vec2(attachment->getX(), attachment->getY())) : worldPosition(bone);
    point = point + worldPosition(root) + bound.offset;
    Node* parent = node->getParent();
    // The point is in this skeleton node's space, while setPosition() expects the space of the
    // bound node's parent, which may be anywhere in the tree; world space links the two.
    node->setPosition(parent->convertToNodeSpace(convertToWorldSpace(point)));
    if (!bound.followRotation && !bound.followScale) return;
    if (!chain->known) {
        accumulateChain(this, &chain->rotation, &chain->scale);
        chain->known = true;
    }
    // accumulateChain() adds to and multiplies what it is given, so the start values must be 0 and
    // (1, 1).
    float parentRotation = 0;
    Vec2 parentScale(1, 1);
    accumulateChain(parent, &parentRotation, &parentScale);
    if (bound.followRotation) {
        // Skeleton angles enter negated, since they turn the opposite way to node rotation. Bone
        // 30, root 0, offset 10 and region 5 give -30 + 10 - 5 = -25.
        float r = -bone.getWorldRotation() - root.getWorldRotation() + bound.rotationOffset;
        if (attachment) r -= attachment->getRotation();
        // Adds this node's accumulated rotation and takes away what the parent already passes on.
        // For a direct child of this node the two cancel out.
        node->setRotation(r + chain->rotation - parentRotation);
    }
    // A zero parent scale cannot be divided out, so the node then keeps its present scale.
    if (bound.followScale && parentScale.x != 0 && parentScale.y != 0) {
        float sx = bone.getWorldScaleX() * root.getWorldScaleX();
        float sy = bone.getWorldScaleY() * root.getWorldScaleY();
        if (attachment) {
            sx *= attachment->getScaleX();
            sy *= attachment->getScaleY();
        }
        // Same compensation as for rotation, by factors: sx 2, chain 0.5, parent 0.5 and bound
        // scale 3 give 2 * 0.5 / 0.5 * 3 = 6.
        node->setScaleX(sx * chain->scale.x / parentScale.x * bound.scale);
        node->setScaleY(sy * chain->scale.y / parentScale.y * bound.scale);
    }
}

// ---------------------------------------------------------------- slot colour

void ZQSkeletonAnimation::setSlotOpacity(const char* slot, unsigned char opacity) {
    if (Slot* found = findSlot(zq_detail::text(slot))) found->color.a = opacity / 255.0f;
}

unsigned char ZQSkeletonAnimation::getSlotOpacity(const char* slot) const {
    const Slot* found = findSlot(zq_detail::text(slot));
    // An unknown slot reports full opacity.
    return found ? toOpacity(found->color.a) : 255;
}

void ZQSkeletonAnimation::slotFadeTo(const char* slot, float duration, unsigned char opacity) {
    Slot* found = findSlot(zq_detail::text(slot));
    // Written as !(duration > 0) so that NaN is refused along with zero and negative values;
    // duration is a divisor below.
    if (!found || !(duration > 0) || opacity == toOpacity(found->color.a)) return;
    // Keeps one fade per slot; two would both move the same alpha on each update.
    stopSlotFadeTo(found);
    const float target = opacity / 255.0f;
    // Speed is alpha per unit of dt and carries the direction in its sign: from alpha 1 to opacity
    // 0 over 2 it is (0 - 1) / 2 = -0.5.
    _slotFades.push_back({found, (target - found->color.a) / duration, target});
}

void ZQSkeletonAnimation::stopSlotFadeTo(const char* slot) { stopSlotFadeTo(findSlot(zq_detail::text(slot))); }

void ZQSkeletonAnimation::stopSlotFadeTo(Slot* slot) {
    auto it =
        std::find_if(_slotFades.begin(), _slotFades.end(), [slot](const SlotFade& fade) { return fade.slot == slot; });
    if (it != _slotFades.end()) _slotFades.erase(it);
}

void ZQSkeletonAnimation::clearSlotFadeTo() { _slotFades.clear(); }

void ZQSkeletonAnimation::updateSlotFades(float dt) {
    // Finished slots are gathered first, because erasing from _slotFades inside the loop would
    // invalidate its iteration.
    std::vector<Slot*> finished;
    for (const SlotFade& fade : _slotFades) {
        float value = fade.slot->color.a + fade.speed * dt;
        // The sign of the speed tells which side counts as past the target. From alpha 0.02 at
        // speed -0.5, a dt of 0.1 gives -0.03, which is set to the target 0.
        if ((fade.speed > 0 && value >= fade.target) || (fade.speed < 0 && value <= fade.target)) {
            value = fade.target;
            finished.push_back(fade.slot);
        }
        fade.slot->color.a = value;
    }
    for (Slot* slot : finished) stopSlotFadeTo(slot);
}
