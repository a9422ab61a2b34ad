// The director's frames: a frame whose drawing is provably the last one's is kept (nothing
// drawn, the same pixels, the same statistics); every kind of change draws it again.
#include "engine/base/RefPtr.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/FrameCapture.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/View.h"

#include "support/GLTest.h"
#include "support/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using salon_test::GLNodeTest;
using salon_test::pixelNear;

namespace {

const Color4B kBlack(0, 0, 0, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

Sprite* block(Texture2D* texture, float x, float y, float size) {
    Sprite* sprite = Sprite::createWithTexture(texture, Rect(0, 0, 2, 2));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(x, y);
    sprite->setScale(size / 2);
    return sprite;
}

Sprite* block(const Color4B& color, float x, float y, float size) {
    return block(salon_test::newSolidTexture(color).get(), x, y, size);
}

bool sameBytes(const Image& a, const Image& b) {
    return a.getDataLen() == b.getDataLen() && std::memcmp(a.getData(), b.getData(), a.getDataLen()) == 0;
}

// A node whose visit runs the frame's queue so far (as reading a render texture back in the
// middle of a visit does).
class RenderingNode : public Node {
public:
    static RenderingNode* create() { return createWith<RenderingNode>(); }
    void visit(Renderer* renderer, const Mat4&, uint32_t) override { renderer->render(); }
};

// A 4 x 4 render texture shown in the scene, and two frames, the second kept (its texture
// unchanged).
RenderTexture* addTarget(Scene* scene) {
    RenderTexture* target = RenderTexture::create(4, 4);
    if (!target) return nullptr;
    target->getSprite()->setAnchorPoint(Vec2::ZERO);
    target->getSprite()->setScale(5);
    target->getSprite()->setPosition(100, 0);
    scene->addChild(target);
    const size_t kept = Renderer::current()->getReusedFrameCount();
    Director::getInstance()->step(1.0 / 60, true);
    Director::getInstance()->step(1.0 / 60, true);
    EXPECT_EQ(Renderer::current()->getReusedFrameCount(), kept + 1);
    return target;
}

class FrameReuseTest : public GLNodeTest {
protected:
    void TearDown() override {
        renderer()->setReusesFrames(true);
        GLNodeTest::TearDown();
    }
    void frame() { director()->step(1.0 / 60, true); }
    // Draws a frame and tells whether it was kept.
    bool frameKept() {
        const size_t kept = renderer()->getReusedFrameCount();
        frame();
        return renderer()->getReusedFrameCount() != kept;
    }
    // The pixels the scene gives when drawn in full now (after which the next frame draws).
    RefPtr<Image> drawnInFull() {
        renderer()->setReusesFrames(false);
        frame();
        renderer()->setReusesFrames(true);
        return salon_test::captureFrame();
    }
};

}  // namespace

TEST_F(FrameReuseTest, AnUnchangedFrameIsKeptWithItsPixelsAndStatistics) {
    Scene* scene = runScene();
    scene->addChild(block(kRed, 0, 0, 10));
    scene->addChild(block(kGreen, 20, 0, 10));
    Sprite* blue = block(kBlue, 40, 0, 10);
    blue->setOpacity(128);
    scene->addChild(blue);
    EXPECT_FALSE(frameKept());
    const size_t batches = renderer()->getDrawnBatches(), vertices = renderer()->getDrawnVertices();
    EXPECT_EQ(vertices, 12u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(frameKept()) << "frame " << i;
        EXPECT_EQ(renderer()->getDrawnBatches(), batches);
        EXPECT_EQ(renderer()->getDrawnVertices(), vertices);
        EXPECT_EQ(renderer()->getQueuedCommandCount(), 0u);  // the kept frame's queue is gone too
    }
    RefPtr<Image> kept = salon_test::captureFrame();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(pixelNear(*kept, 5, 1279 - 5, kRed));
    EXPECT_TRUE(pixelNear(*kept, 25, 1279 - 5, kGreen));
    RefPtr<Image> full = drawnInFull();
    EXPECT_TRUE(sameBytes(*kept, *full));
    // With reuse off every frame draws.
    renderer()->setReusesFrames(false);
    EXPECT_FALSE(frameKept());
    EXPECT_FALSE(frameKept());
}

// Each change draws the next frame again, and that frame is the one a full drawing gives.
TEST_F(FrameReuseTest, EveryKindOfChangeDrawsTheFrameAgain) {
    struct Fixture {
        Scene* scene;
        Sprite* sprite;
        RefPtr<Texture2D> texture;
        RefPtr<GLProgramState> state;
    };
    const struct {
        const char* name;
        std::function<void(Fixture&)> change;
        bool keptAfterwards;  // whether a later frame is kept again
    } cases[] = {
        {"a moved node", [](Fixture& f) { f.sprite->setPosition(30, 30); }, true},
        {"another opacity", [](Fixture& f) { f.sprite->setOpacity(100); }, true},
        {"a texture's content by a sub-image",
         [](Fixture& f) {
             const std::vector<unsigned char> blue = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
             ASSERT_TRUE(f.texture->updateSubImage(0, 0, 2, 2, blue.data(), blue.size()));
         },
         true},
        {"a texture's parameters", [](Fixture& f) { f.texture->setAliasTexParameters(); }, true},
        {"a uniform's value", [](Fixture& f) { f.state->setUniformVec4("u_color", Vec4(0, 0, 1, 1)); }, true},
        {"the projection (another design size)",
         [](Fixture&) {
             Director::getInstance()->getOpenGLView()->setDesignResolutionSize(360, 640, ResolutionPolicy::FIXED_WIDTH);
         },
         true},
        {"the target and viewport (another frame size)",
         [](Fixture&) { Director::getInstance()->getOpenGLView()->setFrameSize(360, 640); }, true},
        {"a render texture drawn into at once",
         [](Fixture& f) {
             RenderTexture* target = addTarget(f.scene);
             target->setQueueRenderMode(false);
             target->beginWithClear(0, 1, 0, 1);
             target->end();
         },
         true},
        {"a render texture drawn into in the frame",
         [](Fixture& f) {
             RenderTexture* target = addTarget(f.scene);
             target->beginWithClear(0, 1, 0, 1);
             target->end();
         },
         true},
        {"a custom command", [](Fixture& f) { f.scene->addChild(salon_test::customCallNode([] {})); }, false},
        {"a clipping node added (keyed groups)",
         [](Fixture& f) {
             ClippingNode* clip = ClippingNode::create(block(kGreen, 0, 0, 20));
             clip->addChild(block(kBlue, 0, 0, 40));
             f.scene->addChild(clip);
         },
         true},
        {"a group without a key",
         [](Fixture& f) {
             RenderTexture* target = addTarget(f.scene);
             target->setQueueRenderMode(true);
             f.scene->schedule(
                 [target](float) {
                     target->begin();
                     target->end();
                 },
                 "redraw");
         },
         false},
        {"a frame read back", [](Fixture&) { RefPtr<Image> read = salon_test::captureFrame(); }, true},
        {"the scissor",
         [](Fixture&) {
             gl::setScissorBox(0, 0, 360, 1280);
             gl::setScissorEnabled(true);
         },
         true},
        {"the blend equation", [](Fixture&) { gl::blendEquation(gl::BlendEquation::REVERSE_SUBTRACT); }, true},
    };
    runScene();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Director::getInstance()->getOpenGLView()->setFrameSize(720, 1280);
        Director::getInstance()->getOpenGLView()->setDesignResolutionSize(720, 1280, ResolutionPolicy::FIXED_WIDTH);
        Fixture f;
        f.scene = Scene::create();
        director()->replaceScene(f.scene);
        director()->step(0);
        f.texture = salon_test::newSolidTexture(kRed);
        f.sprite = block(f.texture.get(), 0, 0, 10);
        f.scene->addChild(f.sprite);
        Sprite* tinted = block(kRed, 10, 20, 10);
        f.state = GLProgramState::create(GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_POSITION_UCOLOR));
        f.state->setUniformVec4("u_color", Vec4(1, 1, 0, 1));
        tinted->setGLProgramState(f.state.get());
        f.scene->addChild(tinted);
        frame();
        ASSERT_TRUE(frameKept());
        c.change(f);
        EXPECT_FALSE(frameKept());
        RefPtr<Image> shown = salon_test::captureFrame();
        EXPECT_TRUE(sameBytes(*shown, *drawnInFull()));
        frame();  // drawn: the frame was read back
        EXPECT_EQ(frameKept(), c.keptAfterwards);
        gl::setScissorEnabled(false);
        gl::blendEquation(gl::BlendEquation::ADD);
    }
}

