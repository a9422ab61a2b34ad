// The server clock and its timed jobs on the virtual clock: the distance to a reset hour, the
// resets a tick, an absence or a clock jump crosses (each once), the ad cool-downs, the energy
// refill with the server's answer, and the new-item marker file.
#include "game/manager/ScheduleManager.h"

#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/achievement/TaskModel.h"
#include "game/competition/CompetitionModel.h"
#include "game/manager/LiveSettings.h"
#include "game/nail/CommonInNail.h"
#include "support/PlayerStateFixture.h"

#include "engine/base/Clock.h"
#include "engine/network/FakeHttpTransport.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

namespace {

// Moves a virtual clock and counts what the server clock does about it. A test sets the server
// time, jumps ahead, which by itself runs no job, and then calls the tick or lets the scheduler do
// so; the manager works out from the clock how much time has passed and which hours were crossed.
// The effects are read from outside: task resets, ad events, votes, energy, requests sent and the
// marker file. The start is a UTC midnight, a whole multiple of 86400, so the hours in the cases
// are exact.
constexpr int64_t kDay0 = 1767225600;  // 2026-01-01 00:00:00 UTC

int64_t at(int hour, int minute, int second, int day = 0) { return kDay0 + day * 86400 + hour * 3600 + minute * 60 + second; }

class ScheduleManagerTest : public salon_test::PlayerStateTest {
protected:
    void SetUp() override {
        PlayerStateTest::SetUp();
        // These models are process-wide, so new ones are put in place to keep the reset count of
        // an earlier test out of this one.
        morvaxen::Singleton<TaskModel>::getInstance() = std::make_shared<TaskModel>();
        morvaxen::Singleton<CompetitionModel>::getInstance() = std::make_shared<CompetitionModel>();
    }
    static ScheduleManager& clock() { return *gameData().getSystemData().getScheduleManager(); }
    // The clock counts in microseconds, so one second is 1000000. Three days come to 259200000000,
    // which needs the 64-bit parameter.
    static void jump(int64_t seconds) { engine::Clock::instance().advance(seconds * 1000000); }
    static int taskResets() { return morvaxen::Singleton<TaskModel>::getInstance()->getResetCount(); }
    // Counts the requests since the start of the test, so expected numbers build up from step to
    // step. The slash ties the command to the start of a path part; the comparison adds 0 or 1.
    size_t sentTo(const std::string& command) const {
        size_t n = 0;
        for (const auto& transfer : _http->sent()) n += transfer.url.find("/" + command) != std::string::npos;
        return n;
    }
};

TEST_F(ScheduleManagerTest, TheDistanceToAnHourCountsThatHourAsPassedAtItsFirstSecond) {
    struct Case {
        int64_t now;
        int hour;
        int expected;
    };
    // At 05:00:00 the next 05:00 is a full day off, 86400 and not 0, and one second later 86399.
    // From 23:00 the way to 05:00 leads over midnight, 6 hours; from 13:30 to 21:00 it is 7 hours
    // and 1800 seconds.
    const Case cases[] = {
        {at(4, 59, 59), 5, 1},         {at(5, 0, 0), 5, 86400},       {at(5, 0, 1), 5, 86399},
        {at(0, 0, 0), 0, 86400},       {at(23, 0, 0), 5, 6 * 3600},   {at(13, 30, 0), 21, 7 * 3600 + 1800},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScheduleManager::secondsUntilHour(c.now, c.hour), c.expected) << c.now << " hour " << c.hour;
    }
    clock().setServerTime(at(4, 59, 59));
    EXPECT_EQ(clock().getDisdanceWithATime(5), 1);
    // No tick runs after the jump, so the new distance must come from the current time and not
    // from a value stored by a tick.
    jump(1);
    EXPECT_EQ(clock().getDisdanceWithATime(5), 86400) << "the clock's own time, one second on";
}

