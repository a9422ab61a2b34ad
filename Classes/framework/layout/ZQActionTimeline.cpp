/*
 * Builds an engine timeline from a layout's animation JSON, ties its tracks to nodes and lets a
 * play be edited. createActionTimeline collects ranges and tracks; readTimeline picks one keyframe
 * reader by the track's property and applies it to each frame object. Starting the timeline on a
 * node leads to bindTracks, so the edits that consult a track's node have an effect only after
 * that. Position edits rewrite keyframe values in place and return the timeline for chaining.
 * ZQInnerActionFrame joins layouts together: its keyframe clones a nested layout's timeline and
 * runs the clone there.
 */
#include "framework/layout/ZQActionTimeline.h"

#include "framework/layout/ZQLayerJson.h"
#include "framework/layout/ZQLayoutValues.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/timeline/Track.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using engine::JsonNode;
using engine::Keyframe;
using engine::Track;

namespace {

// "X" and "Y" within -limit..limit.
engine::Vec2 cutXY(const JsonNode& object, float limit) {
    return engine::Vec2(zq_layout::readCutFloatWithin(object, "X", 0, -limit, limit),
                        zq_layout::readCutFloatWithin(object, "Y", 0, -limit, limit));
}

// Shared by the keyframe types that hold two numbers; Frame needs a static create() and a
// setValue() that accepts a Vec2.
template <class Frame>
Keyframe* pairFrame(const JsonNode& object, float limit) {
    Frame* frame = Frame::create();
    frame->setValue(cutXY(object, limit));
    return frame;
}

int readFrameNumber(const JsonNode& object, const char* key) {
    // Durations, range ends and keyframe indices all come through here, so they share the bounds
    // 0..kMaxFrameIndex and the default 0.
    return zq_layout::readIntWithin(object, key, 0, 0, engine::kMaxFrameIndex);
}

using FrameReader = Keyframe* (*)(const JsonNode&);

// Searches by exact, case-sensitive name in a table built on first use. An unlisted property gives
// null, which readTimeline has to test before calling the reader.
FrameReader readerOf(const std::string& property) {
    static const std::pair<const char*, FrameReader> readers[] = {
        {"VisibleForFrame", &ZQActionTimeline::readVisibleFrame},
        {"Position", &ZQActionTimeline::readPositionFrame},
        {"Scale", &ZQActionTimeline::readScaleFrame},
        {"RotationSkew", &ZQActionTimeline::readRotationSkewFrame},
        {"CColor", &ZQActionTimeline::readColorFrame},
        {"FileData", &ZQActionTimeline::readTextureFrame},
        {"FrameEvent", &ZQActionTimeline::readEventFrame},
        {"Alpha", &ZQActionTimeline::readAlphaFrame},
        {"AnchorPoint", &ZQActionTimeline::readAnchorPointFrame},
        {"ZOrder", &ZQActionTimeline::readZOrderFrame},
        {"ActionValue", &ZQActionTimeline::readInnerActionFrame},
    };
    for (const auto& entry : readers) {
        if (property == entry.first) return entry.second;
    }
    return nullptr;
}

}  // namespace

ZQActionTimeline* ZQActionTimeline::create() { return engine::createWith<ZQActionTimeline>(); }

// ---------------------------------------------------------------- reading

ZQActionTimeline* ZQActionTimeline::createActionTimeline(const JsonNode& content) {
    const JsonNode animation = content.item("Animation");
    // The raw number decides whether there is a timeline at all, before anything is created; the
    // duration that is stored is read again through the bounded reader.
    const int duration = animation.getInt("Duration", 0);
    if (duration < 1) return nullptr;
    ZQActionTimeline* timeline = create();
    timeline->setDuration(readFrameNumber(animation, "Duration"));
    timeline->setTimeSpeed(zq_layout::readFloatWithin(animation, "Speed", 1.0f, 0, zq_layout::kMaxTimeSpeed));
    // The ranges lie beside "Animation" in content, while the tracks below lie inside it.
    for (const JsonNode range : content.item("AnimationList")) {
        timeline->addAnimationRange(engine::AnimationRange{range.getString("Name"), readFrameNumber(range, "StartIndex"),
                                                           readFrameNumber(range, "EndIndex")});
    }
    for (const JsonNode object : animation.item("Timelines")) {
        if (Track* track = readTimeline(object)) timeline->addTrack(track);
    }
    return timeline;
}

