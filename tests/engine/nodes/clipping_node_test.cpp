#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Renderer.h"

#include "support/GLTest.h"
#include "support/NodeTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using salon_test::pixelNear;
using salon_test::renderToImage;
using salon_test::renderToStencilImage;

namespace {

const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kNone(0, 0, 0, 0);

using ClippingTest = salon_test::GLNodeTest;

// A sprite of w x h texels (each shown as 4 x 4 pixels) with the given alphas, left to right
// and top to bottom, white premultiplied.
Sprite* stencilSprite(const std::vector<uint8_t>& alphas, int w, int h) {
    std::vector<Color4B> pixels;
    for (uint8_t a : alphas) pixels.emplace_back(a, a, a, a);
    Sprite* sprite = Sprite::createWithTexture(salon_test::textureFromPixels(pixels, w, h).get());
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setScale(4);
    return sprite;
}

ClippingNode* clipped(Node* stencil, float threshold, const Color4B& fill, const Size& size) {
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(threshold);
    clip->addChild(LayerColor::create(fill, size.width, size.height));
    return clip;
}

TEST_F(ClippingTest, AlphaThresholdHalfHidesBelowAndShowsAtIt) {
    struct Case {
        const char* name;
        float threshold;
        bool inverted;
        Color4B left, right;  // 0.49 and 0.5 alpha halves
    } cases[] = {
        {"threshold 0.5", 0.5f, false, kNone, kRed},
        {"inverted", 0.5f, true, kRed, kNone},
        {"threshold 1: the whole stencil counts", 1.0f, false, kRed, kRed},
        {"threshold 0.4", 0.4f, false, kRed, kRed},
    };
    for (const auto& c : cases) {
        // 0.49 * 255 = 124.95 -> 125 (0.490), 0.5 * 255 -> 128 (0.502)
        ClippingNode* clip = clipped(stencilSprite({125, 128}, 2, 1), c.threshold, kRed, Size(8, 4));
        clip->setInverted(c.inverted);
        EXPECT_EQ(clip->isInverted(), c.inverted);
        auto image = renderToStencilImage(clip, 8, 4);
        for (int y : {0, 3}) {
            EXPECT_TRUE(pixelNear(*image, 1, y, c.left)) << c.name;
            EXPECT_TRUE(pixelNear(*image, 6, y, c.right)) << c.name;
        }
    }
}

TEST_F(ClippingTest, NestedNodesShowTheIntersection) {
    // Outer stencil: the left half of 8 x 8; inner: the top half.
    ClippingNode* outer = ClippingNode::create(stencilSprite({255, 0, 255, 0}, 2, 2));
    outer->setAlphaThreshold(0.5f);
    ClippingNode* inner = clipped(stencilSprite({255, 255, 0, 0}, 2, 2), 0.5f, kRed, Size(8, 8));
    outer->addChild(inner);
    auto image = renderToStencilImage(outer, 8, 8);
    EXPECT_TRUE(pixelNear(*image, 1, 1, kRed));
    EXPECT_TRUE(pixelNear(*image, 6, 1, kNone));
    EXPECT_TRUE(pixelNear(*image, 1, 6, kNone));
    EXPECT_TRUE(pixelNear(*image, 6, 6, kNone));
}

TEST_F(ClippingTest, EachNodeGivesItsStencilBackSoSiblingsClipByTheirOwn) {
    // Siblings on one layer (the same stencil bit), each child wider than its stencil: the
    // left quarter (red), the last quarter inverted (blue, the whole width), the right half
    // (red, the bottom two rows), and one without children. None sees another's stencil.
    Node* root = Node::create();
    root->addChild(clipped(stencilSprite({255, 0, 0, 0}, 4, 1), 0.5f, kRed, Size(16, 4)), 0);
    ClippingNode* inverted = clipped(stencilSprite({0, 0, 0, 255}, 4, 1), 0.5f, kBlue, Size(16, 4));
    inverted->setInverted(true);
    root->addChild(inverted, 1);
    root->addChild(clipped(stencilSprite({0, 0, 255, 255}, 4, 1), 0.5f, kRed, Size(16, 2)), 2);
    root->addChild(ClippingNode::create(stencilSprite({255, 255, 255, 255}, 4, 1)), 3);
    auto image = renderToStencilImage(root, 16, 4);  // top-down rows
    const struct {
        int x, y;
        Color4B colour;
    } cases[] = {
        {1, 1, kBlue},   // the first's red under the inverted blue: the first gave its bit back
        {1, 3, kBlue},   // and the third's red does not show in the first's stencil
        {6, 3, kBlue},   // nor anywhere outside its own
        {10, 3, kRed},   // the third inside its stencil
        {14, 3, kRed},   // also where the inverted one's stencil was
        {10, 0, kBlue},  // the inverted one outside its stencil
        {14, 0, kNone},  // and hidden inside it
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(pixelNear(*image, c.x, c.y, c.colour)) << c.x << ", " << c.y;
    }
}

TEST_F(ClippingTest, ManySiblingsEachClipByTheirOwnStencilAcrossTheReuseOfIds) {
    // 70 outermost siblings, more than two rounds of stencil ids: sibling i's stencil is
    // column i (4 pixels wide), its child the whole width in a colour of its own; every third
    // holds a nested node cut to the column's top half. Each column shows its own colour
    // only: no later sibling sees an earlier one's stencil, also once the ids begin again.
    // Last, an inverted one (never cut to its stencil's rectangle) over the bottom row
    // outside column 0: it shows in every other column, as no earlier id is left to match.
    constexpr int kSiblings = 70;
    auto colour = [](int i) {
        return Color4B(static_cast<uint8_t>(3 * i), static_cast<uint8_t>(255 - 3 * i), static_cast<uint8_t>(i % 2 * 255), 255);
    };
    Node* root = Node::create();
    const Size all(4.0f * kSiblings, 8);
    for (int i = 0; i < kSiblings; ++i) {
        Sprite* stencil = stencilSprite({255, 255}, 1, 2);
        stencil->setPosition(Vec2(4.0f * i, 0));
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(0.5f);
        if (i % 3 == 0) {
            Sprite* top = stencilSprite({255, 0}, 1, 2);
            top->setPosition(Vec2(4.0f * i, 0));
            clip->addChild(clipped(top, 0.5f, colour(i), all));
        } else {
            clip->addChild(LayerColor::create(colour(i), all.width, all.height));
        }
        root->addChild(clip, i);
    }
    ClippingNode* inverted = clipped(stencilSprite({255, 255}, 1, 2), 0.5f, kBlue, Size(all.width, 1));
    inverted->setInverted(true);
    root->addChild(inverted, kSiblings);
    auto image = renderToStencilImage(root, static_cast<int>(all.width), 8);  // top-down rows
    for (int i = 0; i < kSiblings; ++i) {
        EXPECT_TRUE(pixelNear(*image, 4 * i + 2, 1, colour(i))) << "column " << i << ", top";
        EXPECT_TRUE(pixelNear(*image, 4 * i + 2, 5, i % 3 == 0 ? kNone : colour(i))) << "column " << i << ", bottom";
        const Color4B last = i == 0 ? kNone : kBlue;  // column 0 holds a nested node: its bottom empty
        EXPECT_TRUE(pixelNear(*image, 4 * i + 2, 7, last)) << "column " << i << ", the inverted sibling's row";
    }
}

// A node whose drawing clears the target's stencil directly (as any direct GL code may).
Node* stencilClearNode() {
    return salon_test::customCallNode([] {
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
    });
}

TEST_F(ClippingTest, AnEqualStencilRightAfterAnotherIsDrawnOnceUnlessGLWasTouchedBetween) {
    // The layers of one nail: clipping nodes with copies of one stencil (the left quarter),
    // the first inverted (red, the top row), the second plain (blue, the whole width), one
    // after the other with a plain sprite between them. The second takes the first's stencil
    // pixels without drawing its stencil again; after a direct stencil clear it draws it.
    const struct {
        const char* name;
        bool clearBetween;
        size_t batches;  // stencil passes, children and the sprite between
    } cases[] = {
        {"nothing between", false, 4},
        {"the stencil cleared between", true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* root = Node::create();
        Sprite* stencil = stencilSprite({255, 0, 0, 0}, 4, 1);
        Sprite* copy = Sprite::createWithTexture(stencil->getTexture());
        copy->setAnchorPoint(Vec2::ZERO);
        copy->setScale(4);
        ClippingNode* first = clipped(stencil, 0.5f, kRed, Size(16, 1));
        first->setInverted(true);
        root->addChild(first, 0);
        root->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 1, 1), 1);  // the pixel at (0, 3)
        if (c.clearBetween) root->addChild(stencilClearNode(), 2);
        root->addChild(clipped(copy, 0.5f, kBlue, Size(16, 4)), 3);
        Renderer* renderer = Renderer::current();
        renderer->clearDrawStats();
        auto image = renderToStencilImage(root, 16, 4);  // top-down rows
        EXPECT_TRUE(pixelNear(*image, 2, 0, kBlue)) << "the second inside the stencil";
        EXPECT_TRUE(pixelNear(*image, 2, 3, kBlue));
        EXPECT_TRUE(pixelNear(*image, 10, 3, kRed)) << "the first outside it, the second not";
        EXPECT_TRUE(pixelNear(*image, 10, 0, kNone));
        EXPECT_EQ(renderer->getDrawnBatches(), c.batches);
    }
}

