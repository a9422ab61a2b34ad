// The framework's 3D sprite: hit tests through the sprite's camera or the scene's, custom
// touch boxes, the debug wire box, clones and animations.
#include "framework/sprite/ZQSprite3D.h"
#include "framework/sprite/DrawNode3D.h"

#include "support/GLTest.h"
#include "support/PackScope.h"
#include "support/ZQTouchReset.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/events/InputInjector.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Camera.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

#include <gtest/gtest.h>

using engine::AABB;
using engine::Camera;
using engine::RefPtr;
using engine::Vec2;
using engine::Vec3;

namespace {

// Window 720 x 1280. The model's box is 4 x 4 x 20 (x, y, z from -10 to 10); placed at the
// window's middle at scale 10 it covers 340..380 x 620..660.
const Vec2 kMiddle(360, 640);

class ZQSprite3DTest : public salon_test::GLNodeTest {
protected:
    // The sprite has no parent yet, so the caller must hold it in a RefPtr or add it to a scene.
    ZQSprite3D* sprite(Camera* camera = nullptr) {
        ZQSprite3D* s = ZQSprite3D::create("models/layers.obj", camera);
        s->setPosition(kMiddle);
        s->setScale(10);
        return s;
    }
    // The touch gets the same point twice, first with y mirrored in the window's height of 1280
    // and then as given: (360, 700) is passed as (360, 580) and (360, 700). The RefPtr adopts the
    // reference that new brings, so the touch is freed with it.
    static RefPtr<engine::Touch> touchAt(const Vec2& point) {
        RefPtr<engine::Touch> touch = RefPtr<engine::Touch>::adopt(new engine::Touch());
        touch->setTouchInfo(0, Vec2(point.x, 1280 - point.y), point);
        return touch;
    }
    static bool hits(ZQSprite3D* s, const Vec2& point) { return s->containsTouchLocation(touchAt(point).get()); }

    // Fixture members are built before SetUp and destroyed after TearDown, so both helpers span
    // the whole test.
    salon_test::PackScope pack_;
    salon_test::ZQTouchReset touches_;
};

TEST_F(ZQSprite3DTest, WithoutAnyCameraNoTouchHits) {
    RefPtr<ZQSprite3D> s = sprite();  // no running scene, no camera of its own
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getCamera3d(), nullptr);
    EXPECT_FALSE(hits(s.get(), kMiddle));
}

TEST_F(ZQSprite3DTest, TheScenesCameraCastsStraightIntoTheWindow) {
    engine::Scene* scene = runScene();
    ZQSprite3D* s = sprite();
    scene->addChild(s);
    EXPECT_TRUE(hits(s, kMiddle));
    // The box reaches 2 x 10 = 20 points from the middle, so 19 is just inside and 21 just
    // outside.
    EXPECT_TRUE(hits(s, kMiddle + Vec2(19, -19)));
    EXPECT_FALSE(hits(s, kMiddle + Vec2(21, 0)));
    // Rotation and scale count: turned 45 degrees, the box's corner reaches 28 points out.
    s->setRotation(45);
    // The corner now lies on the x axis at 20 x 1.41, about 28, so 27 hits. The point (17, 17) was
    // inside before the turn. It is about 24 from the middle, straight across a side that is only
    // 20 away, so it misses.
    EXPECT_TRUE(hits(s, kMiddle + Vec2(27, 0)));
    EXPECT_FALSE(hits(s, kMiddle + Vec2(17, 17)));
}

// No scene is run here, so the sprite's own camera is the only one that can cast the ray.
TEST_F(ZQSprite3DTest, ItsOwnCameraWinsAndPerspectiveCounts) {
    RefPtr<Camera> camera = Camera::createPerspective(60, 720.0f / 1280.0f, 1, 5000);
    camera->lookAt(Vec3(360, 640, 1000), Vec3(360, 640, 0));
    RefPtr<ZQSprite3D> s = sprite(camera.get());
    EXPECT_EQ(s->getCamera3d(), camera.get());
    const engine::Size window(720, 1280);
    // Window points (y down) of points beside the model at the height of its near face.
    auto touchOver = [&](float dx) {
        // Projecting through the same camera gives the touch point, so the test need not know how
        // far the perspective shrinks the model. Subtracting from the window's height turns y over
        // to what touchAt takes.
        const Vec3 p = camera->project(window, Vec3(kMiddle.x + dx, kMiddle.y, 10));
        return Vec2(p.x, window.height - p.y);
    };
    EXPECT_TRUE(hits(s.get(), touchOver(10)));
    // 25 points out at the near face's height: past the far square's edge (20) further down.
    EXPECT_FALSE(hits(s.get(), touchOver(25)));
    // With its own camera gone and no running scene, the sprite misses the very point that hit
    // before.
    s->setCamera3d(nullptr);
    EXPECT_FALSE(hits(s.get(), touchOver(10)));
}

