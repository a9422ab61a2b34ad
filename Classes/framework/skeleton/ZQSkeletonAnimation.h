#pragma once
// The framework's skeletal animation node: the engine's skeleton node with the ZQBase mix-in,
// so a skeleton can be clicked, dragged, cloned and found by the layout lookups like any
// framework node.
//
//   ZQSkeletonAnimation* star = ZQSkeletonAnimation::createWithFile("game/skeleton/UI_Reward_Star/UI_Reward_Star");
//   if (star) star->playAnimation("show", false, 0);
//
// Data. Nodes made through the skeleton data cache (createWithFile with file names, and
// createWithData of a ZQSkeletonData) hold a reference to the cache entry while they live;
// a node made on bare skeleton data holds the cache entry that has that data, when there is
// one. The cache's purge therefore never drops data that a node shows.
//
// On top of the engine node: track control (reverse play, mixes between every pair of a
// list), queries of animation names and event times, slot and bone positions, other nodes
// that follow a bone or a slot's attachment, timed slot fades, pictures put into slots, and
// bounds and touch tests that honour negative scale and rotation. Positions relative to the
// skeleton use its bone named "root" (the first bone when none is so named).
//
// Bound nodes are not kept alive: a binding whose node has been destroyed is dropped, and one
// whose node has no parent waits until it has one again. Main thread only.
#include "engine/base/WeakRef.h"
#include "engine/skeleton/SkeletonNode.h"
#include "framework/touch/ZQBase.h"
#include "framework/skeleton/ZQSkeletonData.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
class RegionAttachment;
class Texture2D;
}  // namespace engine
class ZQSlotAttachment;

class ZQSkeletonAnimation : public engine::SkeletonNode, public ZQBase {
public:
    // The registry name setSlotTexture(slot, texture, flip) uses for the moment of the call.
    static constexpr const char* kSlotTextureKey = "_slotTextureKey_";

    // --- creation (autoreleased; null on failure)
    // On bare data, which the caller keeps alive (the node holds the data's cache entry, if
    // it has one).
    static ZQSkeletonAnimation* createWithData(engine::SkeletonData* data);
    // On the cache entry's data, holding the entry while the node lives.
    static ZQSkeletonAnimation* createWithData(ZQSkeletonData* data);
    // Through the skeleton data cache. The scale is not applied (cached data is read at scale
    // 1) and the file names are not recorded. Null when the data cannot be loaded.
    static ZQSkeletonAnimation* createWithFile(const char* skeletonFile, const char* atlasFile, float scale = 1.0f);
    // name + ".json" and name + ".atlas".
    static ZQSkeletonAnimation* createWithFile(const char* name, float scale = 1.0f);
    // Reads the skeleton file itself on the given atlas at the scale (the node owns the
    // data; the atlas stays the caller's).
    static ZQSkeletonAnimation* createWithFile(const char* skeletonFile, engine::Atlas* atlas, float scale);

    ZQSkeletonAnimation();
    ~ZQSkeletonAnimation() override;

    void setSkeletonDataFile(const char* file) { _skeletonFile = file ? file : ""; }
    void setAtlasFile(const char* file) { _atlasFile = file ? file : ""; }
    const std::string& getSkeletonDataFile() const { return _skeletonFile; }
    const std::string& getAtlasFile() const { return _atlasFile; }
    // True when the node read its data from a file itself.
    bool isOwnsSkeletonData() const { return _ownsSkeletonData; }
    // The cache entry the node holds, or null.
    ZQSkeletonData* getSharedSkeletonData() const { return _sharedData.get(); }

    // --- engine node
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onAnimationStateEvent(engine::TrackEntry* entry, engine::AnimationEventType type,
                               const engine::SkeletonEvent* event, int loopCount) override;

    // --- animation control (track 0 is the main track)
    // A negative time scale is made positive first, so the animation runs forwards.
    engine::TrackEntry* playAnimation(const char* name, bool loop, int track = 0);
    engine::TrackEntry* addAnimation(const char* name, bool loop, int track = 0, float delay = 0);
    void stopAnimation(int track = 0);
    void stopAllAnimation();
    // Plays the animation on track 0 backwards from its end: advanced by the node's own update
    // to just before the end (loop: 10000 passes), then time scale -1. Null when there is no
    // such animation.
    engine::TrackEntry* playAnimationReverse(const char* name, bool loop);
    void pauseAllAnimation() { setTimeScale(0); }
    void resumeAllAnimation(float timeScale = 1.0f) { setTimeScale(timeScale); }
    void pauseAnimation(engine::TrackEntry* entry);
    void resumeAnimation(engine::TrackEntry* entry, float timeScale = 1.0f);
    void seekAnimation(engine::TrackEntry* entry, float time);
    void setAnimationMix(const char* from, const char* to, float duration);
    // The mix for every ordered pair of two different names: count x (count - 1) mixes.
    void setAnimationMix(const char** names, int count, float duration);

