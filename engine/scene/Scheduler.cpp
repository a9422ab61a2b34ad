/*
 * Runs per-frame updates and keyed timers against one clock reading per tick. Each target has a
 * TargetState with its pause flag and links to its live entries, while the vectors own the entries
 * and fix their order. Removal only marks an entry and detaches it from its state; compact() frees
 * it outside the run loops, so a callback can unschedule anything, itself included. Elapsed time
 * is counted from the latest of an entry's last count, its target's resume and a global floor,
 * which is how pauses and skipped time drop out.
 */
#include "engine/scene/Scheduler.h"

#include "engine/base/Clock.h"
#include "engine/base/Macros.h"

#include <algorithm>

namespace engine {

namespace {
// Negative times count as 0.
int64_t durationUs(float seconds) { return seconds > 0 ? secondsToUs(seconds) : 0; }
float toSeconds(int64_t us) { return static_cast<float>(usToSeconds(us)); }
int64_t nowUs() { return Clock::instance().monotonicUs(); }
}  // namespace

// Entries point back at this, so it has to outlive them: compact() drops it once references is 0,
// after freeing the removed entries.
struct Scheduler::TargetState {
    bool paused = false;
    int64_t resumedUs = 0;
    size_t references = 0;  // live timers and update
    Update* update = nullptr;
    std::unordered_map<std::string, Timer*> timers;
};

// schedule() fills the fields by position up to lastUs, so their order matters.
struct Scheduler::Timer {
    ScheduleCallback callback;
    TargetState* state;
    const void* target;
    std::string key;
    int64_t intervalUs;
    int64_t delayUs;
    unsigned int repeat;
    // True until the delay is used up: phaseUs measures the delay first, then the intervals.
    bool useDelay = false;
    int64_t lastUs = 0;  // clock time counted up to
    unsigned int runs = 0;
    int64_t phaseUs = 0;     // time towards the next run
    int64_t sinceRunUs = 0;  // time since the previous run
    bool removed = false;
};

// scheduleUpdate() fills all fields by position.
struct Scheduler::Update {
    ScheduleCallback callback;
    TargetState* state;
    const void* target;
    int priority;
    uint64_t serial;
    int64_t lastUs;
    bool removed;
};

Scheduler::Scheduler() = default;

// An update waits in _updatesAdded or sits in _updates, not both, so nothing is deleted twice.
Scheduler::~Scheduler() {
    for (Timer* timer : _timers) delete timer;
    for (Update* update : _updates) delete update;
    for (Update* update : _updatesAdded) delete update;
}

// Writes each byte as two hex digits, high half first: 0x2f becomes "2f". The leading control
// character keeps these keys apart from ordinary text keys.
std::string Scheduler::methodKeyFromBytes(const char* bytes, size_t size) {
    static const char* hex = "0123456789abcdef";
    std::string key = "\x01method:";
    for (size_t i = 0; i < size; ++i) {
        key += hex[(static_cast<unsigned char>(bytes[i]) >> 4) & 0xF];
        key += hex[static_cast<unsigned char>(bytes[i]) & 0xF];
    }
    return key;
}

Scheduler::TargetState& Scheduler::stateFor(const void* target, bool paused) {
    auto& slot = _targets[target];
    if (!slot) slot = std::make_unique<TargetState>();
    // A state without references can linger until compact(), so its old pause flag must not pass
    // to the new schedule.
    if (slot->references == 0) {
        // A new target, or one whose schedules are all gone: it takes the caller's state.
        slot->paused = paused;
        slot->resumedUs = nowUs();
    }
    return *slot;
}

Scheduler::TargetState* Scheduler::findState(const void* target) const {
    auto it = _targets.find(target);
    return it == _targets.end() ? nullptr : it->second.get();
}

// With last 100, a resume at 250 and floor 0, a tick at 300 counts 50: the time before the resume
// is lost on purpose.
int64_t Scheduler::countFrom(int64_t last, const TargetState& state) const {
    return std::max({last, state.resumedUs, _floorUs});
}

void Scheduler::schedule(const ScheduleCallback& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    ENGINE_ASSERT_MAIN_THREAD();
    ENGINE_ASSERT(callback && !key.empty(), "schedule needs a callback and a key");
    if (!callback || key.empty()) return;
    // Fetched before the old timer is removed: references is then still at least 1, so replacing a
    // target's only timer keeps its pause flag.
    TargetState& state = stateFor(target, paused);
    auto existing = state.timers.find(key);
    // The old timer is only marked, so a callback that reschedules its own key goes on running in
    // a live object.
    if (existing != state.timers.end()) removeTimer(existing->second);

    const int64_t delayUs = durationUs(delay);
    auto* timer = new Timer{callback, &state, target, key, durationUs(interval), delayUs, repeat, delayUs > 0, nowUs()};
    state.timers[key] = timer;
    ++state.references;
    _timers.push_back(timer);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    ENGINE_ASSERT_MAIN_THREAD();
    TargetState* state = findState(target);
    if (!state) return;
    auto it = state->timers.find(key);
    if (it != state->timers.end()) removeTimer(it->second);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    const TargetState* state = findState(target);
    return state && state->timers.count(key) > 0;
}

// The run loops may be on this timer, so it is not deleted here. The early return keeps references
// from dropping twice and keeps a replaced timer from erasing its successor, which has the same
// key.
void Scheduler::removeTimer(Timer* timer) {
    if (timer->removed) return;
    timer->removed = true;
    timer->state->timers.erase(timer->key);
    --timer->state->references;
    _needsCompaction = true;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, const ScheduleCallback& callback) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!callback) return;
    TargetState& state = stateFor(target, paused);
    if (state.update) removeUpdate(state.update);
    auto* update = new Update{callback, &state, target, priority, _updateSerial++, nowUs(), false};
    state.update = update;
    ++state.references;
    // Inserting into _updates now would shift the indexes that runUpdates() is walking.
    if (_ticking) {
        _updatesAdded.push_back(update);
    } else {
        insertUpdate(update);
    }
}

