// The busy overlay on its shield and mask, the shield's rectangle, the click catchers'
// pass-through and the not-enough dialog that a tap closes.
#include "game/common/ShieldLayers.h"
#include "game/common/SmallLoading.h"
#include "game/common/UnusedPops.h"
#include "framework/utils/ZQUtils.h"

#include "DialogFixture.h"
#include "support/GLTest.h"

#include "engine/nodes/LayerColor.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using salon_test::DialogTest;

// Puts a click-counting layer at pop-up depth and lays shields, overlays or click catchers above
// it, so the counter tells whether a touch was swallowed or let through. Touches are injected at
// window coordinates, and a frame is stepped after a layer is added and before it is touched. Time
// matters for the overlay and the not-enough dialog, whose reaction to a tap depends on how far
// their show or hide animation has run.
class ShieldsTest : public DialogTest {
protected:
    // A full-window layer at depth 1 that counts its clicks.
    ZQLayer* addClickable(int& clicks) {
        ZQLayer* below = ZQLayer::create();
        // The counter is captured by reference, so the caller's variable must live as long as the
        // layer can be clicked.
        below->setOnClick([&clicks](engine::Node*, ZQTouchEvent*) { ++clicks; });
        gameData().getPBase()->addView(below, LOCAL_ZORDER_POPUP);
        step();
        return below;
    }
    static void drag(const engine::Vec2& from, const engine::Vec2& to) {
        engine::input::touchBegan(1, from);
        // The drag passes through the halfway point under one touch id, so it arrives as one
        // moving touch rather than as a jump.
        engine::input::touchMoved(1, (from + to) * 0.5f);
        engine::input::touchMoved(1, to);
        engine::input::touchEnded(1, to);
    }
};

TEST_F(ShieldsTest, TheOverlayTakesTapsWhileVisibleAndFadingOutAndTheSpinnerNeverStops) {
    PBase* scene = enterScene();
    int clicks = 0;
    addClickable(clicks);
    scene->showLoadingLayer();
    SmallLoading* overlay = scene->getLoadingLayer();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->getShield(), nullptr);
    EXPECT_EQ(overlay->getShield()->getContentSize(), engine::Size(ShieldLayer::kWidth, ShieldLayer::kHeight));
    runFor(0.6);
    // A point near the upper right corner, to show that the shield reaches the edge of the window.
    engine::input::tap(1, engine::Vec2(700, 1270));
    EXPECT_EQ(clicks, 0);
    scene->hideLoadingLayer();
    runFor(0.3);
    engine::input::tap(1, engine::Vec2(20, 20));
    EXPECT_EQ(clicks, 0) << "swallowed during the fade-out";
    engine::Node* spinner = nullptr;
    // The spinner has no getter, so it is found by structure: the first child of an overlay child
    // that is neither the shield nor the mask.
    for (engine::Node* child : overlay->getChildren()) {
        if (!child->getChildren().empty() && child != overlay->getShield() && child != overlay->getMask())
            spinner = child->getChildren().front();
    }
    ASSERT_NE(spinner, nullptr);
    // Together with the 0.3 s above this makes 0.6 s since the hide, by which time the fade-out
    // has ended.
    runFor(0.3);
    EXPECT_FALSE(overlay->isVisible());
    engine::input::tap(1, engine::Vec2(360, 640));
    EXPECT_EQ(clicks, 1) << "hidden: taps reach the scene again";
    // Read while the overlay is hidden: 0.25 s at 360 degrees a second must add 90 degrees, with 2
    // degrees allowed for frame rounding.
    const float before = spinner->getRotation();
    runFor(0.25);
    EXPECT_NEAR(spinner->getRotation() - before, 90.0f, 2.0f) << "+360 degrees a second, hidden or not";
}

TEST_F(ShieldsTest, TheOverlayDimsTheSceneWithBlackAtAlphaOneHundred) {
    PBase* scene = enterScene();
    // A white layer behind everything else gives the mask a known colour to darken.
    scene->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)), -1);
    scene->showLoadingLayer();
    runFor(0.6);
    director()->step(1.0 / 60, true);
    engine::RefPtr<engine::Image> frame = salon_test::captureFrame();
    // 255 * (1 - 100 / 255): the mask alone over white, away from the pictures.
    EXPECT_TRUE(salon_test::pixelNear(*frame, 20, 20, engine::Color4B(155, 155, 155, 255)));
    EXPECT_EQ(scene->getLoadingLayer()->getMask()->getColourLayer()->getOpacity(), SmallLoading::kMaskAlpha);
}

TEST_F(ShieldsTest, AShieldTakesTapsOnlyInsideItsRectangle) {
    PBase* scene = enterScene();
    int clicks = 0;
    addClickable(clicks);
    auto* shield = engine::createWith<ShieldLayer>();
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->getName(), ShieldLayer::kName);
    // The position is the rectangle's lower edge, so the tap at y 640 falls inside and the one at
    // y 1200 just above it.
    shield->setPosition(engine::Vec2(0, -500));  // covers y from -500 to 1163
    scene->addView(shield, LOCAL_ZORDER_TOP_POPUP);
    step();
    engine::input::tap(1, engine::Vec2(360, 640));
    EXPECT_EQ(clicks, 0);
    engine::input::tap(1, engine::Vec2(360, 1200));
    EXPECT_EQ(clicks, 1) << "above its rectangle";
    // No frame is stepped after hiding: visibility is looked at when the touch begins.
    shield->setVisible(false);
    engine::input::tap(1, engine::Vec2(360, 640));
    EXPECT_EQ(clicks, 2) << "an invisible shield takes nothing";
}

