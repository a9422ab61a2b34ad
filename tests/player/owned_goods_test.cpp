// Gains and removals of goods with their events and marks, the server's "rewards" and
// "costs", energy, buy limits and the rewarded-ad kinds.
#include "data/GameData.h"

#include "game/login/LoginScreen.h"
#include "game/nail/CommonInNail.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "support/PlayerStateFixture.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

namespace {

using salon_test::EventRecorder;
using Events = std::vector<std::string>;

// Follows goods through gains and removals and checks each place they leave a trace: the owned,
// added and spent counts, the new marks with their red points, the recorded events and the
// tracking calls. Single changes and server objects are both driven through changeOwnGoods. Some
// of this state is static and lives outside GameData, in LoginScreen and CommonInNail, so a test
// that looks at several goods in turn resets it between them.
class OwnedGoodsTest : public salon_test::PlayerStateTest {
protected:
    void SetUp() override {
        PlayerStateTest::SetUp();
        // Covers types with a red-point tab (10, 11, 12, 20, 30, 40) and without one (0, 14, 80).
        // Ids such as 777 and 9999 have no row on purpose.
        _scope->writeTable("configXml/Item.xml", R"(
            <Item Key="1001" type="0" unlockGrade="-1" unlockChapter="-1"/>
            <Item Key="1004" type="0" unlockGrade="-1" unlockChapter="-1"/>
            <Item Key="2010" type="10" unlockGrade="-1" unlockChapter="-1"/>
            <Item Key="2011" type="11" unlockGrade="-1" unlockChapter="-1"/>
            <Item Key="2012" type="12" unlockGrade="-1" unlockChapter="-1"/>
            <Item Key="2014" type="14" unlockGrade="-1" unlockChapter="-1"/>
            <Item Key="2020" type="20" unlockGrade="-1" unlockChapter="-1"/>
            <Item Key="2030" type="30" unlockGrade="-1" unlockChapter="-1"/>
            <Item Key="2040" type="40" unlockGrade="-1" unlockChapter="-1"/>
            <Item Key="2080" type="80" unlockGrade="-1" unlockChapter="-1"/>)");
    }
    static const std::map<int, int>& redPoints() { return LoginScreen::FightingMenuOneRedPointShow; }
};

TEST_F(OwnedGoodsTest, TheOneChangeEntryChoosesGainRemovalOrExperience) {
    EventRecorder recorder(salon_test::playerStateEventNames());
    GameData& data = gameData();
    // The sign picks the path: above zero is a gain, otherwise a removal, while 1003 goes to the
    // experience instead of the owned goods. A change of 0 is therefore a removal: 1001 has an
    // entry and signals a reduction, 9999 has none and signals that there is not enough.
    data.changeOwnGoods("1001", 5);
    data.changeOwnGoods("1001", -2);
    data.changeOwnGoods("1003", 30);
    data.changeOwnGoods("1001", 0);
    data.changeOwnGoods("9999", 0);
    EXPECT_EQ(data.getGold(), 3);
    EXPECT_EQ(data.getExp(), 30);
    EXPECT_EQ(data.getPlayer().ownGoods.count("1003"), 0u) << "experience is not an owned count";
    EXPECT_EQ(data.getPlayer().ownGoods.count("9999"), 0u);
    EXPECT_EQ(data.getCostGoodsById("9999"), 0) << "a spent entry of 0 is made";
    EXPECT_EQ(data.getPlayer().costGoods.count("9999"), 1u);
    EXPECT_EQ(recorder.events(), (Events{"GoodsNumIncrease:1001", "GoodsNumReduce:1001", "ExpChanged",
                                         "GoodsNumReduce:1001", "GoodsNotEnough:9999"}));
}

TEST_F(OwnedGoodsTest, ARefusedRemovalStillCountsAsSpent) {
    gameData().getPlayer().ownGoods["1002"] = 3;
    EventRecorder recorder(salon_test::playerStateEventNames());
    // The flag true reads the members as costs. 5 out of 3 is refused as a whole, so the count
    // stays at 3 and is not cut to 0.
    gameData().changeOwnGoods(json(R"({"1002": 5})").root(), true);
    EXPECT_EQ(gameData().getDiamond(), 3);
    EXPECT_EQ(gameData().getCostGoodsById("1002"), 5) << "the server has charged it";
    EXPECT_EQ(recorder.events(), Events{"GoodsNotEnough:1002"});
    // Exactly the cost, to show that a removal down to 0 succeeds.
    gameData().getPlayer().ownGoods["1002"] = 5;
    gameData().changeOwnGoods(json(R"({"1002": 5})").root(), true);
    EXPECT_EQ(gameData().getDiamond(), 0);
    EXPECT_EQ(gameData().getPlayer().ownGoods.count("1002"), 1u) << "the entry stays at 0";
    // Owning needs a count above 0; the presence of an entry is not enough.
    EXPECT_FALSE(gameData().ownGoods("1002"));
    // The refused 5 and the applied 5 both count.
    EXPECT_EQ(gameData().getCostGoodsById("1002"), 10);
}

TEST_F(OwnedGoodsTest, ServerObjectsApplyEachMemberInOrder) {
    EventRecorder recorder(salon_test::playerStateEventNames());
    // The events below follow the order of the members in the text, so it matters here.
    gameData().changeOwnGoods(json(R"({"1001": 10, "2030": 1, "1003": 5})").root(), false);
    gameData().changeOwnGoods(json(R"({"1001": 4})").root(), true);
    // A null node, an absent member and an array are all passed over without a change or an event.
    gameData().changeOwnGoods(nullptr, false);
    gameData().changeOwnGoods(json("{}").root().item("absent"), false);
    gameData().changeOwnGoods(json("[1, 2]").root(), false);
    EXPECT_EQ(gameData().getGold(), 6);
    EXPECT_EQ(gameData().getGoodsNumById("2030"), 1);
    EXPECT_EQ(recorder.events(),
              (Events{"GoodsNumIncrease:1001", "GoodsNumIncrease:2030", "ExpChanged", "GoodsNumReduce:1001"}));
}

TEST_F(OwnedGoodsTest, AFirstGainMarksTheGoodsNew) {
    // The tab is the key in the red-point map, and it follows the item's type. Goods of other
    // types, or without an Item row, still become new but raise no counter.
    const struct {
        const char* id;
        int tab;  // -1: no red-point counter
    } cases[] = {{"2010", 0}, {"2011", 1}, {"2012", 2}, {"2020", 3}, {"2030", 4}, {"2040", 5},
                 {"2014", -1}, {"2080", -1}, {"1001", -1}, {"777", -1}};
    for (const auto& c : cases) {
        // Clears the marks of the previous case; otherwise its red point would remain in the map
        // compared below.
        resetPlayerState();
        gameData().addOwnGoodsNum(c.id, 2);
        EXPECT_TRUE(gameData().isNewGoods(c.id)) << c.id;
        EXPECT_TRUE(CommonInNail::HadNewContent) << c.id;
        std::map<int, int> expected;
        // The counter rises by one for each new goods, not by the amount of 2 gained. For -1 the
        // expected map stays empty.
        if (c.tab >= 0) expected[c.tab] = 1;
        EXPECT_EQ(redPoints(), expected) << c.id;

        // A second gain marks nothing again.
        CommonInNail::HadNewContent = false;
        gameData().addOwnGoodsNum(c.id, 1);
        EXPECT_FALSE(CommonInNail::HadNewContent) << c.id;
        EXPECT_EQ(redPoints(), expected) << c.id;
        EXPECT_EQ(gameData().getGoodsNumById(c.id), 3) << c.id;
        EXPECT_EQ(gameData().getAddGoodsById(c.id), 3) << c.id;
    }
}

TEST_F(OwnedGoodsTest, AGoodsSeenBeforeIsNoFirstGain) {
    // The entry alone makes the goods known, although none is owned; the gain below is then no
    // first one and leaves marks and counters as they are.
    gameData().addNewOrOldGoods({"2030", false});
    gameData().addNewOrOldGoods({"2030", true});
    gameData().addOwnGoodsNum("2030", 1);
    EXPECT_FALSE(gameData().isNewGoods("2030")) << "an existing entry stays unchanged";
    EXPECT_TRUE(gameData().hadThisGoods4RedPointData("2030"));
    EXPECT_FALSE(gameData().hadThisGoods4RedPointData("2040"));
    EXPECT_TRUE(redPoints().empty());
    EXPECT_FALSE(CommonInNail::HadNewContent);
}

// Tracking depends on the item's type 14, not on the first gain, so two gains give two calls and
// the 2030 gives none.
TEST_F(OwnedGoodsTest, AWholeHandDesignIsTrackedOnEveryGain) {
    gameData().addOwnGoodsNum("2014", 1);
    gameData().addOwnGoodsNum("2014", 1);
    gameData().addOwnGoodsNum("2030", 1);
    const auto& calls = QuillmereHelper::recordedCalls();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        EXPECT_EQ(call.name, "trackSingleEvent");
        EXPECT_EQ(call.args, (std::vector<std::string>{"claimOutfits", "2014"}));
    }
}

