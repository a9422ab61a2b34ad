/*
 * Turns elapsed time into a frame index and sets that frame on the target sprite when the index
 * changes. startWithTarget() saves the sprite's frame if the animation wants it back,
 * updateElapsed() picks frames while the action runs, and stop() restores the saved one.
 */
#include "engine/nodes/Animate.h"

#include "engine/base/Clock.h"
#include "engine/nodes/Sprite.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// a x b for non-negative values, held at the largest int64_t instead of overflowing.
int64_t saturatingProduct(int64_t a, int64_t b) {
    if (a == 0 || b == 0) return 0;
    const int64_t most = std::numeric_limits<int64_t>::max();
    // Dividing first finds an overflow without causing one: a * b fits exactly when a is at most
    // most / b.
    return a > most / b ? most : a * b;
}

}  // namespace

Animate* Animate::create(Animation* animation) { return createWith<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    _animation = animation;
    // The base class takes float seconds; getDurationUs() works from whole-microsecond frames
    // instead, so the end falls on a frame boundary.
    return initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

int64_t Animate::frameUs() const { return secondsToUs(_animation->getDelayPerUnit()); }

int64_t Animate::getDurationUs() const {
    const int64_t loopUs = saturatingProduct(frameUs(), static_cast<int64_t>(_animation->getFrames().size()));
    return saturatingProduct(loopUs, _animation->getLoops());
}

Sprite* Animate::targetSprite() const {
    // Checked each time: a sprite being destroyed is a plain node by then, and is left alone.
    return dynamic_cast<Sprite*>(_target);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _shownFrame = -1;
    Sprite* sprite = targetSprite();
    _originalFrame = sprite && _animation->getRestoreOriginalFrame() ? sprite->getSpriteFrame() : nullptr;
}

void Animate::stop() {
    Sprite* sprite = targetSprite();
    if (sprite && _originalFrame) sprite->setSpriteFrame(_originalFrame.get());
    _originalFrame = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) { updateElapsed(progressToUs(t, getDurationUs())); }

void Animate::updateElapsed(int64_t elapsedUs) {
    const Vector<SpriteFrame*>& frames = _animation->getFrames();
    Sprite* sprite = targetSprite();
    if (!sprite || frames.empty()) return;
    const int64_t count = static_cast<int64_t>(frames.size());
    int64_t index = count - 1;
    if (elapsedUs < getDurationUs()) {
        // A length above 0 means a delay above 0.
        const int64_t frame = frameUs();
        // With 3 frames of 100000 us and 2 loops, 450000 us leaves 150000 within the loop, which
        // is frame 1. Negative time counts as 0, and from 600000 us on the last index, 2, stands.
        index = (std::max<int64_t>(elapsedUs, 0) % saturatingProduct(frame, count)) / frame;
    }
    if (index == _shownFrame) return;
    _shownFrame = static_cast<int>(index);
    sprite->setSpriteFrame(frames.at(static_cast<size_t>(index)));
}

Animate* Animate::clone() const { return create(_animation->clone()); }

Animate* Animate::reverse() const { return create(_animation->reverse()); }

}  // namespace engine
