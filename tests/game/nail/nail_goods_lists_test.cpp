// The design model's goods questions: menu lists in the polish order, pattern colours,
// condition lists in the offer order, the distinct-goods count a condition accepts, the theme
// chapter's goods limit, the score inputs and the recommendations of picture and theme stages
// (seeded). Tables are the tests' own; no lookup inserts a row.
#include "game/nail/NailSceneModel.h"

#include "config/ChapterTables.h"
#include "config/GoodsTables.h"
#include "config/NailDesignTables.h"
#include "data/GameData.h"
#include "engine/base/Random.h"
#include "engine/platform/Log.h"
#include "framework/sprite/ZQSprite.h"
#include "support/PlayerStateFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

using morvaxen_Nail::NailPattern;
using morvaxen_Nail::NailSceneModel;
using List = std::vector<std::string>;

// Sorts its own copy, so the caller's list keeps its order. The recommendation tests use it where
// only the set of goods is being checked, and the order is plain text order.
List sorted(List list) {
    std::sort(list.begin(), list.end());
    return list;
}

// Each test starts from these small tables, a player who owns most of the goods, and a new model.
// The recommendation fixture below derives from it and adds the stage, picture and address tables.
// Changing a row here therefore moves the expectations of both groups of tests.
class NailGoodsListsTest : public salon_test::PlayerStateTest {
protected:
    void SetUp() override {
        PlayerStateTest::SetUp();
        // The type decides the menu a goods appears in: 10, 11 and 12 are answered for tab 0 with
        // groups 5, 6 and 7, type 20 for tab 10, type 30 for tab 8, type 40 for tab 9 and type 14
        // for tab 3.
        _scope->writeTable("configXml/Item.xml", R"(
            <Row Key="1001" type="0" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2101" type="10" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2102" type="10" unlockGrade="-1" unlockChapter="10105"/>
            <Row Key="2103" type="10" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2104" type="10" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2105" type="10" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2106" type="10" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2201" type="11" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2202" type="11" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2301" type="12" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2302" type="12" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="204010000" type="20" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2401" type="20" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2402" type="20" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2403" type="20" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2501" type="30" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2502" type="30" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2601" type="40" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2701" type="14" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2702" type="14" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="2703" type="14" unlockGrade="-1" unlockChapter="-1"/>
            <Row Key="20301001" type="30" unlockGrade="-1" unlockChapter="-1"/>)");
        // style and styleNum are parallel lists: 2501 with "Cool;Sweet" and "1;3" is worth 3 for
        // Sweet. 2104 must stay without a row, since several tests check what such a goods counts
        // as. The 100 of 2103 is large on purpose for the score test: counting it there by mistake
        // would give 115 instead of 15.
        _scope->writeTable("configXml/Property.xml", R"(
            <Row Key="2101" starLevel="3" style="Cool" styleNum="1" colour="red"/>
            <Row Key="2102" starLevel="5" style="Sweet" styleNum="7" tags="Heart" colour="pink"/>
            <Row Key="2103" starLevel="5" style="Sweet;Cool" styleNum="100;1" tags="Heart" colour="pink;white"/>
            <Row Key="2105" starLevel="5" style="Cool" styleNum="1"/>
            <Row Key="2106" starLevel="1" style="Sweet" styleNum="1"/>
            <Row Key="2401" starLevel="1" style="Sweet" styleNum="5" tags="Heart"/>
            <Row Key="2402" starLevel="4" style="Sweet" styleNum="1"/>
            <Row Key="2403" starLevel="0" style="Cool" styleNum="1"/>
            <Row Key="2501" starLevel="2" style="Cool;Sweet" styleNum="1;3" tags="Heart"/>
            <Row Key="2502" starLevel="2" style="Cool" styleNum="1"/>
            <Row Key="2601" starLevel="2" style="Sweet" styleNum="1" tags="Heart"/>)");
        // The goods 2701 to 2703 are not put into ownGoods below; they are listed when the player
        // has all that need names. 2101 and 2501 are owned, 9999 is not.
        _scope->writeTable("configXml/NailAll.xml", R"(
            <Row Key="1" id="2701" need="2101;2501"/>
            <Row Key="2" id="2702" need="2101;9999"/>
            <Row Key="3" id="2703" need=""/>)");
        _scope->writeTable("configXml/Condition.xml", R"(
            <Row Key="sweet" style="Sweet" num="1"/>
            <Row Key="jewel" itemType="40" num="1"/>)");
        // 2106 is left out, so it is the one plain polish the player does not own, and 777 is
        // owned without having an Item row.
        for (const char* id : {"1001", "2101", "2102", "2103", "2104", "2105", "2201", "2202", "2301", "2302",
                               "204010000", "2401", "2402", "2403", "2501", "2502", "2601", "777"}) {
            gameData().getPlayer().ownGoods[id] = 1;
        }
        // The value decides, not the presence of an entry: 2101 gets an entry with false and must
        // still sort as not new. Were it taken as new, its three stars would put it before 2104.
        for (const char* id : {"2103", "2104", "2403"}) gameData().getPlayer().newOrOldGoods[id] = true;
        gameData().getPlayer().newOrOldGoods["2101"] = false;
        // A new model for each test, because a model keeps the selected tabs, the filter and the
        // recommendations once they are set or computed.
        _model = std::make_unique<NailSceneModel>(nullptr);
    }
    void TearDown() override {
        // The model goes first, while the player data and tables of the base fixture are still
        // there.
        _model.reset();
        PlayerStateTest::TearDown();
    }

