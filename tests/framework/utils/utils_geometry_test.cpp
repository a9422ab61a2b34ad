/*
 * Checks the ZQUtils geometry helpers: angles between points, rectangle zoom, lists of
 * heap-allocated points and sampling of Bezier curves. Most angle cases run from tables whose
 * values can be worked out by hand, and float results are compared with a tolerance where rounding
 * matters. The point-list test also shows who must free what.
 */
#include "framework/utils/ZQUtils.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Vec2;

namespace {
constexpr float kPi = 3.1415927f;
}  // namespace

TEST(ZQUtilsAngles, DirectionsOnTheAxesAndInEachQuarter) {
    // The fixed point b is the centre; angles are measured at b towards a, counter-clockwise from
    // the positive x axis, and stay from 0 up to but not including a full turn.
    const Vec2 b(10, 10);
    struct Case {
        Vec2 a;
        float radians;
    };
    const std::vector<Case> cases = {
        {{20, 10}, 0},                 // right of b
        {{10, 20}, kPi / 2},           // straight above
        {{0, 10}, kPi},                // left
        {{10, 0}, 3 * kPi / 2},        // straight below
        {{10, 10}, kPi},               // equal points
        {{20, 20}, kPi / 4},           // right and above
        {{0, 20}, 3 * kPi / 4},        // left and above
        {{0, 0}, 5 * kPi / 4},         // left and below
        {{20, 0}, 7 * kPi / 4},        // right and below
    };
    for (const Case& c : cases) {
        const float angle = ZQUtils::twoPointRadianNormal(&c.a, &b);
        EXPECT_NEAR(angle, c.radians, 1e-5f) << c.a.x << "," << c.a.y;
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 2 * kPi);
        // The degree form takes its points by value, not by pointer. Its tolerance is wider
        // because degrees are about 57 times larger than radians.
        EXPECT_NEAR(ZQUtils::twoPointDegreeNormal(c.a, b), c.radians * 57.29578f, 1e-3f);
    }
    const Vec2 above(10, 30);
    EXPECT_FLOAT_EQ(ZQUtils::twoPointRadian(&above, &b), 1.5707964f);
    const Vec2 level(30, 10);
    EXPECT_EQ(ZQUtils::twoPointRadian(&level, &b), 0.0f);
    EXPECT_FLOAT_EQ(ZQUtils::radianToDegree(kPi), 180.0f);
    EXPECT_FLOAT_EQ(ZQUtils::degreeToRadian(180.0f), kPi);
}

TEST(ZQUtilsAngles, AngleBetweenDirections) {
    struct Case {
        float a, b, expected;
    };
    // The result is the shorter way round and does not depend on the order: 350 and 10 differ by
    // 340, so 360 - 340 = 20.
    const std::vector<Case> cases = {
        {350, 10, 20}, {10, 350, 20}, {90, 270, 180}, {270, 90, 180}, {0, 0, 0}, {100, 30, 70}, {30, 100, 70},
        {0, 181, 179},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ZQUtils::subDegree(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(ZQUtilsRects, ZoomAboutTheCentre) {
    // The centre is (60, 45). Doubling gives 200 by 100, so the origin moves to (60 - 100, 45 -
    // 50) = (-40, -5), and halving brings it back.
    engine::Rect rect(10, 20, 100, 50);
    ZQUtils::zoomRect(rect, 2.0f);
    EXPECT_EQ(rect, engine::Rect(-40, -5, 200, 100));
    ZQUtils::zoomRect(rect, 0.5f);
    EXPECT_EQ(rect, engine::Rect(10, 20, 100, 50));
}

TEST(ZQUtilsPointLists, CloneOwnsCopiesAndReleaseFreesThem) {
    auto* list = new std::vector<Vec2*>{new Vec2(1, 2), new Vec2(3, 4)};
    auto* copy = ZQUtils::cloneCcpArray(list);
    ASSERT_EQ(copy->size(), 2u);
    EXPECT_NE((*copy)[0], (*list)[0]);
    EXPECT_EQ(*(*copy)[1], Vec2(3, 4));
    // Clearing empties the vector but leaves the vector itself alive, so it still has to be
    // released.
    ZQUtils::clearCcpArray(list);
    EXPECT_TRUE(list->empty());
    ZQUtils::releaseCcpArray(list);
    ZQUtils::releaseCcpArray(copy);
    // A null list still gives a new, empty vector that the caller must release.
    auto* empty = ZQUtils::cloneCcpArray(nullptr);
    EXPECT_TRUE(empty->empty());
    ZQUtils::releaseCcpArray(empty);
}

TEST(ZQUtilsPointLists, BezierPointsAreEvenlySpacedAndStopBeforeTheEnd) {
    // Handles at the thirds make the straight segment uniform in t.
    const Vec2 p0(0, 0), p1(100.0f / 3, 0), p2(200.0f / 3, 0), p3(100, 0);
    // The entry already present shows that points are appended, and it explains the extra 1 in the
    // size checks and the loops that start at 1.
    std::vector<Vec2> out{Vec2(-1, -1)};
    ZQUtils::getPointVector(out, p0, p1, p2, p3, 10, 20);
    // A length of 100 at spacing 10 gives points at about 0, 10 and so on up to 90; one fewer is
    // allowed for rounding.
    ASSERT_GE(out.size(), 1u + 9u);
    ASSERT_LE(out.size(), 1u + 10u);
    EXPECT_EQ(out[1], p0);
    for (size_t i = 1; i < out.size(); ++i) {
        EXPECT_LT(out[i].x, 100.0f);
        if (i > 1) {
            EXPECT_NEAR(out[i].x - out[i - 1].x, 10.0f, 1.5f);
        }
    }

    std::vector<Vec2> degenerate;
    // A curve of zero length gives no points at all, not even its start.
    ZQUtils::getPointVector(degenerate, p0, p0, p0, p0, 10, 20);
    EXPECT_TRUE(degenerate.empty());
    std::vector<Vec2> zeroSpacing;  // spacing taken as at least 1, samples as at least 2
    ZQUtils::getPointVector(zeroSpacing, p0, p1, p2, p3, 0, 0);
    EXPECT_EQ(zeroSpacing.size(), 50u);  // half the curve's length is sampled by two steps
}