TEST_F(OwnedGoodsTest, AGainWithoutAnIdIsIgnoredWhole) {
    EventRecorder recorder(salon_test::playerStateEventNames());
    engine::LogCapture log;
    // Both ways in are tried, a direct gain and a server object with an empty member name; each
    // must log once and leave no entry behind.
    gameData().addOwnGoodsNum("", 5);
    gameData().changeOwnGoods(json(R"({"": 3})").root(), false);
    const Player& player = gameData().getPlayer();
    EXPECT_TRUE(player.ownGoods.empty());
    EXPECT_TRUE(player.addGoods.empty());
    EXPECT_TRUE(player.newOrOldGoods.empty());
    EXPECT_FALSE(CommonInNail::HadNewContent);
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_EQ(log.count("without a goods id"), 2u);
}

TEST_F(OwnedGoodsTest, AddedAmountsAddUpByItemType) {
    gameData().addOwnGoodsNum("2030", 2);
    gameData().addOwnGoodsNum("2030", 3);
    gameData().addOwnGoodsNum("2040", 7);
    // Has no Item row; if a missing row counted as type 0, these 11 would turn up in the sum for
    // type 0.
    gameData().addOwnGoodsNum("777", 11);
    // A removal goes to the spent count and leaves the added total at 2 + 3 = 5.
    gameData().delOwnGoodsNum("2030", 1);
    EXPECT_EQ(gameData().getAddGoodsByType(30), 5);
    EXPECT_EQ(gameData().getAddGoodsByType(40), 7);
    EXPECT_EQ(gameData().getAddGoodsByType(0), 0) << "ids without an Item row are skipped";
    EXPECT_EQ(gameData().getCostGoodsById("2030"), 1);
    EXPECT_EQ(gameData().getAddGoodsById("none"), 0);
    // Reading an unknown id must not create an entry for it.
    EXPECT_EQ(gameData().getPlayer().addGoods.count("none"), 0u);
}