    NailSceneModel& model() { return *_model; }
    // A decoration sprite of a goods, as the editor makes one.
    static ZQSprite* decoration(const std::string& goodsId) {
        // The goods id travels in the sprite's user string; it is the only thing that ties the
        // sprite to a row, so counting and scoring a decoration depend on it.
        ZQSprite* sprite = ZQSprite::create();
        sprite->setUserString(goodsId);
        return sprite;
    }
    // Row counts of every table the goods questions read.
    static List tableSizes() {
        // Compared before and after a lookup of an unknown key. A lookup that made a default row
        // for the key would raise one of the sizes. The numbers are turned into text only so that
        // a List can hold them and a failure prints them all.
        return {std::to_string(ConfigDataTemplateXml<Item>::size()),
                std::to_string(ConfigDataTemplateXml<Property>::size()),
                std::to_string(ConfigDataTemplateXml<Condition>::size()),
                std::to_string(ConfigDataTemplateXml<ItemAddress>::size()),
                std::to_string(ConfigDataTemplateXml<ChapterNode>::size()),
                std::to_string(ConfigDataTemplateXml<PictureAll>::size()),
                std::to_string(ConfigDataTemplateXml<PictureSingle>::size()),
                std::to_string(ConfigDataTemplateXml<NailAll>::size())};
    }

    std::unique_ptr<NailSceneModel> _model;
};

TEST_F(NailGoodsListsTest, MenuListsByTabAndGroupInThePolishOrder) {
    struct Case {
        int tab;
        int group;
        List expected;
    };
    // Traced for tab 0, group 5: 2103 and 2104 are new, and five stars beat none. Of the rest,
    // 2102 and 2105 have five stars each, so the smaller id goes first, and 2101 with three stars
    // ends the list. In tab 10, 2403 is new and so stands before 2402, though it has no stars
    // against four.
    const Case cases[] = {
        // New first (2103 and 2104), then the higher star level, then the smaller id; 2104 has
        // no Property row and counts as no stars; "777" has no Item row.
        {0, 5, {"2103", "2104", "2102", "2105", "2101"}},
        {0, 6, {"2201", "2202"}},  // exactly the gradient polishes
        {0, 7, {"2301", "2302"}},
        {0, 4, {}},                // no such polish group
        // The no-pattern entry heads the list unsorted (though not new and without stars) and
        // is not listed twice although owned.
        {10, 5, {"204010000", "2403", "2402", "2401"}},
        {8, 5, {"2501", "2502"}},
        {9, 5, {"2601"}},
        {3, 5, {"2701", "2703"}},  // 2702 needs a goods the player lacks; 2703 needs nothing
        {1, 5, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model().getCurItemsPath(c.tab, c.group), c.expected) << "tab " << c.tab << " group " << c.group;
    }
}