TEST_F(ScheduleManagerTest, EachResetHourCrossedRunsItsJobsOnceHoweverFarTheClockMoved) {
    struct Case {
        const char* what;
        int64_t start;
        int64_t seconds;
        int taskResets;
        int adRefreshes;
    };
    // Tasks reset at 05:00, ads refresh at 05:00, 13:00 and 21:00. Ten hours from 04:00 end at
    // 14:00, so one task reset and two ad refreshes. Three days pass every hour three times, yet
    // each hour's jobs run once: 1 and 3. A start at 05:00 itself counts that hour as passed
    // already.
    const Case cases[] = {
        {"a tick across 05:00", at(4, 59, 59), 1, 1, 1},
        {"a start at 05:00 itself", at(5, 0, 0), 10, 0, 0},
        {"across 13:00", at(12, 59, 30), 60, 0, 1},
        {"across 21:00", at(20, 59, 59), 1, 0, 1},
        {"no reset hour", at(6, 0, 0), 3600, 0, 0},
        {"a jump across 05:00 and 13:00", at(4, 0, 0), 10 * 3600, 1, 2},
        {"three days away", at(4, 0, 0), 3 * 86400, 1, 3},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh state and fresh models, since the counts below are totals
        // and would otherwise include earlier cases.
        resetPlayerState();
        morvaxen::Singleton<TaskModel>::getInstance() = std::make_shared<TaskModel>();
        morvaxen::Singleton<CompetitionModel>::getInstance() = std::make_shared<CompetitionModel>();
        // Any number but zero would do: the votes must fall to 0 when 05:00 is crossed and stay at
        // 7 otherwise.
        morvaxen::Singleton<CompetitionModel>::getInstance()->setVoteNum(7);
        clock().setServerTime(c.start);
        // Made after the server time is set, so it records what the jump causes and nothing from
        // the set-up.
        salon_test::EventRecorder ads({"EnergyAdChanged"});
        jump(c.seconds);
        // The argument stays 1 even after a jump of days; the time passed is taken from the clock.
        clock().runTime(1);
        clock().runTime(1);  // nothing more on a tick without time passed
        EXPECT_EQ(taskResets(), c.taskResets) << c.what;
        EXPECT_EQ(static_cast<int>(ads.events().size()), c.adRefreshes) << c.what;
        EXPECT_EQ(morvaxen::Singleton<CompetitionModel>::getInstance()->getVoteNum(), c.taskResets ? 0 : 7) << c.what;
    }
}

TEST_F(ScheduleManagerTest, AReturnFromTheBackgroundCatchesUpAtOnceAndTheTickRunsOnTheScheduler) {
    clock().setServerTime(at(4, 59, 0));
    clock().appDidEnterBackground();
    jump(9 * 3600);  // away across 05:00 and 13:00
    // The clock now stands at 13:59, and the catch-up is done inside this call: the reset is
    // counted before any frame has run.
    clock().appWillEnterForeground();
    EXPECT_EQ(taskResets(), 1);
    step(1.0);  // the scheduler's tick has nothing left to do
    EXPECT_EQ(taskResets(), 1);

    // Starts recording here, so the ad refreshes of the 05:00 and 13:00 already passed are not in
    // the count.
    salon_test::EventRecorder ads({"EnergyAdChanged"});
    jump(8 * 3600 - 60);  // on to 21:58 between two frames
    step(1.0);
    EXPECT_EQ(ads.events().size(), 1u) << "21:00 crossed once";
    EXPECT_EQ(taskResets(), 1) << "21:00 refreshes the ads only";
}

