/*
 * Puts the scheduling of the utilities on one lazily made target, so that the reset hook it joins
 * can drop all of it in a single call. One-shot jobs get numbered keys from a shared counter,
 * while every-frame jobs run under the caller's key until unschedule() is given the same one.
 */
#include "framework/utils/ZQUtilsTimer.h"
#include "framework/utils/ResetRegistry.h"
#include "framework/utils/ZQUtilsDetail.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace {

engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }

// Counts the jobs of execute(); the first job's key ends in 1.
int jobCounter = 0;

}  // namespace

ZQUtilsTimer* ZQUtilsTimer::getInstance() {
    static ZQUtilsTimer* instance = [] {
        auto* made = new ZQUtilsTimer();
        ResetRegistry::join(made, "ZQUtilsTimer", [made] {
            // Jobs go before the count restarts, or a new job could get the key of one still
            // waiting.
            scheduler()->unscheduleAllForTarget(made);
            jobCounter = 0;
        });
        return made;
    }();
    return instance;
}

void ZQUtilsTimer::delayExecute(float delay, const Job& job) { getInstance()->execute(delay, job); }

std::string ZQUtilsTimer::execute(float delay, const Job& job) {
    const std::string key = "_utilsTimer" + std::to_string(++jobCounter);
    // A repeat count of 0 means one call, after the delay.
    scheduler()->schedule(job, this, 0.0f, 0, delay, false, key);
    return key;
}

void ZQUtilsTimer::start() { scheduler()->schedule(&ZQUtilsTimer::onTimer, this, 0.0f, 0, 0.0f, false); }

void ZQUtilsTimer::onTimer(float) { zq_detail::deliverPendingAnswers(); }

void ZQUtilsTimer::scheduleEveryFrame(const Job& job, float delay, const std::string& key) {
    scheduler()->schedule(job, this, 0.0f, engine::kRepeatForever, delay, false, key);
}

void ZQUtilsTimer::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }
