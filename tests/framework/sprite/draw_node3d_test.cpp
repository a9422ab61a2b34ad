// The 3D line node: growth of its vertex array, cubes, drawing with and without a
// vertex-array object, and the rebuild of its GL objects on return to the foreground.
#include "framework/sprite/DrawNode3D.h"

#include "support/GLTest.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/GLContext.h"
#include "engine/scene/Application.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

#include <gtest/gtest.h>

using engine::Color4B;
using engine::Color4F;
using engine::RefPtr;
using engine::Vec3;

namespace {

const Color4F kGreen(0, 1, 0, 1);

class DrawNode3DTest : public salon_test::GLNodeTest {
protected:
    // Frame and design resolution are both 72 x 128, so one point is one pixel and the tests can
    // name pixels directly.
    void SetUp() override {
        GLNodeTest::SetUp();
        engine::View* view = director()->getOpenGLView();
        view->setFrameSize(72, 128);
        view->setDesignResolutionSize(72, 128, engine::ResolutionPolicy::FIXED_WIDTH);
        scene = runScene();
    }
    // The context is shared by all tests, so an overridden capability would carry over to later
    // ones. This also runs after a failed ASSERT.
    void TearDown() override {
        engine::GLContext::getInstance()->restoreCapabilities();
        GLNodeTest::TearDown();
    }
    // A line across the frame at row 64 (y down), drawn in a frame.
    bool drawsTheLine(DrawNode3D* node) {
        // Lines from earlier calls are dropped first, so the pixels show only this line. Its
        // height of 63.5 from the bottom is 128 - 63.5 = 64.5 from the top, the centre of row 64.
        // Row 60 must stay black, which rules out a frame that is green all over.
        node->clear();
        node->drawLine(Vec3(0, 63.5f, 0), Vec3(72, 63.5f, 0), kGreen);
        director()->step(1.0 / 60, true);
        RefPtr<engine::Image> frame = salon_test::captureFrame();
        return frame && salon_test::pixelNear(*frame, 36, 64, Color4B(0, 255, 0, 255)) &&
               salon_test::pixelNear(*frame, 36, 60, Color4B(0, 0, 0, 255));
    }

    engine::Scene* scene = nullptr;
};

// A line takes two vertices, so 256 lines fill the initial 512 exactly and must not grow the array
// yet. The next line needs 514, and the capacity doubles to 1024.
TEST_F(DrawNode3DTest, The257thLineDoublesTheRoom) {
    DrawNode3D* node = DrawNode3D::create();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getCapacity(), 512u);
    for (int i = 0; i < 256; ++i) node->drawLine(Vec3(0, 0, 0), Vec3(1, 1, 1), kGreen);
    EXPECT_EQ(node->getVertexCount(), 512u);
    EXPECT_EQ(node->getCapacity(), 512u);
    node->drawLine(Vec3(0, 0, 0), Vec3(2, 2, 2), kGreen);
    EXPECT_EQ(node->getVertexCount(), 514u);
    EXPECT_EQ(node->getCapacity(), 1024u);
    EXPECT_EQ(node->getVertices().back().position, Vec3(2, 2, 2));
    // Drawn whole after growing.
    scene->addChild(node);
    // The statistics are reset just before the step, so the counts below belong to this one frame.
    renderer()->clearDrawStats();
    director()->step(1.0 / 60, true);
    EXPECT_EQ(renderer()->getDrawnBatches(), 1u);
    EXPECT_EQ(renderer()->getDrawnVertices(), 514u);
    // Clearing drops the vertices but keeps the room, so refilling the node up to 1024 vertices
    // needs no new growth.
    node->clear();
    EXPECT_EQ(node->getVertexCount(), 0u);
    EXPECT_EQ(node->getCapacity(), 1024u);
}

TEST_F(DrawNode3DTest, ACubeIsItsTwelveEdges) {
    DrawNode3D* node = DrawNode3D::create();
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) corners[i] = Vec3(static_cast<float>(i), 0, 0);
    node->drawCube(corners, Color4F(1, 0, 0, 0.5f));
    ASSERT_EQ(node->getVertexCount(), 24u);
    // Each corner's x is its own index, so the positions read back as corner numbers. The pairs
    // are the loop 0-1-2-3, the loop 4-5-6-7 and four joining edges. Those join 0 to 7, 1 to 6, 2
    // to 5 and 3 to 4, so callers must number the second face in the opposite direction.
    const int expected[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 7, 1, 6, 2, 5, 3, 4};
    for (int i = 0; i < 24; ++i) EXPECT_EQ(node->getVertices()[i].position.x, expected[i]) << i;
    // An alpha of 0.5 is 127.5 of 255 and comes out as 128, so it is rounded and not cut off.
    EXPECT_EQ(node->getVertices()[0].color, Color4B(255, 0, 0, 128));
}

TEST_F(DrawNode3DTest, DrawsWithAndWithoutAVertexArrayObject) {
    DrawNode3D* withVao = DrawNode3D::create();
    scene->addChild(withVao);
    if (engine::GLContext::getInstance()->supportsShareableVAO()) {
        EXPECT_NE(withVao->getVertexArray(), 0u);
    }
    EXPECT_TRUE(drawsTheLine(withVao));
    // The first node leaves the scene so that it cannot paint the line the second node is checked
    // for.
    withVao->removeFromParent();

    // Starts from the real capabilities and switches off just the one under test. The override is
    // in place before create, so the second node is built without a vertex-array object.
    engine::GLCapabilities none = engine::GLContext::getInstance()->getCapabilities();
    none.vertexArrayObject = false;
    engine::GLContext::getInstance()->overrideCapabilities(none);
    DrawNode3D* without = DrawNode3D::create();
    scene->addChild(without);
    EXPECT_EQ(without->getVertexArray(), 0u);
    EXPECT_TRUE(drawsTheLine(without));
}

TEST_F(DrawNode3DTest, ReturningToTheForegroundRebuildsOnlyTheGLObjects) {
    DrawNode3D* node = DrawNode3D::create();
    scene->addChild(node);
    node->drawLine(Vec3(0, 0, 0), Vec3(1, 0, 0), kGreen);
    engine::EventDispatcher* events = director()->getEventDispatcher();
    EXPECT_EQ(events->getListenerCount(engine::kEventComeToForeground), 1u);
    // Sent twice, because a rebuild that registered its listener again would show up in the count.
    // The vertices and the capacity live outside GL and must come through unchanged.
    for (int i = 0; i < 2; ++i) events->dispatchCustomEvent(engine::kEventComeToForeground);
    EXPECT_EQ(events->getListenerCount(engine::kEventComeToForeground), 1u);
    EXPECT_EQ(node->getVertexCount(), 2u);
    EXPECT_EQ(node->getCapacity(), 512u);
    EXPECT_EQ(glIsBuffer(node->getVertexBuffer()), GL_TRUE);
    EXPECT_TRUE(drawsTheLine(node));
}

}  // namespace
