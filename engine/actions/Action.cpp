/*
 * Turns frame time into progress for the action bases. An interval action adds each step to a
 * microsecond count, caps what it passes on at its duration and reaches update() through
 * updateElapsed(); an instant one calls update(1) and is done. Starting either again resets that
 * state.
 */
#include "engine/actions/Action.h"

#include "engine/base/Clock.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Progress 0.25 of 100000 us gives 25000; a t outside the range gives 0 or the full length.
int64_t progressToUs(float t, int64_t totalUs) {
    const double clamped = std::clamp(static_cast<double>(t), 0.0, 1.0);
    return static_cast<int64_t>(std::llround(clamped * static_cast<double>(totalUs)));
}

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::step(float) {}

void Action::update(float) {}

int64_t FiniteTimeAction::getDurationUs() const { return secondsToUs(_duration); }

void FiniteTimeAction::updateElapsed(int64_t elapsedUs) {
    const int64_t duration = getDurationUs();
    if (duration <= 0) {
        update(1.0f);
        return;
    }
    update(static_cast<float>(std::clamp(double(elapsedUs) / double(duration), 0.0, 1.0)));
}

bool ActionInterval::initWithDuration(float duration) {
    setDuration(duration);
    _elapsedUs = 0;
    return true;
}

bool ActionInterval::isDone() const { return _elapsedUs >= getDurationUs(); }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsedUs = 0;
}

void ActionInterval::step(float dt) {
    // A dt of 0 or less adds no time, but the update below still runs.
    if (dt > 0) _elapsedUs += secondsToUs(dt);
    updateElapsed(std::min(_elapsedUs, getDurationUs()));
}

float ActionInterval::getElapsed() const { return static_cast<float>(usToSeconds(_elapsedUs)); }

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    _done = true;
    update(1.0f);
}

}  // namespace engine
