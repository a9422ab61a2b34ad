#pragma once
// The scheduler: per-frame updates and keyed timers of targets, on the virtual clock.
//
// A target is any object address (a Node, a Ref, the action manager); the scheduler never
// retains it, so whoever owns a target unschedules it before destroying it (Node does so in
// cleanup and in its destructor).
//
// Timing. Every tick reads "now" from engine::Clock (the director advances the clock at the
// start of each frame, then ticks). Time is kept in whole microseconds:
//  - a keyed timer counts time from the moment it was scheduled (or its target resumed), so a
//    timer made while the frame is being prepared (e.g. in onEnter) counts from that frame on;
//  - interval 0 runs once per tick; repeat n gives n + 1 runs; the first run comes after the
//    delay (or after one interval when the delay is 0);
//  - a tick that covers several intervals runs the timer once per elapsed interval, never more
//    than its remaining repeat count (a big step never loops without bound);
//  - the callback receives the scheduled time since its previous run: the delay for the run
//    that ends the delay, the interval for the others; an every-frame timer (interval 0)
//    receives the time since its previous run (since scheduling for the first).
// Scheduling an existing (target, key) replaces its callback, interval, repeat and delay and
// restarts its timing: there is never a duplicate. A callback may unschedule or re-schedule
// its own key, or any other, during its run.
//
// Order within a tick: per-frame updates by priority (lower first, ties in scheduling order),
// then keyed timers in the order they were scheduled. Schedules made during a tick run from
// the next tick on.
//
// Pausing is per target: a paused target's updates and timers neither run nor count time.
// A schedule made for a target that is already known keeps the target's paused state.
// Main thread only.
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

constexpr unsigned int kRepeatForever = UINT_MAX - 1;

using ScheduleCallback = std::function<void(float)>;

class Scheduler {
public:
    // Reserved for the engine's own updates (the action manager); unscheduleAll keeps them.
    static constexpr int kPrioritySystem = INT_MIN;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs one tick at the clock's current time.
    void tick();

    // Keyed timers. interval in seconds (0 = every frame), repeat = runs after the first
    // (kRepeatForever for ever), delay before the first run.
    void schedule(const ScheduleCallback& callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const ScheduleCallback& callback, void* target, float interval, bool paused, const std::string& key) {
        schedule(callback, target, interval, kRepeatForever, 0.0f, paused, key);
    }
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Member-function timers, keyed by the member function.
    template <typename T>
    void schedule(void (T::*method)(float), T* target, float interval, unsigned int repeat, float delay, bool paused) {
        schedule([target, method](float dt) { (target->*method)(dt); }, target, interval, repeat, delay, paused,
                 methodKey(method));
    }
    template <typename T>
    void schedule(void (T::*method)(float), T* target, float interval, bool paused) {
        schedule(method, target, interval, kRepeatForever, 0.0f, paused);
    }
    template <typename T>
    void unschedule(void (T::*method)(float), const T* target) {
        unschedule(methodKey(method), target);
    }
    template <typename T>
    bool isScheduled(void (T::*method)(float), const T* target) const {
        return isScheduled(methodKey(method), target);
    }

    // Per-frame update of a target (one per target; scheduling again replaces it).
    void scheduleUpdate(void* target, int priority, bool paused, const ScheduleCallback& callback);
    template <typename T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        scheduleUpdate(target, priority, paused, [target](float dt) { target->update(dt); });
    }
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    void unscheduleAllForTarget(const void* target);
    // Everything but the system-priority updates.
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Time before now is not counted by anything scheduled (the first frame after the
    // director's animation restarts has dt 0).
    void skipElapsedTime();

    size_t getTimerCount() const;

    // The key under which a member function is scheduled.
    template <typename M>
    static std::string methodKey(M method) {
        char bytes[sizeof(M)];
        std::memcpy(bytes, &method, sizeof(M));
        return methodKeyFromBytes(bytes, sizeof(M));
    }

private:
    struct TargetState;
    struct Timer;
    struct Update;

    static std::string methodKeyFromBytes(const char* bytes, size_t size);
    TargetState& stateFor(const void* target, bool paused);
    TargetState* findState(const void* target) const;
    int64_t countFrom(int64_t last, const TargetState& state) const;
    void removeTimer(Timer* timer);
    void removeUpdate(Update* update);
    void insertUpdate(Update* update);
    void runUpdates(int64_t now);
    void runTimers(int64_t now);
    void runTimer(Timer& timer, int64_t now);
    void compact();

    std::unordered_map<const void*, std::unique_ptr<TargetState>> _targets;
    std::vector<Timer*> _timers;         // scheduling order
    std::vector<Update*> _updates;       // priority order
    std::vector<Update*> _updatesAdded;  // during a tick
    int64_t _floorUs = 0;
    bool _ticking = false;
    bool _needsCompaction = false;
    uint64_t _updateSerial = 0;
};

}  // namespace engine
