/*
 * Carries out what layout keyframes do to the node their track is bound to. Entering a keyframe
 * writes its value or action to the node, and tweening of the value kinds ends in the same set()
 * functions. Node and timeline are looked up through the track at the moment of use, so entering a
 * keyframe that is in no track does nothing. Nested animations take a longer path: the inner
 * timeline is found by tag, its range is worked out, then it is started or paused.
 */
#include "engine/timeline/Keyframe.h"

#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/timeline/TimelineAction.h"
#include "engine/timeline/TimelineEasing.h"
#include "engine/timeline/Track.h"

namespace engine {

float Keyframe::easedPercent(float t) const { return timelineEase(_tweenType, _easingParams, t); }

Node* Keyframe::getNode() const { return _track ? _track->getNode() : nullptr; }

TimelineAction* Keyframe::getTimeline() const { return _track ? _track->getTimeline() : nullptr; }

void Keyframe::onEnter(Keyframe*, int) {}

void Keyframe::apply(float) {}

// The track and next-frame links are left out: with them the copy would act on the original's node
// without being in its track.
void Keyframe::copyKeyframeTo(Keyframe* copy) const {
    copy->_frameIndex = _frameIndex;
    copy->_tween = _tween;
    copy->_tweenType = _tweenType;
    copy->_easingParams = _easingParams;
}

PositionFrame* PositionFrame::create() { return createWith<PositionFrame>(); }
void PositionFrame::set(Node* node, const Vec2& value) const { node->setPosition(value); }

ScaleFrame* ScaleFrame::create() { return createWith<ScaleFrame>(); }
void ScaleFrame::set(Node* node, const Vec2& value) const { node->setScale(value.x, value.y); }

RotationSkewFrame* RotationSkewFrame::create() { return createWith<RotationSkewFrame>(); }
void RotationSkewFrame::set(Node* node, const Vec2& value) const {
    node->setRotationSkewX(value.x);
    node->setRotationSkewY(value.y);
}

AnchorPointFrame* AnchorPointFrame::create() { return createWith<AnchorPointFrame>(); }
void AnchorPointFrame::set(Node* node, const Vec2& value) const { node->setAnchorPoint(value); }

ColorFrame* ColorFrame::create() {
    ColorFrame* frame = createWith<ColorFrame>();
    frame->setValue(Color3B::WHITE);
    return frame;
}
void ColorFrame::set(Node* node, const Color3B& value) const { node->setColor(value); }

AlphaFrame* AlphaFrame::create() {
    AlphaFrame* frame = createWith<AlphaFrame>();
    // A value-initialised opacity is 0, so without this default a new keyframe would make its node
    // fully transparent.
    frame->setValue(255);
    return frame;
}
void AlphaFrame::set(Node* node, const uint8_t& value) const { node->setOpacity(value); }

VisibleFrame* VisibleFrame::create() { return createWith<VisibleFrame>(); }

void VisibleFrame::onEnter(Keyframe*, int) {
    if (Node* node = getNode()) node->setVisible(_visible);
}

Keyframe* VisibleFrame::clone() const {
    VisibleFrame* copy = create();
    copyKeyframeTo(copy);
    copy->_visible = _visible;
    return copy;
}

ZOrderFrame* ZOrderFrame::create() { return createWith<ZOrderFrame>(); }

void ZOrderFrame::onEnter(Keyframe*, int) {
    if (Node* node = getNode()) node->setLocalZOrder(_zOrder);
}

Keyframe* ZOrderFrame::clone() const {
    ZOrderFrame* copy = create();
    copyKeyframeTo(copy);
    copy->_zOrder = _zOrder;
    return copy;
}

TextureFrame* TextureFrame::create() { return createWith<TextureFrame>(); }

void TextureFrame::onEnter(Keyframe*, int) {
    auto* sprite = dynamic_cast<Sprite*>(getNode());
    if (!sprite || _textureName.empty()) return;
    if (_spriteFrame) {
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(_textureName)) {
            sprite->setSpriteFrame(frame);
        }
    } else if (Texture2D* texture = TextureCache::getInstance()->addImage(_textureName)) {
        sprite->setTexture(texture);
        // Shows the whole new texture, whose size may differ from that of the picture it replaces.
        sprite->setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
    }
}

Keyframe* TextureFrame::clone() const {
    TextureFrame* copy = create();
    copyKeyframeTo(copy);
    copy->setTextureName(_textureName, _spriteFrame);
    return copy;
}

EventFrame* EventFrame::create() { return createWith<EventFrame>(); }

Keyframe* EventFrame::clone() const {
    EventFrame* copy = create();
    copyKeyframeTo(copy);
    copy->_event = _event;
    return copy;
}

InnerActionFrame* InnerActionFrame::create() { return createWith<InnerActionFrame>(); }

void InnerActionFrame::onEnter(Keyframe*, int currentFrameIndex) {
    if (currentFrameIndex != getFrameIndex()) return;
    if (TimelineAction* nested = findNestedTimeline()) playNested(nested);
}

Keyframe* InnerActionFrame::clone() const {
    InnerActionFrame* copy = create();
    copyInnerActionTo(copy);
    return copy;
}

// Kept apart from clone() so that a subclass can fill a copy of its own type. The name and its
// flag are copied directly, since setAnimationName() would switch entering by name on.
void InnerActionFrame::copyInnerActionTo(InnerActionFrame* copy) const {
    copyKeyframeTo(copy);
    copy->_type = _type;
    copy->_startFrameIndex = _startFrameIndex;
    copy->_endFrameIndex = _endFrameIndex;
    copy->_singleFrameIndex = _singleFrameIndex;
    copy->_animationName = _animationName;
    copy->_enterWithName = _enterWithName;
}

bool InnerActionFrame::resolveRange(const TimelineAction& nested, int* start, int* end) const {
    *start = _startFrameIndex;
    *end = _endFrameIndex;
    if (_enterWithName) {
        if (_animationName == kAllAnimations) {
            *start = 0;
            *end = nested.getDuration();
        } else if (const AnimationRange* range = nested.getAnimationRange(_animationName)) {
            *start = range->startIndex;
            *end = range->endIndex;
        } else {
            return false;
        }
    }
    const TimelineAction* outer = getTimeline();
    if (outer) {
        // Outer frames left after this keyframe, less the nested length. With an outer duration of
        // 100, this keyframe at 80 and a range of 0 to 50, spare is 100 - 80 - 50 + 0 = -30 and
        // the end drops to 20. A keyframe past the outer duration can push the end below the
        // start, which gotoFrameAndPlay() treats as nothing to play.
        const int spare = outer->getDuration() - getFrameIndex() - *end + *start;
        if (spare < 0) *end += spare;
    }
    return true;
}

void InnerActionFrame::playNested(TimelineAction* nested) const {
    if (_type == InnerActionType::SingleFrame) {
        nested->gotoFrameAndPause(_singleFrameIndex);
        return;
    }
    int start, end;
    // An unknown name leaves the nested timeline as it was, while an empty range stops it without
    // applying a frame.
    if (resolveRange(*nested, &start, &end)) nested->gotoFrameAndPlay(start, end, _type == InnerActionType::Loop);
}

TimelineAction* InnerActionFrame::findNestedTimeline() const {
    Node* node = getNode();
    const TimelineAction* outer = getTimeline();
    // An untagged outer timeline has no nested partner: the invalid tag would not single out one
    // action on the node.
    if (!node || !outer || outer->getTag() == Action::kInvalidTag) return nullptr;
    return dynamic_cast<TimelineAction*>(node->getActionByTag(outer->getTag()));
}

}  // namespace engine
