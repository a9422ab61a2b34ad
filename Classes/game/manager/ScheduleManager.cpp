#include "game/manager/ScheduleManager.h"


#include "engine/base/Clock.h"
#include "framework/utils/GameLog.h"

ScheduleManager* ScheduleManager::create() { return engine::createWith<ScheduleManager>(); }

void ScheduleManager::setServerTime(int64_t serverSeconds) {
    _startTime = serverSeconds;
    _startUptimeMs = engine::Clock::instance().monotonicMs();
    _clockStarted = true;
}

int64_t ScheduleManager::getCurTime() const {
    if (!_clockStarted) return 0;
    return _startTime + (engine::Clock::instance().monotonicMs() - _startUptimeMs) / 1000;
}

int ScheduleManager::distanceTime() const {
    if (!_clockStarted) return 0;
    return static_cast<int>((engine::Clock::instance().monotonicMs() - _startUptimeMs) / 1000);
}

int64_t ScheduleManager::appDidEnterBackground() {
    const int64_t now = getCurTime();
    if (now != _backgroundTime) _backgroundTime = now;
    return _backgroundTime;
}

void ScheduleManager::appWillEnterForeground() {
    if (_backgroundTime == 0 || !_clockStarted) return;
    game_log::debug(__func__, "back after seconds:", static_cast<int>(getCurTime() - _backgroundTime));
}