Track* ZQActionTimeline::readTimeline(const JsonNode& object) {
    const JsonNode property = object.item("Property");
    if (!property.isString()) return nullptr;
    Track* track = Track::create();
    // A missing tag reads as 0, and bindTracks passes over nodes of tag 0, so such a track gets a
    // node only through an animation target.
    track->setActionTag(object.getInt("ActionTag", 0));
    const FrameReader reader = readerOf(property.asString());
    // An unknown property still yields a track, with its tag but no keyframes, so one unsupported
    // property does not stop the rest of the layout's animation from loading.
    if (!reader) return track;
    for (const JsonNode frameObject : object.item("Frames")) {
        Keyframe* keyframe = reader(frameObject);
        // The readers fill in only the value. Index, tween flag and easing are stored alike for
        // every kind of keyframe and are set here, before the track receives it.
        readFrameEasingData(keyframe, frameObject);
        track->addKeyframe(keyframe);
    }
    return track;
}

void ZQActionTimeline::readFrameEasingData(Keyframe* keyframe, const JsonNode& object) {
    keyframe->setFrameIndex(readFrameNumber(object, "FrameIndex"));
    keyframe->setTween(ZQLayerJson::Json_getBool(object, "Tween", true));
    const JsonNode easing = object.item("EasingData");
    // Without "EasingData" the keyframe keeps the tween type it was created with, and "Points" is
    // not looked at even when present.
    if (!easing) return;
    keyframe->setTweenType(easing.getInt("Type", 0));
    // The points are read beside "EasingData", from the keyframe object itself.
    const JsonNode points = object.item("Points");
    if (!points) return;
    // The points are flattened in order as x0, y0, x1, y1 and so on, so four points give eight
    // parameters.
    std::vector<float> params;
    for (const JsonNode point : points) {
        params.push_back(point.getFloat("X", 0));
        params.push_back(point.getFloat("Y", 0));
    }
    keyframe->setEasingParams(std::move(params));
}

Keyframe* ZQActionTimeline::readVisibleFrame(const JsonNode& object) {
    engine::VisibleFrame* frame = engine::VisibleFrame::create();
    frame->setVisible(ZQLayerJson::Json_getBool(object, "Value", true));
    return frame;
}

Keyframe* ZQActionTimeline::readPositionFrame(const JsonNode& object) {
    return pairFrame<engine::PositionFrame>(object, zq_layout::kMaxCoordinate);
}

Keyframe* ZQActionTimeline::readScaleFrame(const JsonNode& object) {
    return pairFrame<engine::ScaleFrame>(object, zq_layout::kMaxScale);
}

Keyframe* ZQActionTimeline::readRotationSkewFrame(const JsonNode& object) {
    return pairFrame<engine::RotationSkewFrame>(object, zq_layout::kMaxCoordinate);
}

Keyframe* ZQActionTimeline::readAnchorPointFrame(const JsonNode& object) {
    return pairFrame<engine::AnchorPointFrame>(object, zq_layout::kMaxScale);
}

Keyframe* ZQActionTimeline::readColorFrame(const JsonNode& object) {
    engine::ColorFrame* frame = engine::ColorFrame::create();
    frame->setValue(zq_layout::readColor(object, "Color"));
    return frame;
}

