/*
 * Moves each track's entries through time, turns the times passed into queued events and writes
 * the resulting pose to a skeleton. In update() a waiting entry counts down its delay, an outgoing
 * entry fades, the current one advances and due followers take over. Listeners do not run during
 * these changes: events collect in _pending, and the calls that change tracks end in drain(), so a
 * listener cannot resize _tracks while a loop walks it. Replaced entries go to _disposed instead
 * of being freed, because _pending refers to them by raw pointer.
 */
#include "engine/skeleton/AnimationState.h"

#include "engine/skeleton/SkeletalAnimation.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {

// Track numbers beyond this are refused (a bogus number must not allocate without end).
constexpr int kMaxTracks = 64;

// Passes completed at a track time, saturated to the int range.
int passesAt(double trackTime, double duration) {
    // The division needs a duration above 0, which advance() checks before calling. Clamping comes
    // before the cast because converting a double outside the int range is undefined.
    double passes = std::floor(trackTime / duration);
    return static_cast<int>(std::clamp(passes, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

float TrackEntry::getAnimationTime() const { return _animation->animationTime(_trackTime, _loop); }

AnimationState::AnimationState(SkeletonData* data) : _data(data) {}

// Releasing _alive here expires the weak_ptr that a running drain() holds, which is how it notices
// that the state is gone.
AnimationState::~AnimationState() = default;

SkeletalAnimation* AnimationState::find(const std::string& name) const {
    return _data ? _data->findAnimation(name) : nullptr;
}

bool AnimationState::setMix(const std::string& from, const std::string& to, float duration) {
    SkeletalAnimation* a = find(from);
    SkeletalAnimation* b = find(to);
    if (!a || !b) return false;
    // The key is an ordered pair, so a mix from a to b says nothing about b to a. Setting the same
    // pair again overwrites the duration.
    _mixes[{a, b}] = duration;
    return true;
}

float AnimationState::getMix(const SkeletalAnimation* from, const SkeletalAnimation* to) const {
    auto it = _mixes.find({from, to});
    return it == _mixes.end() ? _defaultMix : it->second;
}

// Grows the track list on demand, which invalidates Track references taken earlier. Callers check
// the index against 0 and kMaxTracks first.
AnimationState::Track& AnimationState::track(int index) {
    if (index >= static_cast<int>(_tracks.size())) _tracks.resize(index + 1);
    return _tracks[index];
}

TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || track >= static_cast<int>(_tracks.size())) return nullptr;
    return _tracks[track].current.get();
}

TrackEntry* AnimationState::setAnimation(int index, const std::string& name, bool loop, AnimationListener listener) {
    SkeletalAnimation* animation = find(name);
    if (!animation || index < 0 || index >= kMaxTracks) return nullptr;
    Track& t = track(index);
    disposeQueue(t);
    std::unique_ptr<TrackEntry> entry(new TrackEntry(index, animation, loop));
    entry->_listener = std::move(listener);
    TrackEntry* raw = entry.get();
    // Replacing before begin() queues the old entry's End ahead of the new entry's Start.
    replaceCurrent(t, std::move(entry));
    begin(raw);
    drain();
    return raw;
}

TrackEntry* AnimationState::addAnimation(int index, const std::string& name, bool loop, float delay,
                                         AnimationListener listener) {
    SkeletalAnimation* animation = find(name);
    if (!animation || index < 0 || index >= kMaxTracks) return nullptr;
    Track& t = track(index);
    std::unique_ptr<TrackEntry> entry(new TrackEntry(index, animation, loop));
    entry->_listener = std::move(listener);
    TrackEntry* raw = entry.get();
    // The new entry follows the last queued one, or the playing one if nothing is queued. Without
    // either the track is empty, as entries are queued only behind a current one.
    TrackEntry* last = t.queue.empty() ? t.current.get() : t.queue.back().get();
    if (!last) {
        entry->_delay = std::max(0.0f, delay);
        replaceCurrent(t, std::move(entry));
        if (delay <= 0) begin(raw);
        drain();
        return raw;
    }
    // A positive delay is already a track time of the preceding entry. Otherwise the end of its
    // pass is worked out: looping with duration 2 at time 4.5 gives 2 * (2 + 1) = 6, and a delay
    // of -0.3 makes that 5.7.
    double startAt = delay;
    if (delay <= 0) {
        const double duration = last->_animation->getDuration();
        const double time = last->_trackTime;
        double passEnd = duration;
        if (duration <= 0) {
            passEnd = time;
        } else if (last->_loop) {
            passEnd = duration * (std::floor(time / duration) + 1);
        } else {
            // An entry already past its end counts from its present time, so the follower starts
            // without an overshoot from the time spent holding the last pose.
            passEnd = std::max(duration, time);
        }
        startAt = std::max(0.0, passEnd + delay);
    }
    entry->_startAt = startAt;
    t.queue.push_back(std::move(entry));
    drain();
    return raw;
}

void AnimationState::clearTrack(int index) {
    if (index < 0 || index >= static_cast<int>(_tracks.size())) return;
    Track& t = _tracks[index];
    disposeQueue(t);
    if (t.previous) dispose(std::move(t.previous));
    if (t.current) {
        // Only a started entry has announced a Start, so only that one gets an End. The raw
        // pointer stays valid because dispose() keeps the entry alive.
        if (t.current->_started) queueEvent(t.current.get(), AnimationEventType::End, 0);
        dispose(std::move(t.current));
    }
    drain();
}

void AnimationState::clearTracks() {
    // Deliver once, after every track is empty.
    const bool wasDraining = _draining;
    // Makes the drain() inside each clearTrack() return at once. If a delivery was already
    // running, the flag stays set and that outer loop delivers these events.
    _draining = true;
    for (int i = 0; i < static_cast<int>(_tracks.size()); ++i) clearTrack(i);
    _draining = wasDraining;
    drain();
}

void AnimationState::replaceCurrent(Track& t, std::unique_ptr<TrackEntry> entry) {
    std::unique_ptr<TrackEntry> old = std::move(t.current);
    t.current = std::move(entry);
    // A track blends two entries at most: a replacement in the middle of a fade drops the older
    // outgoing entry at once.
    if (t.previous) dispose(std::move(t.previous));
    if (!old) return;
    if (old->_started) {
        queueEvent(old.get(), AnimationEventType::End, 0);
        const float mix = getMix(old->_animation, t.current->_animation);
        if (mix > 0) {
            t.current->_mixDuration = mix;
            t.current->_mixTime = 0;
            t.previous = std::move(old);
            return;
        }
    }
    dispose(std::move(old));
}

void AnimationState::begin(TrackEntry* entry) {
    entry->_started = true;
    queueEvent(entry, AnimationEventType::Start, 0);
}

void AnimationState::dispose(std::unique_ptr<TrackEntry> entry) { _disposed.push_back(std::move(entry)); }

void AnimationState::disposeQueue(Track& t) {
    for (auto& entry : t.queue) dispose(std::move(entry));
    t.queue.clear();
}

void AnimationState::update(float delta) {
    // Entries are freed only when no queued event points to them and no listener is running, since
    // a listener may call update() while still holding its entry.
    if (!_draining && _pending.empty()) _disposed.clear();
    for (Track& t : _tracks) updateTrack(t, delta);
    drain();
}

void AnimationState::updateTrack(Track& t, float delta) {
    TrackEntry* entry = t.current.get();
    if (!entry) return;
    // The delay runs in the entry's scaled time, and what is left of the step plays on. With delay
    // 0.5, time scale 2 and delta 0.3, the step is 0.6, so the entry starts and advances by 0.1. A
    // paused or reversed entry does not count down.
    double scaled = static_cast<double>(delta) * entry->_timeScale;
    if (!entry->_started) {
        if (scaled <= 0) return;
        entry->_delay -= scaled;
        if (entry->_delay > 0) return;
        scaled = -entry->_delay;
        entry->_delay = 0;
        begin(entry);
    }
    // Fading comes before advanceQueue(), which may replace the current entry and start a new fade
    // that must not be charged for this step.
    fadePrevious(t, delta);
    advance(entry, scaled, true);
    advanceQueue(t);
}

void AnimationState::fadePrevious(Track& t, float delta) {
    if (!t.previous) return;
    TrackEntry* previous = t.previous.get();
    // The outgoing entry keeps moving at its own time scale but reports nothing, as its End is
    // already queued. The fade runs on the new entry's scale, made positive so that reversed play
    // fades too.
    advance(previous, static_cast<double>(delta) * previous->_timeScale, false);
    TrackEntry* entry = t.current.get();
    entry->_mixTime += std::fabs(delta * entry->_timeScale);
    if (entry->_mixTime >= entry->_mixDuration) dispose(std::move(t.previous));
}

void AnimationState::advance(TrackEntry* entry, double delta, bool withEvents) {
    const SkeletalAnimation& animation = *entry->_animation;
    const double duration = animation.getDuration();
    const double last = entry->_trackTime;
    const bool loop = entry->_loop;
    if (delta < 0 && !loop) {
        // Going backwards starts from the end even if the time has run past it: at 5 with duration
        // 2, a step of -0.5 gives 1.5.
        entry->_trackTime = std::max(0.0, std::min(last, duration) + delta);
    } else {
        entry->_trackTime = last + delta;
        if (loop && entry->_trackTime < 0) {
            // With duration 2, a time of -0.3 wraps to 1.7. An exact multiple such as -2 would
            // give 2, which the next line turns into 0.
            entry->_trackTime = duration > 0 ? std::fmod(entry->_trackTime, duration) + duration : 0.0;
            if (entry->_trackTime >= duration) entry->_trackTime = 0;
        }
    }
    if (!withEvents) return;
    if (duration <= 0) {
        if (!entry->_zeroCompleted) {
            entry->_zeroCompleted = true;
            queueEvent(entry, AnimationEventType::Complete, 1);
        }
        return;
    }
    const double now = entry->_trackTime;
    const EventTimeline* events = animation.getEventTimeline();
    auto collect = [&](float from, float to) {
        if (!events) return;
        _scratchEvents.clear();
        events->collect(from, to, &_scratchEvents);
        for (const SkeletonEvent& event : _scratchEvents) queueEvent(entry, AnimationEventType::Event, 0, &event);
    };
    if (delta > 0) {
        // The lower bound -1 lies before time 0, so the first forward step also takes in events
        // placed at 0.
        const float from = entry->_eventsBegun ? animation.animationTime(last, loop) : -1.0f;
        entry->_eventsBegun = true;
        if (loop) {
            const int passes = passesAt(now, duration);
            const float to = animation.animationTime(now, true);
            if (passes == passesAt(last, duration)) {
                collect(from, to);
            } else {
                // A wrapping step is reported in play order. With duration 2, going from 1.8 to
                // 2.3 collects 1.8 to 2, queues Complete with 1, then collects from the start to
                // 0.3.
                collect(from, static_cast<float>(duration));
                queueEvent(entry, AnimationEventType::Complete, passes);
                collect(-1.0f, to);
            }
        } else {
            if (from < duration) collect(from, static_cast<float>(std::min(now, duration)));
            // The track time keeps growing past the end, so the test on last lets Complete through
            // only on the step that crosses it.
            if (last < duration && now >= duration) queueEvent(entry, AnimationEventType::Complete, 1);
        }
    } else if (delta < 0) {
        if (loop) {
            // The unwrapped time is compared, because now has already been wrapped. With duration
            // 2, going from 0.2 by -0.5 drops from pass 0 to -1 and queues Complete with 0.
            if (passesAt(last + delta, duration) < passesAt(last, duration)) {
                queueEvent(entry, AnimationEventType::Complete, passesAt(now, duration));
            }
        } else if (std::min(last, duration) > 0 && now <= 0) {
            queueEvent(entry, AnimationEventType::Complete, 1);
        }
    }
}

void AnimationState::advanceQueue(Track& t) {
    // Loops because one long step may run through several followers. If the current entry is at
    // 2.5 and the next was due at 2, the 0.5 left over is scaled by the next entry's time scale
    // and played at once.
    while (!t.queue.empty()) {
        TrackEntry* current = t.current.get();
        TrackEntry* next = t.queue.front().get();
        if (current->_trackTime < next->_startAt) return;
        const double overshoot = current->_trackTime - next->_startAt;
        std::unique_ptr<TrackEntry> entry = std::move(t.queue.front());
        t.queue.pop_front();
        replaceCurrent(t, std::move(entry));
        begin(next);
        advance(next, overshoot * next->_timeScale, true);
    }
}

void AnimationState::queueEvent(TrackEntry* entry, AnimationEventType type, int loopCount, const SkeletonEvent* event) {
    // The event is copied, since _scratchEvents is cleared by the next collection.
    _pending.push_back({entry, type, event ? *event : SkeletonEvent(), loopCount});
}

void AnimationState::drain() {
    if (_draining) return;  // the delivery under way takes the new events too
    _draining = true;
    std::weak_ptr<bool> alive = _alive;
    while (!_pending.empty()) {
        // Taken off the queue before delivery, as listeners may append to it; the event pointer
        // refers to this local copy.
        Pending pending = std::move(_pending.front());
        _pending.pop_front();
        const SkeletonEvent* event = pending.type == AnimationEventType::Event ? &pending.event : nullptr;
        // Copies: a listener may replace itself.
        AnimationListener entryListener = pending.entry->_listener;
        if (entryListener) {
            entryListener(pending.entry, pending.type, event, pending.loopCount);
            // Leaves without resetting _draining, because no member may be touched once the state
            // is destroyed.
            if (alive.expired()) return;  // a listener destroyed the state
        }
        AnimationListener stateListener = _listener;
        if (stateListener) {
            stateListener(pending.entry, pending.type, event, pending.loopCount);
            if (alive.expired()) return;
        }
    }
    _draining = false;
}

void AnimationState::apply(Skeleton& skeleton) const {
    for (const Track& t : _tracks) {
        const TrackEntry* entry = t.current.get();
        if (!entry || !entry->_started) continue;
        float alpha = 1.0f;
        // The outgoing pose goes on in full and the new one over it by its share: 0.1 of a 0.4 mix
        // gives 0.25. The duration test also guards the division, as setMixDuration() can set 0
        // during a fade.
        if (t.previous && entry->_mixDuration > 0) {
            const TrackEntry* previous = t.previous.get();
            previous->_animation->apply(skeleton, previous->getAnimationTime(), 1.0f, false);
            alpha = std::min(1.0f, entry->_mixTime / entry->_mixDuration);
        }
        entry->_animation->apply(skeleton, entry->getAnimationTime(), alpha, true);
    }
}

}  // namespace engine
