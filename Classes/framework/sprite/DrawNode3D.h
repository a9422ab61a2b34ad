#pragma once
// A node that draws 3D lines in its own space, depth-tested: the debug wire box of a 3D
// sprite and any other debug lines.
//
// Vertices (position as three floats, colour as four bytes: 16 bytes each) gather in an
// array that starts with room for 512 and grows, when a line does not fit, by the larger
// of what is added and what it holds (so the 257th line of a new node makes room for 1024).
// The whole array goes to a vertex buffer at the first draw after a change, and every draw
// runs as one custom command at the node's global z order, with the engine's position-colour
// program, the blend function (premultiplied alpha at start) and the depth test on for its
// lines only. Where the context supports vertex-array objects the attribute set-up is kept
// in one.
//
// The node hears "event_come_to_foreground" (bound to itself, so only while it is in a
// running scene) and then makes its vertex buffer and vertex-array object again, keeping
// its lines: they are sent again at the next draw. Main thread only.
#include "engine/base/Types.h"
#include "engine/math/Vec.h"
#include "engine/renderer/ImmediateDraw.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <vector>

class DrawNode3D : public engine::Node {
public:
    static constexpr size_t kInitialCapacity = 512;

    struct Vertex {
        engine::Vec3 position;
        engine::Color4B color;
    };

    static DrawNode3D* create();
    ~DrawNode3D() override;
    bool init() override;

    void drawLine(const engine::Vec3& from, const engine::Vec3& to, const engine::Color4F& color);
    // The twelve edges of a box whose corners are listed as AABB::getCorners lists them.
    void drawCube(const engine::Vec3 corners[8], const engine::Color4F& color);
    void clear();

    const engine::BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const engine::BlendFunc& blend) { _blendFunc = blend; }

    size_t getVertexCount() const { return _vertices.size(); }
    size_t getCapacity() const { return _capacity; }
    const std::vector<Vertex>& getVertices() const { return _vertices; }
    // The GL names of the vertex buffer and vertex-array object (0 when there is none).
    unsigned int getVertexBuffer() const { return _buffer.getBufferName(); }
    unsigned int getVertexArray() const { return _buffer.getVertexArrayName(); }

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

private:
    void ensureCapacity(size_t added);
    // The vertex buffer and, where supported, the vertex-array object, made anew.
    void buildGLObjects();
    void onDraw(engine::Renderer* renderer, const engine::Mat4& transform);

    std::vector<Vertex> _vertices;
    size_t _capacity = 0;
    engine::VertexBuffer _buffer{engine::VertexFormat::P3F_C4B};
    bool _dirty = true;
    bool _listening = false;
    engine::BlendFunc _blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
};
