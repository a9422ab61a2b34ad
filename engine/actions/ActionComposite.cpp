#include "engine/actions/ActionComposite.h"

#include "engine/base/Clock.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

int64_t progressToUs(float t, int64_t totalUs) {
    const double clamped = std::clamp(static_cast<double>(t), 0.0, 1.0);
    return static_cast<int64_t>(std::llround(clamped * static_cast<double>(totalUs)));
}

}  // namespace

// --- ActionGroup

ActionGroup::~ActionGroup() {
    for (FiniteTimeAction* part : _parts) part->release();
}

bool ActionGroup::initWithParts(const std::vector<FiniteTimeAction*>& parts, bool sumLengths) {
    float seconds = 0;
    for (FiniteTimeAction* part : parts) {
        if (!part) continue;
        part->retain();
        _parts.push_back(part);
        _totalUs = sumLengths ? _totalUs + part->getDurationUs() : std::max(_totalUs, part->getDurationUs());
        seconds = sumLengths ? seconds + part->getDuration() : std::max(seconds, part->getDuration());
    }
    return initWithDuration(seconds);
}

bool ActionGroup::mapParts(bool reversed, std::vector<FiniteTimeAction*>& out) const {
    for (FiniteTimeAction* part : _parts) {
        FiniteTimeAction* mapped = reversed ? part->reverse() : part->clone();
        if (!mapped) return false;
        out.push_back(mapped);
    }
    return true;
}

void ActionGroup::update(float t) { updateElapsed(progressToUs(t, _totalUs)); }

// --- Sequence

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createWith<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!initWithParts(actions, true)) return false;
    int64_t start = 0;
    for (FiniteTimeAction* part : _parts) {
        _startsUs.push_back(start);
        start += part->getDurationUs();
    }
    return true;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop() {
    if (_current < _parts.size() && _currentStarted) _parts[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

void Sequence::updateElapsed(int64_t elapsedUs) {
    const int64_t time = std::clamp<int64_t>(elapsedUs, 0, _totalUs);
    while (_target && _current < _parts.size()) {
        FiniteTimeAction* part = _parts[_current];
        const int64_t start = _startsUs[_current];
        const int64_t length = part->getDurationUs();
        if (!_currentStarted) {
            if (time < start) return;
            part->startWithTarget(_target);
            _currentStarted = true;
        }
        if (time < start + length) {
            part->updateElapsed(time - start);
            return;
        }
        part->updateElapsed(length);
        if (!_currentStarted) return;  // the part stopped this sequence
        part->stop();
        _currentStarted = false;
        ++_current;
    }
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> parts;
    return mapParts(false, parts) ? createWithVector(parts) : nullptr;
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    if (!mapParts(true, parts)) return nullptr;
    std::reverse(parts.begin(), parts.end());
    return createWithVector(parts);
}

// --- Spawn

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) { return createWith<Spawn>(actions); }

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!initWithParts(actions, false)) return false;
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

void Spawn::updateElapsed(int64_t elapsedUs) {
    const int64_t time = std::clamp<int64_t>(elapsedUs, 0, _totalUs);
    for (size_t i = 0; i < _parts.size() && _target; ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* part = _parts[i];
        const int64_t length = part->getDurationUs();
        part->updateElapsed(std::min(time, length));
        if (time >= length && !_finished[i]) {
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

int64_t Repeat::getDurationUs() const { return _inner->getDurationUs() * _times; }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _runsDone = 0;
    _innerStarted = false;
}

void Repeat::stop() {
    if (_innerStarted) _inner->stop();
    _innerStarted = false;
    ActionInterval::stop();
}

void Repeat::update(float t) { updateElapsed(progressToUs(t, getDurationUs())); }

bool Repeat::finishRun() {
    if (!_innerStarted) {
        _inner->startWithTarget(_target);
        _innerStarted = true;
    }
    _inner->updateElapsed(_inner->getDurationUs());
    if (!_innerStarted) return false;  // the inner action stopped this one
    _inner->stop();
    _innerStarted = false;
    ++_runsDone;
    return _target != nullptr;
}

void Repeat::updateElapsed(int64_t elapsedUs) {
    const int64_t length = _inner->getDurationUs();
    const int64_t time = std::clamp<int64_t>(elapsedUs, 0, getDurationUs());
    // Repetitions this time has completed (all of them for an inner action of length 0).
    const unsigned int completed = length > 0 ? static_cast<unsigned int>(time / length) : _times;
    while (_runsDone < std::min(completed, _times)) {
        if (!finishRun()) return;
    }
    if (_runsDone >= _times) return;
    if (!_innerStarted) {
        _inner->startWithTarget(_target);
        _innerStarted = true;
    }
    _inner->updateElapsed(time - static_cast<int64_t>(_runsDone) * length);
}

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
    if (_target) _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    if (!_target) return;
    const int64_t length = _inner->getDurationUs();
    if (dt > 0) _innerElapsedUs += secondsToUs(dt);
    _elapsedUs = _innerElapsedUs;
    int runs = 0;
    // An inner action of length 0 runs once per step.
    while (_innerElapsedUs >= length && runs < kMaxRunsPerStep) {
        _inner->updateElapsed(length);
        if (!_target) return;  // stopped by the inner action
        _inner->stop();
        _innerElapsedUs = length > 0 ? _innerElapsedUs - length : 0;
        _inner->startWithTarget(_target);
        if (length == 0) return;
        ++runs;
    }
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
