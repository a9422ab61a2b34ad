#include "engine/actions/Action.h"

#include "engine/base/Clock.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::step(float) {}

void Action::update(float) {}

int64_t FiniteTimeAction::getDurationUs() const { return secondsToUs(_duration); }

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
    if (dt > 0) _elapsedUs += secondsToUs(dt);
    const int64_t duration = getDurationUs();
    const float t = duration > 0 ? static_cast<float>(std::min(1.0, double(_elapsedUs) / double(duration))) : 1.0f;
    update(t);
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
