/*
 * Checks which share of a picture a progress bar shows for a given midpoint, change rate and
 * percentage, and how actions move that percentage over time. The tests start from bar(), whose
 * two-coloured picture lets a pixel tell both whether something is drawn and which part of the
 * picture it came from. Shares are compared as fractions of the picture, and rendered pixels
 * confirm that drawing agrees with them.
 */
#include "engine/actions/ActionProgress.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/Image.h"

#include "support/GLTest.h"
#include "support/NodeTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using salon_test::pixelNear;
using salon_test::renderToImage;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kNone(0, 0, 0, 0);

using ProgressTimerTest = salon_test::GLNodeTest;

// An 8 x 4 bar: red on the left half of the picture, green on the right.
ProgressTimer* bar() {
    std::vector<Color4B> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) pixels.push_back(x < 4 ? kRed : kGreen);
    ProgressTimer* timer =
        ProgressTimer::create(Sprite::createWithTexture(salon_test::textureFromPixels(pixels, 8, 4).get()));
    // With the anchor at the corner, picture columns fall on the same columns of the rendered
    // image.
    timer->setAnchorPoint(Vec2::ZERO);
    return timer;
}

TEST_F(ProgressTimerTest, HalfFromTheLeftFillsTheLeftHalf) {
    ProgressTimer* timer = bar();
    EXPECT_EQ(timer->getType(), ProgressTimer::Type::BAR);
    EXPECT_EQ(timer->getContentSize(), Size(8, 4));
    timer->setMidpoint(Vec2(0, 0));
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setPercentage(50);
    auto image = renderToImage(timer, 8, 4);
    // Half of 8 columns is 4, so columns 0 to 3 are filled. The top and bottom rows are both
    // probed because a rate of 0 in y must leave the full height.
    for (int y : {0, 3}) {
        EXPECT_TRUE(pixelNear(*image, 0, y, kRed));
        EXPECT_TRUE(pixelNear(*image, 3, y, kRed));
        EXPECT_TRUE(pixelNear(*image, 4, y, kNone));
        EXPECT_TRUE(pixelNear(*image, 7, y, kNone));
    }
}

// On an axis with rate 1 the visible length equals the percentage, and with rate 0 it is the whole
// axis. The origin is midpoint * (1 - length): from the centre at 50, that is 0.5 * 0.5 = 0.25.
// Percentages outside 0 to 100 are clamped before this.
TEST_F(ProgressTimerTest, MidpointAndRateChooseWhereItGrows) {
    struct Case {
        const char* name;
        Vec2 midpoint, rate;
        float percentage;
        Rect share;
    } cases[] = {
        {"left to right", Vec2(0, 0), Vec2(1, 0), 25, Rect(0, 0, 0.25f, 1)},
        {"right to left", Vec2(1, 0), Vec2(1, 0), 25, Rect(0.75f, 0, 0.25f, 1)},
        {"from the centre", Vec2(0.5f, 0.5f), Vec2(1, 1), 50, Rect(0.25f, 0.25f, 0.5f, 0.5f)},
        {"bottom up", Vec2(0, 0), Vec2(0, 1), 50, Rect(0, 0, 1, 0.5f)},
        {"full", Vec2(0, 0), Vec2(1, 0), 100, Rect(0, 0, 1, 1)},
        {"clamped above", Vec2(0, 0), Vec2(1, 0), 180, Rect(0, 0, 1, 1)},
        {"clamped below", Vec2(0, 0), Vec2(1, 0), -20, Rect(0, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        ProgressTimer* timer = bar();
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percentage);
        const Rect share = timer->getVisibleShare();
        EXPECT_NEAR(share.origin.x, c.share.origin.x, 1e-5) << c.name;
        EXPECT_NEAR(share.origin.y, c.share.origin.y, 1e-5) << c.name;
        EXPECT_NEAR(share.size.width, c.share.size.width, 1e-5) << c.name;
        EXPECT_NEAR(share.size.height, c.share.size.height, 1e-5) << c.name;
    }
    // From the right, a quarter shows the picture's own right quarter (green).
    ProgressTimer* fromRight = bar();
    fromRight->setMidpoint(Vec2(1, 0));
    fromRight->setBarChangeRate(Vec2(1, 0));
    fromRight->setPercentage(25);
    auto image = renderToImage(fromRight, 8, 4);
    EXPECT_TRUE(pixelNear(*image, 7, 1, kGreen));
    // A quarter of 8 columns is 2, so only columns 6 and 7 are drawn.
    EXPECT_TRUE(pixelNear(*image, 5, 1, kNone));
}

TEST_F(ProgressTimerTest, ProgressActionsMoveThePercentageOverTime) {
    Scene* scene = runScene();
    ProgressTimer* timer = bar();
    timer->setPercentage(20);
    scene->addChild(timer);
    timer->runAction(ProgressTo::create(1.0f, 60));
    runFor(0.5);
    // Half way from 20 to 60 is 40. The next wait passes the end of the action, which must stop at
    // exactly 60.
    EXPECT_NEAR(timer->getPercentage(), 40, 1.0);
    runFor(0.6);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 60);
    // Starts at 100 whatever the bar holds now. It moves 200 points a second against 40 before, so
    // the same timing slip weighs five times as much.
    timer->runAction(ProgressFromTo::create(0.5f, 100, 0));
    runFor(0.25);
    EXPECT_NEAR(timer->getPercentage(), 50, 2.0);
    runFor(0.3);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0);
    // Tinting and fading reach the bar.
    timer->setPercentage(100);
    timer->setOpacity(128);
    auto image = renderToImage(timer, 8, 4);
    // Colours come out premultiplied: full red at opacity 128 gives 128 in both red and alpha.
    EXPECT_TRUE(pixelNear(*image, 1, 1, Color4B(128, 0, 0, 128)));
}

}  // namespace
