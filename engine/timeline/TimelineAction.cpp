/*
 * Turns elapsed time into frame numbers, steps the tracks to them and reports the event keyframes
 * passed. A step adds to the progress, advance() decides between moving on, stopping and wrapping,
 * and moveTo() applies the frame before its events fire. Tracks act only on bound nodes, so
 * startWithTarget() has to run before frames show on a layout. Listeners and callbacks may start
 * another play at these points; the serial number, raised by each goto, tells the old step to give
 * up.
 */
#include "engine/timeline/TimelineAction.h"

#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {
// Time is counted in whole microseconds, a frame (1/60 s) is not: a frame count within
// 1.5 us of a whole frame counts as reached.
double frameEpsilon(float speed) { return 1.5e-6 * TimelineAction::kFramesPerSecond * std::max(speed, 1.0f); }
}  // namespace

TimelineAction* TimelineAction::create() { return createWith<TimelineAction>(); }

TimelineAction::TimelineAction() = default;

TimelineAction::~TimelineAction() {
    // Tracks are reference counted and may outlive the timeline, so their back pointers are
    // cleared.
    for (Track* track : _tracks) track->_timeline = nullptr;
}

void TimelineAction::addTrack(Track* track) {
    // A track belongs to one timeline at a time; one that already has an owner, this timeline
    // included, is ignored.
    if (!track || track->_timeline) return;
    track->_timeline = this;
    _tracks.pushBack(track);
    _tracksByTag[track->getActionTag()].pushBack(track);
}

void TimelineAction::removeTrack(Track* track) {
    if (!track || track->_timeline != this) return;
    // Keeps the track alive until both containers have dropped it.
    RefPtr<Track> keep(track);
    track->_timeline = nullptr;
    auto group = _tracksByTag.find(track->getActionTag());
    if (group != _tracksByTag.end()) {
        group->second.eraseObject(track);
        // hasTracks() only looks for the key, so an empty group must not stay behind.
        if (group->second.empty()) _tracksByTag.erase(group);
    }
    _tracks.eraseObject(track);
}

const Vector<Track*>& TimelineAction::getTracks(int actionTag) const {
    static const Vector<Track*> kNone;
    auto group = _tracksByTag.find(actionTag);
    return group == _tracksByTag.end() ? kNone : group->second;
}

bool TimelineAction::hasTracks(int actionTag) const { return _tracksByTag.count(actionTag) != 0; }

void TimelineAction::setDuration(int frames) {
    _duration = clampFrameIndex(frames);
    // A running play keeps its own end frame; a stopped timeline takes the new one, which resume()
    // and isDone() then use.
    if (!_playing) _endFrame = _duration;
}

// NaN and infinity also become 0, as they would spoil the progress for good.
void TimelineAction::setTimeSpeed(float speed) { _speed = std::isfinite(speed) && speed > 0 ? speed : 0.0f; }

void TimelineAction::addAnimationRange(const AnimationRange& range) {
    if (isAnimationRangeExists(range.name)) return;
    _ranges.push_back(AnimationRange{range.name, clampFrameIndex(range.startIndex), clampFrameIndex(range.endIndex)});
}

void TimelineAction::removeAnimationRange(const std::string& name) {
    auto it = std::find_if(_ranges.begin(), _ranges.end(), [&](const AnimationRange& r) { return r.name == name; });
    if (it != _ranges.end()) _ranges.erase(it);
}

const AnimationRange* TimelineAction::getAnimationRange(const std::string& name) const {
    for (const AnimationRange& range : _ranges) {
        if (range.name == name) return &range;
    }
    return nullptr;
}

void TimelineAction::gotoFrameAndPause(int frame) {
    frame = clampFrameIndex(frame);
    ++_serial;
    _playing = false;
    _startFrame = frame;
    _progress = 0;
    // Events on this frame count as reported, so a later resume() starts with those after it. The
    // end frame is left alone: pausing at 30 with an end of 120 resumes as a play from 30 to 120.
    _eventFrame = frame;
    resetEntered();
    applyFrame(frame);
}

void TimelineAction::gotoFrameAndPlay(int startFrame, int endFrame, int currentFrame, bool loop) {
    startFrame = clampFrameIndex(startFrame);
    endFrame = clampFrameIndex(endFrame);
    ++_serial;
    _playing = false;
    // The old play is already stopped here, but its start, end and current frame stay.
    if (endFrame <= startFrame) return;  // nothing to play
    currentFrame = std::clamp(currentFrame, startFrame, endFrame);
    _startFrame = startFrame;
    _endFrame = endFrame;
    _loop = loop;
    _playing = true;
    _progress = currentFrame - startFrame;
    _eventFrame = currentFrame - 1;  // the first step reports the events of this frame
    resetEntered();
    applyFrame(currentFrame);
}

bool TimelineAction::play(const std::string& name, bool loop) {
    const AnimationRange* range = getAnimationRange(name);
    if (!range) return false;
    gotoFrameAndPlay(range->startIndex, range->endIndex, loop);
    return true;
}

// A play that has reached its end frame cannot be resumed, only started again.
void TimelineAction::resume() { _playing = _endFrame > _startFrame && _currentFrame < _endFrame; }

float TimelineAction::getCurrentTime() const {
    return _speed > 0 ? static_cast<float>(_progress / (kFramesPerSecond * _speed)) : 0.0f;
}

int TimelineAction::addFrameEventListener(FrameEventListener listener) {
    const int id = _nextListenerId++;
    _eventListeners.emplace_back(id, std::move(listener));
    return id;
}

