// Chapters, stages, unlock rules, dialogues and tutorial chains against the sample pack.
#include "config/ConfigTables.h"
#include "engine/platform/Log.h"
#include "support/ConfigTestScope.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks how story rows lead to one another: chapters to chained stages, features to the stages
// that open them, guides to their steps, achievements to their conditions. Links are keys held as
// text, so the tests cover both whole chains and links that lead nowhere or back into the chain.
// Progress comes in through small callbacks over local maps and sets, which lets a test change the
// player's state between two calls. Tests that need broken links write their own tables before the
// first lookup, since a table loads on first use.
class StoryTablesTest : public ::testing::Test {
protected:
    salon_test::ConfigTestScope scope_;
};

// Works for any record type with a Key, as the walks return pointers to different classes. The
// order is kept, so a comparison also checks the order of the walk.
template <class T>
std::vector<std::string> keysOf(const std::vector<const T*>& rows) {
    std::vector<std::string> keys;
    for (const T* row : rows) keys.push_back(row->Key);
    return keys;
}

TEST_F(StoryTablesTest, ChapterStagesFollowTheChain) {
    const Chapter* first = ConfigDataTemplateXml<Chapter>::find("1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(keysOf(first->stages()), (std::vector<std::string>{"10101", "10102", "10103", "10104", "10105"}));
    EXPECT_EQ(keysOf(ConfigDataTemplateXml<Chapter>::find("2")->stages()).size(), 5u);
}

TEST_F(StoryTablesTest, ChainEndsAtAMissingStageAndStopsAtACycle) {
    // Two chains in one table: 1 to 2 to a stage 9 that has no row, and 3 to 4 to 5 and back to 3.
    scope_.writeTable("configXml/ChapterNode.xml", R"(<Row Key="1" next="2"/>
<Row Key="2" next="9"/>
<Row Key="3" next="4"/>
<Row Key="4" next="5"/>
<Row Key="5" next="3"/>)");
    // Chapter 2 enters the ring at 4, not at its lowest key, so the expected order shows where the
    // walk began.
    scope_.writeTable("configXml/Chapter.xml", R"(<Row Key="1" startNodeId="1"/><Row Key="2" startNodeId="4"/>)");
    EXPECT_EQ(keysOf(ConfigDataTemplateXml<Chapter>::find("1")->stages()), (std::vector<std::string>{"1", "2"}));
    // Starts after the walk of chapter 1, so only the ring's messages are counted.
    engine::LogCapture log;
    // After 3 the next stage is 4, which is already in the list. The walk ends there and names 4
    // in its warning; without that check it would never finish.
    EXPECT_EQ(keysOf(ConfigDataTemplateXml<Chapter>::find("2")->stages()), (std::vector<std::string>{"4", "5", "3"}));
    EXPECT_EQ(log.count("ChapterNode chain comes back to \"4\""), 1u);
}

TEST_F(StoryTablesTest, ChapterConditions) {
    const Chapter* first = ConfigDataTemplateXml<Chapter>::find("1");
    const Chapter* second = ConfigDataTemplateXml<Chapter>::find("2");
    EXPECT_TRUE(first->conditionIds().empty());
    EXPECT_EQ(second->conditionIds(), (std::vector<std::string>{"1", "2"}));

    // Condition 1 wants 300 experience gained, condition 2 1000 gold coins.
    std::map<std::string, int> gained = {{"1003", 250}, {"1001", 1000}};
    // Keyed by condition id, while the gained amounts are keyed by goods id. Indexing a map
    // creates a missing entry as 0, so an id without progress counts as nothing gained.
    std::map<std::string, int> saved;
    auto gainedOf = [&](const std::string& id) { return gained[id]; };
    auto savedOf = [&](const std::string& key) { return saved[key]; };
    // A chapter without conditions is open whatever the progress.
    EXPECT_TRUE(first->conditionsHold(gainedOf, savedOf));
    // Gold is sufficient at 1000, but 250 experience falls short of 300.
    EXPECT_FALSE(second->conditionsHold(gainedOf, savedOf));
    // Saved progress is added to what was gained: 250 + 50 reaches the 300 exactly, and reaching
    // it is enough.
    saved["1"] = 50;  // progress the chapter saved for condition 1
    EXPECT_TRUE(second->conditionsHold(gainedOf, savedOf));
    // One coin short fails the chapter although condition 1 still holds, so all its conditions are
    // needed together.
    gained["1001"] = 999;
    EXPECT_FALSE(second->conditionsHold(gainedOf, savedOf));

    // A condition id without a row neither holds nor blocks.
    Chapter odd;
    // Ids are separated by semicolons. 77 has no row, so condition 2 alone decides, and its 1000
    // gold coins are restored below.
    odd.conId = "77;2";
    gained["1001"] = 1000;
    EXPECT_TRUE(odd.conditionsHold(gainedOf, savedOf));
}

TEST_F(StoryTablesTest, StageRewardLists) {
    const ChapterNode* stage = ConfigDataTemplateXml<ChapterNode>::find("10102");
    ASSERT_NE(stage, nullptr);
    // Doubles as the start of the second expected list: the fixed rewards are appended behind the
    // chance ones, and the comparison depends on that order.
    std::vector<GoodsCount> chance = {{"1002", 5}, {"20301001", 1}};
    EXPECT_EQ(stage->rewards(false), chance);
    chance.push_back({"1001", 100});
    chance.push_back({"1003", 20});
    EXPECT_EQ(stage->rewards(true), chance);
    // The first stage has only its first fixed reward: every other id is "0".
    EXPECT_EQ(ConfigDataTemplateXml<ChapterNode>::find("10101")->rewards(true),
              (std::vector<GoodsCount>{{"1001", 100}}));
    EXPECT_TRUE(ConfigDataTemplateXml<ChapterNode>::find("10101")->rewards(false).empty());
}

TEST_F(StoryTablesTest, StarThresholds) {
    const ChapterNode* stage = ConfigDataTemplateXml<ChapterNode>::find("10102");  // 60, 80, 95
    // 60 percent of 2000 is 1200.
    EXPECT_EQ(stage->starThreshold(1, 2000), 1200);
    // 999 * 95 = 94905, and dividing by 100 drops the rest to 949.
    EXPECT_EQ(stage->starThreshold(3, 999), 949);  // integer division
    // Without a positive full score there is nothing to take a share of, so the percentage itself,
    // 80, is returned.
    EXPECT_EQ(stage->starThreshold(2, 0), 80);
    EXPECT_EQ(stage->starThreshold(2, -5), 80);
    // Stars run from 1 to 3; another number gives 0 instead of reading past the three thresholds.
    EXPECT_EQ(stage->starThreshold(4, 2000), 0);
    // The product with 60 is 128849018820, far beyond 32 bits, so it has to be formed in a wider
    // type before the division by 100.
    EXPECT_EQ(stage->starThreshold(1, 2147483647), 1288490188);
}

TEST_F(StoryTablesTest, StageKinds) {
    EXPECT_TRUE(ConfigDataTemplateXml<ChapterNode>::find("10101")->isStoryStage());
    const ChapterNode* theme = ConfigDataTemplateXml<ChapterNode>::find("10204");
    EXPECT_FALSE(theme->isStoryStage());
    EXPECT_EQ(theme->fightType, ChapterNode::kTheme);
    EXPECT_EQ(theme->conditionIds(), (std::vector<std::string>{"3", "4", "6"}));
    EXPECT_EQ(ConfigDataTemplateXml<ChapterNode>::find("10103")->styles(),
              (std::vector<std::string>{"Sweet", "Fresh"}));
}

TEST_F(StoryTablesTest, FeatureGates) {
    std::set<std::string> passed = {"10101"};
    // Reads the set by reference, so the insert below opens the shop without a new predicate.
    auto isPassed = [&](const std::string& stage) { return passed.count(stage) > 0; };
    EXPECT_FALSE(UnlockFuction::isOpen(10000, isPassed));
    EXPECT_TRUE(UnlockFuction::isOpen(10013, isPassed));  // no row: always open
    EXPECT_FALSE(UnlockFuction::isOpen(10001, isPassed));
    passed.insert("10102");
    EXPECT_TRUE(UnlockFuction::isOpen(10000, isPassed));
    // The reverse lookup, from a stage to the features it opens. One stage may open several, as
    // 10202 does, or none, as 10101.
    EXPECT_EQ(UnlockFuction::openedBy("10104"), std::vector<std::string>{"10002"});
    EXPECT_EQ(UnlockFuction::openedBy("10202"), (std::vector<std::string>{"10004", "10005"}));
    EXPECT_TRUE(UnlockFuction::openedBy("10101").empty());
    EXPECT_EQ(ConfigDataTemplateXml<UnlockFuction>::find("10000")->closedMessage(),
              "Pass the stage \"Copy the Bouquet\" to open the shop.");
}

TEST_F(StoryTablesTest, FeatureMessageWithoutItsStageOrWithHostileFormat) {
    // Only the feature table is replaced, so the name of stage 10102 still comes from the pack.
    scope_.writeTable("configXml/UnlockFuction.xml", R"(<Row Key="10000" trigger_type="99999" description="Pass %s."/>
<Row Key="10002" trigger_type="10102" description="%s %s %n %d"/>)");
    // With no stage row there is no name to insert, and the description stays as written,
    // placeholder included.
    EXPECT_EQ(ConfigDataTemplateXml<UnlockFuction>::find("10000")->closedMessage(), "Pass %s.");
    // Only the first %s is replaced and the rest is kept as plain text. Used as a printf format,
    // this description would fetch arguments that were never passed, and %n would write through
    // one of them.
    EXPECT_EQ(ConfigDataTemplateXml<UnlockFuction>::find("10002")->closedMessage(), "Copy the Bouquet %s %n %d");
}

TEST_F(StoryTablesTest, DialoguesAndStoryTexts) {
    std::vector<const Dialogue*> lines = Dialogue::lines("1010101");
    // Ends the test on a wrong size, because the checks below index up to 3.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]->name, "Mia");
    EXPECT_EQ(lines[0]->location, 1);
    EXPECT_EQ(lines[3]->location, 3);
    EXPECT_TRUE(lines[3]->npcId.empty());
    // The key 0 stands for no dialogue and 424242 has no rows; both give an empty list, not an
    // error.
    EXPECT_TRUE(Dialogue::lines("0").empty());
    EXPECT_TRUE(Dialogue::lines("424242").empty());
    std::vector<const FindDialogue*> story = FindDialogue::paragraphs("1010301");
    ASSERT_EQ(story.size(), 2u);
    EXPECT_EQ(story[1]->markup(),
              "Use at least two <FONT COLOR=\"#FF6699\">Flower</FONT> goods.<BR/>Fresh colours score extra.");
}

TEST_F(StoryTablesTest, WholeHandDesignsOfChapters) {
    ASSERT_NE(NailAll::forChapter("1"), nullptr);
    EXPECT_EQ(NailAll::forChapter("1")->id, "20601001");
    // The way through the chapter row must end at the same kind of design as the direct lookup by
    // chapter key.
    EXPECT_EQ(ConfigDataTemplateXml<Chapter>::find("2")->nailAll()->id, "20601002");
    EXPECT_EQ(NailAll::forChapter("3")->id, "20601003");
    EXPECT_EQ(NailAll::forChapter("4"), nullptr);
    // The lowest 32-bit int, which can't be negated or reduced without overflow. As a chapter key
    // it must simply match nothing.
    EXPECT_EQ(NailAll::forChapter("-2147483648"), nullptr);
    std::set<std::string> owned;
    auto owns = [&](const std::string& id) { return owned.count(id) > 0; };
    // The design of chapter 1 is listed with nothing owned, so it has no parts to wait for.
    EXPECT_TRUE(NailAll::forChapter("1")->isListed(owns));
    const NailAll* second = NailAll::forChapter("2");
    // One of the two goods isn't enough; the design of chapter 2 is listed only once 20301005
    // joins it.
    owned = {"20101006"};
    EXPECT_FALSE(second->isListed(owns));
    owned.insert("20301005");
    EXPECT_TRUE(second->isListed(owns));
}

TEST_F(StoryTablesTest, GuideTriggersAndSteps) {
    const Guide* guide = ConfigDataTemplateXml<Guide>::find("10020");
    ASSERT_NE(guide, nullptr);
    // Trigger types and begin steps are parallel lists matched by position: type 2 leads to 10021
    // and type 3 to 10024. A change to one list must keep the other aligned.
    EXPECT_EQ(guide->triggerTypes(), (std::vector<int>{2, 3}));
    EXPECT_EQ(guide->beginStepFor(2), "10021");
    EXPECT_EQ(guide->beginStepFor(3), "10024");
    EXPECT_EQ(guide->beginStepFor(1), "");
    EXPECT_TRUE(guide->isSkip);
    // The chain includes the step it starts from.
    EXPECT_EQ(keysOf(GuideStep::chain("10021")), (std::vector<std::string>{"10021", "10022", "10023"}));
    // The key 0 marks the end of a chain, so starting from it gives no steps.
    EXPECT_TRUE(GuideStep::chain("0").empty());

    const GuideStep* intro = ConfigDataTemplateXml<GuideStep>::find("10010");
    EXPECT_FLOAT_EQ(intro->delaySeconds(), 0.5f);
    EXPECT_FLOAT_EQ(intro->bubbleOffset(), -200.0f);
    // EXPECT_FLOAT_EQ allows a few units in the last place; values such as 0.6 have no exact float
    // form.
    EXPECT_FLOAT_EQ(intro->maskOpacity(), 0.6f);
    const GuideStep* last = ConfigDataTemplateXml<GuideStep>::find("10023");
    EXPECT_FLOAT_EQ(last->delaySeconds(), 0.0f);
    EXPECT_FLOAT_EQ(last->bubbleOffset(), 0.0f);
    EXPECT_FLOAT_EQ(last->maskOpacity(), 0.0f);
    EXPECT_FLOAT_EQ(ConfigDataTemplateXml<GuideStep>::find("10026")->maskOpacity(), 1.0f);
    EXPECT_TRUE(ConfigDataTemplateXml<GuideStep>::find("10011")->isCrucialStep);
}

TEST_F(StoryTablesTest, GuideKeysAreWalkedInByteOrder) {
    scope_.writeTable("configXml/Guide.xml", R"(<Row Key="9" trigger_type="1;3" beginStep="91;93"/>
<Row Key="10" trigger_type="1" beginStep="101"/>)");
    std::vector<std::string> order;
    for (const auto& entry : ConfigDataTemplateXml<Guide>::all()) order.push_back(entry.first);
    // Keys are compared as text: '1' sorts before '9', so 10 comes first. Code that walks the
    // guides and takes the first match depends on this order.
    EXPECT_EQ(order, (std::vector<std::string>{"10", "9"}));
    const Guide* nine = ConfigDataTemplateXml<Guide>::find("9");
    EXPECT_EQ(nine->beginStepFor(1), "91");
    // Type 3 is the second entry of its list and so takes the second step, 93; the type number is
    // not an index.
    EXPECT_EQ(nine->beginStepFor(3), "93");
}

TEST_F(StoryTablesTest, HelpPagesAndCyclicSteps) {
    EXPECT_EQ(keysOf(Help::pages("1")), (std::vector<std::string>{"1", "2", "3"}));
    // A page whose row names no following page forms a list of its own.
    EXPECT_EQ(keysOf(Help::pages("11")), std::vector<std::string>{"11"});
    // A ring of two steps and a step that points to itself, the shortest ring there is.
    scope_.writeTable("configXml/GuideStep.xml", R"(<Row Key="1" nextStep="2"/><Row Key="2" nextStep="1"/>
<Row Key="3" nextStep="3"/>)");
    engine::LogCapture log;
    EXPECT_EQ(keysOf(GuideStep::chain("1")), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(keysOf(GuideStep::chain("3")), std::vector<std::string>{"3"});
    // One warning for each of the two walks.
    EXPECT_EQ(log.entries().size(), 2u);
}

TEST_F(StoryTablesTest, AchievementsTasksAndSignIn) {
    std::vector<std::string> order;
    for (const auto& entry : ConfigDataTemplateXml<Achievement>::all()) order.push_back(entry.first);
    // Text order again: 10, 11 and 12 come between 1 and 2. A screen that wants numeric order must
    // sort for itself.
    EXPECT_EQ(order, (std::vector<std::string>{"1", "10", "11", "12", "2", "3", "4", "5", "6", "7", "8", "9"}));

    const Achievement* chapters = ConfigDataTemplateXml<Achievement>::find("1");
    const Achievement* stages = ConfigDataTemplateXml<Achievement>::find("2");
    const Achievement* made = ConfigDataTemplateXml<Achievement>::find("3");
    // Guards the indexing into this list below.
    ASSERT_EQ(stages->conditions().size(), 3u);
    EXPECT_EQ(chapters->describe(*chapters->conditions()[0]), "Pass Chapter 1");
    EXPECT_EQ(stages->describe(*stages->conditions()[0]), "Pass the stage \"Copy the Bouquet\"");
    EXPECT_EQ(made->describe(*made->conditions()[1]), "Make 5 decorations in the studio");
    EXPECT_EQ(made->conditions()[1]->reward(), (GoodsCount{"1002", 15}));
    Achievement gappy;
    // 999 has no row and is left out, so positions in the result needn't match positions in the
    // cell.
    gappy.subTaskList = "101;999;102";
    EXPECT_EQ(keysOf(gappy.conditions()), (std::vector<std::string>{"101", "102"}));

    const Task* anyPurchase = ConfigDataTemplateXml<Task>::find("1");
    const Task* currencies = ConfigDataTemplateXml<Task>::find("5");
    // This task counts a purchase of ordinary goods, while task 5 counts only ids from its own
    // list: 1002 is on it, 1003 and an empty id aren't.
    EXPECT_TRUE(anyPurchase->countsEvent("20301001"));
    EXPECT_TRUE(currencies->countsEvent("1002"));
    EXPECT_FALSE(currencies->countsEvent("1003"));
    EXPECT_FALSE(currencies->countsEvent(""));
    EXPECT_EQ(currencies->reward(), (GoodsCount{"1002", 5}));

    EXPECT_EQ(ConfigDataTemplateXml<SevendaySignin>::find("7")->rewards(),
              (std::vector<GoodsCount>{{"1002", 50}, {"20701002", 1}, {"1006", 3}}));
    EXPECT_EQ(ConfigDataTemplateXml<SevendaySignin>::find("3")->makeUpCost(), (GoodsCount{"1002", 20}));
    EXPECT_EQ(ConfigDataTemplateXml<SignInTemplate>::find("4")->reward(), (GoodsCount{"1006", 1}));
    EXPECT_EQ(Experience::maxLevel(), 10);
    EXPECT_EQ(Experience::forLevel(3)->exp, 200);
    // Beyond the highest level there is no row, so a caller that asks for the next level has to
    // expect null at level 10.
    EXPECT_EQ(Experience::forLevel(11), nullptr);
}

}  // namespace
