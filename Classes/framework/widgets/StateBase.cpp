/*
 * Ties the per-frame update to the span between onEnter() and onExit(), which also clears the
 * elapsed time for the next entry.
 */
#include "framework/widgets/StateBase.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace {
engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }
}  // namespace

StateBase::~StateBase() { scheduler()->unscheduleUpdate(this); }

void StateBase::onEnter() {
    scheduler()->scheduleUpdate(this, 0, false);
    execute();
}

void StateBase::onExit() {
    _elapsed = 0;
    scheduler()->unscheduleUpdate(this);
}
