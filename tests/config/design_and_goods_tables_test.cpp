// Nail designs, patterns, goods properties, requirements and the goods tables against the
// sample pack.
#include "config/ConfigTables.h"
#include "engine/platform/Log.h"
#include "support/ConfigTestScope.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// GoogleTest builds a new fixture object for each test, so every test has a ConfigTestScope of its
// own and writes its replacement tables through that one.
class DesignAndGoodsTablesTest : public ::testing::Test {
protected:
    salon_test::ConfigTestScope scope_;
};

// Applies a pattern at slider position p to a fresh placement, so results do not add up from call
// to call. The pattern must have a row, because the result of find is used without a null test.
PatternPlacement slide(const char* pattern, float p) {
    PatternPlacement placement;  // at the base position, the nail's centre
    ConfigDataTemplateXml<PatternTemplate>::find(pattern)->apply(p, placement);
    return placement;
}

TEST_F(DesignAndGoodsTablesTest, PatternSlider) {
    // 20401001 moves along x from 10 points left (p 0) to 30 points right (p 1).
    EXPECT_FLOAT_EQ(slide("20401001", 0).x, -10.0f);
    EXPECT_FLOAT_EQ(slide("20401001", 1).x, 30.0f);
    // The slider is linear: -10 + 0.5 * (30 - -10) = 10.
    EXPECT_FLOAT_EQ(slide("20401001", 0.5f).x, 10.0f);
    // What a pattern does not move keeps its default, 0 for a position and 1 for a scale.
    EXPECT_FLOAT_EQ(slide("20401001", 1).y, 0.0f);
    EXPECT_FLOAT_EQ(slide("20401001", 1).scaleX, 1.0f);
    // 20401002 scales both axes from 0.5 to 1.5.
    EXPECT_FLOAT_EQ(slide("20401002", 0.5f).scaleX, 1.0f);
    EXPECT_FLOAT_EQ(slide("20401002", 0.5f).scaleY, 1.0f);
    // At p 0.5 the scale is 0.5 + 0.5 * 1.0 = 1, the same as an untouched one. This check at p 0
    // is the one that shows the y scale really changes.
    EXPECT_FLOAT_EQ(slide("20401002", 0).scaleY, 0.5f);
    // 20401003 scales x only; 20401004 has IsMove 2 and so scales too; 20401005 moves y only.
    EXPECT_FLOAT_EQ(slide("20401003", 1).scaleX, 2.0f);
    EXPECT_FLOAT_EQ(slide("20401003", 1).scaleY, 1.0f);
    EXPECT_FLOAT_EQ(slide("20401004", 1).scaleX, 1.2f);
    EXPECT_FLOAT_EQ(slide("20401004", 1).x, 0.0f);
    EXPECT_FLOAT_EQ(slide("20401005", 1).y, 40.0f);
    EXPECT_FLOAT_EQ(slide("20401005", 1).x, 0.0f);
    EXPECT_FLOAT_EQ(slide("20401005", 1).scaleX, 1.0f);
}

TEST_F(DesignAndGoodsTablesTest, StoredDesigns) {
    const PictureSingle* finger = ConfigDataTemplateXml<PictureSingle>::find("2060100102");
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->nailShapeNumber(), 2);
    EXPECT_FALSE(finger->hasPattern());
    std::vector<NailDecoration> stickers = finger->stickerList();
    // Asserted rather than expected, because the lines below read index 1.
    ASSERT_EQ(stickers.size(), 2u);
    EXPECT_EQ(stickers[1].goodsId, "20301001");
    EXPECT_FLOAT_EQ(stickers[1].scale, 0.6f);
    EXPECT_FLOAT_EQ(stickers[1].rotation, -20.0f);
    EXPECT_FLOAT_EQ(stickers[1].x, 5.0f);
    EXPECT_FLOAT_EQ(stickers[1].y, -18.0f);
    EXPECT_TRUE(finger->jewelList().empty());
    // Comparing vectors checks the order too: the two stickers come last, in the order of
    // stickerList.
    EXPECT_EQ(finger->goods(), (std::vector<std::string>{"20101007", "20301002", "20301001"}));

    const PictureSingle* patterned = ConfigDataTemplateXml<PictureSingle>::find("2060100101");
    EXPECT_TRUE(patterned->hasPattern());
    EXPECT_EQ(patterned->goods(), (std::vector<std::string>{"20101002", "20401004", "20101007", "20301001"}));

    const PictureAll* design = ConfigDataTemplateXml<PictureAll>::find("20601001");
    ASSERT_NE(design, nullptr);
    // A finger key without a row would show up as a null entry.
    for (const PictureSingle* single : design->fingers()) EXPECT_NE(single, nullptr);
    // Goods shared by several fingers are listed once. The list opens with the four goods of
    // 2060100101; of the three goods of 2060100102 only 20301002 is added, since the other two are
    // already there.
    EXPECT_EQ(design->goods(), (std::vector<std::string>{"20101002", "20401004", "20101007", "20301001", "20301002",
                                                         "20102003", "20401002", "20701001", "20701006"}));
}

