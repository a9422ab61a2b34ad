#pragma once
// A framework sprite that plays numbered picture files as a frame animation and can go back
// to its own picture (the file it was made from). The running animation carries the action
// tag kAnimationTag, so a new play stops the old one first.
//
// Main thread only.
#include "framework/sprite/ZQSprite.h"

#include "engine/base/RefPtr.h"

namespace engine {
class Action;
class Animation;
}  // namespace engine

class ZQSpriteAni : public ZQSprite {
public:
    static constexpr int kAnimationTag = 1331;

    // The sprite of its own picture (premultiplied); null when the file does not load.
    static ZQSpriteAni* create(const char* file);
    ~ZQSpriteAni() override;

    // Stops every action and makes the frame animation of count pictures: prefix, the number
    // start + i with at least digits digits (zero-padded), ".png"; each picture whole, delay
    // seconds each, loops loops, and the picture from before the animation shown again when it
    // ends if restoreOriginalFrame. A picture that does not load is left out (logged).
    void initAni(const char* prefix, int count, float delay, unsigned loops, bool restoreOriginalFrame, int start,
                 int digits);
    // The frame animation, or null before initAni.
    engine::Animation* getAnimation() const { return _animation.get(); }

    // Stops the running animation (back to the own picture when restoreFirst), then plays the
    // frame animation, backwards when reverse, for ever when loop. Nothing plays before
    // initAni.
    void playAni(bool loop, bool restoreFirst, bool reverse);
    // The same with an action of the caller's, which gets the animation tag.
    void playAni(engine::Action* action, bool restoreFirst);
    // Stops the action with the animation tag; restore shows the own picture again.
    void stopAni(bool restore);
    // Loads the own picture again, keeping anchor point, colour, opacity and flips.
    void restoreToOriginalFrame();

private:
    engine::RefPtr<engine::Animation> _animation;
};
