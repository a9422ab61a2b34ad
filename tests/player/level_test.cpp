// The level walk: experience gains across levels, the experience before a gain, the last
// level and levels without a row, and what a level change does.
#include "data/GameData.h"
#include "data/ItemModel.h"

#include "config/ProgressTables.h"

#include "sdks/appsflyer/AppsflyerHelper.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "support/PlayerStateFixture.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

namespace {

using salon_test::EventRecorder;
using Events = std::vector<std::string>;

// Checks how experience turns into levels, using a table in which each level needs 100, so the
// sums can be done in the head. changeExp and changeLevel alter the player and set off events, the
// energy cap, new marks and tracking calls; getNewLevelAndExp and getOldLevelAndExp only compute a
// result. The tests place the player with at() and then compare either the returned pair or the
// recorded effects.
class LevelTest : public salon_test::PlayerStateTest {
protected:
    void SetUp() override {
        PlayerStateTest::SetUp();
        // Ten levels of 100 experience, energy cap 50 + level.
        std::string rows;
        // The cap differs per level, so a wrong level shows in energyMax as well.
        for (int level = 1; level <= 10; ++level) {
            rows += "<Experience Key=\"" + std::to_string(level) + "\" exp=\"100\" energy=\"" +
                    std::to_string(50 + level) + "\"/>\n";
        }
        _scope->writeTable("configXml/Experience.xml", rows);
        // One item unlocks at level 4 and one at 5, which tells apart the level passed through
        // from the level reached.
        _scope->writeTable("configXml/Item.xml", R"(
            <Item Key="2030" type="30" unlockGrade="4" unlockChapter="-1"/>
            <Item Key="2040" type="40" unlockGrade="5" unlockChapter="-1"/>
            <Item Key="2041" type="40" unlockGrade="-1" unlockChapter="-1"/>)");
    }
    // Writes the fields directly, so placing the player triggers none of the effects under test.
    void at(int level, int exp) {
        gameData().getPlayer().level = level;
        gameData().getPlayer().exp = exp;
    }
};

TEST_F(LevelTest, AGainThatFillsTheLevelRisesOneLevel) {
    at(3, 40);
    // -1 is no value the player holds here, so a listener that never ran is noticed.
    int expSeenByLevelListener = -1;
    EventRecorder recorder(salon_test::playerStateEventNames());
    auto* listener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "LevelChanged", [&](engine::EventCustom*) { expSeenByLevelListener = gameData().getExp(); });
    // 40 + 60 is exactly the 100 needed: the level rises and nothing is left over.
    gameData().changeExp(60);
    // The listener captures a local by reference and must not outlive the test.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    EXPECT_EQ(gameData().getLevel(), 4);
    EXPECT_EQ(gameData().getExp(), 0);
    EXPECT_EQ(expSeenByLevelListener, 40) << "the level listeners still see the old experience";
    // The event carries the level that was left, 3, not the new one.
    EXPECT_EQ(recorder.events(), (Events{"LevelChanged:3", "ExpChanged"}));
    EXPECT_EQ(gameData().getSystemData().energyMax, 54);
    ASSERT_EQ(QuillmereHelper::recordedCalls().size(), 1u);
    EXPECT_EQ(QuillmereHelper::recordedCalls()[0].args, (std::vector<std::string>{"roleLevelUp", "4"}));
    EXPECT_EQ(AppsflyerHelper::recordedEvents(), (std::vector<std::vector<std::string>>{{"AFEventLevelAchieved", "4"}}));
}

TEST_F(LevelTest, TwoLevelsAtOnceChangeTheLevelOnce) {
    at(3, 40);
    EventRecorder recorder(salon_test::playerStateEventNames());
    // 40 + 175 = 215; levels 3 and 4 take 100 each, which leaves 15 at level 5.
    gameData().changeExp(175);
    EXPECT_EQ(gameData().getLevel(), 5);
    EXPECT_EQ(gameData().getExp(), 15);
    EXPECT_EQ(recorder.events(), (Events{"LevelChanged:3", "ExpChanged"}));
    EXPECT_TRUE(itemModel().isNew("2040")) << "the final level's items are new";
    EXPECT_FALSE(itemModel().isNew("2030")) << "a level passed over marks nothing";
    EXPECT_FALSE(itemModel().isNew("2041"));
}

