/*
 * Issues single OpenGL draw calls at once, from plain memory or from a VertexBuffer. Both routes
 * describe their vertices through setUpAttributes(): plain memory and buffers without a
 * vertex-array object do so on every draw, while a buffer with one records it once in create(). A
 * buffer needs create(), then upload(), before it is drawn, since create() leaves it without
 * contents.
 */
#include "engine/renderer/ImmediateDraw.h"

#include "engine/renderer/GL.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/VertexArray.h"

namespace engine {

namespace {

// The switch has no default, so a compiler with switch warnings can flag a Primitive missing here;
// the last return covers values outside the enum.
GLenum glPrimitive(Primitive primitive) {
    switch (primitive) {
        case Primitive::POINTS: return GL_POINTS;
        case Primitive::LINES: return GL_LINES;
        case Primitive::LINE_LOOP: return GL_LINE_LOOP;
        case Primitive::LINE_STRIP: return GL_LINE_STRIP;
        case Primitive::TRIANGLES: return GL_TRIANGLES;
        case Primitive::TRIANGLE_STRIP: return GL_TRIANGLE_STRIP;
        case Primitive::TRIANGLE_FAN: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// Describes vertices the caller lays out in memory; used here for its size and offsets, with
// position at 0 and colour at 12.
struct P3F_C4B {
    Vec3 position;
    Color4B color;
};
static_assert(sizeof(P3F_C4B) == 16, "position-colour vertices are 16 bytes");

// Enables the format's attributes and points them at base (an address in memory, or an
// offset into the bound array buffer).
void setUpAttributes(VertexFormat format, const char* base) {
    namespace g = gl;
    const GLsizei stride = static_cast<GLsizei>(vertexSize(format));
    switch (format) {
        case VertexFormat::P2F:
            g::enableVertexAttribs(g::VERTEX_ATTRIB_FLAG_POSITION);
            // GL fills the absent z with 0 and w with 1.
            glVertexAttribPointer(g::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride, base);
            break;
        case VertexFormat::P3F_C4B:
            g::enableVertexAttribs(g::VERTEX_ATTRIB_FLAG_POSITION | g::VERTEX_ATTRIB_FLAG_COLOR);
            glVertexAttribPointer(g::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                                  base + offsetof(P3F_C4B, position));
            // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
            glVertexAttribPointer(g::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  base + offsetof(P3F_C4B, color));
            break;
        case VertexFormat::P3F_C4B_T2F:
            g::enableVertexAttribs(g::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
            glVertexAttribPointer(g::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                                  base + offsetof(V3F_C4B_T2F, vertices));
            glVertexAttribPointer(g::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  base + offsetof(V3F_C4B_T2F, colors));
            glVertexAttribPointer(g::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                                  base + offsetof(V3F_C4B_T2F, texCoords));
            break;
    }
}

}  // namespace

size_t vertexSize(VertexFormat format) {
    switch (format) {
        case VertexFormat::P2F: return 2 * sizeof(float);
        case VertexFormat::P3F_C4B: return sizeof(P3F_C4B);
        case VertexFormat::P3F_C4B_T2F: return sizeof(V3F_C4B_T2F);
    }
    return 0;
}

// --- VertexBuffer

bool VertexBuffer::create() {
    if (!gl::checkThread("VertexBuffer::create")) return false;
    // Old objects go first, so create() can be repeated without leaking names. Coming after the
    // thread check, this leaves them alone off the main thread.
    destroy();
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    _buffer = buffer;
    _vertexArray = gl::genVertexArray();
    if (_vertexArray) {
        gl::bindVertexArray(_vertexArray);
        // Must precede the attribute set-up: each attribute pointer records the buffer bound at
        // that moment, and the vertex-array object keeps it.
        gl::bindArrayBuffer(_buffer);
        setUpAttributes(_format, nullptr);
        gl::bindVertexArray(0);
        // The cache recorded the VAO's attribute state, not the default one's.
        gl::invalidateStateCache();
    }
    return true;
}

void VertexBuffer::destroy() {
    // A buffer never created makes no GL call here, nor does a second destroy(), because the names
    // are zeroed below.
    if (!_buffer && !_vertexArray) return;
    gl::deleteVertexArray(_vertexArray);
    if (_buffer) gl::deleteBuffer(_buffer);
    _buffer = _vertexArray = 0;
}

void VertexBuffer::upload(const void* vertices, size_t count, size_t capacity) {
    if (!_buffer || !gl::checkThread("VertexBuffer::upload")) return;
    // Keeps the write below within the storage: count 6 with capacity 4 allocates 6 vertices.
    if (capacity < count) capacity = count;
    const size_t size = vertexSize(_format);
    gl::bindArrayBuffer(_buffer);
    // The whole capacity, so that the buffer's size changes only when the capacity does.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size * capacity), nullptr, GL_STREAM_DRAW);
    // The storage is new and undefined, so vertices past count must not be drawn until a later
    // upload writes them.
    if (count > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(size * count), vertices);
}

void VertexBuffer::bindForDraw() const {
    // The vertex-array object already holds buffer and attributes; without one, both are set for
    // each draw.
    if (_vertexArray) {
        gl::bindVertexArray(_vertexArray);
        return;
    }
    gl::bindArrayBuffer(_buffer);
    setUpAttributes(_format, nullptr);
}

void VertexBuffer::unbindAfterDraw() const {
    if (_vertexArray) gl::bindVertexArray(0);
    // With a buffer still bound, GL would read a later memory address as an offset into it.
    gl::bindArrayBuffer(0);
}

// --- drawing

void drawImmediately(const ImmediateDraw& draw, Renderer* stats) {
    if (draw.count == 0 || !gl::checkThread("drawImmediately")) return;
    // A buffer takes precedence over vertices. The early returns come before any state change, so
    // a refused draw is not counted in stats either.
    if (draw.buffer ? !draw.buffer->isCreated() : !draw.vertices) return;
    Renderer::beforeDirectDraw();
    if (draw.programState) draw.programState->apply(draw.modelView);
    if (draw.depthTest) gl::setDepthTestEnabled(true);
    if (draw.texture) gl::bindTexture2D(draw.texture->getName());
    gl::blendFunc(draw.blend);
    if (draw.buffer) {
        draw.buffer->bindForDraw();
    } else {
        // With no array buffer bound, GL takes the pointer as a memory address; the vertices must
        // stay valid until glDrawArrays() returns.
        gl::bindArrayBuffer(0);
        setUpAttributes(draw.format, static_cast<const char*>(draw.vertices));
    }
    glDrawArrays(glPrimitive(draw.primitive), 0, static_cast<GLsizei>(draw.count));
    gl::noteContentChange();
    if (draw.buffer) draw.buffer->unbindAfterDraw();
    // Depth testing ends up off after a depth-tested draw, whatever it was before; a draw without
    // the flag leaves it alone.
    if (draw.depthTest) gl::setDepthTestEnabled(false);
    if (stats) {
        stats->addDrawnBatches(1);
        stats->addDrawnVertices(draw.count);
    }
}

}  // namespace engine
