#pragma once
// Keyframes of a layout timeline track.
//
// A keyframe sits at a frame index. When it becomes the active keyframe of its track (the
// last one at or before the current frame), onEnter(next, currentFrame) runs: value kinds
// set their value, the others act (visibility, z order, nested animation). While it is
// active and tweens towards the next keyframe, apply(percent) runs on every frame with the
// eased progress: value kinds set K + (N - K) x percent. Without the tween flag a value holds
// until the next keyframe. Event keyframes are reported by the timeline to its frame-event
// listeners when their frame is passed.
//
// A keyframe acts on its track's bound node, a weak reference: once that node is destroyed
// nothing is touched. Main thread only.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/math/Vec.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine {

class Node;
class TimelineAction;
class Track;

// Frame numbers (keyframe indices, timeline durations, range ends) are held to
// 0..kMaxFrameIndex, about 4.6 hours at 60 frames a second: every setter clamps into it, so
// that sums and differences of frame numbers never overflow.
constexpr int kMaxFrameIndex = 1000000;
inline int clampFrameIndex(int frame) { return std::clamp(frame, 0, kMaxFrameIndex); }

class Keyframe : public Ref {
public:
    int getFrameIndex() const { return _frameIndex; }
    // Set before the keyframe is added to a track (the track keeps frame order). Clamped.
    void setFrameIndex(int index) { _frameIndex = clampFrameIndex(index); }
    bool isTween() const { return _tween; }
    void setTween(bool tween) { _tween = tween; }
    // Easing number (TimelineEasing.h) and its parameters.
    int getTweenType() const { return _tweenType; }
    void setTweenType(int type) { _tweenType = type; }
    const std::vector<float>& getEasingParams() const { return _easingParams; }
    void setEasingParams(std::vector<float> params) { _easingParams = std::move(params); }
    float easedPercent(float t) const;

    Track* getTrack() const { return _track; }
    // The track's bound node; null when none is bound or it was destroyed.
    Node* getNode() const;
    TimelineAction* getTimeline() const;
    // The keyframe after this one in its track, as of the last onEnter (null for the last).
    Keyframe* getNextFrame() const { return _nextFrame; }

    virtual bool init() { return true; }
    virtual void onEnter(Keyframe* nextFrame, int currentFrameIndex);
    virtual void apply(float percent);
    // An autoreleased copy, not in any track.
    virtual Keyframe* clone() const = 0;

protected:
    Keyframe() = default;
    // Copies index, tween flag, type and parameters into the clone.
    void copyKeyframeTo(Keyframe* copy) const;

private:
    friend class Track;
    int _frameIndex = 0;
    bool _tween = true;
    int _tweenType = 0;
    std::vector<float> _easingParams;
    Track* _track = nullptr;       // the owner
    Keyframe* _nextFrame = nullptr;
};

// Tweened values: positions and pairs linearly; colour channels and opacity rounded.
inline Vec2 blend(const Vec2& from, const Vec2& to, float p) { return from + (to - from) * p; }
inline uint8_t blend(uint8_t from, uint8_t to, float p) {
    const float value = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * p;
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}
inline Color3B blend(const Color3B& from, const Color3B& to, float p) {
    return Color3B(blend(from.r, to.r, p), blend(from.g, to.g, p), blend(from.b, to.b, p));
}

// A value that tweens: Derived supplies create() and set(node, value).
template <typename Derived, typename Value>
class TweenKeyframe : public Keyframe {
public:
    const Value& getValue() const { return _value; }
    void setValue(const Value& value) { _value = value; }

    void onEnter(Keyframe*, int) override {
        if (Node* node = getNode()) static_cast<const Derived*>(this)->set(node, _value);
    }
    void apply(float percent) override {
        auto* next = dynamic_cast<const Derived*>(getNextFrame());
        Node* node = getNode();
        if (next && node) static_cast<const Derived*>(this)->set(node, blend(_value, next->_value, percent));
    }
    Keyframe* clone() const override {
        Derived* copy = Derived::create();
        copyKeyframeTo(copy);
        copy->_value = _value;
        return copy;
    }

protected:
    Value _value{};
};

class PositionFrame : public TweenKeyframe<PositionFrame, Vec2> {
public:
    static PositionFrame* create();
    void set(Node* node, const Vec2& value) const;
};

// Scale x and y.
class ScaleFrame : public TweenKeyframe<ScaleFrame, Vec2> {
public:
    static ScaleFrame* create();
    void set(Node* node, const Vec2& value) const;
};

// Rotation skew x and y, degrees.
class RotationSkewFrame : public TweenKeyframe<RotationSkewFrame, Vec2> {
public:
    static RotationSkewFrame* create();
    void set(Node* node, const Vec2& value) const;
};

