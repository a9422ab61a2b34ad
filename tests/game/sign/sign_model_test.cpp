// The sign-in model's replies: one table of every reply against success and refusal (what
// each changes, the events in order, the tracking), deadlines as "cd" plus distanceTime(),
// the open-today rule, the daily wrap past the last row and out-of-range days.
#include "config/ProgressTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "data/SystemData.h"
#include "game/manager/ScheduleManager.h"
#include "game/sign/SignModel.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "support/PlayerStateFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using salon_test::EventRecorder;
using Strings = std::vector<std::string>;

// SignModel::kRefusedEvent is not in this list, so the table test can expect no events on a
// refusal although a refused sign-in does send that one. An event with a payload is recorded as
// "name:payload".
const Strings kEvents{"EVENT_SHOW7SIGN", "EVENT_REFRESH7SIGN", "EVENT_ON7SIGN", "EVENT_ONSUPPLEMENTSIGN",
                      "EVENT_ONDAILYSIGN", "EVENT_SHOWREDPOINT", "EVENT_HIDEREDPOINT", "GoodsNumIncrease",
                      "GoodsNumReduce"};

class SignModelTest : public salon_test::PlayerStateTest {
protected:
    void SetUp() override {
        PlayerStateTest::SetUp();
        // Each test gets a new model, so claims, days and deadlines do not carry over through the
        // singleton.
        morvaxen::Singleton<SignModel>::getInstance() = std::make_shared<SignModel>();
        // Stock for the make-up costs to be taken from, and known amounts for the rewards to add
        // to.
        gameData().getPlayer().ownGoods = {{"1001", 100}, {"1002", 100}, {"1004", 10}};
    }
    static SignModel& sign() { return *morvaxen::Singleton<SignModel>::getInstance(); }
    // The clock the deadlines are counted on: a reply's "cd" of 50 is expected as distance() + 50.
    static int distance() { return gameData().getSystemData().getScheduleManager()->distanceTime(); }
    // Flattens each recorded call to its name and arguments joined by spaces, so that a whole
    // sequence compares against a list of strings, order included.
    static Strings tracking() {
        Strings lines;
        for (const QuillmereHelper::Call& call : QuillmereHelper::recordedCalls()) {
            std::string line = call.name;
            for (const std::string& arg : call.args) line += " " + arg;
            lines.push_back(line);
        }
        return lines;
    }
    // The sample pack's SignInTemplate rows.
    static int rows() { return static_cast<int>(ConfigDataTemplateXml<SignInTemplate>::size()); }
    // A seven-day event running for a day with day 2 today, nothing claimed; the daily
    // sign-in on its last row.
    void loginRunning() {
        // A status of 1 is a claim, so day 1 comes out claimed. Tests that need a certain today
        // set it afterwards, by setSevenDay() or a reply's "daily".
        sign().init7DaySign(json(R"({"cd": 86400, "status": {"1": 1, "3": 2}})").root());
        sign().initDailySign(rows(), 0);
    }
};

TEST_F(SignModelTest, LoginDeadlinesAreCdPlusTheClockAndTheDailyDayIsHeldToTheRows) {
    const int now = distance();
    // The login carries no "daily", so the seven-day event has no today yet and reports -1.
    sign().init7DaySign(json(R"({"cd": 3725, "status": {"1": 1, "2": "1", "9": 1}})").root());
    EXPECT_EQ(sign().getSevenEndTime(), now + 3725);
    EXPECT_EQ(sign().getSevenDay(), -1);
    EXPECT_TRUE(sign().isSevenDayClaimed(1));
    EXPECT_FALSE(sign().isSevenDayClaimed(2)) << "only the integer 1 marks a day";
    const struct Case {
        int signId;
        // 0 and -3 are raised to day 1; one past the last row is lowered to the last row.
        int day;
    } cases[] = {{0, 1}, {1, 1}, {rows(), rows()}, {rows() + 1, rows()}, {-3, 1}};
    for (const Case& c : cases) {
        sign().initDailySign(c.signId, 60);
        EXPECT_EQ(sign().getDailyDay(), c.day) << "sign_id " << c.signId;
        EXPECT_EQ(sign().getDailyNextTime(), now + 60);
    }
    sign().init7DaySign(json("{}").root());
    EXPECT_FALSE(sign().isSevenOpenToday()) << "no event state: ended from login on";
    // Count-downs at the ends of the int range still make deadlines on either side of now,
    // far enough from the int limits that a board's "deadline - now" cannot overflow.
    gameData().getSystemData().getScheduleManager()->setServerTime(1767225600);
    // The clock has to have moved on from 0 for this check to bite: at 2 or more, adding a "cd" of
    // 2147483647 passes the int maximum unless the model limits the sum.
    runFor(3.0f);
    ASSERT_GE(distance(), 2);
    sign().init7DaySign(json(R"({"cd": 2147483647})").root());
    sign().onRefreshSevenSign(0, json(R"({"daily": 1, "cd": -2147483648})").root());
    EXPECT_GT(sign().getSevenEndTime(), distance());
    EXPECT_LT(sign().getSevenEndTime(), std::numeric_limits<int>::max() - distance());
    EXPECT_LT(sign().getSevenNextTime(), distance());
    // The same as saying that next time minus now stays above the int minimum, which is the
    // subtraction a board makes for its count-down.
    EXPECT_GT(sign().getSevenNextTime(), std::numeric_limits<int>::min() + distance());
    EXPECT_TRUE(sign().isSevenOpenToday());
}

