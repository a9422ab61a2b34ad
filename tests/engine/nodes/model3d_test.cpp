// 3D models: the OBJ reader, the 3D sprite's meshes, boxes and depth-tested drawing, and the
// cameras (a perspective one, and the default camera of a scene).
#include "engine/base/RefPtr.h"
#include "engine/nodes/Camera.h"
#include "engine/nodes/ObjModel.h"
#include "engine/nodes/Sprite3D.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

#include "support/GLTest.h"
#include "support/PackScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using salon_test::pixelNear;

namespace {

// Uses EXPECT because ASSERT works only in functions that return void. When parsing fails the list
// comes back as it is, and the caller's own size check stops the test.
std::vector<MeshData> parse(const std::string& text) {
    std::vector<MeshData> meshes;
    EXPECT_TRUE(parseObjModel(text, "test.obj", &meshes));
    return meshes;
}

// A face with n corners becomes n - 2 triangles that all start at its first corner, so five
// corners give three triangles and nine indices. With no object or group line the mesh is called
// "default".
TEST(ObjModelTest, PolygonsFanIntoTrianglesSharingCorners) {
    const std::vector<MeshData> meshes = parse("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 2 0\nf 1 2 3 4 5\n");
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].name, "default");
    EXPECT_EQ(meshes[0].getVertexCount(), 5u);
    EXPECT_EQ(meshes[0].indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
    EXPECT_EQ(meshes[0].aabb.max, Vec3(1, 2, 0));
}

// A corner is a pair of position and texture coordinate, and only equal pairs share a vertex.
TEST(ObjModelTest, CornersWithTexCoordsAreDistinctAndFlipped) {
    // Position 1 with two texture coordinates is two corners; negative numbers count back.
    const std::vector<MeshData> meshes =
        parse("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0.25\nvt 1 1\nf 1/1 2/2 3/2\nf -3/-1/1 -2//1 -1/1/1\n");
    ASSERT_EQ(meshes.size(), 1u);
    const MeshData& m = meshes[0];
    // With three positions, -3 is position 1, and with two texture coordinates, -1 is the second.
    // In -2//1 the texture coordinate is left out, and the normal's number is accepted although
    // the text declares no normals.
    EXPECT_EQ(m.getVertexCount(), 6u);      // 1/1 2/2 3/2, then 1/2 2/- 3/1
    // Each vertex stores its position in three floats and then the texture coordinate, so index 4
    // is the first vertex's vertical coordinate.
    EXPECT_FLOAT_EQ(m.vertices[4], 0.75f);  // t = 1 - 0.25
    EXPECT_EQ(m.indices.size(), 6u);
}

TEST(ObjModelTest, ObjectsAndGroupsStartMeshes) {
    const std::vector<MeshData> meshes =
        parse("v 0 0 0\nv 1 0 0\nv 0 1 0\no empty\ng first part\nf 1 2 3\n# comment\r\no second\nf 3 2 1\n");
    // The object "empty" has no faces before the group line, so it yields no mesh. The group's
    // name keeps its space, and the carriage return after the comment does no harm.
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].name, "first part");
    EXPECT_EQ(meshes[1].name, "second");
    // The corners 3 2 1 become 0, 1, 2 because each mesh numbers its corners by first use, while
    // position numbers run through the whole text.
    EXPECT_EQ(meshes[1].indices, (std::vector<uint16_t>{0, 1, 2}));  // its own corners
}

// One faulty text and the part of the log message it must cause.
struct BadModel {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* text;
    const char* logged;
};

class ObjModelErrorTest : public ::testing::TestWithParam<BadModel> {};

TEST_P(ObjModelErrorTest, FailsWithTheLineLogged) {
    LogCapture log;
    // Starts with one element, so that a parser that cleared or filled the list before failing
    // would be noticed.
    std::vector<MeshData> meshes(1);
    EXPECT_FALSE(parseObjModel(GetParam().text, "bad.obj", &meshes));
    EXPECT_EQ(meshes.size(), 1u) << "the output is left alone";
    EXPECT_TRUE(log.contains(GetParam().logged)) << GetParam().name;
}