Keyframe* ZQActionTimeline::readTextureFrame(const JsonNode& object) {
    engine::TextureFrame* frame = engine::TextureFrame::create();
    const JsonNode texture = object.item("TextureFile");
    // Only "Normal" has its path resolved, and that happens now, while reading, not when the
    // keyframe is shown. Any other type hands over the "Plist" string as it stands, with the flag
    // set to true.
    if (texture.getString("Type") == "Normal") {
        frame->setTextureName(engine::FileUtils::getInstance()->fullPathForFilename(texture.getString("Path")), false);
    } else {
        frame->setTextureName(texture.getString("Plist"), true);
    }
    return frame;
}

Keyframe* ZQActionTimeline::readEventFrame(const JsonNode& object) {
    engine::EventFrame* frame = engine::EventFrame::create();
    frame->setEvent(object.getString("Value"));
    return frame;
}

Keyframe* ZQActionTimeline::readAlphaFrame(const JsonNode& object) {
    engine::AlphaFrame* frame = engine::AlphaFrame::create();
    frame->setValue(zq_layout::readByte(object, "Value", 255));
    return frame;
}

Keyframe* ZQActionTimeline::readZOrderFrame(const JsonNode& object) {
    engine::ZOrderFrame* frame = engine::ZOrderFrame::create();
    // Unlike frame numbers, the order is taken without bounds, so negative values pass through.
    frame->setZOrder(object.getInt("Value", 0));
    return frame;
}

Keyframe* ZQActionTimeline::readInnerActionFrame(const JsonNode& object) {
    using Type = engine::InnerActionFrame::InnerActionType;
    ZQInnerActionFrame* frame = ZQInnerActionFrame::create();
    const std::string type = object.getString("InnerActionType");
    // An unknown or missing type falls back to a single frame, so nothing starts looping by
    // mistake.
    frame->setInnerActionType(type == "LoopAction"     ? Type::Loop
                              : type == "NoLoopAction" ? Type::NoLoop
                                                       : Type::SingleFrame);
    frame->setSingleFrameIndex(readFrameNumber(object, "SingleFrameIndex"));
    // The editor's own spelling of the key.
    frame->setAnimationName(object.getString("CurrentAniamtionName", engine::InnerActionFrame::kAllAnimations));
    return frame;
}

// ---------------------------------------------------------------- binding

void ZQActionTimeline::foreachNodeDescendant(engine::Node* node, const std::function<void(engine::Node*)>& visit) {
    if (!node) return;
    // visit runs while the child list is being walked, so it must not add or remove children of
    // the nodes visited.
    for (engine::Node* child : node->getChildren()) {
        visit(child);
        // The nested layout itself has been visited and can be moved by the outer timeline. Its
        // insides are left out because their tags belong to its own timeline and may repeat tags
        // used here.
        if (!dynamic_cast<ZQLayerJson*>(child)) foreachNodeDescendant(child, visit);
    }
}

int ZQActionTimeline::getActionTagOf(engine::Node* node) const {
    // A node that converts to ZQBase answers with its own tag, even when that is 0; the base
    // class's rule is for the other nodes.
    if (ZQBase* base = ZQBase::convertToZQBase(node)) return base->getAnimationActionTag();
    return TimelineAction::getActionTagOf(node);
}

// Every track is first given the animation target, which is null when none is set. That also
// clears the nodes of an earlier start, so a track with no matching node this time does not go on
// driving an old one.
void ZQActionTimeline::bindTracks(engine::Node* target) {
    // The layout's rules: the target alone, or the descendants outside nested layouts.
    for (Track* track : getTracks()) track->setNode(_animationTarget);
    if (_animationTarget || !target) return;
    foreachNodeDescendant(target, [this](engine::Node* node) {
        const int tag = getActionTagOf(node);
        // Tag 0 counts as having no tag; without this test, untagged nodes would all compete for
        // the tracks whose tag is missing.
        if (tag == 0) return;
        for (Track* track : getTracks(tag)) track->setNode(node);
    });
}

