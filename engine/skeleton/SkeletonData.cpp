/*
 * Looks up and builds the shared setup data of a skeleton. Lookups by name walk a list from the
 * front and stop at the first exact match, while attachments come from an ordered map keyed by
 * slot index and name. Skins, events and animations are held through unique_ptr, so pointers to
 * them stay valid while their lists grow.
 */
#include "engine/skeleton/SkeletonData.h"

#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletalAnimation.h"

namespace engine {

namespace {
template <typename T>
T* findByName(const std::vector<std::unique_ptr<T>>& items, const std::string& name) {
    for (const auto& item : items) {
        if (item->getName() == name) return item.get();
    }
    return nullptr;
}

template <typename T>
int findIndexByName(const std::vector<T>& items, const std::string& name) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

Skin::Skin(const std::string& name) : _name(name) {}
Skin::~Skin() = default;

void Skin::addAttachment(int slotIndex, std::unique_ptr<Attachment> attachment) {
    // The key copies the name while the pointer still owns the attachment, since the move below
    // empties it. Replacing an entry destroys the old attachment, so pointers to it must be gone.
    Key key(slotIndex, attachment->getName());
    _attachments[key] = std::move(attachment);
}

Attachment* Skin::getAttachment(int slotIndex, const std::string& name) const {
    auto it = _attachments.find(Key(slotIndex, name));
    return it == _attachments.end() ? nullptr : it->second.get();
}

SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

// The result points into the bone vector, so adding bones can invalidate it.
const BoneData* SkeletonData::findBone(const std::string& name) const {
    int index = findBoneIndex(name);
    return index < 0 ? nullptr : &_bones[index];
}

int SkeletonData::findBoneIndex(const std::string& name) const { return findIndexByName(_bones, name); }

const SlotData* SkeletonData::findSlot(const std::string& name) const {
    int index = findSlotIndex(name);
    return index < 0 ? nullptr : &_slots[index];
}

int SkeletonData::findSlotIndex(const std::string& name) const { return findIndexByName(_slots, name); }

Skin* SkeletonData::findSkin(const std::string& name) const { return findByName(_skins, name); }

const EventData* SkeletonData::findEvent(const std::string& name) const {
    for (const auto& event : _events) {
        if (event->name == name) return event.get();
    }
    return nullptr;
}

SkeletalAnimation* SkeletonData::findAnimation(const std::string& name) const { return findByName(_animations, name); }

Skin* SkeletonData::addSkin(std::unique_ptr<Skin> skin) {
    Skin* added = skin.get();
    _skins.push_back(std::move(skin));
    // The match is case-sensitive: "Default" is an ordinary skin. The raw pointer is taken first
    // because the move empties the parameter.
    if (added->getName() == "default") _defaultSkin = added;
    return added;
}

EventData* SkeletonData::addEvent(std::unique_ptr<EventData> event) {
    _events.push_back(std::move(event));
    return _events.back().get();
}

void SkeletonData::addAnimation(std::unique_ptr<SkeletalAnimation> animation) {
    _animations.push_back(std::move(animation));
}

}  // namespace engine
