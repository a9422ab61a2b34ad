/*
 * Covers shader programs from source text to pixels: failures to compile and link, fixed attribute
 * locations, the cache, shared and separate uniform states, and the matrix stacks. Tests that draw
 * queue quads or custom commands, render and compare pixels with values worked out from the
 * uniforms. Tests of ownership count references, so they clear the autorelease pool first;
 * otherwise the pool's own references would be included. Programs, shared states and textures live
 * in process-wide caches, which is why test entries have keys of their own.
 */
#include "engine/base/RefPtr.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/MatrixStack.h"
#include "engine/renderer/Shaders.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"

#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using salon_test::GLTargetTest;
using salon_test::GLTest;
using salon_test::kTargetSize;
using salon_test::pixelNear;

namespace {



// vertex may be null, which stands for a missing source; logged is a part of the message that must
// appear.
struct BrokenCase {
    const char* name;
    const char* vertex;
    const char* fragment;
    const char* logged;
};

// These cases draw nothing, so the fixture without a render target is enough.
class ProgramFailureTest : public GLTest, public ::testing::WithParamInterface<BrokenCase> {};

using ProgramTest = GLTargetTest;

}  // namespace

TEST_P(ProgramFailureTest, LogsTheInfoLogAndGivesNull) {
    LogCapture capture;
    EXPECT_EQ(GLProgram::createWithByteArrays(GetParam().vertex, GetParam().fragment), nullptr);
    EXPECT_TRUE(capture.contains(GetParam().logged));
    EXPECT_TRUE(capture.contains("GLProgram:"));
}

// A case breaks one stage and leaves the other usable, so the logged text must name the stage that
// failed. In the varying case both shaders compile alone; vec2 against vec3 is found only when
// they are linked.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFailureTest,
    ::testing::Values(
        BrokenCase{"BadVertex", "void main() { gl_Position = undefined_thing; }", shaders::POSITION_COLOR_FRAG,
                   "vertex shader does not compile"},
        BrokenCase{"BadFragment", shaders::POSITION_COLOR_VERT, "void main() { gl_FragColor = vec3(1.0); }",
                   "fragment shader does not compile"},
        BrokenCase{"VaryingMismatch",
                   "attribute vec4 a_position; varying vec2 v_x; void main() { v_x = a_position.xy; gl_Position = a_position; }",
                   "varying vec3 v_x; void main() { gl_FragColor = vec4(v_x, 1.0); }", "link failed"},
        BrokenCase{"NoSource", nullptr, shaders::POSITION_COLOR_FRAG, "no vertex shader source"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// Vertex setup elsewhere uses the numbers 0, 1 and 2 directly, so attribute locations must not be
// left to the linker. Uniform locations may be any value from 0 up, and -1 means the program has
// no such uniform.
TEST_F(ProgramTest, FixedAttributeLocationsAndUniforms) {
    RefPtr<GLProgram> program =
        GLProgram::createWithByteArrays(shaders::POSITION_TEXTURE_COLOR_VERT, shaders::POSITION_TEXTURE_COLOR_FRAG);
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->isLinked());
    EXPECT_EQ(program->getAttribLocation(GLProgram::ATTRIBUTE_NAME_POSITION), 0);
    EXPECT_EQ(program->getAttribLocation(GLProgram::ATTRIBUTE_NAME_COLOR), 1);
    EXPECT_EQ(program->getAttribLocation(GLProgram::ATTRIBUTE_NAME_TEX_COORD), 2);
    EXPECT_GE(program->getUniformLocation("u_mvp"), 0);
    EXPECT_GE(program->getUniformLocation("u_texture"), 0);
    EXPECT_EQ(program->getUniformLocation("u_unknown"), -1);
}

TEST_F(ProgramTest, TheCacheHasTheBuiltInsAndRetainsWhatItGets) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    for (const char* key :
         {GLProgramCache::SHADER_POSITION_TEXTURE_COLOR, GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP,
          GLProgramCache::SHADER_POSITION_COLOR, GLProgramCache::SHADER_POSITION_UCOLOR,
          GLProgramCache::SHADER_ALPHA_TEST_NO_MVP, GLProgramCache::SHADER_LABEL_NORMAL,
          GLProgramCache::SHADER_LABEL_OUTLINE}) {
        GLProgram* program = cache->getGLProgram(key);
        ASSERT_NE(program, nullptr) << key;
        EXPECT_TRUE(program->isLinked()) << key;
    }
    GLProgram* position = cache->getGLProgram(GLProgramCache::SHADER_POSITION_UCOLOR);
    EXPECT_GE(position->getUniformLocation("u_color"), 0);
    EXPECT_GE(position->getUniformLocation("u_pointSize"), 0);

    auto* mine = GLProgram::createWithByteArrays(shaders::POSITION_TEXTURE_COLOR_NO_MVP_VERT, shaders::GRAY_FRAG);
    // Takes a reference of our own before the pool is cleared, which drops the one from creation.
    // The count is then 1, and the cache's reference makes it 2.
    mine->retain();
    AutoreleasePool::current().clear();
    cache->addGLProgram(mine, "test.grey");
    EXPECT_EQ(mine->getReferenceCount(), 2u);
    EXPECT_EQ(cache->getGLProgram("test.grey"), mine);
    // Storing another program under a used key must release the old one, which brings its count
    // back to 1.
    cache->addGLProgram(cache->getGLProgram(GLProgramCache::SHADER_POSITION_COLOR), "test.grey");
    EXPECT_EQ(mine->getReferenceCount(), 1u);
    cache->removeGLProgram("test.grey");
    EXPECT_EQ(cache->getGLProgram("test.grey"), nullptr);
    // Gives up the last reference; the cache let go of this program when its key was overwritten.
    mine->release();
}