// Keeps _updates sorted. The serial, not the moment of insertion, settles ties, so updates that
// waited for the end of a tick still land in scheduling order.
void Scheduler::insertUpdate(Update* update) {
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), update, [](const Update* a, const Update* b) {
        return a->priority != b->priority ? a->priority < b->priority : a->serial < b->serial;
    });
    _updates.insert(pos, update);
}

void Scheduler::unscheduleUpdate(const void* target) {
    ENGINE_ASSERT_MAIN_THREAD();
    TargetState* state = findState(target);
    if (state && state->update) removeUpdate(state->update);
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    const TargetState* state = findState(target);
    return state && state->update;
}

void Scheduler::removeUpdate(Update* update) {
    if (update->removed) return;
    update->removed = true;
    update->state->update = nullptr;
    --update->state->references;
    _needsCompaction = true;
}

// Each removal erases from the map, so the loop takes begin() afresh instead of advancing an
// invalidated iterator.
void Scheduler::unscheduleAllForTarget(const void* target) {
    ENGINE_ASSERT_MAIN_THREAD();
    TargetState* state = findState(target);
    if (!state) return;
    while (!state->timers.empty()) removeTimer(state->timers.begin()->second);
    if (state->update) removeUpdate(state->update);
}

// Entries are only marked, so the vectors can be walked here even when a callback makes the call.
void Scheduler::unscheduleAll() {
    ENGINE_ASSERT_MAIN_THREAD();
    for (Timer* timer : _timers) removeTimer(timer);
    auto dropUpdate = [this](Update* update) {
        if (update->priority != kPrioritySystem) removeUpdate(update);
    };
    std::for_each(_updates.begin(), _updates.end(), dropUpdate);
    std::for_each(_updatesAdded.begin(), _updatesAdded.end(), dropUpdate);
}

void Scheduler::pauseTarget(const void* target) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (TargetState* state = findState(target)) state->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    ENGINE_ASSERT_MAIN_THREAD();
    TargetState* state = findState(target);
    // Resuming a target that is not paused must not move resumedUs, or time its entries are still
    // due would be lost.
    if (!state || !state->paused) return;
    state->paused = false;
    state->resumedUs = nowUs();
}

bool Scheduler::isTargetPaused(const void* target) const {
    const TargetState* state = findState(target);
    return state && state->paused;
}

// Progress that timers gathered in earlier ticks stays in phaseUs.
void Scheduler::skipElapsedTime() { _floorUs = nowUs(); }

