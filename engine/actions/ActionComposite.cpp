/*
 * Runs child actions on one exact microsecond time line. A composite starts its parts on its own
 * target, hands them time counted from their own start and stops each as it finishes. Sequence,
 * Spawn and Repeat are driven through updateElapsed(), while RepeatForever keeps its own count in
 * step(). A part may stop its composite from inside an update, so the loops look at the target and
 * the started or finished flags again before going on.
 */
#include "engine/actions/ActionComposite.h"

#include "engine/base/Clock.h"

#include <algorithm>

namespace engine {

// --- ActionGroup

ActionGroup::~ActionGroup() {
    for (FiniteTimeAction* part : _parts) part->release();
}

// Each kept part is retained once per place in the list, matching the releases in the destructor.
// Parts are appended, so call this once per group.
bool ActionGroup::initWithParts(const std::vector<FiniteTimeAction*>& parts, bool sumLengths) {
    float seconds = 0;
    for (FiniteTimeAction* part : parts) {
        if (!part) continue;
        part->retain();
        _parts.push_back(part);
        seconds = sumLengths ? seconds + part->getDuration() : std::max(seconds, part->getDuration());
    }
    return initWithDuration(seconds);
}

// On false, out still holds the parts mapped so far, and callers must not build a group from it.
bool ActionGroup::mapParts(bool reversed, std::vector<FiniteTimeAction*>& out) const {
    for (FiniteTimeAction* part : _parts) {
        FiniteTimeAction* mapped = reversed ? part->reverse() : part->clone();
        if (!mapped) return false;
        out.push_back(mapped);
    }
    return true;
}

void ActionGroup::update(float t) { updateElapsed(progressToUs(t, getDurationUs())); }

// --- Sequence

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createWith<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) { return initWithParts(actions, true); }

// _partStartUs is the sum of the lengths the finished parts really had. With 1.2 s behind it and a
// part of 0.5 s left, the answer is 1.7 s.
int64_t Sequence::getDurationUs() const {
    int64_t total = _partStartUs;
    for (size_t i = _current; i < _parts.size(); ++i) total += _parts[i]->getDurationUs();
    return total;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _partStartUs = 0;
    _currentStarted = false;
}

// Only a part that is under way needs stopping, as finished ones were stopped on the way. Clearing
// the flag also tells a running updateElapsed() that the sequence ended.
void Sequence::stop() {
    if (_current < _parts.size() && _currentStarted) _parts[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

// With parts of 0.1 s and 0.3 s and a time of 0.15 s, the first gets its full 100000 us and is
// stopped, then the second starts and gets 50000. Finished parts are not replayed if a later call
// brings an earlier time.
void Sequence::updateElapsed(int64_t elapsedUs) {
    const int64_t time = std::max<int64_t>(elapsedUs, 0);
    while (_target && _current < _parts.size()) {
        FiniteTimeAction* part = _parts[_current];
        if (!_currentStarted) {
            part->startWithTarget(_target);
            _currentStarted = true;
        }
        const int64_t length = part->getDurationUs();  // as started: a part may pick a new length
        if (time < _partStartUs + length) {
            part->updateElapsed(time - _partStartUs);
            return;
        }
        part->updateElapsed(length);
        // stop() has already stopped the part here; going on would stop it twice and advance an
        // ended sequence.
        if (!_currentStarted) return;  // the part stopped this sequence
        part->stop();
        _currentStarted = false;
        ++_current;
        _partStartUs += length;
    }
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> parts;
    return mapParts(false, parts) ? createWithVector(parts) : nullptr;
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    if (!mapParts(true, parts)) return nullptr;
    // Parts A, B become reversed B, then reversed A.
    std::reverse(parts.begin(), parts.end());
    return createWithVector(parts);
}

// --- Spawn

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) { return createWith<Spawn>(actions); }

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!initWithParts(actions, false)) return false;
    // Sized here as well as at the start, because stop() indexes it for every part even if the
    // action never started.
    _finished.assign(_parts.size(), false);
    return true;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_parts.size(), false);
    for (FiniteTimeAction* part : _parts) part->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < _parts.size(); ++i) {
        if (!_finished[i]) _parts[i]->stop();
        _finished[i] = true;
    }
    ActionInterval::stop();
}

int64_t Spawn::getDurationUs() const {
    int64_t longest = 0;
    for (FiniteTimeAction* part : _parts) longest = std::max(longest, part->getDurationUs());
    return longest;
}

