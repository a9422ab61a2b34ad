/*
 * Queues quads and raw GL commands, renders them into a small offscreen target and compares single
 * pixels with hand-computed blend results. One group changes GL state directly between two quads,
 * so a state cache that still trusted its old values would give the wrong colour. The other sets
 * blend equation, scissor and viewport through the gl:: helpers and reads them back. Commands run
 * only inside renderer.render(), in queue order, so values they record can be checked only after
 * it.
 */
#include "engine/base/RefPtr.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Texture2D.h"

#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;
using salon_test::colorNear;
using salon_test::GLTargetTest;
using salon_test::kTargetSize;
using salon_test::pixelNear;

namespace {


// Direct GL that a custom command might do behind the cache's back.
struct Sabotage {
    const char* name;
    std::function<void(GLuint blackTexture)> run;
    bool redTexture;  // the quad after it samples another texture than the one before
};

class GLStateCacheTest : public GLTargetTest, public ::testing::WithParamInterface<Sabotage> {};

}  // namespace

// Draws opaque blue, runs the sabotage, then draws half-transparent red over it. The second quad
// comes out right only if whatever the sabotage changed is set again before it is drawn.
TEST_P(GLStateCacheTest, StaysInStepAfterDirectGL) {
    RefPtr<Texture2D> white = salon_test::newSolidTexture({255, 255, 255, 255});
    RefPtr<Texture2D> red = salon_test::newSolidTexture({255, 0, 0, 255});
    RefPtr<Texture2D> black = salon_test::newSolidTexture({0, 0, 0, 255});
    const BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    quad(0, {0, 0, 255, 255}, blend, Rect(0, 0, kTargetSize, kTargetSize), white.get());
    const GLuint blackName = black->getName();
    // Only the texture's GL name is captured; the texture itself stays alive in the local RefPtr
    // until the render is over.
    custom(0, [this, blackName] { GetParam().run(blackName); });
    // Both choices multiply to the same source colour, (255, 0, 0, 128): a white texture with a
    // red tint, or a red texture with a white tint. One expected pixel therefore serves both kinds
    // of case.
    Texture2D* second = GetParam().redTexture ? red.get() : white.get();
    const Color4B tint = GetParam().redTexture ? Color4B(255, 255, 255, 128) : Color4B(255, 0, 0, 128);
    quad(0, tint, blend, Rect(0, 0, kTargetSize, kTargetSize), second);
    renderer.render();
    // Red is 255 * 128 / 255 = 128, blue 255 * 127 / 255 = 127, and alpha 128 * 128 / 255 + 127 =
    // 191. With blending left off the pixel would be (255, 0, 0, 128) instead.
    EXPECT_TRUE(pixelNear(*read(), 8, 8, {128, 0, 127, 191}));
}

// The case with another active unit needs the second texture: with white used twice, unit 0 would
// still hold the right one and a stale unit would go unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Cases, GLStateCacheTest,
    ::testing::Values(
        Sabotage{"BlendingOff", [](GLuint) { glDisable(GL_BLEND); }, false},
        Sabotage{"BlendFunction", [](GLuint) { glBlendFunc(GL_ONE, GL_ZERO); }, false},
        Sabotage{"NoProgram", [](GLuint) { glUseProgram(0); }, false},
        Sabotage{"TextureBound", [](GLuint black) { glBindTexture(GL_TEXTURE_2D, black); }, false},
        Sabotage{"OtherUnitActive", [](GLuint) { glActiveTexture(GL_TEXTURE1); }, true},
        Sabotage{"ColourAttributeOff", [](GLuint) { glDisableVertexAttribArray(1); }, false},
        Sabotage{"ProjectionUniform",
                 [](GLuint) {
                     GLProgram* program = GLProgramCache::getInstance()->getGLProgram(
                         GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP);
                     // glUniformMatrix4fv writes to the program in use, so the program is bound
                     // first. The value then stays in the program object: binding the program
                     // again does not bring the old projection back, it has to be uploaded again.
                     glUseProgram(program->getProgram());
                     const Mat4 far = Mat4::createTranslation(50, 50, 0);
                     glUniformMatrix4fv(program->getUniformLocation("u_projection"), 1, GL_FALSE, far.m);
                 },
                 false}),
    [](const ::testing::TestParamInfo<Sabotage>& info) { return std::string(info.param.name); });

using DirectGLTest = GLTargetTest;

