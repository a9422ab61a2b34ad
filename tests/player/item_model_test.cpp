// The item model's lookups, unlocks, filter, style scores and the ordered shop and studio
// lists.
#include "data/GameData.h"
#include "data/ItemModel.h"

#include "config/GoodsTables.h"
#include "config/NailDesignTables.h"
#include "game/chapter/ChapterModel.h"
#include "support/ChapterSave.h"
#include "support/PlayerStateFixture.h"

#include <gtest/gtest.h>

namespace {

// Runs the item model against small XML tables, so every expected value can be traced to a row
// that SetUp or the test itself writes. The tests ask itemModel() and steer its answers from
// outside: level, owned goods and used items go through gameData(), passed stages through
// chapter_save. Two tests rewrite tables on the way and release the parsed ones before they ask
// again. Many rows are incomplete on purpose, because the fallbacks for absent data are half of
// what is checked.
class ItemModelTest : public salon_test::PlayerStateTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below use the inherited _scope and player
        // state.
        PlayerStateTest::SetUp();
        // Stages 10101 and 10102 are the sample pack's first two stages of chapter 1.
        _scope->writeTable("configXml/Item.xml", R"(
            <Item Key="100" type="80" unlockGrade="-1" unlockChapter="-1"/>
            <Item Key="101" type="80" unlockGrade="-1" unlockChapter="-1"/>
            <Item Key="2010" type="10" unlockGrade="-1" unlockChapter="-1"/>
            <Item Key="2020" type="20" unlockGrade="-1" unlockChapter="-1"/>
            <Item Key="2030" type="30" unlockGrade="6" unlockChapter="-1"/>
            <Item Key="2031" type="30" unlockGrade="-1" unlockChapter="10101"/>
            <Item Key="2032" type="30" unlockGrade="-1" unlockChapter="10102"/>
            <Item Key="2033" type="30" unlockGrade="-1" unlockChapter="99999"/>
            <Item Key="2040" type="40" unlockGrade="5" unlockChapter="-1"/>
            <Item Key="2041" type="40" unlockGrade="-1" unlockChapter="-1"/>
            <Item Key="99" type="80" unlockGrade="-1" unlockChapter="-1"/>)");
        // Styles and numbers pair up by position, so 2020 has a style "b" without a number. The
        // "ab" of 2030 is there to catch a search that accepts part of a name. Items 2031, 2041,
        // 99 and 100 get no row, which the fallback cases rely on.
        _scope->writeTable("configXml/Property.xml", R"(
            <Property Key="2010" style="a;b;c" styleNum="5;6;7" tags="x;y" starLevel="3"/>
            <Property Key="2020" style="a;b" styleNum="5" tags="x"/>
            <Property Key="2030" style="ab;c" styleNum="4;9" tags=""/>
            <Property Key="2040" style="d" styleNum="1" tags="z"/>)");
        // A material id of "0" marks an empty slot, and its count of 9 must not leak into the
        // result. Recipes 98 and 97 have no Item row under their own key, and 97 also names an
        // item that does not exist.
        _scope->writeTable("configXml/ItemMake.xml", R"(
            <ItemMake Key="100" itemId="2030" materialId1="m1" materialNum1="2" materialId2="0" materialNum2="9"
                      materialId3="m3" materialNum3="1" materialId4="0" materialNum4="9"/>
            <ItemMake Key="101" itemId="2040"/>
            <ItemMake Key="99" itemId="2031"/>
            <ItemMake Key="98" itemId="2010"/>
            <ItemMake Key="97" itemId="missing"/>)");
        // 2032, 2033 and 2034 share a sortID and a price, so their order has to come from
        // something else; 2034 has no Item row at all.
        _scope->writeTable("configXml/ItemBuy.xml", R"(
            <ItemBuy Key="100" shopType="2" price="40" sortID="1"/>
            <ItemBuy Key="101" shopType="2" price="30" sortID="1"/>
            <ItemBuy Key="2030" shopType="1" price="10" sortID="3"/>
            <ItemBuy Key="2031" shopType="1" price="20" sortID="2"/>
            <ItemBuy Key="2032" shopType="1" price="30" sortID="1"/>
            <ItemBuy Key="2033" shopType="1" price="30" sortID="1"/>
            <ItemBuy Key="2034" shopType="1" price="30" sortID="1"/>
            <ItemBuy Key="2010" shopType="3" price="5" sortID="1"/>)");
        _scope->writeTable("configXml/AttributeColor.xml", R"(<AttributeColor Key="a" r="10" g="20" b="30"/>)");
        // One level short of the grade 6 that 2030 needs, and exactly the grade of 2040.
        gameData().getPlayer().level = 5;
    }
    // Reduces rows to their keys, so a wrong order shows up as readable text instead of pointers.
    static std::vector<std::string> keys(const std::vector<const ItemBuy*>& rows) {
        std::vector<std::string> list;
        for (const ItemBuy* row : rows) list.push_back(row->Key);
        return list;
    }
    static std::vector<std::string> keys(const std::vector<const ItemMake*>& rows) {
        std::vector<std::string> list;
        for (const ItemMake* row : rows) list.push_back(row->Key);
        return list;
    }
};

