/*
 * Loads the basic.json skeleton and checks how local bone values become world transforms, and how
 * attachments, meshes and skins follow from them. A new skeleton is already posed from its setup
 * data, so several tests read world positions straight away; after a change to a bone's local
 * values, updateWorldTransform() has to run first. The final test covers how long the shared data
 * lives.
 */
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skeleton.h"
#include "support/SkeletonFixtures.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The pose is a tag that the test turns into changes of local values; "setup" matches no branch
// and leaves the bones as loaded. The numbers are the expected world transform of the named bone.
struct WorldCase {
    const char* pose;
    const char* bone;
    float x, y, rotation, scaleX, scaleY;
};

// basic.json: root at the origin; upper 10 along the root's x axis turned by 90 degrees;
// lower 10 along upper's x axis, turned back by -90 degrees and stretched twice along x.
class PoseWorldTest : public ::testing::TestWithParam<WorldCase> {};

TEST_P(PoseWorldTest, ChainWorldTransform) {
    const WorldCase& c = GetParam();
    salon_test::LoadedSkeleton s = salon_test::loadSkeletonFixture("basic.json");
    ASSERT_TRUE(s.data) << s.error;
    Skeleton skeleton(s.data.get());
    if (std::string(c.pose) == "upperStraight") skeleton.findBone("upper")->rotation = 0;
    if (std::string(c.pose) == "rootMoved") {
        Bone* root = skeleton.findBone("root");
        root->x = 5, root->y = -5, root->scaleY = 3;
    }
    // Carries the local edits above down the chain; the world getters below read its result.
    skeleton.updateWorldTransform();
    const Bone& bone = *skeleton.findBone(c.bone);
    EXPECT_NEAR(bone.getWorldX(), c.x, 1e-4);
    EXPECT_NEAR(bone.getWorldY(), c.y, 1e-4);
    EXPECT_NEAR(bone.getWorldRotation(), c.rotation, 1e-4);
    EXPECT_NEAR(bone.getWorldScaleX(), c.scaleX, 1e-4);
    EXPECT_NEAR(bone.getWorldScaleY(), c.scaleY, 1e-4);
}

// With the root at (5, -5) and stretched three times along y, upper sits at 5 + 10 = 15. Its x
// axis points along world y, so the stretch shows up as its x scale, and lower lands at y = -5 +
// 10 * 3 = 25. Lower is turned back, so it has its own 2 along x and the root's 3 along y.
INSTANTIATE_TEST_SUITE_P(Chain, PoseWorldTest,
                         ::testing::Values(WorldCase{"setup", "root", 0, 0, 0, 1, 1},
                                           WorldCase{"setup", "upper", 10, 0, 90, 1, 1},
                                           WorldCase{"setup", "lower", 10, 10, 0, 2, 1},
                                           WorldCase{"upperStraight", "lower", 20, 0, -90, 2, 1},
                                           WorldCase{"rootMoved", "upper", 15, -5, 90, 3, 1},
                                           WorldCase{"rootMoved", "lower", 15, 25, 0, 2, 3}));

TEST(PoseTest, LocalToWorldAndBack) {
    salon_test::LoadedSkeleton s = salon_test::loadSkeletonFixture("basic.json");
    ASSERT_TRUE(s.data);
    Skeleton skeleton(s.data.get());
    const Bone& lower = *skeleton.findBone("lower");
    // Lower sits at (10, 10) unrotated with its x doubled, so 5 along x lands at 10 + 5 * 2 = 20
    // while y is carried over unscaled.
    EXPECT_TRUE(lower.localToWorld(Vec2(5, 0)).equals(Vec2(20, 10), 1e-4f));
    EXPECT_TRUE(lower.localToWorld(Vec2(0, 3)).equals(Vec2(10, 13), 1e-4f));
    EXPECT_TRUE(lower.worldToLocal(Vec2(20, 13)).equals(Vec2(5, 3), 1e-4f));
    EXPECT_EQ(skeleton.findBone("nope"), nullptr);
    EXPECT_EQ(skeleton.getRootBone(), skeleton.findBone("root"));
}

TEST(PoseTest, RegionVerticesFollowTheBone) {
    salon_test::LoadedSkeleton s = salon_test::loadSkeletonFixture("basic.json");
    ASSERT_TRUE(s.data);
    Skeleton skeleton(s.data.get());
    Slot& arm = *skeleton.findSlot("arm");
    ASSERT_NE(arm.getAttachment(), nullptr);
    // Four corners as x, y pairs, starting at the bottom left.
    float world[8];
    static_cast<RegionAttachment*>(arm.getAttachment())->computeWorldVertices(arm.getBone(), world);
    // 16 x 32 turned by 90 inside upper (itself turned by 90), 5 along upper's x: a 16 x 32
    // box upside down around (10, 5).
    EXPECT_NEAR(world[0], 18, 1e-4);  // bottom-left corner ends top-right
    EXPECT_NEAR(world[1], 21, 1e-4);
    // The opposite corner, top right, ends bottom-left: (10 - 8, 5 - 16).
    EXPECT_NEAR(world[4], 2, 1e-4);
    EXPECT_NEAR(world[5], -11, 1e-4);
}

