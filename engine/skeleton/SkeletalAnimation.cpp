/*
 * Samples keyed timelines and writes the result into a skeleton's bones and slots.
 * SkeletalAnimation maps track time to animation time and passes it to its timelines; each one
 * finds its current key with frameAt(), eases towards the next through a Curve and blends the
 * result into the pose. Key times and the values beside them are parallel arrays, so keys must be
 * added in time order. Only local bone values change, so Skeleton::updateWorldTransform() has to
 * run afterwards.
 */
#include "engine/skeleton/SkeletalAnimation.h"

#include "engine/math/CubicBezier.h"
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// An angle difference brought into [-180, 180].
float wrapDegrees(float degrees) {
    // fmod keeps the sign and leaves a value within (-360, 360), so one correction is enough: 340
    // becomes -20 and -190 becomes 170.
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees < -180) degrees += 360;
    return degrees;
}

float lerp(float from, float to, float alpha) { return from + (to - from) * alpha; }

}  // namespace

Curve Curve::bezier(float cx1, float cy1, float cx2, float cy2) {
    // The y values stay unclamped, so an eased value may overshoot its keys.
    return {Type::Bezier, std::clamp(cx1, 0.0f, 1.0f), cy1, std::clamp(cx2, 0.0f, 1.0f), cy2};
}

float Curve::apply(float percent) const {
    percent = std::clamp(percent, 0.0f, 1.0f);
    switch (type) {
        case Type::Linear:
            return percent;
        case Type::Stepped:
            // Progress stays 0 up to the next key, whose value takes over once frameAt() selects
            // it.
            return 0;
        case Type::Bezier:
            break;
    }
    // The percentage is the curve's x, not its parameter, so the curve is solved for the y at that
    // x.
    return cubicBezierYForX(Vec2(0, 0), Vec2(cx1, cy1), Vec2(cx2, cy2), Vec2(1, 1), percent);
}

int Timeline::frameAt(float time) const {
    // upper_bound finds the first key later than the time, and the one before it is current. With
    // keys at 0, 0.5, 0.5 and 1, time 0.5 gives index 2, so the later of two equal keys wins.
    auto it = std::upper_bound(_times.begin(), _times.end(), time);
    return static_cast<int>(it - _times.begin()) - 1;
}

void BoneTimeline::addFrame(float time, float value1, float value2, const Curve& curve) {
    _times.push_back(time);
    _values.push_back(value1);
    _values.push_back(value2);
    _curves.push_back(curve);
}

bool BoneTimeline::sample(float time, float* value1, float* value2) const {
    const int frame = frameAt(time);
    if (frame < 0) return false;
    const float* from = &_values[frame * 2];
    // There is no key to ease towards after the last one, so its values are held.
    if (frame + 1 >= static_cast<int>(_times.size())) {
        *value1 = from[0];
        *value2 = from[1];
        return true;
    }
    const float* to = from + 2;
    const float span = _times[frame + 1] - _times[frame];
    const float percent = _curves[frame].apply(span > 0 ? (time - _times[frame]) / span : 1.0f);
    if (getType() == TimelineType::Rotate) {
        *value1 = from[0] + wrapDegrees(to[0] - from[0]) * percent;
    } else {
        *value1 = lerp(from[0], to[0], percent);
    }
    *value2 = lerp(from[1], to[1], percent);
    return true;
}

void BoneTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    float v1, v2;
    // Before the first key v1 and v2 are left unset, so they must not be read.
    if (!sample(time, &v1, &v2)) return;
    Bone& bone = *skeleton.getBones()[_boneIndex];
    const BoneData& setup = bone.getData();
    switch (getType()) {
        case TimelineType::Rotate:
            // A bone at 10 with setup 0 and key 350 turns by -20: alpha 1 gives -10, the same
            // direction as 350, and alpha 0.5 gives 0.
            bone.rotation += wrapDegrees(setup.rotation + v1 - bone.rotation) * alpha;
            break;
        case TimelineType::Translate:
            // The blend starts from the current pose, so the result for an alpha below 1 depends
            // on what was applied before.
            bone.x = lerp(bone.x, setup.x + v1, alpha);
            bone.y = lerp(bone.y, setup.y + v2, alpha);
            break;
        default:
            bone.scaleX = lerp(bone.scaleX, setup.scaleX * v1, alpha);
            bone.scaleY = lerp(bone.scaleY, setup.scaleY * v2, alpha);
            break;
    }
}