TEST_F(NailGoodsListsTest, MenuListsFollowTheSelectedTabsAndTheFilter) {
    // Without arguments the list follows the tab selected for the whole hand, and on tab 0 the
    // polish group selected for it as well.
    model().setAllHandSelectedMenu1Item(8);
    EXPECT_EQ(model().getCurItemsPath(), (List{"2501", "2502"}));
    model().setAllHandSelectedMenu1Item(0);
    model().setAllHandSelectedNailPolish(6);
    EXPECT_EQ(model().getCurItemsPath(), (List{"2201", "2202"}));
    // The single finger has its own tab and polish group, read by getNailCurItemsPath. The whole
    // hand still stands on tab 0, group 6 here, so a mix-up of the two would answer 2201 first.
    model().setSingleFingerSelectedMenuOne(10);
    EXPECT_EQ(model().getNailCurItemsPath().front(), "204010000");
    model().setSingleFingerSelectedMenuOne(0);
    model().setSingleFingerSelectedNailPolish(7);
    EXPECT_EQ(model().getNailCurItemsPath(), (List{"2301", "2302"}));

    // The filter keeps goods of the wanted styles (and goods without a Property row); it does
    // not touch the no-pattern entry or the whole designs.
    model().refreshFilterData({{"Sweet"}, {}});
    EXPECT_EQ(model().getCurItemsPath(0, 5), (List{"2103", "2104", "2102", "2105", "2101"}))
        << "stored but off: no filtering";
    model().setOpenOrCloseFilter(true);
    // 2105 and 2101 are Cool only and drop out. 2103 carries both styles, and one wanted style is
    // enough to stay. The order of the goods that remain is the same as without the filter.
    EXPECT_EQ(model().getCurItemsPath(0, 5), (List{"2103", "2104", "2102"}));
    EXPECT_EQ(model().getCurItemsPath(10, 5), (List{"204010000", "2402", "2401"}));
    EXPECT_EQ(model().getCurItemsPath(3, 5), (List{"2701", "2703"}));
}

TEST_F(NailGoodsListsTest, PatternColoursArePlainThenTexturePolish) {
    // The capture has to exist before the call, since it is the call that logs the unknown goods.
    engine::LogCapture log;
    // Two runs one after the other, each sorted by itself: type 10 as in the menu, then type 12.
    // The gradient polishes 2201 and 2202 are owned but must not appear as pattern colours.
    EXPECT_EQ(model().getAllNailPolish(), (List{"2103", "2104", "2102", "2105", "2101", "2301", "2302"}));
    EXPECT_TRUE(log.contains("------------------------not found item: 777", "ZQUtils"));
    // The owned goods 777 is logged and skipped, and asking for it has not made an Item row.
    EXPECT_EQ(ConfigDataTemplateXml<Item>::find("777"), nullptr);
}