// Expects a weighted grey: the usual luma weights give 0.299 * 200 + 0.587 * 100 + 0.114 * 50 =
// 124.2, while a plain mean would be about 117.
TEST_F(ProgramTest, GreyProgramOnAKnownInput) {
    RefPtr<GLProgram> grey =
        GLProgram::createWithByteArrays(shaders::POSITION_TEXTURE_COLOR_NO_MVP_VERT, shaders::GRAY_FRAG);
    ASSERT_TRUE(grey);
    RefPtr<Texture2D> texture = salon_test::newSolidTexture({200, 100, 50, 255});
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(grey);
    quad(0, {255, 255, 255, 255}, BlendFunc::DISABLE, Rect(0, 0, kTargetSize, kTargetSize), texture.get(), state);
    renderer.render();
    EXPECT_TRUE(pixelNear(*read(), 8, 8, {124, 124, 124, 255}));
}

// A program has one shared state, found by the program or by its cache name, so a uniform set
// there is seen by everyone who uses it. create() gives a separate state for values that must not
// be shared. A null program or an unknown name gives null.
TEST_F(ProgramTest, SharedAndOwnStates) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_POSITION_COLOR);
    GLProgramState* shared = GLProgramState::getOrCreateWithGLProgram(program);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(program), shared);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_POSITION_COLOR), shared);
    GLProgramState* own = GLProgramState::create(program);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->getGLProgram(), program);
    EXPECT_EQ(GLProgramState::create(nullptr), nullptr);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("no such program"), nullptr);
}

