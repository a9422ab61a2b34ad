/*
 * Checks how layers clip their drawing and how they look after their children. The clipping cases
 * choose a view size, build a small tree, draw one frame and then read both single pixels and the
 * scissor box the layer kept from that frame, so the box means something only after drawing. The
 * other cases need no pixels: they compare rectangles, visibility and running state as sprites are
 * added, unloaded or taken out with their layer.
 */
#include "framework/widgets/ZQLayer.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/ZQUtils.h"

#include "support/GLTest.h"
#include "support/ImageFolder.h"

#include "engine/nodes/Sprite.h"
#include "engine/renderer/GLState.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

#include <gtest/gtest.h>

using engine::Color4B;
using engine::Rect;
using engine::Vec2;
using salon_test::pixelNear;

namespace {

const Color4B kBlack(0, 0, 0, 255), kWhite(255, 255, 255, 255), kRed(255, 0, 0, 255);

// Frames of a small view, read back from the director's drawing.
class ZQLayerClipTest : public salon_test::GLNodeTest {
protected:
    void SetUp() override {
        GLNodeTest::SetUp();
        // The textures are as large as the design area, so an unscaled sprite covers all of it and
        // only the clip decides what is seen.
        white = salon_test::newSolidTexture(kWhite, 64, 64);
        red = salon_test::newSolidTexture(kRed, 64, 64);
    }
    // Frame of frameSize pixels over a 64 x 64 design area.
    void useView(float frameSize) {
        // The scale is frameSize / 64, so 32 gives half a pixel per point. Call this before
        // building any nodes: it also creates the scene, which is null until then.
        engine::View* view = director()->getOpenGLView();
        view->setFrameSize(frameSize, frameSize);
        view->setDesignResolutionSize(64, 64, engine::ResolutionPolicy::EXACT_FIT);
        scene = runScene();
    }
    ZQLayer* clipped(engine::Node* parent, const Rect& clip, bool inParentSpace = false) {
        ZQLayer* layer = ZQLayer::create();
        layer->setContentSize(engine::Size(64, 64));
        // The clip is in the layer's own coordinates unless inParentSpace is set.
        layer->setClipArea(clip, inParentSpace);
        parent->addChild(layer);
        return layer;
    }
    // A 64 x 64 square of the texture at the origin of parent.
    engine::Sprite* fill(engine::Node* parent, engine::Texture2D* texture, int z = 0) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setAnchorPoint(Vec2::ZERO);
        parent->addChild(sprite, z);
        return sprite;
    }
    engine::RefPtr<engine::Image> frame() {
        // Draws with no time passing, then reads the pixels back.
        director()->step(0, true);
        return salon_test::captureFrame();
    }
    // Whether the pixel at design (x, y) of a 64-point frame drawn at scale s is the colour.
    static ::testing::AssertionResult at(const engine::Image& image, float x, float y, const Color4B& colour) {
        const float s = image.getWidth() / 64.0f;
        // Image rows count from the top while design y counts from the bottom, hence the flip: in
        // a 64-pixel frame, y = 10 is row 53.
        return pixelNear(image, static_cast<int>(x * s), image.getHeight() - 1 - static_cast<int>(y * s), colour);
    }

    engine::RefPtr<engine::Texture2D> white, red;
    engine::Scene* scene = nullptr;
};

}  // namespace

TEST_F(ZQLayerClipTest, NestedClipsDrawInTheIntersection) {
    useView(64);
    // The boxes span 8-40 and 24-56 on both axes, so they share 24-40, a 16-point square. The
    // samples at 39 and 41 lie on either side of its edge.
    ZQLayer* outer = clipped(scene, Rect(8, 8, 32, 32));
    ZQLayer* inner = clipped(outer, Rect(24, 24, 32, 32));
    fill(inner, white.get());
    engine::RefPtr<engine::Image> image = frame();
    EXPECT_TRUE(at(*image, 30, 30, kWhite));
    EXPECT_TRUE(at(*image, 39, 39, kWhite));
    EXPECT_TRUE(at(*image, 41, 30, kBlack)) << "outside the outer box";
    EXPECT_TRUE(at(*image, 20, 30, kBlack)) << "outside the inner box";
    EXPECT_TRUE(at(*image, 50, 50, kBlack));
    EXPECT_EQ(inner->getScissorBox(), Rect(24, 24, 16, 16));
    EXPECT_FALSE(engine::gl::isScissorEnabled()) << "the outermost layer turns the test off again";
}

