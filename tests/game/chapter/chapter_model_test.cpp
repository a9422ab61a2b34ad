// The chapter model built from small saves: list order, the stage open rule, the frontier,
// progress, award lists, lookups of unknown ids and the chapter unlock walk.
#include "game/chapter/ChapterModel.h"

#include "config/ChapterTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "support/ChapterSave.h"
#include "support/PlayerStateFixture.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using salon_test::EventRecorder;

// Loads small tables and saves into the shared ChapterModel and checks the list, the open rules
// and the unlocking that follow from them. A test writes its tables first and then loads the save,
// so that the model is built from those rows. ChapterUnlockTest adds a fixed set of four chapters
// and watches the opening walk through events and goods. StageReplyTest feeds parsed replies to
// the model's handlers and reads back goods, stars, events and tracking calls.
class ChapterModelTest : public salon_test::PlayerStateTest {
protected:
    static ChapterModel& model() { return *morvaxen::Singleton<ChapterModel>::getInstance(); }

    // Chapters as (key, conId, startNodeId) and stages as (key, chapterId, next); the tables
    // are read anew.
    void tables(const std::string& chapters, const std::string& stages, const std::string& conditions = "",
                const std::string& designs = "") {
        _scope->writeTable("configXml/Chapter.xml", chapters);
        _scope->writeTable("configXml/ChapterNode.xml", stages);
        _scope->writeTable("configXml/UnlockChapter.xml", conditions);
        _scope->writeTable("configXml/NailAll.xml", designs);
        // The four caches go together because the rows refer to one another by id: chapters name
        // stages and conditions. Keeping one would mix rows of two cases.
        ConfigDataTemplateXml<Chapter>::Release();
        ConfigDataTemplateXml<ChapterNode>::Release();
        ConfigDataTemplateXml<UnlockChapter>::Release();
        ConfigDataTemplateXml<NailAll>::Release();
    }
    // A conId of "0" sets no condition, and a startNodeId of "0" gives a chapter without stages.
    // Several conditions are joined by semicolons, as in "10;77".
    static std::string chapter(const char* key, const char* conId, const char* start) {
        return std::string("<Chapter Key=\"") + key + "\" conId=\"" + conId + "\" startNodeId=\"" + start + "\"/>";
    }
    // A next of "0" ends the chain of stages; extra takes further columns such as the rewards.
    static std::string stage(const char* key, const char* chapterId, const char* next, const std::string& extra = "") {
        return std::string("<ChapterNode Key=\"") + key + "\" chapterId=\"" + chapterId + "\" next=\"" + next +
               "\" " + extra + "/>";
    }
    static std::vector<std::string> listIds() {
        std::vector<std::string> ids;
        for (const auto& c : model().getChapterList()) ids.push_back(c->id);
        return ids;
    }
};

TEST_F(ChapterModelTest, ChaptersAreInIntegerOrderWithTheirStagesInPlayOrder) {
    // The rows stand out of order on purpose. "09" and "9" are both 9 and fall back to text order,
    // while plain text order would have put "10" before "9". Stage 1001 names itself as next,
    // which would loop forever if the walk did not stop at a stage it has seen.
    tables(chapter("10", "0", "1001") + chapter("9", "0", "901") + chapter("x", "0", "0") + chapter("09", "0", "0"),
           stage("901", "9", "902") + stage("902", "9", "0") + stage("1001", "10", "1001"));
    // The save lists 902 before 901, so the order of nodeList below can come only from the start
    // stage and the next links.
    chapter_save::load(R"({"stage": {"902": {"star": 7, "score": -5}, "901": {"star": 2, "score": 40}}})");
    EXPECT_EQ(listIds(), (std::vector<std::string>{"x", "09", "9", "10"}))
        << "integer order, then text (\"x\" counts 0)";
    const ChapterData* nine = model().getChapterData("9");
    ASSERT_NE(nine, nullptr);
    ASSERT_EQ(nine->nodeList.size(), 2u);
    EXPECT_EQ(nine->nodeList[0].id, "901");
    EXPECT_EQ(nine->nodeList[0].score, 40);
    EXPECT_EQ(nine->nodeList[1].star, 3) << "saved stars are held to 3";
    EXPECT_EQ(nine->nodeList[1].score, 0) << "a negative score reads 0";
    EXPECT_EQ(model().getChapterData("10")->nodeList.size(), 1u) << "a \"next\" cycle ends the walk";
}