TEST_F(DesignAndGoodsTablesTest, UnevenDecorationListsDescribeNoneWithOneWarning) {
    // There are two sticker ids but a single size, so the sticker columns do not match up. The
    // jewel columns hold one value each and do.
    scope_.writeTable(
        "configXml/PictureSingle.xml",
        R"(<Row Key="1" stickers="20301001;20301002" stiSizes="1" stiRots="0;0" stiPosXs="0;0" stiPosYs="0;0"
     jewelrys="20701001" jewSizes="1" jewRots="0" jewPosXs="0" jewPosYs="0"/>)");
    // Capturing starts before the first lookup, so warnings from loading the table would be
    // counted as well.
    engine::LogCapture log;
    const PictureSingle* row = ConfigDataTemplateXml<PictureSingle>::find("1");
    // One uneven column drops the whole sticker list, even the first sticker, which has all its
    // values. The jewels are judged separately and stay.
    EXPECT_TRUE(row->stickerList().empty());
    EXPECT_EQ(row->jewelList().size(), 1u);
    // Asked a second time on purpose: the count of 1 below shows that the warning is not repeated.
    row->stickerList();
    EXPECT_EQ(log.count("sticker lists differ in length"), 1u);
    // The total is 1 as well, so neither the loading nor the jewel list logged anything.
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST_F(DesignAndGoodsTablesTest, StyleAndTagScores) {
    const Property* rose = ConfigDataTemplateXml<Property>::find("20301002");  // Sweet;Elegant 40;30
    ASSERT_NE(rose, nullptr);
    // Styles and scores pair up by position, so the second style takes the second score.
    EXPECT_EQ(rose->styleScore("Elegant"), 30);
    EXPECT_EQ(rose->styleScore("Sweet"), 40);
    // A style name has to match in full; part of one scores 0.
    EXPECT_EQ(rose->styleScore("Swee"), 0);
    EXPECT_EQ(rose->styleScore("Cool"), 0);
    EXPECT_EQ(rose->styleLevels(), (std::vector<int>{3, 3}));
    EXPECT_EQ(Property::styleScoreOf("20301002", "Sweet"), 40);
    EXPECT_EQ(Property::styleScoreOf("1001", "Sweet"), 0);

    std::vector<std::string> goods = ConfigDataTemplateXml<PictureAll>::find("20601001")->goods();
    // Flower goods of the bouquet design: flower pattern, daisy and rose stickers.
    EXPECT_EQ(Property::tagScore(goods, "Flower"), 3);
    // This sticker is already among the design's goods. The score stays 3 because repeated goods
    // count once.
    goods.push_back("20301001");
    EXPECT_EQ(Property::tagScore(goods, "Flower"), 3);
    EXPECT_EQ(Property::tagScore(goods, "Ocean"), 1);
    EXPECT_EQ(Property::unwornStars("20301002", false), rose->starLevel);
    // With the flag true the same goods give no stars; with false they give their star level.
    EXPECT_EQ(Property::unwornStars("20301002", true), 0);
    EXPECT_EQ(Property::unwornStars("1001", false), 0);
}

TEST_F(DesignAndGoodsTablesTest, DrawingsTakeTheirMadeGoodsProperties) {
    // Pointers are compared, so the drawing has to lead to the very row of the goods it makes, not
    // to an equal one.
    EXPECT_EQ(Property::ofGoods("20801001"), ConfigDataTemplateXml<Property>::find("20301002"));
    EXPECT_EQ(Property::ofGoods("20301002"), ConfigDataTemplateXml<Property>::find("20301002"));
    // A material used in recipes has no properties, and the answer is the same null as for an
    // unknown id. Callers must test for it.
    EXPECT_EQ(Property::ofGoods("20901001"), nullptr);
    EXPECT_EQ(Property::ofGoods("424242"), nullptr);
}

// One case: the key of a condition, the goods tried against it and whether they should meet it.
struct Requirement {
    const char* condition;
    const char* goods;
    bool met;
};

TEST_F(DesignAndGoodsTablesTest, RequirementsOnGoods) {
    // Unknown goods are tried against both a style and a type condition, because the two look in
    // different tables.
    const Requirement cases[] = {
        {"1", "20301001", true},                     // tag Flower
        {"1", "20301003", false},                    // tag Heart
        {"2", "20301005", true},                     // a sticker
        {"2", "20701001", false},                    // a jewel
        {"3", "20103002", true},                     // colour "white;pink" holds pink and white
        {"3", "20102002", false},                    // blue and white only
        {"4", "20101003", true},                     // style text "Fresh;Sweet" holds Sweet
        {"4", "20101004", false},                    // Elegant
        {"5", "20103001", true},                     // glitter
        {"6", "20301002", true},                     // round sticker
        {"6", "20701001", false},                    // round, but a jewel
        {"7", "20401001", true},                     // striped pattern
        {"7", "20401002", false},                    // dots
        {"8", "20102001", true},                     // type 11 is in "10;11;12"
        {"8", "20301001", false}, {"1", "", false},  // an empty goods id meets nothing
        {"4", "424242", false},                      // no Property row
        {"8", "424242", false},                      // no Item row
    };
    for (const Requirement& c : cases) {
        const Condition* condition = ConfigDataTemplateXml<Condition>::find(c.condition);
        ASSERT_NE(condition, nullptr);
        // All cases share this line, so the message has to name the condition and goods that
        // failed.
        EXPECT_EQ(condition->isMetBy(c.goods), c.met) << "condition " << c.condition << ", goods " << c.goods;
    }
}

TEST_F(DesignAndGoodsTablesTest, RequirementTypeIsASubstringAndEmptyColumnsAcceptAll) {
    // Written before the first lookup in this test, so no Release is needed, unlike in the tests
    // that replace a table they have already read.
    scope_.writeTable("configXml/Condition.xml", R"(<Row Key="1" itemType="10" num="1"/><Row Key="2" num="1"/>)");
    scope_.writeTable("configXml/Item.xml",
                      R"(<Row Key="5" type="1"/><Row Key="6" type="10"/><Row Key="7" type="40"/>)");
    const Condition* tens = ConfigDataTemplateXml<Condition>::find("1");
    // Type 1 passes because "1" occurs inside the text "10". Type 40 fails below because "40" does
    // not.
    EXPECT_TRUE(tens->isMetBy("5"));
    EXPECT_TRUE(tens->isMetBy("6"));
    EXPECT_FALSE(tens->isMetBy("7"));
    EXPECT_TRUE(ConfigDataTemplateXml<Condition>::find("2")->isMetBy("7"));
    // A condition with no columns to check does not need the goods to exist.
    EXPECT_TRUE(ConfigDataTemplateXml<Condition>::find("2")->isMetBy("no such goods"));
}

TEST_F(DesignAndGoodsTablesTest, RequirementProgress) {
    const Condition* flowers = ConfigDataTemplateXml<Condition>::find("1");
    std::vector<std::string> design = {"20301001", "20301001", "20301003", "", "20401004"};
    // The repeated sticker counts once and the flower pattern once, which makes 2. The heart
    // sticker and the empty id add nothing.
    EXPECT_EQ(flowers->countMet(design), 2);
    EXPECT_TRUE(flowers->isSatisfiedBy(design));
    // The same goods worn twice count as 1, short of the 2 required.
    EXPECT_FALSE(flowers->isSatisfiedBy({"20301001", "20301001"}));
    EXPECT_EQ(flowers->progressText(1), "Wear 2 flower goods(1/2)");
    EXPECT_EQ(flowers->progressText(0), "Wear 2 flower goods(0/2)");
    Condition hostile;
    // The percent signs must come out unchanged: the table's text is data and must not be used as
    // a format string.
    hostile.limitInfo = "%s %d %n";
    hostile.num = 3;
    EXPECT_EQ(hostile.progressText(1), "%s %d %n(1/3)");
}

TEST_F(DesignAndGoodsTablesTest, StyleColours) {
    EXPECT_EQ(AttributeColor::colorOf("Sweet"), engine::Color4B(255, 140, 180, 255));
    // A style without a row gives opaque black.
    EXPECT_EQ(AttributeColor::colorOf("Unknown"), engine::Color4B(0, 0, 0, 255));
}

TEST_F(DesignAndGoodsTablesTest, UnlockRules) {
    std::set<std::string> open = {"10101", "10102"};
    // Captures the set by reference, so a stage inserted later counts as open without a new
    // function.
    auto isOpen = [&](const std::string& stage) { return open.count(stage) > 0; };
    EXPECT_TRUE(Item::isUnlocked("20101001", 1, isOpen));
    EXPECT_FALSE(Item::isUnlocked("20101005", 2, isOpen));  // level 3
    EXPECT_TRUE(Item::isUnlocked("20101005", 3, isOpen));
    EXPECT_FALSE(Item::isUnlocked("20301004", 10, isOpen));  // stage 10103
    open.insert("10103");
    // Level 1 is enough once the stage is open, while level 10 was not enough before. For these
    // goods the stage decides.
    EXPECT_TRUE(Item::isUnlocked("20301004", 1, isOpen));
    EXPECT_FALSE(Item::isUnlocked("424242", 10, isOpen));

    scope_.writeTable("configXml/Item.xml", R"(<Row Key="1" unlockGrade="-1" unlockChapter="99999"/>)");
    // Item was already read in this test, so its rows are released for the next lookup to load the
    // table just written.
    ConfigDataTemplateXml<Item>::Release();
    // Every stage counts as open here, so an unfinished stage cannot be the reason for the refusal
    // below.
    auto everything = [](const std::string&) { return true; };
    EXPECT_FALSE(Item::isUnlocked("1", 10, everything));  // its stage has no row
}

TEST_F(DesignAndGoodsTablesTest, GoodsBecomingNew) {
    // Only goods that open at exactly this level are listed: 20101005, which opens at level 3, is
    // not among them.
    EXPECT_EQ(Item::unlockedAtLevel(5), (std::vector<std::string>{"20103004", "20701004"}));
    // The unlockGrade column can itself hold -1, as in the row written in UnlockRules, so a plain
    // comparison could match such rows. The answer must still be empty.
    EXPECT_TRUE(Item::unlockedAtLevel(-1).empty());
    EXPECT_TRUE(Item::unlockedAtLevel(4).empty());
    EXPECT_EQ(Item::unlockedByStage("10105"), std::vector<std::string>{"20102004"});
}

TEST_F(DesignAndGoodsTablesTest, GoodsKinds) {
    for (int type : {10, 11, 12, 20, 30, 40}) EXPECT_TRUE(Item::isNailComponent(type)) << type;
    // 14 lies between 10 and 40 and is still no nail component, so a simple range test would be
    // wrong.
    for (int type : {0, 14, 80, 90}) EXPECT_FALSE(Item::isNailComponent(type)) << type;
    EXPECT_EQ(ConfigDataTemplateXml<Item>::find("20601002")->type, Item::kWholeHand);
}

TEST_F(DesignAndGoodsTablesTest, GoodsSources) {
    std::vector<ItemSource> sources = ConfigDataTemplateXml<ItemAddress>::find("20301004")->sources();
    // Asserted because both entries are read by index below.
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].kind, ItemAddress::kStage);
    EXPECT_EQ(sources[0].text, "Chapter 1-3");
    EXPECT_EQ(sources[0].argument, "10103");
    EXPECT_EQ(sources[1].kind, ItemAddress::kShop);
    // A row without an address, as a new object is, has no sources.
    ItemAddress none;
    EXPECT_TRUE(none.sources().empty());
}