void ZQActionTimeline::gotoFrame(engine::Node* node, int) {
    // Starting comes first because it binds the tracks; until then they have no nodes of this tree
    // to set to frame 0.
    startWithTarget(node);
    gotoFrameAndPause(0);
}

void ZQActionTimeline::stopAllNodeAction(engine::Node* node) {
    foreachNodeDescendant(node, [this](engine::Node* descendant) {
        const int tag = getActionTagOf(descendant);
        // This ends all actions of the descendant, including ones started elsewhere, and for a
        // nested layout also the timeline running on it.
        if (tag != 0 && hasTracks(tag)) descendant->stopAllActions();
    });
}

// ---------------------------------------------------------------- editing

void ZQActionTimeline::removeOtherAnimationTimeline(const char* name, bool dropFrames) {
    const engine::AnimationRange* range = getAnimationRange(name ? name : "");
    if (!range) return;
    const int start = range->startIndex;
    const int end = range->endIndex;
    // Removal waits until the loop is over, since taking a track out of the list being walked
    // would upset the iteration. The RefPtr keeps each track alive until then.
    std::vector<engine::RefPtr<Track>> outside;
    for (Track* track : getTracks()) {
        const engine::Vector<Keyframe*>& keyframes = track->getKeyframes();
        if (keyframes.empty()) continue;
        // Comparing only the last and first keyframes relies on their being in frame order. For a
        // range 10..20, keyframes 2 and 8 put a track outside. Keyframes 5 and 30 do not, although
        // neither lies in the range; with dropFrames both are then dropped and the track stays,
        // empty.
        if (keyframes.back()->getFrameIndex() < start || keyframes.front()->getFrameIndex() > end) {
            outside.emplace_back(track);
            continue;
        }
        if (!dropFrames) continue;
        // Collected first and removed afterwards, for the same reason as the tracks.
        std::vector<engine::RefPtr<Keyframe>> dropped;
        for (Keyframe* keyframe : keyframes) {
            if (keyframe->getFrameIndex() < start || keyframe->getFrameIndex() > end) dropped.emplace_back(keyframe);
        }
        for (const engine::RefPtr<Keyframe>& keyframe : dropped) track->removeKeyframe(keyframe.get());
    }
    for (const engine::RefPtr<Track>& track : outside) removeTrack(track.get());
}

// The rank counts position keyframes only and starts again at 0 in each track. edit may change a
// keyframe's value but must not add or remove keyframes, as the list is being walked.
void ZQActionTimeline::forEachPositionFrame(const std::function<void(Track*, engine::PositionFrame*, int)>& edit) {
    for (Track* track : getTracks()) {
        int rank = 0;
        for (Keyframe* keyframe : track->getKeyframes()) {
            if (auto* position = dynamic_cast<engine::PositionFrame*>(keyframe)) edit(track, position, rank++);
        }
    }
}

ZQActionTimeline* ZQActionTimeline::setPositionFrameRelative(engine::Node* node) {
    return node ? setPositionFrameOffset(node->getPosition()) : this;
}

ZQActionTimeline* ZQActionTimeline::setPositionFrameOffset(const engine::Vec2& offset) {
    // Offsets add up: two calls with (10, 0) move each position keyframe by 20.
    forEachPositionFrame(
        [&](Track*, engine::PositionFrame* frame, int) { frame->setValue(frame->getValue() + offset); });
    return this;
}

ZQActionTimeline* ZQActionTimeline::setPositionFrameOffset(const char* nodeName, const engine::Vec2& offset) {
    const std::string name = nodeName ? nodeName : "";
    forEachPositionFrame([&](Track* track, engine::PositionFrame* frame, int) {
        engine::Node* node = track->getNode();
        // Names need not be unique: each bound track whose node carries this name is moved.
        // Unbound tracks are skipped.
        if (node && node->getName() == name) frame->setValue(frame->getValue() + offset);
    });
    return this;
}

