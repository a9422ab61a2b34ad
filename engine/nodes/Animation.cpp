/*
 * Builds frame animations and derives new ones from them. Frames are added through addSpriteFrame,
 * and clone() and reverse() both go through copyWithFrames, so a new setting must be carried over
 * there to survive copying.
 */
#include "engine/nodes/Animation.h"

#include "engine/renderer/TextureCache.h"

namespace engine {

Animation* Animation::create() { return createWith<Animation>(); }

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    return createWithInit<Animation>(
        [&](Animation* animation) { return animation->initWithSpriteFrames(frames, delayPerUnit, loops); });
}

// Appends to the frames already held instead of replacing them, so a second call lengthens the
// animation.
bool Animation::initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit, unsigned int loops) {
    for (SpriteFrame* frame : frames) addSpriteFrame(frame);
    setDelayPerUnit(delayPerUnit);
    _loops = loops;
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) { _frames.pushBack(frame); }

bool Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    // Must come before the next line, which reads the texture's size.
    if (!texture) return false;
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSizeInPixels())));
    return true;
}

Animation* Animation::copyWithFrames(const Vector<SpriteFrame*>& frames) const {
    Animation* copy = createWithSpriteFrames(frames, _delayPerUnit, _loops);
    copy->setRestoreOriginalFrame(_restoreOriginalFrame);
    return copy;
}

Animation* Animation::clone() const { return copyWithFrames(_frames); }

Animation* Animation::reverse() const {
    // Reverses a copy, because this animation must keep its own order.
    Vector<SpriteFrame*> frames = _frames;
    frames.reverse();
    return copyWithFrames(frames);
}

}  // namespace engine
