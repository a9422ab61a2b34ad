#pragma once
// The server clock: the server time given at login plus the time the app has run since,
// and the bookkeeping around the app leaving and re-entering the foreground. Owned by the
// player's system data (GameData::getSystemData()). Main thread only.
//
// Until the login sets the clock (setServerTime), the clock has not started: getCurTime()
// is 0 and a return to the foreground refreshes nothing.
#include "engine/scene/Node.h"

#include <cstdint>

class ScheduleManager : public engine::Node {
public:
    static ScheduleManager* create();

    // Starts the clock at the server's time, in whole seconds.
    void setServerTime(int64_t serverSeconds);
    bool isClockStarted() const { return _clockStarted; }
    // The server time now in whole seconds (0 before the clock started).
    int64_t getCurTime() const;
    // The server time at which the clock was set (0 before).
    int64_t getStartTime() const { return _startTime; }
    // Whole seconds since the clock was set at login (0 before it started). The countdowns
    // of the save (sign-in times, cool-downs) are held in this unit.
    int distanceTime() const;

    // Records the server time now as the time the app went to the background, when it
    // differs from the one recorded, and returns it.
    int64_t appDidEnterBackground();
    // After an absence: refreshes the timed state when a background time is recorded and
    // the clock has started.
    void appWillEnterForeground();
    int64_t getBackgroundTime() const { return _backgroundTime; }

private:
    // The uptime in ms at which the clock was set.
    int64_t _startUptimeMs = 0;
    int64_t _startTime = 0;
    int64_t _backgroundTime = 0;
    bool _clockStarted = false;
};
