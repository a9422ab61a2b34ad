#pragma once
// Animations of a skeleton: timelines of keys that pose bones and slots, and an event
// timeline.
//
// Keys hold values relative to the setup pose: a rotation is added to the setup rotation, a
// translation to the setup position, a scale multiplies the setup scale. Between two keys the
// value follows the first key's curve: linear, stepped (holds the first value) or a cubic
// Bezier from (0, 0) to (1, 1) with control points (cx1, cy1) and (cx2, cy2). Rotations turn
// the shortest way. Before its first key a timeline leaves the pose alone; after its last key
// it holds the last value.
//
// Timelines are ordered: bone timelines in file order of the bones (rotate, translate, scale
// for each), then slot timelines in file order of the slots (colour, attachment), then the
// event timeline last. Event-time queries address timelines by that index.
#include "engine/skeleton/SkeletonData.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Skeleton;

struct Curve {
    enum class Type { Linear, Stepped, Bezier };
    Type type = Type::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;

    // Progress in [0, 1] between two keys to the eased progress.
    float apply(float percent) const;

    static Curve linear() { return {}; }
    static Curve stepped() { return {Type::Stepped, 0, 0, 1, 1}; }
    // Control x values are clamped to [0, 1] so that the curve is a function of time.
    static Curve bezier(float cx1, float cy1, float cx2, float cy2);
};

enum class TimelineType { Rotate, Translate, Scale, Color, Attachment, Event };

class Timeline {
public:
    virtual ~Timeline() = default;
    TimelineType getType() const { return _type; }
    bool isSlotTimeline() const { return _type == TimelineType::Color || _type == TimelineType::Attachment; }
    size_t getFrameCount() const { return _times.size(); }
    float getFrameTime(size_t frame) const { return _times[frame]; }
    float getDuration() const { return _times.empty() ? 0.0f : _times.back(); }

    // Poses the skeleton at the time (seconds into the animation). alpha 1 sets the keyed
    // value, less blends from the current pose towards it.
    virtual void apply(Skeleton& skeleton, float time, float alpha) const = 0;

protected:
    explicit Timeline(TimelineType type) : _type(type) {}
    // Index of the last key at or before the time; -1 before the first key.
    int frameAt(float time) const;

    std::vector<float> _times;

private:
    TimelineType _type;
};

// Rotate (one value: degrees), translate (x, y) and scale (x, y) keys of one bone.
class BoneTimeline : public Timeline {
public:
    BoneTimeline(TimelineType type, int boneIndex) : Timeline(type), _boneIndex(boneIndex) {}
    int getBoneIndex() const { return _boneIndex; }
    // Keys are added in time order.
    void addFrame(float time, float value1, float value2, const Curve& curve);
    void apply(Skeleton& skeleton, float time, float alpha) const override;

private:
    // The keyed values at the time; false before the first key.
    bool sample(float time, float* value1, float* value2) const;

    int _boneIndex;
    std::vector<float> _values;  // two per key
    std::vector<Curve> _curves;
};

class ColorTimeline : public Timeline {
public:
    explicit ColorTimeline(int slotIndex) : Timeline(TimelineType::Color), _slotIndex(slotIndex) {}
    int getSlotIndex() const { return _slotIndex; }
    void addFrame(float time, const Color4F& color, const Curve& curve);
    void apply(Skeleton& skeleton, float time, float alpha) const override;

private:
    int _slotIndex;
    std::vector<Color4F> _colors;
    std::vector<Curve> _curves;
};

// Stepped: the attachment of the last key at or before the time (none for a null name).
class AttachmentTimeline : public Timeline {
public:
    explicit AttachmentTimeline(int slotIndex) : Timeline(TimelineType::Attachment), _slotIndex(slotIndex) {}
    int getSlotIndex() const { return _slotIndex; }
    void addFrame(float time, std::optional<std::string> attachmentName);
    void apply(Skeleton& skeleton, float time, float alpha) const override;

private:
    int _slotIndex;
    std::vector<std::optional<std::string>> _names;
};

class EventTimeline : public Timeline {
public:
    EventTimeline() : Timeline(TimelineType::Event) {}
    void addFrame(const SkeletonEvent& event);
    const std::vector<SkeletonEvent>& getEvents() const { return _events; }
    // Does not pose anything.
    void apply(Skeleton&, float, float) const override {}
    // Appends the events keyed in (fromTime, toTime], in time order.
    void collect(float fromTime, float toTime, std::vector<SkeletonEvent>* out) const;

private:
    std::vector<SkeletonEvent> _events;
};

class SkeletalAnimation {
public:
    SkeletalAnimation(const std::string& name, std::vector<std::unique_ptr<Timeline>> timelines, float duration);

    const std::string& getName() const { return _name; }
    float getDuration() const { return _duration; }
    const std::vector<std::unique_ptr<Timeline>>& getTimelines() const { return _timelines; }
    const EventTimeline* getEventTimeline() const { return _events; }

    // Time in the animation for a play that has run for trackTime seconds: wrapped when
    // looping, else clamped to [0, duration]. A zero-length animation always gives 0.
    float animationTime(double trackTime, bool loop) const;
    // Poses the skeleton at that animation time: bones blended by boneAlpha, slots (colours,
    // attachments) set outright unless applySlots is false.
    void apply(Skeleton& skeleton, float time, float boneAlpha, bool applySlots) const;

private:
    std::string _name;
    std::vector<std::unique_ptr<Timeline>> _timelines;
    const EventTimeline* _events = nullptr;
    float _duration;
};

}  // namespace engine