TEST_F(OwnedGoodsTest, SettingTheEnergyAlwaysSignalsAnIncrease) {
    gameData().getPlayer().ownGoods["1004"] = 5;
    EventRecorder recorder(salon_test::playerStateEventNames());
    // Goes down from 5 to 3 and is still signalled as an increase, so listeners cannot take the
    // direction from the event's name.
    gameData().setEnergy(3);
    gameData().setEnergy(8);
    EXPECT_EQ(gameData().getEnergy(), 8);
    EXPECT_EQ(recorder.events(), (Events{"GoodsNumIncrease:1004", "GoodsNumIncrease:1004"}));
}

TEST_F(OwnedGoodsTest, UsedItemsAndAccessors) {
    GameData& data = gameData();
    data.addUsedItem("2030", 4);
    // A second entry for the same item replaces the value, 4 by 9.
    data.addUsedItem("2030", 9);
    EXPECT_TRUE(data.isUsed("2030"));
    EXPECT_EQ(data.getPlayer().usedItems.at("2030"), 9);
    data.removeUsedItem("2030");
    // Removing an item that is not in use is allowed and changes nothing.
    data.removeUsedItem("none");
    EXPECT_FALSE(data.isUsed("2030"));
    data.changeOwnGoods("1005", 4);
    data.changeOwnGoods("1006", 6);
    EXPECT_EQ(data.getMoneyA(), 4);
    EXPECT_EQ(data.getTicket(), 6);
    EXPECT_EQ(data.getGoodsNumById("absent"), 0);
    EXPECT_EQ(data.getPlayer().ownGoods.count("absent"), 0u);
}