TEST_F(DesignAndGoodsTablesTest, MalformedSourcesReadAsEmptyWithOneWarningEach) {
    // Split at ';' this makes five entries: "10|Stage", an empty one, "x|Shop|0", "3" and
    // "1|Boutique|0". The closing ';' does not add a sixth.
    scope_.writeTable("configXml/ItemAddress.xml", R"(<Row Key="1" address="10|Stage;;x|Shop|0;3;1|Boutique|0;"/>)");
    engine::LogCapture log;
    std::vector<ItemSource> sources = ConfigDataTemplateXml<ItemAddress>::find("1")->sources();
    ASSERT_EQ(sources.size(), 5u);
    EXPECT_EQ(sources[0].kind, 10);
    EXPECT_EQ(sources[0].text, "Stage");
    EXPECT_EQ(sources[0].argument, "");
    EXPECT_EQ(sources[1].kind, 0);
    EXPECT_EQ(sources[2].kind, 0);  // "x" is no number
    EXPECT_EQ(sources[2].text, "Shop");
    EXPECT_EQ(sources[3].kind, 3);
    EXPECT_EQ(sources[4].kind, 1);
    // The three are "10|Stage", the empty entry and "3". "x|Shop|0" has all its fields, so its bad
    // number reads as 0 without this warning.
    EXPECT_EQ(log.count("lacks fields"), 3u);
}

