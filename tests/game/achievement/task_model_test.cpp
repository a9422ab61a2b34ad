// The daily-task model on its own: the "arg" matching of progress reports, the display
// order, completion and the claim reply (goods, energy, events, red dot, tracking), with the
// Task rows of each case written into the scratch folder.
#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/achievement/AchievementModel.h"
#include "game/achievement/TaskModel.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "support/PlayerStateFixture.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using salon_test::EventRecorder;
using Strings = std::vector<std::string>;

// Checks the daily-task model without a scene: reports go in through updateProgress() and claim
// replies through onGetTaskReward(), and the results are read from the task records, the player's
// goods and the recorded events. Each case writes its Task rows with useTasks() before initData(),
// which makes the records from the table and the save. The model is a singleton shared by the
// cases, so each fills it again.
class TaskModelTest : public salon_test::PlayerStateTest {
protected:
    static TaskModel& tasks() { return *morvaxen::Singleton<TaskModel>::getInstance(); }
    static AchievementModel& achievements() { return *morvaxen::Singleton<AchievementModel>::getInstance(); }
    void useTasks(const std::string& rows) {
        _scope->writeTable("configXml/Task.xml", rows);
        // Drops the parsed table so that the next lookup reads the rows just written. The model's
        // records are not rebuilt by this; initData() does that.
        ConfigDataTemplateXml<Task>::Release();
    }
    // Reads the ids in the order getTaskList() gives them, which is the display order.
    static Strings order() {
        Strings ids;
        for (const TaskData* task : tasks().getTaskList()) ids.push_back(task->id);
        return ids;
    }
    // A reply's "data" object, held until the test ends.
    const engine::JsonNode* reply(const std::string& text) { return &_replies.emplace_back(json(text).root()); }
    // A deque leaves its elements in place when it grows at the end, so pointers from earlier
    // reply() calls stay valid; a vector could move them.
    std::deque<engine::JsonNode> _replies;
    // The record is used without a null check, so the id has to be one the model holds.
    static int progressOf(const std::string& id) { return tasks().getTaskById(id)->progress; }
};

// An empty arg accepts any parameter, "3" only that one and "1;3" either of the two. The empty
// first entry of ";3" accepts an empty parameter besides "3", but not "1".
TEST_F(TaskModelTest, ReportsCountWhereTheArgListAcceptsTheParameterClaimedOrNot) {
    useTasks(R"(
        <Task Key="1" taskType="10002" arg="" num="9"/>
        <Task Key="2" taskType="10002" arg="3" num="9"/>
        <Task Key="3" taskType="10002" arg="1;3" num="9"/>
        <Task Key="4" taskType="10002" arg=";3" num="9"/>
        <Task Key="5" taskType="10006" arg="" num="9"/>)");
    tasks().initData(json(R"({"dailytasklist": {"1": {"progress": 0, "status": 1}}})").root());
    const struct Case {
        const char* parameter;
        int expected[4];  // tasks "1" to "4" after this report alone
    } cases[] = {
        {"", {1, 0, 0, 1}},
        {"1", {1, 0, 1, 0}},
        {"3", {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Sets the progress back to 0 so that each report is judged alone. It clears the claimed
        // mark too, so the next line has to set it again.
        tasks().resetData();
        tasks().getTaskById("1")->status = 1;  // a claimed task keeps counting
        tasks().updateProgress(TASK_STAGE_PLAYED, 1, c.parameter);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(progressOf(std::to_string(i + 1)), c.expected[i]) << "parameter '" << c.parameter << "' task " << i + 1;
        }
        EXPECT_EQ(progressOf("5"), 0) << "another type";
    }
    // Two reports of 5 are added up to 10, past the target of 9; the scene does its capping when
    // it draws a row.
    tasks().updateProgress(TASK_ITEM_MADE, 5, "");
    tasks().updateProgress(TASK_ITEM_MADE, 5, "");
    EXPECT_EQ(progressOf("5"), 10) << "progress is not capped at the target";
}

// Task 10 is complete and unclaimed, so it leads; 2 and 9 are unfinished and follow by number, and
// 1 is claimed and goes last although it is complete. Sorted as text, "10" would come before "2".
TEST_F(TaskModelTest, TheListShowsUnclaimedThenCompleteThenByNumericId) {
    useTasks(R"(
        <Task Key="1" taskType="10001" num="1"/>
        <Task Key="10" taskType="10001" num="1"/>
        <Task Key="2" taskType="10001" num="1"/>
        <Task Key="9" taskType="10001" num="1"/>)");
    tasks().initData(json(R"({"dailytasklist": {"2": {"progress": 0, "status": 0},
                                                 "1": {"progress": 1, "status": 1},
                                                 "10": {"progress": 5, "status": 0},
                                                 "9": {"progress": 0, "status": 0}}})").root());
    EXPECT_EQ(order(), (Strings{"10", "2", "9", "1"}));
    EXPECT_TRUE(tasks().isExistCompleteTask());
    // Clears progress and claims alike, which leaves only the numeric id to sort by.
    tasks().resetData();
    EXPECT_FALSE(tasks().isExistCompleteTask());
    EXPECT_EQ(order(), (Strings{"1", "2", "9", "10"}));
}