// The clear waits for the first drawing into the frame: a render() in the middle of the visit
// draws after it, and what it drew stays. Such a frame is never kept.
TEST_F(FrameReuseTest, WhatARenderInsideTheVisitDrawsStaysAndIsDrawnAgainEachFrame) {
    Scene* scene = runScene();
    scene->addChild(block(kRed, 0, 0, 10));
    scene->addChild(RenderingNode::create());
    scene->addChild(block(kGreen, 20, 0, 10));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(frameKept()) << "frame " << i;
        RefPtr<Image> image = salon_test::captureFrame();
        EXPECT_TRUE(pixelNear(*image, 5, 1279 - 5, kRed));
        EXPECT_TRUE(pixelNear(*image, 25, 1279 - 5, kGreen));
        EXPECT_TRUE(pixelNear(*image, 50, 1279 - 5, kBlack));
    }
}

// An empty frame is the clear alone, and is kept while it stays empty.
TEST_F(FrameReuseTest, AnEmptyFrameIsClearedOnceThenKept) {
    Scene* scene = runScene();
    scene->addChild(block(kRed, 0, 0, 10));
    frame();
    scene->removeAllChildren();
    EXPECT_FALSE(frameKept());
    EXPECT_TRUE(frameKept());
    EXPECT_EQ(renderer()->getDrawnVertices(), 0u);
    RefPtr<Image> image = salon_test::captureFrame();
    EXPECT_TRUE(pixelNear(*image, 5, 1279 - 5, kBlack));
}