TEST_F(NailGoodsListsTest, OfferOrderOfAConditionList) {
    // This test replaces the Item table with its own. 3005, 3006 and 3007 ask for grade 99, which
    // the player has not reached, so they form the locked part of the list.
    _scope->writeTable("configXml/Item.xml", R"(
        <Row Key="1001" type="10" unlockGrade="-1" unlockChapter="-1"/>
        <Row Key="3001" type="30" unlockGrade="-1" unlockChapter="-1"/>
        <Row Key="3002" type="30" unlockGrade="-1" unlockChapter="-1"/>
        <Row Key="3003" type="30" unlockGrade="-1" unlockChapter="-1"/>
        <Row Key="3004" type="30" unlockGrade="-1" unlockChapter="-1"/>
        <Row Key="3005" type="30" unlockGrade="99" unlockChapter="-1"/>
        <Row Key="3006" type="30" unlockGrade="99" unlockChapter="-1"/>
        <Row Key="3007" type="30" unlockGrade="99" unlockChapter="-1"/>
        <Row Key="3008" type="30" unlockGrade="-1" unlockChapter="-1"/>
        <Row Key="3009" type="30" unlockGrade="-1" unlockChapter="-1"/>
        <Row Key="3010" type="30" unlockGrade="-1" unlockChapter="-1"/>
        <Row Key="3011" type="30" unlockGrade="-1" unlockChapter="-1"/>
        <Row Key="3012" type="30" unlockGrade="-1" unlockChapter="-1"/>)");
    std::string properties;
    // 3009 is left out of the loop so that it has no Property row. All the others get one star,
    // which leaves the source and the id to decide between them; 3011 alone is written apart, with
    // five stars and a single colour.
    for (const char* id : {"1001", "3001", "3002", "3003", "3004", "3005", "3006", "3007", "3008", "3010", "3012"}) {
        properties += std::string("<Row Key=\"") + id + "\" starLevel=\"1\" colour=\"pink;white\"/>";
    }
    properties += R"(<Row Key="3011" starLevel="5" colour="pink"/>)";
    _scope->writeTable("configXml/Property.xml", properties);
    // 3001 and 3008 have no address. For 3001 this only moves it behind 3010, because it is owned;
    // 3008 is not owned and therefore falls out.
    _scope->writeTable("configXml/ItemAddress.xml", R"(
        <Row Key="3002" address="1|Boutique|0"/>
        <Row Key="3003" address="3|Design|3001"/>
        <Row Key="3004" address="10|Chapter|10101"/>
        <Row Key="3005" address="1|Boutique|0"/>
        <Row Key="3006" address="10|Chapter|10101"/>
        <Row Key="3007" address="3|Design|3001"/>
        <Row Key="3009" address="1|Boutique|0"/>
        <Row Key="3010" address="1|Boutique|0"/>
        <Row Key="3011" address="1|Boutique|0"/>
        <Row Key="3012" address="1|Boutique|0"/>)");
    _scope->writeTable("configXml/Condition.xml", R"(
        <Row Key="stickers" itemType="30" num="1"/>
        <Row Key="pinkAndWhite" itemType="30" colour="pink;white" num="1"/>)");
    // The goods given in SetUp are removed first, so that exactly these four are owned.
    gameData().getPlayer().ownGoods.clear();
    for (const char* id : {"1001", "3001", "3009", "3010"}) gameData().getPlayer().ownGoods[id] = 1;

    // Owned (3010 with an address before 3001 without), then obtainable and unlocked by source
    // words Boutique, Design, Chapter (3011's five stars before 3002, 3002 before 3012 by id),
    // then locked by Chapter, Boutique, Design. 3008 can be neither owned nor obtained, 3009
    // has no Property row, 1001 is no sticker.
    EXPECT_EQ(model().getLimitItems("stickers"),
              (List{"3010", "3001", "3011", "3002", "3012", "3003", "3004", "3006", "3005", "3007"}));
    // Both colours must occur: 3011 is only pink.
    const List both = model().getLimitItems("pinkAndWhite");
    // The colours of a condition are joined by "and": a goods needs pink as well as white.
    EXPECT_EQ(std::count(both.begin(), both.end(), "3011"), 0);
    // The ten stickers of the list above less 3011. The count makes sure that the colour condition
    // drops nothing else.
    EXPECT_EQ(both.size(), 9u);

    // Taken after the successful lookups, so that the comparison covers only the lookup of the
    // unknown condition.
    const List before = tableSizes();
    engine::LogCapture log;
    EXPECT_TRUE(model().getLimitItems("missing").empty());
    EXPECT_TRUE(log.contains("no Condition row \"missing\""));
    EXPECT_EQ(tableSizes(), before) << "no lookup inserts a row";
}

TEST_F(NailGoodsListsTest, LimitNumCountsDistinctDesignGoodsButNoColour) {
    // The same polish on three fingers is one goods, so it adds 1 to the count and not 3.
    for (int finger = 0; finger < 3; ++finger) model().setNailPolish(finger, "2102");
    model().setNailPattern(0, NailPattern{"2401", "2103", 0.5f});  // 2103 is Sweet too, but a colour
    model().addStickers(3, decoration("2501"));
    // A sticker goods placed through addJewelry. It is Cool, so it does not disturb the Sweet
    // count.
    model().addJewelry(4, decoration("2502"));
    EXPECT_EQ(model().getLimitNum("sweet"), 3) << "2102 once, 2401, 2501";
    // The type is taken from the Item row of the goods, where 2502 has type 30, and not from the
    // list that holds the sprite.
    EXPECT_EQ(model().getLimitNum("jewel"), 0) << "2502 is a sticker's goods, though on the jewel list";
    model().addJewelry(4, decoration("2601"));
    EXPECT_EQ(model().getLimitNum("jewel"), 1);
    // An unknown condition counts as 0 and is no error for the caller.
    EXPECT_EQ(model().getLimitNum("missing"), 0);
}

