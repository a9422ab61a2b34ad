#pragma once
// GL tests: a fixture that makes the process's GL context current once, and pixel probes.
//
// GLTest::SetUpTestSuite creates the context on the first use in the process (the start-up
// log lines are kept: startupLog()). Each test starts with the GL state cache and the
// matrix stacks reset, and fails when GL was called off the main thread or left an error.
//
// Images here are read top-down: pixelAt(image, 0, 0) is the top-left pixel.
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/platform/Log.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"
#include "support/EngineFixture.h"

#include <functional>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace salon_test {

class GLTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    // The log lines written while the context was created.
    static const std::vector<engine::LogEntry>& startupLog();
    // What SetUp and TearDown do, for fixtures with another base.
    static void resetGLState();
    static void checkGLState();

protected:
    void SetUp() override;
    void TearDown() override;
};

// Node tests: a fresh engine (see EngineTest, with a 720 x 1280 view) and the GL context.
// The director's renderer starts empty.
class GLNodeTest : public EngineTest {
public:
    static void SetUpTestSuite() { GLTest::SetUpTestSuite(); }

protected:
    void SetUp() override;
    void TearDown() override;
    engine::Renderer* renderer() const { return engine::Renderer::current(); }
};

// Visits the node into a new render texture of width x height cleared to the colour, runs
// the renderer and reads the pixels back, top-down. A node with a parent is drawn where
// its parent's world transform puts it; a node without one from the origin (bottom-left).
engine::RefPtr<engine::Image> renderToImage(engine::Node* node, int width, int height,
                                            const engine::Color4F& clear = engine::Color4F(0, 0, 0, 0));
// The same through a target with a depth-stencil buffer, so clipping nodes clip (a plain
// render texture has no stencil, and there clipping nodes draw their children unclipped).
engine::RefPtr<engine::Image> renderToImageWithStencil(engine::Node* node, int width, int height,
                                                       const engine::Color4F& clear = engine::Color4F(0, 0, 0, 0));
// The last frame the director drew (after step(dt, true)).
engine::RefPtr<engine::Image> captureFrame();

constexpr int kTargetSize = 16;

// A quad over the rectangle, texture coordinates 0..1 with t = 0 at the top.
engine::V3F_C4B_T2F_Quad makeQuad(const engine::Rect& rect, const engine::Color4B& color);

// A kTargetSize square framebuffer cleared to opaque black, bound, with a matching viewport
// and projection (one unit per pixel), and a renderer to queue quads and commands on.
class GLTargetTest : public GLTest {
public:
    void SetUp() override;

    // A quad of the colour; with a texture, drawn with the default sprite program.
    void quad(float z, const engine::Color4B& color, const engine::BlendFunc& blend = engine::BlendFunc::DISABLE,
              const engine::Rect& rect = engine::Rect(0, 0, kTargetSize, kTargetSize),
              engine::Texture2D* texture = nullptr, engine::GLProgramState* state = nullptr);
    void custom(float z, std::function<void()> fn);
    // The centre pixel of the framebuffer bound now (to read inside commands).
    static engine::Color4B centre();
    // The target, top-down.
    engine::RefPtr<engine::Image> read();

    engine::Renderer renderer;
    engine::RefPtr<engine::FrameBuffer> target;
    engine::GLProgramState* colorState = nullptr;
    engine::GLProgramState* textureState = nullptr;
};

engine::Color4B pixelAt(const engine::Image& image, int x, int y);

// Each channel within tolerance (llvmpipe rounds a little differently from exact maths).
::testing::AssertionResult pixelNear(const engine::Image& image, int x, int y, const engine::Color4B& expected,
                                     int tolerance = 2);
::testing::AssertionResult colorNear(const engine::Color4B& actual, const engine::Color4B& expected, int tolerance = 2);
::testing::AssertionResult imagesNear(const engine::Image& actual, const engine::Image& expected, int tolerance = 2);

// Compares with the PNG under tests/data/ (relative path); with SALON_UPDATE_GOLDENS=1 in
// the environment it writes the golden instead.
::testing::AssertionResult matchesGolden(const engine::Image& image, const std::string& relativePath,
                                         int tolerance = 2);

// A solid RGBA image (autoreleased is not used: the caller owns the returned reference).
engine::Image* newSolidImage(int width, int height, const engine::Color4B& color);

// A texture of width x height pixels of one colour.
engine::RefPtr<engine::Texture2D> newSolidTexture(const engine::Color4B& color, int width = 2, int height = 2);

std::string testDataPath(const std::string& relativePath);



}  // namespace salon_test
