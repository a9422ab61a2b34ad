/*
 * Mirrors the program, texture, blend, attribute and buffer state of GL in one Cache, so that a
 * call that would change nothing is skipped. The mirror is right only while changes go through
 * these functions; invalidateStateCache() resets it after direct GL calls, and the delete
 * functions forget the names they delete. Scissor, viewport, depth test and blend equation go
 * straight to GL. Alongside run counters for content changes, direct GL use and depth-stencil use,
 * which callers compare with a value they saved earlier.
 */
#include "engine/renderer/GLState.h"

#include "engine/base/MainThread.h"
#include "engine/platform/Log.h"

#include <atomic>
#include <cstring>

namespace engine {
namespace gl {

namespace {
// Stands for "not known". Zero can't serve, because 0 is a real binding (no program, texture or
// buffer) that a caller may ask for.
constexpr GLuint kUnknown = 0xFFFFFFFFu;

// A new Cache knows nothing, so the first call of each kind reaches GL. The blend switch and the
// attribute mask have no spare value to mean unknown and carry a separate flag instead.
struct Cache {
    GLuint program = kUnknown;
    GLuint activeUnit = kUnknown;
    GLuint textures[kMaxTextureUnits];
    bool blendKnown = false;
    bool blendEnabled = false;
    GLenum blendSrc = kUnknown, blendDst = kUnknown;
    bool attribsKnown = false;
    uint32_t attribs = 0;
    GLuint arrayBuffer = kUnknown;
    GLuint elementBuffer = kUnknown;

