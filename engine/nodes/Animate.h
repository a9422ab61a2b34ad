#pragma once
// Plays a frame animation (Animation.h) on a sprite. create() answers an autoreleased action.
//
// Time line, in whole microseconds: each frame shows for the animation's delay, the frames
// run in order once per loop, and the action lasts frames x delay x loops. At a time t from
// the start (t below the length) the sprite shows frame (t mod loop length) / delay; at the
// end, the last frame. A length of 0 (no delay, no loops) shows the last frame in the first
// step; an animation without frames changes nothing; both end in that step.
//
// With the animation's restore-original-frame flag, stop() (at the end, or when the action is
// removed early) gives the sprite back the frame it showed when the action started. A target
// that is not a sprite is left alone. Main thread only.
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Animation.h"

#include <cstdint>

namespace engine {

class Sprite;

class Animate : public ActionInterval {
public:
    // Null for a null animation.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    Animation* getAnimation() const { return _animation.get(); }
    // The index of the frame this action showed last, -1 before the first.
    int getCurrentFrameIndex() const { return _shownFrame; }

    int64_t getDurationUs() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateElapsed(int64_t elapsedUs) override;
    // A clone plays a copy of the animation; the reverse plays its frames backwards.
    Animate* clone() const override;
    Animate* reverse() const override;

private:
    int64_t frameUs() const;
    Sprite* targetSprite() const;

    RefPtr<Animation> _animation;
    RefPtr<SpriteFrame> _originalFrame;
    int _shownFrame = -1;
};

}  // namespace engine
