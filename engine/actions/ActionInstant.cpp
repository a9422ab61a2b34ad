/*
 * Does the work of the one-shot actions in update(), which ignores t and acts at once. Those that
 * need a target do nothing without one, while CallFunc runs its function either way.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

Place* Place::create(const Vec2& position) { return createWith<Place>(position); }

bool Place::init(const Vec2& position) {
    _position = position;
    return true;
}

void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

Show* Show::create() { return createWith<Show>(); }

void Show::update(float) {
    if (_target) _target->setVisible(true);
}

ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return createWith<Hide>(); }

void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

ActionInstant* Hide::reverse() const { return Show::create(); }

RemoveSelf* RemoveSelf::create(bool cleanup) { return createWith<RemoveSelf>(cleanup); }

bool RemoveSelf::init(bool cleanup) {
    _cleanup = cleanup;
    return true;
}

void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

CallFunc* CallFunc::create(const std::function<void()>& function) { return createWith<CallFunc>(function); }

bool CallFunc::init(const std::function<void()>& function) {
    _function = function;
    return true;
}

void CallFunc::update(float) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (!_function) return;
    // A copy: the function may release this action (stopping its node's actions).
    const std::function<void()> function = _function;
    // Must stay the last statement: the action may be gone afterwards, so no member may be
    // touched.
    function();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function) { return createWith<CallFuncN>(function); }

bool CallFuncN::init(const std::function<void(Node*)>& function) {
    _function = function;
    return true;
}

void CallFuncN::update(float) {
    if (!_function || !_target) return;
    // Copied as in CallFunc, since the function may free this action and its _function with it.
    const std::function<void(Node*)> function = _function;
    function(_target);
}

}  // namespace engine