    // --- queries
    engine::SkeletalAnimation* getAnimation(const char* name) const;
    const engine::EventData* getEvent(const char* name) const;
    bool isAnimationLoop(int track = 0) const;
    // True when the track has no entry (or no animation), else whether its time reached the
    // animation's duration (a looping entry once its first pass is over).
    bool isSkeletonAniCompleted(int track = 0) const;
    // The current entry's animation, "" when none.
    std::string getPlayingAnimationName(int track = 0) const;
    // The animation last started on the track, "" when none ever was; kept after it ends.
    std::string getAnimationName(int track = 0) const;
    // Seconds of the first key of the event (with that string value, when given) in the
    // animation's event timelines (all with timelineIndex -1, else that one); -1 when none.
    float getAnimationEventTime(const char* animation, const char* event, const char* stringValue = nullptr,
                                int timelineIndex = -1) const;

    // --- slot and bone geometry (skeleton space unless "World")
    // The slot bone's origin in the unit square of the slot's region attachment; false (out
    // untouched) when the slot shows no region attachment.
    bool getSlotAnchorPoint(engine::Slot* slot, engine::Vec2* out) const;
    engine::Vec2 getSlotAnchorPoint(const char* slot) const;
    // Anchor as above, the attachment's size, the node's position plus the root and slot bone
    // positions, and the slot bone's local rotation; false for a missing slot or a slot
    // without a region attachment (the outputs that need it are left untouched).
    bool getSlotInfo(engine::Slot* slot, engine::Vec2* anchor, engine::Vec2* position, engine::Size* size,
                     float* rotation) const;
    bool getSlotInfo(const char* slot, engine::Vec2* anchor, engine::Vec2* position, engine::Size* size,
                     float* rotation) const;
    engine::Vec2 getSlotPosition(engine::Slot* slot) const;
    engine::Vec2 getSlotPosition(const char* slot) const;
    engine::Vec2 getSlotWorldPosition(const char* slot) const;
    engine::Vec2 getBonePosition(engine::Bone* bone) const;
    engine::Vec2 getBonePosition(const char* bone) const;
    engine::Vec2 getBoneWorldPosition(const char* bone) const;

    // --- bound nodes (moved by each update)
    bool bindNodeToBone(engine::Node* node, const std::string& bone, const engine::Vec2& offset = engine::Vec2::ZERO,
                        bool followRotation = false, float rotationOffset = 0, bool followScale = false,
                        float scale = 1.0f);
    // The named attachment of the slot, else its current one, else its setup one; only a
    // region attachment can be followed.
    bool bindNodeToSlotAttachment(engine::Node* node, const std::string& slot, const char* attachment,
                                  bool followRotation = false, bool followScale = false,
                                  const engine::Vec2& offset = engine::Vec2::ZERO, float rotationOffset = 0,
                                  float scale = 1.0f);
    bool bindNodeToSlotAttachment(engine::Node* node, const std::string& slot, bool followRotation = false,
                                  bool followScale = false, const engine::Vec2& offset = engine::Vec2::ZERO,
                                  float rotationOffset = 0, float scale = 1.0f);
    void removeBindNode(engine::Node* node);

    // --- slot colour
    void setSlotOpacity(const char* slot, unsigned char opacity);
    // 255 when there is no such slot.
    unsigned char getSlotOpacity(const char* slot) const;
    // Fades the slot's alpha to opacity / 255 over the duration (each update); nothing for a
    // missing slot, a duration of 0 or less, or an opacity the slot already has.
    void slotFadeTo(const char* slot, float duration, unsigned char opacity);
    void slotFadeIn(const char* slot, float duration) { slotFadeTo(slot, duration, 255); }
    void slotFadeOut(const char* slot, float duration) { slotFadeTo(slot, duration, 0); }
    // The alpha stays where it is.
    void stopSlotFadeTo(const char* slot);
    void stopSlotFadeTo(engine::Slot* slot);
    void clearSlotFadeTo();

