// The achievement model on its own: progress by type (goods counters since the login, level,
// chapters and stages, items made), the claim test and its order, the chain advance of a
// claim reply (once, and only for the step that was sent) and the red dot.
#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/achievement/AchievementModel.h"
#include "game/achievement/TaskModel.h"
#include "support/ChapterSave.h"
#include "support/PlayerStateFixture.h"

#include <gtest/gtest.h>

#include <deque>

#include <cmath>

namespace {

using salon_test::EventRecorder;
using Strings = std::vector<std::string>;

// Runs the model against small tables written by each test. SetUp() writes the steps that chains
// refer to, useAchievements() then writes the achievements and plays a login with the given save,
// and the tests change goods or pass replies before reading the records back.
class AchievementModelTest : public salon_test::PlayerStateTest {
protected:
    static AchievementModel& model() { return *morvaxen::Singleton<AchievementModel>::getInstance(); }
    static TaskModel& tasks() { return *morvaxen::Singleton<TaskModel>::getInstance(); }
    void SetUp() override {
        PlayerStateTest::SetUp();
        // The meaning of "num" depends on the achievement's type: an amount for most steps here,
        // but a stage id for step 12. Step 2 has a target of 0, which is reached without any
        // progress, and step 99 is left out, which the chain test relies on.
        _scope->writeTable("configXml/AchievementCondition.xml", R"(
            <AchievementCondition Key="1" num="150" rewardId="1002" rewardNum="1"/>
            <AchievementCondition Key="2" num="0"/>
            <AchievementCondition Key="3" num="7"/>
            <AchievementCondition Key="4" num="2"/>
            <AchievementCondition Key="11" num="1"/>
            <AchievementCondition Key="12" num="10102"/>
            <AchievementCondition Key="21" num="1"/>
            <AchievementCondition Key="22" num="5"/>
            <AchievementCondition Key="23" num="9"/>)");
        // Releasing after the write makes the next access load these rows instead of ones kept
        // from an earlier test.
        ConfigDataTemplateXml<AchievementCondition>::Release();
    }
    // The order matters: the table is written and the old rows released before initData() matches
    // the save to them. A call stands for one login, so a second call in a test is a second login.
    void useAchievements(const std::string& rows, const std::string& status) {
        _scope->writeTable("configXml/Achievement.xml", rows);
        ConfigDataTemplateXml<Achievement>::Release();
        model().initData(json(status).root());
        tasks().initData(json("{}").root());
    }
    // A reply's "data" object, held until the test ends.
    const engine::JsonNode* reply(const std::string& text) { return &_replies.emplace_back(json(text).root()); }
    // A deque, because emplace_back() leaves its existing elements where they are. In a vector, a
    // later reply could move the earlier ones and leave their pointers dangling.
    std::deque<engine::JsonNode> _replies;
    // The id must be in the table and save given to useAchievements(), since the result is
    // dereferenced unchecked.
    static AchievementData& record(const std::string& id) { return *model().getDataById(id); }
};

TEST_F(AchievementModelTest, ProgressByTypeFromTheSaveBaseAndThePlayerState) {
    chapter_save::chapterTwoOpen();
    gameData().getPlayer().level = 7;
    useAchievements(R"(
        <Achievement Key="1" taskType="2301" subTaskList="1"/>
        <Achievement Key="2" taskType="2401" subTaskList="1"/>
        <Achievement Key="3" taskType="2702" subTaskList="4"/>
        <Achievement Key="4" taskType="2801" subTaskList="3"/>
        <Achievement Key="5" taskType="2101" subTaskList="11"/>
        <Achievement Key="6" taskType="2201" subTaskList="12"/>
        <Achievement Key="7" taskType="2201" subTaskList="4"/>
        <Achievement Key="8" taskType="9999" subTaskList="2"/>
        <Achievement Key="9" taskType="9999" subTaskList="3"/>
        <Achievement Key="10" taskType="2901" subTaskList="4"/>)",
                    R"({"1": {"con_id": 1, "num": 100}, "2": {"con_id": 1, "num": 5}, "3": {"con_id": 4, "num": 1},
                        "4": {"con_id": 3, "num": 99}, "5": {"con_id": 11}, "6": {"con_id": 12}, "7": {"con_id": 4},
                        "8": {"con_id": 2}, "9": {"con_id": 3}, "10": {"con_id": 4, "num": 1}})");
    // Gains and spending are counted apart: these two changes give 50 gained and 20 spent, not a
    // net gain of 30. They come after the login, so they are added to the save's base.
    gameData().changeOwnGoods("1001", 50);
    gameData().changeOwnGoods("1001", -20);
    model().addItemMakeProgress(1);
    const struct Case {
        const char* id;
        int progress;
        bool claimable;
    } cases[] = {
        {"1", 150, true},   // base 100 + 50 gained since the login
        {"2", 25, false},   // base 5 + 20 spent
        {"3", 1, false},    // no sticker gained
        {"4", 7, true},     // the level, the base ignored
        {"5", 1, true},     // chapter 1 passed
        {"6", 1, true},     // stage 10102 has stars
        {"7", 0, false},    // stage "2" does not exist
        {"8", 0, true},     // an unknown type with a target of 0
        {"9", 0, false},
        {"10", 2, true},    // items made: the base raised
    };
    // Reaching the target exactly is enough, as with 150 of 150 for achievement 1 and level 7 of 7
    // for achievement 4. The same progress of 1 is claimable for achievement 5 but not for 3,
    // whose target is 2.
    for (const Case& c : cases) {
        EXPECT_EQ(model().getProgress(record(c.id)), c.progress) << "achievement " << c.id;
        EXPECT_EQ(model().isAchieve(record(c.id)), c.claimable) << "achievement " << c.id;
    }
}

