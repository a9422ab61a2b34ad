// The contest records the model holds and its requirement test: which goods a Condition row
// accepts, with rows missing on either side answering false.
#include "game/competition/CompetitionModel.h"

#include "config/ConfigTables.h"
#include "framework/utils/MorvaxenSingleton.h"
#include "support/ConfigTestScope.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Tests the contest model against the config tables: adding, replacing and clearing records, a
// record's hold on its table row, and isInLimit(), which decides whether a goods id meets a
// Condition row. The fixture opens a ConfigTestScope once the engine is up and closes it before
// the engine goes down. Within that scope a test either writes small tables of its own or reads
// the sample pack's rows. The model is a singleton, so records are reached through model() and not
// owned by the test.
class CompetitionModelTest : public salon_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _scope.emplace();
    }
    void TearDown() override {
        _scope.reset();
        EngineTest::TearDown();
    }
    CompetitionModel& model() { return *morvaxen::Singleton<CompetitionModel>::getInstance(); }

    // Optional so that SetUp and TearDown set its lifetime; a plain member would be built before
    // the engine starts and destroyed after it stops.
    std::optional<salon_test::ConfigTestScope> _scope;
};

TEST_F(CompetitionModelTest, HoldsTheRecordsItIsGiven) {
    EXPECT_EQ(model().getCompetitionById("101"), nullptr) << "a fresh model knows no contest";
    CompetitionData* added = model().addCompetition("101", true);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(model().getCompetitionById("101"), added);
    EXPECT_EQ(added->id, "101");
    EXPECT_TRUE(added->isEnrolled);
    ASSERT_TRUE(added->competition);
    EXPECT_EQ(added->competition->Key, "101");
    EXPECT_EQ(added->startTime, added->competition->startTime());

    EXPECT_EQ(model().addCompetition("99999"), nullptr) << "no Competition row, no record";
    EXPECT_EQ(model().getCompetitionById("99999"), nullptr);
    EXPECT_EQ(ConfigDataTemplateXml<Competition>::find("99999"), nullptr) << "no row was inserted";

    // The second argument is left out and the record comes back not enrolled, so the earlier flag
    // is not carried over. The old pointer in added must not be used from here on.
    CompetitionData* again = model().addCompetition("101");
    EXPECT_EQ(model().getCompetitionById("101"), again) << "a second add replaces the record";
    EXPECT_FALSE(again->isEnrolled);
    model().clearData();
    EXPECT_EQ(model().getCompetitionById("101"), nullptr);
}

TEST_F(CompetitionModelTest, RecordKeepsItsRowAcrossATableReload) {
    CompetitionData* added = model().addCompetition("201");
    ASSERT_NE(added, nullptr);
    // Drops the table while the record is held, so the row has to be kept alive by the record
    // itself for the checks below to pass.
    ConfigDataTemplateXml<Competition>::Release();
    ASSERT_TRUE(added->competition);
    EXPECT_EQ(added->competition->Key, "201");
}

TEST_F(CompetitionModelTest, InLimitTestsEveryRequirementTheConditionSets) {
    // Goods 4 and 5 have an Item row but no Property row, and goods 9 has neither, which supplies
    // the missing-row cases.
    _scope->writeTable("configXml/Item.xml", R"(<Row Key="1" type="10"/><Row Key="2" type="30"/>
        <Row Key="3" type="20"/><Row Key="4" type="40"/><Row Key="5" type="11"/>)");
    _scope->writeTable("configXml/Property.xml",
                       R"(<Row Key="1" material="gloss" colour="pink;white" style="Sweet;Cool" tags="Heart"/>
        <Row Key="2" shape="round" colour="pink" style="Cool"/>
        <Row Key="3" patternType="stripe" colour="white"/>)");
    // The two list columns work differently. itemType accepts any one of its values: goods 1 (type
    // 10) and 5 (type 11) both pass "10;11;12". colour wants all of its values: goods 2, with pink
    // alone, fails "pink;white".
    _scope->writeTable("configXml/Condition.xml", R"(
        <Row Key="none"/>
        <Row Key="type" itemType="10;11;12"/>
        <Row Key="material" material="gloss"/>
        <Row Key="shape" shape="round"/>
        <Row Key="patternType" patternType="stripe"/>
        <Row Key="tags" tags="Heart"/>
        <Row Key="style" style="Cool"/>
        <Row Key="colours" colour="pink;white"/>
        <Row Key="typeAndColour" itemType="30" colour="pink"/>)");
    struct Case {
        const char* goods;
        const char* condition;
        bool inLimit;
    };
    // Requirements in one row add up: for "typeAndColour" goods 2 has type 30 and pink and passes,
    // while goods 1 has pink but type 10 and fails.
    const Case cases[] = {
        {"", "none", false},            // an empty goods id never counts
        {"1", "none", true},            // no requirement at all
        {"9", "none", true},            // ... not even an Item row
        {"1", "missing", false},        // no Condition row
        {"1", "type", true},            {"5", "type", true},           {"2", "type", false},
        {"9", "type", false},           // the type needs the Item row
        {"1", "material", true},        {"2", "material", false},      {"4", "material", false},  // no Property row
        {"2", "shape", true},           {"1", "shape", false},
        {"3", "patternType", true},     {"1", "patternType", false},
        {"1", "tags", true},            {"2", "tags", false},
        {"1", "style", true},           {"2", "style", true},          {"3", "style", false},
        {"1", "colours", true},         // both colours occur
        {"2", "colours", false},        // pink only
        {"3", "colours", false},        // white only
        {"2", "typeAndColour", true},   {"1", "typeAndColour", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model().isInLimit(c.goods, c.condition), c.inLimit) << c.goods << " / " << c.condition;
    }
    // A lookup must not leave a blank row behind: a blank Condition sets no requirement, so like
    // "none" it would accept goods that were refused before.
    EXPECT_EQ(ConfigDataTemplateXml<Condition>::find("missing"), nullptr) << "no row was inserted";
    EXPECT_EQ(ConfigDataTemplateXml<Item>::find("9"), nullptr);
}

TEST_F(CompetitionModelTest, SamplePinkAndWhiteCondition) {
    // The sample pack's condition 3 asks for pink and white; its goods lists say which
    // polishes carry both.
    const Condition* pinkAndWhite = ConfigDataTemplateXml<Condition>::find("3");
    ASSERT_NE(pinkAndWhite, nullptr);
    // Pins the sample row, because the loop below spells out these two colours itself.
    ASSERT_EQ(pinkAndWhite->colour, "pink;white");
    for (const auto& entry : ConfigDataTemplateXml<Property>::all()) {
        const std::string& colour = entry.second->colour;
        // The expected answer comes from a plain text search, independent of the model's own test.
        // It holds as long as no other colour name contains "pink" or "white" and condition 3 asks
        // for nothing else.
        const bool both = colour.find("pink") != std::string::npos && colour.find("white") != std::string::npos;
        EXPECT_EQ(model().isInLimit(entry.first, "3"), both) << entry.first;
    }
}

}  // namespace