TEST_F(ClippingTest, StencilStateComesBackForWhatFollows) {
    Node* root = Node::create();
    root->addChild(clipped(stencilSprite({255, 0}, 2, 1), 0.5f, kRed, Size(8, 4)), 0);
    LayerColor* after = LayerColor::create(kBlue, 8, 2);
    root->addChild(after, 1);
    auto image = renderToStencilImage(root, 8, 4);
    EXPECT_TRUE(pixelNear(*image, 1, 0, kRed));
    EXPECT_TRUE(pixelNear(*image, 6, 0, kNone));
    EXPECT_TRUE(pixelNear(*image, 6, 3, kBlue));  // drawn after the clipping node, unclipped
    EXPECT_TRUE(pixelNear(*image, 1, 3, kBlue));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
}

TEST_F(ClippingTest, TargetWithoutStencilDrawsChildrenUnclippedAndLogsOnce) {
    engine::LogCapture log;
    ClippingNode* clip = clipped(stencilSprite({255, 0}, 2, 1), 0.5f, kRed, Size(8, 4));
    for (int i = 0; i < 2; ++i) {
        auto image = renderToImage(clip, 8, 4);
        EXPECT_TRUE(pixelNear(*image, 1, 1, kRed));
        EXPECT_TRUE(pixelNear(*image, 6, 1, kRed));  // unclipped, and the stencil itself unseen
    }
    EXPECT_EQ(log.count("no stencil bit left"), 1u);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[3]);
}

