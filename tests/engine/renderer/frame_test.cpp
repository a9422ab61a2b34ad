/*
 * Steps the director through whole frames and checks the pixels, statistics and viewport that
 * result. A test sets the frame and design sizes where it needs them, builds a scene, calls step()
 * with rendering on and then reads the base framebuffer back. Scene positions are in design units
 * counted from the bottom left, while the images read back have their first row at the top, so a
 * height y is looked up at the last row minus y.
 */
#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/View.h"

#include "support/GLTest.h"
#include "support/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace engine;
using salon_test::captureFrame;
using salon_test::colorNear;
using salon_test::GLNodeTest;
using salon_test::pixelNear;

namespace {

const Color4B kBlack(0, 0, 0, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

// The texture is 2 x 2, so a scale of size / 2 gives the wanted side: for size 10 the scale is 5
// and 2 * 5 = 10. With the anchor at zero, (x, y) is the lower left corner.
Sprite* block(const Color4B& color, float x, float y, float size) {
    Sprite* sprite = Sprite::createWithTexture(salon_test::newSolidTexture(color).get(), Rect(0, 0, 2, 2));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(x, y);
    sprite->setScale(size / 2);
    return sprite;
}

// A node whose draw queues a custom command that reads the pixel at (x, y) of the frame.
Node* probeNode(int x, int y, std::vector<Color4B>* seen) {
    // The read happens when the renderer reaches the command, not when the node is visited, so it
    // sees what was drawn up to that point. The coordinates are framebuffer pixels from the bottom
    // left, and the vector must outlive the frame.
    return salon_test::customCallNode([x, y, seen] {
        unsigned char p[4];
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        seen->push_back(Color4B(p[0], p[1], p[2], p[3]));
    });
}

struct FrameCase {
    const char* name;
    float frameWidth, frameHeight;
    float designWidth, designHeight;
};

class FrameSizeTest : public GLNodeTest, public ::testing::WithParamInterface<FrameCase> {};

using FrameTest = GLNodeTest;

// With FIXED_WIDTH the scale is the frame width over the design width, for instance 108 / 72 =
// 1.5.
void setFrame(float width, float height, float designWidth, float designHeight) {
    View* view = Director::getInstance()->getOpenGLView();
    view->setFrameSize(width, height);
    view->setDesignResolutionSize(designWidth, designHeight, ResolutionPolicy::FIXED_WIDTH);
}

}  // namespace

TEST_P(FrameSizeTest, TheDefaultFramebufferFollowsTheView) {
    const FrameCase& c = GetParam();
    setFrame(c.frameWidth, c.frameHeight, c.designWidth, c.designHeight);
    Scene* scene = runScene();
    scene->addChild(block(kRed, 0, 0, 10));
    director()->step(1.0 / 60, true);
    RefPtr<Image> frame = captureFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getWidth(), static_cast<int>(c.frameWidth));
    EXPECT_EQ(frame->getHeight(), static_cast<int>(c.frameHeight));
    const float scale = c.frameWidth / c.designWidth;
    // For the "Scaled" case the block's 10 units become 15 pixels. In an image 216 rows high the
    // pixel (14, 201) is still red and (16, 215) is already outside.
    const int edge = static_cast<int>(10 * scale);
    const int bottom = frame->getHeight() - 1;
    EXPECT_TRUE(pixelNear(*frame, edge - 1, bottom - (edge - 1), kRed));
    EXPECT_TRUE(pixelNear(*frame, edge + 1, bottom, kBlack));
    EXPECT_TRUE(pixelNear(*frame, frame->getWidth() - 1, 0, kBlack));  // the clear colour
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameSizeTest,
                         ::testing::Values(FrameCase{"Small", 72, 128, 72, 128}, FrameCase{"Scaled", 108, 216, 72, 128},
                                           FrameCase{"Wide", 1080, 1920, 720, 1280}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST_F(FrameTest, FrameSizeCaptureAgainstDesignSizeCapture) {
    setFrame(1080, 1920, 720, 1280);
    Scene* scene = runScene();
    scene->addChild(block(kGreen, 360, 0, 20));
    director()->step(1.0 / 60, true);
    RefPtr<Image> frame = captureFrame();
    EXPECT_EQ(frame->getWidth(), 1080);
    // The block spans 360 to 380 in design units, which at a scale of 1.5 is 540 to 570 in the
    // frame. So x = 545 lies inside here, while in the design-size image below 365 is inside and
    // 355 is not.
    EXPECT_TRUE(pixelNear(*frame, 545, 1919, kGreen));
    // The scene drawn into a target of the design size.
    RefPtr<Image> design = salon_test::renderToImage(scene, 720, 1280, Color4F(0, 0, 0, 1));
    EXPECT_EQ(design->getWidth(), 720);
    EXPECT_TRUE(pixelNear(*design, 365, 1279, kGreen));
    EXPECT_TRUE(pixelNear(*design, 355, 1279, kBlack));
}

// A capture loop keeps one image: its pixels are reused while the frame keeps its size, and
// it takes the new size when the frame changes.
TEST_F(FrameTest, ACaptureIntoAKeptImageReadsEachFrameAndFollowsTheFrameSize) {
    setFrame(72, 128, 72, 128);
    Scene* scene = runScene();
    scene->addChild(block(kRed, 0, 0, 10));
    Sprite* cover = block(kGreen, 0, 0, 10);
    // The cover lies over the red block as the later child, so showing it turns the same pixel
    // green.
    cover->setVisible(false);
    scene->addChild(cover);
    director()->step(1.0 / 60, true);
    RefPtr<Image> kept = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(renderer()->getBaseFrameBuffer()->readInto(kept.get(), true));
    ASSERT_EQ(kept->getWidth(), 72);
    EXPECT_TRUE(pixelNear(*kept, 5, 127 - 5, kRed));
    // Kept to compare addresses: a second read at the same size must fill this very buffer and not
    // allocate another.
    const unsigned char* storage = kept->getData();

    cover->setVisible(true);
    director()->step(1.0 / 60, true);
    ASSERT_TRUE(renderer()->getBaseFrameBuffer()->readInto(kept.get(), true));
    EXPECT_EQ(kept->getData(), storage);
    EXPECT_TRUE(pixelNear(*kept, 5, 127 - 5, kGreen));
    // A reused buffer could hold leftovers of the earlier frame, so it is compared byte for byte
    // with a new capture.
    RefPtr<Image> fresh = captureFrame();
    ASSERT_EQ(fresh->getDataLen(), kept->getDataLen());
    EXPECT_EQ(std::memcmp(fresh->getData(), kept->getData(), kept->getDataLen()), 0);

    // The frame grows by half, so the block covers 15 pixels and the pixel 5 in from the corner is
    // still green; the last row is now 215.
    setFrame(108, 216, 72, 128);
    director()->step(1.0 / 60, true);
    ASSERT_TRUE(renderer()->getBaseFrameBuffer()->readInto(kept.get(), true));
    EXPECT_EQ(kept->getWidth(), 108);
    EXPECT_EQ(kept->getHeight(), 216);
    EXPECT_TRUE(pixelNear(*kept, 5, 215 - 5, kGreen));
    EXPECT_FALSE(renderer()->getBaseFrameBuffer()->readInto(nullptr, true));
}

TEST_F(FrameTest, SetViewportRestoresTheViewsViewport) {
    setFrame(108, 216, 72, 128);
    runScene();
    director()->step(1.0 / 60, true);
    // A viewport that differs from the view's, so that the check fails if setViewport() does
    // nothing.
    gl::setViewport(0, 0, 33, 33);
    director()->setViewport();
    EXPECT_EQ(gl::getViewport(), Rect(0, 0, 108, 216));
}

TEST_F(FrameTest, StatisticsAreCountedPerFrame) {
    Scene* scene = runScene();
    for (int i = 0; i < 3; ++i) scene->addChild(block(kRed, 10.0f * i, 0, 5));
    for (int frame = 0; frame < 2; ++frame) {
        director()->step(1.0 / 60, true);
        // Three sprites of 4 vertices each. The second frame must report 12 again and not 24, as
        // the counts do not add up over frames.
        EXPECT_EQ(renderer()->getDrawnVertices(), 12u);
        EXPECT_GE(renderer()->getDrawnBatches(), 1u);
    }
}

TEST_F(FrameTest, CustomCommandsInterleaveWithSpritesByGlobalZThenOrder) {
    Scene* scene = runScene();
    std::vector<Color4B> seen;
    scene->addChild(probeNode(5, 5, &seen));  // before anything is drawn
    scene->addChild(block(kRed, 0, 0, 10));
    scene->addChild(probeNode(5, 5, &seen));  // after the red block
    Sprite* late = block(kBlue, 0, 0, 10);
    late->setGlobalZOrder(1);  // drawn after everything at z 0
    scene->addChild(late);
    scene->addChild(block(kGreen, 0, 0, 10));
    // Added last, yet it runs first because of its z of -1. The full order is this probe, then at
    // z 0 the first probe, red, the second probe and green, and blue at z 1.
    Node* early = probeNode(5, 5, &seen);
    early->setGlobalZOrder(-1);
    scene->addChild(early);
    director()->step(1.0 / 60, true);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(colorNear(seen[0], kBlack));  // the z -1 probe runs first
    EXPECT_TRUE(colorNear(seen[1], kBlack));  // queued just before the red block
    EXPECT_TRUE(colorNear(seen[2], kRed));
    RefPtr<Image> frame = captureFrame();
    // Green was added after blue, but the global z is compared before the order of adding.
    EXPECT_TRUE(pixelNear(*frame, 5, 1279 - 5, kBlue));
}

TEST_F(FrameTest, TheCameraMaskHidesANodeButNotItsChildren) {
    Scene* scene = runScene();
    Sprite* hidden = block(kRed, 0, 0, 10);
    // Mask 2 does not match the visiting camera, so the node itself is skipped; its child has mask
    // 1 and is still visited.
    hidden->setCameraMask(2);
    Sprite* child = block(kGreen, 10, 0, 2);  // in the parent's space: 10 units of the parent = 50 design
    child->setCameraMask(1, false);
    hidden->addChild(child);
    scene->addChild(hidden);
    EXPECT_FALSE(hidden->isVisitableByVisitingCamera());
    director()->step(1.0 / 60, true);
    RefPtr<Image> frame = captureFrame();
    EXPECT_TRUE(pixelNear(*frame, 2, 1279 - 2, kBlack));
    // The parent's scale of 5 puts the child at 10 * 5 = 50 with a side of 2 * 5 = 10, so x = 52
    // is inside it.
    EXPECT_TRUE(pixelNear(*frame, 52, 1279 - 2, kGreen));
}

TEST_F(FrameTest, VisitWithoutArgumentsStartsFromTheParentsWorldTransform) {
    Scene* scene = runScene();
    Node* holder = Node::create();
    holder->setPosition(3, 2);
    scene->addChild(holder);
    Sprite* sprite = block(kBlue, 1, 0, 2);
    holder->addChild(sprite);
    RefPtr<RenderTexture> target = RenderTexture::create(8, 8);
    target->beginWithClear(0, 0, 0, 0);
    // Called between beginWithClear() and end(), so that the sprite is drawn into the target.
    sprite->visit();
    target->end();
    RefPtr<Image> image = RefPtr<Image>::adopt(target->newImage(true));
    // The holder's (3, 2) plus the sprite's (1, 0) gives (4, 2). Without the parent's transform
    // the sprite would be at (1, 0) and this pixel would stay empty.
    EXPECT_TRUE(pixelNear(*image, 4, 7 - 2, kBlue));
    EXPECT_TRUE(pixelNear(*image, 1, 7 - 2, {0, 0, 0, 0}));
}

TEST_F(FrameTest, WithoutRenderingNothingIsDrawn) {
    Scene* scene = runScene();
    scene->addChild(block(kRed, 0, 0, 10));
    // With false the step does not render, and no commands may be left queued for a later frame.
    director()->step(1.0 / 60, false);
    EXPECT_EQ(renderer()->getQueuedCommandCount(), 0u);
}