TEST_F(ZQSprite3DTest, ACustomBoxReplacesTheMeshesBoxesUntilCancelled) {
    engine::Scene* scene = runScene();
    ZQSprite3D* s = sprite();
    scene->addChild(s);
    const AABB meshes = s->getTouchAABB();
    // The box is in the model's units, before the sprite's scale of 10.
    EXPECT_EQ(meshes.max, Vec3(2, 2, 10));
    // Custom boxes are in model units too, so this one reaches 40 points sideways but only 10 up
    // and down. The point 30 to the side is outside the meshes' 20 and can hit only through the
    // custom box.
    s->setCustomizeTouchAABB(AABB(Vec3(-4, -1, -1), Vec3(4, 1, 1)));
    EXPECT_TRUE(hits(s, kMiddle + Vec2(30, 0)));
    EXPECT_FALSE(hits(s, kMiddle + Vec2(0, 15)));  // inside the meshes, outside the custom box
    s->cancelCustomizeTouchAABB();
    EXPECT_FALSE(hits(s, kMiddle + Vec2(30, 0)));
    // The meshes' box is computed afresh: a hidden mesh no longer counts.
    s->getMeshByName("far")->setVisible(false);
    // Without the "far" mesh the box shrinks to 1 unit, or 10 points, each way. The point 15 out,
    // inside the full box's 20, now misses.
    EXPECT_EQ(s->getTouchAABB().max, Vec3(1, 1, 10));
    EXPECT_FALSE(hits(s, kMiddle + Vec2(15, 0)));
}

TEST_F(ZQSprite3DTest, ATapClicksTheModelThroughTheMixIn) {
    engine::Scene* scene = runScene();
    ZQSprite3D* s = sprite();
    int clicks = 0;
    // Setting the handler is enough to make the sprite clickable here. The lambda holds a
    // reference to clicks, so the counter must outlive the taps.
    s->setOnClick([&](engine::Node*, ZQTouchEvent*) { ++clicks; });
    scene->addChild(s);
    engine::input::tap(1, kMiddle + Vec2(5, 5));
    // A tap 100 points out is past the box's 20 and must leave the count at 1.
    engine::input::tap(2, kMiddle + Vec2(100, 0));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ZQBase::nodeZQInstanceType(s), ZQBase::kInstanceSprite3D);
}

TEST_F(ZQSprite3DTest, SizesAndRectangles) {
    engine::Scene* scene = runScene();
    engine::Node* holder = engine::Node::create();
    holder->setPosition(100, 0);
    scene->addChild(holder);
    ZQSprite3D* s = ZQSprite3D::create("models/layers.obj");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), engine::Size(4, 4));  // the bounding box at creation
    s->setPosition(10, 20);
    s->setScale(2);
    holder->addChild(s);
    EXPECT_EQ(s->getContentScaleSize(), engine::Size(8, 8));
    // The world rectangle adds the holder's position: x is 100 + 10 - 2 x 2 = 106, y is 20 - 4 =
    // 16, and each side is 4 x 2 = 8. The rectangle in the node ignores position and scale, so it
    // stays centred on zero at 4 x 4.
    EXPECT_EQ(s->getContentRectInWorld(), engine::Rect(106, 16, 8, 8));
    EXPECT_EQ(s->getContentRectInNode(), engine::Rect(-2, -2, 4, 4));

    engine::LogCapture log;
    EXPECT_EQ(ZQSprite3D::create("models/missing.obj"), nullptr);
}

TEST_F(ZQSprite3DTest, DebugDrawingFollowsTheTouchBox) {
    engine::Scene* scene = runScene();
    ZQSprite3D* s = sprite();
    scene->addChild(s);
    s->setDebugDrawEnabled(true);
    // A RefPtr keeps this node alive after debug drawing is switched off. Its parent can still be
    // checked then, and its address cannot be reused by the second node, which the last comparison
    // relies on.
    RefPtr<DrawNode3D> first = s->getDebugDrawNode();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getParent(), s);
    // The box is drawn by the update, so a step is needed before there are vertices: 12 edges of
    // two each.
    step();
    ASSERT_EQ(first->getVertexCount(), 24u);
    EXPECT_EQ(first->getVertices()[0].color, engine::Color4B(0, 255, 0, 255));
    EXPECT_EQ(first->getVertices()[0].position, Vec3(-2, 2, 10));  // corner 0 of the meshes' box

    s->setCustomizeTouchAABB(AABB(Vec3(-5, -5, 0), Vec3(5, 5, 1)));
    step();
    // Still 24 and not 48, so each update clears the old box before drawing the new one. Corner 0
    // is the one with the smallest x and the largest y and z.
    EXPECT_EQ(first->getVertexCount(), 24u);
    EXPECT_EQ(first->getVertices()[0].position, Vec3(-5, 5, 1));

    s->setDebugDrawEnabled(false);
    EXPECT_EQ(s->getDebugDrawNode(), nullptr);
    EXPECT_EQ(first->getParent(), nullptr);
    step();  // the update still runs, with nothing to draw into
    s->setDebugDrawEnabled(true);
    ASSERT_TRUE(s->getDebugDrawNode());
    EXPECT_NE(s->getDebugDrawNode(), first.get());
}