// Follows one chain of ownership: the shared state holds the program and the mask texture. As long
// as the test holds the state, a purge must leave all three alone.
TEST_F(ProgramTest, ThePurgeDropsSharedStatesNothingHolds) {
    RefPtr<GLProgram> program =
        GLProgram::createWithByteArrays(shaders::POSITION_COLOR_VERT, shaders::POSITION_COLOR_FRAG);
    RefPtr<GLProgramState> held = GLProgramState::getOrCreateWithGLProgram(program);
    const unsigned char blue[4] = {0, 0, 255, 255};
    Image pixel;
    ASSERT_TRUE(pixel.initWithRawData(blue, sizeof blue, 1, 1));
    held->setUniformTexture("u_mask", TextureCache::getInstance()->addImage(&pixel, "purge-mask"));
    // Drops temporary references from the pool, so that the counts below show only lasting owners.
    AutoreleasePool::current().clear();
    EXPECT_EQ(program->getReferenceCount(), 2u);  // ours and the state's
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(program->getReferenceCount(), 2u);  // the state is held
    EXPECT_NE(TextureCache::getInstance()->getTextureForKey("purge-mask"), nullptr);
    held = nullptr;
    // States must be purged before textures here: the texture becomes unused only once its state
    // is gone, and in the opposite order it would stay until the next purge.
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(program->getReferenceCount(), 1u);  // the shared state is gone
    // and with it, in the same purge, the texture only that state held
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("purge-mask"), nullptr);
}

// Picks one component from each uniform: 0.5 gives 128, 0.25 gives 64 and 1.0 gives 255.
TEST_F(ProgramTest, UniformValuesReachTheShader) {
    RefPtr<GLProgram> program = GLProgram::createWithByteArrays(shaders::POSITION_TEXTURE_COLOR_NO_MVP_VERT, R"(
        uniform float uH;
        uniform vec2 uPair;
        uniform vec3 uTriple;
        void main() { gl_FragColor = vec4(uH, uPair.y, uTriple.z, 1.0); }
    )");
    ASSERT_TRUE(program);
    GLProgramState* state = GLProgramState::create(program);
    state->setUniformFloat("uH", 0.5f);
    state->setUniformVec2("uPair", Vec2(0, 0.25f));
    state->setUniformVec3("uTriple", 0, 0, 1.0f);
    // A name the program lacks must be accepted without disturbing the draw.
    state->setUniformFloat("notInTheProgram", 3);
    quad(0, {}, BlendFunc::DISABLE, Rect(0, 0, 8, kTargetSize), nullptr, state);
    // Both quads share this state, and the change happens between them at render time. The left
    // one must be drawn with 0.5 before it and the right one with 1.0 after it, so the values are
    // read when drawing and the quads cannot be merged across the command.
    custom(0, [state] { state->setUniformFloat("uH", 1.0f); });
    quad(0, {}, BlendFunc::DISABLE, Rect(8, 0, 8, kTargetSize), nullptr, state);
    renderer.render();
    RefPtr<Image> image = read();
    EXPECT_TRUE(pixelNear(*image, 2, 8, {128, 64, 255, 255}));
    EXPECT_TRUE(pixelNear(*image, 12, 8, {255, 64, 255, 255}));
}

// Textures set by name get units from 1 up, which leaves unit 0 for the texture that comes with
// the quad. A name keeps its unit when it is set again, whether by texture object or by GL name.
TEST_F(ProgramTest, TextureUniformsTakeTheNextFreeUnit) {
    RefPtr<GLProgram> program = GLProgram::createWithByteArrays(shaders::POSITION_TEXTURE_COLOR_NO_MVP_VERT, R"(
        varying vec2 v_texCoord;
        uniform sampler2D u_texture;
        uniform sampler2D u_mask;
        void main() { gl_FragColor = texture2D(u_texture, v_texCoord) + texture2D(u_mask, v_texCoord); }
    )");
    ASSERT_TRUE(program);
    RefPtr<Texture2D> base = salon_test::newSolidTexture({200, 0, 0, 255});
    RefPtr<Texture2D> mask = salon_test::newSolidTexture({0, 0, 100, 255});
    GLProgramState* state = GLProgramState::create(program);
    state->setUniformTexture("u_mask", mask.get());
    // This name is not in the shader and still takes unit 2.
    state->setUniformTexture("u_other", base->getName());
    EXPECT_EQ(state->getTextureUnit("u_mask"), 1);
    EXPECT_EQ(state->getTextureUnit("u_other"), 2);
    state->setUniformTexture("u_mask", mask->getName());
    EXPECT_EQ(state->getTextureUnit("u_mask"), 1);
    // -1 because this sampler was never set on the state; the quad supplies its texture.
    EXPECT_EQ(state->getTextureUnit("u_texture"), -1);
    quad(0, {255, 255, 255, 255}, BlendFunc::DISABLE, Rect(0, 0, kTargetSize, kTargetSize), base.get(), state);
    renderer.render();
    // The sum of both textures: red only from the base, blue only from the mask, and alpha 255 +
    // 255 clamped to 255.
    EXPECT_TRUE(pixelNear(*read(), 8, 8, {200, 0, 100, 255}));
}