TEST_F(ChapterModelTest, TheStageOpenRuleAndIsPass) {
    // Chapter 2 needs 5 of goods 1001 and the save holds no progress for it, so it stays closed
    // whatever stars stage D has.
    tables(chapter("1", "0", "A") + chapter("2", "9", "D"),
           stage("A", "1", "B") + stage("B", "1", "C") + stage("C", "1", "0") + stage("D", "2", "0"),
           R"(<UnlockChapter Key="9" conId="1001" num="5"/>)");
    // A and B stay without stars. C can therefore be open only through its own stars, since the
    // stage before it is unpassed.
    chapter_save::stars({{"C", 2}, {"D", 3}});
    EXPECT_TRUE(model().checkNodeOpen("1", "A")) << "the first stage";
    EXPECT_FALSE(model().checkNodeOpen("1", "B")) << "after an unpassed stage";
    EXPECT_TRUE(model().checkNodeOpen("1", "C")) << "a passed stage";
    EXPECT_FALSE(model().checkNodeOpen("1", "D")) << "a stage of another chapter";
    EXPECT_FALSE(model().checkNodeOpen("nope", "A"));
    EXPECT_TRUE(model().isPass("C"));
    EXPECT_FALSE(model().isPass("A"));
    EXPECT_FALSE(model().isPass("D")) << "its chapter is closed, although the save gave it stars";
    EXPECT_FALSE(model().checkNodeOpen("2", "D"));
    // Stars on the last stage alone do not pass a chapter: A and B still have none.
    EXPECT_FALSE(model().isPassChapter("1"));
    EXPECT_FALSE(model().isPassChapterFirstNode("1"));
}

