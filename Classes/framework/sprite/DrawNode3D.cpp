#include "framework/sprite/DrawNode3D.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/VertexArray.h"
#include "engine/scene/Application.h"

#include <algorithm>
#include <cstddef>

using engine::Color4B;
using engine::Color4F;
using engine::Vec3;

static_assert(sizeof(DrawNode3D::Vertex) == 16, "a line vertex is 16 bytes");

DrawNode3D* DrawNode3D::create() { return engine::createWith<DrawNode3D>(); }

DrawNode3D::~DrawNode3D() { releaseGLObjects(); }

bool DrawNode3D::init() {
    _blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
    setGLProgram(engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgramCache::SHADER_POSITION_COLOR));
    if (!getGLProgram()) return false;
    _vertices.clear();
    _capacity = kInitialCapacity;
    _vertices.reserve(_capacity);
    buildGLObjects();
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
    static const int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                      {6, 7}, {7, 4}, {0, 7}, {1, 6}, {2, 5}, {3, 4}};
    for (const auto& edge : kEdges) drawLine(c[edge[0]], c[edge[1]], color);
}

void DrawNode3D::clear() {
    _vertices.clear();
    _dirty = true;
}

void DrawNode3D::releaseGLObjects() {
    engine::gl::deleteVertexArray(_vertexArray);
    if (_vertexBuffer) engine::gl::deleteBuffer(_vertexBuffer);
    _vertexArray = _vertexBuffer = 0;
}

void DrawNode3D::buildGLObjects() {
    if (!engine::gl::checkThread("DrawNode3D::buildGLObjects")) return;
    releaseGLObjects();
    glGenBuffers(1, &_vertexBuffer);
    _vertexArray = engine::gl::genVertexArray();
    if (_vertexArray) {
        engine::gl::bindVertexArray(_vertexArray);
        setUpAttributes();
        engine::gl::bindVertexArray(0);
        // The cache recorded the VAO's attribute state, not the default one's.
        engine::gl::invalidateStateCache();
    }
    _dirty = true;
}

void DrawNode3D::setUpAttributes() const {
    engine::gl::bindArrayBuffer(_vertexBuffer);
    engine::gl::enableVertexAttribs(engine::gl::VERTEX_ATTRIB_FLAG_POSITION | engine::gl::VERTEX_ATTRIB_FLAG_COLOR);
    glVertexAttribPointer(engine::gl::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(engine::gl::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
}

void DrawNode3D::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t) {
    if (!renderer) return;
    engine::CustomCommand command;
    command.init(getGlobalZOrder());
    command.setOwner(this);
    command.func = [this, renderer, transform] { onDraw(renderer, transform); };
    renderer->addCommand(command);
}

void DrawNode3D::onDraw(engine::Renderer* renderer, const engine::Mat4& transform) {
    engine::GLProgram* program = getGLProgram();
    if (!program || !_vertexBuffer) return;
    program->use();
    program->setUniformsForBuiltins(transform);
    engine::gl::setDepthTestEnabled(true);
    engine::gl::blendFunc(_blendFunc);
    engine::gl::bindArrayBuffer(_vertexBuffer);
    if (_dirty) {
        // The whole array at its capacity, so the buffer's size changes only when it grows.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vertex) * _capacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(Vertex) * _vertices.size()),
                        _vertices.data());
        _dirty = false;
    }
    if (_vertexArray) {
        engine::gl::bindVertexArray(_vertexArray);
    } else {
        setUpAttributes();
    }
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(_vertices.size()));
    if (_vertexArray) engine::gl::bindVertexArray(0);
    engine::gl::bindArrayBuffer(0);
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(_vertices.size());
    engine::gl::setDepthTestEnabled(false);
}