TEST_F(ScheduleManagerTest, CoolDownsCountDownToZeroOnlyForKindsWithoutViewsLeft) {
    clock().setServerTime(at(8, 0, 0));
    // No views left and a cool-down of 3 seconds; the coins ad below has 2 views left, so its 3
    // must not move.
    gameData().setAdTimeByKind(GameData::kEnergyAd, 0, 3);
    gameData().setAdTimeByKind(GameData::kCoinsAd, 2, 3);
    std::vector<int64_t> seen;
    for (int i = 0; i < 5; ++i) {
        jump(1);
        clock().runTime(1);
        seen.push_back(gameData().getAdCdByKind(GameData::kEnergyAd));
    }
    EXPECT_EQ(seen, (std::vector<int64_t>{2, 1, 0, 0, 0}));
    EXPECT_EQ(gameData().getAdCdByKind(GameData::kCoinsAd), 3) << "views left: no count-down";
    gameData().setAdTimeByKind(GameData::kGemsAd, 0, 100);
    // 1000 seconds against a cool-down of 100 would give -900, which is held at 0.
    jump(1000);
    clock().runTime(1);
    EXPECT_EQ(gameData().getAdCdByKind(GameData::kGemsAd), 0) << "an absence counts down at once, not below 0";
}

TEST_F(ScheduleManagerTest, EnergyRefillsOnePointPerIntervalUpToTheCapAndAsksTheServerEachTime) {
    const int interval = LiveSettings::current().energyRefillSeconds;
    gameData().getSystemData().energyMax = 5;
    gameData().setEnergy(3);
    clock().setServerTime(at(8, 0, 0));
    // One second short of the interval nothing may happen; the next second completes it, which
    // shows that the part already waited is kept between ticks.
    jump(interval - 1);
    clock().runTime(1);
    EXPECT_EQ(gameData().getEnergy(), 3);
    EXPECT_EQ(sentTo("updatestamin"), 0u);
    jump(1);
    clock().runTime(1);
    EXPECT_EQ(gameData().getEnergy(), 4);
    EXPECT_EQ(sentTo("updatestamin"), 1u);
    // Ten intervals would bring 4 to 14, so the cap of 5 has to cut the sum and not just stop
    // further single steps.
    jump(10 * interval);
    clock().runTime(1);
    EXPECT_EQ(gameData().getEnergy(), 5) << "never above the cap";
    EXPECT_EQ(sentTo("updatestamin"), 2u) << "one question for the whole absence";
    jump(interval);
    clock().runTime(1);
    EXPECT_EQ(gameData().getEnergy(), 5);
    EXPECT_EQ(sentTo("updatestamin"), 3u) << "at the cap the server is still asked: its count wins";
}

TEST_F(ScheduleManagerTest, TheMarkerFileIsWrittenOnlyWhileTheFlagIsSetAndThenTheFlagIsCleared) {
    gameData().getSystemData().userCode = 4242;
    const std::string path = ScheduleManager::markerFilePath(4242);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Added out of order and with one entry marked false: the file holds the true ones alone, in
    // rising order, each closed by a bar.
    gameData().addNewOrOldGoods({"20301001", true});
    gameData().addNewOrOldGoods({"20101001", true});
    gameData().addNewOrOldGoods({"20401002", false});

    // The flag is static and keeps its value between tests, so it is set here and not taken for
    // granted.
    CommonInNail::HadNewContent = false;
    clock().refreshRedFile(10);
    EXPECT_FALSE(files->isFileExist(path));

    CommonInNail::HadNewContent = true;
    clock().refreshRedFile(10);
    EXPECT_EQ(files->getStringFromFile(path), "20101001|20301001|");
    EXPECT_FALSE(CommonInNail::HadNewContent);

    // Added while the flag is down, so it reaches the file at the next write made with the flag
    // up.
    gameData().addNewOrOldGoods({"20701004", true});
    clock().refreshRedFile(10);
    EXPECT_EQ(files->getStringFromFile(path), "20101001|20301001|") << "the flag is clear: not written";

    clock().setServerTime(at(8, 0, 0));
    CommonInNail::HadNewContent = true;
    // Slightly more than ten seconds, so the ten-second tick falls inside the run.
    runFor(10.05);
    EXPECT_EQ(files->getStringFromFile(path), "20101001|20301001|20701004|") << "by the 10 s tick";
}

}  // namespace