TEST_F(ChapterModelTest, TheFrontierChapterAndStage) {
    struct Case {
        const char* name;
        std::string chapters;
        // The elements behind this list live as long as the cases array, which is built in place.
        // A copy of a Case made to outlive that array would point at dead elements.
        std::initializer_list<std::pair<const char*, int>> stars;
        const char* chapter;  // nullptr: none
        // An empty text is expected both when no chapter is open and when the open chapter has no
        // stages.
        const char* node;
    };
    const std::string stages = stage("A", "1", "B") + stage("B", "1", "0") + stage("C", "2", "0");
    // With everything passed the frontier stays on the last stage of the last chapter, 2 and C,
    // and does not become empty. With condition 7 unmet the stars saved for A do not help, since
    // the closed chapter is no frontier.
    const Case cases[] = {
        {"empty list", "", {}, nullptr, ""},
        {"first stage unpassed", chapter("1", "0", "A") + chapter("2", "0", "C"), {}, "1", "A"},
        {"all passed", chapter("1", "0", "A") + chapter("2", "0", "C"), {{"A", 1}, {"B", 3}, {"C", 2}}, "2", "C"},
        {"first chapter closed", chapter("1", "7", "A"), {{"A", 3}}, nullptr, ""},
        {"open chapter without stages", chapter("1", "0", "0"), {}, "1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tables and save are replaced for each case, in this order, so nothing of the case before
        // is left in the model.
        tables(c.chapters, stages, R"(<UnlockChapter Key="7" conId="1001" num="5"/>)");
        chapter_save::stars(c.stars);
        const ChapterData* frontier = model().getMaxOpenChapter();
        // A missing chapter is turned into "none" on both sides, so a null result is compared as
        // text and not dereferenced.
        EXPECT_EQ(frontier ? frontier->id : "none", c.chapter ? c.chapter : "none");
        EXPECT_EQ(model().getMaxOpenNode(), c.node);
    }
}

TEST_F(ChapterModelTest, ProgressAwardsAndUnknownIds) {
    tables(chapter("1", "0", "A") + chapter("0", "0", "0"),
           stage("A", "1", "B",
                 R"(rewardId1="1001" rewardNum1="100" rewardId2="0" ranRewardId1="20301001" ranRewardNum1="1" )"
                 R"(ranRewardId2="0" ranPfRewardId1="1002" ranPfRewardNum1="5")") +
               stage("B", "1", "C") + stage("C", "1", "0"));
    // One of three stages has stars, 33.3 percent, and the progress drops the fraction to give 33.
    chapter_save::stars({{"B", 1}});
    EXPECT_EQ(model().getChapterProgress("1"), 33);
    EXPECT_EQ(model().getChapterProgress("0"), 0) << "no stages";
    EXPECT_EQ(model().getChapterProgress(nullptr), 0);
    using Awards = ChapterModel::AwardList;
    // The ranPf reward comes first and the ranReward goods follow; slots holding "0" are left out.
    EXPECT_EQ(model().getNodeAwardList("A", false), (Awards{{"1002", 5}, {"20301001", 1}}));
    // The true flag adds the rewardId goods at the end of the same list, here 100 of "1001".
    EXPECT_EQ(model().getNodeAwardList("A", true), (Awards{{"1002", 5}, {"20301001", 1}, {"1001", 100}}));
    EXPECT_TRUE(model().getNodeAwardList("nope", true).empty());

    EXPECT_EQ(model().getChapterIdByNodeId("nope"), "");
    EXPECT_FALSE(model().isPass("nope"));
    EXPECT_EQ(model().getChapterNodeData("1", "nope"), nullptr);
    EXPECT_EQ(model().getChapterNodeData(nullptr, "A"), nullptr);
    // An update for an unknown stage returns null and must not create an entry, which the list
    // size below also guards.
    EXPECT_EQ(model().updateNodeData("1", "nope", 5, 5), nullptr);
    ChapterNodeData* a = model().updateNodeData("1", "A", 80, 9);
    ASSERT_NE(a, nullptr);
    // The 9 stars passed in are held to 3, the same limit that applies to saved stars.
    EXPECT_EQ(a->star, 3);
    EXPECT_TRUE(model().isPassChapter("0")) << "an open chapter without stages counts as passed";
    EXPECT_EQ(model().getChapterList().size(), 2u) << "lookups insert nothing";

    model().cacheFightStatisticsData("7", "2");
    model().dialogueShown["A"] = true;
    model().clearData();
    EXPECT_TRUE(model().getChapterList().empty());
    EXPECT_EQ(model().getFightGoodsKinds(), "7");
    // If clearData had dropped the entry, the index operator would insert false here, so the check
    // still fails as it should.
    EXPECT_TRUE(model().dialogueShown["A"]) << "kept across logins";
}

// --- The unlock walk -----------------------------------------------------------------------

class ChapterUnlockTest : public ChapterModelTest {
protected:
    void SetUp() override {
        ChapterModelTest::SetUp();
        // Chapter 2 waits for ten of goods 1001 and also names condition 77, which has no row.
        // Chapter 3 has no stages, and chapter 4 has one. The design goods are found one row
        // behind the chapter: NailAll row 1 belongs to chapter 2 and row 2 to chapter 3.
        tables(chapter("1", "0", "A") + chapter("2", "10;77", "C") + chapter("3", "0", "0") + chapter("4", "0", "D"),
               stage("A", "1", "B") + stage("B", "1", "0") + stage("C", "2", "0") + stage("D", "4", "0"),
               R"(<UnlockChapter Key="10" conId="1001" num="10"/>)",
               R"(<NailAll Key="1" id="20601002" need=""/><NailAll Key="2" id="20601003" need=""/>)");
    }
    static std::vector<bool> openFlags() {
        std::vector<bool> flags;
        for (const auto& c : model().getChapterList()) flags.push_back(c->isOpen);
        return flags;
    }
};

TEST_F(ChapterUnlockTest, ASilentLoginOpensThroughTheSavedStatusWithoutEventOrGoods) {
    // The recorder is set up before the save is loaded, because the loading itself is what must
    // stay silent.
    EventRecorder events({"EVENT_OPENNEWCHAPTER", "GoodsNumIncrease"});
    // A value left from an earlier login, which the load has to clear.
    model().lastOpenChapterId = "9";
    // A and B have stars and condition 10 stands at 10 of 10, so chapter 2 opens. The walk stops
    // there because stage C has no stars.
    chapter_save::stars({{"A", 3}, {"B", 1}}, R"({"2": {"con_status": {"10": 10}}})");
    EXPECT_EQ(openFlags(), (std::vector<bool>{true, true, false, false})) << "chapter 2's last stage is unpassed";
    EXPECT_TRUE(events.events().empty());
    EXPECT_EQ(gameData().getGoodsNumById("20601002"), 0);
    EXPECT_EQ(model().lastOpenChapterId, "");
}

TEST_F(ChapterUnlockTest, SavedAndGainedProgressOpenOnTheCompletingGainExactlyOnce) {
    // Chapter 1 is passed, but condition 10 stands at 4 of 10, so the missing six have to come
    // from gains.
    chapter_save::stars({{"A", 3}, {"B", 1}}, R"({"2": {"con_status": {"10": 4}}})");
    EXPECT_EQ(openFlags(), (std::vector<bool>{true, false, false, false}));
    EventRecorder events({"EVENT_OPENNEWCHAPTER", "GoodsNumIncrease"});
    gameData().addOwnGoodsNum("1001", 5);
    EXPECT_EQ(events.events(), (std::vector<std::string>{"GoodsNumIncrease:1001"})) << "9 of 10";
    events.clear();
    // 4 saved, 5 gained before and 1 now make exactly 10: reaching the number is enough, it need
    // not be passed.
    gameData().addOwnGoodsNum("1001", 1);
    // The opening runs inside the goods update: its event and design goods come before the
    // gain's own "GoodsNumIncrease".
    EXPECT_EQ(events.events(), (std::vector<std::string>{"EVENT_OPENNEWCHAPTER:2", "GoodsNumIncrease:20601002",
                                                         "GoodsNumIncrease:1001"}));
    EXPECT_EQ(model().lastOpenChapterId, "2");
    EXPECT_EQ(gameData().getGoodsNumById("20601002"), 1);
    events.clear();
    // The condition is far exceeded now, but chapter 2 is already open and chapter 3 still waits
    // for stage C.
    gameData().addOwnGoodsNum("1001", 50);
    EXPECT_EQ(events.events(), (std::vector<std::string>{"GoodsNumIncrease:1001"})) << "nothing opens twice";
    EXPECT_EQ(openFlags(), (std::vector<bool>{true, true, false, false}));
}

TEST_F(ChapterUnlockTest, AFirstPassOfTheLastStageOpensTheNextChapterAndWalksOverAnEmptyOne) {
    // Everything chapter 2 needs is already saved, including stars on its stage C. The single gap
    // is stage B of chapter 1.
    chapter_save::stars({{"A", 3}, {"C", 2}}, R"({"2": {"con_status": {"10": 10}}})");
    EXPECT_EQ(openFlags(), (std::vector<bool>{true, false, false, false}));
    EventRecorder events({"EVENT_OPENNEWCHAPTER"});
    model().updateNodeData("1", "B", 0, 1);
    // One call opens chapters 2, 3 and 4 in turn, since each opened chapter that counts as
    // finished lets the walk go on. With false the openings are announced and their goods granted,
    // unlike at login.
    model().checkChapterOpen(false);
    // Chapter 2 is finished through its saved stars, chapter 3 has no stages (finished), and
    // chapter 4 opens with its first stage unpassed.
    EXPECT_EQ(events.events(),
              (std::vector<std::string>{"EVENT_OPENNEWCHAPTER:2", "EVENT_OPENNEWCHAPTER:3", "EVENT_OPENNEWCHAPTER:4"}));
    EXPECT_EQ(openFlags(), (std::vector<bool>{true, true, true, true}));
    // With several openings in one walk, the last one is remembered.
    EXPECT_EQ(model().lastOpenChapterId, "4");
    EXPECT_EQ(gameData().getGoodsNumById("20601002"), 1) << "NailAll row 1 for chapter 2";
    EXPECT_EQ(gameData().getGoodsNumById("20601003"), 1) << "row 2 for chapter 3; chapter 4 has none";
    EXPECT_TRUE(model().checkConditions(model().getChapterData("2"))) << "the unknown condition 77 never blocks";
    EXPECT_FALSE(model().checkConditions(nullptr));
}

}  // namespace

