/*
 * Makes, binds and deletes GL vertex-array objects through function pointers fetched from EGL.
 * Creation alone asks whether the context supports them; binding and deleting need just the entry
 * points, so an object made earlier can still be unbound or freed whatever that check answers
 * later. Each call does nothing when checkThread() refuses it.
 */
#include "engine/renderer/VertexArray.h"

#include "engine/renderer/GLContext.h"

#include <EGL/egl.h>

namespace engine {
namespace gl {

namespace {

struct Entries {
    PFNGLGENVERTEXARRAYSOESPROC gen = nullptr;
    PFNGLBINDVERTEXARRAYOESPROC bind = nullptr;
    PFNGLDELETEVERTEXARRAYSOESPROC remove = nullptr;
};

// The driver's entries, or null when it has none.
const Entries* lookedUp() {
    static const Entries found = [] {
        Entries e;
        e.gen = reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(eglGetProcAddress("glGenVertexArraysOES"));
        e.bind = reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(eglGetProcAddress("glBindVertexArrayOES"));
        e.remove = reinterpret_cast<PFNGLDELETEVERTEXARRAYSOESPROC>(eglGetProcAddress("glDeleteVertexArraysOES"));
        return e;
    }();
    // All three or none: with a partial set an object could be made but not bound or deleted.
    return found.gen && found.bind && found.remove ? &found : nullptr;
}

// Null when the context lacks the extension (or a test pretends so).
const Entries* supported() {
    const GLContext* context = GLContext::getInstance();
    return context && context->supportsShareableVAO() ? lookedUp() : nullptr;
}

}  // namespace

GLuint genVertexArray() {
    if (!checkThread("genVertexArray")) return 0;
    const Entries* e = supported();
    if (!e) return 0;
    GLuint vao = 0;
    e->gen(1, &vao);
    return vao;
}

void bindVertexArray(GLuint vao) {
    if (!checkThread("bindVertexArray")) return;
    if (const Entries* e = lookedUp()) e->bind(vao);
}

void deleteVertexArray(GLuint vao) {
    if (vao == 0 || !checkThread("deleteVertexArray")) return;
    if (const Entries* e = lookedUp()) e->remove(1, &vao);
}

}  // namespace gl
}  // namespace engine
