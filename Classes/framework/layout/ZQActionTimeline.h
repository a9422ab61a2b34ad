#pragma once
// The timeline animation of a second-format layout, on the engine's timeline action.
//
// Tracks are bound to nodes by action tag: a node's tag is its ZQBase animation action tag,
// or for a plain engine node its user data read as an integer. Binding visits the
// descendants of the node the timeline starts on, but not the insides of nested layouts
// (foreachNodeDescendant); a tag shared by several nodes ends bound to the last one visited.
// With an animation target set, every track is bound to that target instead.
//
// The layout keeps its loaded timeline unchanged and plays clones of it (ZQLayerJson2x): the
// keyframe edits and range restrictions below change the timeline they are called on, so
// called on a clone (for instance from a play's start callback) they change that play only.
//
// A play that reaches its end without looping is done, and the engine's action manager drops
// it; a looping or paused timeline never ends by itself. Main thread only.
#include "engine/timeline/Keyframe.h"
#include "engine/timeline/TimelineAction.h"

#include <functional>

namespace engine {
class JsonNode;
class Node;
}  // namespace engine

class ZQActionTimeline : public engine::TimelineAction {
public:
    static ZQActionTimeline* create();

    // The timeline of a "Content" / "Content" object; null when it has none ("Animation" /
    // "Duration" below 1).
    static ZQActionTimeline* createActionTimeline(const engine::JsonNode& content);
    // A track from its object; null without a "Property".
    static engine::Track* readTimeline(const engine::JsonNode& track);
    // The keyframe's index, tween flag and easing.
    static void readFrameEasingData(engine::Keyframe* keyframe, const engine::JsonNode& object);
    static engine::Keyframe* readVisibleFrame(const engine::JsonNode& object);
    static engine::Keyframe* readPositionFrame(const engine::JsonNode& object);
    static engine::Keyframe* readScaleFrame(const engine::JsonNode& object);
    static engine::Keyframe* readRotationSkewFrame(const engine::JsonNode& object);
    static engine::Keyframe* readColorFrame(const engine::JsonNode& object);
    static engine::Keyframe* readTextureFrame(const engine::JsonNode& object);
    static engine::Keyframe* readEventFrame(const engine::JsonNode& object);
    static engine::Keyframe* readAlphaFrame(const engine::JsonNode& object);
    static engine::Keyframe* readAnchorPointFrame(const engine::JsonNode& object);
    static engine::Keyframe* readZOrderFrame(const engine::JsonNode& object);
    static engine::Keyframe* readInnerActionFrame(const engine::JsonNode& object);

    // Calls visit on each child of node in child order and then, unless the child is a
    // layout (ZQLayerJson), on the child's own descendants.
    static void foreachNodeDescendant(engine::Node* node, const std::function<void(engine::Node*)>& visit);

    // Not retained; null binds by action tag.
    void setAnimationTarget(engine::Node* node) { _animationTarget = node; }
    engine::Node* getAnimationTarget() const { return _animationTarget; }

    // Starts on node and pauses on frame 0 (the index is not consulted).
    void gotoFrame(engine::Node* node, int frameIndex);
    // Stops every action of each descendant of node (nested layouts' insides excluded) whose
    // action tag has tracks here.
    void stopAllNodeAction(engine::Node* node);
    // Keeps the tracks of the named range S..E: a track whose keyframes all lie before S or
    // all after E is removed; with dropFrames the other tracks lose their keyframes outside
    // S..E. Tracks without keyframes stay; an unknown name changes nothing.
    void removeOtherAnimationTimeline(const char* name, bool dropFrames);

    // --- position keyframe edits, over every track
    // Every position keyframe moves by the node's current position.
    ZQActionTimeline* setPositionFrameRelative(engine::Node* node);
    ZQActionTimeline* setPositionFrameOffset(const engine::Vec2& offset);
    // Only the keyframes of tracks bound to a node of that name.
    ZQActionTimeline* setPositionFrameOffset(const char* nodeName, const engine::Vec2& offset);
    // In each track, the first position keyframe bound to a node takes that node's position.
    ZQActionTimeline* setFirstKeyframePosition();
    ZQActionTimeline* setLastKeyframePosition(const engine::Vec2& position);
    // In each track, the position keyframe of that rank (from 0) among its position keyframes.
    ZQActionTimeline* setKeyframePosition(int index, const engine::Vec2& position);

    // Seconds: the whole timeline for a null or empty name, a range's length for a known
    // range (0 when it ends before it starts), 0 for an unknown one (and for a frozen timeline).
    float getAnimationDuration(const char* name) const;

    // Duration, speed, tracks with their keyframes and ranges; not the target, the tag or the
    // listeners.
    ZQActionTimeline* clone() const override;

protected:
    int getActionTagOf(engine::Node* node) const override;
    // Called by startWithTarget: binds by the layout's rules instead of every descendant.
    void bindTracks(engine::Node* target) override;

private:
    // Each position keyframe of each track, with its rank in the track.
    void forEachPositionFrame(const std::function<void(engine::Track*, engine::PositionFrame*, int)>& edit);

    engine::Node* _animationTarget = nullptr;
};

// The keyframe that starts a nested layout's own animation: when the timeline lands on its
// frame and its node is a layout with a timeline, a clone of that timeline runs on the
// nested layout (replacing the clone this keyframe started before) and plays as the keyframe
// says: one frame, a range once or a range looping, by name.
class ZQInnerActionFrame : public engine::InnerActionFrame {
public:
    static ZQInnerActionFrame* create();

    void onEnter(engine::Keyframe* nextFrame, int currentFrameIndex) override;
    engine::Keyframe* clone() const override;

private:
    engine::WeakRef<engine::TimelineAction> _started;
};
