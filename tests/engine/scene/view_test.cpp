/*
 * Checks how the view maps a design area onto a screen frame and how raw touches turn into design
 * coordinates. The tests work on the view reached through the director: they set the frame size,
 * then the design resolution, and read back the scale, visible area and viewport that follow from
 * the two. Touches go in as parallel arrays of ids and pixel positions with y growing downward,
 * and come out in design units with y growing upward.
 */
#include "support/EngineFixture.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/View.h"

#include <gtest/gtest.h>

using namespace engine;
using salon_test::EngineTest;

namespace {

class ViewTest : public EngineTest {
protected:
    View* view() { return director()->getOpenGLView(); }
};

TEST_F(ViewTest, FixedWidthKeepsTheDesignWidthAndFollowsTheScreenHeight) {
    struct Case {
        float frameW, frameH;
        Size visible;
        float scale;
    };
    const Case cases[] = {
        {720, 1280, {720, 1280}, 1.0f},
        {1080, 2160, {720, 1440}, 1.5f},
        {1536, 2048, {720, 960}, 1536.0f / 720.0f},
    };
    for (const Case& c : cases) {
        view()->setFrameSize(c.frameW, c.frameH);
        // The scale comes from the width alone and the visible height follows from it: 1080 / 720
        // = 1.5, so 2160 px show 2160 / 1.5 = 1440 units. The 1536 px frame goes the other way,
        // showing 960 of the 1280 units designed.
        view()->setDesignResolutionSize(720, 1280, ResolutionPolicy::FIXED_WIDTH);
        EXPECT_EQ(director()->getVisibleSize(), c.visible) << c.frameW << "x" << c.frameH;
        EXPECT_EQ(director()->getVisibleOrigin(), Vec2::ZERO);
        EXPECT_EQ(director()->getWinSize(), c.visible);
        EXPECT_FLOAT_EQ(view()->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(view()->getScaleY(), c.scale);
        EXPECT_EQ(view()->getViewPortRect(), Rect(0, 0, c.frameW, c.frameH));
    }
}

TEST_F(ViewTest, OtherPoliciesCropOrLetterbox) {
    struct Case {
        ResolutionPolicy policy;
        Size visible;
        Vec2 origin;
        Rect viewport;
    };
    // A 1080 x 2160 frame for a 720 x 1280 design.
    const Case cases[] = {
        {ResolutionPolicy::NO_BORDER, {640, 1280}, {40, 0}, {-67.5f, 0, 1215, 2160}},
        {ResolutionPolicy::SHOW_ALL, {720, 1280}, {0, 0}, {0, 120, 1080, 1920}},
        {ResolutionPolicy::EXACT_FIT, {720, 1280}, {0, 0}, {0, 0, 1080, 2160}},
        {ResolutionPolicy::FIXED_HEIGHT, {640, 1280}, {0, 0}, {0, 0, 1080, 2160}},
    };
    view()->setFrameSize(1080, 2160);
    for (const Case& c : cases) {
        // Width asks for a scale of 1.5 and height for 1.6875. NO_BORDER takes the larger, so the
        // viewport is 720 * 1.6875 = 1215 px wide, starts at (1080 - 1215) / 2 = -67.5 and hides
        // 40 units on either side. SHOW_ALL takes the smaller, leaving bars of (2160 - 1920) / 2 =
        // 120 px. EXACT_FIT uses both and distorts.
        view()->setDesignResolutionSize(720, 1280, c.policy);
        EXPECT_EQ(view()->getVisibleSize(), c.visible) << static_cast<int>(c.policy);
        EXPECT_EQ(view()->getVisibleOrigin(), c.origin) << static_cast<int>(c.policy);
        EXPECT_EQ(view()->getViewPortRect(), c.viewport) << static_cast<int>(c.policy);
    }
}

TEST_F(ViewTest, TouchesArriveInPixelsAndReadInDesignUnits) {
    view()->setFrameSize(1080, 2160);
    view()->setDesignResolutionSize(720, 1280, ResolutionPolicy::FIXED_WIDTH);
    const int ids[] = {3, 5};
    const float xs[] = {540, 0}, ys[] = {1080, 2160};
    view()->handleTouchesBegin(2, ids, xs, ys);
    auto touches = view()->getAllTouches();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0]->getID(), 3);
    // At scale 1.5, x is 540 / 1.5 = 360 and y is flipped first: (2160 - 1080) / 1.5 = 720. The
    // second touch, at the bottom of the frame, therefore reads y = 0.
    EXPECT_EQ(touches[0]->getLocation(), Vec2(360, 720));
    EXPECT_EQ(touches[0]->getLocationInView(), Vec2(540, 1080));
    EXPECT_EQ(touches[1]->getLocation(), Vec2(0, 0));

    const float movedX[] = {600}, movedY[] = {1080};
    // A count of 1 means that just id 3 is read from the shared id array. The same Touch object is
    // updated in place, so pointers fetched before the move show the new position.
    view()->handleTouchesMove(1, ids, movedX, movedY);
    EXPECT_EQ(touches[0]->getLocation(), Vec2(400, 720));
    EXPECT_EQ(touches[0]->getPreviousLocation(), Vec2(360, 720));
    EXPECT_EQ(touches[0]->getStartLocation(), Vec2(360, 720));
    EXPECT_EQ(touches[0]->getDelta(), Vec2(40, 0));

    // Copied before the end call, which empties the view's list. The copy has to keep its own id
    // and position and start with its own reference count.
    Touch copy = *touches[0];
    view()->handleTouchesEnd(2, ids, xs, ys);
    EXPECT_TRUE(view()->getAllTouches().empty());
    EXPECT_EQ(copy.getID(), 3);
    EXPECT_EQ(copy.getLocation(), Vec2(400, 720));
    EXPECT_EQ(copy.getReferenceCount(), 1u);
}

TEST_F(ViewTest, AnIdNamedTwiceInOneCallIsOneFinger) {
    view()->setFrameSize(720, 1280);
    view()->setDesignResolutionSize(720, 1280, ResolutionPolicy::FIXED_WIDTH);
    size_t delivered = 0;
    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) { delivered = touches.size(); };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    const int ids[] = {7, 7};
    const float xs[] = {100, 200}, ys[] = {1180, 1080};
    view()->handleTouchesBegin(2, ids, xs, ys);
    EXPECT_EQ(delivered, 1u);
    auto touches = view()->getAllTouches();
    ASSERT_EQ(touches.size(), 1u);
    // The first entry fixes the start, 1280 - 1180 = 100, and the repeated id then acts as a move
    // to (200, 200).
    EXPECT_EQ(touches[0]->getStartLocation(), Vec2(100, 100));
    EXPECT_EQ(touches[0]->getLocation(), Vec2(200, 200));
    view()->handleTouchesEnd(2, ids, xs, ys);
    EXPECT_TRUE(view()->getAllTouches().empty());
}

TEST_F(ViewTest, DesignAndPixelConversionsRoundTrip) {
    view()->setFrameSize(1536, 2048);
    view()->setDesignResolutionSize(720, 1280, ResolutionPolicy::FIXED_WIDTH);
    const Vec2 design(123, 456);
    const Vec2 back = view()->convertPixelsToDesign(view()->convertDesignToPixels(design));
    // The scale 1536 / 720 has no exact float value, so the round trip is compared with a
    // tolerance.
    EXPECT_NEAR(back.x, design.x, 1e-3);
    EXPECT_NEAR(back.y, design.y, 1e-3);
}

}  // namespace
