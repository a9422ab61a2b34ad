#pragma once
// The setup of a skeleton as read from its file: bones, slots, skins, event definitions and
// animations. Shared (read-only) by every skeleton made on it, so it is reference counted; it
// is made on any thread and never autoreleased.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class SkeletalAnimation;
class Attachment;

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1;  // index of the parent bone, which comes earlier; -1 for the root
    float length = 0;
    float x = 0, y = 0;
    float rotation = 0;  // degrees, counter-clockwise
    float scaleX = 1, scaleY = 1;
};

enum class BlendMode { Normal, Additive, Multiply, Screen };

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;  // index of its bone
    Color4F color{1, 1, 1, 1};
    std::string attachmentName;  // shown in the setup pose; empty for none
    BlendMode blendMode = BlendMode::Normal;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::optional<std::string> stringValue;
};

// A fired (or keyed) event: its definition and its values.
struct SkeletonEvent {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::optional<std::string> stringValue;
};

// Attachments by (slot index, name).
class Skin {
public:
    explicit Skin(const std::string& name);
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    const std::string& getName() const { return _name; }
    // Takes ownership; an attachment already held under that key is replaced.
    void addAttachment(int slotIndex, std::unique_ptr<Attachment> attachment);
    Attachment* getAttachment(int slotIndex, const std::string& name) const;
    size_t size() const { return _attachments.size(); }

    using Key = std::pair<int, std::string>;
    const std::map<Key, std::unique_ptr<Attachment>>& getAttachments() const { return _attachments; }

private:
    std::string _name;
    std::map<Key, std::unique_ptr<Attachment>> _attachments;
};

class SkeletonData : public Ref {
public:
    SkeletonData();
    ~SkeletonData() override;

    const std::vector<BoneData>& getBones() const { return _bones; }
    const std::vector<SlotData>& getSlots() const { return _slots; }
    const std::vector<std::unique_ptr<Skin>>& getSkins() const { return _skins; }
    const std::vector<std::unique_ptr<EventData>>& getEvents() const { return _events; }
    const std::vector<std::unique_ptr<SkeletalAnimation>>& getAnimations() const { return _animations; }
    // The "default" skin (setup attachments), or null when the file has none.
    Skin* getDefaultSkin() const { return _defaultSkin; }

    // By name (exact); null or -1 when there is none.
    const BoneData* findBone(const std::string& name) const;
    int findBoneIndex(const std::string& name) const;
    const SlotData* findSlot(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    Skin* findSkin(const std::string& name) const;
    const EventData* findEvent(const std::string& name) const;
    SkeletalAnimation* findAnimation(const std::string& name) const;

    // Building (the reader).
    std::vector<BoneData>& bones() { return _bones; }
    std::vector<SlotData>& slots() { return _slots; }
    Skin* addSkin(std::unique_ptr<Skin> skin);
    EventData* addEvent(std::unique_ptr<EventData> event);
    void addAnimation(std::unique_ptr<SkeletalAnimation> animation);

private:
    std::vector<BoneData> _bones;
    std::vector<SlotData> _slots;
    std::vector<std::unique_ptr<Skin>> _skins;
    Skin* _defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> _events;
    std::vector<std::unique_ptr<SkeletalAnimation>> _animations;
};

}  // namespace engine
