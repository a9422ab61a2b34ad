/*
 * Creates small sequence actions that carry out their effect in update. Each create goes through
 * one helper that allocates the action, stores its parameters and hands it to the autorelease
 * pool, so a caller that keeps one must retain it. Framework nodes are reached by converting the
 * action's target when the action runs, not when it is made. The random delay differs: it draws
 * its length at creation and again at each start.
 */
#include "framework/touch/ZQAction.h"

#include "framework/touch/ZQBase.h"
#include "framework/utils/ZQUtils.h"

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace {

template <typename T, typename F>
T* made(F&& fill) {
    T* action = new T();
    fill(action);
    return engine::autoreleased(action);
}

ZQBase* targetBase(engine::Action* action) { return ZQBase::convertToZQBase(action->getTarget()); }

}  // namespace

ZQActionShow* ZQActionShow::create(engine::Node* node) {
    return made<ZQActionShow>([node](ZQActionShow* a) { a->_node = node; });
}

// The node is a plain pointer, so it must still exist when the action runs.
void ZQActionShow::update(float) {
    if (_node) _node->setVisible(true);
}

ZQActionHide* ZQActionHide::create(engine::Node* node) {
    return made<ZQActionHide>([node](ZQActionHide* a) { a->_node = node; });
}

void ZQActionHide::update(float) {
    if (_node) _node->setVisible(false);
}

ZQActionSetZOrder* ZQActionSetZOrder::create(int zOrder) {
    return made<ZQActionSetZOrder>([zOrder](ZQActionSetZOrder* a) { a->_zOrder = zOrder; });
}

void ZQActionSetZOrder::update(float) {
    if (getTarget()) getTarget()->setLocalZOrder(_zOrder);
}

ZQActionSetEnabled* ZQActionSetEnabled::create(bool enabled, bool recursive) {
    return made<ZQActionSetEnabled>([=](ZQActionSetEnabled* a) {
        a->_enabled = enabled;
        a->_recursive = recursive;
    });
}

void ZQActionSetEnabled::update(float) {
    // The target is looked up on each run, so one action can serve different nodes in turn.
    if (ZQBase* base = targetBase(this)) base->setEnabled(_enabled, _recursive);
}

ZQActionSetUserTag* ZQActionSetUserTag::create(float tag) {
    return made<ZQActionSetUserTag>([tag](ZQActionSetUserTag* a) { a->_tag = tag; });
}

void ZQActionSetUserTag::update(float) {
    if (ZQBase* base = targetBase(this)) base->setUserTag(_tag);
}

ZQActionStopEffect* ZQActionStopEffect::create(unsigned int effectId) {
    return made<ZQActionStopEffect>([effectId](ZQActionStopEffect* a) { a->_effectId = effectId; });
}

void ZQActionStopEffect::update(float) { ZQUtils::stopEffect(static_cast<int>(_effectId)); }

ZQActionDelayTimeRandom* ZQActionDelayTimeRandom::create(float minDuration, float maxDuration) {
    return made<ZQActionDelayTimeRandom>([=](ZQActionDelayTimeRandom* a) {
        a->_minDuration = minDuration;
        a->_maxDuration = maxDuration;
        // The bounds have to be stored first, as getNewDuration reads them.
        a->initWithDuration(a->getNewDuration());
    });
}

float ZQActionDelayTimeRandom::getNewDuration() const {
    const int steps = static_cast<int>((_maxDuration - _minDuration) * 10000);
    return _minDuration + static_cast<float>(ZQUtils::randomInt(steps)) / 10000.0f;
}

void ZQActionDelayTimeRandom::startWithTarget(engine::Node* target) {
    // The new length is set before the base class starts, so this run already uses it.
    setDuration(getNewDuration());
    engine::DelayTime::startWithTarget(target);
}