void ColorTimeline::addFrame(float time, const Color4F& color, const Curve& curve) {
    _times.push_back(time);
    _colors.push_back(color);
    _curves.push_back(curve);
}

void ColorTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    const int frame = frameAt(time);
    if (frame < 0) return;
    Color4F target = _colors[frame];
    if (frame + 1 < static_cast<int>(_times.size())) {
        const Color4F& to = _colors[frame + 1];
        const float span = _times[frame + 1] - _times[frame];
        const float p = _curves[frame].apply(span > 0 ? (time - _times[frame]) / span : 1.0f);
        target =
            Color4F(lerp(target.r, to.r, p), lerp(target.g, to.g, p), lerp(target.b, to.b, p), lerp(target.a, to.a, p));
    }
    Color4F& color = skeleton.getSlots()[_slotIndex]->color;
    // Colour keys are absolute: unlike bone keys, they are not combined with the setup value.
    color = Color4F(lerp(color.r, target.r, alpha), lerp(color.g, target.g, alpha), lerp(color.b, target.b, alpha),
                    lerp(color.a, target.a, alpha));
}

void AttachmentTimeline::addFrame(float time, std::optional<std::string> attachmentName) {
    _times.push_back(time);
    _names.push_back(std::move(attachmentName));
}

void AttachmentTimeline::apply(Skeleton& skeleton, float time, float) const {
    const int frame = frameAt(time);
    if (frame < 0) return;
    Slot& slot = *skeleton.getSlots()[_slotIndex];
    const std::optional<std::string>& name = _names[frame];
    // A name that neither the current nor the default skin holds passes null, just like a key
    // without a name.
    slot.setAttachment(name ? skeleton.getAttachment(_slotIndex, *name) : nullptr);
}

void EventTimeline::addFrame(const SkeletonEvent& event) {
    _times.push_back(event.time);
    _events.push_back(event);
}

// The start is excluded and the end included, so back-to-back ranges report an event once. An
// event at time 0 needs a negative fromTime, and a range whose end lies before its start yields
// nothing, so a loop's wrap takes two calls.
void EventTimeline::collect(float fromTime, float toTime, std::vector<SkeletonEvent>* out) const {
    auto first = std::upper_bound(_times.begin(), _times.end(), fromTime);
    for (auto it = first; it != _times.end() && *it <= toTime; ++it) {
        out->push_back(_events[it - _times.begin()]);
    }
}

SkeletalAnimation::SkeletalAnimation(const std::string& name, std::vector<std::unique_ptr<Timeline>> timelines,
                                     float duration)
    : _name(name), _timelines(std::move(timelines)), _duration(duration) {
    for (const auto& timeline : _timelines) {
        // This pointer does not own the timeline, which lives in _timelines. If there are several
        // event timelines, the last one is kept.
        if (timeline->getType() == TimelineType::Event) _events = static_cast<const EventTimeline*>(timeline.get());
    }
}

float SkeletalAnimation::animationTime(double trackTime, bool loop) const {
    if (_duration <= 0) return 0;
    if (loop) {
        double wrapped = std::fmod(trackTime, static_cast<double>(_duration));
        // fmod keeps the sign of a negative time: with duration 2, -0.5 becomes 1.5, while 5
        // becomes 1 and exactly 2 becomes 0.
        if (wrapped < 0) wrapped += _duration;
        return static_cast<float>(wrapped);
    }
    return static_cast<float>(std::clamp(trackTime, 0.0, static_cast<double>(_duration)));
}

void SkeletalAnimation::apply(Skeleton& skeleton, float time, float boneAlpha, bool applySlots) const {
    for (const auto& timeline : _timelines) {
        if (!timeline->isSlotTimeline()) {
            // The event timeline also comes this way, but its apply() does nothing.
            timeline->apply(skeleton, time, boneAlpha);
        } else if (applySlots) {
            timeline->apply(skeleton, time, 1.0f);
        }
    }
}

}  // namespace engine