TEST_F(ZQLayerClipTest, DisjointClipsDrawNothingAndTheOuterBoxComesBack) {
    useView(64);
    ZQLayer* outer = clipped(scene, Rect(0, 0, 32, 32));
    // No point is common to the two boxes, and the result must be an empty box, not one with
    // negative sizes or the clip left from before.
    ZQLayer* inner = clipped(outer, Rect(40, 40, 8, 8));
    fill(inner, white.get());
    // The higher z draws it after the inner layer, so the red pixel proves that the outer box was
    // put back once the inner one was done.
    fill(outer, red.get(), 1);  // after the inner layer, still inside the outer box
    engine::Sprite* free = fill(scene, white.get());
    // 64 * 0.25 = 16 points, placed at 48-64, well outside the outer box. It comes after the
    // clipped layer in the scene, so a scissor test left on would hide it.
    free->setScale(0.25f);
    free->setPosition(Vec2(48, 48));
    engine::RefPtr<engine::Image> image = frame();
    EXPECT_TRUE(at(*image, 44, 44, kBlack)) << "the inner layer draws nothing";
    EXPECT_TRUE(at(*image, 10, 10, kRed));
    EXPECT_TRUE(at(*image, 40, 10, kBlack));
    EXPECT_TRUE(at(*image, 56, 56, kWhite)) << "nodes after the clipped layer are not clipped";
    EXPECT_EQ(inner->getScissorBox(), Rect::ZERO);
}

TEST_F(ZQLayerClipTest, ClipFollowsTheLayerAndTheViewScale) {
    useView(32);  // half a pixel per point
    engine::Node* holder = engine::Node::create();
    holder->setPosition(Vec2(16, 0));
    scene->addChild(holder);
    // The holder's offset moves the clip to x 16-32, y 8-24 in the scene; at half scale that is
    // the box (8, 4, 8, 8). The sample at x = 12 would be white if the offset were ignored.
    ZQLayer* layer = clipped(holder, Rect(0, 8, 16, 16));
    fill(layer, white.get());
    // In parent space the clip is at x 16-24, y 40-48 in the scene, so its box is (8, 20, 4, 4)
    // wherever the layer itself stands.
    ZQLayer* parentSpace = clipped(holder, Rect(0, 40, 8, 8), true);
    parentSpace->setPosition(Vec2(100, 100));  // its own position does not move the clip
    engine::Sprite* content = fill(parentSpace, white.get());
    // Cancels the layer's own offset, so that there is something to draw under the clip.
    content->setPosition(Vec2(-100, -100));
    engine::RefPtr<engine::Image> image = frame();
    EXPECT_EQ(layer->getScissorBox(), Rect(8, 4, 8, 8));
    EXPECT_TRUE(at(*image, 20, 12, kWhite));
    EXPECT_TRUE(at(*image, 12, 12, kBlack));
    EXPECT_EQ(parentSpace->getScissorBox(), Rect(8, 20, 4, 4));
    EXPECT_TRUE(at(*image, 18, 42, kWhite));
    EXPECT_TRUE(at(*image, 18, 30, kBlack));
}

TEST_F(ZQLayerClipTest, ACaptureMovesTheLastBoxIntoItsPicture) {
    useView(32);
    ZQLayer* layer = clipped(scene, Rect(16, 16, 16, 16));
    fill(layer, white.get());
    // The capture starts from the box of an earlier frame, so one has to be drawn first.
    frame();
    ASSERT_EQ(layer->getScissorBox(), Rect(8, 8, 8, 8));

    // A capture of (8, 8, 48, 48): the box of the last frame, in the capture's units and
    // moved with the scene.
    ASSERT_NE(ZQUtils::captureScreen(scene, Rect(8, 8, 48, 48), false), nullptr);
    engine::Image* image = ZQUtils::getLastScreenShotImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 48);
    // The picture has one pixel per point and starts at (8, 8), so the clip at 16-32 appears at
    // 8-24. Samples 12 and 23 fall inside, 5 and 30 outside, where the picture stays transparent.
    // 47 - y turns the row over.
    EXPECT_TRUE(pixelNear(*image, 12, 47 - 12, kWhite));
    EXPECT_TRUE(pixelNear(*image, 23, 47 - 23, kWhite));
    EXPECT_TRUE(pixelNear(*image, 5, 47 - 5, Color4B(0, 0, 0, 0)));
    EXPECT_TRUE(pixelNear(*image, 30, 47 - 12, Color4B(0, 0, 0, 0)));
    // The scene is moved for the capture and must be back in place afterwards.
    EXPECT_EQ(scene->getPosition(), Vec2::ZERO);
    ZQUtils::releaseLastScreenShot();
}

