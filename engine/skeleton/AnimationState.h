#pragma once
// Plays animations of a skeleton on numbered tracks (0 is the main one; higher tracks are
// applied over lower ones), with queued follow-ups, cross-fades and events.
//
// A track entry plays one animation: its track time grows by dt x its time scale (0 pauses,
// negative plays backwards: a looping entry wraps, a non-looping one is held in
// [0, duration]). The animation is sampled at the track time modulo the duration when
// looping, else clamped to it.
//
// setAnimation() replaces a track's entry (and drops what was queued on it); when a mix
// duration is set for the pair, bones cross-fade from the old entry's pose over that time
// while slots follow the new entry at once. addAnimation() queues an entry: on an empty track
// it starts after the delay; after another entry it starts, with delay > 0, that long (in the
// other entry's track time) after that entry started, and with delay <= 0, when that entry
// ends its current pass, plus the delay.
//
// Events: start (the entry begins, after its delay), end (a started entry was replaced or
// cleared), complete (the track time passed the end of a pass: once for a non-looping entry,
// once per pass for a looping one; a step that spans several passes reports one complete
// with the loop count; a zero-length animation completes once, at once) and user events of
// the event timeline (forward play only; a step that wraps reports the events from the old
// time to the end and from the start to the new time). They are queued while the state
// changes and delivered when it is consistent again, at the end of update(), setAnimation(),
// addAnimation() and clearTrack(): first to the entry's listener, then to the state's.
// Listeners may set, queue and clear animations, or destroy the state's owner (delivery then
// stops). An entry stays valid until the update() after it was replaced or cleared.
// Main thread only (one owner).
#include "engine/base/RefPtr.h"
#include "engine/skeleton/SkeletonData.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class SkeletalAnimation;
class Skeleton;

enum class AnimationEventType { Start, End, Complete, Event };

class TrackEntry;
using AnimationListener =
    std::function<void(TrackEntry* entry, AnimationEventType type, const SkeletonEvent* event, int loopCount)>;

class TrackEntry {
public:
    int getTrackIndex() const { return _trackIndex; }
    SkeletalAnimation* getAnimation() const { return _animation; }
    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    // Seconds left before the entry starts (an entry on an empty track).
    float getDelay() const { return static_cast<float>(_delay); }
    // Seconds the entry has played (unwrapped).
    float getTrackTime() const { return static_cast<float>(_trackTime); }
    void setTrackTime(float time) { _trackTime = time; }
    // The time in the animation the entry shows.
    float getAnimationTime() const;
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale; }
    float getMixDuration() const { return _mixDuration; }
    void setMixDuration(float duration) { _mixDuration = duration; }
    float getMixTime() const { return _mixTime; }
    bool isStarted() const { return _started; }
    void setListener(AnimationListener listener) { _listener = std::move(listener); }

private:
    friend class AnimationState;
    TrackEntry(int trackIndex, SkeletalAnimation* animation, bool loop)
        : _trackIndex(trackIndex), _animation(animation), _loop(loop) {}

    int _trackIndex;
    SkeletalAnimation* _animation;
    bool _loop;
    double _delay = 0;      // before the start, on an empty track
    double _startAt = 0;    // queued: the previous entry's track time at which this one starts
    double _trackTime = 0;
    float _timeScale = 1;
    float _mixDuration = 0;
    float _mixTime = 0;
    bool _started = false;
    bool _eventsBegun = false;     // user events before the first step include time 0
    bool _zeroCompleted = false;   // a zero-length animation completes once
    AnimationListener _listener;
};

class AnimationState {
public:
    // Holds a reference to the data (the animations and events it plays).
    explicit AnimationState(SkeletonData* data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    SkeletonData* getSkeletonData() const { return _data.get(); }

    // Cross-fade durations; the default mix is 0. False for an unknown animation name.
    bool setMix(const std::string& from, const std::string& to, float duration);
    float getMix(const SkeletalAnimation* from, const SkeletalAnimation* to) const;
    void setDefaultMix(float duration) { _defaultMix = duration; }
    float getDefaultMix() const { return _defaultMix; }

    // Null for an unknown animation name (nothing changes). The listener becomes the entry's
    // before any of its events (the start may be delivered before these return).
    TrackEntry* setAnimation(int track, const std::string& name, bool loop, AnimationListener listener = nullptr);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay,
                             AnimationListener listener = nullptr);
    void clearTrack(int track);
    void clearTracks();
    // The playing (or waiting) entry of the track; null when the track is empty.
    TrackEntry* getCurrent(int track) const;
    int getTrackCount() const { return static_cast<int>(_tracks.size()); }

    void setListener(AnimationListener listener) { _listener = std::move(listener); }

    // Advances every track; any delta, huge ones too, costs the same.
    void update(float delta);
    // Poses the skeleton: tracks in order, each over the ones below.
    void apply(Skeleton& skeleton) const;

private:
    struct Track {
        std::unique_ptr<TrackEntry> current;
        std::unique_ptr<TrackEntry> previous;  // the entry being faded out
        std::deque<std::unique_ptr<TrackEntry>> queue;
    };
    struct Pending {
        TrackEntry* entry;
        AnimationEventType type;
        SkeletonEvent event;
        int loopCount;
    };

    Track& track(int index);
    SkeletalAnimation* find(const std::string& name) const;
    void replaceCurrent(Track& track, std::unique_ptr<TrackEntry> entry);
    void begin(TrackEntry* entry);
    void dispose(std::unique_ptr<TrackEntry> entry);
    void disposeQueue(Track& track);
    void updateTrack(Track& track, float delta);
    void advance(TrackEntry* entry, double delta, bool withEvents);
    void advanceQueue(Track& track);
    void fadePrevious(Track& track, float delta);
    void queueEvent(TrackEntry* entry, AnimationEventType type, int loopCount, const SkeletonEvent* event = nullptr);
    void drain();

    RefPtr<SkeletonData> _data;
    std::map<std::pair<const SkeletalAnimation*, const SkeletalAnimation*>, float> _mixes;
    float _defaultMix = 0;
    std::vector<Track> _tracks;
    std::deque<Pending> _pending;
    std::vector<std::unique_ptr<TrackEntry>> _disposed;  // freed at the next update
    std::vector<SkeletonEvent> _scratchEvents;
    AnimationListener _listener;
    bool _draining = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace engine