TEST_F(ClippingTest, ClipsInTheDirectorsFrameAndWithoutStencilDrawsPlainly) {
    Scene* scene = runScene();
    ClippingNode* clip = clipped(stencilSprite({255, 0}, 2, 1), 0.5f, kRed, Size(8, 4));
    scene->addChild(clip);
    director()->step(1.0 / 60, true);
    auto frame = salon_test::captureFrame();
    ASSERT_TRUE(frame);
    const int bottom = frame->getHeight() - 1;
    EXPECT_TRUE(pixelNear(*frame, 1, bottom, kRed));
    EXPECT_TRUE(pixelNear(*frame, 6, bottom, Color4B(0, 0, 0, 255)));
    // The stencil can be swapped, and dropped.
    clip->setStencil(stencilSprite({0, 255}, 2, 1));
    director()->step(1.0 / 60, true);
    frame = salon_test::captureFrame();
    EXPECT_TRUE(pixelNear(*frame, 1, bottom, Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(pixelNear(*frame, 6, bottom, kRed));
    clip->setStencil(nullptr);
    director()->step(1.0 / 60, true);
    frame = salon_test::captureFrame();
    EXPECT_TRUE(pixelNear(*frame, 1, bottom, kRed));
    EXPECT_TRUE(pixelNear(*frame, 6, bottom, kRed));
}

// The frame's clear leaves a depth-stencil buffer alone only while nothing can have written
// it since its last whole clear: stencil bits left set by a noted pass, and a clear cut by
// the scissor, are cleared by the next frame, so the clipping node's bit starts at 0.
TEST_F(ClippingTest, TheNextFrameClearsAStencilLeftDirty) {
    Scene* scene = runScene();
    for (const bool scissoredClear : {false, true}) {
        SCOPED_TRACE(scissoredClear ? "then a clear cut by the scissor" : "a noted stencil pass");
        scene->removeAllChildren();
        scene->addChild(clipped(stencilSprite({255, 0}, 2, 1), 0.5f, kRed, Size(8, 4)));
        director()->step(1.0 / 60, true);
        director()->step(1.0 / 60, true);  // a frame with the stencil known clean
        FrameBuffer* frame = Renderer::current()->getBaseFrameBuffer();
        ASSERT_TRUE(frame && frame->hasStencil());
        gl::noteDepthStencilUse();
        frame->bind();
        glClearStencil(0xFF);
        glClear(GL_STENCIL_BUFFER_BIT);
        if (scissoredClear) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 1, 1);
            frame->clear(Color4F(0, 0, 0, 1));
            glDisable(GL_SCISSOR_TEST);
        }
        director()->step(1.0 / 60, true);
        auto image = salon_test::captureFrame();
        ASSERT_TRUE(image);
        const int bottom = image->getHeight() - 1;
        EXPECT_TRUE(pixelNear(*image, 1, bottom, kRed));
        EXPECT_TRUE(pixelNear(*image, 6, bottom, Color4B(0, 0, 0, 255)));
    }
}