    Cache() { forgetTextures(); }
    void forgetTextures() {
        for (GLuint& t : textures) t = kUnknown;
    }
};

Cache& cache() {
    static Cache c;
    return c;
}

// Atomic because the threads that add to it are the ones refused. Relaxed order is enough for a
// plain count that guards no other data.
std::atomic<size_t> g_offThreadCalls{0};

void activeUnit(GLuint unit) {
    Cache& c = cache();
    if (c.activeUnit == unit) return;
    c.activeUnit = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}
}  // namespace

// Callers must drop their GL call when this returns false; a delete refused here leaves the object
// in GL.
bool checkThread(const char* what) {
    if (isMainThread()) return true;
    g_offThreadCalls.fetch_add(1, std::memory_order_relaxed);
    log::error("GL call off the main thread refused: %s", what);
    return false;
}

size_t offThreadCallCount() { return g_offThreadCalls.load(std::memory_order_relaxed); }

void resetOffThreadCallCount() { g_offThreadCalls.store(0, std::memory_order_relaxed); }

// GL may hold several error flags and glGetError() returns and clears one at a time, so the loop
// runs until none is left. True means there was none.
bool checkError(const char* where) {
    bool clean = true;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        log::error("GL error 0x%04x in %s", error, where);
        clean = false;
    }
    return clean;
}

// Empties the error flags ahead of an operation, so that a checkError() after it reports that
// operation's errors and not older ones.
void discardErrors(const char* before) {
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        log::warn("GL error 0x%04x left by an earlier call, noticed before %s", error, before);
}

void useProgram(GLuint program) {
    Cache& c = cache();
    if (c.program == program) return;
    c.program = program;
    glUseProgram(program);
}

void deleteProgram(GLuint program) {
    if (!checkThread("glDeleteProgram")) return;
    // GL can hand a deleted name out again. If the cache still held it, useProgram() for the new
    // program would be skipped as already current.
    if (cache().program == program) cache().program = kUnknown;
    glDeleteProgram(program);
}

void bindTexture2D(GLuint texture) { bindTexture2DN(0, texture); }

void bindTexture2DN(GLuint unit, GLuint texture) {
    Cache& c = cache();
    if (unit >= kMaxTextureUnits) return;
    // Done before the comparison, so the unit is active even when the texture is already bound
    // there: texture uploads and parameter calls that follow act on the active unit.
    activeUnit(unit);
    if (c.textures[unit] == texture) return;
    c.textures[unit] = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void deleteTexture(GLuint texture) {
    if (!checkThread("glDeleteTextures")) return;
    // A texture can be bound on several units at once, so the name is forgotten on all of them.
    for (GLuint& bound : cache().textures)
        if (bound == texture) bound = kUnknown;
    glDeleteTextures(1, &texture);
}

void blendFunc(GLenum src, GLenum dst) {
    Cache& c = cache();
    // (GL_ONE, GL_ZERO) writes the source colour unchanged, the same result as no blending.
    const bool enable = !(src == GL_ONE && dst == GL_ZERO);
    if (!c.blendKnown || c.blendEnabled != enable) {
        if (enable) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        c.blendEnabled = enable;
        c.blendKnown = true;
    }
    // GL keeps its blend function while blending is off, and so does the cache. Going from alpha
    // blending to (GL_ONE, GL_ZERO) and back costs one glDisable and one glEnable, with no
    // glBlendFunc.
    if (!enable || (c.blendSrc == src && c.blendDst == dst)) return;
    glBlendFunc(src, dst);
    c.blendSrc = src;
    c.blendDst = dst;
}

// Changes just the locations that differ: going from flags 7 to 3 makes one call, disabling
// location 2. While the attributes are unknown, all five locations are set.
void enableVertexAttribs(uint32_t flags) {
    Cache& c = cache();
    for (GLuint i = 0; i < 5; ++i) {
        const uint32_t bit = 1u << i;
        const bool want = (flags & bit) != 0;
        if (c.attribsKnown && ((c.attribs & bit) != 0) == want) continue;
        if (want) glEnableVertexAttribArray(i);
        else glDisableVertexAttribArray(i);
    }
    c.attribs = flags;
    c.attribsKnown = true;
}

void bindArrayBuffer(GLuint buffer) {
    Cache& c = cache();
    if (c.arrayBuffer == buffer) return;
    c.arrayBuffer = buffer;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void bindElementArrayBuffer(GLuint buffer) {
    Cache& c = cache();
    if (c.elementBuffer == buffer) return;
    c.elementBuffer = buffer;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

// Forgets the buffer under both targets before the name can be reused, as the other deletes do.
void deleteBuffer(GLuint buffer) {
    if (!checkThread("glDeleteBuffers")) return;
    Cache& c = cache();
    if (c.arrayBuffer == buffer) c.arrayBuffer = kUnknown;
    if (c.elementBuffer == buffer) c.elementBuffer = kUnknown;
    glDeleteBuffers(1, &buffer);
}

namespace {
unsigned g_directGLGeneration = 0;
uint64_t g_contentVersion = 1;
}  // namespace

void noteContentChange() { ++g_contentVersion; }

uint64_t contentVersion() { return g_contentVersion; }

// The struct is one array of GLint without padding, so comparing bytes compares all the values.
bool UncachedState::operator==(const UncachedState& other) const {
    return std::memcmp(values, other.values, sizeof values) == 0;
}

// Relies on readUncachedState() putting the depth test in slot 0 and the stencil test in slot 1;
// the capability list there must keep them first.
bool UncachedState::depthOrStencilTest() const { return values[0] != 0 || values[1] != 0; }

// Fills the 23 slots in a fixed order: 0-7 the capabilities, 8-11 the scissor box, 12 the colour
// mask, 13-16 the two blend equations, cull mode and front face, 17-22 the floats. A value added
// here needs kValues raised to match.
UncachedState readUncachedState() {
    UncachedState state;
    GLint* v = state.values;
    int n = 0;
    for (const GLenum capability : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_CULL_FACE,
                                    GL_POLYGON_OFFSET_FILL, GL_DITHER, GL_SAMPLE_ALPHA_TO_COVERAGE,
                                    GL_SAMPLE_COVERAGE})
        v[n++] = glIsEnabled(capability);
    glGetIntegerv(GL_SCISSOR_BOX, v + n);
    n += 4;
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    // Packs the four channel flags into one slot: all channels on gives 1 + 2 + 4 + 8 = 15, and
    // alpha off gives 7.
    v[n++] = mask[0] | mask[1] << 1 | mask[2] << 2 | mask[3] << 3;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, v + n++);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, v + n++);
    glGetIntegerv(GL_CULL_FACE_MODE, v + n++);
    glGetIntegerv(GL_FRONT_FACE, v + n++);
    // Floats by their bits: equal state, equal bits.
    GLfloat floats[6] = {};
    glGetFloatv(GL_BLEND_COLOR, floats);
    // The blend colour takes floats 0 to 3, so the near and far depth range go into 4 and 5.
    glGetFloatv(GL_DEPTH_RANGE, floats + 4);
    static_assert(sizeof(GLfloat) == sizeof(GLint), "floats kept as their bits");
    std::memcpy(v + n, floats, sizeof floats);
    return state;
}

// Raises both counters as well as resetting the cache, since direct GL calls may have changed the
// stencil buffer and the pixels, not just the bindings.
void invalidateStateCache() {
    cache() = Cache();
    ++g_directGLGeneration;
    noteContentChange();
}

unsigned directGLGeneration() { return g_directGLGeneration; }

// Leaves the cache and the content version alone: a stencil clear changes no cached binding, but
// what a node assumed about the stencil contents no longer holds.
void noteStencilCleared() { ++g_directGLGeneration; }

void finish() {
    if (checkThread("gl::finish")) glFinish();
}

void flush() {
    if (checkThread("gl::flush")) glFlush();
}

bool isScissorEnabled() { return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

void setScissorEnabled(bool enabled) {
    if (enabled) glEnable(GL_SCISSOR_TEST);
    else glDisable(GL_SCISSOR_TEST);
}

Rect getScissorBox() {
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    return Rect(static_cast<float>(box[0]), static_cast<float>(box[1]), static_cast<float>(box[2]),
                static_cast<float>(box[3]));
}

void setScissorBox(int x, int y, int width, int height) { glScissor(x, y, width, height); }

Rect getViewport() {
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, box);
    return Rect(static_cast<float>(box[0]), static_cast<float>(box[1]), static_cast<float>(box[2]),
                static_cast<float>(box[3]));
}

void setViewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }

