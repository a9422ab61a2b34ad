// The design model: its fresh state, the pair rule, the event sequences of its setters, the
// used-goods bookkeeping, loading a saved design and the guards on finger indices.
#include "NailModelFixture.h"

#include "game/nail/ChapterSaveObj.h"

#include "config/GoodsTables.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"

namespace {

using morvaxen_Nail::ChapterSaveObj;
using morvaxen_Nail::NailPattern;
using salon_test::EventRecorder;
using Events = std::vector<std::string>;

// Adds nothing to the shared fixture beyond a suite name of its own. The tests compare absolute
// values, such as the starting pair (5, 5), so each one depends on being handed an unused model.
class NailModelStateTest : public salon_test::NailModelTest {};

// n copies of the event.
Events repeat(const std::string& event, int n) { return Events(static_cast<size_t>(n), event); }

// Joins the lists in argument order, so an expected sequence can mix single events with runs made
// by repeat().
Events concat(std::initializer_list<Events> parts) {
    Events all;
    for (const Events& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Pins the defaults that other tests here count from, such as the 0.5 scale that a cleared pattern
// falls back to and finger -1 for "none chosen".
TEST_F(NailModelStateTest, FreshModel) {
    const morvaxen_Nail::NailSceneModel& m = model();
    EXPECT_EQ(m.getNailShape(), 1);
    EXPECT_EQ(m.getSkin(), 1);
    EXPECT_EQ(m.getCurDrawNailPolishState(), 11);
    EXPECT_EQ(m.getFingerNum(), -1);
    EXPECT_FLOAT_EQ(m.getPenSize(), 0.5f);
    EXPECT_EQ(m.getCurPage(), 0);
    // These pairs read (previous, current). The all-hand menu starts with nothing selected, while
    // the single-finger menu already has entry 0 as its current one.
    EXPECT_EQ(m.getAllHandMenuOneSelected(), std::make_pair(-1, -1));
    EXPECT_EQ(m.getSingleFingerMenuOneSelected(), std::make_pair(-1, 0));
    EXPECT_EQ(m.getAllHandNailPolishSelected(), std::make_pair(5, 5));
    EXPECT_EQ(m.getSingleFingerNailPolishSelectd(), std::make_pair(5, 5));
    EXPECT_TRUE(m.getHintRedPointVisible());
    EXPECT_FALSE(m.isOpenFilter());
    // The kept records start with shape -1, which sets them apart from the live design, whose
    // shape starts at 1.
    EXPECT_EQ(model().getBestChapterSaveObj().nailShape, -1);
    EXPECT_EQ(model().getLastChapterSaveObj().nailShape, -1);
    EXPECT_EQ(m.getGameKind(), morvaxen_Nail::kGameOther);
    EXPECT_EQ(m.getGoodsTipShowCount(), 0);
    EXPECT_TRUE(m.getUsedGoods().empty());
    for (int n = 0; n < morvaxen_Nail::kFingerCount; ++n) {
        EXPECT_EQ(m.getNailPolishArr()[n], "");
        EXPECT_EQ(m.getNailPatternArr()[n].patternId, "");
        EXPECT_FLOAT_EQ(m.getNailPatternArr()[n].scale, 0.5f);
        EXPECT_TRUE(m.getStickersArr()[n].empty());
        EXPECT_FALSE(m.isSelectedInCopyLayer(n));
    }
    // The sections are skin, shape, polishes, pattern ids, pattern colours, scales, stickers and
    // jewels, split by "|". Inside a section every finger ends with ";", so five bare fingers give
    // ";;;;;" and not four separators.
    EXPECT_EQ(morvaxen_Nail::getStringFromChapterSaveObj(m.createChapterSaveObj()),
              "1|1|;;;;;|;;;;;|;;;;;|0.5;0.5;0.5;0.5;0.5;|;;;;;|;;;;;");
}

TEST_F(NailModelStateTest, SelectionsKeepPreviousAndCurrent) {
    EventRecorder recorder(salon_test::nailModelEventNames());
    model().setAllHandSelectedMenu1Item(3);
    model().setAllHandSelectedMenu1Item(8);
    model().setAllHandSelectedMenu1Item(8);
    // The pair goes (-1, -1), (-1, 3), (3, 8), (8, 8). Choosing 8 again still shifts the pair, so
    // afterwards the previous entry equals the current one.
    EXPECT_EQ(model().getAllHandMenuOneSelected(), std::make_pair(8, 8));
    model().setAllHandSelectedNailPolish(6);
    model().setSingleFingerSelectedNailPolish(7);
    EXPECT_EQ(model().getAllHandNailPolishSelected(), std::make_pair(5, 6));
    EXPECT_EQ(model().getSingleFingerNailPolishSelectd(), std::make_pair(5, 7));
    // Three calls give three menu events, so a repeated choice is announced too and listeners must
    // cope with an unchanged value.
    EXPECT_EQ(recorder.events(), (Events{"AllHandMenu1Changed", "AllHandMenu1Changed", "AllHandMenu1Changed",
                                         "AllHandNailPolishSelectedChanged", "SingleFingerNailPolishSelectedChanged"}));
}

TEST_F(NailModelStateTest, NoPatternEntryClearsThePattern) {
    model().setFingerNum(2);
    // The false keeps these preparations off the undo stack. The clearing call below passes true
    // and so leaves exactly one step.
    model().setCurPatternId("20401001", false);
    model().setCurPatternColorId("20101002", false);
    model().setCurPatternScale(0.8f);
    ASSERT_TRUE(steps().empty());
    EventRecorder recorder(salon_test::nailModelEventNames());
    model().setCurPatternId(morvaxen_Nail::kNoPatternId, true);
    // The undo button hears first because the step is recorded before anything changes. Colour and
    // scale are then reset, the pattern is cleared, and PatternKeyChanged comes last. The ten zero
    // counts are one recount with no goods on the hand: five polish slots and five pattern slots,
    // each announced even when empty.
    EXPECT_EQ(recorder.events(),
              concat({{"UndoBtnCanClickedListen:true", "PatternColorChanged", "PatternScaleChanged:0.5",
                       "ShowAndHidePatternColorMenu:false", "HideNailControllerBar", "ClearPattern:2"},
                      repeat("UsedGoodsCountChanged:0", 10),
                      {"PatternKeyChanged"}}));
    // This is a reference into the model, so its fields have to be checked before popStep puts the
    // old id back.
    const NailPattern& stored = model().getNailPatternArr()[2];
    EXPECT_EQ(stored.patternId, "");
    EXPECT_EQ(stored.colorId, "");
    EXPECT_FLOAT_EQ(stored.scale, 0.5f);
    EXPECT_EQ(model().getCurNailPattern().patternId, "");
    ASSERT_EQ(steps().size(), 1u);
    steps().popStep();  // the step holds the old id
    // Only the id is checked after the undo, not the colour and scale that were reset along with
    // it.
    EXPECT_EQ(model().getNailPatternArr()[2].patternId, "20401001");
}

// Pen size (0.25) and pattern scale (0.75) are given different values so that the number after
// ShowNailControllerBar tells which of them the slider received.
TEST_F(NailModelStateTest, PatternTabShowsTheSliderOnlyWithAColour) {
    model().setFingerNum(0);
    model().setCurPatternId("20401001", false);
    model().setPenSize(0.25f);
    {
        EventRecorder recorder(salon_test::nailModelEventNames());
        model().setSingleFingerSelectedMenuOne(10);
        // The finger has a pattern but no colour yet, so the bar is hidden again after the draw
        // state changes. The selection event comes last, when the bar is already settled.
        EXPECT_EQ(recorder.events(), (Events{"HideNailControllerBar", "NailPolishDrawStateChanged",
                                             "HideNailControllerBar", "SingleFingerMenuOneSelectedChanged"}));
    }
    model().setCurPatternColorId("20101002", false);
    model().setCurPatternScale(0.75f);
    {
        EventRecorder recorder(salon_test::nailModelEventNames());
        model().setSingleFingerSelectedMenuOne(10);
        EXPECT_EQ(recorder.events(), (Events{"HideNailControllerBar", "NailPolishDrawStateChanged",
                                             "ShowNailControllerBar:0.75", "SingleFingerMenuOneSelectedChanged"}));
        recorder.clear();
        model().setCurDrawNailPolishState(12);
        // Draw state 12 shows the bar with the pen size, although the finger still has a coloured
        // pattern with scale 0.75.
        EXPECT_EQ(recorder.events(), (Events{"ShowNailControllerBar:0.25", "NailPolishDrawStateChanged"}));
    }
    // Two selections of 10 move the pair from (-1, 0) through (0, 10) to (10, 10).
    EXPECT_EQ(model().getSingleFingerMenuOneSelected(), std::make_pair(10, 10));
}

// Goods are counted by id and not by sprite: a and b are separate sprites with the same goods id.
TEST_F(NailModelStateTest, UsedGoodsAreDistinct) {
    auto a = goodsSprite(salon_test::kSticker1);
    auto b = goodsSprite(salon_test::kSticker1);
    model().addStickers(0, a);
    model().addStickers(3, b);
    EXPECT_EQ(model().getUsedGoods().size(), 1u) << "one goods on two fingers counts once";

    // A colour given with the whole pattern counts until the next full recount.
    model().clearAll();
    model().setNailPattern(0, NailPattern{"20401001", "20101002", 0.5f});
    // Both ids given with the pattern are counted here, the pattern's and its colour's.
    EXPECT_EQ(model().getUsedGoods().size(), 2u);
    EventRecorder recorder({"UsedGoodsCountChanged"});
    // Setting an empty polish adds no goods but still runs the full recount, which leaves pattern
    // colours out, so the count falls from 2 to 1.
    model().setNailPolish(1, "");
    EXPECT_EQ(model().getUsedGoods().size(), 1u);
    ASSERT_FALSE(recorder.events().empty());
    EXPECT_EQ(recorder.events().size(), 10u);
    EXPECT_EQ(recorder.events().back(), "UsedGoodsCountChanged:1") << "the last event carries the final count";
}

// Sets up duplicates and a pattern colour on purpose: the shared polish has to count once and the
// colour not at all.
TEST_F(NailModelStateTest, RecountCountsEveryKindOfGoods) {
    model().setNailPolish(0, "20101001");
    model().setNailPolish(1, "20101001");
    model().setNailPatternId(2, "20401001");
    model().setNailPatternColorId(2, "20101002");
    auto sticker = goodsSprite(salon_test::kSticker1);
    auto jewel = goodsSprite(salon_test::kJewel1);
    model().addStickers(4, sticker);
    model().addJewelry(4, jewel);
    // Created after the setup, so it hears only the recount asked for on the next line and none of
    // those the setters caused.
    EventRecorder recorder({"UsedGoodsCountChanged"});
    model().refreshUsedGoodsCount();
    // The set is rebuilt from empty, with one event per slot. The five polish slots give 1 each,
    // as the second 20101001 adds nothing. Pattern slots 0 and 1 stay at 1, and finger 2 raises
    // the count to 2 for the remaining three. The sticker then makes 3 and the jewel 4.
    EXPECT_EQ(recorder.events(),
              (Events{"UsedGoodsCountChanged:1", "UsedGoodsCountChanged:1", "UsedGoodsCountChanged:1",
                      "UsedGoodsCountChanged:1", "UsedGoodsCountChanged:1", "UsedGoodsCountChanged:1",
                      "UsedGoodsCountChanged:1", "UsedGoodsCountChanged:2", "UsedGoodsCountChanged:2",
                      "UsedGoodsCountChanged:2", "UsedGoodsCountChanged:3", "UsedGoodsCountChanged:4"}));
    // 20101002 is on finger 2 as a pattern colour, yet it is absent from the set.
    EXPECT_EQ(model().getUsedGoods(),
              (std::set<std::string>{"20101001", "20401001", salon_test::kSticker1, salon_test::kJewel1}));
}

TEST_F(NailModelStateTest, PatternChangedReadsAsFingerAndAsRecord) {
    int asInt = -1;
    std::string asRecord;
    auto* listener = engine::EventListenerCustom::create("PatternChanged2", [&](engine::EventCustom* event) {
        // The user data is read here as a bare int and below as the full record. Both work only
        // while the finger number sits at the very start of the record, so its place there must be
        // kept.
        asInt = *static_cast<int*>(event->getUserData());
        if (const auto* changed = event->getUserDataAs<morvaxen_Nail::NailPatternChangedEvent>()) {
            asRecord =
                std::to_string(changed->finger) + " " + changed->pattern->patternId + " " + changed->pattern->colorId;
        }
    });
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithFixedPriority(listener, -1);
    model().setNailPattern(3, NailPattern{"20401001", "20101002", 0.7f});
    // The callback captures the locals of this test by reference, so it must not stay registered
    // once they are gone.
    dispatcher->removeEventListener(listener);
    EXPECT_EQ(asInt, 3);
    EXPECT_EQ(asRecord, "3 20401001 20101002");
}

TEST_F(NailModelStateTest, LoadingADesign) {
    // Loading skips goods whose picture cannot be found, so the files must exist before the design
    // is read.
    writeDecorationPictures();
    // A decoration reads id_scale_rotation_x_y and ends with "@". 20301001_1_30_12.5_-8@ is goods
    // 20301001 at scale 1, turned by 30, at x 12.5 and y -8. The two ";" before it place it on
    // finger 2, and the four before the jewel place that on finger 4.
    const std::string text =
        "2|4|20101001;;;;;|20401001;;;;;|20101002;;;;;|0.75;0.5;0.5;0.5;0.5;|"
        ";;20301001_1_30_12.5_-8@20301002_2_-45_10_20@;;;|;;;;20701001_0.8_0_0_0@;";
    EventRecorder recorder({"AddStickers", "AddJewelry", "NailShapeChanged", "HandSkinChanged"});
    model().refreshDataByChapterSaveObj(morvaxen_Nail::getChapterSaveObjByStr(text));
    // clearAll's skin and shape, the design's, then the decorations in list order.
    EXPECT_EQ(recorder.events(), (Events{"HandSkinChanged", "NailShapeChanged", "HandSkinChanged", "NailShapeChanged",
                                         "AddStickers:20301001@2", "AddStickers:20301002@2", "AddJewelry:20701001@4"}));
    const auto& stickers = model().getStickersArr()[2];
    ASSERT_EQ(stickers.size(), 2u);
    EXPECT_FLOAT_EQ(stickers[0]->getRotation(), 30.0f);
    EXPECT_FLOAT_EQ(stickers[0]->getPositionX(), 12.5f);
    EXPECT_FLOAT_EQ(stickers[1]->getScale(), 2.0f);
    EXPECT_EQ(stickers[0]->getParent(), nullptr) << "the finger views hang the sprites";
    EXPECT_EQ(model().getSkin(), 2);
    EXPECT_EQ(model().getNailShape(), 4);
    // Saving the loaded design must give back the same text, so numbers are written in their short
    // form (12.5, 0.75) and the decorations keep their order.
    EXPECT_EQ(morvaxen_Nail::getStringFromChapterSaveObj(model().createChapterSaveObj()), text);
}

// The one loadable sticker stands between an unknown id and one without a picture, so the loader
// has to go on past a bad entry instead of stopping at it.
TEST_F(NailModelStateTest, LoadingSkipsUnknownGoodsAndMissingPictures) {
    writePictures({"game/nail/sticker/20301001.png"});
    // The pack has every goods picture: here 20301002's names a file that is nowhere.
    _scope->writeTable("configXml/Item.xml", R"(
        <Row Key="20301001" type="30" picture="game/nail/sticker/20301001.png"/>
        <Row Key="20301002" type="30" picture="game/nail/sticker/missing.png"/>)");
    // Drops the Item table already in memory, so the load below reads the rows just written.
    ConfigDataTemplateXml<Item>::Release();
    const std::string text =
        "1|1|;;;;;|;;;;;|;;;;;|0.5;0.5;0.5;0.5;0.5;|"
        "99999999_1_0_0_0@20301001_1_0_0_0@20301002_1_0_0_0@;;;;;|;;;;;";
    model().refreshDataByChapterSaveObj(morvaxen_Nail::getChapterSaveObjByStr(text));
    ASSERT_EQ(model().getStickersArr()[0].size(), 1u);
    EXPECT_EQ(model().getStickersArr()[0][0]->getUserString(), salon_test::kSticker1);
}

TEST_F(NailModelStateTest, RecordWithoutADesignChangesNothing) {
    model().setNailPolish(0, "20101001");
    model().setSkin(3);
    EventRecorder recorder(salon_test::nailModelEventNames());
    model().refreshDataByChapterSaveObj(ChapterSaveObj());
    // This text stops after the polishes, three sections out of eight. Had it been applied, the
    // skin would have gone from 3 to 1.
    model().refreshDataByChapterSaveObj(morvaxen_Nail::getChapterSaveObjByStr("1|1|;;;;;"));
    // No event at all means that clearAll did not run either, as it would have announced the skin
    // and the shape.
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_EQ(model().getNailPolishArr()[0], "20101001");
    EXPECT_EQ(model().getSkin(), 3);
}

TEST_F(NailModelStateTest, ClearAllGivesTheClearedDesign) {
    auto sticker = goodsSprite(salon_test::kSticker1);
    // Nothing else owns this layer, so the RefPtr keeps it alive for the whole test.
    engine::RefPtr<engine::Node> layer(engine::Node::create());
    layer->addChild(sticker);
    model().addStickers(1, sticker);
    model().setNailPattern(2, NailPattern{"20401001", "20101002", 0.9f});
    model().setSkin(2);
    model().clearAll();
    EXPECT_EQ(sticker->getParent(), nullptr) << "a cleared sticker leaves its nail layer";
    EXPECT_TRUE(model().getUsedGoods().empty());
    // Skin 2 and scale 0.9 are back at their defaults too, so the text equals that of a fresh
    // model.
    EXPECT_EQ(morvaxen_Nail::getStringFromChapterSaveObj(model().createChapterSaveObj()),
              "1|1|;;;;;|;;;;;|;;;;;|0.5;0.5;0.5;0.5;0.5;|;;;;;|;;;;;");
}

TEST_F(NailModelStateTest, FingerIndexOutsideTheHandIsIgnored) {
    EventRecorder recorder(salon_test::nailModelEventNames());
    auto sticker = goodsSprite(salon_test::kSticker1);
    // The hand has fingers 0 to 4: -1 is just below the range, 5 is the first index past it and
    // 100 lies far outside.
    for (int n : {-1, 5, 100}) {
        model().setNailPolish(n, "20101001");
        model().setNailPattern(n, NailPattern{"20401001", "", 0.5f});
        model().addStickers(n, sticker);
        model().clearOneJewelrys(n);
        model().changeSelectedStateInCopyLayer(n);
    }
    // An index out of range is refused rather than stored, so the finger stays at -1 for the calls
    // that follow.
    model().setFingerNum(7);
    // No finger chosen: the current-finger operations do nothing.
    model().setCurNailPolish("20101001", false);
    model().setCurPatternId("20401001", true);
    model().setCurPatternScale(0.9f);
    model().addStickers(sticker, false);
    model().removeJewelry(sticker, false);
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_TRUE(steps().empty());
    EXPECT_EQ(model().getFingerNum(), -1);
    // Without a finger the getters answer with an empty value or null, so callers can ask before
    // one is chosen.
    EXPECT_EQ(model().getCurNailPolish(), "");
    EXPECT_TRUE(model().getStickers().empty());
    EXPECT_EQ(model().getCurDrawRender(), nullptr);
}

TEST_F(NailModelStateTest, EditorFlagsAndCopyTargets) {
    EventRecorder recorder(salon_test::nailModelEventNames());
    model().changeSelectedStateInCopyLayer(1);
    model().setSelectedStateInCopyLayer(3, true);
    EXPECT_TRUE(model().isSelectedInCopyLayer(1));
    EXPECT_TRUE(model().isSelectedInCopyLayer(3));
    model().changeSelectedStateInCopyLayer(1);
    EXPECT_FALSE(model().isSelectedInCopyLayer(1));
    model().setOpenOrCloseFilter(true);
    model().setHintRedPointVisible(false);
    model().setDrawColor("20101003");
    // Both toggles of finger 1 are announced, but setting finger 3 directly is silent: no
    // CopyLayerItemSelected:3 appears.
    EXPECT_EQ(recorder.events(), (Events{"CopyLayerItemSelected:1", "CopyLayerItemSelected:1", "OpenOrCloseFilter:true",
                                         "HintRedPointVisible:false", "DrawColorChanged"}));
    model().setRecommendBtnPosSetedAll();
    EXPECT_TRUE(model().getRecommendBtnPosSetedAll());
    // The two flags are independent, so setting the one for all fingers leaves the single-finger
    // one unset.
    EXPECT_FALSE(model().getRecommendBtnPosSetedSingle());
}

}  // namespace