// Several cases differ from a valid face in one number only. OBJ numbers count from 1 upwards or
// from -1 backwards, so 0 names nothing; in 1/2 the position exists but no texture coordinate
// does.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjModelErrorTest,
    ::testing::Values(BadModel{"NoFaces", "v 0 0 0\n", "line 1: no faces"},
                      BadModel{"BadNumber", "v 0 zero 0\n", "line 1: not a number: zero"},
                      BadModel{"MissingNumber", "v 0 0\n", "a number is missing"},
                      BadModel{"UnknownPosition", "v 0 0 0\nv 1 0 0\nf 1 2 3\n", "line 3: no such position: 3"},
                      BadModel{"PositionZero", "v 0 0 0\nf 0 1 1\n", "no such position: 0"},
                      BadModel{"UnknownTexCoord", "v 0 0 0\nf 1/2 1 1\n", "no such texture coordinate: 1/2"},
                      BadModel{"TwoCorners", "v 0 0 0\nv 1 0 0\nf 1 2\n", "a face needs three corners"}),
    [](const ::testing::TestParamInfo<BadModel>& info) { return std::string(info.param.name); });

// Fills a mesh exactly to its limit and then goes one corner over it.
TEST(ObjModelTest, TooManyCornersForSixteenBitIndices) {
    std::string text;
    for (int i = 0; i < 65536; ++i) text += "v " + std::to_string(i) + " 0 0\n";
    // The last pass has i = 65533, so these faces use positions 1 to 65535 once each: 65535
    // corners, which is still allowed.
    for (int i = 1; i + 2 <= 65536; i += 3) {
        text += "f " + std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + "\n";
    }
    // Repeats two corners that are already there and adds position 65536, the one corner too many.
    text += "f 65534 65535 65536\n";
    LogCapture log;
    std::vector<MeshData> meshes;
    EXPECT_FALSE(parseObjModel(text, "big.obj", &meshes));
    EXPECT_TRUE(log.contains("more than 65535 corners"));
}

class Sprite3DTest : public salon_test::EngineTest {
protected:
    salon_test::PackScope pack_;
};

TEST_F(Sprite3DTest, MeshesAndTheirBoxes) {
    RefPtr<Sprite3D> sprite = Sprite3D::create("models/layers.obj");
    ASSERT_TRUE(sprite);
    ASSERT_EQ(sprite->getMeshCount(), 2u);
    Mesh* far = sprite->getMeshByName("far");
    ASSERT_TRUE(far);
    EXPECT_EQ(far->getIndexCount(), 6u);
    // The sprite's box joins the boxes of its visible meshes: the far square spans -2 to 2 at z
    // -10, the near one -1 to 1 at z 10.
    EXPECT_EQ(sprite->getAABB().min, Vec3(-2, -2, -10));
    EXPECT_EQ(sprite->getAABB().max, Vec3(2, 2, 10));
    // A hidden mesh drops out of the box at once, with no frame drawn in between.
    far->setVisible(false);
    EXPECT_EQ(sprite->getAABB().min, Vec3(-1, -1, 10));

    // The bounding box in the parent's space.
    sprite->setPosition(100, 50);
    sprite->setScale(10);
    // The far square is still hidden, so only the near one counts: -1 to 1 times 10 is -10 to 10,
    // moved to (100, 50), which gives a 20 by 20 box starting at (90, 40).
    EXPECT_EQ(sprite->getBoundingBox(), Rect(90, 40, 20, 20));
    EXPECT_EQ(sprite->getMeshByName("none"), nullptr);
}

TEST_F(Sprite3DTest, ACubeFromItsFile) {
    std::vector<MeshData> meshes;
    ASSERT_TRUE(readObjModel("models/cube.obj", &meshes));
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].name, "cube");
    // Eight vertices serve 36 indices, so the corners are shared between neighbouring faces.
    EXPECT_EQ(meshes[0].getVertexCount(), 8u);
    EXPECT_EQ(meshes[0].indices.size(), 36u);  // six squares, two triangles each
    EXPECT_EQ(meshes[0].aabb.min, Vec3(0, 0, 0));
    EXPECT_EQ(meshes[0].aabb.max, Vec3(1, 2, 3));
}

