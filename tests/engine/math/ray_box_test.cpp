// Ray against axis-aligned and oriented boxes; the boxes' corners, merging and transforms.
#include "engine/math/AABB.h"
#include "engine/math/Mat4.h"
#include "engine/math/OBB.h"
#include "engine/math/Ray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using engine::AABB;
using engine::Mat4;
using engine::OBB;
using engine::Ray;
using engine::Vec3;

namespace {

// Reaches from -1 to 1 on each axis, so its faces lie at distance 1 from the origin.
const AABB kUnitBox(Vec3(-1, -1, -1), Vec3(1, 1, 1));

// One ray against the unit box. The name also becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct RayCase {
    const char* name;
    Vec3 origin, direction;
    bool hits;
    float distance;  // checked when it hits
};

class RayAabbTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(RayAabbTest, MeetsTheBoxAtItsNearFace) {
    const RayCase& c = GetParam();
    float distance = -1;
    // The distance is compared only for a hit, so these cases make no demand on its value after a
    // miss.
    EXPECT_EQ(Ray(c.origin, c.direction).intersects(kUnitBox, &distance), c.hits);
    if (c.hits) {
        EXPECT_NEAR(distance, c.distance, 1e-5f);
    }
    // The same box as an oriented box without a transform answers alike.
    EXPECT_EQ(Ray(c.origin, c.direction).intersects(OBB(kUnitBox)), c.hits);
}