TEST_F(NailGoodsListsTest, ThemeChapterHoldsAtMostTenGoods) {
    const char* const polish[] = {"2101", "2102", "2103", "2104", "2105"};
    const char* const patterns[] = {"2401", "2402", "2403", "2501", "2502"};
    for (int finger = 0; finger < 5; ++finger) model().setNailPolish(finger, polish[finger]);
    // 2501, and later 2502, are sticker goods used as pattern ids. The limit counts distinct ids,
    // so any ten different ones serve to reach it.
    for (int finger = 0; finger < 4; ++finger) model().setNailPatternId(finger, patterns[finger]);
    // Five polishes and four patterns. The count is asserted because the next expectations only
    // test the limit when the design stands exactly one below it.
    ASSERT_EQ(model().getUsedGoods().size(), 9u);
    model().setGameKind(morvaxen_Nail::kGameThemeChapter);
    EXPECT_TRUE(model().canAddThisGoods("2601")) << "9 used: anything";

    model().setNailPatternId(4, patterns[4]);
    ASSERT_EQ(model().getUsedGoods().size(), 10u);
    EXPECT_FALSE(model().canAddThisGoods("2601")) << "10 used: nothing new";
    EXPECT_TRUE(model().canAddThisGoods("2103")) << "10 used: what is in the design";
    // The design still holds its ten goods, so only the changed game kind can make the answer true
    // again.
    for (int kind : {morvaxen_Nail::kGamePictureChapter, morvaxen_Nail::kGameContest, morvaxen_Nail::kGameOther}) {
        model().setGameKind(kind);
        EXPECT_TRUE(model().canAddThisGoods("2601")) << "game kind " << kind;
    }
}

TEST_F(NailGoodsListsTest, ScoreInputsOverTheDistinctDesignGoods) {
    model().setNailPolish(0, "2102");
    model().setNailPolish(1, "2102");
    model().setNailPattern(2, NailPattern{"2401", "2103", 0.5f});
    model().addStickers(3, decoration("2501"));
    // The value is looked up at the position of the style: 2501 lists Cool first with 1 and Sweet
    // second with 3, so it adds 3. With 2102 counted on both fingers the sum would be 22 instead
    // of 15.
    EXPECT_EQ(model().getStyleScore("Sweet"), 7 + 5 + 3) << "2102 once, 2401, 2501; not the colour 2103";
    // A style is compared as a whole, so the beginning of a name matches nothing.
    EXPECT_EQ(model().getStyleScore("Swe"), 0);
    // 2102, 2401 and 2501 carry the tag and add one each. 2103 has it too but is here only the
    // colour of a pattern.
    EXPECT_EQ(model().getTagScore("Heart"), 3);
    EXPECT_EQ(model().getTagScore("Hear"), 0) << "the tag must equal";
    // The stars of 2102, 2401 and 2501, again each goods once and without the colour.
    EXPECT_EQ(model().getUnwornStar(), 5 + 1 + 2);
    gameData().getPlayer().usedItems["2501"] = 1;
    EXPECT_EQ(model().getUnwornStar(), 5 + 1) << "a goods worn in a contest gives no unworn stars";
}

// ----------------------------------------------------------------------- recommendations