TEST_F(DesignAndGoodsTablesTest, ShopAndStudioPrices) {
    const ItemBuy* navy = ConfigDataTemplateXml<ItemBuy>::find("20101005");
    ASSERT_NE(navy, nullptr);
    EXPECT_EQ(navy->cost(3), 3LL * navy->price);
    // The largest int as a count: the product has to be worked out in 64 bits, since a price of 2
    // would already overflow 32.
    EXPECT_EQ(navy->cost(2147483647), 2147483647LL * navy->price);
    EXPECT_EQ(ItemBuy::priceOf("20101005"), navy->price);
    EXPECT_EQ(ItemBuy::priceOf("1001"), 0);
    // A price set by hand checks the result against a fixed number, 3 * 20 = 60, and not against
    // the table's own price.
    ItemBuy twenty;
    twenty.price = 20;
    EXPECT_EQ(twenty.cost(3), 60);

    const ItemMake* butterfly = ConfigDataTemplateXml<ItemMake>::find("20801002");
    ASSERT_NE(butterfly, nullptr);
    EXPECT_EQ(butterfly->materials(), (std::vector<GoodsCount>{{"20901002", 2}, {"20901001", 1}}));
    EXPECT_EQ(ConfigDataTemplateXml<ItemMake>::find("20801003")->materials().size(), 4u);
    // Three pieces cost 1200 of goods 1001, which is 400 apiece.
    EXPECT_EQ(butterfly->cost(3), (GoodsCount{"1001", 1200}));
    EXPECT_EQ(butterfly->studioPage(), ItemMake::kStickerPage);
    EXPECT_EQ(ConfigDataTemplateXml<ItemMake>::find("20801003")->studioPage(), ItemMake::kJewelPage);
    EXPECT_EQ(ConfigDataTemplateXml<ItemMake>::find("20801004")->studioPage(), ItemMake::kPatternPage);
    // Recipes are found by the goods they make, not by their own key: 20301006 leads to the row
    // 20801002. Goods that no recipe makes give null.
    EXPECT_EQ(ItemMake::recipeFor("20301006"), butterfly);
    EXPECT_EQ(ItemMake::recipeFor("20301001"), nullptr);
}

