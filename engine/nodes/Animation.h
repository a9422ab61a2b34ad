#pragma once
// A frame animation: sprite frames shown one after another, each for the same delay, played
// a number of loops. Animate (Animate.h) plays it on a sprite; with restore-original-frame
// set, the sprite shows the frame it had before once the animation stops.
//
// A negative delay counts as 0. Main thread only.
#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/nodes/SpriteFrame.h"

#include <string>

namespace engine {

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit = 0.0f,
                                             unsigned int loops = 1);
    bool init() { return true; }
    bool initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit, unsigned int loops);

    // A null frame is not added.
    void addSpriteFrame(SpriteFrame* frame);
    // The whole picture of the file, from the texture cache, as one more frame; false (and
    // nothing added) when the picture cannot be loaded.
    bool addSpriteFrameWithFile(const std::string& filename);
    const Vector<SpriteFrame*>& getFrames() const { return _frames; }

    void setDelayPerUnit(float delay) { _delayPerUnit = delay > 0 ? delay : 0.0f; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setLoops(unsigned int loops) { _loops = loops; }
    unsigned int getLoops() const { return _loops; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }

    // One loop, in seconds: the frames times the delay.
    float getDuration() const { return _delayPerUnit * static_cast<float>(_frames.size()); }

    // The same frames (shared), delay, loops and restore flag; reverse() with the frames in
    // the opposite order.
    Animation* clone() const;
    Animation* reverse() const;

private:
    Animation* copyWithFrames(const Vector<SpriteFrame*>& frames) const;

    Vector<SpriteFrame*> _frames;
    float _delayPerUnit = 0.0f;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

}  // namespace engine
