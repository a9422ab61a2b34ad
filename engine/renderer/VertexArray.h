#pragma once
// Vertex-array objects through GL_OES_vertex_array_object, where the context has it
// (GLContext::supportsShareableVAO()). The entry points are looked up once.
//
// Without the extension genVertexArray() answers 0 and the other calls do nothing, so a
// caller keeps one path: make a VAO when supported, else set its attributes up at each draw.
// A VAO holds the attribute set-up and the element buffer binding; bind 0 after drawing with
// one, so that the engine's cached vertex state (GLState.h) holds again.
#include "engine/renderer/GL.h"

namespace engine {
namespace gl {

GLuint genVertexArray();
void bindVertexArray(GLuint vao);
void deleteVertexArray(GLuint vao);

}  // namespace gl
}  // namespace engine