namespace {

class ZQLayerTest : public salon_test::GLNodeTest {
protected:
    void SetUp() override {
        GLNodeTest::SetUp();
        files.writePng("a.png", 10, 10, kRed);
        scene = runScene();
    }
    ZQSprite* spriteAt(engine::Node* parent, const Rect& world) {
        ZQSprite* sprite = ZQSprite::create("a.png");
        sprite->setAnchorPoint(Vec2::ZERO);
        // The image is 10 x 10, so a tenth of the wanted size is the scale. The rectangle is in
        // world space only if the parent stands at the world origin.
        sprite->setScale(world.size.width / 10, world.size.height / 10);
        sprite->setPosition(world.origin);
        parent->addChild(sprite);
        return sprite;
    }
    salon_test::ImageFolder files;
    engine::Scene* scene = nullptr;
};

}  // namespace

TEST_F(ZQLayerTest, ContentRectangleCoversTheFrameworkChildren) {
    ZQLayer* layer = ZQLayer::create();
    layer->setContentSize(engine::Size(300, 200));
    layer->setPosition(Vec2(5, 6));
    scene->addChild(layer);
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(5, 6, 300, 200)) << "no children: its own rectangle";
    // A plain node does not count as content, so the layer still answers with its own rectangle.
    layer->addChild(engine::Node::create());
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(5, 6, 300, 200)) << "plain children only: the same";

    // Back to the origin, so that the rectangles given to spriteAt() are true world rectangles.
    layer->setPosition(Vec2::ZERO);
    spriteAt(layer, Rect(10, 10, 50, 50));
    spriteAt(layer, Rect(100, 20, 30, 30));
    // The union of 10-60 by 10-60 and 100-130 by 20-50: from (10, 10) to (130, 60), so 120 x 50.
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(10, 10, 120, 50));
    EXPECT_EQ(layer->getContentScaleSize(), engine::Size(120, 50));
    // Moving the layer shifts the content in the world but not in the node's own space.
    layer->setPosition(Vec2(100, 0));
    EXPECT_EQ(layer->getContentRectInNode(), Rect(10, 10, 120, 50));
}

TEST_F(ZQLayerTest, UnloadHidesAndLoadShowsAgain) {
    ZQLayer* layer = ZQLayer::create();
    scene->addChild(layer);
    ZQSprite* sprite = spriteAt(layer, Rect(0, 0, 10, 10));
    // One call on the layer reaches its sprite as well: the layer is hidden and the sprite lets go
    // of its texture. Loading undoes both before it returns, and the sprite has its 10 x 10 size
    // again.
    layer->unloadSpriteTexture();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(sprite->isSpriteLoaded());
    layer->loadSpriteTexture(false);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getContentSize(), engine::Size(10, 10));
}

TEST_F(ZQLayerTest, ProtectedNodeFollowsTheLayersLifecycleAndOpacity) {
    ZQLayer* layer = ZQLayer::create();
    engine::Node* shielded = layer->getProtectedNode();
    // Asking again must give the same node, or children added through an earlier pointer would be
    // lost.
    EXPECT_EQ(layer->getProtectedNode(), shielded);
    EXPECT_FALSE(shielded->isRunning());
    scene->addChild(layer);
    // The protected node enters and leaves the running state with its layer; before the layer is
    // in the scene it stays idle.
    EXPECT_TRUE(shielded->isRunning());
    engine::Node* label = engine::Node::create();
    shielded->addChild(label);
    layer->setOpacity(100);
    EXPECT_EQ(label->getDisplayedOpacity(), 100);
    // With cascading off, the label goes back to its own full opacity at once, though the layer
    // keeps 100.
    layer->setCascadeOpacityEnabled(false);
    EXPECT_EQ(label->getDisplayedOpacity(), 255);
    layer->removeFromParent();
    EXPECT_FALSE(shielded->isRunning());
}
