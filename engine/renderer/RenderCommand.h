#pragma once
// What nodes hand to the Renderer.
//
// Vertices are position (3 floats), colour (4 bytes, normalised) and texture coordinates
// (2 floats): 24 bytes, the layout of the attribute locations 0, 1 and 2. A quad lists its
// corners top-left, bottom-left, top-right, bottom-right, so its four vertices also form a
// triangle strip.
//
// The renderer copies every command when it is added: a command's vertices may live on the
// stack, and the node may be gone before the renderer runs. Textures, program states and a
// custom command's owner are kept alive until the command has run.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class GLProgramState;
class Texture2D;

struct Tex2F {
    float u = 0, v = 0;
    constexpr Tex2F() = default;
    constexpr Tex2F(float u_, float v_) : u(u_), v(v_) {}
};

struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};
static_assert(sizeof(V3F_C4B_T2F) == 24, "vertex layout is 24 bytes");

struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl, bl, tr, br;
};

// Triangles with a material. The vertices are in node space; the renderer transforms them
// by modelView when they are added, so they reach the shader in world space (programs take
// them with u_projection, or with u_mvp, which is then the projection alone). Consecutive
// commands with the same texture, program state and blend function draw in one call unless
// skipBatching is set.
struct TrianglesCommand {
    float globalZOrder = 0;
    Texture2D* texture = nullptr;  // null: no texture
    GLProgramState* programState = nullptr;
    BlendFunc blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    const V3F_C4B_T2F* vertices = nullptr;
    size_t vertexCount = 0;
    const uint16_t* indices = nullptr;  // into vertices
    size_t indexCount = 0;
    Mat4 modelView;
    bool skipBatching = false;
};

// A function the renderer runs at the command's place. It may call GL directly: the
// renderer resynchronises its cached GL state afterwards.
class CustomCommand {
public:
    void init(float globalZOrder) { _globalZOrder = globalZOrder; }
    float getGlobalZOrder() const { return _globalZOrder; }
    // Kept alive (retained) until the command has run; usually the node that queued it.
    void setOwner(Ref* owner) { _owner = owner; }
    Ref* getOwner() const { return _owner; }

    std::function<void()> func;
    // Set when func changes no GL state the engine caches (programs, uniforms, textures,
    // blending, buffers, vertex attributes), only masks, stencil or scissor state: the
    // renderer then keeps its caches, so the next draw sends no program or uniform again
    // (each re-sent program costs the driver a state validation).
    bool keepsStateCache = false;
    // Set when what func draws, and the GL state it leaves for what follows, depend only on the
    // key, on the commands around it and on the GL state it finds (bookkeeping that changes no
    // pixel aside): a frame whose commands all have keys can be found equal to the last one
    // and kept (Renderer::endFrame). Empty: never equal.
    std::string key;

private:
    float _globalZOrder = 0;
    Ref* _owner = nullptr;
};

}  // namespace engine