TEST_F(OwnedGoodsTest, CountsSaturateInsteadOfWrapping) {
    // Fills the count to the largest int, so the next gain of 10 would overflow if it were simply
    // added.
    gameData().addOwnGoodsNum("1001", 2147483647);
    gameData().addOwnGoodsNum("1001", 10);
    EXPECT_EQ(gameData().getGold(), 2147483647);
    // The lowest int is written as a difference because 2147483648 does not fit an int. Its
    // negation does not fit either, so the amount removed is held at 2147483647, just what is
    // owned.
    gameData().changeOwnGoods("1001", -2147483647 - 1);
    EXPECT_EQ(gameData().getGold(), 0) << "the lowest int removes as much as an int holds";
    // Nothing is owned any more, so this is refused but still counted as spent; that count is
    // already full and has to stay there.
    gameData().changeOwnGoods("1001", -2147483647);
    EXPECT_EQ(gameData().getCostGoodsById("1001"), 2147483647);
}

// The second insert for "pack" is dropped whole: neither the number nor the cooldown is updated.
TEST_F(OwnedGoodsTest, BuyLimitsKeepTheirFirstEntry) {
    gameData().insertBuyDataLimit("pack", 2, 60);
    gameData().insertBuyDataLimit("pack", 9, 90);
    EXPECT_EQ(gameData().getShopData().at("pack").num, 2);
    EXPECT_EQ(gameData().getShopData().at("pack").cd, 60);
}

TEST_F(OwnedGoodsTest, RewardedAdKindsStoreAndSignal) {
    EventRecorder recorder(salon_test::playerStateEventNames());
    GameData& data = gameData();
    // A negative number or a negative cooldown voids the whole call, so no entry is made and no
    // event is sent.
    data.setAdTimeByKind("207", -1, 10);
    data.setAdTimeByKind("207", 1, -10);
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_EQ(data.getShopData().count("207"), 0u);
    data.setCoinsAdTime(2, 30);
    data.setGemsAdTime(1, 40);
    data.setEnergyAdTime(0, 50);
    // An unfamiliar kind is stored like the others but has no event of its own.
    data.setAdTimeByKind("999", 4, 5);
    // The coins setter and kind "207" share one entry, so either way of asking gives 2.
    EXPECT_EQ(data.getAdNumByKind("207"), 2);
    EXPECT_EQ(data.getCoinsAdCd(), 30);
    EXPECT_EQ(data.getGemsAdCd(), 40);
    EXPECT_EQ(data.getEnergyAdCd(), 50);
    EXPECT_EQ(data.getAdNumByKind("999"), 4);
    EXPECT_EQ(data.getAdNumByKind("none"), 0);
    EXPECT_EQ(data.getAdCdByKind("none"), 0);
    EXPECT_EQ(recorder.events(), (Events{"CoinsAdChanged:2,30", "GemsAdChanged:1,40", "EnergyAdChanged:0,50"}));
    recorder.clear();
    // Puts the three known kinds back to 3 ads without a cooldown and signals each of them, energy
    // first; the stored kind "999" sends nothing.
    data.refreshBuyDataLimit();
    EXPECT_EQ(recorder.events(), (Events{"EnergyAdChanged:3,0", "CoinsAdChanged:3,0", "GemsAdChanged:3,0"}));
}

}  // namespace
