/*
 * Checks the GL context's start-up log and capabilities, and the creation, clearing and reading
 * back of framebuffers. Several tests change state that outlives them: overridden capabilities sit
 * in the single GLContext and the scissor in the shared GL state, so each such test puts them back
 * itself. Pixels are compared in images read from the framebuffer, where the row order depends on
 * the flag passed to the read.
 */
#include "engine/base/RefPtr.h"
#include "engine/platform/Log.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GLContext.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Image.h"
#include "engine/scene/View.h"

#include "support/GLTest.h"

#include <gtest/gtest.h>

using namespace engine;
using salon_test::GLTest;
using salon_test::pixelNear;

namespace {

// A case-sensitive substring match against single entries; a fragment split over two entries is
// not found.
bool logged(const std::string& fragment) {
    for (const LogEntry& entry : GLTest::startupLog())
        if (entry.text.find(fragment) != std::string::npos) return true;
    return false;
}

// The bit counts describe the framebuffer bound at the time of the call, so the one under test
// must be bound first. The result stays 0 if GL rejects the name.
GLint boundBits(GLenum name) {
    GLint bits = 0;
    glGetIntegerv(name, &bits);
    return bits;
}

class ContextTest : public GLTest {};

struct FrameSize {
    int width, height;
};

class DefaultFrameBufferTest : public GLTest, public ::testing::WithParamInterface<FrameSize> {};

}  // namespace

TEST_F(ContextTest, StartUpLogsTheDriverAndItsExtensions) {
    GLContext* context = GLContext::getInstance();
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(logged("GL extensions: "));
    EXPECT_TRUE(logged(context->getRendererName()));
    EXPECT_TRUE(logged("shareable VAO"));
    EXPECT_FALSE(context->getExtensions().empty());
}

TEST_F(ContextTest, TheDriverHasWhatTheEngineUses) {
    const GLCapabilities& caps = GLContext::getInstance()->getCapabilities();
    EXPECT_TRUE(caps.npotRepeat);
    EXPECT_TRUE(caps.vertexArrayObject);
    EXPECT_TRUE(caps.packedDepthStencil);
    EXPECT_TRUE(GLContext::getInstance()->supportsShareableVAO());
    EXPECT_GE(caps.maxTextureSize, 2048);
    EXPECT_TRUE(GLContext::getInstance()->hasExtension("GL_OES_texture_npot"));
    EXPECT_FALSE(GLContext::getInstance()->hasExtension("GL_OES_texture"));  // whole names only
}

TEST_F(ContextTest, AttributesAskForRgba8Depth24Stencil8) {
    const GLContextAttrs attrs = View::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits + attrs.greenBits + attrs.blueBits + attrs.alphaBits, 32);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
}

TEST_P(DefaultFrameBufferTest, ClearsAndReadsBackAtItsSize) {
    const FrameSize size = GetParam();
    RefPtr<FrameBuffer> frame = FrameBuffer::create(size.width, size.height, FrameBuffer::DepthStencil::DEPTH24_STENCIL8);
    ASSERT_TRUE(frame);
    frame->clear(Color4F(0.2f, 0.4f, 0.6f, 1.0f));
    // Relies on clear() leaving the frame bound, since nothing here binds it again.
    EXPECT_EQ(boundBits(GL_DEPTH_BITS), 24);
    EXPECT_EQ(boundBits(GL_STENCIL_BITS), 8);
    // 8 bits of red and 8 of alpha.
    EXPECT_EQ(boundBits(GL_RED_BITS) + boundBits(GL_ALPHA_BITS), 16);
    RefPtr<Image> image = RefPtr<Image>::adopt(frame->newImage(true));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), size.width);
    EXPECT_EQ(image->getHeight(), size.height);
    // The clear colour in bytes: 0.2 * 255 = 51, 0.4 * 255 = 102, 0.6 * 255 = 153. Two opposite
    // corners show that the clear reached the full size.
    EXPECT_TRUE(pixelNear(*image, 0, 0, {51, 102, 153, 255}));
    EXPECT_TRUE(pixelNear(*image, size.width - 1, size.height - 1, {51, 102, 153, 255}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DefaultFrameBufferTest, ::testing::Values(FrameSize{72, 128}, FrameSize{108, 216}));

TEST_F(ContextTest, WithoutPackedDepthStencilTheFallbackIsLoud) {
    GLContext* context = GLContext::getInstance();
    // A copy, so that one flag can be changed while the others keep the driver's real values.
    GLCapabilities caps = context->getCapabilities();
    caps.packedDepthStencil = false;
    context->overrideCapabilities(caps);
    LogCapture capture;
    RefPtr<FrameBuffer> frame = FrameBuffer::create(8, 8, FrameBuffer::DepthStencil::DEPTH24_STENCIL8);
    // Restored before the first ASSERT, which would leave the test early on failure and pass the
    // override on to later tests.
    context->restoreCapabilities();
    EXPECT_TRUE(capture.contains("no packed depth-stencil"));
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->hasStencil());
    frame->bind();
    EXPECT_EQ(boundBits(GL_STENCIL_BITS), 8);
    // The fallback may come with or without depth; what hasDepth() reports has to agree with GL.
    EXPECT_EQ(boundBits(GL_DEPTH_BITS) > 0, frame->hasDepth());
}