TEST_F(SignModelTest, EveryReplyAppliesOnlyOnSuccessInItsOrder) {
    const struct Case {
        const char* name;
        // Each reply takes only the result code, so the same full body is sent with refusal and
        // success, and a refusal is shown to ignore even a usable body.
        std::function<void(int rt)> reply;
        Strings events;  // on success
        Strings tracked;
    } cases[] = {
        {"getsevensign menu", [this](int rt) { sign().onGetSevenSign(rt, json(R"({"daily": 2, "cd": 0})").root(), false); },
         {"EVENT_SHOW7SIGN", "EVENT_SHOWREDPOINT:1"}, {}},
        {"refresh", [this](int rt) { sign().onRefreshSevenSign(rt, json(R"({"daily": 2, "cd": 0})").root()); },
         {"EVENT_REFRESH7SIGN", "EVENT_SHOWREDPOINT:1"}, {}},
        {"sevensign", [this](int rt) {
             // The goods are booked before EVENT_ON7SIGN, so a listener already sees the new
             // stock. The "cd" of 100 then puts the dot out.
             sign().onSevenSignin(rt, json(R"({"rewards": {"1001": 5}, "stamina": 0, "cd": 100})").root(), 2);
         },
         {"GoodsNumIncrease:1001", "EVENT_ON7SIGN:json", "EVENT_HIDEREDPOINT:1"}, {"sendGoodsGet 1001 5 4"}},
        {"sevensupplement", [this](int rt) {
             // 1004 is reported twice: first for the reward of 3, then for the stamina of 40,
             // above the 13 held by then. The sign-in's stamina of 0 reports nothing. Only the
             // reward is tracked.
             sign().onSevenSupplement(rt, json(R"({"rewards": {"1004": 3}, "costs": {"1002": 4}, "stamina": 40})").root(), 3);
         },
         {"GoodsNumIncrease:1004", "GoodsNumIncrease:1004", "GoodsNumReduce:1002",
          "EVENT_ONSUPPLEMENTSIGN:json"},
         {"sendGoodsGet 1004 3 4", "sendGoodsCost 1002 4 3 0"}},
        {"dailysign", [this](int rt) { sign().onDailySign(rt, json(R"({"reward": {"1001": 9}, "cd": 50})").root()); },
         {"GoodsNumIncrease:1001", "EVENT_ONDAILYSIGN:json", "EVENT_HIDEREDPOINT:2"},
         {"trackSingleEvent checkIn " + std::to_string(rows()), "sendGoodsGet 1001 9 2"}},
    };
    for (const Case& c : cases) {
        // Success comes last, so the checks after the loops read the state left by the daily
        // sign-in, the table's last row.
        for (int rt : {3, -1, 0}) {
            // Logging in again drops the claims made so far. Without it the make-up's refusals
            // would still find day 2 claimed by the sign-in before them.
            loginRunning();
            sign().setSevenDay(2);
            const int gold = gameData().getGold();
            QuillmereHelper::clearRecordedCalls();
            // Created after the login calls, so that only what the reply itself sends is recorded.
            EventRecorder recorder(kEvents);
            c.reply(rt);
            if (rt != 0) {
                EXPECT_TRUE(recorder.events().empty()) << c.name << " rt " << rt;
                EXPECT_TRUE(tracking().empty()) << c.name << " rt " << rt;
                EXPECT_EQ(gameData().getGold(), gold);
                EXPECT_EQ(sign().getDailyDay(), rows());
                EXPECT_FALSE(sign().isSevenDayClaimed(2));
                continue;
            }
            EXPECT_EQ(recorder.events(), c.events) << c.name;
            EXPECT_EQ(tracking(), c.tracked) << c.name;
        }
    }
    // The last successful replies' state.
    EXPECT_EQ(sign().getDailyDay(), 1) << "past the last row back to 1";
    EXPECT_EQ(sign().getDailyNextTime(), distance() + 50);
}

