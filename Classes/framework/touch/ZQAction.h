#pragma once
// The framework's small actions for action sequences: instant actions that show or hide a
// node, set a z order, switch the enabled flag or the user tag of a framework node, or stop a
// sound effect, and a delay whose length is drawn anew every time it starts.
//
// ZQActionShow and ZQActionHide act on the node given at creation (not retained), not on the
// action's target. The enabled and user-tag actions do nothing on a target without ZQBase.
// None of them is cloned or reversed.
#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"

namespace engine {
class Node;
}

class ZQActionShow : public engine::ActionInstant {
public:
    static ZQActionShow* create(engine::Node* node);
    void update(float t) override;

private:
    engine::Node* _node = nullptr;
};

class ZQActionHide : public engine::ActionInstant {
public:
    static ZQActionHide* create(engine::Node* node);
    void update(float t) override;

private:
    engine::Node* _node = nullptr;
};

class ZQActionSetZOrder : public engine::ActionInstant {
public:
    static ZQActionSetZOrder* create(int zOrder);
    void update(float t) override;

private:
    int _zOrder = 0;
};

// Calls the target's virtual ZQBase::setEnabled(enabled, recursive).
class ZQActionSetEnabled : public engine::ActionInstant {
public:
    static ZQActionSetEnabled* create(bool enabled, bool recursive);
    void update(float t) override;

private:
    bool _enabled = true;
    bool _recursive = false;
};

class ZQActionSetUserTag : public engine::ActionInstant {
public:
    static ZQActionSetUserTag* create(float tag);
    void update(float t) override;

private:
    float _tag = 0;
};

// ZQUtils::stopEffect(effectId).
class ZQActionStopEffect : public engine::ActionInstant {
public:
    static ZQActionStopEffect* create(unsigned int effectId);
    void update(float t) override;

private:
    unsigned int _effectId = 0;
};

// Waits a random time in [minDuration, maxDuration), in steps of 0.0001 s, drawn again at
// every start.
class ZQActionDelayTimeRandom : public engine::DelayTime {
public:
    static ZQActionDelayTimeRandom* create(float minDuration, float maxDuration);
    void startWithTarget(engine::Node* target) override;
    float getNewDuration() const;

private:
    float _minDuration = 0;
    float _maxDuration = 0;
};
