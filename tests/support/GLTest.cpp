/*
 * Prepares GL state around tests, draws nodes or quads into offscreen targets, and compares the
 * pixels read back. The context is made once per process; after that the fixtures reset the state
 * cache, matrix stacks and framebuffer binding before a test and look for errors after it, through
 * the same two static functions. A drawing helper ends in an Image, which goes to the comparison
 * helpers: goldens are compared through imagesNear, that through pixelNear, and that through
 * colorNear, so one tolerance rule holds throughout.
 */
#include "support/GLTest.h"

#include "engine/platform/FileUtils.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLContext.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/FrameCapture.h"
#include "engine/renderer/MatrixStack.h"
#include "engine/renderer/RenderTexture.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace salon_test {

namespace {
// A function-local static, built on first use, so startupLog() can be called before the context
// exists and then gives an empty list.
std::vector<engine::LogEntry>& startupEntries() {
    static std::vector<engine::LogEntry> entries;
    return entries;
}

// The longest text, "(255, 255, 255, 255)", takes 20 characters and fits the buffer.
std::string describe(const engine::Color4B& c) {
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
    return text;
}
}  // namespace

// Other fixtures forward their suite set-up here, so the flag lets only the first call in the
// process do the work. The capture has to exist before the context is asked for, or lines logged
// during creation would be missed.
void GLTest::SetUpTestSuite() {
    static bool created = false;
    if (created) return;
    created = true;
    engine::LogCapture capture;
    engine::GLContext::getInstance();
    startupEntries() = capture.entries();
}

const std::vector<engine::LogEntry>& GLTest::startupLog() { return startupEntries(); }