// --- Replies as the server might send them ----------------------------------------------------

namespace {

class StageReplyTest : public salon_test::PlayerStateTest {
protected:
    void SetUp() override {
        PlayerStateTest::SetUp();
        chapter_save::chapterTwoOpen();
        // Replaces the whole map after the save is loaded, so the gold starts at 0 and the energy,
        // goods 1004, at 20.
        gameData().getPlayer().ownGoods = {{"1004", 20}};
    }
    static ChapterModel& model() { return *morvaxen::Singleton<ChapterModel>::getInstance(); }
    // The parsed reply "data" of a text, held until the test ends.
    const engine::JsonNode* data(const std::string& text) { return &_nodes.emplace_back(json(text).root()); }
    static std::vector<std::string> tracking() {
        std::vector<std::string> lines;
        for (const QuillmereHelper::Call& call : QuillmereHelper::recordedCalls()) {
            std::string line = call.name;
            // Arguments are joined by single spaces, so an empty one shows as an extra space:
            // "10102   1" below holds two empty arguments between the stage and the 1.
            for (const std::string& arg : call.args) line += " " + arg;
            lines.push_back(line);
        }
        return lines;
    }
    // A deque leaves its elements where they are when one is added at the end. A vector could move
    // them and break the pointers data() gave out earlier.
    std::deque<engine::JsonNode> _nodes;
};

TEST_F(StageReplyTest, RewardsAreReportedUpToTheThreeStarRewardAndEnergyNeedsANumber) {
    // 10102's three-star reward is "1002".
    model().setPlayStage("1", "10102");
    // The goods are reported in key order and the reporting stops after "1002", so "1002x", which
    // sorts behind it, is added to the holdings without a tracking call.
    model().onStagePicClear(0, data(R"({"rewards": {"1001": 50, "1002": 1, "1002x": 5},
                                         "kind_score": {"a": 30, "b": 12}, "star": 3, "score": 99})"));
    EXPECT_EQ(gameData().getGold(), 50);
    EXPECT_EQ(gameData().getGoodsNumById("1002x"), 5) << "granted, not reported";
    EXPECT_EQ(gameData().getEnergy(), 20) << "no \"stamina\": the energy stays";
    const std::vector<std::string> lines = tracking();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "sendGoodsGet 1001 50 6");
    EXPECT_EQ(lines[1], "sendGoodsGet 1002 1 6");
    EXPECT_EQ(lines[2], "trackSingleEvent levelEnd 10102 20 50 1 0 1 3 a.30;b.12;");
    EXPECT_EQ(lines[3], "trackSingleEvent levelDetail 10102   1");
    EXPECT_EQ(QuillmereHelper::recordedCalls()[2].level, "10201") << "the frontier stage as the level";
    EXPECT_EQ(model().getChapterNodeData("1", "10102")->score, 99);