TEST_F(ItemModelTest, LookupsTolerateMissingRows) {
    ItemModel& items = itemModel();
    EXPECT_TRUE(items.isNailComponent("2010"));
    EXPECT_FALSE(items.isNailComponent("100"));
    EXPECT_FALSE(items.isNailComponent("missing"));
    EXPECT_TRUE(items.isPaster("2030"));
    EXPECT_FALSE(items.isPaster("2040"));
    EXPECT_FALSE(items.isPaster("missing"));
    EXPECT_EQ(items.getItemPrice("2031"), 20);
    EXPECT_EQ(items.getItemPrice("missing"), 0);
    EXPECT_EQ(items.getItemConfById("missing"), nullptr);
    EXPECT_EQ(items.getItemProp("missing"), nullptr);
    // Compares pointers, so the fallback has to return the table's own row for 2030 and not a copy
    // of it.
    EXPECT_EQ(items.getItemProp("100"), ConfigDataTemplateXml<Property>::find("2030"))
        << "a crafted design without its own row takes its recipe item's";
    EXPECT_EQ(items.getStyleColor("a"), engine::Color4B(10, 20, 30, 255));
    // An unknown colour key gives opaque black, not a transparent colour.
    EXPECT_EQ(items.getStyleColor("none"), engine::Color4B(0, 0, 0, 255));
    // The star level counts only while the item is not in use: 3 from the row, then 0 once 2010 is
    // among the used items.
    EXPECT_EQ(items.getUnwornStar("2010"), 3);
    gameData().addUsedItem("2010", 1);
    EXPECT_EQ(items.getUnwornStar("2010"), 0);
    EXPECT_EQ(items.getUnwornStar("missing"), 0);
    // Taken right before two lookups of an unknown key, so a lookup that creates a default row
    // would raise the count.
    const size_t itemRows = ConfigDataTemplateXml<Item>::size();
    items.isUnLock("nothing");
    items.filterProp("nothing", {{"a"}, {}});
    EXPECT_EQ(ConfigDataTemplateXml<Item>::size(), itemRows) << "lookups insert no rows";
}

TEST_F(ItemModelTest, DrawingKindsAndMaterials) {
    ItemModel& items = itemModel();
    // The kind follows the type of the item the recipe makes, not the design's own type 80: 100
    // makes 2030 of type 30, 101 makes 2040 of type 40. Recipe 97 makes an unknown item and falls
    // back to the pattern kind.
    EXPECT_EQ(items.getDrawingType(*ConfigDataTemplateXml<ItemMake>::find("100")), DRAWING_STICKER);
    EXPECT_EQ(items.getDrawingType(*ConfigDataTemplateXml<ItemMake>::find("101")), DRAWING_JEWEL);
    EXPECT_EQ(items.getDrawingType(*ConfigDataTemplateXml<ItemMake>::find("98")), DRAWING_PATTERN);
    EXPECT_EQ(items.getDrawingType(*ConfigDataTemplateXml<ItemMake>::find("97")), DRAWING_PATTERN);
    using Materials = std::vector<std::pair<std::string, int>>;
    // Slots 2 and 4 are skipped for their id "0"; the other two keep their slot order.
    EXPECT_EQ(items.getDrawingMaterial("100"), (Materials{{"m1", 2}, {"m3", 1}}));
    EXPECT_TRUE(items.getDrawingMaterial("missing").empty());
}