class AnchorPointFrame : public TweenKeyframe<AnchorPointFrame, Vec2> {
public:
    static AnchorPointFrame* create();
    void set(Node* node, const Vec2& value) const;
};

// RGB, each channel tweened and rounded.
class ColorFrame : public TweenKeyframe<ColorFrame, Color3B> {
public:
    static ColorFrame* create();
    void set(Node* node, const Color3B& value) const;
};

// Opacity, tweened and rounded.
class AlphaFrame : public TweenKeyframe<AlphaFrame, uint8_t> {
public:
    static AlphaFrame* create();
    void set(Node* node, const uint8_t& value) const;
};

class VisibleFrame : public Keyframe {
public:
    static VisibleFrame* create();
    bool isVisible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }
    void onEnter(Keyframe* nextFrame, int currentFrameIndex) override;
    Keyframe* clone() const override;

private:
    bool _visible = true;
};

class ZOrderFrame : public Keyframe {
public:
    static ZOrderFrame* create();
    int getZOrder() const { return _zOrder; }
    void setZOrder(int z) { _zOrder = z; }
    void onEnter(Keyframe* nextFrame, int currentFrameIndex) override;
    Keyframe* clone() const override;

private:
    int _zOrder = 0;
};

// Shows a picture on a sprite node: a file by full path (through the texture cache, the
// sprite taking the whole texture) or a sprite frame by name. A missing file or frame, or a
// node that is not a sprite, keeps its picture.
class TextureFrame : public Keyframe {
public:
    static TextureFrame* create();
    const std::string& getTextureName() const { return _textureName; }
    bool isSpriteFrameName() const { return _spriteFrame; }
    void setTextureName(const std::string& name, bool spriteFrameName) {
        _textureName = name;
        _spriteFrame = spriteFrameName;
    }
    void onEnter(Keyframe* nextFrame, int currentFrameIndex) override;
    Keyframe* clone() const override;

private:
    std::string _textureName;
    bool _spriteFrame = false;
};

// Reported to the timeline's frame-event listeners when its frame is passed.
class EventFrame : public Keyframe {
public:
    static EventFrame* create();
    const std::string& getEvent() const { return _event; }
    void setEvent(const std::string& event) { _event = event; }
    Keyframe* clone() const override;

private:
    std::string _event;
};

// Starts the animation of a nested timeline: the bound node's action that carries the outer
// timeline's tag (findNestedTimeline). It acts only when the timeline lands exactly on its
// frame; a step that passes over the frame does nothing.
class InnerActionFrame : public Keyframe {
public:
    enum class InnerActionType { Loop = 0, NoLoop = 1, SingleFrame = 2 };
    // The animation name that means the nested timeline's whole length.
    static constexpr const char* kAllAnimations = "-- ALL --";

    static InnerActionFrame* create();

    InnerActionType getInnerActionType() const { return _type; }
    void setInnerActionType(InnerActionType type) { _type = type; }
    int getStartFrameIndex() const { return _startFrameIndex; }
    void setStartFrameIndex(int index) { _startFrameIndex = clampFrameIndex(index); }
    int getEndFrameIndex() const { return _endFrameIndex; }
    void setEndFrameIndex(int index) { _endFrameIndex = clampFrameIndex(index); }
    int getSingleFrameIndex() const { return _singleFrameIndex; }
    void setSingleFrameIndex(int index) { _singleFrameIndex = clampFrameIndex(index); }
    const std::string& getAnimationName() const { return _animationName; }
    // Names the range to play; the keyframe then enters by name.
    void setAnimationName(const std::string& name) {
        _animationName = name;
        _enterWithName = true;
    }
    bool isEnterWithName() const { return _enterWithName; }
    void setEnterWithName(bool byName) { _enterWithName = byName; }

    void onEnter(Keyframe* nextFrame, int currentFrameIndex) override;
    Keyframe* clone() const override;

    // The range this keyframe plays on the nested timeline: its own start and end, or when
    // entered by name the nested timeline's whole length (kAllAnimations) or its range of
    // that name; the end is then lowered so that the nested play does not outlast the outer
    // timeline (duration D, this keyframe at F: by D - F - end + start when that is
    // negative). False when the named range does not exist.
    bool resolveRange(const TimelineAction& nested, int* start, int* end) const;
    // Plays the nested timeline as the keyframe says (single frame: pauses on it).
    void playNested(TimelineAction* nested) const;

protected:
    virtual TimelineAction* findNestedTimeline() const;
    void copyInnerActionTo(InnerActionFrame* copy) const;

private:
    InnerActionType _type = InnerActionType::Loop;
    int _startFrameIndex = 0;
    int _endFrameIndex = 0;
    int _singleFrameIndex = 0;
    std::string _animationName;
    bool _enterWithName = false;
};

}  // namespace engine