// Distances are in world units, not multiples of the direction: from z 5 to the face at z 1 is 4
// even with a direction of length 7. A start inside the box gives 0. The diagonal ray enters at
// (1, 1, 0), 2 * sqrt(2) from its start. DiagonalMiss reaches x 1 when y is already 2, above the
// box.
INSTANTIATE_TEST_SUITE_P(Cases, RayAabbTest,
                         ::testing::Values(RayCase{"HeadOn", Vec3(0, 0, 5), Vec3(0, 0, -1), true, 4},
                                           RayCase{"UnnormalisedDirection", Vec3(0, 0, 5), Vec3(0, 0, -7), true, 4},
                                           RayCase{"Beside", Vec3(1.5f, 0, 5), Vec3(0, 0, -1), false, 0},
                                           RayCase{"BoxBehindTheOrigin", Vec3(0, 0, 5), Vec3(0, 0, 1), false, 0},
                                           RayCase{"FromInside", Vec3(0.5f, 0, 0), Vec3(1, 0, 0), true, 0},
                                           RayCase{"GrazingAnEdge", Vec3(1, 1, 5), Vec3(0, 0, -1), true, 4},
                                           RayCase{"ParallelOutsideASlab", Vec3(0, 2, 0), Vec3(1, 0, 0), false, 0},
                                           RayCase{"Diagonal", Vec3(3, 3, 0), Vec3(-1, -1, 0), true,
                                                   2 * std::sqrt(2.0f)},
                                           RayCase{"DiagonalMiss", Vec3(3, 0, 0), Vec3(-1, 1, 0), false, 0}),
                         [](const ::testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

TEST(RayBoxTest, AnEmptyBoxIsNeverHit) {
    // A default box holds no points, so even a ray through the origin must miss it.
    EXPECT_TRUE(AABB().isEmpty());
    EXPECT_FALSE(Ray(Vec3(0, 0, 5), Vec3(0, 0, -1)).intersects(AABB()));
}

TEST(RayBoxTest, RotatedBoxIsTestedInItsOwnFrame) {
    // A 2 x 2 box turned 45 degrees about z reaches sqrt(2) along x, but its AABB corner
    // region at (0.9, 0.9) is outside it.
    OBB box(kUnitBox);
    box.transform(Mat4::createRotationZ(engine::kPi / 4));
    // Along x the corner lies at about 1.414, so 1.35 hits and 1.5 misses. At (0.9, 0.9) the sum
    // of 1.8 exceeds 1.414, the limit of the slanted side.
    EXPECT_TRUE(Ray(Vec3(1.35f, 0, 5), Vec3(0, 0, -1)).intersects(box));
    EXPECT_FALSE(Ray(Vec3(0.9f, 0.9f, 5), Vec3(0, 0, -1)).intersects(box));
    EXPECT_FALSE(Ray(Vec3(1.5f, 0, 5), Vec3(0, 0, -1)).intersects(box));
}

TEST(RayBoxTest, ScaledAndMovedBoxKeepsDistancesInTheWorld) {
    OBB box(kUnitBox);
    // The scale applies first and the move second, so the box spans x from 7 to 13 and z from -2
    // to 2. The ray at x 12.5 falls from z 10 to z 2, a distance of 8, and the one at 13.5 passes
    // outside.
    box.transform(Mat4::createTranslation(10, 0, 0) * Mat4::createScale(3, 1, 2));
    EXPECT_NEAR(box.extents.x, 3, 1e-5f);
    EXPECT_NEAR(box.extents.z, 2, 1e-5f);
    float distance = 0;
    ASSERT_TRUE(Ray(Vec3(12.5f, 0, 10), Vec3(0, 0, -1)).intersects(box, &distance));
    EXPECT_NEAR(distance, 8, 1e-4f);
    EXPECT_FALSE(Ray(Vec3(13.5f, 0, 10), Vec3(0, 0, -1)).intersects(box));
}

TEST(RayBoxTest, FlatBoxStillHasAFrame) {
    // A model with no depth: the zero-length z axis keeps its direction through the transform.
    OBB box(AABB(Vec3(-1, -1, 0), Vec3(1, 1, 0)));
    // A quarter turn about y carries the z axis onto x. The flat box then stands in the plane x =
    // 0, where the ray along -x meets it at y 0.5 and z 0.5.
    box.transform(Mat4::createRotationY(engine::kPi / 2));
    EXPECT_NEAR(box.zAxis.x, 1, 1e-5f);
    EXPECT_TRUE(Ray(Vec3(5, 0.5f, 0.5f), Vec3(-1, 0, 0)).intersects(box));
}

TEST(AabbTest, CornersGoRoundTheNearThenTheFarFace) {
    const AABB box(Vec3(0, 0, 0), Vec3(1, 2, 3));
    Vec3 c[8];
    box.getCorners(c);
    // Indexes 0 and 2 are opposite corners of the face at the largest z, and 4 and 6 are opposite
    // corners of the face at the smallest z.
    EXPECT_EQ(c[0], Vec3(0, 2, 3));
    EXPECT_EQ(c[2], Vec3(1, 0, 3));
    EXPECT_EQ(c[4], Vec3(1, 2, 0));
    EXPECT_EQ(c[6], Vec3(0, 0, 0));
    // The oriented box of it lists the same corners.
    Vec3 o[8];
    OBB(box).getCorners(o);
    for (int i = 0; i < 8; ++i) EXPECT_LT((o[i] - c[i]).length(), 1e-5f) << i;
}

TEST(AabbTest, MergeAndTransform) {
    AABB box;
    // Merging one empty box into another must not produce a box with a volume or a point at the
    // origin.
    box.merge(AABB());
    EXPECT_TRUE(box.isEmpty());
    const Vec3 points[] = {Vec3(1, 5, -2), Vec3(-3, 0, 4)};
    box.updateMinMax(points, 2);
    EXPECT_EQ(box.min, Vec3(-3, 0, -2));
    EXPECT_EQ(box.max, Vec3(1, 5, 4));
    // The turn comes first and maps (x, y) to (-y, x). The y range 0 to 5 becomes x from -5 to 0,
    // then 5 to 10 after the move, and the x range -3 to 1 becomes the new y range.
    box.transform(Mat4::createTranslation(10, 0, 0) * Mat4::createRotationZ(engine::kPi / 2));
    EXPECT_NEAR(box.min.x, 5, 1e-4f);
    EXPECT_NEAR(box.max.x, 10, 1e-4f);
    EXPECT_NEAR(box.min.y, -3, 1e-4f);
    EXPECT_NEAR(box.max.y, 1, 1e-4f);
    EXPECT_TRUE(box.containPoint(Vec3(7, 0, 0)));
}

}  // namespace