// Frames in the director: a frame's clear that is skipped (nothing wrote the stencil since
// its last whole clear) leaves the stencil as it is, and one that clears it removes every
// id. 20 column siblings and a last inverted one with a copy of column 0's stencil over the
// bottom row: 21 ids a frame, so the second frame drawn (after two hidden ones whose clears
// are skipped) runs out of ids and begins them again, as does the third, and each drawn
// frame's first node follows an equal stencil (the previous drawn frame's last) that a clear
// has removed: it must draw its own.
TEST_F(ClippingTest, FramesClipAcrossSkippedClearsAndTheReuseOfIds) {
    constexpr int kColumns = 20;
    auto colour = [](int i) {
        return Color4B(static_cast<uint8_t>(10 * i), static_cast<uint8_t>(250 - 10 * i), 128, 255);
    };
    Scene* scene = runScene();
    Node* root = Node::create();
    scene->addChild(root);
    const Size all(4.0f * kColumns, 8);
    Sprite* first = nullptr;
    for (int i = 0; i < kColumns; ++i) {
        Sprite* stencil = stencilSprite({255, 255}, 1, 2);
        stencil->setPosition(Vec2(4.0f * i, 0));
        if (i == 0) first = stencil;
        root->addChild(clipped(stencil, 0.5f, colour(i), all), i);
    }
    Sprite* copy = Sprite::createWithTexture(first->getTexture());
    copy->setAnchorPoint(Vec2::ZERO);
    copy->setScale(4);
    ClippingNode* inverted = clipped(copy, 0.5f, kBlue, Size(all.width, 1));
    inverted->setInverted(true);
    root->addChild(inverted, kColumns);
    // Shown or hidden; the clears of frames 2 and 3 are skipped.
    const bool frames[] = {true, false, false, true, true};
    int frameIndex = 0;
    for (const bool shown : frames) {
        SCOPED_TRACE(testing::Message() << "frame " << frameIndex++);
        root->setVisible(shown);
        const uint64_t uses = gl::depthStencilUses();
        director()->step(1.0 / 60, true);
        if (!shown) {
            EXPECT_EQ(gl::depthStencilUses(), uses) << "a hidden frame writes no stencil";
            continue;
        }
        auto image = salon_test::captureFrame();
        ASSERT_TRUE(image);
        const int bottom = image->getHeight() - 1;
        for (int i = 0; i < kColumns; ++i) {
            EXPECT_TRUE(pixelNear(*image, 4 * i + 2, bottom - 5, colour(i))) << "column " << i;
            EXPECT_TRUE(pixelNear(*image, 4 * i + 2, bottom, i == 0 ? colour(0) : kBlue)) << "column " << i << ", bottom row";
        }
        EXPECT_TRUE(pixelNear(*image, 4 * kColumns + 2, bottom - 5, Color4B(0, 0, 0, 255))) << "right of the columns";
    }
}

}  // namespace
