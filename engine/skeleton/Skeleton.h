#pragma once
// A posed skeleton made on shared data: bones with local and world transforms, slots with
// colour and current attachment, the current skin.
//
// Skeleton space has y up; angles are degrees, counter-clockwise. A bone's world transform
// is the 2x2 matrix (a b; c d) and the position (worldX, worldY) in skeleton space, the root
// bone included, so the world position of a point (x, y) of the bone is
// (a x + b y + worldX, c x + d y + worldY). Main thread only (one owner).
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/math/Vec.h"
#include "engine/skeleton/SkeletonData.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Attachment;
class Skin;

class Bone {
public:
    Bone(const BoneData& data, Bone* parent);

    const BoneData& getData() const { return _data; }
    Bone* getParent() const { return _parent; }

    // Local pose, relative to the parent.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;

    void setToSetupPose();
    // World transform from the local pose and the parent's world transform (parents first).
    void updateWorldTransform();

    float getA() const { return _a; }
    float getB() const { return _b; }
    float getC() const { return _c; }
    float getD() const { return _d; }
    float getWorldX() const { return _worldX; }
    float getWorldY() const { return _worldY; }
    // World rotation of the bone's x axis, degrees; world scales are the lengths of the axes.
    float getWorldRotation() const;
    float getWorldScaleX() const;
    float getWorldScaleY() const;
    Vec2 localToWorld(const Vec2& local) const;
    // The inverse (a degenerate transform gives the bone's origin).
    Vec2 worldToLocal(const Vec2& world) const;

private:
    const BoneData& _data;
    Bone* _parent;
    float _a = 1, _b = 0, _c = 0, _d = 1, _worldX = 0, _worldY = 0;
};

class Slot {
public:
    Slot(const SlotData& data, Bone& bone) : _data(data), _bone(bone) { color = data.color; }

    const SlotData& getData() const { return _data; }
    Bone& getBone() const { return _bone; }
    Attachment* getAttachment() const { return _attachment; }
    // Null shows nothing.
    void setAttachment(Attachment* attachment) { _attachment = attachment; }

    Color4F color;  // r, g, b, a in 0..1

private:
    const SlotData& _data;
    Bone& _bone;
    Attachment* _attachment = nullptr;
};

class Skeleton {
public:
    // Holds a reference to the data while it lives. Starts in the setup pose with the
    // default skin's setup attachments and world transforms updated.
    explicit Skeleton(SkeletonData* data);
    ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    SkeletonData* getData() const { return _data.get(); }
    const std::vector<std::unique_ptr<Bone>>& getBones() const { return _bones; }
    const std::vector<std::unique_ptr<Slot>>& getSlots() const { return _slots; }
    // Slots in the order they are drawn (the setup order).
    const std::vector<Slot*>& getDrawOrder() const { return _drawOrder; }
    Bone* getRootBone() const { return _bones.empty() ? nullptr : _bones.front().get(); }

    // By name; null when there is none ("root" finds the root bone when it is so named).
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;

    // The current skin; null means the default skin alone.
    Skin* getSkin() const { return _skin; }
    // Switches skins: every slot showing an attachment takes the new skin's attachment of
    // that name when it has one; slots showing nothing take their setup attachment from it.
    // False (nothing changes) for an unknown name; an empty name goes back to no skin.
    bool setSkin(const std::string& name);
    void setSkin(Skin* skin);
    // The attachment of that name for the slot: the current skin first, then the default.
    Attachment* getAttachment(int slotIndex, const std::string& name) const;
    Attachment* getAttachment(const std::string& slotName, const std::string& name) const;
    // Shows the named attachment in the slot (an empty name shows nothing). False when the
    // slot or the attachment does not exist.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    void updateWorldTransform();

    Color4F color{1, 1, 1, 1};

private:
    RefPtr<SkeletonData> _data;
    std::vector<std::unique_ptr<Bone>> _bones;
    std::vector<std::unique_ptr<Slot>> _slots;
    std::vector<Slot*> _drawOrder;
    Skin* _skin = nullptr;
};

}  // namespace engine
