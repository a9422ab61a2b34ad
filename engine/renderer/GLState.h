#pragma once
// The GL state the engine caches, and the direct GL helpers the framework calls.
//
// The renderer and the engine's objects change program, texture bindings, blending and
// vertex attributes through these functions, which skip calls that would not change
// anything. Code that calls GL directly (custom render commands, the framework) changes
// that state behind the cache's back: the renderer calls invalidateStateCache() after
// every custom command, and any other direct caller must do the same.
//
// Scissor, viewport, depth testing and the blend equation are never cached: their getters
// read GL, so they always tell the truth after direct calls. The renderer leaves the blend
// equation alone, so an equation set by a command applies to what is drawn after it.
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/renderer/GL.h"

#include <cstdint>

namespace engine {
namespace gl {

// Fixed attribute locations of every engine program.
enum VertexAttrib : GLuint {
    VERTEX_ATTRIB_POSITION = 0,
    VERTEX_ATTRIB_COLOR = 1,
    VERTEX_ATTRIB_TEX_COORD = 2,
    VERTEX_ATTRIB_BLEND_INDEX = 3,   // skinned models: the vertex's four bone numbers
    VERTEX_ATTRIB_BLEND_WEIGHT = 4,  // and their weights
};
enum VertexAttribFlags : uint32_t {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1u << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1u << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1u << 2,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX = 7u,
    VERTEX_ATTRIB_FLAG_BLEND = (1u << 3) | (1u << 4),
};

constexpr GLuint kMaxTextureUnits = 8;

void useProgram(GLuint program);
void deleteProgram(GLuint program);
// Binds the texture on unit 0 / on a unit (making that unit active).
void bindTexture2D(GLuint texture);
void bindTexture2DN(GLuint unit, GLuint texture);
void deleteTexture(GLuint texture);
// Sets the blend function; (ONE, ZERO) turns blending off instead.
void blendFunc(GLenum src, GLenum dst);
inline void blendFunc(const BlendFunc& blend) { blendFunc(blend.src, blend.dst); }
// Enables exactly the attributes of the flags, disables the others (locations 0-4).
void enableVertexAttribs(uint32_t flags);
void bindArrayBuffer(GLuint buffer);
void bindElementArrayBuffer(GLuint buffer);
void deleteBuffer(GLuint buffer);

// Depth or stencil values may be written from now on: a draw with the depth test (depth
// writes on) or a stencil pass follows. Every caller that turns either test on calls it
// (setDepthTestEnabled and the clipping node do), so a framebuffer can skip clearing a
// depth-stencil buffer that nothing wrote since its last clear. depthStencilUses() counts
// the calls.
void noteDepthStencilUse();
uint64_t depthStencilUses();

// Counts everything after which the same queued triangles could give other pixels, or that
// drew: texture uploads, sub-images, parameter changes and deletions, framebuffers attached,
// every draw and clear into any framebuffer (the renderer's, drawImmediately, meshes),
// every custom command and group set-up run, uniform values changed (program states,
// programs, links), invalidateStateCache() (direct GL) and a frame read back. The renderer
// reuses an unchanged frame only while it stays what it was after that frame was drawn.
void noteContentChange();
uint64_t contentVersion();

// The GL state that reaches a draw or a clear and that neither the state cache nor the
// renderer sets per draw (scissor, masks, depth and stencil tests, blend equation and colour,
// culling, dithering, coverage, depth range), read from GL.
struct UncachedState {
    static constexpr int kValues = 23;
    GLint values[kValues] = {};
    bool operator==(const UncachedState& other) const;
    bool depthOrStencilTest() const;
};
UncachedState readUncachedState();

// Forgets the cached state, so the next calls reach GL.
void invalidateStateCache();
// Counts invalidateStateCache() calls and stencil clears (noteStencilCleared(), called by
// FrameBuffer::clear when it really clears the stencil): while it stays the same, GL was only
// changed through the engine's cached calls and commands that change no more than masks,
// stencil and scissor state (what a node may assume of the stencil buffer's contents).
unsigned directGLGeneration();
void noteStencilCleared();
// Waits until the driver has carried out every command given so far (glFinish): for callers
// outside the engine that time what was drawn.
void finish();
// Hands the commands given so far to the driver without waiting (glFlush): the end of a frame,
// as a swap would. A software driver bins commands until told, so frames never handed over
// pile up (memory grows) and are drawn all at once by whatever waits next.
void flush();

// Direct helpers (never cached).
bool isScissorEnabled();
void setScissorEnabled(bool enabled);
Rect getScissorBox();
void setScissorBox(int x, int y, int width, int height);
Rect getViewport();
void setViewport(int x, int y, int width, int height);
void setViewport(const Rect& viewport);
// GL_FUNC_ADD 0x8006, GL_FUNC_SUBTRACT 0x800A, GL_FUNC_REVERSE_SUBTRACT 0x800B.
void blendEquation(GLenum mode);
// The same by name, for code above the engine, which names no GL constant.
enum class BlendEquation : GLenum {
    ADD = GL_FUNC_ADD,
    SUBTRACT = GL_FUNC_SUBTRACT,
    REVERSE_SUBTRACT = GL_FUNC_REVERSE_SUBTRACT,
};
inline void blendEquation(BlendEquation mode) { blendEquation(static_cast<GLenum>(mode)); }
GLenum getBlendEquation();
GLuint getFramebufferBinding();
// Depth testing (less-or-equal, depth writes on). 3D drawing turns it on around its own
// commands and off again; the 2D renderer draws without it.
void setDepthTestEnabled(bool enabled);
bool isDepthTestEnabled();

}  // namespace gl
}  // namespace engine