class NailRecommendationTest : public NailGoodsListsTest {
protected:
    // The parent's goods and model are set up first; the tables below are added before a test asks
    // the model for recommendations.
    void SetUp() override {
        NailGoodsListsTest::SetUp();
        // Stage 10102 points to a picture that has no row, and 10103 names the condition
        // "missing", which has none either. Both are there to show that a broken reference leaves
        // nothing behind and stops nothing.
        _scope->writeTable("configXml/ChapterNode.xml", R"(
            <Row Key="10101" fightType="1" picId="5"/>
            <Row Key="10102" fightType="1" picId="404"/>
            <Row Key="10103" fightType="2" RecommendCount="2" conditionId="jewel;missing"/>
            <Row Key="10108" fightType="1" picId="6"/>)");
        // The third finger of picture 5 names a single that does not exist; the other two must
        // still be recommended.
        _scope->writeTable("configXml/PictureAll.xml", R"(
            <Row Key="5" finger1="s1" finger2="s2" finger3="missing"/>
            <Row Key="6" finger1="s2"/>
            <Row Key="7" finger1="s3"/>)");
        // s1 and s2 share the polish 2101 and the sticker 2501, which is what lets the picture
        // test see whether a goods is listed twice.
        _scope->writeTable("configXml/PictureSingle.xml", R"(
            <Row Key="s1" nailColorId="2101" textureId="2401" textureColor="2103" stickers="2501;2502"
                 stiSizes="1;1" stiRots="0;0" stiPosXs="0;0" stiPosYs="0;0" jewelrys="2601" jewSizes="1"
                 jewRots="0" jewPosXs="0" jewPosYs="0"/>
            <Row Key="s2" nailColorId="2101" stickers="2501" stiSizes="1" stiRots="0" stiPosXs="0" stiPosYs="0"/>
            <Row Key="s3" nailColorId="2101" stickers="20301001" stiSizes="1" stiRots="0" stiPosXs="0"
                 stiPosYs="0"/>)");
        // Candidates of stage 10103: 2101 and 2102 (its first source is after the stage, its
        // second before), 2104 through the studio goods 2701; not 2103 (its stage is not
        // before), 2105 (a source of two parts) or 2106 (an unknown source kind).
        _scope->writeTable("configXml/ItemAddress.xml", R"(
            <Row Key="2101" address="1|Boutique|0"/>
            <Row Key="2102" address="1|Boutique|0;10|Chapter|10102"/>
            <Row Key="2103" address="10|Chapter|10103"/>
            <Row Key="2104" address="3|Design|2701"/>
            <Row Key="2105" address="1|Boutique"/>
            <Row Key="2106" address="7|Elsewhere|0"/>
            <Row Key="2401" address="1|Boutique|0"/>
            <Row Key="2402" address="1|Boutique|0"/>
            <Row Key="2501" address="1|Boutique|0"/>
            <Row Key="2502" address="1|Boutique|0"/>
            <Row Key="2601" address="1|Boutique|0"/>
            <Row Key="2701" address="1|Boutique|0"/>
            <Row Key="9999" address="1|Boutique|0"/>)");
    }
    // Writes the stage straight into the model's entry data. It does not clear a list that was
    // already computed, so it has to come before the first question for recommendations.
    void enter(const std::string& stageId, int gameKind) {
        model().getEnterData().ids[NailEnterData::kStageKey] = stageId;
        model().getEnterData().kind = NailEnterData::kChapterStage;
        model().setGameKind(gameKind);
    }
};

TEST_F(NailRecommendationTest, PictureStageRecommendsThePicturesGoodsOnce) {
    enter("10101", morvaxen_Nail::kGamePictureChapter);
    // Nothing is computed ahead of time: the list stays empty until getRecommenData asks for it.
    EXPECT_TRUE(model().recommenDataEmpty());
    const List first = model().getRecommenData();
    // Unlike the counts and scores, the recommendations include the colour of a pattern: 2103
    // comes from the textureColor of s1.
    EXPECT_EQ(sorted(first), (List{"2101", "2103", "2401", "2501", "2502", "2601"}));
    EXPECT_FALSE(model().recommenDataEmpty());

    // Computed once per model: a changed stage does not change it.
    model().getEnterData().ids[NailEnterData::kStageKey] = "10108";
    // Compared unsorted, so the order is kept too. A new computation for stage 10108 would have
    // brought 20301001 to the front.
    EXPECT_EQ(model().getRecommenData(), first);

    engine::random::seed(7);
    const std::string pick = model().getRandomRecommenData();
    EXPECT_NE(std::find(first.begin(), first.end(), pick), first.end());
    engine::random::seed(7);
    // The seed is set again right before the second pick, because the first one has already moved
    // the generator on.
    EXPECT_EQ(model().getRandomRecommenData(), pick) << "seeded picks repeat";
}