TEST_F(SignModelTest, ASignInMarksTheDaySentAndOutOfRangeDaysMarkNothing) {
    loginRunning();
    sign().setSevenDay(4);  // a refresh moved the day on while the reply travelled
    // The day passed along with the reply, 2, is the one marked, not the model's current day 4.
    sign().onSevenSignin(0, json(R"({"cd": 30})").root(), 2);
    EXPECT_TRUE(sign().isSevenDayClaimed(2));
    EXPECT_FALSE(sign().isSevenDayClaimed(4));
    EXPECT_EQ(sign().getSevenNextTime(), distance() + 30);
    // The event's days run from 1 to 7, so these lie just outside at both ends and below zero.
    for (int day : {0, 8, -1}) {
        sign().onSevenSignin(0, json("{}").root(), day);
        sign().onSevenSupplement(0, json("{}").root(), day);
        EXPECT_FALSE(sign().isSevenDayClaimed(day));
    }
    sign().setSevenDay(9);
    EXPECT_FALSE(sign().isSevenOpenToday());
}

TEST_F(SignModelTest, TheOpenTodayRuleAndThePopUpSequenceWithTodayClaimed) {
    loginRunning();
    EventRecorder recorder(kEvents);
    // The last argument tells a menu request (false) from the pop-up sequence (true). The menu
    // opens the board even with today claimed.
    sign().onGetSevenSign(0, json(R"({"daily": 1, "cd": 100, "flag": 1})").root(), false);
    EXPECT_EQ(recorder.events(), (Strings{"EVENT_SHOW7SIGN"})) << "day 1 claimed: the board, no dot";
    EXPECT_EQ(sign().getSupplementFlag(), 1);
    EXPECT_EQ(sign().getSevenNextTime(), distance() + 100);
    recorder.clear();
    sign().onGetSevenSign(0, json(R"({"daily": 1})").root(), true);
    EXPECT_TRUE(recorder.events().empty()) << "the sequence skips a claimed day's board";
    sign().onGetSevenSign(0, json(R"({"daily": 2})").root(), false);
    EXPECT_TRUE(sign().isSevenOpenToday());
    // A deadline equal to now already counts as ended.
    sign().setSevenEndTime(distance());
    EXPECT_FALSE(sign().isSevenOpenToday()) << "the event ended";
}

TEST_F(SignModelTest, ADailySignWithCdZeroKeepsTheDotAndMakeUpCostsInOtherGoodsAreNotTracked) {
    loginRunning();
    EventRecorder recorder(kEvents);
    // With a "cd" of 0 the next day is open at once, so no EVENT_HIDEREDPOINT follows; with 50, in
    // the table above, it does.
    sign().onDailySign(0, json(R"({"cd": 0})").root());
    EXPECT_EQ(recorder.events(), (Strings{"EVENT_ONDAILYSIGN"}));
    QuillmereHelper::clearRecordedCalls();
    gameData().getPlayer().ownGoods["m1"] = 5;
    // The cost is taken from the stock, 5 - 2 = 3, but no sendGoodsCost is recorded, unlike the
    // cost in 1002 in the table.
    sign().onSevenSupplement(0, json(R"({"costs": {"m1": 2}})").root(), 3);
    EXPECT_EQ(gameData().getGoodsNumById("m1"), 3);
    EXPECT_TRUE(tracking().empty());
}

}  // namespace

namespace {

TEST_F(SignModelTest, ARefusedSignInOrMakeUpSaysSoSoThatAnOpenBoardCanBeLeft) {
    loginRunning();
    EventRecorder recorder({SignModel::kRefusedEvent});
    for (int rt : {9, -1}) {
        // The body is an empty node, so a refusal has to be handled without reading it.
        sign().onSevenSignin(rt, engine::JsonNode(), 2);
        sign().onSevenSupplement(rt, engine::JsonNode(), 3);
        sign().onDailySign(rt, engine::JsonNode());
        sign().onRefreshSevenSign(rt, engine::JsonNode());
        sign().onGetSevenSign(rt, engine::JsonNode(), false);
    }
    const std::string refused = SignModel::kRefusedEvent;
    // Three events for each code: sign-in and make-up send 1, the daily sign-in 2. The refresh and
    // the menu request send none when refused.
    EXPECT_EQ(recorder.events(), (Strings{refused + ":1", refused + ":1", refused + ":2", refused + ":1", refused + ":1",
                                          refused + ":2"}));
    EXPECT_FALSE(sign().isSevenDayClaimed(2));
    EXPECT_EQ(sign().getDailyDay(), rows());
}

}  // namespace