void setViewport(const Rect& viewport) {
    // The casts drop the fraction, so a width of 100.9 becomes 100.
    glViewport(static_cast<GLint>(viewport.origin.x), static_cast<GLint>(viewport.origin.y),
               static_cast<GLsizei>(viewport.size.width), static_cast<GLsizei>(viewport.size.height));
}

void blendEquation(GLenum mode) { glBlendEquation(mode); }

// Reads the RGB equation alone, which is enough after blendEquation(), as glBlendEquation() sets
// RGB and alpha together.
GLenum getBlendEquation() {
    GLint mode = GL_FUNC_ADD;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &mode);
    return static_cast<GLenum>(mode);
}

namespace {
uint64_t g_depthStencilUses = 1;  // above every framebuffer's "never cleared" (0)
}  // namespace

void noteDepthStencilUse() { ++g_depthStencilUses; }

uint64_t depthStencilUses() { return g_depthStencilUses; }

// Turning the test on also sets the comparison and the write mask, so an earlier direct change to
// them doesn't carry over. Turning it off leaves both as they are, and GL writes no depth while
// the test is disabled.
void setDepthTestEnabled(bool enabled) {
    if (enabled) {
        noteDepthStencilUse();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

bool isDepthTestEnabled() { return glIsEnabled(GL_DEPTH_TEST) == GL_TRUE; }

GLuint getFramebufferBinding() {
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    return static_cast<GLuint>(fbo);
}

}  // namespace gl
}  // namespace engine