TEST_F(TaskModelTest, ATargetOfZeroIsCompleteAtOnceAndARowLostToAReloadIsNeither) {
    useTasks(R"(<Task Key="1" taskType="10001" num="0"/><Task Key="2" taskType="10001" num="3"/>)");
    tasks().initData(json("{}").root());
    EXPECT_TRUE(tasks().getTaskById("1")->isComplete());
    EXPECT_TRUE(tasks().isExistCompleteTask());
    // A reload (a language change) that drops a row: the record holds the key, not the row.
    useTasks(R"(<Task Key="2" taskType="10001" num="1"/>)");
    // The record of task 1 is still there, but without its row it has no target to reach. It is
    // not complete, and the report below passes it by.
    EXPECT_FALSE(tasks().getTaskById("1")->isComplete());
    tasks().updateProgress(TASK_ITEM_BOUGHT, 1, "");
    EXPECT_EQ(progressOf("1"), 0);
    EXPECT_EQ(progressOf("2"), 1);
    // The target is read through the key each time, so it follows the table from 3 to 1.
    EXPECT_EQ(tasks().getTaskById("2")->target(), 1) << "the reloaded row is read";
}

TEST_F(TaskModelTest, AClaimReplyMarksTheTaskAppliesGoodsAndHidesTheDotOnlyWhenNothingIsLeft) {
    useTasks(R"(<Task Key="1" taskType="10001" num="1"/><Task Key="2" taskType="10001" num="1"/>)");
    tasks().initData(json(R"({"dailytasklist": {"1": {"progress": 1}, "2": {"progress": 1}}})").root());
    achievements().initData(json("{}").root());
    gameData().setEnergy(30);
    // Made after both models are filled, so that it holds only the events of the claims.
    EventRecorder recorder({"EVENT_TASKMODEL_GETAWARD", "EVENT_HIDEREDPOINT"});
    tasks().onGetTaskReward(3, reply(R"({"rewards": {"1001": 5}})"), 1);
    EXPECT_EQ(tasks().getTaskById("1")->status, 0) << "a refused claim changes nothing";
    EXPECT_TRUE(recorder.events().empty());

    // Gold is compared with its value before the claim, so the amount the fixture starts with does
    // not matter.
    const int gold = gameData().getGold();
    tasks().onGetTaskReward(0, reply(R"({"rewards": {"1001": 5}, "stamina": 0})"), 1);
    EXPECT_EQ(tasks().getTaskById("1")->status, 1);
    EXPECT_EQ(gameData().getGold(), gold + 5);
    // The count of goods 1004 is the energy set to 30 above; the second claim's stamina of 44
    // replaces it and is not added.
    EXPECT_EQ(gameData().getGoodsNumById("1004"), 30) << "stamina 0 leaves the energy alone";
    EXPECT_EQ(recorder.events(), (Strings{"EVENT_TASKMODEL_GETAWARD:json"})) << "task 2 is still claimable";

    recorder.clear();
    // Cleared together with the recorder, so that the calls compared below come from the second
    // claim alone.
    QuillmereHelper::clearRecordedCalls();
    tasks().onGetTaskReward(0, reply(R"({"rewards": {"1002": 2}, "stamina": 44})"), 2);
    EXPECT_EQ(gameData().getGoodsNumById("1004"), 44);
    EXPECT_EQ(recorder.events(), (Strings{"EVENT_TASKMODEL_GETAWARD:json", "EVENT_HIDEREDPOINT:10001"}));
    Strings calls;
    for (const auto& call : QuillmereHelper::recordedCalls()) {
        // Joins the name and arguments of a call into one line, so a single comparison covers the
        // calls, their arguments and their order.
        std::string line = call.name;
        for (const std::string& arg : call.args) line += " " + arg;
        calls.push_back(line);
    }
    EXPECT_EQ(calls, (Strings{"trackSingleEvent dailyGoal 2 0", "sendGoodsGet 1002 2 13"}));
}

TEST_F(TaskModelTest, AClaimOfAnUnknownTaskStillAppliesTheGoodsAndANoRewardReplyCarriesNoObject) {
    useTasks(R"(<Task Key="1" taskType="10001" num="1"/>)");
    tasks().initData(json("{}").root());
    EventRecorder recorder({"EVENT_TASKMODEL_GETAWARD"});
    const int gold = gameData().getGold();
    // No record has the id 77, yet the 7 gold are added: the goods of an accepted reply do not
    // depend on finding the task.
    tasks().onGetTaskReward(0, reply(R"({"rewards": {"1001": 7}})"), 77);
    EXPECT_EQ(gameData().getGold(), gold + 7);
    // An accepted reply without rewards still raises the event, but with no object attached, so
    // its listeners have to cope with both forms.
    tasks().onGetTaskReward(0, reply("{}"), 1);
    EXPECT_EQ(recorder.events(), (Strings{"EVENT_TASKMODEL_GETAWARD:json", "EVENT_TASKMODEL_GETAWARD"}));
}

}  // namespace