    // --- pictures in slots (ZQSkeletonAnimationSlots.cpp)
    // Shows the texture (registered under that name, else the texture cache's file) in the
    // slot, placed like the slot's setup picture. Nothing for a missing slot or texture.
    void setSlotTexture(const char* slot, const char* textureFile, const char* format = "RGBA8888", bool flip = false);
    void setSlotTexture(const char* slot, engine::Texture2D* texture, bool flip = false);
    // The slot shows nothing; a picture set by setSlotTexture is freed.
    void clearSlotTexture(const char* slot);
    // Overwrites the pixels of a slot picture in its atlas page (every node on that atlas
    // shows it); a null image makes them transparent. The picture: the named attachment of
    // the slot, else the current one, else the setup one. False for a missing slot or
    // attachment, and unless the image is RGBA 8888 of exactly the picture's size.
    bool setSlotAttachmentTexture(const char* slot, const char* attachment, const engine::Image* image);
    bool setSlotAttachmentTexture(const char* slot, const char* attachment, const std::string& imageFile);

    // --- touch and bounds
    // A touch rectangle of that size around the anchor point, in node space.
    void setTouchAbleSize(const engine::Size& size);
    // The drawn skeleton in its own space (whatever the node's scale and rotation).
    engine::Rect getContentRectInNode() override;
    engine::Size getContentScaleSize() override;
    engine::Rect getContentRectInWorld() override;

    // A skeleton has no sprite texture of its own: these do nothing.
    void loadSpriteTexture(bool) override {}
    void unloadSpriteTexture() override {}
    void loadSpriteTextureAddSuffix(const char*, const char*, bool) override {}
    void loadSpriteTextureRemoveSuffix(const char*, bool) override {}

    // --- copies
    // On the same cache entry (or, for a node that read its own files, through the cache by
    // its file names; else on the same data), with the ZQBase properties, opacity, colour and
    // children.
    ZQBase* clone(bool withCallbacks, bool withPlainChildren) override;
    // On the same data; the properties when asked, no children.
    virtual ZQSkeletonAnimation* cloneWithSkeletonData(bool copyProperties, bool withCallbacks);

protected:
    int zqInstanceType() const override { return kInstanceSkeleton; }

private:
    struct BoundNode {
        engine::WeakRef<engine::Node> node;
        engine::Bone* root;
        engine::Bone* bone;
        engine::Vec2 offset;
        bool followRotation;
        float rotationOffset;
        bool followScale;
        float scale;
        const engine::RegionAttachment* attachment;  // null when bound to the bone only
    };
    // A picture set into a slot, owned by the node.
    struct SlotPicture {
        SlotPicture(engine::Slot* slot, std::unique_ptr<ZQSlotAttachment> picture);
        SlotPicture(SlotPicture&&) noexcept;
        SlotPicture& operator=(SlotPicture&&) noexcept;
        ~SlotPicture();
        engine::Slot* slot;
        std::unique_ptr<ZQSlotAttachment> picture;
    };
    struct SlotFade {
        engine::Slot* slot;
        float speed;   // alpha per second
        float target;  // 0..1
    };
    // Rotation sum and scale products of this node and its ancestors.
    struct Chain {
        bool known = false;
        float rotation = 0;
        engine::Vec2 scale{1, 1};
    };

    bool initWithSharedData(ZQSkeletonData* data);
    void copyLook(ZQSkeletonAnimation* to, bool withCallbacks);
    engine::Bone* rootBone() const;
    engine::Attachment* setupAttachment(engine::Slot* slot) const;
    // The named attachment of the slot, else the current one, else the setup one.
    engine::Attachment* pickAttachment(engine::Slot* slot, const char* name) const;
    bool bind(engine::Node* node, engine::Bone* bone, const engine::RegionAttachment* attachment,
              const engine::Vec2& offset, bool followRotation, float rotationOffset, bool followScale, float scale);
    void updateBoundNodes();
    void updateBoundNode(const BoundNode& bound, Chain* chain);
    void updateSlotFades(float dt);
    // Frees the picture set into the slot, if any (the slot is not changed).
    void disposeSlotAttachment(engine::Slot* slot);

    std::string _skeletonFile;
    std::string _atlasFile;
    bool _ownsSkeletonData = true;
    engine::RefPtr<ZQSkeletonData> _sharedData;
    std::vector<SlotPicture> _slotPictures;  // one per slot
    std::vector<BoundNode> _boundNodes;
    std::vector<SlotFade> _slotFades;
    std::map<int, std::string> _startedAnimations;
};