// Each part sees the same time, capped at its own length. With parts of 0.1 s and 0.3 s at 0.2 s,
// the first gets 100000 us and is stopped, the second gets 200000.
void Spawn::updateElapsed(int64_t elapsedUs) {
    const int64_t time = std::max<int64_t>(elapsedUs, 0);
    for (size_t i = 0; i < _parts.size() && _target; ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* part = _parts[i];
        const int64_t length = part->getDurationUs();
        part->updateElapsed(std::min(time, length));
        // The flag is read again because the update may have stopped the whole spawn, which marks
        // and stops every part.
        if (time >= length && !_finished[i]) {
            // Marked before the call, so that a stop() of the spawn from inside it does not stop
            // this part again.
            _finished[i] = true;
            part->stop();
        }
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> parts;
    return mapParts(false, parts) ? createWithVector(parts) : nullptr;
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    return mapParts(true, parts) ? createWithVector(parts) : nullptr;
}

// --- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, int times) { return createWith<Repeat>(action, times); }

// A null action fails before anything is retained, which is why the destructor tests _inner. With
// a count of 0 the inner action is never started.
bool Repeat::init(FiniteTimeAction* action, int times) {
    if (!action) return false;
    _inner = action;
    _inner->retain();
    _times = times > 0 ? static_cast<unsigned int>(times) : 0;
    return initWithDuration(action->getDuration() * static_cast<float>(_times));
}

Repeat::~Repeat() {
    if (_inner) _inner->release();
}

// Time used by finished runs plus the current inner length for the rest: one run of 0.5 s done out
// of 3, and an inner length now of 0.4 s, give 0.5 + 2 * 0.4 = 1.3 s.
int64_t Repeat::getDurationUs() const {
    return _runStartUs + _inner->getDurationUs() * static_cast<int64_t>(_times - _runsDone);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _runsDone = 0;
    _runStartUs = 0;
    _innerStarted = false;
}

void Repeat::stop() {
    if (_innerStarted) _inner->stop();
    _innerStarted = false;
    ActionInterval::stop();
}

void Repeat::update(float t) { updateElapsed(progressToUs(t, getDurationUs())); }

void Repeat::updateElapsed(int64_t elapsedUs) {
    const int64_t time = std::max<int64_t>(elapsedUs, 0);
    // Every repetition the time has completed runs to its end (all of them at once for an
    // inner action of length 0), then the current one advances.
    while (_target && _runsDone < _times) {
        if (!_innerStarted) {
            _inner->startWithTarget(_target);
            _innerStarted = true;
        }
        const int64_t length = _inner->getDurationUs();  // as started
        // An inner length of 0.1 s at time 0.25 s finishes two runs and gives the third 50000 us.
        // A time exactly on the boundary finishes the run.
        if (time < _runStartUs + length) {
            _inner->updateElapsed(time - _runStartUs);
            return;
        }
        _inner->updateElapsed(length);
        if (!_innerStarted) return;  // the inner action stopped this one
        _inner->stop();
        _innerStarted = false;
        ++_runsDone;
        _runStartUs += length;
    }
}

// Copies the count but not the progress, so the clone begins at its first run.
Repeat* Repeat::clone() const {
    FiniteTimeAction* inner = _inner->clone();
    return inner ? create(inner, static_cast<int>(_times)) : nullptr;
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* inner = _inner->reverse();
    return inner ? create(inner, static_cast<int>(_times)) : nullptr;
}

// --- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) { return createWith<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    _inner = action;
    _inner->retain();
    return initWithDuration(action->getDuration());
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _innerElapsedUs = 0;
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    // The inner action is started along with this one, so a set target serves as the started flag
    // and a second stop() leaves it alone.
    if (_target) _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    if (!_target) return;
    if (dt > 0) _innerElapsedUs += secondsToUs(dt);
    _elapsedUs = _innerElapsedUs;
    for (int runs = 0; runs < kMaxRunsPerStep; ++runs) {
        const int64_t length = _inner->getDurationUs();  // as started: it may pick a new length
        if (_innerElapsedUs < length) break;
        _inner->updateElapsed(length);
        if (!_target) return;  // stopped by the inner action
        _inner->stop();
        // The time left over goes to the next run, so no time is lost at the turn: 110000 us on a
        // length of 100000 leaves 10000.
        _innerElapsedUs = length > 0 ? _innerElapsedUs - length : 0;
        _inner->startWithTarget(_target);
        // Time 0 is not below length 0, so without this return the loop would restart the action
        // until it hit the cap.
        if (length == 0) return;  // an inner action of length 0 runs once per step
    }
    const int64_t length = _inner->getDurationUs();
    // Skipped runs are neither started nor updated; only the place within the cycle is kept. With
    // a length of 1000 us and a step of 2000500 us, 1000 runs finish, 1000500 us remain and the
    // current run continues at 500.
    if (length > 0 && _innerElapsedUs >= length) _innerElapsedUs %= length;  // a step too long to replay
    _inner->updateElapsed(_innerElapsedUs);
}

RepeatForever* RepeatForever::clone() const {
    ActionInterval* inner = _inner->clone();
    return inner ? create(inner) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* inner = _inner->reverse();
    return inner ? create(inner) : nullptr;
}

}  // namespace engine