// Leaves out timers that are marked removed but not yet freed.
size_t Scheduler::getTimerCount() const {
    return static_cast<size_t>(
        std::count_if(_timers.begin(), _timers.end(), [](const Timer* t) { return !t->removed; }));
}

void Scheduler::tick() {
    ENGINE_ASSERT_MAIN_THREAD();
    // A nested tick from a callback does nothing; its compact() would delete entries that the
    // outer loops still use.
    if (_ticking) return;
    const int64_t now = nowUs();
    compact();
    _ticking = true;
    runUpdates(now);
    runTimers(now);
    _ticking = false;
    // Updates already removed again are merged too, because compact() frees only what is in
    // _updates and _timers.
    for (Update* update : _updatesAdded) insertUpdate(update);
    _updatesAdded.clear();
    compact();
}

void Scheduler::runUpdates(int64_t now) {
    const size_t count = _updates.size();
    for (size_t i = 0; i < count; ++i) {
        Update* update = _updates[i];
        // Tested at each entry's turn, so a removal or pause by an earlier callback takes effect
        // within the same tick.
        if (update->removed || update->state->paused) continue;
        const int64_t from = countFrom(update->lastUs, *update->state);
        update->lastUs = now;
        update->callback(toSeconds(std::max<int64_t>(0, now - from)));
    }
}

void Scheduler::runTimers(int64_t now) {
    // The count is fixed first, so timers added by callbacks wait for the next tick. Indexes
    // survive a push_back that reallocates; iterators would not.
    const size_t count = _timers.size();
    for (size_t i = 0; i < count; ++i) {
        Timer* timer = _timers[i];
        if (!timer->removed && !timer->state->paused) runTimer(*timer, now);
    }
}

// Example: delay 250 ms, interval 100 ms, one tick of 500 ms. The delay run leaves 250 ms, the
// loop runs twice more, and 50 ms stay in phaseUs for the next tick.
void Scheduler::runTimer(Timer& timer, int64_t now) {
    const int64_t from = countFrom(timer.lastUs, *timer.state);
    const int64_t elapsed = std::max<int64_t>(0, now - from);
    timer.lastUs = now;
    timer.phaseUs += elapsed;
    timer.sinceRunUs += elapsed;

    // Keeps an every-frame timer from running twice in the tick that ends its delay.
    bool ranThisTick = false;
    // One run; false when the timer is finished or was removed or replaced by its callback.
    auto fire = [&](int64_t reportedUs) {
        ranThisTick = true;
        timer.sinceRunUs = 0;
        ++timer.runs;
        timer.callback(toSeconds(reportedUs));
        // The callback may have unscheduled or replaced this timer; it is still readable because
        // compact() has not run.
        if (timer.removed) return false;
        // With repeat 1, the second run makes runs 2, which exceeds 1 and ends the timer.
        if (timer.repeat != kRepeatForever && timer.runs > timer.repeat) {
            removeTimer(&timer);
            return false;
        }
        return true;
    };

    if (timer.useDelay) {
        if (timer.phaseUs < timer.delayUs) return;
        timer.phaseUs -= timer.delayUs;
        timer.useDelay = false;
        if (!fire(timer.delayUs)) return;
    }
    // Handled apart, since the loop below would never use up any time with an interval of 0.
    if (timer.intervalUs == 0) {
        timer.phaseUs = 0;
        if (!ranThisTick) fire(timer.sinceRunUs);
        return;
    }
    while (timer.phaseUs >= timer.intervalUs) {
        timer.phaseUs -= timer.intervalUs;
        if (!fire(timer.intervalUs)) return;
    }
}

// Must not run while the loops are active. remove_if applies its predicate once per element, so
// each removed entry is deleted once.
void Scheduler::compact() {
    if (!_needsCompaction) return;
    _needsCompaction = false;
    auto dropTimer = [](Timer* timer) {
        if (!timer->removed) return false;
        delete timer;
        return true;
    };
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), dropTimer), _timers.end());
    auto dropUpdate = [](Update* update) {
        if (!update->removed) return false;
        delete update;
        return true;
    };
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(), dropUpdate), _updates.end());
    for (auto it = _targets.begin(); it != _targets.end();) {
        it = it->second->references == 0 ? _targets.erase(it) : std::next(it);
    }
}

}  // namespace engine
