// Skinned, animated 3D models: the glTF reader (the sample bar and malformed fixtures), key
// sampling, the pose's bone matrices, Animate3D on a sprite and the skinned drawing.
#include "engine/actions/ActionComposite.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Quaternion.h"
#include "engine/nodes/Animate3D.h"
#include "engine/nodes/ModelData.h"
#include "engine/nodes/Sprite3D.h"
#include "engine/platform/Log.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

#include "support/GLTest.h"
#include "support/PackScope.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using salon_test::pixelNear;

namespace {

constexpr float kPi = 3.14159265f;

// Compares by the length of the difference, so errors on the three axes add up instead of being
// judged one by one.
bool near(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) { return (a - b).length() < tolerance; }

// Where the bone matrices of the palette take a point for one bone.
Vec3 throughBone(const std::vector<float>& palette, size_t bone, const Vec3& p) {
    // A bone takes 12 floats: three rows of four, each row ending in its translation. The matrix's
    // fourth row is not stored, so bone 1 starts at float 12.
    const float* r = &palette[bone * 12];
    return {r[0] * p.x + r[1] * p.y + r[2] * p.z + r[3], r[4] * p.x + r[5] * p.y + r[6] * p.z + r[7],
            r[8] * p.x + r[9] * p.y + r[10] * p.z + r[11]};
}

TEST(SkinnedModelTest, TheSampleBarReadsWithItsBonesAndAnimations) {
    salon_test::PackScope pack;
    std::shared_ptr<const ModelData> model = loadModel("models/bar.gltf");  // buffer in bar.bin beside it
    ASSERT_TRUE(model);
    // Compares pointers, not contents: a second load must return the very object that the first
    // pointer still keeps alive.
    EXPECT_EQ(loadModel("models/bar.gltf"), model) << "shared while held";
    ASSERT_EQ(model->meshes.size(), 1u);
    const MeshData& mesh = model->meshes[0];
    EXPECT_EQ(mesh.getVertexCount(), 10u);
    EXPECT_EQ(mesh.indices.size(), 24u);
    EXPECT_EQ(mesh.skin.size(), 10u * MeshData::kSkinFloatsPerVertex);
    EXPECT_TRUE(near(mesh.aabb.min, Vec3(-5, 0, 0)));
    EXPECT_TRUE(near(mesh.aabb.max, Vec3(5, 40, 0)));
    ASSERT_EQ(model->bones.size(), 2u);
    EXPECT_EQ(model->nodes[model->bones[0].node].name, "lower");
    EXPECT_EQ(model->nodes[model->bones[1].node].name, "upper");
    ASSERT_EQ(model->animations.size(), 2u);
    EXPECT_EQ(model->findAnimation("")->name, "bend");
    // Fatal, because the next line dereferences the result, and an unknown name gives null, as
    // "run" shows below.
    ASSERT_TRUE(model->findAnimation("wave"));
    EXPECT_FLOAT_EQ(model->findAnimation("wave")->duration, 1.0f);
    EXPECT_EQ(model->findAnimation("run"), nullptr);
    // Every vertex's weights sum to 1; the joint row is split between the two bones.
    for (size_t v = 0; v < mesh.getVertexCount(); ++v) {
        const float* skin = &mesh.skin[v * MeshData::kSkinFloatsPerVertex];
        // Floats 4 to 7 of a vertex's skin record are its weights. If they summed to less or more
        // than 1, the vertex would be pulled towards or away from the model's origin as the bones
        // move.
        EXPECT_NEAR(skin[4] + skin[5] + skin[6] + skin[7], 1.0f, 1e-5f) << v;
    }
    // Texture coordinates with t = 0 at the picture's top: the bar's top end (y = 40).
    for (size_t v = 0; v < mesh.getVertexCount(); ++v) {
        const float* p = &mesh.vertices[v * MeshData::kFloatsPerVertex];
        // Float 1 is the vertex's y and float 4 its vertical texture coordinate. With a height of
        // 40, y = 40 must give 0, y = 20 gives 0.5 and y = 0 gives 1.
        EXPECT_NEAR(p[4], 1 - p[1] / 40, 1e-5f) << v;
    }
}

TEST(SkinnedModelTest, ObjAndStaticGltfModelsLoadThroughTheSameCall) {
    salon_test::PackScope pack;
    std::shared_ptr<const ModelData> obj = loadModel("models/cube.obj");
    ASSERT_TRUE(obj);
    EXPECT_FALSE(obj->isSkinned());
    std::shared_ptr<const ModelData> plate = loadModel("models/plate.gltf");
    ASSERT_TRUE(plate);
    EXPECT_FALSE(plate->isSkinned());
    EXPECT_TRUE(plate->animations.empty());
    ASSERT_EQ(plate->meshes.size(), 1u);
    EXPECT_TRUE(plate->meshes[0].skin.empty());
    // The binary form holds the same bar in one file.
    std::shared_ptr<const ModelData> glb = loadModel("models/bar.glb");
    ASSERT_TRUE(glb);
    EXPECT_EQ(glb->bones.size(), 2u);
    EXPECT_EQ(glb->animations.size(), 2u);
    // Uses at() so that an empty mesh list throws and fails the test instead of reading past the
    // vector.
    EXPECT_EQ(glb->meshes.at(0).getVertexCount(), 10u);
}

TEST(SkinnedModelTest, KeysInterpolateBetweenTheirTimesAndHoldAtTheEnds) {
    // The first key is at 1 s, not 0, so that times before it can be probed. At 2.5 s the sample
    // is three quarters of the way from 1 to 3, which gives (7.5, -3, 1.5). At 0 and 9 s the
    // nearer end key holds.
    const std::vector<ModelKey<Vec3>> moves = {{1, Vec3(0, 0, 0)}, {3, Vec3(10, -4, 2)}};
    struct Case {
        float t;
        Vec3 expected;
    };
    for (const Case& c : {Case{0, Vec3(0, 0, 0)}, Case{1, Vec3(0, 0, 0)}, Case{2, Vec3(5, -2, 1)},
                          Case{2.5f, Vec3(7.5f, -3, 1.5f)}, Case{3, Vec3(10, -4, 2)}, Case{9, Vec3(10, -4, 2)}}) {
        EXPECT_TRUE(near(sampleKeys(moves, c.t, Vec3(9, 9, 9)), c.expected)) << c.t;
    }
    // With no keys the third argument comes back as the value. The cases above pass the same (9,
    // 9, 9), which must not show through when there are keys.
    EXPECT_TRUE(near(sampleKeys(std::vector<ModelKey<Vec3>>{}, 1, Vec3(9, 9, 9)), Vec3(9, 9, 9)));

    // Rotation goes round the sphere: halfway between 0 and 120 degrees is 60 degrees, not
    // the shorter, normalised straight blend (which would differ once applied).
    const Quaternion a;
    const Quaternion b = Quaternion::fromAxisAngle(Vec3::UNIT_Z, 120 * kPi / 180);
    const std::vector<ModelKey<Quaternion>> turns = {{0, a}, {1, b}};
    // The quarter points are what tell the two blends apart, since both give 60 degrees at the
    // middle. At 0.25 the spherical blend gives 30 degrees, while a normalised straight blend
    // would give about 27.8.
    for (float f : {0.25f, 0.5f, 0.75f}) {
        const Vec3 turned = sampleKeys(turns, f, Quaternion()).toMatrix().transformPoint(Vec3(1, 0, 0));
        const float angle = f * 120 * kPi / 180;
        EXPECT_TRUE(near(turned, Vec3(std::cos(angle), std::sin(angle), 0))) << f;
    }
    // The short way round: from +170 to -170 degrees passes 180, not 0.
    const std::vector<ModelKey<Quaternion>> wrap = {{0, Quaternion::fromAxisAngle(Vec3::UNIT_Z, 170 * kPi / 180)},
                                                    {1, Quaternion::fromAxisAngle(Vec3::UNIT_Z, -170 * kPi / 180)}};
    // The two quaternions have a negative dot product (the cosine of 170 degrees), so one has to
    // be negated before blending. Otherwise the middle would be at 0 degrees and the point would
    // stay at (1, 0, 0).
    EXPECT_TRUE(near(sampleKeys(wrap, 0.5f, Quaternion()).toMatrix().transformPoint(Vec3(1, 0, 0)), Vec3(-1, 0, 0)));
}

TEST(SkinnedModelTest, ThePoseMovesTheBonesThroughTheirParents) {
    salon_test::PackScope pack;
    std::shared_ptr<const ModelData> model = loadModel("models/bar.gltf");
    ASSERT_TRUE(model);
    ModelPose pose;
    // Gives the pose the model's own node transforms. It has to come before computePalette and
    // setNode, which work on the nodes set up here.
    pose.reset(*model);
    std::vector<float> palette;
    pose.computePalette(*model, &palette);
    // Two bones of 12 floats. Fatal, because throughBone indexes the palette without checking its
    // size.
    ASSERT_EQ(palette.size(), 24u);
    EXPECT_TRUE(near(throughBone(palette, 1, Vec3(5, 40, 0)), Vec3(5, 40, 0))) << "the bind pose leaves it";
    // "lower" turned left a quarter and moved; "upper" turned a further quarter and doubled.
    const int lower = model->findNode("lower");
    const int upper = model->findNode("upper");
    // A node's position, rotation and scale are relative to its parent, and setNode replaces all
    // three. The palette stays as it was until computePalette runs again.
    pose.setNode(lower, Vec3(100, 0, 0), Quaternion::fromAxisAngle(Vec3::UNIT_Z, kPi / 2), Vec3::ONE);
    pose.setNode(upper, Vec3(0, 20, 0), Quaternion::fromAxisAngle(Vec3::UNIT_Z, kPi / 2), Vec3(2, 2, 2));
    pose.computePalette(*model, &palette);
    // The quarter turn takes (0, 10) to (-10, 0), and the move by 100 puts it at (90, 0).
    EXPECT_TRUE(near(throughBone(palette, 0, Vec3(0, 10, 0)), Vec3(90, 0, 0)));
    // The bar's top end: 20 above the joint, doubled, pointing down after two quarters.
    EXPECT_TRUE(near(throughBone(palette, 1, Vec3(0, 40, 0)), Vec3(80, -40, 0)));
}

// A model file that has to be refused, with a piece of the text that has to be logged for it.
struct BadModel {
    const char* file;
    const char* logged;
};

class SkinnedModelErrorTest : public ::testing::TestWithParam<BadModel> {};

TEST_P(SkinnedModelErrorTest, IsRefusedWithALoggedError) {
    salon_test::PackScope pack;
    // Has to exist before the load, since it is the load that logs the reason.
    LogCapture log;
    EXPECT_EQ(loadModel(GetParam().file), nullptr);
    // Checked apart from the reason, because several of the expected texts, such as "out of
    // range", don't include the file's name.
    EXPECT_TRUE(log.contains(GetParam().file)) << "the file is named";
    EXPECT_TRUE(log.contains(GetParam().logged));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SkinnedModelErrorTest,
    ::testing::Values(BadModel{"models/bad_index.gltf", "Model models/bad_index.gltf"},
                      BadModel{"models/bad_joint.gltf", "out of range"},
                      BadModel{"models/many_bones.gltf", "61 bones, more than the 60"},
                      BadModel{"models/nan_key.gltf", "not a number"},
                      BadModel{"models/missing_buffer.gltf", "Model models/missing_buffer.gltf"},
                      BadModel{"models/skin_without_matrices.gltf", "\"inverseBindMatrices\" is missing"},
                      BadModel{"models/dangling_mesh.gltf", "\"mesh\" names no element of \"meshes\""},
                      BadModel{"models/long_chunk.glb", "a binary chunk longer than the file"},
                      BadModel{"models/escaping_buffer.gltf", "outside the model's folder"},
                      BadModel{"models/nowhere.gltf", "no such file"},
                      // Text that is no glTF never reaches the importer's other formats.
                      BadModel{"models/not_json.gltf", "not a glTF document (no JSON object)"},
                      BadModel{"models/no_asset.gltf", "not a glTF document (no \"asset\")"},
                      BadModel{"models/layers.dae", "not a model format"}),
    [](const ::testing::TestParamInfo<BadModel>& info) {
        // Skips the seven characters of "models/", so each path in the table has to start with
        // that folder. "models/bad_index.gltf" becomes "bad_index_gltf".
        std::string name = info.param.file + 7;  // after "models/"
        // GoogleTest accepts only letters, digits and underscores in a parameter's name. The cast
        // is needed because std::isalnum is undefined for negative char values.
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(SkinnedModelTest, AnAnimationIsMadeOnlyWhereTheFileHasIt) {
    salon_test::PackScope pack;
    // One capture serves all the failures below. The messages differ by animation or file name, so
    // an earlier one can't satisfy a later check.
    LogCapture log;
    RefPtr<Animate3D> first = Animate3D::create("models/bar.gltf", "", 0, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getAnimation().name, "bend");
    EXPECT_TRUE(RefPtr<Animate3D>(Animate3D::create("models/bar.gltf", "wave", 0.5f, 0.5f)));
    // An unknown animation, a model with no animations and a file that can't be loaded all end in
    // null, so a caller has to check the result before running it.
    EXPECT_EQ(Animate3D::create("models/bar.gltf", "run", 0, 1), nullptr);
    EXPECT_TRUE(log.contains("no animation \"run\" in models/bar.gltf"));
    EXPECT_EQ(Animate3D::create("models/bar_still.gltf", "", 0, 1), nullptr);
    EXPECT_TRUE(log.contains("models/bar_still.gltf: the model has no animations"));
    EXPECT_EQ(Animate3D::create("models/nowhere.gltf", "", 0, 1), nullptr);
}

// A 72 x 128 frame; the bar stands at (36, 40) scaled by 1, so straight it covers x 31..41,
// y 40..80 (design points, y up); its joint is at y 60.
class SkinnedDrawTest : public salon_test::GLNodeTest {
protected:
    void SetUp() override {
        salon_test::GLNodeTest::SetUp();
        View* view = Director::getInstance()->getOpenGLView();
        view->setFrameSize(72, 128);
        // The design size equals the frame size, so one design point is one pixel. covered()
        // relies on that when it turns a point into a pixel.
        view->setDesignResolutionSize(72, 128, ResolutionPolicy::FIXED_WIDTH);
        scene_ = runScene();
        bar_ = Sprite3D::create("models/bar.gltf");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use bar_
        // without checking it.
        ASSERT_TRUE(bar_);
        bar_->setPosition(36, 40);
        scene_->addChild(bar_);
    }
    // Whether the frame's pixel at the design point is the bar's white.
    bool covered(float x, float y) {
        // Draws the current pose without letting time pass, so several probes in a row look at the
        // same moment of the animation.
        director()->step(0, true);
        RefPtr<Image> frame = salon_test::captureFrame();
        // The image's rows run from the top while design points run from the bottom: the joint at
        // y 60 is looked up in row 68. A frame that could not be captured counts as not covered.
        return frame && pixelNear(*frame, static_cast<int>(x), static_cast<int>(128 - y), Color4B(255, 255, 255, 255));
    }

    // As a member it is built before SetUp runs and destroyed after TearDown, so the models can be
    // found for the whole test.
    salon_test::PackScope pack_;
    Scene* scene_ = nullptr;
    // Not owned here: once added, the sprite is kept alive by scene_. A test that removes it from
    // there must not use this pointer afterwards.
    Sprite3D* bar_ = nullptr;
};

TEST_F(SkinnedDrawTest, TheAnimationsBendTheBarEachItsOwnWay) {
    ASSERT_TRUE(bar_->isSkinned());
    // Probes left and right of the joint, and on the straight bar's top.
    const Vec2 left(22, 60), right(50, 60), top(36, 76);
    EXPECT_FALSE(covered(left.x, left.y));
    EXPECT_FALSE(covered(right.x, right.y));
    EXPECT_TRUE(covered(top.x, top.y));

    bar_->runAction(Animate3D::create("models/bar.gltf", "bend", 0, 1));
    // At 45 degrees the middle of the top end is about 14 left of and 14 above the joint, near
    // (22, 74), so the probe at (36, 76) is bare.
    runFor(0.5f);
    EXPECT_FALSE(covered(top.x, top.y)) << "half bent, the top has left the upright";
    runFor(0.5f);
    EXPECT_TRUE(covered(left.x, left.y));
    EXPECT_FALSE(covered(right.x, right.y));
    EXPECT_FALSE(covered(top.x, top.y));
    EXPECT_TRUE(covered(36, 50)) << "the lower half stays";

    // Stops the first action so that only the next one sets the bones from here on.
    bar_->stopAllActions();
    bar_->runAction(Animate3D::create("models/bar.gltf", "wave", 0, 1));
    runFor(1.0f);
    EXPECT_FALSE(covered(left.x, left.y));
    EXPECT_TRUE(covered(right.x, right.y));

    // From the middle of the time line: "bend" from 0.5 s shows the half bend at once.
    bar_->stopAllActions();
    bar_->runAction(Animate3D::create("models/bar.gltf", "bend", 0.5f, 0));
    // One short step is enough to apply the pose. With 0 as the last argument of create the bar is
    // still at the half bend after it, within the tolerance of 0.01 below.
    step(1.0f / 60);
    // Reads the sprite's own palette, so the result is in the model's space and not moved by the
    // sprite's position. The end, 20 from the joint, turns by 45 degrees to about (-14.14, 34.14).
    const Vec3 top45 = throughBone(bar_->getBonePalette(), 1, Vec3(0, 40, 0));
    EXPECT_TRUE(near(top45, Vec3(-20 * std::sqrt(0.5f), 20 + 20 * std::sqrt(0.5f), 0), 1e-2f));
}

TEST_F(SkinnedDrawTest, OneFilesAnimationPlaysOnAnotherModelWithTheSameBones) {
    Sprite3D* still = Sprite3D::create("models/bar_still.gltf");
    ASSERT_TRUE(still);
    // Takes the fixture's bar away, so that a white pixel can only come from the other model,
    // which stands in the same place.
    bar_->removeFromParent();
    still->setPosition(36, 40);
    scene_->addChild(still);
    still->runAction(Animate3D::create("models/bar.gltf", "bend", 0, 1));
    runFor(1.0f);
    // The left probe of the bend test above: it is hit only if the keys read from bar.gltf have
    // moved this model's upper bone.
    EXPECT_TRUE(covered(22, 60));
}

TEST_F(SkinnedDrawTest, OnANodeThatIsNoSkinnedSpriteItMovesNothing) {
    LogCapture log;
    Node* plain = Node::create();
    scene_->addChild(plain);
    // Repeated, so that the one-second animation is started afresh several times on a node it
    // can't move. The action is held here beyond its run.
    RefPtr<Action> action = plain->runAction(RepeatForever::create(Animate3D::create("models/bar.gltf", "bend", 0, 1)));
    runFor(2.5f);
    EXPECT_TRUE(log.contains("not a skinned 3D sprite"));
    Sprite3D* cube = Sprite3D::create("models/cube.obj");
    scene_->addChild(cube);
    // The second kind of wrong target: a 3D sprite, but of a model without bones. The 1.5 s below
    // run past the animation's end as well.
    cube->runAction(Animate3D::create("models/bar.gltf", "bend", 0, 1));
    runFor(1.5f);
    EXPECT_FALSE(cube->isSkinned());
}

}  // namespace