// The target starts at about 128 with alpha 255. Subtracting gives 192 - 128 = 64 and alpha 255 -
// 255 = 0; after the reset, adding gives 128 + 64 = 192 and alpha 0 + 255 = 255.
TEST_F(DirectGLTest, BlendEquationSetByACommandAppliesUntilReset) {
    target->clear(Color4F(0.5f, 0.5f, 0.5f, 1));
    std::vector<GLenum> seen;
    custom(0, [&] {
        gl::blendEquation(GL_FUNC_SUBTRACT);
        seen.push_back(gl::getBlendEquation());
    });
    quad(0, {192, 192, 192, 255}, BlendFunc{GL_ONE, GL_ONE}, Rect(0, 0, 8, kTargetSize));  // source - destination
    custom(0, [&] {
        gl::blendEquation(GL_FUNC_ADD);
        seen.push_back(gl::getBlendEquation());
    });
    quad(0, {64, 64, 64, 0}, BlendFunc{GL_ONE, GL_ONE}, Rect(8, 0, 8, kTargetSize));
    renderer.render();
    EXPECT_EQ(seen, (std::vector<GLenum>{0x800A, 0x8006}));
    RefPtr<Image> image = read();
    EXPECT_TRUE(pixelNear(*image, 2, 8, {64, 64, 64, 0}));
    EXPECT_TRUE(pixelNear(*image, 12, 8, {192, 192, 192, 255}));
}

// The target starts at about 64, so 64 - 32 = 32, and alpha stays 255 - 0 = 255. The last command
// puts addition back so that later draws do not inherit the equation.
TEST_F(DirectGLTest, ReverseSubtract) {
    target->clear(Color4F(0.25f, 0.25f, 0.25f, 1));
    custom(0, [] { gl::blendEquation(GL_FUNC_REVERSE_SUBTRACT); });
    quad(0, {32, 32, 32, 0}, BlendFunc{GL_ONE, GL_ONE});  // destination - source
    custom(0, [] { gl::blendEquation(GL_FUNC_ADD); });
    renderer.render();
    EXPECT_TRUE(pixelNear(*read(), 8, 8, {32, 32, 32, 255}));
}

TEST_F(DirectGLTest, NestedScissorBoxesIntersect) {
    // An outer box, an inner one cut to it, a restore of the outer box, then off.
    Rect outerSeen, restored;
    // Starts as true so that the later check for false also proves that the command ran.
    bool wasOn = true;
    custom(0, [&] {
        wasOn = gl::isScissorEnabled();
        gl::setScissorEnabled(true);
        gl::setScissorBox(2, 2, 8, 8);
        outerSeen = gl::getScissorBox();
    });
    custom(0, [&] {
        // Runs at render time, after the command above has filled outerSeen. The boxes span 2..10
        // and 6..14, which leaves 6..10 on both axes.
        const Rect inner = outerSeen.intersection(Rect(6, 6, 8, 8));
        gl::setScissorBox(static_cast<int>(inner.getMinX()), static_cast<int>(inner.getMinY()),
                          static_cast<int>(inner.size.width), static_cast<int>(inner.size.height));
    });
    quad(0, {255, 0, 0, 255});
    custom(0, [&] {
        gl::setScissorBox(static_cast<int>(outerSeen.getMinX()), static_cast<int>(outerSeen.getMinY()),
                          static_cast<int>(outerSeen.size.width), static_cast<int>(outerSeen.size.height));
        restored = gl::getScissorBox();
    });
    // Added to what is there rather than replacing it, so a pixel inside both boxes shows red plus
    // blue while one only in the outer box shows blue alone.
    quad(0, {0, 0, 255, 255}, BlendFunc{GL_ONE, GL_ONE});
    custom(0, [] { gl::setScissorEnabled(false); });
    renderer.render();
    EXPECT_FALSE(wasOn);
    EXPECT_EQ(outerSeen, Rect(2, 2, 8, 8));
    EXPECT_EQ(restored, Rect(2, 2, 8, 8));
    EXPECT_FALSE(gl::isScissorEnabled());
    RefPtr<Image> image = read();  // top-down: GL row y is image row 15 - y
    EXPECT_TRUE(pixelNear(*image, 7, 15 - 7, {255, 0, 255, 255}));  // inside both boxes
    EXPECT_TRUE(pixelNear(*image, 3, 15 - 3, {0, 0, 255, 255}));    // inside the outer box only
    EXPECT_TRUE(pixelNear(*image, 12, 15 - 12, {0, 0, 0, 255}));    // outside both
}

// 33 differs from the target's size, so an answer kept from before the call would show; the second
// call also puts the target's viewport back.
TEST_F(DirectGLTest, ViewportHelpersReadGL) {
    gl::setViewport(0, 0, 33, 33);
    EXPECT_EQ(gl::getViewport(), Rect(0, 0, 33, 33));
    gl::setViewport(0, 0, kTargetSize, kTargetSize);
    EXPECT_EQ(gl::getViewport(), Rect(0, 0, kTargetSize, kTargetSize));
}
