// The built-in programs asked for before anything made the GL context: the ask must still
// give a program that draws. Each test case runs as its own process (CTest), so the context
// does not exist when the case starts; run in a shared process after another GL test, the
// case has nothing to show and is skipped.
#include "engine/nodes/LayerColor.h"
#include "engine/renderer/GLContext.h"
#include "engine/renderer/GLProgramCache.h"

#include "support/EngineFixture.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(ProgramCacheFirstUseTest, ProgramsAskedForBeforeTheContextDraw) {
    if (GLContext::isCreated()) GTEST_SKIP() << "the process made its context before this case";
    // The layer asks the cache for its program when it is made: before any context.
    RefPtr<LayerColor> layer(LayerColor::create(Color4B(200, 40, 90, 255), 16, 16));
    ASSERT_NE(layer->getGLProgram(), nullptr);
    EXPECT_NE(GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP),
              nullptr);

    salon_test::GLTest::SetUpTestSuite();
    salon_test::GLTest::resetGLState();
    salon_test::EngineTest::resetEngine();
    RefPtr<Image> image = salon_test::renderToImage(layer.get(), 16, 16);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(salon_test::pixelNear(*image, 8, 8, Color4B(200, 40, 90, 255)));
    salon_test::GLTest::checkGLState();
}

}  // namespace