TEST(PoseTest, WeightedMeshBlendsItsBones) {
    salon_test::LoadedSkeleton s = salon_test::loadSkeletonFixture("basic.json");
    ASSERT_TRUE(s.data);
    Skeleton skeleton(s.data.get());
    Slot& slot = *skeleton.findSlot("skin");
    auto* mesh = static_cast<MeshAttachment*>(slot.getAttachment());
    ASSERT_NE(mesh, nullptr);
    // Three vertices as x, y pairs. The mesh takes the whole skeleton because its vertices are
    // weighted to several bones, not just the slot's own.
    float world[6];
    mesh->computeWorldVertices(slot, skeleton, world);
    EXPECT_NEAR(world[0], 0, 1e-4);   // root's origin
    EXPECT_NEAR(world[2], 5, 1e-4);   // half upper (10, 0), half root (0, 0)
    EXPECT_NEAR(world[3], 0, 1e-4);
    EXPECT_NEAR(world[4], 10, 1e-4);  // lower's (0, 10): lower sits at (10, 10), y axis up
    EXPECT_NEAR(world[5], 20, 1e-4);
}

TEST(PoseTest, SetupAttachmentsAndSkins) {
    salon_test::LoadedSkeleton s = salon_test::loadSkeletonFixture("basic.json");
    ASSERT_TRUE(s.data);
    Skeleton skeleton(s.data.get());
    Slot& body = *skeleton.findSlot("body");
    Slot& hand = *skeleton.findSlot("hand");
    // Kept to compare with after the skin changes, both for the parent mesh of the red hand and
    // for the return to the default body.
    Attachment* defaultBody = body.getAttachment();
    Attachment* defaultHand = hand.getAttachment();
    ASSERT_NE(defaultBody, nullptr);
    EXPECT_EQ(defaultBody->getPath(), "body");
    EXPECT_EQ(skeleton.findSlot("empty")->getAttachment(), nullptr);
    EXPECT_EQ(skeleton.findSlot("arm")->color.g, 0);  // the setup colour

    ASSERT_TRUE(skeleton.setSkin("red"));
    EXPECT_EQ(body.getAttachment()->getPath(), "body-red");
    // The red hand is a mesh linked to the default one, so it must refer to that very attachment
    // and not to a copy.
    EXPECT_EQ(static_cast<MeshAttachment*>(hand.getAttachment())->getParentMesh(), defaultHand);
    // Lookups try the skin first, then the default skin.
    EXPECT_EQ(skeleton.getAttachment("body", "body")->getPath(), "body-red");
    // The red skin has no "body2", so the lookup falls through to the default skin, whose
    // attachment uses the path "arm".
    EXPECT_EQ(skeleton.getAttachment("body", "body2")->getPath(), "arm");
    EXPECT_FALSE(skeleton.setSkin("blue"));
    // A failed change of skin leaves the current one in place.
    EXPECT_EQ(skeleton.getSkin()->getName(), "red");

    EXPECT_TRUE(skeleton.setAttachment("body", "body2"));
    EXPECT_EQ(body.getAttachment()->getName(), "body2");
    EXPECT_TRUE(skeleton.setAttachment("body", ""));
    EXPECT_EQ(body.getAttachment(), nullptr);
    // An unknown attachment and an unknown slot are both reported by the return value.
    EXPECT_FALSE(skeleton.setAttachment("body", "nothing"));
    EXPECT_FALSE(skeleton.setAttachment("nothing", "body"));

    skeleton.findSlot("arm")->color = Color4F(1, 1, 1, 1);
    // Restores attachments and colours but not the skin: the setup name "body" is looked up again
    // in the red skin, which is still set.
    skeleton.setToSetupPose();
    EXPECT_EQ(body.getAttachment()->getPath(), "body-red");  // the setup attachment of the red skin
    EXPECT_EQ(skeleton.findSlot("arm")->color.g, 0);

    ASSERT_TRUE(skeleton.setSkin(""));
    EXPECT_EQ(body.getAttachment(), defaultBody);
}

TEST(PoseTest, SkeletonHoldsItsData) {
    salon_test::LoadedSkeleton s = salon_test::loadSkeletonFixture("basic.json");
    ASSERT_TRUE(s.data);
    SkeletonData* data = s.data.get();
    auto skeleton = std::make_unique<Skeleton>(data);
    s.data.reset();  // the skeleton's reference keeps it
    // The remaining reference is the skeleton's, which is also what keeps the raw pointer valid
    // here.
    EXPECT_EQ(data->getReferenceCount(), 1u);
    EXPECT_EQ(skeleton->findBone("lower")->getData().name, "lower");
}

}  // namespace
