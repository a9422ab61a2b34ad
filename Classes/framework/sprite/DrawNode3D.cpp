/*
 * Collects coloured line segments in memory and sends them to the GPU only after a change.
 * drawLine and clear edit the vertex array and raise _dirty; draw merely queues a command, and
 * onDraw uploads the array if _dirty is set before it issues the lines. Rebuilding the GL buffer
 * raises _dirty as well, so the array remains the source of what is drawn.
 */
#include "framework/sprite/DrawNode3D.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Application.h"

#include <algorithm>

using engine::Color4B;
using engine::Color4F;
using engine::Vec3;

// Three 4-byte floats and four colour bytes make 16; the array is uploaded as it lies in memory,
// so padding would break the P3F_C4B layout.
static_assert(sizeof(DrawNode3D::Vertex) == 16, "a line vertex is 16 bytes");

DrawNode3D* DrawNode3D::create() { return engine::createWith<DrawNode3D>(); }

DrawNode3D::~DrawNode3D() = default;

bool DrawNode3D::init() {
    _blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
    setGLProgram(engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgramCache::SHADER_POSITION_COLOR));
    if (!getGLProgram()) return false;
    _vertices.clear();
    _capacity = kInitialCapacity;
    _vertices.reserve(_capacity);
    buildGLObjects();
    // init may run again on the same node; the flag prevents a second listener, which would
    // rebuild the buffer twice per event.
    if (!_listening) {
        // Once: the rebuild after a return to the foreground touches the GL objects only.
        auto* listener = engine::EventListenerCustom::create(engine::kEventComeToForeground,
                                                             [this](engine::EventCustom*) { buildGLObjects(); });
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        _listening = true;
    }
    return true;
}

void DrawNode3D::ensureCapacity(size_t added) {
    if (_capacity >= _vertices.size() + added) return;
    // Adding at least what is asked keeps _capacity at or above the vertex count. With 1024
    // vertices in a full array, a line adds max(2, 1024) and the capacity becomes 2048.
    _capacity += std::max(added, _capacity);
    _vertices.reserve(_capacity);
}

void DrawNode3D::drawLine(const Vec3& from, const Vec3& to, const Color4F& color) {
    ensureCapacity(2);
    const Color4B bytes(color);
    _vertices.push_back({from, bytes});
    _vertices.push_back({to, bytes});
    _dirty = true;
}

void DrawNode3D::drawCube(const Vec3 c[8], const Color4F& color) {
    // Four edges round corners 0 to 3, four round corners 4 to 7, then four joining the two faces.
    // The corner numbers of each joining pair add up to 7, because the second face is listed in
    // the opposite order.
    static const int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                      {6, 7}, {7, 4}, {0, 7}, {1, 6}, {2, 5}, {3, 4}};
    for (const auto& edge : kEdges) drawLine(c[edge[0]], c[edge[1]], color);
}

void DrawNode3D::clear() {
    _vertices.clear();
    _dirty = true;
}

void DrawNode3D::buildGLObjects() {
    _buffer.create();
    _dirty = true;
}

void DrawNode3D::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t) {
    if (!renderer) return;
    engine::CustomCommand command;
    command.init(getGlobalZOrder());
    command.setOwner(this);
    // The closure keeps its own copy of the transform, so it does not depend on the caller's
    // matrix outliving this call.
    command.func = [this, renderer, transform] { onDraw(renderer, transform); };
    renderer->addCommand(command);
}

void DrawNode3D::onDraw(engine::Renderer* renderer, const engine::Mat4& transform) {
    engine::GLProgram* program = getGLProgram();
    // Leaving here keeps _dirty set, so the pending upload happens at the first draw that gets
    // through.
    if (!program || !_buffer.isCreated()) return;
    program->use();
    program->setUniformsForBuiltins(transform);
    if (_dirty) {
        // The whole array at its capacity, so the buffer's size changes only when it grows.
        _buffer.upload(_vertices.data(), _vertices.size(), _capacity);
        _dirty = false;
    }
    engine::ImmediateDraw lines;
    lines.primitive = engine::Primitive::LINES;
    lines.buffer = &_buffer;
    // Counts vertices, not segments: three lines give 6.
    lines.count = _vertices.size();
    lines.blend = _blendFunc;
    lines.depthTest = true;
    engine::drawImmediately(lines, renderer);
}