TEST_F(Sprite3DTest, MissingModelOrTexture) {
    LogCapture log;
    // Without a model there is no sprite at all, whereas a missing picture, tried next, costs only
    // the texture.
    EXPECT_EQ(Sprite3D::create("models/none.obj"), nullptr);
    EXPECT_TRUE(log.contains("models/none.obj: missing or empty"));
    RefPtr<Sprite3D> sprite = Sprite3D::create("models/cube.obj", "img/none.png");
    ASSERT_TRUE(sprite) << "a texture that does not load leaves the model as it is";
    EXPECT_EQ(sprite->getMeshes().at(0)->getTexture(), nullptr);
    EXPECT_TRUE(log.contains("texture img/none.png does not load"));
}

TEST_F(Sprite3DTest, PerspectiveCameraProjectsAndUnprojects) {
    RefPtr<Camera> camera = Camera::createPerspective(60, 0.5f, 1, 1000);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->getType(), Camera::Type::PERSPECTIVE);
    camera->lookAt(Vec3(0, 0, 100), Vec3(0, 0, 0));
    // Width over height is 0.5, the aspect given to the camera, so the picture is not stretched.
    const Size viewport(72, 144);
    // The point looked at is at the middle of the viewport.
    const Vec3 middle = camera->project(viewport, Vec3(0, 0, 0));
    EXPECT_NEAR(middle.x, 36, 1e-3f);
    EXPECT_NEAR(middle.y, 72, 1e-3f);
    // Up in the world is up on the window (smaller y).
    EXPECT_LT(camera->project(viewport, Vec3(0, 10, 0)).y, 72);
    // Near and far ends under a window point lie on one line through the eye.
    const Vec3 a = camera->unproject(viewport, Vec3(10, 20, 0));
    const Vec3 b = camera->unproject(viewport, Vec3(10, 20, 1));
    // The eye is at z 100 and looks towards falling z. Depth 0 is the near plane, 100 - 1 = 99,
    // and depth 1 the far plane, 100 - 1000 = -900. Float depth is much coarser at the far end,
    // hence the wider tolerance there.
    EXPECT_NEAR(a.z, 99, 1e-2f);
    EXPECT_NEAR(b.z, -900, 0.5f);
    // Both directions are brought to length 1 before comparing, because the two points lie at very
    // different distances from the eye.
    EXPECT_LT(((a - camera->getEye()).getNormalized() - (b - camera->getEye()).getNormalized()).length(), 1e-3f);
    // Goes from the window into the world and back; projecting must undo unprojecting, also for a
    // point off the centre and between the planes.
    const Vec3 back = camera->project(viewport, camera->unproject(viewport, Vec3(10, 20, 0.5f)));
    EXPECT_NEAR(back.x, 10, 1e-2f);
    EXPECT_NEAR(back.y, 20, 1e-2f);

    LogCapture log;
    // A perspective view needs a near distance above 0, and an orthographic one a width above 0;
    // with either at 0 the projection cannot be inverted.
    EXPECT_EQ(Camera::createPerspective(60, 1, 0, 10), nullptr);
    EXPECT_EQ(Camera::createOrthographic(0, 10, -1, 1), nullptr);
}

using Model3DDrawTest = salon_test::GLNodeTest;

// Frame and design resolution are equal, so one design unit is one pixel and node positions can be
// used directly as pixel positions. The drawing tests call it before they start their scene.
void smallFrame() {
    View* view = Director::getInstance()->getOpenGLView();
    view->setFrameSize(72, 128);
    view->setDesignResolutionSize(72, 128, ResolutionPolicy::FIXED_WIDTH);
}

TEST_F(Model3DDrawTest, TheSceneCameraIsTheDirectorsProjection) {
    smallFrame();
    Scene* scene = runScene();
    Camera* camera = scene->getDefaultCamera();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->getType(), Camera::Type::ORTHOGRAPHIC);
    // A second call must return the same camera rather than build another.
    EXPECT_EQ(scene->getDefaultCamera(), camera);
    // A frame has to be drawn first, because the comparison reads the projection the renderer used
    // for it.
    director()->step(1.0 / 60, true);
    const Mat4 drawn = Renderer::current()->getBaseProjection();
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(camera->getViewProjectionMatrix().m[i], drawn.m[i]) << i;
    // A window point (y down) is the design point (y up), from the near to the far plane.
    const Vec3 nearPoint = camera->unproject(Size(72, 128), Vec3(10, 28, 0));
    // The window row 28 from the top is 128 - 28 = 100 from the bottom. The view is orthographic,
    // so x and y are the same at both ends of the depth range, and only z runs from 1024 to -1024.
    EXPECT_LT((nearPoint - Vec3(10, 100, 1024)).length(), 1e-2f);
    EXPECT_NEAR(camera->unproject(Size(72, 128), Vec3(10, 28, 1)).z, -1024, 1e-2f);
}