TEST_F(ProgramTest, BuiltinsFollowTheMatrixStacks) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_POSITION_COLOR);
    GLProgramState* state = GLProgramState::create(program);
    // Drawn directly, the way a custom command draws local vertices with a transform.
    const V3F_C4B_T2F_Quad q = salon_test::makeQuad(Rect(0, 0, 4, 4), {0, 255, 0, 255});
    custom(0, [&] {
        matrix_stack::push(MatrixStackType::MODELVIEW);
        matrix_stack::load(MatrixStackType::MODELVIEW, Mat4::createTranslation(8, 8, 0));
        // Binds the program and uploads its matrices for the current stack top, so it has to come
        // after the load and before the draw.
        state->apply(matrix_stack::top(MatrixStackType::MODELVIEW));
        gl::enableVertexAttribs(gl::VERTEX_ATTRIB_FLAG_POSITION | gl::VERTEX_ATTRIB_FLAG_COLOR);
        gl::blendFunc(BlendFunc::DISABLE);
        // Both pointers are addresses inside q, which outlives the render. The stride is a whole
        // vertex, and the four corners are read in memory order as a strip; colours are normalised
        // from 0..255 to 0..1.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F), &q.tl.vertices);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B_T2F), &q.tl.colors);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // Balances the push; the depth check at the end would catch a missing pop.
        matrix_stack::pop(MatrixStackType::MODELVIEW);
    });
    renderer.render();
    RefPtr<Image> image = read();
    // The square moves from 0..4 to 8..12, so (10, 10) is green and (2, 2), which it would cover
    // without the translation, stays black.
    EXPECT_TRUE(pixelNear(*image, 10, 15 - 10, {0, 255, 0, 255}));
    EXPECT_TRUE(pixelNear(*image, 2, 15 - 2, {0, 0, 0, 255}));
    EXPECT_EQ(matrix_stack::depth(MatrixStackType::MODELVIEW), 1u);
}

// The stacks are global, so the test resets them first. Multiplying by the same translation adds
// it again, (1, 2, 3) to (2, 4, 6), and the projection stack is not touched by it.
TEST(MatrixStackTest, PushLoadPopAndTheLastEntry) {
    matrix_stack::reset();
    const Mat4 moved = Mat4::createTranslation(1, 2, 3);
    matrix_stack::push(MatrixStackType::MODELVIEW);
    matrix_stack::load(MatrixStackType::MODELVIEW, moved);
    matrix_stack::multiply(MatrixStackType::MODELVIEW, moved);
    EXPECT_EQ(matrix_stack::top(MatrixStackType::MODELVIEW).getTranslation(), Vec3(2, 4, 6));
    EXPECT_TRUE(matrix_stack::top(MatrixStackType::PROJECTION).isIdentity());
    matrix_stack::pop(MatrixStackType::MODELVIEW);
    EXPECT_TRUE(matrix_stack::top(MatrixStackType::MODELVIEW).isIdentity());
    LogCapture capture;
    // Only one entry is left, and removing it would leave no valid top; the pop is refused with a
    // log line and the depth stays 1.
    matrix_stack::pop(MatrixStackType::MODELVIEW);
    EXPECT_TRUE(capture.contains("pop of the last entry refused"));
    EXPECT_EQ(matrix_stack::depth(MatrixStackType::MODELVIEW), 1u);
}
