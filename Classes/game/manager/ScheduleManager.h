#pragma once
// The server clock and the timed jobs: the server time given at login plus the time the app
// has run since, the bookkeeping around the app leaving and re-entering the foreground, and
// two ticks once the clock is set. Owned by the player's system data
// (GameData::getSystemData()). Main thread only.
//
// The clock runs on the engine's monotonic clock, which keeps moving while the app is in the
// background, as a boot-time clock does on a device (never frames drawn, never an uptime
// that stops in a suspend). Until the login sets the clock (setServerTime), the clock has not
// started: getCurTime() is 0, no tick runs and a return to the foreground refreshes nothing.
//
// "runTime", every second, works on the server seconds passed since its last run (so a long
// frame, a background absence or a jump of the clock is caught up at once):
//   - every reset hour crossed (05:00, 13:00, 21:00 UTC) runs once, however many days were
//     crossed: 05:00 resets the daily tasks (TaskModel::resetData) and the day's vote count
//     (CompetitionModel::setVoteNum(0)); each of the three refreshes the rewarded ads
//     (GameData::refreshBuyDataLimit);
//   - the cool-down of each rewarded-ad kind ("201", "207", "210") with no views left is
//     lowered by the seconds passed, down to 0 (GameData::setAdTimeByKind(kind, 0, cd));
//   - each whole energy refill interval passed adds one energy point up to the cap
//     (SystemData::energyMax), then asks the server for the energy (sendUpdateEnergy), whose
//     "stamina" wins;
//   - each mail poll interval passed asks for the mail list once (MailManager::poll).
//   Both intervals are pack settings (LiveSettings).
// "refreshRedFile", every 10 s: while CommonInNail::HadNewContent is set, the ids of the new
// goods (flag true, in id order), each followed by "|", are written to the new-item marker
// file (writable folder, user code, "NewOrOld"; through a temporary file and a rename), then
// the flag is cleared. A failed write keeps the flag, so the next tick tries again.
#include "engine/scene/Node.h"

#include <cstdint>
#include <string>

class ScheduleManager : public engine::Node {
public:
    static ScheduleManager* create();
    ~ScheduleManager() override;

    // Starts the clock at the server's time, in whole seconds, and the two ticks.
    void setServerTime(int64_t serverSeconds);
    bool isClockStarted() const { return _clockStarted; }
    // The server time now in whole seconds (0 before the clock started).
    int64_t getCurTime() const;
    // The server time at which the clock was set (0 before).
    int64_t getStartTime() const { return _startTime; }
    // Whole seconds since the clock was set at login (0 before it started). The countdowns
    // of the save (sign-in times, cool-downs) are held in this unit.
    int distanceTime() const;
    // Seconds from now until the next hour:00:00 UTC (hour 0..23); at exactly hour:00:00 that
    // hour counts as passed, so a full day: 86400.
    int getDisdanceWithATime(int hour) const;
    static int secondsUntilHour(int64_t serverSeconds, int hour);

    // Records the server time now as the time the app went to the background, when it
    // differs from the one recorded, and returns it.
    int64_t appDidEnterBackground();
    // After an absence: when a background time is recorded and the clock has started, runs
    // the timed jobs at once for the time away.
    void appWillEnterForeground();
    int64_t getBackgroundTime() const { return _backgroundTime; }

    // The two ticks (the scheduler calls them; tests may too).
    void runTime(float dt);
    void refreshRedFile(float dt);
    // The new-item marker file of a user code.
    static std::string markerFilePath(int userCode);

private:
    void startJobs();
    void stopJobs();
    void runResets(int64_t from, int64_t to);

    // The uptime in ms at which the clock was set.
    int64_t _startUptimeMs = 0;
    int64_t _startTime = 0;
    int64_t _backgroundTime = 0;
    // The server second up to which runTime has worked.
    int64_t _lastRun = 0;
    // Seconds carried towards the next energy point and the next mail poll.
    int64_t _energyCarry = 0;
    int64_t _mailCarry = 0;
    bool _clockStarted = false;
    bool _jobsRunning = false;
};
