// Undoing through the design model: each kind of step taken back by the model's listeners on
// the finger being edited, stickers told from jewels by their goods, the stack emptied when the
// finger changes, and no step for a removal that removed nothing.
#include "NailModelFixture.h"

#include "game/nail/StepController.h"

namespace {

using morvaxen_Nail::NailPattern;
using salon_test::EventRecorder;
using Events = std::vector<std::string>;

// The tests compare absolute stack sizes, so each one needs the step stack to be empty when it
// starts.
class NailModelUndoTest : public salon_test::NailModelTest {};

TEST_F(NailModelUndoTest, PolishUndoesStepByStep) {
    model().setFingerNum(2);
    // Each step keeps the value it replaces: the first holds the empty polish and the second
    // 20101001. Undoing therefore walks back through 20101001 to no polish.
    model().setCurNailPolish("20101001", false);
    model().setCurNailPolish("20101002", false);
    ASSERT_EQ(steps().size(), 2u);
    steps().popStep();
    EXPECT_EQ(model().getNailPolishArr()[2], "20101001");
    EXPECT_EQ(steps().size(), 1u) << "an undo records no new step";
    EventRecorder recorder({"NailPolishChanged", "UndoBtnCanClickedListen"});
    steps().popStep();
    EXPECT_EQ(model().getNailPolishArr()[2], "");
    EXPECT_EQ(recorder.events(), (Events{"NailPolishChanged:2", "UndoBtnCanClickedListen:false"}))
        << "the button hears false after the step's own events";
}

// Three kinds of pattern step share one stack and must come back in reverse order: scale, colour,
// then pattern id.
TEST_F(NailModelUndoTest, PatternColourAndScaleUndo) {
    model().setFingerNum(1);
    model().setCurPatternId("20401001", true);
    model().setCurPatternColorId("20101002", true);
    // The slider records the scale at the start of a drag and then sets the new one.
    steps().pushStep(std::make_shared<PatternStepController>(AnyValue(model().getCurNailPattern().scale),
                                                             PatternStepController::PatternScale));
    // Setting the scale records nothing by itself, which is why the step was pushed by hand and
    // the total is 3 and not 4.
    model().setCurPatternScale(0.9f);
    ASSERT_EQ(steps().size(), 3u);

    // The scale goes from 0.9 back to the 0.5 the hand-made step holds. The next pop takes the
    // colour away and leaves the pattern in place.
    steps().popStep();
    EXPECT_FLOAT_EQ(model().getNailPatternArr()[1].scale, 0.5f);
    steps().popStep();
    EXPECT_EQ(model().getNailPatternArr()[1].colorId, "");
    EXPECT_EQ(model().getNailPatternArr()[1].patternId, "20401001");
    // Puts a colour and a scale back without recording them, so the last pop has something to
    // reset and the stack still holds one step.
    model().setCurPatternColorId("20101002", false);
    model().setCurPatternScale(0.8f);
    steps().popStep();  // back to no pattern: colour and scale reset with it
    const NailPattern& pattern = model().getNailPatternArr()[1];
    EXPECT_EQ(pattern.patternId, "");
    EXPECT_EQ(pattern.colorId, "");
    EXPECT_FLOAT_EQ(pattern.scale, 0.5f);
    EXPECT_TRUE(steps().empty());
}

TEST_F(NailModelUndoTest, StickerAndJewelAddAndRemoveUndo) {
    model().setFingerNum(3);
    auto sticker = goodsSprite(salon_test::kSticker1);
    auto jewel = goodsSprite(salon_test::kJewel1);
    auto other = goodsSprite(salon_test::kSticker2);
    model().addStickers(sticker, false);
    model().addStickers(other, false);
    model().addJewelry(jewel, false);
    EXPECT_EQ(sticker->getName(), "sticker");
    EXPECT_EQ(jewel->getName(), "") << "jewels are not named";

    EventRecorder recorder({"RemoveJewelry", "NailSelectedBoxHide"});
    // The jewel was added last, so it is the first to go. Undoing an addition runs as a removal
    // and dispatches the removal's own events.
    steps().popStep();
    EXPECT_TRUE(model().getJewelrysArr()[3].empty());
    EXPECT_EQ(recorder.events(), (Events{"RemoveJewelry:20701001", "NailSelectedBoxHide"}));

    // Takes the first of the two stickers, so the undo below shows where it returns: at index 1,
    // behind the other one, and not at its old index 0.
    model().removeStickers(sticker, false);
    ASSERT_EQ(model().getStickers().size(), 1u);
    steps().popStep();
    ASSERT_EQ(model().getStickers().size(), 2u);
    EXPECT_EQ(model().getStickers()[1].get(), sticker.get()) << "the same sprite comes back at the end";
    // The restored sprite must go back among the stickers and not the jewels.
    EXPECT_TRUE(model().getJewelrys().empty());
}

// Stickers added by hand are named "sticker" and loaded ones are not, so an undo that went by the
// name would take this one for a jewel.
TEST_F(NailModelUndoTest, LoadedStickerStaysASticker) {
    writeDecorationPictures();
    model().refreshDataByChapterSaveObj(morvaxen_Nail::getChapterSaveObjByStr(
        "1|1|;;;;;|;;;;;|;;;;;|0.5;0.5;0.5;0.5;0.5;|;20301001_1_0_3_4@;;;;|;20701001_1_0_0_0@;;;;"));
    model().setFingerNum(1);
    ASSERT_EQ(model().getStickers().size(), 1u);
    ZQSprite* loaded = model().getStickers()[0];
    EXPECT_EQ(loaded->getName(), "") << "a loaded sticker has no name";
    // The step has to keep the removed sprite alive, since the finger's list no longer holds it
    // and the undo puts it back.
    model().removeStickers(loaded, false);
    steps().popStep();
    ASSERT_EQ(model().getStickers().size(), 1u);
    EXPECT_EQ(model().getJewelrys().size(), 1u);
    EXPECT_TRUE(steps().empty());
    const morvaxen_Nail::ChapterSaveObj saved = model().createChapterSaveObj();
    // Scale, rotation and position come through the removal and the undo unchanged, so the sticker
    // saves as the text it was loaded from.
    EXPECT_EQ(saved.stickers[1], "20301001_1_0_3_4@");
    EXPECT_EQ(saved.jewelrys[1], "20701001_1_0_0_0@");
}

TEST_F(NailModelUndoTest, FingerChangeEmptiesTheStack) {
    model().setFingerNum(2);
    model().setCurNailPolish("20101001", false);
    model().setCurNailPolish("20101002", false);
    model().setFingerNum(2);
    EXPECT_EQ(steps().size(), 2u) << "the same finger keeps its steps";
    EventRecorder recorder({"UndoBtnCanClickedListen", "FingerNumChanged"});
    // Steps apply to the finger being edited. If they outlived the change, the next undo would
    // write finger 2's 20101001 onto finger 3.
    model().setFingerNum(3);
    EXPECT_TRUE(steps().empty());
    // The stack is emptied before the change is announced, so FingerNumChanged listeners already
    // find nothing to undo.
    EXPECT_EQ(recorder.events(), (Events{"UndoBtnCanClickedListen:false", "FingerNumChanged"}));
    EXPECT_EQ(model().getNailPolishArr()[3], "") << "finger 3 is never given finger 2's old polish";
    EXPECT_EQ(model().getNailPolishArr()[2], "20101002");
}

TEST_F(NailModelUndoTest, RemovingASpriteNotOnTheFingerRecordsNoStep) {
    model().setFingerNum(0);
    auto stranger = goodsSprite(salon_test::kSticker1);
    EventRecorder recorder({"RemoveStickers", "UndoBtnCanClickedListen"});
    model().removeStickers(stranger, false);
    EXPECT_TRUE(steps().empty());
    // The removal is still announced with the goods id, but the undo button hears nothing because
    // no step was pushed.
    EXPECT_EQ(recorder.events(), (Events{"RemoveStickers:20301001"}));
}

TEST_F(NailModelUndoTest, EveryStepStays) {
    model().setFingerNum(4);
    // The ids run through 20101000 to 20101006 and start over, so each call differs from the one
    // before it and is a real change.
    for (int i = 0; i < 1000; ++i) model().setCurNailPolish(std::to_string(20101000 + i % 7), false);
    // The stack has no limit below 1000 steps. Dropping old ones would leave the unwinding at some
    // polish instead of the empty start.
    EXPECT_EQ(steps().size(), 1000u);
    while (!steps().empty()) steps().popStep();
    EXPECT_EQ(model().getNailPolishArr()[4], "");
}

}  // namespace
