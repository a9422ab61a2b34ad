/*
 * Turns one server second given at login into a running clock and drives two scheduler jobs from
 * it. The clock is an anchor pair, server second and monotonic milliseconds, read again at each
 * call, so nothing is counted per frame. runTime measures the seconds since _lastRun, hands that
 * span to runResets and then spends it on the cool-downs, the energy and the mail poll. Coming
 * back to the foreground takes the same path. setServerTime has to come first; until then the time
 * is 0 and runTime returns at once.
 */
#include "game/manager/ScheduleManager.h"

#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/utils/GameLog.h"
#include "game/achievement/TaskModel.h"
#include "game/competition/CompetitionModel.h"
#include "game/manager/LiveSettings.h"
#include "game/manager/MailManager.h"
#include "game/nail/CommonInNail.h"

#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kRunTime = "runTime";
constexpr const char* kRefreshRedFile = "refreshRedFile";
constexpr int kResetHours[] = {5, 13, 21};
constexpr int64_t kDay = 86400;

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }

// The first instant t >= from that is hour:00:00 UTC.
int64_t firstAtOrAfter(int64_t from, int hour) {
    // Division truncates towards zero, so a negative time is shifted by kDay - 1 first to round
    // down: -1 gives the day starting at -86400, not at 0.
    const int64_t dayStart = (from >= 0 ? from / kDay : (from - kDay + 1) / kDay) * kDay;
    int64_t t = dayStart + hour * 3600;
    // At 20000 (05:33:20) hour 5 gives 18000, which is past, so the answer is 104400 on the next
    // day.
    if (t < from) t += kDay;
    return t;
}

}  // namespace

ScheduleManager* ScheduleManager::create() { return engine::createWith<ScheduleManager>(); }

// Both jobs capture this, so they must be gone before the object is.
ScheduleManager::~ScheduleManager() { stopJobs(); }

void ScheduleManager::setServerTime(int64_t serverSeconds) {
    _startTime = serverSeconds;
    _startUptimeMs = engine::Clock::instance().monotonicMs();
    _clockStarted = true;
    // The span measured by runTime starts here, so the time before login is never caught up.
    _lastRun = serverSeconds;
    _energyCarry = 0;
    _mailCarry = 0;
    startJobs();
}

int64_t ScheduleManager::getCurTime() const {
    if (!_clockStarted) return 0;
    return _startTime + (engine::Clock::instance().monotonicMs() - _startUptimeMs) / 1000;
}

int ScheduleManager::distanceTime() const {
    if (!_clockStarted) return 0;
    return static_cast<int>((engine::Clock::instance().monotonicMs() - _startUptimeMs) / 1000);
}

int ScheduleManager::secondsUntilHour(int64_t serverSeconds, int hour) {
    // The double modulo brings any hour into 0..23: -1 becomes 23 and 25 becomes 1.
    const int64_t target = firstAtOrAfter(serverSeconds, ((hour % 24) + 24) % 24);
    const int64_t left = target - serverSeconds;
    return static_cast<int>(left == 0 ? kDay : left);
}

int ScheduleManager::getDisdanceWithATime(int hour) const { return secondsUntilHour(getCurTime(), hour); }

int64_t ScheduleManager::appDidEnterBackground() {
    const int64_t now = getCurTime();
    // Before the clock starts this stores 0, which appWillEnterForeground reads as no absence
    // recorded.
    if (now != _backgroundTime) _backgroundTime = now;
    return _backgroundTime;
}

void ScheduleManager::appWillEnterForeground() {
    if (_backgroundTime == 0 || !_clockStarted) return;
    game_log::debug(__func__, "back after seconds:", static_cast<int>(getCurTime() - _backgroundTime));
    // The absence is measured from _lastRun, not from _backgroundTime, so seconds already worked
    // before leaving are not worked twice.
    runTime(0);
}

void ScheduleManager::startJobs() {
    // A second login would otherwise schedule over jobs that are still running.
    stopJobs();
    engine::Scheduler* scheduler = getScheduler();
    scheduler->schedule([this](float dt) { runTime(dt); }, this, 1.0f, false, kRunTime);
    scheduler->schedule([this](float dt) { refreshRedFile(dt); }, this, 10.0f, false, kRefreshRedFile);
    _jobsRunning = true;
}

void ScheduleManager::stopJobs() {
    if (!_jobsRunning) return;
    engine::Scheduler* scheduler = getScheduler();
    scheduler->unschedule(kRunTime, this);
    scheduler->unschedule(kRefreshRedFile, this);
    _jobsRunning = false;
}