    QuillmereHelper::clearRecordedCalls();
    model().onStagePlayClear(0, data(R"({"stamina": "12"})"));
    EXPECT_EQ(gameData().getEnergy(), 20) << "a text is no number";
    model().onStagePlayClear(0, data(R"({"stamina": 7})"));
    EXPECT_EQ(gameData().getEnergy(), 7);
}

TEST_F(StageReplyTest, AFailedOrEmptyReplyAndAnUnknownStage) {
    salon_test::EventRecorder events({"EVENT_STAGEPLAYCLEAR", "EVENT_SHOWNAILPLOTRESULT", "EVENT_SHOWNAILRESULT",
                                      "ChapterDataSendSuccess", "EVENT_ONSTAGESWEEP", "GoodsNumIncrease"});
    model().setPlayStage("2", "10201");
    // A complete reply that would pay out, so in the three calls below nothing but the error code
    // can hold it back. The same node is used again for the unknown stage.
    const engine::JsonNode* paying = data(R"({"rewards": {"1001": 50}, "star": 3, "stamina": 1})");
    model().onStagePlayClear(-1, paying);
    // A positive code is a failure just like a negative one; 0 alone counts as success in these
    // calls.
    model().onStagePicClear(5, paying);
    model().onStageSweep(-1, paying, 5);
    EXPECT_TRUE(events.events().empty());
    EXPECT_EQ(gameData().getGold(), 0);
    EXPECT_EQ(model().getChapterNodeData("2", "10201")->star, 0);

    model().onStagePlayClear(0, nullptr);
    EXPECT_EQ(events.events(), (std::vector<std::string>{"EVENT_STAGEPLAYCLEAR:10201*0", "EVENT_SHOWNAILPLOTRESULT"}))
        << "no reply data: no stars, the result event still comes";
    events.clear();
    model().setPlayStage("2", "99999");
    model().onStageProClear(0, paying);
    // Gold comes from the rewards and goods 1004 from the stamina of the reply. Both belong to the
    // player and not to the stage, so they are applied even without stage data.
    EXPECT_EQ(events.events(), (std::vector<std::string>{"GoodsNumIncrease:1001", "GoodsNumIncrease:1004",
                                                         "EVENT_SHOWNAILRESULT:json", "ChapterDataSendSuccess"}))
        << "a stage the model lacks: goods and results, no stage event";
    // Each pair is written as key, dot, value and a closing semicolon, also after the last one; a
    // node without pairs gives an empty text.
    EXPECT_EQ(ChapterModel::kindScoreText(json(R"({"a": 30, "b": 12})").root()), "a.30;b.12;");
    EXPECT_EQ(ChapterModel::kindScoreText(engine::JsonNode()), "");
}

}  // namespace
