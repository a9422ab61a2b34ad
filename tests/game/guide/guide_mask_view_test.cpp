// The tutorial overlay read back from the frame: its darkness, the hole over the target and
// the whole-screen step; how it passes taps on (through the hole, or to the click handler
// with a real touch record); the bubble kept on screen; the skip button; a target that
// goes away; the delay before it shows.
#include "GuideFixture.h"

#include "framework/utils/ZQUtils.h"
#include "support/GLTest.h"

#include "engine/events/InputInjector.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

namespace {

using salon_test::GuideTest;
using salon_test::StepRow;

// Starts one tutorial step from a written row, then checks its overlay by pixels, injected taps
// and the model's state. startStep makes guide 1 begin at the row's key and triggers it with type
// 1 and value "1". The target must be registered before that for the step to show, and guide 1
// must be neither running nor saved as done, or check starts nothing.
class GuideMaskViewTest : public GuideTest {
protected:
    // Starts guide "1" at the row.
    GuideMaskView* startStep(const StepRow& row, bool skippable = false) {
        writeGuides(std::string(R"(<Row Key="1" trigger_type="1" trigger_value="1" beginStep=")") + row.key +
                    "\" isSkip=\"" + (skippable ? "1" : "0") + "\"/>");
        writeSteps({row});
        guide().check(1, "1");
        return guide().getGuideMaskView();
    }
    // Steps a frame before reading, so the pixel shows the current state. World y counts up from
    // the bottom and image rows count down from the top, so y 1000 is read at row 279.
    engine::Color4B frameAt(float x, float y) {
        director()->step(1.0 / 60, true);
        return salon_test::pixelAt(*salon_test::captureFrame(), static_cast<int>(x), 1279 - static_cast<int>(y));
    }
};

TEST_F(GuideMaskViewTest, DarknessFollowsTransparencyWithTheHoleClearAndTheWholeScreenStepDarkEverywhere) {
    addTarget();
    struct Case {
        const char* key;
        int transparency;
        uint8_t outside;  // grey level away from the target
        uint8_t inside;   // at the target's centre
    };
    // The scene is white, so the grey outside falls with the transparency: 50 gives 127.5, taken
    // as 128, and 100 gives 0. The hole stays at 255, but the whole-screen step has none. Its key
    // sets it apart here, as its callFunc is still findTestTarget.
    const Case cases[] = {{"31", 0, 255, 255}, {"32", 100, 0, 255}, {"33", 50, 128, 255},
                          {GuideModel::kWholeScreenStep, 100, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        StepRow row{c.key};
        row.transparency = c.transparency;
        row.note = "";
        GuideMaskView* mask = startStep(row);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->isWholeScreen(), std::string(c.key) == GuideModel::kWholeScreenStep);
        const engine::Color4B out = frameAt(600, 1000);
        EXPECT_NEAR(out.r, c.outside, 3);
        EXPECT_NEAR(out.g, c.outside, 3);
        const engine::Color4B in = frameAt(targetCentre().x, targetCentre().y);
        EXPECT_NEAR(in.r, c.inside, 3);
        // The hole's edge: just outside the target is dark again.
        if (!mask->isWholeScreen()) {
            EXPECT_NEAR(frameAt(kTargetX - 3, targetCentre().y).r, c.outside, 3);
        }
        // check starts nothing while a step is current, so the next case could not start without
        // this.
        guide().setCurStepId("");  // the overlay off, nothing saved
    }
}

TEST_F(GuideMaskViewTest, ClickTypeOneLetsTheTapThroughTheHoleThenCompletes) {
    addTarget();
    StepRow row{"31"};
    row.clickType = 1;
    row.haveHand = 2;
    ASSERT_NE(startStep(row), nullptr);
    engine::input::tap(1, engine::Vec2(600, 1000));
    step();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(guide().getCurStepId(), "31") << "a tap outside the hole does nothing";
    engine::input::tap(1, targetCentre());
    EXPECT_EQ(clicks, 1) << "the target took the tap itself";
    // The click is counted at once, while the completion is read after one more frame.
    step();
    EXPECT_EQ(guide().getCurStepId(), "") << "then the step completed";
    EXPECT_EQ(count("completeStep 31"), 1);
}

TEST_F(GuideMaskViewTest, ADragStepThroughTheHoleIsLeftToItsOwner) {
    addTarget();
    StepRow row{"31"};
    row.clickType = 1;
    // With haveHand 2 a tap through the hole completes the step; with 3 the tap still reaches the
    // target, but the step stays current.
    row.haveHand = 3;
    GuideMaskView* mask = startStep(row);
    ASSERT_NE(mask, nullptr);
    EXPECT_NE(mask->getPointer(), nullptr) << "the dragging hand";
    engine::input::tap(1, targetCentre());
    step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(guide().getCurStepId(), "31");
}

TEST_F(GuideMaskViewTest, OtherClickTypesForwardARealTouchRecordToTheTargetThenComplete) {
    addTarget();
    StepRow row{"31"};
    row.haveHand = 1;
    GuideMaskView* mask = startStep(row);
    ASSERT_NE(mask, nullptr);
    EXPECT_NE(mask->getPointer(), nullptr) << "the pointing hand";
    engine::input::tap(1, engine::Vec2(600, 1000));
    EXPECT_EQ(clicks, 0) << "the mask takes a tap beside the target";
    EXPECT_EQ(guide().getCurStepId(), "31");
    // The tap lands at (280, 360), inside the target but off its centre, so the (250, 340) in the
    // record shows that the mask reports the centre and not the place touched.
    engine::input::tap(1, targetCentre() + engine::Vec2(30, 20));
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(gotEvent) << "never a null touch record";
    EXPECT_EQ(lastEvent.base, target);
    EXPECT_FLOAT_EQ(lastEvent.x, targetCentre().x) << "a tap at the target's centre, in its parent's space";
    EXPECT_FLOAT_EQ(lastEvent.y, targetCentre().y);
    EXPECT_EQ(guide().getCurStepId(), "");
}

TEST_F(GuideMaskViewTest, TheBubbleStaysOnScreenNearAnEdge) {
    struct Case {
        float targetY;
        const char* notePos;
    };
    // Without the limit the bubble's centre would be at 1240 + 40 + 300 = 1580, above the 1280
    // high screen, or at 5 + 40 - 300 = -255, below it. "7" has no second part and moves nothing,
    // which leaves the centre at 640.
    for (const Case& c : {Case{1240, "0;300"}, Case{5, "0;-300"}, Case{600, "7"}}) {
        SCOPED_TRACE(c.notePos);
        addTarget(300, c.targetY);
        StepRow row{"31"};
        row.notePos = c.notePos;
        GuideMaskView* mask = startStep(row);
        ASSERT_NE(mask, nullptr);
        engine::Node* bubble = mask->getBubble();
        ASSERT_NE(bubble, nullptr);
        ASSERT_TRUE(bubble->isVisible());
        const engine::Rect box = ZQUtils::calculateAABBInWorld(bubble);
        EXPECT_GE(box.getMinY(), GuideMaskView::kBubbleMargin - 0.5f);
        EXPECT_LE(box.getMaxY(), 1280 - GuideMaskView::kBubbleMargin + 0.5f);
        // The target's own centre is at x 350, so 360 shows that the bubble follows the middle of
        // the screen.
        EXPECT_NEAR(box.getMidX(), 360, 0.5f) << "centred";
        if (std::string(c.notePos) == "7") {
            EXPECT_NEAR(box.getMidY(), c.targetY + kTargetH / 2, 0.5f) << "no offset";
        }
        EXPECT_TRUE(mask->hasTalkHead());
        EXPECT_TRUE(box.containsPoint(guide().getTalkHeadWorldPos()));
        guide().skipGuide();
        // Set after the skip, because a guide 1 saved as done would not start in the next round.
        guide().setSavedGuideId(0);
        removeTarget();
    }
}

TEST_F(GuideMaskViewTest, TheSkipButtonSavesTheGuideAsDone) {
    addTarget();
    GuideMaskView* plain = startStep(StepRow{"31"}, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->getSkipButton()->isVisible());
    // Clears the step without saving, so guide 1 is still due for the second start.
    guide().setCurStepId("");
    GuideMaskView* mask = startStep(StepRow{"31"}, true);
    ASSERT_NE(mask, nullptr);
    ASSERT_TRUE(mask->getSkipButton()->isVisible());
    tapNode(mask->getSkipButton());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(guide().getCurStepId(), "");
    EXPECT_EQ(guide().getSavedGuideId(), 1);
    EXPECT_EQ(sentTo("/updateguideid"), 1u);
    guide().check(1, "1");
    EXPECT_EQ(guide().getCurStepId(), "") << "a skipped guide is done";
}

TEST_F(GuideMaskViewTest, ATargetThatGoesMarksTheStepNotShownAndFindShowsItAgain) {
    addTarget();
    GuideMaskView* mask = startStep(StepRow{"31"});
    ASSERT_NE(mask, nullptr);
    // Keeps the overlay alive once the model and the scene let it go, as the parent check and the
    // late tap still use it.
    engine::RefPtr<GuideMaskView> held(mask);
    removeTarget();
    step();
    EXPECT_EQ(guide().getGuideMaskView(), nullptr);
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_TRUE(guide().isStepWaiting());
    held->onMaskTapped(targetCentre());  // a late tap on the old overlay reaches nothing
    EXPECT_EQ(clicks, 0);
    addTarget();
    EXPECT_TRUE(guide().find());
    engine::input::tap(1, targetCentre());
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuideMaskViewTest, TheOverlayShowsAfterItsDelay) {
    addTarget();
    StepRow row{"31"};
    row.delay = "0.5";
    // The overlay exists and the step is current from the start; only the showing waits for the
    // 0.5 s.
    GuideMaskView* mask = startStep(row);
    ASSERT_NE(mask, nullptr);
    EXPECT_FALSE(mask->isVisible());
    engine::input::tap(1, targetCentre());
    EXPECT_EQ(guide().getCurStepId(), "31") << "no tap is taken while hidden";
    runFor(0.6);
    EXPECT_TRUE(mask->isVisible());
}

}  // namespace