TEST_F(Model3DDrawTest, NearerMeshesStayInFrontWhateverTheOrder) {
    salon_test::PackScope pack;
    smallFrame();
    Scene* scene = runScene();
    // Drawn first: the near square in green; then the far, larger one in red.
    auto square = [&](const char* shown, const Color3B& colour) {
        Sprite3D* sprite = Sprite3D::create("models/layers.obj");
        // Each sprite loads both squares and shows only the one named, so the two squares can have
        // different colours and a chosen drawing order.
        for (Mesh* mesh : sprite->getMeshes()) mesh->setVisible(mesh->getName() == shown);
        sprite->setPosition(36, 64);
        // At this scale the near square reaches 10 pixels from the centre and the far one 20.
        sprite->setScale(10);
        sprite->setColor(colour);
        scene->addChild(sprite);
        return sprite;
    };
    square("near", Color3B(0, 255, 0));
    square("far", Color3B(255, 0, 0));
    // Sets the counters back, so that the batch count below covers this one frame.
    renderer()->clearDrawStats();
    director()->step(1.0 / 60, true);
    RefPtr<Image> frame = salon_test::captureFrame();
    ASSERT_TRUE(frame);
    // Red is drawn after green and covers the same spot, so green can remain here only if the
    // depth test rejects the farther square.
    EXPECT_TRUE(pixelNear(*frame, 36, 64, Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(pixelNear(*frame, 36 + 15, 64, Color4B(255, 0, 0, 255)));  // the far square alone
    // At 25 pixels from the centre the point is beyond both squares and shows the opaque black
    // background.
    EXPECT_TRUE(pixelNear(*frame, 36 + 25, 64, Color4B(0, 0, 0, 255)));
    // One batch for each visible mesh; the two hidden ones cost nothing.
    EXPECT_EQ(Renderer::current()->getDrawnBatches(), 2u);
    EXPECT_FALSE(gl::isDepthTestEnabled()) << "the 2D drawing after it runs without the depth test";
}

TEST_F(Model3DDrawTest, TexturedMeshShowsThePictureUpright) {
    salon_test::PackScope pack;
    smallFrame();
    Scene* scene = runScene();
    // Top row red, bottom row blue.
    const unsigned char bytes[] = {255, 0, 0, 255, 0, 0, 255, 255};
    Image image;
    // One pixel wide and two high, with rows given from the top, so the first four bytes are the
    // upper pixel.
    image.initWithRawData(bytes, sizeof(bytes), 1, 2, 8, true);
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    texture->initWithImage(&image);
    // Nearest sampling gives two flat halves; smooth filtering would blend red into blue across
    // the square.
    texture->setAliasTexParameters();
    Sprite3D* sprite = Sprite3D::create("models/layers.obj");
    sprite->getMeshByName("far")->setVisible(false);
    sprite->setTexture(texture.get());
    sprite->setPosition(36, 64);
    // The near square now reaches 20 pixels from the centre, so the samples 10 above and 10 below
    // lie in the middle of each half.
    sprite->setScale(20);
    scene->addChild(sprite);
    director()->step(1.0 / 60, true);
    RefPtr<Image> frame = salon_test::captureFrame();
    ASSERT_TRUE(frame);
    // Red above blue also confirms the reader's flip of the vertical texture coordinate: without
    // it the picture would stand on its head.
    EXPECT_TRUE(pixelNear(*frame, 36, 64 - 10, Color4B(255, 0, 0, 255)));  // upper half (y down)
    EXPECT_TRUE(pixelNear(*frame, 36, 64 + 10, Color4B(0, 0, 255, 255)));
}

}  // namespace