void TimelineAction::removeFrameEventListener(int id) {
    auto it = std::find_if(_eventListeners.begin(), _eventListeners.end(), [id](const auto& l) { return l.first == id; });
    if (it != _eventListeners.end()) _eventListeners.erase(it);
}

TimelineAction* TimelineAction::clone() const {
    TimelineAction* copy = create();
    copyTimelineTo(copy);
    return copy;
}

void TimelineAction::copyTimelineTo(TimelineAction* copy) const {
    copy->setDuration(_duration);
    copy->setTimeSpeed(_speed);
    for (Track* track : _tracks) copy->addTrack(track->clone());
    for (const AnimationRange& range : _ranges) copy->addAnimationRange(range);
}

// Paused at 50 with an end of 120 this is false; paused at 120 it is true.
bool TimelineAction::isDone() const { return !_playing && _currentFrame >= _endFrame; }

void TimelineAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _weakTarget.reset(target);
    bindTracks(target);
    resetEntered();
}

void TimelineAction::bindTracks(Node* target) {
    if (target) bindDescendants(target);
}

// Null user data reads as 0, which bindDescendants() takes as no tag.
int TimelineAction::getActionTagOf(Node* node) const {
    return static_cast<int>(reinterpret_cast<intptr_t>(node->getUserData()));
}

// Visits a child before its own children and lets later matches overwrite earlier ones. The
// starting node's own tag is not looked at.
void TimelineAction::bindDescendants(Node* node) {
    for (Node* child : node->getChildren()) {
        const int tag = getActionTagOf(child);
        if (tag != 0) {
            for (Track* track : getTracks(tag)) track->setNode(child);
        }
        bindDescendants(child);
    }
}

void TimelineAction::step(float dt) {
    if (!_playing) return;
    RefPtr<TimelineAction> keep(this);  // a callback may drop the last reference elsewhere
    const double frames = static_cast<double>(secondsToUs(dt)) * _speed * kFramesPerSecond / 1e6;
    // A negative step never moves time backwards. advance() runs even with no progress, so the
    // start frame's events are still reported.
    if (frames > 0) _progress += frames;
    advance();
}

void TimelineAction::advance() {
    const int length = _endFrame - _startFrame;
    // At speed 1 this is 0.00009 frame: a step of 16666 us gives 0.99996 frame, which the margin
    // lifts to frame 1.
    const double epsilon = frameEpsilon(_speed);
    if (_progress + epsilon < length) {
        moveTo(_startFrame + static_cast<int>(std::floor(_progress + epsilon)));
        return;
    }
    const unsigned serial = _serial;
    // The end frame is applied even when the step overshoots it, so its values and the events up
    // to it are not lost.
    moveTo(_endFrame);
    if (_serial != serial) return;  // an event listener started something else
    if (!_loop) {
        _progress = length;
        // Cleared before the callback, which may start a new play that must stay running.
        _playing = false;
        callLastFrame();
        return;
    }
    // Keeps the overshoot: playing 10 to 40 (length 30) with progress 70 leaves 10, so the step
    // ends on frame 20.
    _progress = std::fmod(_progress + epsilon, static_cast<double>(length));
    // One before the start, so that events on the start frame are reported again in the new round.
    _eventFrame = _startFrame - 1;
    resetEntered();
    callLastFrame();
    if (_serial != serial || !_playing) return;
    moveTo(_startFrame + static_cast<int>(std::floor(_progress + epsilon)));
}

void TimelineAction::moveTo(int frame) {
    applyFrame(frame);
    const int after = _eventFrame;
    // Stored before the events fire; afterwards it would overwrite the value set by a listener's
    // goto.
    _eventFrame = frame;
    fireEvents(after, frame);
}

void TimelineAction::applyFrame(int frame) {
    _currentFrame = frame;
    // A keyframe's node callback may change the tracks: step a snapshot.
    Vector<Track*> tracks = _tracks;
    for (Track* track : tracks) {
        // A track removed by an earlier track's callback is still in the snapshot and is skipped.
        if (track->_timeline == this) track->stepToFrame(frame);
    }
}

bool TimelineAction::fireEvents(int after, int upTo) {
    if (upTo <= after || _eventListeners.empty()) return true;
    std::vector<EventFrame*> events;
    for (Track* track : _tracks) track->collectEvents(after, upTo, &events);
    if (events.empty()) return true;
    // Events were gathered track by track; the stable sort keeps track order among those on the
    // same frame.
    std::stable_sort(events.begin(), events.end(),
                     [](EventFrame* a, EventFrame* b) { return a->getFrameIndex() < b->getFrameIndex(); });
    Vector<EventFrame*> held;  // listeners may remove keyframes or tracks
    for (EventFrame* event : events) held.pushBack(event);
    const unsigned serial = _serial;
    for (EventFrame* event : held) {
        // Copied for each event: a listener removed meanwhile still hears the current event, and
        // one added hears from the next event on.
        auto listeners = _eventListeners;
        for (auto& listener : listeners) {
            listener.second(event, event->getEvent());
            if (_serial != serial) return false;
        }
    }
    return true;
}

void TimelineAction::callLastFrame() {
    if (!_lastFrameCallback) return;
    auto callback = _lastFrameCallback;  // it may replace itself
    callback();
}

// Runs at each goto, wrap and start on a target, so that a keyframe already active is entered
// again.
void TimelineAction::resetEntered() {
    for (Track* track : _tracks) track->resetEntered();
}

}  // namespace engine