namespace {
class ReadBackTest : public GLTest, public ::testing::WithParamInterface<bool> {};
}  // namespace

TEST_P(ReadBackTest, RowOrderWhateverTheStorage) {
    const bool topDownStorage = GetParam();
    RefPtr<FrameBuffer> frame = FrameBuffer::create(4, 4, FrameBuffer::DepthStencil::NONE, topDownStorage);
    // Asking for top-down storage has an effect only where the driver can flip; elsewhere the
    // frame must report itself as plain.
    EXPECT_EQ(frame->isTopDown(), topDownStorage && GLContext::getInstance()->getCapabilities().framebufferFlipY);
    frame->clear(Color4F(0, 0, 0, 1));
    gl::setScissorEnabled(true);
    // The scissor limits a clear too, so the second one paints a single row red and leaves the
    // other three black.
    gl::setScissorBox(0, 0, 4, 1);  // the bottom row in GL coordinates
    frame->clear(Color4F(1, 0, 0, 1));
    gl::setScissorEnabled(false);
    RefPtr<Image> topDown = RefPtr<Image>::adopt(frame->newImage(true));
    RefPtr<Image> glOrder = RefPtr<Image>::adopt(frame->newImage(false));
    // GL counts rows from the bottom. Its row 0 is therefore row 3 of a 4-row top-down image and
    // row 0 of one in GL order, whichever way the frame is stored.
    EXPECT_TRUE(pixelNear(*topDown, 1, 3, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(*topDown, 1, 0, {0, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(*glOrder, 1, 0, {255, 0, 0, 255}));
    RefPtr<Image> same = RefPtr<Image>::adopt(salon_test::newSolidImage(4, 4, {}));
    // One row taller than the frame: readImage() must refuse a target of another size, and a null
    // one, by returning false.
    RefPtr<Image> other = RefPtr<Image>::adopt(salon_test::newSolidImage(4, 5, {}));
    EXPECT_TRUE(frame->readImage(same.get(), true));
    EXPECT_TRUE(pixelNear(*same, 2, 3, {255, 0, 0, 255}));
    LogCapture capture;
    EXPECT_FALSE(frame->readImage(other.get(), true));
    EXPECT_FALSE(frame->readImage(nullptr, true));
}

INSTANTIATE_TEST_SUITE_P(Storage, ReadBackTest, ::testing::Bool());

TEST_F(ContextTest, WithoutFlipSupportATopDownFramebufferIsAPlainOne) {
    GLContext* context = GLContext::getInstance();
    GLCapabilities caps = context->getCapabilities();
    caps.framebufferFlipY = false;
    context->overrideCapabilities(caps);
    RefPtr<FrameBuffer> frame = FrameBuffer::create(2, 2, FrameBuffer::DepthStencil::NONE, true);
    // The capabilities matter while the frame is created, so they can be put back before it is
    // examined.
    context->restoreCapabilities();
    EXPECT_FALSE(frame->isTopDown());
}
