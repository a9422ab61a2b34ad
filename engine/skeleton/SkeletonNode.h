#pragma once
// A node that plays and draws a skeleton.
//
// Made on shared data, the node holds a reference to it for its whole life (a cache purge
// cannot free data a node still draws); made from files it owns the atlas and the data it
// read. Every frame update(dt) advances the animation state by dt x the time scale (any dt;
// negative plays backwards, 0 pauses), applies it and updates the world transforms.
//
// Drawing: slots in draw order; a slot with alpha 0 is skipped. Colour = the node's
// displayed colour and opacity x the skeleton colour x the slot colour x the attachment
// colour, premultiplied when the page texture is. Blend modes: normal, additive, multiply,
// screen. Skeleton space is the node's space (the root bone's origin at the node's anchor
// origin); getBoundingBox() is the union of the drawn vertices in the parent's space.
//
// Events reach two overridable hooks: onTrackEntryEvent for entries started through the
// node, then onAnimationStateEvent for all; the latter calls the plain listeners. Listeners
// may change tracks or remove the node: it stays alive until its update returns.
// Cascading colour and opacity are on. Main thread only.
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Atlas;
class AttachmentLoader;

class SkeletonNode : public Node {
public:
    using StartListener = std::function<void(TrackEntry* entry)>;
    using CompleteListener = std::function<void(TrackEntry* entry, int loopCount)>;
    using EventListener = std::function<void(TrackEntry* entry, const SkeletonEvent* event)>;

    static SkeletonNode* createWithData(SkeletonData* data);
    // Reads the atlas (pages through TexturePageLoader) and the skeleton file at the scale;
    // null when either fails (logged).
    static SkeletonNode* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                        float scale = 1.0f);

    SkeletonNode();
    ~SkeletonNode() override;
    bool initWithData(SkeletonData* data);
    bool initWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale);

    Skeleton* getSkeleton() const { return _skeleton.get(); }
    AnimationState* getState() const { return _state.get(); }
    SkeletonData* getSkeletonData() const { return _data.get(); }
    // True when the node read its data from files itself.
    bool ownsSkeletonData() const { return _atlas != nullptr; }

    void update(float dt) override;
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // Animation control (the entries get the node's entry hook).
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTrack(int track = 0);
    void clearTracks();
    bool setMix(const std::string& from, const std::string& to, float duration);
    TrackEntry* getCurrent(int track = 0) const;

    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    bool setSkin(const std::string& name);
    // The named attachment shown in the slot; an empty name shows none. False when the slot
    // or the attachment does not exist.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    Attachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;

    void setStartListener(StartListener listener) { _startListener = std::move(listener); }
    void setCompleteListener(CompleteListener listener) { _completeListener = std::move(listener); }
    void setEventListener(EventListener listener) { _eventListener = std::move(listener); }

    virtual void onAnimationStateEvent(TrackEntry* entry, AnimationEventType type, const SkeletonEvent* event,
                                       int loopCount);
    virtual void onTrackEntryEvent(TrackEntry* entry, AnimationEventType type, const SkeletonEvent* event,
                                   int loopCount);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The union of the drawn vertices in skeleton (node) space; false (and out untouched)
    // when nothing draws.
    bool getSkeletonBounds(Rect* out) const;
    // getSkeletonBounds() in the parent's space (an empty one at the position).
    Rect getBoundingBox() const override;

private:
    struct DrawItem;
    // Calls fn for each slot that draws, with its vertices in node space and the rest.
    void forEachDrawnSlot(const std::function<void(const DrawItem&)>& fn) const;
    AnimationListener entryHook();

    std::unique_ptr<Atlas> _atlas;  // files the node read itself
    std::unique_ptr<AttachmentLoader> _loader;
    RefPtr<SkeletonData> _data;
    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    float _timeScale = 1.0f;
    StartListener _startListener;
    CompleteListener _completeListener;
    EventListener _eventListener;
    mutable std::vector<float> _worldVertices;  // scratch
};

}  // namespace engine