TEST_F(LevelTest, TheWalksTable) {
    // A from of -1, or the player's own level, starts with the player's experience. Another level
    // starts at 0 going forward, so 250 from level 6 ends at 8 with 50, and at its full need going
    // back, so 30 from level 6 leaves 100 - 30 = 70. Going back, 20 - 50 = -30 borrows the 100 of
    // level 3 and gives 70 there.
    const struct {
        int level, exp;      // the player
        int gain, from;      // arguments
        bool forward;        // getNewLevelAndExp, else getOldLevelAndExp
        int wantLevel, wantExp;
    } cases[] = {
        {3, 40, 59, -1, true, 3, 99},
        {3, 40, 60, -1, true, 4, 0},
        {3, 40, 60, 3, true, 4, 0},
        {3, 40, 250, 6, true, 8, 50},   // another level starts from nothing
        {1, 0, 0, -1, true, 1, 0},
        {4, 20, 50, -1, false, 3, 70},
        {4, 20, 20, -1, false, 4, 0},
        {4, 20, 10, -1, false, 4, 10},
        {4, 20, 250, -1, false, 1, 70},
        {4, 20, 350, -1, false, 1, -30},  // the walk stops at level 1
        {4, 20, 30, 6, false, 6, 70},
    };
    for (const auto& c : cases) {
        at(c.level, c.exp);
        const std::pair<int, int> got = c.forward ? gameData().getNewLevelAndExp(c.gain, c.from)
                                                  : gameData().getOldLevelAndExp(c.gain, c.from);
        EXPECT_EQ(got, std::make_pair(c.wantLevel, c.wantExp))
            << (c.forward ? "new" : "old") << " level " << c.level << " exp " << c.exp << " gain " << c.gain;
        EXPECT_EQ(gameData().getLevel(), c.level) << "the walks change nothing";
    }
}

TEST_F(LevelTest, TheLastLevelKeepsWhatWasCollectedUpToItsNeed) {
    // From level 9, 50 + 450 = 500; level 9 takes 100 and the 400 carried into level 10 is cut to
    // its need of 100.
    const struct {
        int level, exp, gain;
        int wantLevel, wantExp;
    } cases[] = {
        {10, 40, 30, 10, 70},
        {10, 40, 60, 10, 100},    // reaches the need: kept and capped, not the gain alone
        {10, 40, 500, 10, 100},
        {9, 50, 450, 10, 100},    // a leftover carried in is capped as well
        {9, 50, 90, 10, 40},
    };
    for (const auto& c : cases) {
        at(c.level, c.exp);
        EXPECT_EQ(gameData().getNewLevelAndExp(c.gain, -1), std::make_pair(c.wantLevel, c.wantExp))
            << c.level << "/" << c.exp << " + " << c.gain;
    }
    // The same cap has to hold when the gain is really applied.
    at(10, 40);
    gameData().changeExp(500);
    EXPECT_EQ(gameData().getLevel(), 10);
    EXPECT_EQ(gameData().getExp(), 100);
}

TEST_F(LevelTest, ALevelWithoutARowStopsTheWalk) {
    const size_t rowsBefore = ConfigDataTemplateXml<Experience>::size();
    // Without a row there is no need to compare with, so the sum 5 + 250 is kept whole, neither
    // split into levels nor capped.
    at(0, 5);  // a save without "level"
    EXPECT_EQ(gameData().getNewLevelAndExp(250, -1), std::make_pair(0, 255));
    EXPECT_EQ(gameData().getOldLevelAndExp(3, -1), std::make_pair(0, 2));
    at(12, 5);
    EXPECT_EQ(gameData().getNewLevelAndExp(250, -1), std::make_pair(12, 255));
    // Level 15 has no need to start from either, so the walk back starts at 0 and ends at -30.
    EXPECT_EQ(gameData().getOldLevelAndExp(30, 15), std::make_pair(15, -30));
    EXPECT_EQ(ConfigDataTemplateXml<Experience>::size(), rowsBefore) << "no row is inserted";
    EXPECT_EQ(ConfigDataTemplateXml<Experience>::findLoaded("0"), nullptr);

    // 77 lies outside the table's caps of 51 to 60, so any recomputed cap would be seen.
    gameData().getSystemData().energyMax = 77;
    gameData().changeLevel(13);
    EXPECT_EQ(gameData().getSystemData().energyMax, 77) << "a level without a row keeps the cap";
    EXPECT_EQ(ConfigDataTemplateXml<Experience>::size(), rowsBefore);
}

}  // namespace