// A failed assertion leaves only this function, but GoogleTest then skips the test body when this
// ran from SetUp. The counter is cleared here so that checkGLState() counts only the calls of the
// current test.
void GLTest::resetGLState() {
    ASSERT_NE(engine::GLContext::getInstance(), nullptr) << "no GL context";
    engine::gl::invalidateStateCache();
    engine::matrix_stack::reset();
    engine::gl::resetOffThreadCallCount();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Both checks are non-fatal, so the blend equation and the scissor switch are put back even after
// a failure and do not leak into the next test.
void GLTest::checkGLState() {
    EXPECT_EQ(engine::gl::offThreadCallCount(), 0u) << "GL was called off the main thread";
    EXPECT_TRUE(engine::gl::checkError("test")) << "a GL error is pending";
    engine::gl::blendEquation(GL_FUNC_ADD);
    engine::gl::setScissorEnabled(false);
}

void GLTest::SetUp() { resetGLState(); }

void GLTest::TearDown() { checkGLState(); }

// The engine is rebuilt first and GL reset second, so the test does not inherit GL state that
// tearing down old scenes may have changed.
void GLNodeTest::SetUp() {
    EngineTest::SetUp();
    GLTest::resetGLState();
    EXPECT_EQ(renderer()->getQueuedCommandCount(), 0u) << "a test left commands queued";
    EXPECT_EQ(renderer()->getOpenGroupCount(), 0u) << "a test left a render target open";
}

void GLNodeTest::TearDown() {
    // Runs what is still queued before the checks, so its GL errors are charged to this test, and
    // before the engine reset tears the scenes down.
    renderer()->render();
    GLTest::checkGLState();
    EngineTest::TearDown();
}

namespace {

// The visit must lie between begin and end for the drawing to land in the target. The image comes
// with a reference of its own, which adopt takes over without adding another. Null means the
// target could not be made.
engine::RefPtr<engine::Image> renderInto(engine::RenderTexture* target, engine::Node* node,
                                         const engine::Color4F& clear) {
    if (!target) return nullptr;
    target->beginWithClear(clear.r, clear.g, clear.b, clear.a);
    node->visit();
    target->end();
    return engine::RefPtr<engine::Image>::adopt(target->newImage(true));
}

}  // namespace

engine::RefPtr<engine::Image> renderToImage(engine::Node* node, int width, int height, const engine::Color4F& clear) {
    engine::RefPtr<engine::RenderTexture> target = engine::RenderTexture::create(width, height);
    return renderInto(target.get(), node, clear);
}

engine::RefPtr<engine::Image> renderToImageWithStencil(engine::Node* node, int width, int height,
                                                       const engine::Color4F& clear) {
    engine::RefPtr<engine::RenderTexture> target = engine::RenderTexture::create(
        width, height, engine::Texture2D::PixelFormat::RGBA8888, engine::RenderTexture::kDepth24Stencil8);
    return renderInto(target.get(), node, clear);
}

engine::RefPtr<engine::Image> captureFrame() { return engine::RefPtr<engine::Image>::adopt(engine::captureFrame()); }

// Positions grow upwards while t grows downwards, so the upper corners take t = 0. For the
// rectangle (0, 0, 16, 16), tl is at (0, 16) with texture coordinates (0, 0) and br at (16, 0)
// with (1, 1).
engine::V3F_C4B_T2F_Quad makeQuad(const engine::Rect& rect, const engine::Color4B& color) {
    using engine::Tex2F;
    using engine::Vec3;
    engine::V3F_C4B_T2F_Quad q;
    q.tl = {Vec3(rect.getMinX(), rect.getMaxY(), 0), color, Tex2F(0, 0)};
    q.bl = {Vec3(rect.getMinX(), rect.getMinY(), 0), color, Tex2F(0, 1)};
    q.tr = {Vec3(rect.getMaxX(), rect.getMaxY(), 0), color, Tex2F(1, 0)};
    q.br = {Vec3(rect.getMaxX(), rect.getMinY(), 0), color, Tex2F(1, 1)};
    return q;
}

void GLTargetTest::SetUp() {
    // Has to come first: it binds framebuffer 0 and resets the matrix stacks, which would undo the
    // target and projection set up below.
    GLTest::SetUp();
    target = engine::FrameBuffer::create(kTargetSize, kTargetSize, engine::FrameBuffer::DepthStencil::NONE);
    ASSERT_TRUE(target);
    target->clear(engine::Color4F(0, 0, 0, 1));
    engine::gl::setViewport(0, 0, kTargetSize, kTargetSize);
    // Maps 0..16 to -1..1 in clip space, so x = 8 falls on 0, the middle of the viewport.
    engine::matrix_stack::load(engine::MatrixStackType::PROJECTION,
                               engine::Mat4::createOrthographicOffCenter(0, kTargetSize, 0, kTargetSize, -1, 1));
    colorState = engine::GLProgramState::getOrCreateWithGLProgramName(engine::GLProgramCache::SHADER_POSITION_COLOR);
    textureState = engine::GLProgramState::getOrCreateWithGLProgramName(
        engine::GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP);
}

// A state given by the caller wins; otherwise the presence of a texture picks one of the two made
// in SetUp. The quad is only queued, so the test has to run the renderer before reading pixels.
void GLTargetTest::quad(float z, const engine::Color4B& color, const engine::BlendFunc& blend,
                        const engine::Rect& rect, engine::Texture2D* texture, engine::GLProgramState* state) {
    const engine::V3F_C4B_T2F_Quad q = makeQuad(rect, color);
    if (!state) state = texture ? textureState : colorState;
    renderer.addQuads(z, texture, state, blend, &q, 1, engine::Mat4::IDENTITY);
}

// Lets a test run code between queued quads, for instance calling centre() to see what has been
// drawn up to that point.
void GLTargetTest::custom(float z, std::function<void()> fn) {
    engine::CustomCommand command;
    command.init(z);
    command.func = std::move(fn);
    renderer.addCommand(command);
}

// Reads pixel (8, 8) of the 16 x 16 target. The zeroes remain as the result if GL rejects the
// read.
engine::Color4B GLTargetTest::centre() {
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(kTargetSize / 2, kTargetSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return engine::Color4B(p[0], p[1], p[2], p[3]);
}

engine::RefPtr<engine::Image> GLTargetTest::read() {
    return engine::RefPtr<engine::Image>::adopt(target->newImage(true));
}

// A point outside the image, or an empty image, gives a default colour instead of a read out of
// bounds.
engine::Color4B pixelAt(const engine::Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight() || image.isEmpty()) return {};
    // Four bytes per pixel, rows without padding: in an image 16 wide, (3, 2) starts at byte (2 *
    // 16 + 3) * 4 = 140. The cast makes the product size_t rather than int.
    const unsigned char* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
    return engine::Color4B(p[0], p[1], p[2], p[3]);
}

::testing::AssertionResult colorNear(const engine::Color4B& actual, const engine::Color4B& expected, int tolerance) {
    // The differences are ints, so they can be negative: 10 against 12 gives -2, which passes a
    // tolerance of 2 because the bound is inclusive.
    const int d[4] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b, actual.a - expected.a};
    for (int v : d)
        if (std::abs(v) > tolerance)
            return ::testing::AssertionFailure() << describe(actual) << " is not within " << tolerance << " of "
                                                 << describe(expected);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult pixelNear(const engine::Image& image, int x, int y, const engine::Color4B& expected,
                                     int tolerance) {
    // Checked here as well because pixelAt() answers a default colour outside the image, which
    // could match the expected one and hide a wrong coordinate.
    if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is outside the " << image.getWidth()
                                             << "x" << image.getHeight() << " image";
    ::testing::AssertionResult result = colorNear(pixelAt(image, x, y), expected, tolerance);
    if (!result) return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << "): " << result.message();
    return result;
}

::testing::AssertionResult imagesNear(const engine::Image& actual, const engine::Image& expected, int tolerance) {
    if (actual.getWidth() != expected.getWidth() || actual.getHeight() != expected.getHeight())
        return ::testing::AssertionFailure() << "size " << actual.getWidth() << "x" << actual.getHeight() << " != "
                                             << expected.getWidth() << "x" << expected.getHeight();
    // Stops at the first pixel that differs, row by row from the top, so the message names that
    // one alone.
    for (int y = 0; y < actual.getHeight(); ++y)
        for (int x = 0; x < actual.getWidth(); ++x) {
            ::testing::AssertionResult result = pixelNear(actual, x, y, pixelAt(expected, x, y), tolerance);
            if (!result) return result;
        }
    return ::testing::AssertionSuccess();
}

engine::RefPtr<engine::Texture2D> newSolidTexture(const engine::Color4B& color, int width, int height) {
    engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(newSolidImage(width, height, color));
    engine::RefPtr<engine::Texture2D> texture = engine::RefPtr<engine::Texture2D>::adopt(new engine::Texture2D());
    // The image is needed only for this upload and is released on return; a failed upload gives
    // null, which callers have to check.
    if (!texture->initWithImage(image.get())) return nullptr;
    return texture;
}

std::string testDataPath(const std::string& relativePath) {
    return std::string(SALON_SOURCE_DIR) + "/tests/data/" + relativePath;
}

::testing::AssertionResult matchesGolden(const engine::Image& image, const std::string& relativePath, int tolerance) {
    const std::string path = testDataPath(relativePath);
    const char* update = std::getenv("SALON_UPDATE_GOLDENS");
    // Only the exact value "1" switches to writing. Nothing is compared then, so the test passes
    // whenever the file can be saved.
    if (update && std::string(update) == "1") {
        if (!image.saveToFile(path, false)) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    engine::Image golden;
    if (!golden.initWithImageFile(path, false)) return ::testing::AssertionFailure() << "no golden " << path;
    return imagesNear(image, golden, tolerance);
}

engine::Image* newSolidImage(int width, int height, const engine::Color4B& color) {
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[static_cast<size_t>(width) * height * 4]);
    for (int i = 0; i < width * height; ++i) {
        pixels[i * 4] = color.r;
        pixels[i * 4 + 1] = color.g;
        pixels[i * 4 + 2] = color.b;
        pixels[i * 4 + 3] = color.a;
    }
    auto* image = new engine::Image();
    // The pixel buffer moves into the image, so it is not freed when this function returns.
    image->adoptRawData(std::move(pixels), width, height, false);
    return image;
}

}  // namespace salon_test
