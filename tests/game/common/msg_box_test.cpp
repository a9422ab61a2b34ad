// The message box: button modes by type, one callback per box, plain against rich text, no
// scene, and a tip drawn above a box.
#include "game/common/MsgBox.h"
#include "game/common/TipPops.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "utils/MyRichText.h"

#include "DialogFixture.h"
#include "support/GLTest.h"

#include "engine/nodes/Label.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using salon_test::DialogTest;

// Shows message boxes through MsgBox::showView and judges them by their buttons, their text nodes
// and the button numbers their callback reports. showBox appends each answer to results, so its
// size also counts the calls; a test that shows several boxes clears it between them. Buttons are
// pressed with real taps, which is why showBox first lets the show animation end. The last test
// compares drawn pixels instead, to prove which of two pop-ups is on top.
class MsgBoxTest : public DialogTest {
protected:
    // Shows a box in the running scene, lets its show animation end and returns it.
    MsgBox* showBox(const std::string& text, int type) {
        // The callback writes into the fixture, so it must not run after the test has ended.
        MsgBox::showView(text, [this](MsgBoxBtnType button) { results.push_back(static_cast<int>(button)); }, type);
        std::vector<MsgBox*> boxes = viewsOf<MsgBox>();
        runFor(0.6);
        // The last view in the list is the box just shown, even when earlier ones are still open;
        // without a box the caller gets null.
        return boxes.empty() ? nullptr : boxes.back();
    }
    static ZQSprite* button(MsgBox* box, const char* name) { return box->getLayout()->getSubSprite(name); }
    std::vector<int> results;
};

TEST_F(MsgBoxTest, TypeOneShowsOnlyTheSingleConfirmAndEveryOtherTypeBoth) {
    enterScene();
    struct Row {
        int type;
        bool single;
    };
    // Only 1 selects the single button; 0, 2 and the negative value all fall to the two-button
    // form.
    for (const Row& row : {Row{1, true}, Row{0, false}, Row{2, false}, Row{-1, false}}) {
        MsgBox* box = showBox("Hello", row.type);
        ASSERT_NE(box, nullptr) << row.type;
        EXPECT_EQ(box->getLocalZOrder(), LOCAL_ZORDER_POPUP);
        EXPECT_EQ(button(box, "button_confirm2")->isVisible(), row.single) << row.type;
        EXPECT_EQ(button(box, "button_cancel")->isVisible(), !row.single) << row.type;
        EXPECT_EQ(button(box, "button_confirm")->isVisible(), !row.single) << row.type;
        EXPECT_FALSE(box->isKeyEscapeClose()) << "the back key never closes a message box";
        // Taken out directly, without its close animation, so the next row starts with no box in
        // the scene.
        box->removeFromParent();
    }
}

TEST_F(MsgBoxTest, CancelReportsOneConfirmsTwoAndASecondTapDuringTheCloseNothing) {
    enterScene();
    struct Row {
        int type;
        const char* name;
        int result;
    };
    for (const Row& row : {Row{2, "button_cancel", 1}, Row{2, "button_confirm", 2}, Row{1, "button_confirm2", 2}}) {
        results.clear();
        MsgBox* box = showBox("Sure?", row.type);
        ASSERT_NE(box, nullptr);
        ZQSprite* pressed = button(box, row.name);
        // The point is worked out while the box is at rest, so both taps hit the same spot
        // although the box is animating by the second one.
        const engine::Vec2 at = centreOf(pressed);
        engine::input::tap(1, at);
        // No frame has passed since the tap, so the callback must have run inside it.
        EXPECT_EQ(results, std::vector<int>{row.result}) << row.name << ": called during the tap";
        EXPECT_TRUE(box->isVisible()) << "still closing";
        step(0.1);
        // This tap comes 0.1 s into the close and must not add a second answer.
        engine::input::tap(2, at);
        EXPECT_EQ(results.size(), 1u) << row.name;
        runFor(0.8);
        EXPECT_TRUE(viewsOf<MsgBox>().empty()) << "removed after its close";
    }
}