ZQActionTimeline* ZQActionTimeline::setFirstKeyframePosition() {
    for (Track* track : getTracks()) {
        engine::Node* node = track->getNode();
        if (!node) continue;
        for (Keyframe* keyframe : track->getKeyframes()) {
            if (auto* position = dynamic_cast<engine::PositionFrame*>(keyframe)) {
                // The node's position is taken at the time of the call, so the play begins from
                // wherever the node stands now. Later position keyframes keep their values.
                position->setValue(node->getPosition());
                break;
            }
        }
    }
    return this;
}

ZQActionTimeline* ZQActionTimeline::setLastKeyframePosition(const engine::Vec2& position) {
    for (Track* track : getTracks()) {
        const engine::Vector<Keyframe*>& keyframes = track->getKeyframes();
        // The index is unsigned, so it is tested before it is decremented: three keyframes are
        // visited as 2, 1, 0, and an empty track skips the loop.
        for (size_t i = keyframes.size(); i-- > 0;) {
            if (auto* frame = dynamic_cast<engine::PositionFrame*>(keyframes.at(i))) {
                frame->setValue(position);
                break;
            }
        }
    }
    return this;
}

ZQActionTimeline* ZQActionTimeline::setKeyframePosition(int index, const engine::Vec2& position) {
    forEachPositionFrame([&](Track*, engine::PositionFrame* frame, int rank) {
        // An index that is negative or past a track's last position keyframe matches nothing and
        // leaves that track as it was.
        if (rank == index) frame->setValue(position);
    });
    return this;
}

float ZQActionTimeline::getAnimationDuration(const char* name) const {
    const float framesPerSecond = kFramesPerSecond * getTimeSpeed();
    // A speed of 0 would otherwise divide by zero. For scale, if kFramesPerSecond were 60, a range
    // 30..90 at speed 2 would last 60 / 120 = 0.5 seconds.
    if (framesPerSecond <= 0) return 0;
    if (!name || !*name) return static_cast<float>(getDuration()) / framesPerSecond;
    const engine::AnimationRange* range = getAnimationRange(name);
    // A range that ends before it starts plays nothing.
    return range ? static_cast<float>(std::max(0, range->endIndex - range->startIndex)) / framesPerSecond : 0.0f;
}

ZQActionTimeline* ZQActionTimeline::clone() const {
    // The copy has no animation target, so it binds by action tag unless a target is set on it
    // before it starts.
    ZQActionTimeline* copy = create();
    copyTimelineTo(copy);
    return copy;
}

// ---------------------------------------------------------------- nested animation

ZQInnerActionFrame* ZQInnerActionFrame::create() { return engine::createWith<ZQInnerActionFrame>(); }

void ZQInnerActionFrame::onEnter(Keyframe*, int currentFrameIndex) {
    // Entered with any other current frame, for instance 12 for a keyframe at 10, it starts
    // nothing.
    if (currentFrameIndex != getFrameIndex()) return;
    auto* nested = dynamic_cast<ZQLayerJson*>(getNode());
    ZQActionTimeline* loaded = nested ? nested->getActionTimeline() : nullptr;
    if (!loaded) return;
    // _started is a weak reference, so a play that has already ended and been released reads as
    // null here. A play still running is stopped before its replacement starts, or both would
    // drive the same nodes.
    if (engine::TimelineAction* previous = _started.get()) nested->stopAction(previous);
    ZQActionTimeline* play = loaded->clone();
    play->setTag(ZQLayerJson::kTimelineActionTag);
    nested->runAction(play);
    _started.reset(play);
    // This comes after runAction, so the clone already belongs to the nested layout when it is
    // told which frame or range to play.
    playNested(play);
}

// _started is not handed over, so the copy never stops a play that this keyframe started.
Keyframe* ZQInnerActionFrame::clone() const {
    ZQInnerActionFrame* copy = create();
    copyInnerActionTo(copy);
    return copy;
}
