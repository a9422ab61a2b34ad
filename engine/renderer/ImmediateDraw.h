#pragma once
// Drawing now, beside the renderer's queue: the one way code above the engine draws a vertex
// array with GL itself (a pen stamping straight into a canvas, the 3D debug lines, Box2D's
// debug drawing), so that only the engine calls GL.
//
//   engine::ImmediateDraw draw;
//   draw.primitive = engine::Primitive::TRIANGLE_STRIP;
//   draw.format = engine::VertexFormat::P3F_C4B_T2F;
//   draw.vertices = &quad.tl;
//   draw.count = 4;
//   draw.programState = state;  // applied with draw.modelView
//   draw.texture = texture;
//   engine::drawImmediately(draw, renderer);
//
// drawImmediately() runs at once, into the framebuffer bound now: from inside a custom
// command (which runs in its place in the frame) or into a render target begun by the caller.
// It goes through the engine's cached GL state (GLState.h), so nothing needs invalidating
// afterwards, and leaves no vertex buffer or vertex-array object bound. Main thread only:
// elsewhere it draws nothing (logged, counted by gl::checkThread).
//
// Vertex formats name how vertices lie in memory and so which program attributes they feed:
//   P2F          position x, y (floats; 8 bytes)
//   P3F_C4B      position x, y, z (floats), colour (4 normalised bytes; 16 bytes)
//   P3F_C4B_T2F  V3F_C4B_T2F: position, colour, texture coordinates (24 bytes)
#include "engine/base/Types.h"
#include "engine/math/Mat4.h"

#include <cstddef>

namespace engine {

class GLProgramState;
class Renderer;
class Texture2D;

enum class Primitive { POINTS, LINES, LINE_LOOP, LINE_STRIP, TRIANGLES, TRIANGLE_STRIP, TRIANGLE_FAN };
enum class VertexFormat { P2F, P3F_C4B, P3F_C4B_T2F };

size_t vertexSize(VertexFormat format);

// Vertices kept in a GL buffer, for nodes that draw the same vertices frame after frame. Where
// the context supports vertex-array objects the attribute set-up is kept in one. The GL
// objects are made by create() (again after the context came back: the contents are then
// gone, upload again) and deleted by destroy() or the destructor. Main thread only.
class VertexBuffer {
public:
    explicit VertexBuffer(VertexFormat format) : _format(format) {}
    ~VertexBuffer() { destroy(); }
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    // Deletes the GL objects held, then makes a new buffer (and VAO where supported); false,
    // with nothing made, off the main thread.
    bool create();
    void destroy();
    bool isCreated() const { return _buffer != 0; }

    // The buffer sized for capacity vertices, the first count of them written from vertices.
    void upload(const void* vertices, size_t count, size_t capacity);

    VertexFormat getFormat() const { return _format; }
    // The GL names (0 when not made; the VAO also 0 without the extension), for tests.
    unsigned int getBufferName() const { return _buffer; }
    unsigned int getVertexArrayName() const { return _vertexArray; }

private:
    friend void drawImmediately(const struct ImmediateDraw& draw, Renderer* stats);
    void bindForDraw() const;
    void unbindAfterDraw() const;

    VertexFormat _format;
    unsigned int _buffer = 0;
    unsigned int _vertexArray = 0;
};

struct ImmediateDraw {
    Primitive primitive = Primitive::TRIANGLES;
    VertexFormat format = VertexFormat::P3F_C4B_T2F;
    // The vertices: count of them, from memory, or from the buffer when one is given (the
    // buffer's format then holds).
    const void* vertices = nullptr;
    const VertexBuffer* buffer = nullptr;
    size_t count = 0;
    // Applied with modelView (program, built-in uniforms, its own uniforms); null leaves the
    // program in use and its uniforms as the caller set them.
    GLProgramState* programState = nullptr;
    Mat4 modelView;
    Texture2D* texture = nullptr;  // bound on unit 0; null binds nothing
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    bool depthTest = false;  // depth-tested (less-or-equal) for this draw only
};

// Draws now (see above). With a renderer, counts one batch and count vertices in its frame
// statistics. Nothing is drawn for no vertices, or a buffer that was never made.
void drawImmediately(const ImmediateDraw& draw, Renderer* stats = nullptr);

}  // namespace engine
