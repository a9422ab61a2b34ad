// Daily-task and achievement claims end to end over the loopback server: the save's chains
// and claims filled at login, a claim granted once (a second one refused and changing
// nothing), the chain kept in the save for the next login, and the task claims of a day
// cleared at the next 05:00 UTC.
#include "GameServerFixture.h"

#include "game/achievement/AchievementModel.h"
#include "game/achievement/TaskModel.h"
#include "game/manager/ScheduleManager.h"
#include "game/sign/SignModel.h"
#include "data/SystemData.h"
#include "support/PlayerStateFixture.h"

#include "engine/data/JsonTree.h"

namespace {

// Both models are reached through singletons and filled by login() from the server's save, so a
// test has to run start() before it looks at a task or a chain. The later login() calls replace
// what the client holds with what the server kept.
class AchievementClaimTest : public salon_test::GameServerTest {
protected:
    static TaskModel& tasks() { return *morvaxen::Singleton<TaskModel>::getInstance(); }
    static AchievementModel& achievements() { return *morvaxen::Singleton<AchievementModel>::getInstance(); }
    // Reads the save again as the login does and fills both models from it.
    void login() {
        // into() keeps a reference to this local, so it must outlive the callback; wait() holds
        // the frame open for it.
        salon_test::Reply save;
        chat().getSave(into(save, [](const engine::JsonNode& d) {
            // The achievement model gets just its own subtree, the task model the whole save node.
            // With null data into() skips this function, and both models keep what they had.
            achievements().initData(d.item("save").item("chievement_task_status"));
            tasks().initData(d.item("save"));
        }));
        ASSERT_TRUE(wait(save));
        ASSERT_EQ(save.code, 0);
    }
    // The order matters: signIn() needs the running server, and login() needs the signed-in
    // player. signIn() reads the save too, but hands it to the chapter model and the game data,
    // hence the second read.
    void start() {
        startServer();
        ASSERT_TRUE(signIn());
        enterScene();
        login();
    }
};

TEST_F(AchievementClaimTest, ATaskIsClaimedOnceADayAndTheClaimOutlivesALogin) {
    start();
    // A failed assertion inside start() returns from start() alone, so the row is checked here
    // before it is dereferenced.
    ASSERT_NE(tasks().getTaskById("1"), nullptr);
    EXPECT_EQ(tasks().getTaskById("1")->status, 0);
    const int gold = gameData().getGold();
    tasks().sendGetTaskReward(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(tasks().getTaskById("1")->status, 1);
    EXPECT_EQ(gameData().getGold(), gold + 200) << "the row's reward";
    // With the local status back at 0 the two outcomes differ: a granted claim would set it to 1,
    // as above, while a refused one leaves it at 0.
    tasks().getTaskById("1")->status = 0;  // as if the client had lost the claim
    tasks().sendGetTaskReward(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(tasks().getTaskById("1")->status, 0) << "the refused second claim changes nothing";
    EXPECT_EQ(gameData().getGold(), gold + 200);
    login();
    EXPECT_EQ(tasks().getTaskById("1")->status, 1) << "the save keeps the claim";
    // 86400 seconds are one whole day, so exactly one 05:00 reset is passed whatever the hour at
    // which the test runs.
    ASSERT_EQ(control("clock", R"({"advance": 86400})"), 200);
    login();
    EXPECT_EQ(tasks().getTaskById("1")->status, 0) << "a new task day";
}

TEST_F(AchievementClaimTest, AChainStartsAtItsFirstStepAndAClaimMovesItInTheSave) {
    start();
    AchievementData* made = achievements().getDataById("3");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->conditionId, "301");
    EXPECT_FALSE(achievements().isAchieve(*made));
    // One made item completes step 301: isAchieve() turns from false to true with nothing else in
    // between.
    achievements().addItemMakeProgress(1);
    ASSERT_TRUE(achievements().isAchieve(*made));
    const int owned = gameData().getGoodsNumById("20901001");
    // Both claims are made before the main thread is pumped, so the second cannot have seen the
    // first one's answer.
    achievements().sendgetAward("3");
    achievements().sendgetAward("3");  // a double tap: the second is refused
    ASSERT_TRUE(settle());
    EXPECT_EQ(achievements().getDataById("3")->conditionId, "302");
    EXPECT_EQ(gameData().getGoodsNumById("20901001"), owned + 2);
    login();
    EXPECT_EQ(achievements().getDataById("3")->conditionId, "302");
}

}  // namespace

namespace {

class SignCommandTest : public AchievementClaimTest {
protected:
    static SignModel& sign() { return *morvaxen::Singleton<SignModel>::getInstance(); }
    void loginSign() {
        salon_test::Reply save;
        chat().getSave(into(save, [](const engine::JsonNode& d) {
            const engine::JsonNode summary = d.item("save").item("summary");
            sign().initDailySign(summary.getInt("sign_id"), summary.getInt("sign_cd"));
            sign().init7DaySign(d.item("save").item("seven_task_status"));
        }));
        ASSERT_TRUE(wait(save));
        ASSERT_EQ(save.code, 0);
    }
};

TEST_F(SignCommandTest, BothBoardsSignOnceADayAndTheNextDaySignsDayTwo) {
    // A new model replaces the singleton's, so no signed day of an earlier test in this process is
    // left. It must come before loginSign(), which fills whichever instance is current.
    morvaxen::Singleton<SignModel>::getInstance() = std::make_shared<SignModel>();
    startServer();
    ASSERT_TRUE(signIn());
    enterScene();
    loginSign();
    EXPECT_EQ(sign().getDailyDay(), 1);
    EXPECT_GT(sign().getSevenEndTime(), 6 * 86400) << "the event runs seven days from the first";
    sign().sendRefreshSevenSign();
    ASSERT_TRUE(settle());
    EXPECT_EQ(sign().getSevenDay(), 1);
    EXPECT_TRUE(sign().isSevenOpenToday());
    const int gold = gameData().getGold();
    // All three sends go out before settle(). The total of 400 coins below is 300 and 100 paid
    // once each.
    sign().sendSevenSignin(1);
    sign().sendSevenSignin(1);  // a second tap: refused, nothing paid twice
    sign().sendDailySign(1);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(sign().isSevenDayClaimed(1));
    EXPECT_FALSE(sign().isSevenOpenToday());
    EXPECT_EQ(gameData().getGold(), gold + 300 + 100) << "day 1 of each board";
    EXPECT_EQ(sign().getDailyDay(), 2);
    EXPECT_GT(sign().getDailyNextTime(), 0);
    loginSign();
    EXPECT_TRUE(sign().isSevenDayClaimed(1)) << "the save keeps the signed day";
    EXPECT_GT(sign().getDailyNextTime(), gameData().getSystemData().getScheduleManager()->distanceTime());
    // No loginSign() follows the clock change: the answer to the refresh alone has to move the
    // client to day 2.
    ASSERT_EQ(control("clock", R"({"advance": 86400})"), 200);
    sign().sendRefreshSevenSign();
    ASSERT_TRUE(settle());
    EXPECT_EQ(sign().getSevenDay(), 2);
    sign().sendSevenSignin(2);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(sign().isSevenDayClaimed(2));
}

}  // namespace
