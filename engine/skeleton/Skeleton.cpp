/*
 * Builds a posable skeleton from its data, resolves attachments through skins and computes the
 * bones' world transforms. Bones hold local values that animation or callers change;
 * updateWorldTransform() then combines them with the parents into a 2x2 matrix and a position.
 * Bones are stored parents first, which lets one forward pass update them all. Attachment lookups
 * try the current skin and then the default one, so changing the skin looks the slots' attachments
 * up again.
 */
#include "engine/skeleton/Skeleton.h"

#include "engine/skeleton/Attachment.h"

#include <cmath>

namespace engine {

Bone::Bone(const BoneData& data, Bone* parent) : _data(data), _parent(parent) { setToSetupPose(); }

void Bone::setToSetupPose() {
    x = _data.x;
    y = _data.y;
    rotation = _data.rotation;
    scaleX = _data.scaleX;
    scaleY = _data.scaleY;
}

// The parent must be updated first, as its world values are read here. Columns (a, c) and (b, d)
// are the bone's x and y axes: rotation 90 with scale (2, 1) and no parent gives a 0, b -1, c 2, d
// 0, so local (1, 0) points to (0, 2).
void Bone::updateWorldTransform() {
    const float radians = degreesToRadians(rotation);
    const float cosine = std::cos(radians), sine = std::sin(radians);
    const float la = cosine * scaleX, lb = -sine * scaleY, lc = sine * scaleX, ld = cosine * scaleY;
    if (!_parent) {
        _a = la, _b = lb, _c = lc, _d = ld;
        _worldX = x, _worldY = y;
        return;
    }
    const Bone& p = *_parent;
    _worldX = p._a * x + p._b * y + p._worldX;
    _worldY = p._c * x + p._d * y + p._worldY;
    _a = p._a * la + p._b * lc;
    _b = p._a * lb + p._b * ld;
    _c = p._c * la + p._d * lc;
    _d = p._c * lb + p._d * ld;
}

float Bone::getWorldRotation() const { return radiansToDegrees(std::atan2(_c, _a)); }
// A length is never negative, so mirroring is lost: an unparented bone with rotation 0 and scaleX
// -1 reports scale 1 here and a half turn in getWorldRotation().
float Bone::getWorldScaleX() const { return std::sqrt(_a * _a + _c * _c); }
float Bone::getWorldScaleY() const { return std::sqrt(_b * _b + _d * _d); }

Vec2 Bone::localToWorld(const Vec2& local) const {
    return {_a * local.x + _b * local.y + _worldX, _c * local.x + _d * local.y + _worldY};
}

Vec2 Bone::worldToLocal(const Vec2& world) const {
    const float determinant = _a * _d - _b * _c;
    // The matrix has no inverse when an axis is scaled to zero or both axes line up, so a default
    // Vec2 is returned.
    if (determinant == 0) return {};
    const float dx = world.x - _worldX, dy = world.y - _worldY;
    return {(_d * dx - _b * dy) / determinant, (_a * dy - _c * dx) / determinant};
}

Skeleton::Skeleton(SkeletonData* data) : _data(data) {
    for (const BoneData& boneData : data->getBones()) {
        // The parent is taken from the bones made so far, so its index must be lower than the
        // child's.
        Bone* parent = boneData.parent >= 0 ? _bones[boneData.parent].get() : nullptr;
        _bones.push_back(std::make_unique<Bone>(boneData, parent));
    }
    for (const SlotData& slotData : data->getSlots()) {
        _slots.push_back(std::make_unique<Slot>(slotData, *_bones[slotData.bone]));
        // The draw order holds plain pointers to slots owned by _slots. It must reach full size
        // before setSlotsToSetupPose() writes it by index.
        _drawOrder.push_back(_slots.back().get());
    }
    setSlotsToSetupPose();
    updateWorldTransform();
}

Skeleton::~Skeleton() = default;

Bone* Skeleton::findBone(const std::string& name) const {
    for (const auto& bone : _bones) {
        if (bone->getData().name == name) return bone.get();
    }
    return nullptr;
}

Slot* Skeleton::findSlot(const std::string& name) const {
    int index = findSlotIndex(name);
    return index < 0 ? nullptr : _slots[index].get();
}

int Skeleton::findSlotIndex(const std::string& name) const { return _data->findSlotIndex(name); }

bool Skeleton::setSkin(const std::string& name) {
    if (name.empty()) {
        // nullptr selects the Skin* overload, which leaves only the default skin for lookups.
        setSkin(nullptr);
        return true;
    }
    Skin* skin = _data->findSkin(name);
    // An unknown name keeps the current skin and attachments.
    if (!skin) return false;
    setSkin(skin);
    return true;
}

void Skeleton::setSkin(Skin* skin) {
    // The skin is stored first because getAttachment() below reads it.
    _skin = skin;
    for (size_t i = 0; i < _slots.size(); ++i) {
        Slot& slot = *_slots[i];
        // A slot showing nothing falls back to its setup attachment name, so changing the skin can
        // fill a slot that had been cleared.
        const std::string& name =
            slot.getAttachment() ? slot.getAttachment()->getName() : slot.getData().attachmentName;
        if (name.empty()) continue;
        // When neither skin has the name, the slot keeps what it shows.
        if (Attachment* attachment = getAttachment(static_cast<int>(i), name)) slot.setAttachment(attachment);
    }
}

Attachment* Skeleton::getAttachment(int slotIndex, const std::string& name) const {
    if (_skin) {
        if (Attachment* attachment = _skin->getAttachment(slotIndex, name)) return attachment;
    }
    Skin* defaultSkin = _data->getDefaultSkin();
    return defaultSkin ? defaultSkin->getAttachment(slotIndex, name) : nullptr;
}

Attachment* Skeleton::getAttachment(const std::string& slotName, const std::string& name) const {
    int index = findSlotIndex(slotName);
    return index < 0 ? nullptr : getAttachment(index, name);
}

// An empty attachment name clears the slot. An unknown slot or attachment returns false and
// changes nothing.
bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    int index = findSlotIndex(slotName);
    if (index < 0) return false;
    Attachment* attachment = nullptr;
    if (!attachmentName.empty()) {
        attachment = getAttachment(index, attachmentName);
        if (!attachment) return false;
    }
    _slots[index]->setAttachment(attachment);
    return true;
}

// World transforms are not recomputed here; updateWorldTransform() has to follow.
void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (const auto& bone : _bones) bone->setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < _slots.size(); ++i) {
        Slot& slot = *_slots[i];
        slot.color = slot.getData().color;
        const std::string& name = slot.getData().attachmentName;
        // The lookup goes through the current skin, so a reset keeps the chosen skin.
        slot.setAttachment(name.empty() ? nullptr : getAttachment(static_cast<int>(i), name));
        // Slot i returns to place i, undoing any reordering.
        _drawOrder[i] = &slot;
    }
}

void Skeleton::updateWorldTransform() {
    for (const auto& bone : _bones) bone->updateWorldTransform();
}

}  // namespace engine
