// The four commands of the player state and the item model: what is sent, and what each
// reply changes, driven with the parsed "data" object of a reply.
#include "data/GameData.h"
#include "data/ItemModel.h"

#include "game/achievement/AchievementModel.h"
#include "game/achievement/TaskModel.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "support/PlayerStateFixture.h"

#include "engine/data/JsonTree.h"

#include <gtest/gtest.h>

namespace {

using salon_test::EventRecorder;
using Events = std::vector<std::string>;

// Drives the reply handlers directly with a result code and a parsed "data" object, so no request
// has to be sent first. A test then compares what the handler left behind: the balances in the
// game data, the dispatched events in their order, the tracking calls and the task reports. The
// last test goes through the sending methods instead and steps the scene until the unanswered
// requests have ended. The expected numbers all build on the small Item table and the starting
// goods set in SetUp.
class RepliesTest : public salon_test::PlayerStateTest {
protected:
    void SetUp() override {
        // The base set-up runs first because the lines below use the inherited _scope and game
        // data.
        PlayerStateTest::SetUp();
        _scope->writeTable("configXml/Item.xml", R"(
            <Item Key="2030" type="30" unlockGrade="-1" unlockChapter="-1"/>
            <Item Key="2080" type="80" unlockGrade="-1" unlockChapter="-1"/>
            <Item Key="m1" type="90" unlockGrade="-1" unlockChapter="-1"/>)");
        // The assignment replaces the whole map, so an id not listed here counts as 0. Gold is
        // read from "1001" and diamonds from "1002"; "m1" stands for a good that has an Item row
        // but is neither of the two.
        gameData().getPlayer().ownGoods = {{"1001", 500}, {"1002", 50}, {"m1", 5}};
    }
    // Flattens a call to its name and arguments with single spaces between, so that one string
    // comparison covers the order and the values.
    static std::vector<std::string> tracking() {
        std::vector<std::string> lines;
        for (const QuillmereHelper::Call& call : QuillmereHelper::recordedCalls()) {
            std::string line = call.name;
            for (const std::string& arg : call.args) line += " " + arg;
            lines.push_back(line);
        }
        return lines;
    }
    // The quotes around the parameter keep an empty one visible, as in "10006 1 ''".
    static std::vector<std::string> taskReports() {
        std::vector<std::string> lines;
        for (const TaskModel::Report& r : morvaxen::Singleton<TaskModel>::getInstance()->getReports()) {
            lines.push_back(std::to_string(r.type) + " " + std::to_string(r.n) + " '" + r.parameter + "'");
        }
        return lines;
    }
};

TEST_F(RepliesTest, AMadeItemAppliesGoodsProgressEventAndTracking) {
    // The sample pack's items-made achievement, at its first step.
    morvaxen::Singleton<AchievementModel>::getInstance()->initData(json(R"({"3": {"con_id": 301}})").root());
    // Created after the achievement data is loaded, so the list holds just the events of the
    // reply.
    EventRecorder recorder(salon_test::playerStateEventNames());
    // From 500 gold and 5 "m1", the costs leave 300 and 3, and the reward raises "2080" from 0 to
    // 1.
    itemModel().onMakeItem(0, json(R"({"rewards": {"2080": 1}, "costs": {"1001": 200, "m1": 2}})").root(), 2080, 1);
    EXPECT_EQ(gameData().getGoodsNumById("2080"), 1);
    EXPECT_EQ(gameData().getGold(), 300);
    EXPECT_EQ(gameData().getGoodsNumById("m1"), 3);
    EXPECT_EQ(morvaxen::Singleton<AchievementModel>::getInstance()->getItemMakeProgress(), 1);
    EXPECT_EQ(taskReports(), (std::vector<std::string>{"10006 1 ''"}));
    // The order is part of the check: rewards are added first, costs are taken next, and the
    // success event comes last, when a listener can already read the new balances.
    EXPECT_EQ(recorder.events(), (Events{"GoodsNumIncrease:2080", "GoodsNumReduce:1001", "GoodsNumReduce:m1",
                                         "EVENT_MAKEITEMSUCC:2080"}));
    // Two goods are paid with, but one cost line is expected: the "1001" part is tracked and the
    // "m1" part is not.
    EXPECT_EQ(tracking(), (std::vector<std::string>{"sendGoodsGet 2080 1 8", "sendGoodsCost 1001 200 3 0"}));
}

TEST_F(RepliesTest, ABoughtItemAppliesGoodsProgressEventAndTracking) {
    EventRecorder recorder(salon_test::playerStateEventNames());
    // The bought goods arrive under "items_map" here, not under "rewards" as for a made item. The
    // costs leave 50 - 20 = 30 diamonds.
    itemModel().onBuyItem(0, json(R"({"items_map": {"2030": 2}, "costs": {"1002": 20, "m1": 1}})").root(), "2030", 2);
    EXPECT_EQ(gameData().getGoodsNumById("2030"), 2);
    EXPECT_EQ(gameData().getDiamond(), 30);
    EXPECT_EQ(taskReports(), (std::vector<std::string>{"10001 2 ''"}));
    EXPECT_EQ(recorder.events(), (Events{"GoodsNumIncrease:2030", "GoodsNumReduce:1002", "GoodsNumReduce:m1",
                                         "EVENT_BUYTEMSUCC:json"}));
    EXPECT_EQ(tracking(), (std::vector<std::string>{"sendGoodsGet 2030 2 9", "sendGoodsCost 1002 20 30 2030"}));

    // A bought id without an Item row: no cost tracking.
    QuillmereHelper::clearRecordedCalls();
    // The gain is still tracked for an id the table does not know; just the cost line is missing,
    // although the reply does carry a "1001" cost.
    itemModel().onBuyItem(0, json(R"({"items_map": {"777": 1}, "costs": {"1001": 5}})").root(), "777", 1);
    EXPECT_EQ(tracking(), (std::vector<std::string>{"sendGoodsGet 777 1 9"}));
}

TEST_F(RepliesTest, QuestionnaireAndEnergyReplies) {
    EventRecorder recorder(salon_test::playerStateEventNames());
    // The reward is added to the diamonds: 50 + 10 = 60. The age comes from the argument, not from
    // the reply.
    gameData().onQuestionnaire(0, json(R"({"reward": {"1002": 10}})").root(), 24);
    EXPECT_EQ(gameData().getAge(), 24);
    EXPECT_EQ(gameData().getDiamond(), 60);
    // Without a "reward" member the age is still taken and the success event is still dispatched,
    // this time without a payload and without a goods event before it.
    gameData().onQuestionnaire(0, json("{}").root(), 25);
    EXPECT_EQ(gameData().getAge(), 25);
    gameData().onUpdateEnergy(0, json(R"({"stamina": 42})").root());
    EXPECT_EQ(gameData().getEnergy(), 42);
    gameData().onUpdateEnergy(0, json("{}").root());
    EXPECT_EQ(gameData().getEnergy(), 0) << "a reply without \"stamina\" sets 0";
    // Both energy replies dispatch the increase event for "1004", also the second one, which takes
    // the energy from 42 to 0.
    EXPECT_EQ(recorder.events(), (Events{"GoodsNumIncrease:1002", "EVENT_QUESTIONNAIRESUCC:json",
                                         "EVENT_QUESTIONNAIRESUCC", "GoodsNumIncrease:1004", "GoodsNumIncrease:1004"}));
}

TEST_F(RepliesTest, AnotherResultCodeChangesNothing) {
    // One object carries the members of all four replies, so a handler that ignored the result
    // code would find something to apply and would be noticed.
    const std::string reply = R"({"rewards": {"2080": 1}, "items_map": {"2030": 1}, "costs": {"1001": 1},
                                  "reward": {"1002": 1}, "stamina": 9})";
    for (int code : {-1, 1, 37}) {
        // A new recorder for each code keeps the events of one round out of the next.
        EventRecorder recorder(salon_test::playerStateEventNames());
        const engine::JsonNode data = json(reply).root();
        itemModel().onMakeItem(code, data, 2080, 1);
        itemModel().onBuyItem(code, data, "2030", 1);
        gameData().onQuestionnaire(code, data, 30);
        gameData().onUpdateEnergy(code, data);
        EXPECT_TRUE(recorder.events().empty()) << code;
        EXPECT_EQ(gameData().getGold(), 500) << code;
        EXPECT_EQ(gameData().getAge(), 0) << code;
        EXPECT_EQ(gameData().getEnergy(), 0) << code;
        EXPECT_TRUE(QuillmereHelper::recordedCalls().empty()) << code;
        EXPECT_TRUE(taskReports().empty()) << code;
    }
}

TEST_F(RepliesTest, SendingWithoutAnAnswerHidesTheBusyLayerOnceAndChangesNothing) {
    runScene();
    EventRecorder recorder(salon_test::playerStateEventNames());
    // The transport scripts no answer: every request ends with -1.
    itemModel().sendMakeItem(2080, 1);
    itemModel().sendBuyItem("2030", 1);
    gameData().sendQuestionnaire(20);
    gameData().sendUpdateEnergy();
    // Checked before the first step: three of the four requests have shown the busy layer, and
    // none has ended yet.
    EXPECT_EQ(recorder.events(), (Events{"SmallLoading:true", "SmallLoading:true", "SmallLoading:true"}))
        << "the energy sync shows no busy layer";
    step();
    step();
    // Three times shown and once hidden make 4 events. A layer hidden per request would give 6.
    EXPECT_EQ(recorder.events().size(), 4u);
    EXPECT_EQ(recorder.events().back(), "SmallLoading:false") << "hidden once, with the last busy request";
    EXPECT_EQ(gameData().getGoodsNumById("2080"), 0);
    EXPECT_EQ(gameData().getAge(), 0);
}

}  // namespace
