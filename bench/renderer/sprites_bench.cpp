// 1 000 sprites per frame through the director and the renderer, beside a bare GL loop that
// draws the same quads in one call. Both clear the 720 x 1280 frame and wait for the
// driver to finish.
#include "engine/base/RefPtr.h"
#include "engine/base/Random.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/MatrixStack.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

constexpr int kSprites = 1000;
constexpr float kSide = 24;

// What both benchmarks draw: the engine side uses the scene, the raw side the texture and the
// copied quads and indices.
struct Setup {
    RefPtr<Texture2D> texture;
    RefPtr<Scene> scene;
    std::vector<V3F_C4B_T2F_Quad> quads;  // the sprites' quads in world space
    std::vector<uint16_t> indices;
};

// Built on the first call, whichever benchmark makes it, and never deleted, so its texture is not
// released during static destruction.
Setup& setup() {
    static Setup* s = [] {
        auto* s = new Setup();
        Director* director = Director::getInstance();
        View* view = View::create("bench");
        view->setFrameSize(720, 1280);
        view->setDesignResolutionSize(720, 1280, ResolutionPolicy::FIXED_WIDTH);
        director->setOpenGLView(view);
        std::vector<unsigned char> pixels(16 * 16 * 4);
        // Each fourth byte is alpha, fixed at 200; the others wrap at 256, so byte 40 holds 280 -
        // 256 = 24.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i % 4 == 3 ? 200 : i * 7);
        Image image;
        image.initWithRawData(pixels.data(), pixels.size(), 16, 16, 8, true);
        s->texture = RefPtr<Texture2D>::adopt(new Texture2D());
        s->texture->initWithImage(&image);
        s->scene = Scene::create();
        random::seed(7);
        for (int i = 0; i < kSprites; ++i) {
            Sprite* sprite = Sprite::createWithTexture(s->texture.get());
            sprite->setScale(kSide / 16);
            sprite->setPosition(random::real01() * 720, random::real01() * 1280);
            s->scene->addChild(sprite);
        }
        director->runWithScene(s->scene);
        director->step(0, true);  // a first frame: transforms for the copy below
        for (Node* child : s->scene->getChildren()) {
            auto* sprite = static_cast<Sprite*>(child);
            V3F_C4B_T2F_Quad q = sprite->getQuad();
            // The raw loop has no per-sprite matrix, so each corner is moved by its sprite's
            // transform here, once and outside the timing.
            for (V3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br})
                v->vertices = sprite->getModelViewTransform().transformPoint(v->vertices);
            s->quads.push_back(q);
        }
        // Two triangles per quad, sharing corners 1 and 2: sprite 2 gives 8, 9, 10 and 11, 10, 9.
        // The highest index is 999 * 4 + 3 = 3999, which fits 16 bits.
        for (int i = 0; i < kSprites; ++i)
            for (uint16_t index : {0, 1, 2, 3, 2, 1}) s->indices.push_back(static_cast<uint16_t>(i * 4 + index));
        return s;
    }();
    return *s;
}

void BM_Sprites1000(benchmark::State& state) {
    setup();
    Director* director = Director::getInstance();
    for (auto _ : state) {
        director->drawScene();
        glFinish();
    }
    salon_bench::check(state, Renderer::current()->getDrawnBatches() > 0, "the sprites drew no batch");
    state.counters["draw_calls"] = static_cast<double>(Renderer::current()->getDrawnBatches());
}
BENCHMARK(BM_Sprites1000)->Unit(benchmark::kMicrosecond);

void BM_RawQuads1000(benchmark::State& state) {
    // Runs first, since it gives the director its view and draws a frame before the renderer's
    // framebuffer is asked for.
    Setup& s = setup();
    FrameBuffer* frame = Renderer::current()->getBaseFrameBuffer();
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP);
    // One unit is one pixel with the origin at the bottom left, so the point (360, 640) lands in
    // the middle of clip space.
    const Mat4 projection = Mat4::createOrthographicOffCenter(0, 720, 0, 1280, -1024, 1024);
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    gl::invalidateStateCache();
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, frame->getFBO());
        glViewport(0, 0, 720, 1280);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glUseProgram(program->getProgram());
        glUniformMatrix4fv(program->getUniformLocation("u_projection"), 1, GL_FALSE, projection.m);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, s.texture->getName());
        glEnable(GL_BLEND);
        // The source colour is added unscaled and the destination keeps 1 - alpha: at alpha 200
        // that is 55/255, about 0.22.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.quads.size() * sizeof(V3F_C4B_T2F_Quad)),
                     s.quads.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.indices.size() * sizeof(uint16_t)),
                     s.indices.data(), GL_STREAM_DRAW);
        for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
        // The offsets rely on the vertex layout: three position floats, four colour bytes at 12,
        // two texture floats at 16. Colour bytes are normalised, so 200 reaches the shader as
        // about 0.78.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F), reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B_T2F), reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F), reinterpret_cast<void*>(16));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.indices.size()), GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    // The loop set its program, texture and blend state with direct GL calls, so state remembered
    // by the engine may no longer hold.
    gl::invalidateStateCache();
}
BENCHMARK(BM_RawQuads1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The strings are the names under which BENCHMARK registers the two functions, so renaming a
// function means changing its string as well.
SALON_RATIO(sprites_vs_raw, "BM_Sprites1000", "BM_RawQuads1000");