TEST_F(AchievementModelTest, ASecondLoginCountsOnlyWhatWasGainedAfterIt) {
    const std::string rows = R"(<Achievement Key="1" taskType="2301" subTaskList="1"/>)";
    gameData().changeOwnGoods("1001", 40);
    useAchievements(rows, R"({"1": {"con_id": 1, "num": 100}})");
    // The 40 gained earlier must not be added again, which would give 140.
    EXPECT_EQ(model().getProgress(record("1")), 100) << "goods counted before the login are in the save's base";
    gameData().changeOwnGoods("1001", 30);
    EXPECT_EQ(model().getProgress(record("1")), 130);
    // The server's save now holds the 30 in its base.
    useAchievements(rows, R"({"1": {"con_id": 1, "num": 130}})");
    // The second login starts the counter anew. If the 30 were still counted on top of the new
    // base, the progress would be 160.
    EXPECT_EQ(model().getProgress(record("1")), 130);
    // One for each useAchievements() call above.
    EXPECT_EQ(model().getLoginCount(), 2);
}

// Step 2 has a target of 0, where a plain division would be 0 / 0 and give NaN. Step 22 has a
// target of 5, so a progress of 2 gives 0.4, and 50 would give 10 if it were not held to 1.
TEST_F(AchievementModelTest, RatiosAreHeldToZeroToOneAndATargetOfZeroIsOne) {
    useAchievements(R"(<Achievement Key="1" taskType="2901" subTaskList="2;22"/>
                       <Achievement Key="2" taskType="2901" subTaskList="22"/>)",
                    R"({"1": {"con_id": 2}, "2": {"con_id": 22, "num": 2}})");
    EXPECT_EQ(model().getRatio(record("1")), 1.0f);
    EXPECT_FALSE(std::isnan(model().getRatio(record("1"))));
    EXPECT_FLOAT_EQ(model().getRatio(record("2")), 0.4f);
    record("2").progress = 50;
    EXPECT_EQ(model().getRatio(record("2")), 1.0f);
}

// Achievements 4 and 12 stand at the step with target 0 and are claimable; 3 still lacks 5 and
// comes last despite its smaller id. Compared as text, "12" would come before "4".
TEST_F(AchievementModelTest, TheListShowsClaimableFirstThenByNumericId) {
    useAchievements(R"(<Achievement Key="12" taskType="2901" subTaskList="2"/>
                       <Achievement Key="3" taskType="2901" subTaskList="22"/>
                       <Achievement Key="4" taskType="2901" subTaskList="2"/>)",
                    R"({"12": {"con_id": 2}, "3": {"con_id": 22}, "4": {"con_id": 2}})");
    Strings ids;
    for (const AchievementData* a : model().getAchievementList()) ids.push_back(a->id);
    EXPECT_EQ(ids, (Strings{"4", "12", "3"}));
}

TEST_F(AchievementModelTest, AChainAdvancesOnceFromTheStepThatWasClaimed) {
    useAchievements(R"(<Achievement Key="1" taskType="2901" subTaskList="21;99;22;23"/>)", R"({"1": {"con_id": 22}})");
    // The chain names four steps, but 99 has no row, so 21, 22 and 23 remain and the step after 21
    // is 22.
    ASSERT_EQ(record("1").conditions.size(), 3u) << "a step without a row is left out";
    const struct Case {
        const char* before;
        const char* claimed;
        const char* after;
    } cases[] = {
        {"22", "22", "23"},  // from the middle
        {"23", "23", "0"},   // from the last
        {"23", "22", "23"},  // a late reply of a step already passed
        {"77", "77", "77"},  // a step outside the chain
    };
    // A reply moves the chain only if the claimed step is still the current one. The late reply
    // for 22 therefore leaves 23 alone, while a claim of the last step ends at "0", the mark of a
    // finished chain.
    for (const Case& c : cases) {
        record("1").conditionId = c.before;
        model().ongetAward(0, reply("{}"), "1", c.claimed);
        EXPECT_EQ(record("1").conditionId, c.after) << c.before << " claimed " << c.claimed;
    }
    record("1").conditionId = "0";
    EXPECT_FALSE(model().isAchieve(record("1"))) << "nothing left to claim";
}