TEST_F(ZQSprite3DTest, TheWireBoxIsDrawn) {
    engine::View* view = director()->getOpenGLView();
    view->setFrameSize(72, 128);
    view->setDesignResolutionSize(72, 128, engine::ResolutionPolicy::FIXED_WIDTH);
    engine::Scene* scene = runScene();
    ZQSprite3D* s = ZQSprite3D::create("models/layers.obj");
    s->setPosition(36, 64);
    // Half the box is 2 x 5 = 10 pixels, which puts the left edge at 36 - 10 = 26.
    s->setScale(5);
    s->setOpacity(0);  // only the box shows
    s->setDebugDrawEnabled(true);
    scene->addChild(s);
    director()->step(1.0 / 60, true);
    RefPtr<engine::Image> frame = salon_test::captureFrame();
    ASSERT_TRUE(frame);
    // The box's left edge at x = 26, rows 54..74; the inside stays black.
    int green = 0;
    // The edge lies on the border between two pixel columns, and which one gets the line is up to
    // the rasteriser. One green pixel among the three is enough.
    for (int x = 25; x <= 27; ++x) green += salon_test::pixelAt(*frame, x, 64).g > 200 ? 1 : 0;
    EXPECT_GE(green, 1);
    EXPECT_TRUE(salon_test::pixelNear(*frame, 36, 64, engine::Color4B(0, 0, 0, 255)));
}

TEST_F(ZQSprite3DTest, ClonesKeepTheFilesButNotTheCamera) {
    RefPtr<Camera> camera = Camera::createPerspective(60, 1, 1, 100);
    RefPtr<ZQSprite3D> s = ZQSprite3D::create("models/layers.obj", "base/none.png", camera.get());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getModelTextureFileName(), "base/none.png");
    // The texture file passed to create must have reached the mesh, not only been stored as a
    // name.
    ASSERT_TRUE(s->getMeshByName("near")->getTexture());
    s->setOpacity(100);
    s->setPosition(5, 6);
    s->setClickAble(true);
    // The clone comes back as the mix-in type, so the cast also checks that it really is a 3D
    // sprite.
    ZQBase* copy = s->clone(true, false);
    auto* clone = dynamic_cast<ZQSprite3D*>(copy);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->getModelFileName(), "models/layers.obj");
    EXPECT_EQ(clone->getModelTextureFileName(), "base/none.png");
    EXPECT_EQ(clone->getCamera3d(), nullptr);
    EXPECT_EQ(clone->getOpacity(), 100);
    EXPECT_EQ(clone->getPosition(), Vec2(5, 6));
    EXPECT_TRUE(clone->isClickAble());
}

TEST_F(ZQSprite3DTest, TheModelFormatHasNoAnimationsToPlay) {
    RefPtr<ZQSprite3D> s = sprite();
    // The capture has to exist before the calls whose messages are checked below.
    engine::LogCapture log;
    EXPECT_EQ(s->playAnimation(0, 1, 0, true), nullptr);
    EXPECT_EQ(s->playAnimation("models/cube.obj", "walk", 0, 1, 2, false), nullptr);
    EXPECT_TRUE(log.contains("no animation \"walk\" in models/cube.obj"));
    EXPECT_TRUE(log.contains("in models/layers.obj"));  // the model's own file when none is named
}

}  // namespace

