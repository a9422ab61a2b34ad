// The two tips: button modes, callbacks after the close has started, kept tips between shows,
// and rich content.
#include "game/common/TipPops.h"
#include "framework/sprite/ZQSprite.h"
#include "utils/MyRichText.h"

#include "DialogFixture.h"

#include "engine/nodes/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using salon_test::DialogTest;

// Drives the tip dialogs the way a player meets them: a tip is added to the scene's PBase view,
// shown, left to finish its opening, then tapped, and the test reads which buttons are visible and
// which callbacks ran. Callbacks made by record() append to the shared calls list, so the list's
// contents and length are the evidence. enterScene() has to come first, because the tips are added
// through gameData().getPBase().
class TipPopsTest : public DialogTest {
protected:
    // The flag decides what a close leaves behind: with true the tip is gone from the view
    // afterwards, with false it stays there hidden and can be shown again.
    DoubleBtnsTipPop* addDouble(bool removeOnClose) {
        DoubleBtnsTipPop* tip = DoubleBtnsTipPop::create(removeOnClose);
        if (tip) gameData().getPBase()->addView(tip, LOCAL_ZORDER_TOP_POPUP);
        return tip;
    }
    // The 0.6 s let the opening animation play out before a test taps a button.
    void show(KXModalDialogEx* tip) {
        tip->show(KXModalDialogAnimationBackOut, true);
        runFor(0.6);
    }
    // Order is sure, no, single: {true, true, false} is the two-button mode, {false, false, true}
    // the one-button mode.
    static std::vector<bool> mode(DoubleBtnsTipPop* tip) {
        return {tip->getSureButton()->isVisible(), tip->getNoButton()->isVisible(), tip->getSingleButton()->isVisible()};
    }
    // The text is captured by value and outlives the argument; the fixture is captured by pointer,
    // so the callback must not run after the test.
    ZQBase::TouchCallback record(const std::string& what) {
        return [this, what](engine::Node*, ZQTouchEvent*) { calls.push_back(what); };
    }
    std::vector<std::string> calls;
};

TEST_F(TipPopsTest, ModesSwitchBackAndForthExactly) {
    enterScene();
    DoubleBtnsTipPop* tip = addDouble(true);
    ASSERT_NE(tip, nullptr);
    const std::vector<bool> two{true, true, false}, one{false, false, true};
    EXPECT_EQ(mode(tip), two) << "a new tip has two buttons";
    tip->changeOnlyOneBtn();
    EXPECT_EQ(mode(tip), one);
    tip->resetTwoBtns();
    EXPECT_EQ(mode(tip), two);
}

TEST_F(TipPopsTest, EachButtonClosesFirstThenCallsOnceAndCancelWithoutCallbackOnlyCloses) {
    enterScene();
    struct Row {
        const char* button;
        bool oneButton;
        std::vector<std::string> calls;
    };
    // The single button runs the callback set for sure, hence its expected "sure". "no-unset"
    // matches neither name in the choice below and so taps the no button with no callback set.
    const Row rows[] = {{"sure", false, {"sure"}}, {"no", false, {"no"}}, {"single", true, {"sure"}},
                        {"no-unset", false, {}}};
    for (const Row& row : rows) {
        calls.clear();
        DoubleBtnsTipPop* tip = addDouble(true);
        tip->setSureBtnClickedCall(record("sure"));
        if (std::string(row.button) == "no") tip->setNoBtnClickedCall(record("no"));
        if (row.oneButton) tip->changeOnlyOneBtn();
        show(tip);
        ZQSprite* button = std::string(row.button) == "sure"     ? tip->getSureButton()
                           : std::string(row.button) == "single" ? tip->getSingleButton()
                                                                 : tip->getNoButton();
        bool closingWhenCalled = false;
        // The hook finds calls empty only if it runs before the button's callback. For "no-unset"
        // nothing is ever recorded, so there it just shows that the close began.
        tip->setOnDialogClose([&closingWhenCalled, this](KXModalDialog*) { closingWhenCalled = calls.empty(); });
        // Kept in a variable because the second tap must go to the same spot while the close is
        // running.
        const engine::Vec2 at = centreOf(button);
        engine::input::tap(1, at);
        EXPECT_EQ(calls, row.calls) << row.button;
        EXPECT_TRUE(closingWhenCalled) << row.button << ": the close starts before the callback";
        step(0.1);
        engine::input::tap(2, at);
        EXPECT_EQ(calls, row.calls) << row.button << ": a tap during the close reaches no button";
        runFor(0.8);
        EXPECT_TRUE(viewsOf<DoubleBtnsTipPop>().empty()) << row.button;
    }
}

TEST_F(TipPopsTest, AKeptTipKeepsItsModeAndCallbacksFromShowToShow) {
    enterScene();
    DoubleBtnsTipPop* tip = addDouble(false);
    tip->setSureBtnClickedCall(record("sure"));
    tip->changeOnlyOneBtn();
    tip->setContent("first");
    // Mode, callback and text are set once, before the loop, so the second round shows that
    // closing resets none of them.
    for (int round = 0; round < 2; ++round) {
        show(tip);
        tapNode(tip->getSingleButton());
        runFor(0.8);
        ASSERT_EQ(viewsOf<DoubleBtnsTipPop>().size(), 1u) << "kept, hidden";
        EXPECT_FALSE(tip->isVisible());
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"sure", "sure"}));
    EXPECT_EQ(mode(tip), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(tip->getContentLabel()->getString(), "first");
}

TEST_F(TipPopsTest, RichContentReplacesTheLabelAtHalfItsSize) {
    enterScene();
    DoubleBtnsTipPop* tip = addDouble(true);
    engine::Label* label = tip->getContentLabel();
    tip->setRichText("lg&;FONT COLOR=\"#FF0000\"rg&;Red lg&;/FONTrg&;name");
    ASSERT_NE(tip->getRichText(), nullptr);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(tip->getRichText()->getLocalZOrder(), label->getLocalZOrder() + 1);
    EXPECT_EQ(tip->getRichText()->getContentSize(),
              engine::Size(label->getContentSize().width / 2, label->getContentSize().height / 2));
    // Two elements: the coloured run "Red " and the plain "name" after it.
    EXPECT_EQ(tip->getRichText()->getElementCount(), 2u);
}

TEST_F(TipPopsTest, TheOneButtonTipRunsItsSureCallbackAndShowsNewContent) {
    enterScene();
    OnlyOneBtnTipPop* tip = OnlyOneBtnTipPop::create(true);
    ASSERT_NE(tip, nullptr);
    gameData().getPBase()->addView(tip, LOCAL_ZORDER_TOP_POPUP);
    tip->setSureBtnClickedCall(record("ok"));
    tip->showWithNewContent("News");
    runFor(0.6);
    EXPECT_EQ(tip->getContentLabel()->getString(), "News");
    EXPECT_TRUE(tip->isVisible());
    tapNode(tip->getSingleButton());
    EXPECT_EQ(calls, std::vector<std::string>{"ok"});
}

}  // namespace
