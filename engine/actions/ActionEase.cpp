/*
 * Wraps an interval action so that it is driven by an eased t: start and stop pass through to the
 * retained inner action, and update() bends the time before handing it on.
 */
#include "engine/actions/ActionEase.h"

namespace engine {

ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    // Retained before the old one is released, so setting the same action again cannot free it.
    action->retain();
    if (_inner) _inner->release();
    _inner = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    if (_target) _inner->stop();
    ActionInterval::stop();
}

EaseCurve* EaseCurve::create(ActionInterval* action, EaseType type, float param) {
    return createWith<EaseCurve>(action, type, param);
}

bool EaseCurve::init(ActionInterval* action, EaseType type, float param) {
    _type = type;
    _param = param;
    return initWithAction(action);
}

void EaseCurve::update(float t) {
    if (_target) _inner->update(easing::ease(_type, t, _param));
}

EaseCurve* EaseCurve::clone() const {
    ActionInterval* inner = _inner->clone();
    return inner ? create(inner, _type, _param) : nullptr;
}

EaseCurve* EaseCurve::reverse() const {
    // Null when the inner action has no reverse, as with MoveTo.
    ActionInterval* inner = _inner->reverse();
    return inner ? create(inner, easing::reversed(_type), _param) : nullptr;
}

}  // namespace engine
