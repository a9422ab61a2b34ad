/*
 * Creates skeleton nodes, drives their animation tracks, answers questions about playback and
 * bounds, and copies nodes. The ways of creating a node differ in who holds the skeleton data: on
 * shared or bare data the owning flag is cleared and the cache entry noted, while reading with a
 * given atlas leaves the flag set. Cloning chooses its source from these two fields, so a new way
 * of creating a node must set them to match. During play, update advances the skeleton first and
 * then what depends on it, and start events fill a table of names per track that outlives the
 * track entries.
 */
#include "framework/skeleton/ZQSkeletonAnimation.h"

#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/AttachmentLoader.h"
#include "engine/skeleton/SkeletalAnimation.h"
#include "engine/skeleton/SkeletonJsonReader.h"
#include "framework/utils/GameLog.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"
#include "framework/skeleton/ZQSlotAttachment.h"
#include "framework/utils/ZQUtilsDetail.h"

#include <algorithm>
#include <cmath>

using engine::Bone;
using engine::Node;
using engine::Slot;
using engine::TrackEntry;
using engine::Vec2;

// ---------------------------------------------------------------- creation

// Found by ZQBase::convertToZQBase from construction until destruction begins, as a ZQNode.
ZQSkeletonAnimation::ZQSkeletonAnimation() { setExtension(static_cast<ZQBase*>(this)); }

ZQSkeletonAnimation::~ZQSkeletonAnimation() { setExtension(nullptr); }

ZQSkeletonAnimation* ZQSkeletonAnimation::createWithData(engine::SkeletonData* data) {
    return engine::createWithInit<ZQSkeletonAnimation>([&](ZQSkeletonAnimation* node) {
        if (!node->initWithData(data)) return false;
        // The flag starts out true, so it has to be cleared here; otherwise clone would take a
        // node without a cache entry for one that read its own file.
        node->_ownsSkeletonData = false;
        node->_sharedData = ZQSkeletonDataCache::getInstance()->findSkeletonData(data);
        return true;
    });
}

ZQSkeletonAnimation* ZQSkeletonAnimation::createWithData(ZQSkeletonData* data) {
    return engine::createWithInit<ZQSkeletonAnimation>(
        [&](ZQSkeletonAnimation* node) { return node->initWithSharedData(data); });
}

bool ZQSkeletonAnimation::initWithSharedData(ZQSkeletonData* data) {
    if (!data || !initWithData(data->getSkeletonData())) return false;
    _ownsSkeletonData = false;
    _sharedData = data;
    return true;
}

ZQSkeletonAnimation* ZQSkeletonAnimation::createWithFile(const char* skeletonFile, const char* atlasFile, float) {
    ZQSkeletonData* data = ZQSkeletonDataCache::getInstance()->addSkeletonData(skeletonFile, atlasFile);
    return data ? createWithData(data) : nullptr;
}

ZQSkeletonAnimation* ZQSkeletonAnimation::createWithFile(const char* name, float scale) {
    // The two joined names are temporaries that live until the call returns, so their pointers
    // must not be kept beyond it.
    const std::string base = zq_detail::text(name);
    return createWithFile((base + ".json").c_str(), (base + ".atlas").c_str(), scale);
}

ZQSkeletonAnimation* ZQSkeletonAnimation::createWithFile(const char* skeletonFile, engine::Atlas* atlas, float scale) {
    if (!atlas) return nullptr;
    engine::AttachmentLoader loader(atlas);
    engine::SkeletonJsonReader reader(&loader);
    reader.setScale(scale);
    engine::RefPtr<engine::SkeletonData> data = reader.readSkeletonDataFile(zq_detail::text(skeletonFile));
    if (!data) {
        game_log::debug("createWithFile",
                            zq_detail::format("create spine data failed: %s, %s", zq_detail::text(skeletonFile),
                                              reader.getError().c_str()));
        return nullptr;
    }
    // The owning flag keeps its initial true and no file names are recorded. A later clone loads
    // by the recorded names, so set them with setSkeletonDataFile and setAtlasFile if the node is
    // to be cloned.
    return engine::createWithInit<ZQSkeletonAnimation>(
        [&](ZQSkeletonAnimation* node) { return node->initWithData(data.get()); });
}

// ---------------------------------------------------------------- engine node

void ZQSkeletonAnimation::onEnter() {
    doOnEnter();
    SkeletonNode::onEnter();
}

void ZQSkeletonAnimation::onExit() {
    doOnExit();
    SkeletonNode::onExit();
}

void ZQSkeletonAnimation::update(float dt) {
    engine::RefPtr<ZQSkeletonAnimation> keep(this);  // listeners may remove the node
    SkeletonNode::update(dt);
    // Comes after the base update so that followers are placed from the bones as that update
    // leaves them.
    updateBoundNodes();
    // Fades get the plain dt, not one multiplied by the time scale, so they go on while the
    // animation is paused or runs backwards. A step of zero or less leaves them alone.
    if (!_slotFades.empty() && dt > 0) updateSlotFades(dt);
}