namespace {

// The sample bar: two bones, "bend" and "wave" of one second each.
class ZQSprite3DAnimationTest : public ZQSprite3DTest {
protected:
    // The scene must be running before the bar is added, so that its actions advance with the
    // frames. A failed ASSERT here keeps the test body from running with a null bar.
    void SetUp() override {
        ZQSprite3DTest::SetUp();
        scene_ = runScene();
        bar_ = ZQSprite3D::create("models/bar.gltf");
        ASSERT_TRUE(bar_);
        scene_->addChild(bar_);
    }
    // Where the bar's top end is in the model's space, through the upper bone.
    Vec3 top() {
        // The palette holds three rows of four floats for each bone, so the second bone starts at
        // index 12. The rows are multiplied with the point (0, 40, 0, 1): x is p[13] x 40 + p[15]
        // and y is p[17] x 40 + p[19]. The palette must hold at least 20 floats.
        const std::vector<float>& p = bar_->getBonePalette();
        return Vec3(p[12] * 0 + p[13] * 40 + p[15], p[16] * 0 + p[17] * 40 + p[19], 0);
    }

    engine::Scene* scene_ = nullptr;
    ZQSprite3D* bar_ = nullptr;
};

TEST_F(ZQSprite3DAnimationTest, RepeatCountsRunsAndBelowOneRepeatsForever) {
    // An empty file name means the model's own file. Two runs of one second end at 2 s: after 1.5
    // s the second is halfway, and 0.6 s more makes 2.1 s, just past the end.
    engine::Action* twice = bar_->playAnimation("", "bend", 0, 1, 2, false);
    ASSERT_TRUE(twice);
    EXPECT_EQ(bar_->getNumberOfRunningActions(), 1u);
    runFor(1.5f);
    EXPECT_LT(top().x, -5) << "the second run is bending again";
    EXPECT_EQ(bar_->getNumberOfRunningActions(), 1u);
    runFor(0.6f);
    EXPECT_EQ(bar_->getNumberOfRunningActions(), 0u) << "done after two runs";
    EXPECT_NEAR(top().x, -20, 0.1f) << "left at the end of the bend";

    ZQSprite3D* forever = ZQSprite3D::create("models/bar.gltf");
    scene_->addChild(forever);
    ASSERT_TRUE(forever->playAnimation(0, 1, 0, false));  // the model's first animation
    runFor(10.25f);
    EXPECT_EQ(forever->getNumberOfRunningActions(), 1u);
    ZQSprite3D* negative = ZQSprite3D::create("models/bar.gltf");
    scene_->addChild(negative);
    // A negative count repeats forever just as 0 does, so the action still runs after five
    // one-second rounds.
    ASSERT_TRUE(negative->playAnimation("models/bar.gltf", "wave", 0, 1, -3, false));
    runFor(5);
    EXPECT_EQ(negative->getNumberOfRunningActions(), 1u);
}

TEST_F(ZQSprite3DAnimationTest, StopOthersStopsWhatRunsFirst) {
    // Held in a RefPtr because the bar lets go of a stopped action, and its target is still read
    // afterwards. Repeating forever, it cannot have ended by itself.
    engine::RefPtr<engine::Action> bend = bar_->playAnimation("", "bend", 0, 1, 0, false);
    bar_->runAction(engine::RotateBy::create(10, 90));
    runFor(0.5f);
    EXPECT_EQ(bar_->getNumberOfRunningActions(), 2u);
    // Stopping the others takes the plain rotation along with the bend, so the count falls from 2
    // to 1.
    engine::Action* wave = bar_->playAnimation("", "wave", 0, 1, 1, true);
    ASSERT_TRUE(wave);
    EXPECT_EQ(bar_->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(bend->getTarget(), nullptr) << "the bend was stopped";
    runFor(1.1f);
    // The wave ends with the top at x = 20 and the bend at -20, so a bend still running would pull
    // this value away.
    EXPECT_NEAR(top().x, 20, 0.1f) << "only the wave moved it";
    // Without stopOthers both run.
    bar_->playAnimation("", "bend", 0, 1, 0, false);
    bar_->playAnimation("", "wave", 0, 1, 0, false);
    EXPECT_EQ(bar_->getNumberOfRunningActions(), 2u);
}

TEST_F(ZQSprite3DAnimationTest, NoSuchAnimationOrNoneInTheFileGivesNull) {
    engine::LogCapture log;
    bar_->runAction(engine::RotateBy::create(10, 90));
    // The name is looked up before anything is stopped, so a failed call leaves the rotation
    // running even with stopOthers set.
    EXPECT_EQ(bar_->playAnimation("", "run", 0, 1, 1, true), nullptr);
    EXPECT_EQ(bar_->getNumberOfRunningActions(), 1u) << "nothing stopped for an animation that is not there";
    EXPECT_EQ(bar_->playAnimation("models/bar_still.gltf", "", 0, 1, 1, false), nullptr);
    EXPECT_TRUE(log.contains("models/bar_still.gltf: the model has no animations"));
}

}  // namespace