void ScheduleManager::runResets(int64_t from, int64_t to) {
    // The reset hours inside (from, to], each once, in the order they came.
    std::vector<std::pair<int64_t, int>> crossed;
    for (int hour : kResetHours) {
        // The search starts one second after from, since a reset exactly at from belonged to the
        // run before: from 17999 to 18000 finds 05:00, and the next run, from 18000, does not.
        const int64_t first = firstAtOrAfter(from + 1, hour);
        if (first > to) continue;
        // Across several days the latest instance stands for the hour.
        const int64_t last = first + (to - first) / kDay * kDay;
        // With first 18000 and to 200000, two whole days fit in between, so the hour is dated
        // 190800.
        crossed.emplace_back(last, hour);
    }
    // Sorted by instant, not by hour: from 20:00 to 06:00 the 21:00 reset runs before the 05:00
    // one.
    std::sort(crossed.begin(), crossed.end());
    for (const auto& reset : crossed) {
        if (reset.second == 5) {
            game_log::debug("ScheduleManager::runTime", "daily reset at 05:00 UTC");
            morvaxen::Singleton<TaskModel>::getInstance()->resetData();
            morvaxen::Singleton<CompetitionModel>::getInstance()->setVoteNum(0);
            gameData().setBuyEnergyCount(1);  // the energy tiers count the purchases of a day
        }
        game_log::debug("ScheduleManager::runTime", "rewarded ads refreshed at hour", reset.second);
        gameData().refreshBuyDataLimit();
    }
}

void ScheduleManager::runTime(float) {
    if (!_clockStarted) return;
    const int64_t now = getCurTime();
    const int64_t passed = now - _lastRun;
    if (passed <= 0) return;
    const int64_t from = _lastRun;
    // Moved on before the work, so a nested call from anything below finds no seconds left to
    // spend twice.
    _lastRun = now;

    runResets(from, now);

    GameData& data = gameData();
    for (const char* kind : {GameData::kEnergyAd, GameData::kCoinsAd, GameData::kGemsAd}) {
        const int64_t cd = data.getAdCdByKind(kind);
        // Only a kind with no views left counts down. A cool-down of 30 after 45 seconds becomes
        // 0, and the test for cd > 0 then stops further writes.
        if (data.getAdNumByKind(kind) == 0 && cd > 0) data.setAdTimeByKind(kind, 0, std::max<int64_t>(0, cd - passed));
    }

    const LiveSettings& settings = LiveSettings::current();
    _energyCarry += passed;
    // With an interval of 300, a carry of 290 and 20 seconds passed, 310 gives one point and
    // leaves 10. The interval must not be 0.
    const int64_t points = _energyCarry / settings.energyRefillSeconds;
    if (points > 0) {
        _energyCarry %= settings.energyRefillSeconds;
        const int cap = data.getSystemData().energyMax;
        const int energy = data.getEnergy();
        // Energy already at or over the cap is left as it is, never cut down. The minimum is taken
        // in 64 bits, before the narrowing to int.
        if (energy < cap) data.setEnergy(static_cast<int>(std::min<int64_t>(cap, energy + points)));
        data.sendUpdateEnergy();
    }

    _mailCarry += passed;
    if (_mailCarry >= settings.mailPollSeconds) {
        // The remainder drops all whole intervals at once, so a long absence costs one poll: 200
        // seconds at an interval of 60 leave 20.
        _mailCarry %= settings.mailPollSeconds;
        MailManager::getInstance()->poll();
    }
}

std::string ScheduleManager::markerFilePath(int userCode) {
    return engine::FileUtils::getInstance()->getWritablePath() + std::to_string(userCode) + "NewOrOld";
}

void ScheduleManager::refreshRedFile(float) {
    if (!CommonInNail::HadNewContent) return;
    GameData& data = gameData();
    std::vector<std::string> ids;
    for (const auto& entry : data.getPlayer().newOrOldGoods) {
        if (entry.second) ids.push_back(entry.first);
    }
    // Sorted as text, so the same set of goods gives the same file ("10" comes before "9"). With
    // no new goods the file is written empty.
    std::sort(ids.begin(), ids.end());
    std::string text;
    for (const std::string& id : ids) text += id + "|";
    if (!engine::FileUtils::getInstance()->writeStringToFile(text, markerFilePath(data.getSystemData().userCode))) {
        game_log::warn("ScheduleManager::refreshRedFile", "the new-item marker file could not be written");
        return;
    }
    CommonInNail::HadNewContent = false;
}