// Clipped frames (the nail layers) are kept too: the clipping node's groups and commands have
// keys. The stencil ids change from frame to frame and the pixels do not; every change of the
// clipping draws again.
TEST_F(FrameReuseTest, AClippedFrameIsKeptAndEveryChangeOfItsClippingDrawsItAgain) {
    Scene* scene = runScene();
    Sprite* stencil = block(kGreen, 10, 10, 20);
    ClippingNode* outer = ClippingNode::create(stencil);
    outer->addChild(block(kBlue, 0, 0, 60));
    ClippingNode* nested = ClippingNode::create(block(kGreen, 15, 15, 20));
    nested->addChild(block(kRed, 0, 0, 60));
    outer->addChild(nested);
    scene->addChild(outer);
    EXPECT_FALSE(frameKept());
    EXPECT_TRUE(frameKept());
    RefPtr<Image> kept = salon_test::captureFrame();
    EXPECT_TRUE(pixelNear(*kept, 12, 1279 - 12, kBlue));
    EXPECT_TRUE(pixelNear(*kept, 20, 1279 - 20, kRed));
    EXPECT_TRUE(pixelNear(*kept, 40, 1279 - 40, kBlack));
    EXPECT_TRUE(sameBytes(*kept, *drawnInFull()));
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"the stencil moved", [&] { stencil->setPosition(20, 10); }},
        {"inverted", [&] { outer->setInverted(true); }},
        {"an alpha threshold", [&] { nested->setAlphaThreshold(0.5f); }},
        {"a clipped child moved", [&] { outer->getChildren().front()->setPosition(5, 5); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        frame();
        ASSERT_TRUE(frameKept());
        c.change();
        EXPECT_FALSE(frameKept());
        RefPtr<Image> shown = salon_test::captureFrame();
        EXPECT_TRUE(sameBytes(*shown, *drawnInFull()));
        frame();
        EXPECT_TRUE(frameKept());
    }
}