void ZQSkeletonAnimation::onAnimationStateEvent(TrackEntry* entry, engine::AnimationEventType type,
                                                const engine::SkeletonEvent* event, int loopCount) {
    SkeletonNode::onAnimationStateEvent(entry, type, event, loopCount);
    // Recording at the start event rather than in playAnimation means a queued animation replaces
    // the name only once it begins. Nothing here removes a name, so getAnimationName still answers
    // after the track is cleared.
    if (type == engine::AnimationEventType::Start && entry->getAnimation()) {
        _startedAnimations[entry->getTrackIndex()] = entry->getAnimation()->getName();
    }
}

// ---------------------------------------------------------------- animation control

TrackEntry* ZQSkeletonAnimation::playAnimation(const char* name, bool loop, int track) {
    // Undoes the -1 left by playAnimationReverse. A scale of 0 is not negative and stays, so after
    // pauseAllAnimation a new animation stands still until resumeAllAnimation.
    if (getTimeScale() < 0) setTimeScale(-getTimeScale());
    return setAnimation(track, zq_detail::text(name), loop);
}

TrackEntry* ZQSkeletonAnimation::addAnimation(const char* name, bool loop, int track, float delay) {
    return SkeletonNode::addAnimation(track, zq_detail::text(name), loop, delay);
}

void ZQSkeletonAnimation::stopAnimation(int track) { clearTrack(track); }

void ZQSkeletonAnimation::stopAllAnimation() { clearTracks(); }

TrackEntry* ZQSkeletonAnimation::playAnimationReverse(const char* name, bool loop) {
    TrackEntry* entry = playAnimation(name, loop, 0);
    if (!entry) return nullptr;
    // With a scale of 1 the step below counts as animation time one to one; a node still paused at
    // 0 would not move off the start.
    setTimeScale(1);
    const float duration = entry->getAnimation()->getDuration();
    // For a 2 second animation the step is 1.99, or 19999.99 when looping, which leaves 10000
    // passes to run back through. This is the class's own update, so bound nodes and slot fades
    // receive the same step.
    update((loop ? duration * 10000 : duration) - 0.01f);
    // The scale belongs to the whole node, so other tracks run backwards too until it is changed
    // again.
    setTimeScale(-1);
    return entry;
}

void ZQSkeletonAnimation::pauseAnimation(TrackEntry* entry) {
    // Stops this entry alone and leaves it current on its track; pauseAllAnimation uses the node's
    // time scale instead.
    if (entry) entry->setTimeScale(0);
}

void ZQSkeletonAnimation::resumeAnimation(TrackEntry* entry, float timeScale) {
    if (entry) entry->setTimeScale(timeScale);
}

void ZQSkeletonAnimation::seekAnimation(TrackEntry* entry, float time) {
    if (entry) entry->setTrackTime(time);
}

void ZQSkeletonAnimation::setAnimationMix(const char* from, const char* to, float duration) {
    setMix(zq_detail::text(from), zq_detail::text(to), duration);
}

void ZQSkeletonAnimation::setAnimationMix(const char** names, int count, float duration) {
    if (!names) return;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            // Names are compared as well as positions, so a repeated name gets no mix with itself:
            // a, b, a makes four calls, setting a to b and b to a twice each.
            if (i != j && std::string(zq_detail::text(names[i])) != zq_detail::text(names[j])) {
                setAnimationMix(names[i], names[j], duration);
            }
        }
    }
}

// ---------------------------------------------------------------- queries

engine::SkeletalAnimation* ZQSkeletonAnimation::getAnimation(const char* name) const {
    return getSkeletonData()->findAnimation(zq_detail::text(name));
}

const engine::EventData* ZQSkeletonAnimation::getEvent(const char* name) const {
    return getSkeletonData()->findEvent(zq_detail::text(name));
}

bool ZQSkeletonAnimation::isAnimationLoop(int track) const {
    const TrackEntry* entry = getCurrent(track);
    return entry && entry->getLoop();
}

bool ZQSkeletonAnimation::isSkeletonAniCompleted(int track) const {
    const TrackEntry* entry = getCurrent(track);
    if (!entry || !entry->getAnimation()) return true;
    // The track time is not wrapped to the duration: a looping 2 second animation at track time 5
    // counts as completed.
    return entry->getTrackTime() >= entry->getAnimation()->getDuration();
}

std::string ZQSkeletonAnimation::getPlayingAnimationName(int track) const {
    const TrackEntry* entry = getCurrent(track);
    return entry && entry->getAnimation() ? entry->getAnimation()->getName() : std::string();
}