TEST_F(DesignAndGoodsTablesTest, EnergyPriceSteps) {
    // Turns a missing step into -1, so that null can be compared like a price.
    auto price = [](int n) {
        const Energy* step = Energy::forPurchase(n);
        return step ? step->num : -1;
    };
    EXPECT_EQ(price(1), 10);
    EXPECT_EQ(price(5), 80);
    // Past the last step the price stays at that of the last one.
    EXPECT_EQ(price(12), 80);
    // Purchases are counted from 1, so 0 has no step.
    EXPECT_EQ(price(0), -1);
    EXPECT_EQ(Energy::forPurchase(1)->currencyId(), "1002");

    // The keys leave a gap and reach two digits. As text "10" sorts before "2", so the last step
    // has to be found by number: purchase 12 must cost 9, not 6.
    scope_.writeTable("configXml/Energy.xml", R"(<Row Key="1" num="5"/><Row Key="2" num="6"/><Row Key="10" num="9"/>)");
    ConfigDataTemplateXml<Energy>::Release();
    EXPECT_EQ(price(2), 6);
    EXPECT_EQ(price(10), 9);
    EXPECT_EQ(price(12), 9);
}

TEST_F(DesignAndGoodsTablesTest, SpecialAwardSlots) {
    std::array<GoodsCount, 6> slots = ConfigDataTemplateXml<Gift>::find("1")->slots();
    EXPECT_EQ(slots[0], (GoodsCount{"1001", 500}));
    EXPECT_EQ(slots[3], (GoodsCount{"20301003", 1}));
    // The array has six places whatever the row holds; an empty goods id marks an unused one.
    EXPECT_EQ(slots[5].goodsId, "");
}

}  // namespace
