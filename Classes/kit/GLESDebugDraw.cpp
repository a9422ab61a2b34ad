/*
 * Turns Box2D's debug callbacks into immediate draw calls inside a queued render command. draw()
 * queues the command; when that runs, onDebugDraw loads the transform and lets the world call back
 * into the Draw methods. These build their vertices in world units and end in drawVertices, which
 * scales them and issues the primitive. The renderer pointer is set only while the command runs,
 * so the Draw methods are meant to be reached from there.
 */
#include "kit/GLESDebugDraw.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/MatrixStack.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Renderer.h"

#include <cmath>
#include <vector>

namespace {
// Sixteen segments put the vertices 22.5 degrees apart; the value also sizes the stack arrays that
// circleVertices fills.
constexpr int kCircleSegments = 16;
}  // namespace

// Without the program both locations stay -1 and drawVertices returns early, so nothing is drawn.
GLESDebugDraw::GLESDebugDraw(float ratio) : _ratio(ratio) {
    _program = engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgramCache::SHADER_POSITION_UCOLOR);
    if (_program) {
        _colorLocation = _program->getUniformLocation("u_color");
        _pointSizeLocation = _program->getUniformLocation("u_pointSize");
    }
}

GLESDebugDraw::~GLESDebugDraw() = default;

void GLESDebugDraw::draw(b2World* world, float globalZOrder, engine::Renderer* renderer,
                         const engine::Mat4& transform) {
    if (!world || !renderer) return;
    engine::CustomCommand command;
    command.init(globalZOrder);
    // The transform is captured by value, since the caller's reference may be gone when the
    // command runs. The world, the renderer and this object are captured as plain pointers.
    command.func = [this, world, renderer, transform] {
        _renderer = renderer;
        onDebugDraw(world, transform);
        _renderer = nullptr;
    };
    renderer->addCommand(command);
}

// The push and pop keep the debug transform from leaking into whatever is drawn next. The world's
// DebugDraw makes its callbacks before it returns, so this object needs to be registered only
// around that one call.
void GLESDebugDraw::onDebugDraw(b2World* world, const engine::Mat4& transform) {
    using engine::MatrixStackType;
    engine::matrix_stack::push(MatrixStackType::MODELVIEW);
    engine::matrix_stack::load(MatrixStackType::MODELVIEW, transform);
    world->SetDebugDraw(this);
    world->DebugDraw();
    world->SetDebugDraw(nullptr);  // the world keeps no pointer to this object
    engine::matrix_stack::pop(MatrixStackType::MODELVIEW);
}

// The vertices are packed as x, y pairs to match the P2F format: at a ratio of 32, (1.5, 2)
// becomes (48, 64). The colour's own alpha is ignored in favour of the alpha argument. The local
// buffer is enough because the draw happens before this method returns.
void GLESDebugDraw::drawVertices(const b2Vec2* vertices, int32 count, engine::Primitive mode, const b2Color& color,
                                 float alpha, float pointSize, const engine::BlendFunc& blend) {
    if (!_program || count <= 0) return;
    std::vector<float> points;
    points.reserve(static_cast<size_t>(count) * 2);
    for (int32 i = 0; i < count; ++i) {
        points.push_back(vertices[i].x * _ratio);
        points.push_back(vertices[i].y * _ratio);
    }
    // The program must be current before its uniforms are set, as they apply to the program in
    // use.
    _program->use();
    _program->setUniformsForBuiltins();
    _program->setUniformLocationWith4f(_colorLocation, color.r, color.g, color.b, alpha);
    _program->setUniformLocationWith1f(_pointSizeLocation, pointSize);
    engine::ImmediateDraw draw;
    draw.primitive = mode;
    draw.format = engine::VertexFormat::P2F;
    draw.vertices = points.data();
    draw.count = static_cast<size_t>(count);
    draw.blend = blend;
    engine::drawImmediately(draw, _renderer);
}

// The caller provides room for kCircleSegments vertices. They run counterclockwise from the
// positive x side: index 0 is at angle 0, index 4 at 90 degrees. The first vertex isn't repeated
// at the end, since a line loop closes itself.
void GLESDebugDraw::circleVertices(const b2Vec2& center, float radius, b2Vec2* out) const {
    const float step = 2.0f * b2_pi / kCircleSegments;
    for (int i = 0; i < kCircleSegments; ++i) {
        const float angle = step * static_cast<float>(i);
        out[i] = center + radius * b2Vec2(std::cos(angle), std::sin(angle));
    }
}

void GLESDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    drawVertices(vertices, vertexCount, engine::Primitive::LINE_LOOP, color, 1.0f);
}

void GLESDebugDraw::DrawFlatPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    drawVertices(vertices, vertexCount, engine::Primitive::TRIANGLE_FAN, color, 1.0f);
}

void GLESDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    const b2Color half(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f);
    // The fill goes first so that the full-strength outline stays visible on top of it.
    drawVertices(vertices, vertexCount, engine::Primitive::TRIANGLE_FAN, half, 0.5f);
    drawVertices(vertices, vertexCount, engine::Primitive::LINE_LOOP, color, 1.0f);
}

void GLESDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    b2Vec2 vertices[kCircleSegments];
    circleVertices(center, radius, vertices);
    DrawPolygon(vertices, kCircleSegments, color);
}

void GLESDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) {
    b2Vec2 vertices[kCircleSegments];
    circleVertices(center, radius, vertices);
    DrawSolidPolygon(vertices, kCircleSegments, color);
    // The axis is scaled by the radius, so a unit axis ends on the rim and shows how the body is
    // rotated.
    DrawSegment(center, center + radius * axis, color);
}

void GLESDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    const b2Vec2 vertices[2] = {p1, p2};
    drawVertices(vertices, 2, engine::Primitive::LINES, color, 1.0f);
}

void GLESDebugDraw::DrawTransform(const b2Transform& xf) {
    const float axisLength = 0.4f;
    DrawSegment(xf.p, xf.p + axisLength * xf.q.GetXAxis(), b2Color(1, 0, 0));
    DrawSegment(xf.p, xf.p + axisLength * xf.q.GetYAxis(), b2Color(0, 1, 0));
}

void GLESDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    drawVertices(&p, 1, engine::Primitive::POINTS, color, 1.0f, size);
}

void GLESDebugDraw::DrawAABB(const b2AABB* box, const b2Color& color) {
    if (!box) return;
    // The corners go round the box from the lower left; listing them in another order would make
    // the loop cross itself.
    const b2Vec2 vertices[4] = {box->lowerBound, b2Vec2(box->upperBound.x, box->lowerBound.y), box->upperBound,
                                b2Vec2(box->lowerBound.x, box->upperBound.y)};
    DrawPolygon(vertices, 4, color);
}

// One draw call covers the whole group, so the first particle's colour stands for all of them. The
// 0 to 255 channels are divided by 255 to give 0 to 1. With a ratio of 32 and a radius of 0.1 the
// point size is 32 x 0.1 x 8 = 25.6.
void GLESDebugDraw::DrawParticles(const b2Vec2* centers, float radius, const ParticleColor* colors, int32 count) {
    const b2Color colour =
        colors ? b2Color(colors[0].r / 255.0f, colors[0].g / 255.0f, colors[0].b / 255.0f) : b2Color(0.1f, 0.2f, 0.3f);
    drawVertices(centers, count, engine::Primitive::POINTS, colour, 0.35f, _ratio * radius * 8, engine::BlendFunc::ADDITIVE);
}
