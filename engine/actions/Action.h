#pragma once
// Bases of the actions that animate nodes.
//
// An action is started on a target node (startWithTarget takes the start values), then
// stepped once per frame by the action manager with the frame's time; interval actions turn
// the elapsed time into a progress t in [0, 1] and call update(t). When isDone() answers
// true after a step, or when the action is removed from its node, the manager calls stop()
// and drops it. Elapsed time is kept in whole microseconds (updateElapsed), so a sum of
// frames lands exactly on a duration and composites split a frame exactly between their
// parts.
//
// Instant actions do their work once, in update(1), on their first step. clone() and
// reverse() answer null where an action does not support them (instant-action subclasses
// of the game need neither). Main thread only.
#include "engine/base/Ref.h"

#include <cstdint>

namespace engine {

class Node;

// The time at progress t (clamped to [0, 1]) of a length, both in microseconds, rounded to
// the nearest: how actions driven by t find their place on an exact time line.
int64_t progressToUs(float t, int64_t totalUs);

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual Action* clone() const { return nullptr; }
    virtual Action* reverse() const { return nullptr; }
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop() { _target = nullptr; }
    virtual void step(float dt);
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    // Negative durations count as 0.
    virtual void setDuration(float duration) { _duration = duration > 0 ? duration : 0.0f; }
    virtual int64_t getDurationUs() const;
    // Progress by the time elapsed since the start, in microseconds (0 to the duration):
    // update(elapsed / duration), or update(1) for a duration of 0. Composites override it to
    // drive their parts exactly.
    virtual void updateElapsed(int64_t elapsedUs);

    FiniteTimeAction* clone() const override { return nullptr; }
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float _duration = 0.0f;
};

// t = elapsed / duration; a duration of 0 gives t = 1 on the first step.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    float getElapsed() const;
    int64_t getElapsedUs() const { return _elapsedUs; }

    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }

protected:
    int64_t _elapsedUs = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }

private:
    bool _done = false;
};

}  // namespace engine