TEST_F(ShieldsTest, AClickedLayerWithoutSwallowingLetsTheTouchThroughAndReportsOnlyClicks) {
    PBase* scene = enterScene();
    int clicks = 0, begins = 0, ends = 0;
    addClickable(clicks);
    auto* catcher = engine::createWith<ClickedLayer>();
    ASSERT_NE(catcher, nullptr);
    // The catcher spreads around its position, so placed at the window's centre it also covers
    // (100, 100).
    catcher->setPosition(engine::Vec2(360, 640));
    catcher->setSwallowTouch(false);
    // Counts the touch and answers true, which accepts it; a false answer would keep the end
    // function from being called.
    catcher->setOnclickedBeginCall([&begins](engine::Node*, ZQTouchEvent*) { return ++begins > 0; });
    catcher->setOnclickedEndCall([&ends](engine::Node*, ZQTouchEvent*) { ++ends; });
    scene->addView(catcher, LOCAL_ZORDER_TOP_POPUP);
    step();
    EXPECT_EQ(catcher->getInnerLayer()->getName(), ClickedLayer::kInnerName);
    engine::input::tap(1, engine::Vec2(100, 100));
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(clicks, 1) << "the same touch reached the layer below";
    // Moving 10 beyond the click distance still counts as a begin but no longer as a click.
    drag(engine::Vec2(100, 100), engine::Vec2(100 + ZQBase::kClickDistance + 10, 100));
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(ends, 1) << "a drag is no click";

    catcher->hide();
    engine::input::tap(1, engine::Vec2(100, 100));
    EXPECT_EQ(begins, 2) << "hidden: ignores touches";
    catcher->show();
    // Disabling is separate from hiding: the inner layer stays visible and yet takes no touch.
    catcher->setOnEnabled(false);
    engine::input::tap(1, engine::Vec2(100, 100));
    EXPECT_EQ(begins, 2) << "disabled while visible";
    EXPECT_TRUE(catcher->getInnerLayer()->isVisible());
}

TEST_F(ShieldsTest, ABeginFunctionAnsweringFalseLeavesTheTouchBelowEvenWhenSwallowing) {
    PBase* scene = enterScene();
    int clicks = 0, ends = 0;
    addClickable(clicks);
    auto* catcher = engine::createWith<ClickedLayer>();
    catcher->setPosition(engine::Vec2(360, 640));
    // Swallowing is left at its default here; a refused touch goes to the layer below regardless
    // and never reaches the end function.
    catcher->setOnclickedBeginCall([](engine::Node*, ZQTouchEvent*) { return false; });
    catcher->setOnclickedEndCall([&ends](engine::Node*, ZQTouchEvent*) { ++ends; });
    scene->addView(catcher, LOCAL_ZORDER_TOP_POPUP);
    step();
    engine::input::tap(1, engine::Vec2(360, 640));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ends, 0);
    // With the functions cleared the touch is accepted by default, so it is swallowed and the
    // count below stays at 1.
    catcher->clearCalls();
    engine::input::tap(1, engine::Vec2(360, 640));
    EXPECT_EQ(clicks, 1) << "no begin function: taken and swallowed";
}

TEST_F(ShieldsTest, OnlyIgnorClickedEventCallsAndPressesTheButtonBelow) {
    PBase* scene = enterScene();
    int clicks = 0, seen = 0;
    addClickable(clicks);
    OnlyIgnorClickedEvent* catcher = OnlyIgnorClickedEvent::create();
    ASSERT_NE(catcher, nullptr);
    catcher->setPosition(engine::Vec2(360, 640));
    catcher->setOnclicked([&seen](ZQTouchEvent*) { ++seen; });
    scene->addView(catcher, LOCAL_ZORDER_TOP_POPUP);
    step();
    // One tap must count twice over: once in the catcher and once in the layer below it.
    engine::input::tap(1, engine::Vec2(360, 640));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(clicks, 1);
    // A drag past the click distance is a click for neither of the two.
    drag(engine::Vec2(360, 640), engine::Vec2(360, 640 + ZQBase::kClickDistance + 10));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ShieldsTest, TheNotEnoughDialogClosesOnATapOnceShown) {
    if (!engine::FileUtils::getInstance()->isFileExist(NotEnoughLayer::kLayout)) {
        // Until the pack has the filter layout, any dialog layout stands in for it.
        const std::string text = engine::FileUtils::getInstance()->getStringFromFile("game/json/Nailrateus.json");
        std::filesystem::create_directories(_scope->scratchPath() + "game/json");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the dialog loads it.
        std::ofstream(_scope->scratchPath() + NotEnoughLayer::kLayout) << text;
    }
    enterScene();
    for (const char* goodsId : {"1001", "20101001"}) {
        NotEnoughLayer::showView(goodsId);
        std::vector<NotEnoughLayer*> dialogs = viewsOf<NotEnoughLayer>();
        ASSERT_EQ(dialogs.size(), 1u) << goodsId;
        EXPECT_EQ(dialogs[0]->getLocalZOrder(), LOCAL_ZORDER_POPUP);
        engine::input::tap(1, engine::Vec2(30, 30));
        step();
        // The content stays enabled until the dialog starts to close, so this flag tells an
        // ignored tap from an accepted one.
        EXPECT_TRUE(dialogs[0]->getContent()->isEnabled()) << "during the show animation the tap does nothing";
        runFor(0.6);
        engine::input::tap(1, engine::Vec2(30, 30));
        EXPECT_FALSE(dialogs[0]->getContent()->isEnabled()) << goodsId << ": closing";
        // The dialog is still in the scene while it closes; 0.8 s covers that animation, and the
        // next goods id then starts with none open.
        runFor(0.8);
        EXPECT_TRUE(viewsOf<NotEnoughLayer>().empty()) << goodsId;
    }
}

}  // namespace