TEST_F(AchievementModelTest, ADoubleClaimMovesTheChainOnceAndTheDotHidesWhenNothingIsLeft) {
    useAchievements(R"(<Achievement Key="1" taskType="2901" subTaskList="2;23"/>
                       <Achievement Key="2" taskType="2901" subTaskList="2"/>)",
                    R"({"1": {"con_id": 2}, "2": {"con_id": 2}})");
    // Created after the login, so that it records only what the claims send.
    EventRecorder recorder({"EVENT_HIDEREDPOINT"});
    model().ongetAward(0, reply("{}"), "1", "2");
    // The repeated reply still names step 2 while the record is already at 23. Advancing again
    // would end the chain at "0" and lose the last reward.
    model().ongetAward(0, reply("{}"), "1", "2");
    EXPECT_EQ(record("1").conditionId, "23");
    EXPECT_TRUE(recorder.events().empty()) << "achievement 2 is still claimable";
    model().ongetAward(0, reply("{}"), "2", "2");
    // Achievement 1 waits at step 23 with no progress towards its target of 9, so claiming the
    // only step of achievement 2 leaves nothing claimable, and the event is sent once.
    EXPECT_EQ(recorder.events(), (Strings{"EVENT_HIDEREDPOINT:10001"}));
}

TEST_F(AchievementModelTest, AClaimOfAllMovesOnlyTheAchievementsItWasSentFor) {
    useAchievements(R"(<Achievement Key="1" taskType="2901" subTaskList="2;23"/>
                       <Achievement Key="2" taskType="2901" subTaskList="2;23"/>)",
                    R"({"1": {"con_id": 2}, "2": {"con_id": 23}})");
    // 100 is past step 23's target of 9, so achievement 2 is claimable when the reply arrives.
    // Only its absence from the map of sent claims keeps it from moving on to "0".
    model().getDataById("2")->progress = 100;  // claimable only after the claim was sent
    model().ongetAllAward(0, reply("{}"), {{"1", "2"}});
    EXPECT_EQ(record("1").conditionId, "23");
    EXPECT_EQ(record("2").conditionId, "23");
    // This time the map names achievement 2 with its current step, so the nonzero code alone is
    // what stops the advance.
    model().ongetAllAward(5, reply("{}"), {{"2", "23"}});
    EXPECT_EQ(record("2").conditionId, "23") << "a refused claim moves nothing";
}

// Both records have the same type and step and start from 0. The 3 items go to one record alone,
// not to both and not divided between them.
TEST_F(AchievementModelTest, ItemsMadeRaiseOnlyTheFirstRecordOfTheType) {
    useAchievements(R"(<Achievement Key="1" taskType="2901" subTaskList="21"/>
                       <Achievement Key="2" taskType="2901" subTaskList="21"/>)",
                    R"({"1": {"con_id": 21}, "2": {"con_id": 21}})");
    model().addItemMakeProgress(3);
    EXPECT_EQ(record("1").progress, 3);
    EXPECT_EQ(record("2").progress, 0);
}

TEST_F(AchievementModelTest, ChainsHoldTheirStepsByKeyThroughATableReload) {
    useAchievements(R"(<Achievement Key="1" taskType="2901" subTaskList="21;22"/>)", R"({"1": {"con_id": 22, "num": 5}})");
    EXPECT_TRUE(model().isAchieve(record("1")));
    // The new table raises the target of step 22 from 5 to 6 and has no step 21. The login is not
    // repeated, so the chain itself stays as it was and only the rows behind it change.
    _scope->writeTable("configXml/AchievementCondition.xml", R"(<AchievementCondition Key="22" num="6"/>)");
    ConfigDataTemplateXml<AchievementCondition>::Release();
    EXPECT_FALSE(model().isAchieve(record("1"))) << "the reloaded step's target is read";
    // The chain keeps its place for step 21, but looking up the missing row now gives null; a
    // pointer kept from before the release would still refer to the old row.
    EXPECT_EQ(record("1").conditions[0].get(), nullptr);
    EXPECT_EQ(record("1").conditions[1]->num, "6");
}

}  // namespace