TEST_F(ItemModelTest, StyleScores) {
    // The position of the style picks the number: "c" is second in "ab;c", so 2030 scores the
    // second of "4;9", which is 9. "b" of 2020 has no number at its position and scores 0, as do a
    // partial name, an unknown item and an empty style.
    const struct {
        const char* id;
        const char* style;
        int score;
    } cases[] = {{"2020", "a", 5}, {"2020", "b", 0}, {"2030", "b", 0}, {"2030", "c", 9},
                 {"2010", "c", 7}, {"missing", "a", 0}, {"2040", "", 0}};
    for (const auto& c : cases) EXPECT_EQ(itemModel().getStyleScore(c.id, c.style), c.score) << c.id << " " << c.style;
}

TEST_F(ItemModelTest, TheStyleAndTagFilter) {
    // Each filter holds the wanted styles, then the wanted tags; an empty list asks for nothing.
    // All wanted tags must be on the row, in whatever order, so {"x", "z"} fails on "x;y". An item
    // without a Property row passes whatever is asked.
    const struct {
        const char* id;
        ItemFilter filter;
        bool passes;
    } cases[] = {
        {"2010", {{"c"}, {"y"}}, true},
        {"2010", {{"a", "b"}, {}}, true},
        {"2010", {{}, {"y", "x"}}, true},
        {"2010", {{"d"}, {}}, false},
        {"2010", {{}, {"x", "z"}}, false},
        {"2010", {{}, {}}, true},
        {"2020", {{"a", "b"}, {"x"}}, true},
        {"2020", {{}, {"x", "x"}}, false},  // more wanted tags than the row has
        {"2041", {{"zz"}, {"zz"}}, true},    // no Property row
        {"100", {{"c"}, {}}, true},          // the recipe item's row
        {"100", {{"a"}, {}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(itemModel().filterProp(c.id, c.filter), c.passes) << c.id;
}

TEST_F(ItemModelTest, UnlockByLevelAndStage) {
    ItemModel& items = itemModel();
    EXPECT_FALSE(items.isUnLock("2030")) << "unlock grade 6 at level 5";
    // Reaching the grade is enough, it need not be exceeded.
    gameData().getPlayer().level = 6;
    EXPECT_TRUE(items.isUnLock("2030"));
    EXPECT_FALSE(items.isUnLock("2031")) << "no chapter is open before the save is in";
    // Even an empty save opens chapter 1, which is what unlocks its first stage.
    chapter_save::load("{}");
    EXPECT_TRUE(items.isUnLock("2031")) << "the first stage of a chapter is open";
    EXPECT_FALSE(items.isUnLock("2032"));
    // One star on stage 10101 counts as passing it and opens the next stage, 10102.
    chapter_save::stars({{"10101", 1}});
    EXPECT_TRUE(items.isUnLock("2032"));
    EXPECT_FALSE(items.isUnLock("2033")) << "a stage without a row stays locked";
    EXPECT_FALSE(items.isUnLock("missing"));
}

TEST_F(ItemModelTest, NewStateMarks) {
    ItemModel& items = itemModel();
    // The mark is written before the level check because 2040 unlocks at grade 5, the level
    // checked next; an existing entry must win over the check.
    items.setItemNewState("2040", false);
    items.checkUnlockItemByLv(5);
    EXPECT_FALSE(items.isNew("2040")) << "a mark already set to false stays";
    items.checkUnlockItemByLv(6);
    EXPECT_TRUE(items.isNew("2030"));
    // 2041 carries unlockGrade -1, so a plain comparison with the argument would mark it as new.
    items.checkUnlockItemByLv(-1);
    EXPECT_FALSE(items.isNew("2041"));
    // Marks the goods whose unlockChapter is this stage, here 2032.
    items.checkUnlockItemByChapter("10102");
    EXPECT_TRUE(items.isNew("2032"));
    EXPECT_FALSE(items.isNew("missing"));
    items.clearNewItem();
    EXPECT_FALSE(items.isNew("2030"));
}

TEST_F(ItemModelTest, TheStudioListOrder) {
    gameData().getPlayer().ownGoods = {{"99", 1}, {"100", 1}};
    // As text "100" sorts before "99", because '1' is less than '9'; a numeric sort would turn the
    // two round.
    EXPECT_EQ(keys(itemModel().getDrawingListByType(DRAWING_STICKER, {})), (std::vector<std::string>{"100", "99"}))
        << "both owned and unlocked: by key as text";
    // With only 99 owned, ownership outranks the key and the order flips.
    gameData().getPlayer().ownGoods = {{"99", 1}};
    EXPECT_EQ(keys(itemModel().getDrawingListByType(DRAWING_STICKER, {})), (std::vector<std::string>{"99", "100"}));
    // Neither design is owned or has an Item row, yet both are listed.
    EXPECT_EQ(keys(itemModel().getDrawingListByType(DRAWING_PATTERN, {})), (std::vector<std::string>{"97", "98"}));
    EXPECT_EQ(keys(itemModel().getDrawingListByType(DRAWING_STICKER, {{"a"}, {}})), (std::vector<std::string>{"99"}))
        << "the recipe item's row filters (\"ab\" is no \"a\"); an item without a row passes";
}

TEST_F(ItemModelTest, TheShopListOrder) {
    // 2030 locked (grade 6), 2031 open, 2032 locked (stage), 2033 locked (no stage), 2034 no
    // Item row. The save is in: chapter 1 is open, nothing passed.
    chapter_save::load("{}");
    // Unlocked goods lead, so 2031 is first despite its sortID 2. Among the locked ones sortID
    // decides, 1 before 3, and the tie of 2032 and 2033 comes out in key order. 2034 is dropped
    // for want of an Item row.
    EXPECT_EQ(keys(itemModel().getShopListByType(ITEM_STICKER, {}, 1)),
              (std::vector<std::string>{"2031", "2032", "2033", "2030"}));
    itemModel().setItemNewState("2030", true);
    gameData().getPlayer().ownGoods["2031"] = 1;
    gameData().getPlayer().level = 6;
    // Both 2030 and 2031 are open now, and 2030 leads although its sortID is 3 against 2: the new
    // mark and the ownership of the other weigh more than sortID. An owned sticker stays in the
    // list, unlike an owned design.
    EXPECT_EQ(keys(itemModel().getShopListByType(ITEM_STICKER, {}, 1)),
              (std::vector<std::string>{"2030", "2031", "2032", "2033"}));
    EXPECT_TRUE(itemModel().getShopListByType(ITEM_STICKER, {}, 2).empty());
    // Equal sortIDs again fall back to key order; the lower price of 101 does not move it forward.
    EXPECT_EQ(keys(itemModel().getShopListByType(ITEM_DRAWING, {}, 2)), (std::vector<std::string>{"100", "101"}));
    gameData().getPlayer().ownGoods["100"] = 1;
    EXPECT_EQ(keys(itemModel().getShopListByType(ITEM_DRAWING, {}, 2)), (std::vector<std::string>{"101"}))
        << "an owned crafted design is not on sale";
}

// The list keeps what only the tables decide until either table is read again: a reloaded
// Item table moves a goods to another kind, a reloaded ItemBuy table takes one off sale.
TEST_F(ItemModelTest, TheShopListFollowsReloadedTables) {
    chapter_save::load("{}");
    gameData().getPlayer().level = 6;
    // Asks once before the tables change, so a list kept from this call would show up as a stale
    // answer below. It is empty because 2040, the one jewel with a grade, and 2041 have no ItemBuy
    // row.
    ASSERT_EQ(keys(itemModel().getShopListByType(ITEM_JEWEL, {}, 1)), std::vector<std::string>{});
    _scope->writeTable("configXml/Item.xml", R"(
        <Item Key="2030" type="40" unlockGrade="-1" unlockChapter="-1"/>
        <Item Key="2031" type="30" unlockGrade="-1" unlockChapter="-1"/>)");
    // Drops the parsed rows; the next lookup then reads the file just rewritten.
    ConfigDataTemplateXml<Item>::Release();
    EXPECT_EQ(keys(itemModel().getShopListByType(ITEM_JEWEL, {}, 1)), (std::vector<std::string>{"2030"}));
    EXPECT_EQ(keys(itemModel().getShopListByType(ITEM_STICKER, {}, 1)), (std::vector<std::string>{"2031"}));
    // 2030 is still a jewel in the Item table but no longer has an offer, so it has to leave the
    // list through this table alone.
    _scope->writeTable("configXml/ItemBuy.xml", R"(<ItemBuy Key="2031" shopType="1" price="20" sortID="2"/>)");
    ConfigDataTemplateXml<ItemBuy>::Release();
    EXPECT_EQ(keys(itemModel().getShopListByType(ITEM_JEWEL, {}, 1)), std::vector<std::string>{});
    EXPECT_EQ(keys(itemModel().getShopListByType(ITEM_STICKER, {}, 1)), (std::vector<std::string>{"2031"}));
}

// Each entry carries what a page shows of its goods, in the list's order: the price, the
// currency's row (a change of currency between neighbours, and none for an unknown one) and
// the icon name.
TEST_F(ItemModelTest, ShopEntriesCarryPriceCurrencyAndIcon) {
    // 1001 and 1002 are here as currencies, since moneyType names an Item key. The icon names
    // cover a long text, short ones and an empty one.
    _scope->writeTable("configXml/Item.xml", R"(
        <Item Key="1001" type="0" unlockGrade="-1" unlockChapter="-1" icon="coin.png"/>
        <Item Key="1002" type="0" unlockGrade="-1" unlockChapter="-1" icon="gem.png"/>
        <Item Key="2041" type="40" unlockGrade="-1" unlockChapter="-1" icon="a-long-name-past-the-inline-text-of-a-string.png"/>
        <Item Key="2042" type="40" unlockGrade="-1" unlockChapter="-1" icon="b.png"/>
        <Item Key="2043" type="40" unlockGrade="-1" unlockChapter="-1" icon=""/>
        <Item Key="2044" type="40" unlockGrade="-1" unlockChapter="-1" icon="d.png"/>)");
    // The currency goes 1001, 1002, unknown, 1001, so a row carried over from the previous entry
    // would be caught at 2043, and a lost one at 2044.
    _scope->writeTable("configXml/ItemBuy.xml", R"(
        <ItemBuy Key="2041" shopType="1" moneyType="1001" price="10" sortID="1"/>
        <ItemBuy Key="2042" shopType="1" moneyType="1002" price="20" sortID="2"/>
        <ItemBuy Key="2043" shopType="1" moneyType="7777" price="30" sortID="3"/>
        <ItemBuy Key="2044" shopType="1" moneyType="1001" price="40" sortID="4"/>)");
    ConfigDataTemplateXml<Item>::Release();
    ConfigDataTemplateXml<ItemBuy>::Release();
    const ShopEntries& entries = itemModel().getShopEntries(ITEM_JEWEL, {}, 1);
    struct Expected {
        const char* key;
        int price;
        const char* currency;  // null: none
        const char* icon;
    };
    const Expected expected[] = {{"2041", 10, "1001", "a-long-name-past-the-inline-text-of-a-string.png"},
                                 {"2042", 20, "1002", "b.png"},
                                 {"2043", 30, nullptr, ""},
                                 {"2044", 40, "1001", "d.png"}};
    // Has to stop the test on a mismatch, because the loop uses the same index for the expected
    // array.
    ASSERT_EQ(entries.list.size(), std::size(expected));
    for (size_t k = 0; k < entries.list.size(); ++k) {
        const ShopListEntry& entry = entries.list[k];
        SCOPED_TRACE(expected[k].key);
        EXPECT_EQ(entry.offer->Key, expected[k].key);
        EXPECT_EQ(entry.price, expected[k].price);
        // Both sides replace a missing currency by the same text, so absence compares equal and no
        // null row is read.
        EXPECT_EQ(entry.currency ? entry.currency->Key : "(none)", expected[k].currency ? expected[k].currency : "(none)");
        EXPECT_EQ(entries.icon(entry), expected[k].icon);
    }
}

}  // namespace
