/*
 * Moves a ProgressTimer's percentage in a straight line between two stored values, with update()
 * mapping progress t onto that range. ProgressTo reuses this and replaces only the start value
 * when it starts.
 */
#include "engine/actions/ActionProgress.h"

#include "engine/nodes/ProgressTimer.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return createWith<ProgressFromTo>(duration, fromPercentage, toPercentage);
}

bool ProgressFromTo::init(float duration, float fromPercentage, float toPercentage) {
    _from = fromPercentage;
    _to = toPercentage;
    return initWithDuration(duration);
}

void ProgressFromTo::update(float t) {
    // From 20 to 80, t = 0.25 sets 35. The cast is repeated on each step, and another kind of
    // target is left alone.
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) timer->setPercentage(_from + (_to - _from) * t);
}

ProgressFromTo* ProgressFromTo::clone() const { return create(_duration, _from, _to); }

ProgressFromTo* ProgressFromTo::reverse() const { return create(_duration, _to, _from); }

ProgressTo* ProgressTo::create(float duration, float percentage) {
    return createWith<ProgressTo>(duration, percentage);
}

// The start of 0 holds only until startWithTarget() reads the timer.
bool ProgressTo::init(float duration, float percentage) { return ProgressFromTo::init(duration, 0, percentage); }

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    _from = timer ? timer->getPercentage() : 0;
}

// Passes on only the end value, so the copy reads its own start.
ProgressTo* ProgressTo::clone() const { return create(_duration, _to); }

}  // namespace engine
