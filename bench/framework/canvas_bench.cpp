// One stroke of 10 000 stamps of a 32 x 32 brush on a 512 x 512 canvas, through the canvas's
// touch steps (99 moves of 101 px at a step of 1 px, each flushed), beside the same stamps as
// quads in one buffer drawn by one call into one framebuffer: the driver's limit. Both wait
// for the driver to finish. The same stroke with a 2 px brush ("canvas_stroke_small") leaves
// the driver little to fill, so that the canvas's own work per stamp shows. Both sides must
// draw every stamp.
#include "framework/paint/ZQCanvas.h"
#include "framework/paint/ZQPen.h"

#include "support/BrushTexture.h"
#include "support/EngineBench.h"
#include "support/Ratio.h"

#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

constexpr int kCanvas = 512;
constexpr int kMoves = 99;
constexpr float kSegment = 101;

// The touch points: round a square of side 101 in the middle of the canvas, again and again.
std::vector<Vec2> strokePoints() {
    const Vec2 corners[4] = {Vec2(206, 206), Vec2(307, 206), Vec2(307, 307), Vec2(206, 307)};
    std::vector<Vec2> points;
    for (int i = 0; i <= kMoves; ++i) points.push_back(corners[i % 4]);
    return points;
}

// The stamps a step of 1 px leaves along the points: the start, then every pixel of each side.
std::vector<Vec2> stampPositions(const std::vector<Vec2>& points) {
    std::vector<Vec2> stamps = {points.front()};
    for (size_t i = 1; i < points.size(); ++i) {
        const Vec2 direction = (points[i] - points[i - 1]) * (1.0f / kSegment);
        for (int t = 1; t <= static_cast<int>(kSegment); ++t) stamps.push_back(points[i - 1] + direction * t);
    }
    return stamps;
}

void BM_CanvasStroke(benchmark::State& state) {
    const int kBrush = static_cast<int>(state.range(0));
    salon_bench::freshEngineScene();
    RefPtr<Texture2D> brush = salon_bench::softRoundBrush(kBrush);
    RefPtr<ZQCanvas> canvas = ZQCanvas::create(kCanvas, kCanvas);
    ZQPen* pen = ZQPen::createWithSprite(ZQPenSprite::createWithTexture(brush.get()));
    pen->setDrawStep(1);
    canvas->setPen(pen);
    const std::vector<Vec2> points = strokePoints();
    RefPtr<Touch> touch = RefPtr<Touch>::adopt(new Touch());
    size_t stamps = 0;
    for (auto _ : state) {
        Renderer::current()->clearDrawStats();
        touch->setTouchInfo(1, points.front(), points.front());
        canvas->doTouchBegan(touch.get());
        for (size_t i = 1; i < points.size(); ++i) {
            touch->setTouchInfo(1, points[i], points[i]);
            canvas->doTouchMoved(touch.get());
        }
        canvas->doTouchEnded(touch.get());
        glFinish();
        stamps = Renderer::current()->getDrawnVertices() / 4;
    }
    salon_bench::check(state, stamps == stampPositions(points).size(), "the stroke did not draw every stamp");
    state.counters["stamps"] = static_cast<double>(stamps);
}
BENCHMARK(BM_CanvasStroke)->Arg(32)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RawStampsOneCall(benchmark::State& state) {
    const int kBrush = static_cast<int>(state.range(0));
    salon_bench::freshEngineScene();
    RefPtr<Texture2D> brush = salon_bench::softRoundBrush(kBrush);
    RefPtr<FrameBuffer> target = FrameBuffer::create(kCanvas, kCanvas, FrameBuffer::DepthStencil::NONE);
    const std::vector<Vec2> stamps = stampPositions(strokePoints());
    std::vector<V3F_C4B_T2F_Quad> quads;
    const float h = kBrush / 2.0f;
    const Color4B white(255, 255, 255, 255);
    for (const Vec2& p : stamps) {
        V3F_C4B_T2F_Quad q;
        q.tl = {Vec3(p.x - h, p.y + h, 0), white, Tex2F(0, 0)};
        q.bl = {Vec3(p.x - h, p.y - h, 0), white, Tex2F(0, 1)};
        q.tr = {Vec3(p.x + h, p.y + h, 0), white, Tex2F(1, 0)};
        q.br = {Vec3(p.x + h, p.y - h, 0), white, Tex2F(1, 1)};
        quads.push_back(q);
    }
    std::vector<uint16_t> elements;  // 40 000 vertices fit 16-bit indices
    for (size_t i = 0; i < quads.size(); ++i)
        for (uint16_t index : {0, 1, 2, 3, 2, 1}) elements.push_back(static_cast<uint16_t>(i * 4 + index));
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP);
    const Mat4 projection = Mat4::createOrthographicOffCenter(0, kCanvas, 0, kCanvas, -1024, 1024);
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    gl::invalidateStateCache();
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, target->getFBO());
        glViewport(0, 0, kCanvas, kCanvas);
        glUseProgram(program->getProgram());
        glUniformMatrix4fv(program->getUniformLocation("u_projection"), 1, GL_FALSE, projection.m);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, brush->getName());
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(V3F_C4B_T2F_Quad)), quads.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(elements.size() * sizeof(uint16_t)),
                     elements.data(), GL_STREAM_DRAW);
        for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F), reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B_T2F), reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F), reinterpret_cast<void*>(16));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(elements.size()), GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::invalidateStateCache();
    salon_bench::check(state, !stamps.empty(), "no stamps");
    state.counters["stamps"] = static_cast<double>(stamps.size());
}
BENCHMARK(BM_RawStampsOneCall)->Arg(32)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

SALON_RATIO(canvas_stroke, "BM_CanvasStroke/32", "BM_RawStampsOneCall/32");
SALON_RATIO(canvas_stroke_small, "BM_CanvasStroke/2", "BM_RawStampsOneCall/2");
