/*
 * Declares instant actions that keep their argument, if any, from init() until update() applies
 * it. clone() builds a fresh action from that stored argument, so a copy carries over nothing of a
 * run in progress. Show and Hide reverse into each other, while RemoveSelf, CallFunc and CallFuncN
 * have no opposite and reverse into a copy of themselves.
 */
#pragma once
// Actions that act once, on their first step (mostly inside sequences). Every create()
// answers an autoreleased action.
#include "engine/actions/Action.h"
#include "engine/math/Vec.h"

#include <functional>

namespace engine {

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(float t) override;
    Place* clone() const override { return create(_position); }

private:
    Vec2 _position;
};

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    Show* clone() const override { return create(); }
    // Typed as the base because Hide is not declared yet, and an override may narrow its return
    // type only to a complete class.
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    Hide* clone() const override { return create(); }
    ActionInstant* reverse() const override;
};

// Removes the target from its parent (with cleanup unless told otherwise).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    void update(float t) override;
    RemoveSelf* clone() const override { return create(_cleanup); }
    // The reverse removes the node too; nothing puts it back.
    RemoveSelf* reverse() const override { return create(_cleanup); }

private:
    bool _cleanup = true;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);
    bool init(const std::function<void()>& function);
    void update(float t) override;
    CallFunc* clone() const override { return create(_function); }
    CallFunc* reverse() const override { return create(_function); }

private:
    // Copied again by clone() and reverse(), so state captured by value is separate in each
    // action.
    std::function<void()> _function;
};

// Calls the function with the target.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& function);
    bool init(const std::function<void(Node*)>& function);
    void update(float t) override;
    CallFuncN* clone() const override { return create(_function); }
    CallFuncN* reverse() const override { return create(_function); }

private:
    std::function<void(Node*)> _function;
};

}  // namespace engine