std::string ZQSkeletonAnimation::getAnimationName(int track) const {
    auto it = _startedAnimations.find(track);
    return it == _startedAnimations.end() ? std::string() : it->second;
}

float ZQSkeletonAnimation::getAnimationEventTime(const char* animation, const char* event, const char* stringValue,
                                                 int timelineIndex) const {
    const engine::SkeletalAnimation* found = getAnimation(animation);
    if (!found) return -1;
    const auto& timelines = found->getTimelines();
    size_t first = 0, end = timelines.size();
    if (timelineIndex != -1) {
        // The index counts timelines of every type, not just event ones. With three timelines, 2
        // searches only the last and 3 returns -1; an index that names another type of timeline
        // also ends in -1.
        if (timelineIndex < 0 || static_cast<size_t>(timelineIndex) >= timelines.size()) return -1;
        first = static_cast<size_t>(timelineIndex);
        end = first + 1;
    }
    const std::string eventName = zq_detail::text(event);
    for (size_t i = first; i < end; ++i) {
        if (timelines[i]->getType() != engine::TimelineType::Event) continue;
        for (const engine::SkeletonEvent& key : static_cast<const engine::EventTimeline&>(*timelines[i]).getEvents()) {
            if (!key.data || key.data->name != eventName) continue;
            // A null stringValue accepts any key of the event; once one is given, a key without a
            // string never matches.
            if (stringValue && (!key.stringValue || *key.stringValue != stringValue)) continue;
            // The first match in timeline order wins, so with several event timelines it need not
            // be the earliest in time.
            return key.time;
        }
    }
    return -1;
}

// ---------------------------------------------------------------- touch and bounds

void ZQSkeletonAnimation::setTouchAbleSize(const engine::Size& size) {
    const Vec2& anchor = getAnchorPoint();
    // A size of 100 x 200 with the anchor at (0.5, 0) gives a rectangle from (-50, 0) to (50,
    // 200). The anchor is read now, so call this again after changing it.
    setCustomizeTouchRect(engine::Rect(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height), true);
}

engine::Rect ZQSkeletonAnimation::getContentRectInNode() {
    engine::Rect bounds;
    return getSkeletonBounds(&bounds) ? bounds : engine::Rect();
}

engine::Size ZQSkeletonAnimation::getContentScaleSize() { return getBoundingBox().size; }

engine::Rect ZQSkeletonAnimation::getContentRectInWorld() {
    const engine::Rect box = getBoundingBox();
    Node* parent = getParent();
    // The bounding box is already in the parent's space, so the parent's transform takes it to the
    // world; this node's own would apply its position and scale twice. Without a parent the box is
    // returned as it is.
    return parent ? engine::RectApplyTransform(box, parent->getNodeToWorldTransform()) : box;
}

// ---------------------------------------------------------------- copies

void ZQSkeletonAnimation::copyLook(ZQSkeletonAnimation* to, bool withCallbacks) {
    copyProperties(this, to, withCallbacks);
    to->setOpacity(getOpacity());
    to->setColor(getColor());
}

ZQBase* ZQSkeletonAnimation::clone(bool withCallbacks, bool withPlainChildren) {
    ZQSkeletonAnimation* copy = nullptr;
    // The cache entry comes first because it also covers nodes made on bare data that the cache
    // knows.
    if (_sharedData) {
        copy = createWithData(_sharedData.get());
    } else if (_ownsSkeletonData) {
        // The copy comes from the cache, so it does not own its data, and cloning that copy takes
        // the branch above.
        copy = createWithFile(_skeletonFile.c_str(), _atlasFile.c_str(), 1.0f);
    } else {
        // Bare data without a cache entry: whoever keeps it alive for this node must do so for the
        // copy as well.
        copy = createWithData(getSkeletonData());
    }
    if (!copy) return nullptr;
    // The factories do not record file names, so they are carried over by hand.
    copy->_skeletonFile = _skeletonFile;
    copy->_atlasFile = _atlasFile;
    copyLook(copy, withCallbacks);
    cloneSubNodes(this, copy, withCallbacks, withPlainChildren);
    return copy;
}

ZQSkeletonAnimation* ZQSkeletonAnimation::cloneWithSkeletonData(bool copyProperties, bool withCallbacks) {
    // Unlike clone this never loads a file, even for a node that read its own. Where the data has
    // no cache entry to hold, it must be kept alive for as long as the copy uses it.
    ZQSkeletonAnimation* copy = createWithData(getSkeletonData());
    if (!copy) return nullptr;
    copy->_skeletonFile = _skeletonFile;
    copy->_atlasFile = _atlasFile;
    // The parameter hides the inherited copyProperties method here; copyLook makes that call.
    if (copyProperties) copyLook(copy, withCallbacks);
    return copy;
}