TEST_F(NailRecommendationTest, NothingToRecommendAnswersAnEmptyId) {
    const List before = tableSizes();
    struct Case {
        const char* stage;  // nullptr: no stage id under key 0
        const char* why;
    };
    // All three cases end in an empty list, and a random pick from it must answer an empty id
    // instead of choosing an index.
    for (const Case& c : {Case{nullptr, "no stage id"}, Case{"10109", "no ChapterNode row"},
                          Case{"10102", "no PictureAll row"}}) {
        // A model and a log capture of its own for each case, so that no list or message of the
        // case before can satisfy the checks.
        NailSceneModel fresh(nullptr);
        if (c.stage) fresh.getEnterData().ids[NailEnterData::kStageKey] = c.stage;
        engine::LogCapture log;
        EXPECT_EQ(fresh.getRandomRecommenData(), "") << c.why;
        EXPECT_TRUE(log.contains("no recommen data..")) << c.why;
        EXPECT_TRUE(fresh.recommenDataEmpty()) << c.why;
    }
    EXPECT_EQ(tableSizes(), before) << "no lookup inserts a row";
}

TEST_F(NailRecommendationTest, StageTenOhEightStartsWithItsTutorialSticker) {
    enter("10108", morvaxen_Nail::kGamePictureChapter);
    // Not in the list: it takes the first entry's place.
    model().setRecommendData({"2101", "2501"});
    // 2101 is gone altogether: the length stays two, so the tutorial sticker costs one goods.
    EXPECT_EQ(model().getRecommenData(), (List{"20301001", "2501"}));
    // In the list: it changes places with the first entry.
    model().setRecommendData({"2101", "2501", "20301001"});
    // Here nothing is lost. 2101 moves to the place where the sticker stood, which is the end.
    EXPECT_EQ(model().getRecommenData(), (List{"20301001", "2501", "2101"}));
    // An empty list becomes that one goods.
    model().setRecommendData({});
    EXPECT_EQ(model().getRecommenData(), (List{"20301001"}));
    // Other stages keep their list.
    enter("10101", morvaxen_Nail::kGamePictureChapter);
    model().setRecommendData({"2101", "2501"});
    EXPECT_EQ(model().getRecommenData(), (List{"2101", "2501"}));

    // Computed: picture 6 holds 2101 and 2501 only.
    NailSceneModel fresh(nullptr);
    fresh.getEnterData().ids[NailEnterData::kStageKey] = "10108";
    const List computed = fresh.getRecommenData();
    // Still two goods, because the sticker takes a place and is not added. Which of 2101 and 2501
    // gave way is left open.
    ASSERT_EQ(computed.size(), 2u);
    EXPECT_EQ(computed.front(), "20301001");
}