TEST_F(MsgBoxTest, OnlyLgMarksRichTextOfFixedSize) {
    enterScene();
    // In rich text "lg&;" stands for "<" and "rg&;" for ">", so this input becomes the markup
    // expected below.
    MsgBox* rich = showBox("lg&;FONT FONTSIZE=\"30\"rg&;Big lg&;/FONTrg&;", 1);
    ASSERT_NE(rich, nullptr);
    ASSERT_NE(rich->getRichText(), nullptr);
    EXPECT_EQ(rich->getRichText()->getMarkup(), "<FONT FONTSIZE=\"30\">Big </FONT>");
    EXPECT_EQ(rich->getRichText()->getContentSize(), engine::Size(500, 190));
    EXPECT_EQ(rich->getRichText()->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    engine::Label* label = rich->getLayout()->getSubLabel("text");
    EXPECT_EQ(label->getString(), "");
    EXPECT_TRUE(label->isVisible()) << "the label stays, empty";
    EXPECT_EQ(rich->getRichText()->getPosition(), label->getPosition());

    MsgBox* unmatched = showBox("a lg&;b", 1);
    ASSERT_NE(unmatched->getRichText(), nullptr) << "lg&; alone decides, even without rg&;";
    EXPECT_EQ(unmatched->getRichText()->getElementCount(), 0u) << "markup that does not parse shows nothing";

    // Without "lg&;" the text goes to the plain label and "rg&;" is shown as it is, not replaced.
    MsgBox* plain = showBox("a rg&; b", 1);
    EXPECT_EQ(plain->getRichText(), nullptr);
    EXPECT_EQ(plain->getLayout()->getSubLabel("text")->getString(), "a rg&; b");
}

TEST_F(MsgBoxTest, WithoutACurrentSceneNothingIsShownAndTheCallbackNeverRuns) {
    // No scene is entered in this test, so there is nothing a box could be added to.
    ASSERT_EQ(gameData().getPBase(), nullptr);
    bool called = false;
    MsgBox::showView("Hello", [&called](MsgBoxBtnType) { called = true; }, 1);
    runFor(1.0);
    EXPECT_FALSE(called);
}

// The two-button box's cancel button lies where the tip's panel has no button: drawn from
// above, the tip's panel hides it.
TEST_F(MsgBoxTest, ATipIsDrawnAboveAMessageBox) {
    enterScene();
    MsgBox* box = showBox("Box", 2);
    ASSERT_NE(box, nullptr);
    ZQSprite* cancel = button(box, "button_cancel");
    const engine::Vec2 corner = cancel->convertToWorldSpace(engine::Vec2(8, 8));
    // World y grows upwards and image rows grow downwards from the top of the 1280-pixel frame, so
    // a corner at world y 500 is read from row 779.
    const int x = static_cast<int>(corner.x), y = 1279 - static_cast<int>(corner.y);
    // One frame is stepped before each capture so that the picture shows the nodes as they are
    // now.
    director()->step(1.0 / 60, true);
    const engine::Color4B boxOnly = salon_test::pixelAt(*salon_test::captureFrame(), x, y);

    OnlyOneBtnTipPop* tip = OnlyOneBtnTipPop::create(true);
    ASSERT_NE(tip, nullptr);
    gameData().getPBase()->addView(tip, LOCAL_ZORDER_TOP_POPUP);
    tip->show(KXModalDialogAnimationBackOut, true);
    runFor(1.0);
    director()->step(1.0 / 60, true);
    engine::RefPtr<engine::Image> withBoth = salon_test::captureFrame();
    // A changed pixel only proves that something was drawn over the button; the comparison with
    // the tip alone, further down, proves that it was the tip's panel.
    EXPECT_NE(salon_test::pixelAt(*withBoth, x, y), boxOnly) << "the box's cancel button is covered";

    // Alone over the scene the tip shows its panel there: the same pixel as with the box under it.
    box->removeFromParent();
    director()->step(1.0 / 60, true);
    EXPECT_TRUE(salon_test::pixelNear(*withBoth, x, y, salon_test::pixelAt(*salon_test::captureFrame(), x, y)));
}

}  // namespace
