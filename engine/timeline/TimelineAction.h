#pragma once
// The keyframe animation of a layout: tracks of keyframes bound to nodes by action tag,
// named ranges of frames, frame-event listeners and a last-frame callback.
//
// Timing. Frames run at 60 per second times the time speed. While playing, the play's
// progress grows by dt x speed, and the current frame is start + whole frames of progress;
// a play from start to end lasts (end - start) / (60 x speed) seconds. Each frame change
// steps every track (see Keyframe.h); then the event keyframes whose index lies in
// (previous frame, current frame] are reported in frame order, even when one long step
// passed several of them.
//
// End. Reaching the end frame applies it and calls the last-frame callback: a looping play
// then wraps to its start (entering the keyframes afresh) and goes on, calling the callback
// once per step that wraps; a play that does not loop stops there, and isDone() answers true
// (not playing and at or past the end frame), so the action manager drops it. A paused or
// looping timeline never ends by itself. A range with end <= start plays nothing.
//
// Frame numbers given to the timeline (duration, ranges, the frames to go to) are clamped to
// 0..kMaxFrameIndex (Keyframe.h), so that frame arithmetic never overflows.
//
// Callbacks may stop, restart or replace the timeline, or remove its nodes: the timeline
// stays alive until its step returns, a restarted play is not disturbed by the rest of the
// old step, and bound nodes and the target are weak references, never touched once freed.
// Main thread only.
#include "engine/actions/Action.h"
#include "engine/base/Vector.h"
#include "engine/base/WeakRef.h"
#include "engine/timeline/Track.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class EventFrame;

struct AnimationRange {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

class TimelineAction : public Action {
public:
    static constexpr int kFramesPerSecond = 60;
    using FrameEventListener = std::function<void(Keyframe* keyframe, const std::string& event)>;

    static TimelineAction* create();
    TimelineAction();
    ~TimelineAction() override;
    bool init() { return true; }

    // --- tracks
    void addTrack(Track* track);
    void removeTrack(Track* track);
    const Vector<Track*>& getTracks() const { return _tracks; }
    // The tracks of one action tag (empty when none).
    const Vector<Track*>& getTracks(int actionTag) const;
    bool hasTracks(int actionTag) const;

    // --- length and speed
    // Frames; also the end frame of the next play of the whole timeline.
    void setDuration(int frames);
    int getDuration() const { return _duration; }
    // Negative speeds count as 0 (frozen).
    void setTimeSpeed(float speed);
    float getTimeSpeed() const { return _speed; }

    // --- named ranges (the first of a name counts)
    void addAnimationRange(const AnimationRange& range);
    void removeAnimationRange(const std::string& name);
    bool isAnimationRangeExists(const std::string& name) const { return getAnimationRange(name) != nullptr; }
    const AnimationRange* getAnimationRange(const std::string& name) const;
    const std::vector<AnimationRange>& getAnimationRanges() const { return _ranges; }

    // --- playing
    // Applies the frame and pauses there; it becomes the start frame.
    void gotoFrameAndPause(int frame);
    void gotoFrameAndPlay(int startFrame, bool loop = true) { gotoFrameAndPlay(startFrame, _duration, loop); }
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
        gotoFrameAndPlay(startFrame, endFrame, startFrame, loop);
    }
    void gotoFrameAndPlay(int startFrame, int endFrame, int currentFrame, bool loop);
    // Plays the named range; false (nothing changes) for an unknown name.
    bool play(const std::string& name, bool loop);
    void pause() { _playing = false; }
    void resume();
    bool isPlaying() const { return _playing; }
    bool isLoop() const { return _loop; }
    int getCurrentFrame() const { return _currentFrame; }
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    // Seconds into the current play.
    float getCurrentTime() const;

    // --- callbacks
    int addFrameEventListener(FrameEventListener listener);
    void removeFrameEventListener(int id);
    void clearFrameEventListeners() { _eventListeners.clear(); }
    void setLastFrameCallback(std::function<void()> callback) { _lastFrameCallback = std::move(callback); }
    void clearLastFrameCallback() { _lastFrameCallback = nullptr; }

    // The node the timeline was started on, null once it was destroyed.
    Node* getAnimatedNode() const { return _weakTarget.get(); }

    // --- action
    // Copies duration, speed, the tracks with their keyframes and the ranges; not the
    // target, the tag or the callbacks.
    TimelineAction* clone() const override;
    bool isDone() const override;
    // Binds each track to the target's descendant carrying its action tag (the last one
    // visited when several do), through getActionTagOf().
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    // The action tag of a node: by default its user data read as an integer.
    virtual int getActionTagOf(Node* node) const;
    // Copies duration, speed, tracks and ranges into a new timeline.
    void copyTimelineTo(TimelineAction* copy) const;
    // The binding done by startWithTarget (target may be null): by default the target's
    // descendants through bindDescendants; a subclass with other rules binds in its place.
    virtual void bindTracks(Node* target);
    void bindDescendants(Node* node);

private:
    void advance();
    void moveTo(int frame);
    void applyFrame(int frame);
    bool fireEvents(int after, int upTo);
    void callLastFrame();
    void resetEntered();

    Vector<Track*> _tracks;
    std::map<int, Vector<Track*>> _tracksByTag;
    int _duration = 0;
    float _speed = 1.0f;
    std::vector<AnimationRange> _ranges;

    bool _playing = false;
    bool _loop = false;
    int _startFrame = 0;
    int _endFrame = 0;
    int _currentFrame = 0;
    int _eventFrame = -1;    // events up to this frame were reported
    double _progress = 0;    // frames since the start of the play
    unsigned _serial = 0;    // changes with every goto, so callbacks can tell a new play

    std::vector<std::pair<int, FrameEventListener>> _eventListeners;
    int _nextListenerId = 1;
    std::function<void()> _lastFrameCallback;
    WeakRef<Node> _weakTarget;
};

}  // namespace engine