TEST_F(NailRecommendationTest, ThemeStageRecommendsByConditionsClassesAndCount) {
    // Stage 10103 wants Sweet with the tag Heart. Polish candidates: 2101 (Cool: dropped),
    // 2102 (Sweet: a style match), 2104 (no Property row: dropped). Decorations: 2401 and 2601
    // (Sweet with Heart), 2402 (Sweet), 2501 (Cool first but carrying Sweet: all), 2502 (Cool:
    // dropped). The condition "jewel" moves one jewel (2601) in first; "missing" has no row.
    struct Case {
        int recommendCount;
        int gameKind;
        List expected;
    };
    // The count asks for n decorations beside the polish, n + 1 goods in all. With 2 the polish
    // and the jewel leave one place, taken by 2401 as the full match; 3 adds 2402, which has only
    // the style, and 4 adds 2501 from the last class. The jewel of the condition goes in even when
    // the count is already reached, as the case with 0 shows.
    const Case cases[] = {
        {0, morvaxen_Nail::kGameThemeChapter, {"2102", "2601"}},  // already n + 1 = 1 after the polish
        {2, morvaxen_Nail::kGameThemeChapter, {"2102", "2401", "2601"}},
        {3, morvaxen_Nail::kGameThemeChapter, {"2102", "2401", "2402", "2601"}},
        {4, morvaxen_Nail::kGameThemeChapter, {"2102", "2401", "2402", "2501", "2601"}},
        {9, morvaxen_Nail::kGameThemeChapter, {"2102", "2401", "2402", "2501", "2601"}},  // all there are
        {0, morvaxen_Nail::kGameOther, {"2102"}},  // no conditions outside a theme chapter
    };
    for (const Case& c : cases) {
        _scope->writeTable("configXml/ChapterNode.xml", "<Row Key=\"10103\" fightType=\"2\" RecommendCount=\"" +
                                                            std::to_string(c.recommendCount) +
                                                            "\" conditionId=\"jewel;missing\"/>");
        // The stage row may still be loaded from the case before. Without the release the next
        // model could go on with the old RecommendCount.
        ConfigDataTemplateXml<ChapterNode>::Release();
        // Each class that is used up here holds one goods, so the set must be the same for every
        // seed.
        for (uint32_t seed : {1u, 2u, 3u}) {
            engine::random::seed(seed);
            // A model computes its list once, so each seed needs a new one.
            NailSceneModel fresh(nullptr);
            fresh.getEnterData().ids[NailEnterData::kStageKey] = "10103";
            fresh.getEnterData().kind = NailEnterData::kChapterStage;
            fresh.setGameKind(c.gameKind);
            fresh.setStyleAndTag({"Sweet"}, "Heart");
            EXPECT_EQ(sorted(fresh.getRecommenData()), c.expected)
                << "RecommendCount " << c.recommendCount << " game kind " << c.gameKind << " seed " << seed;
        }
    }
}

TEST_F(NailRecommendationTest, ThemePolishIsAnOwnedOneWhenThePlayerOwnsOne) {
    // Only these two goods can be obtained now. That leaves two Sweet polishes, 2102 owned and
    // 2106 not, and no decorations, so each list holds just the polish although the stage has a
    // RecommendCount of 2.
    _scope->writeTable("configXml/ItemAddress.xml", R"(
        <Row Key="2102" address="1|Boutique|0;10|Chapter|10102"/>
        <Row Key="2106" address="1|Boutique|0"/>)");
    enter("10103", morvaxen_Nail::kGameOther);
    model().setStyleAndTag({"Sweet"}, "");
    std::set<std::string> picked;
    // With an unweighted choice between the two polishes 2106 would turn up among twelve seeds, so
    // the same answer each time shows that ownership comes first.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        engine::random::seed(seed);
        NailSceneModel fresh(nullptr);
        // Only the entry data is copied. The style has to be set again on each new model, while
        // the tag stays empty so that style alone sorts the polishes.
        fresh.getEnterData() = model().getEnterData();
        fresh.setStyleAndTag({"Sweet"}, "");
        EXPECT_EQ(fresh.getRecommenData(), (List{"2102"})) << "2106 is not owned";
    }
    // Now neither polish is owned, and both are equal candidates.
    gameData().getPlayer().ownGoods.erase("2102");
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        engine::random::seed(seed);
        NailSceneModel fresh(nullptr);
        fresh.getEnterData() = model().getEnterData();
        fresh.setStyleAndTag({"Sweet"}, "");
        const List list = fresh.getRecommenData();
        // Asserted and not only expected, because front() on an empty list is undefined.
        ASSERT_EQ(list.size(), 1u);
        picked.insert(list.front());
    }
    // Both must have been picked at least once. The seeds are fixed, so the result does not change
    // from run to run.
    EXPECT_EQ(picked, (std::set<std::string>{"2102", "2106"})) << "none owned: any of the class, at random";

    // Seeded: the same seed gives the same recommendations.
    auto withSeed = [&](uint32_t seed) {
        // Seeds before the model is made and asked, so that every random step of the computation
        // starts from the same state.
        engine::random::seed(seed);
        NailSceneModel fresh(nullptr);
        fresh.getEnterData() = model().getEnterData();
        fresh.setStyleAndTag({"Sweet"}, "");
        return fresh.getRecommenData();
    };
    EXPECT_EQ(withSeed(5), withSeed(5));
}

}  // namespace
