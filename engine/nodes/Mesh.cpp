/*
 * Keeps one part of a model in main memory and draws it from GL buffers. create moves the data in
 * through init, and that copy stays for the mesh's whole life, as the getters and the index count
 * read it. Each draw first calls upload, which fills the buffers once and afterwards returns at
 * once. The buffer names start at 0, and that zero is what tells upload, draw and the destructor
 * that a buffer does not exist.
 */
#include "engine/nodes/Mesh.h"

#include "engine/renderer/GLState.h"
#include "engine/renderer/Renderer.h"

#include <utility>

namespace engine {

Mesh* Mesh::create(MeshData data) {
    return createWithInit<Mesh>([&data](Mesh* mesh) { return mesh->init(std::move(data)); });
}

// Refuses data without indices, so a mesh that passed init has something to draw.
bool Mesh::init(MeshData data) {
    _data = std::move(data);
    return !_data.indices.empty();
}

Mesh::~Mesh() {
    if (_vertexBuffer) gl::deleteBuffer(_vertexBuffer);
    if (_indexBuffer) gl::deleteBuffer(_indexBuffer);
    if (_skinBuffer) gl::deleteBuffer(_skinBuffer);
}

bool Mesh::upload() {
    // The vertex buffer's name doubles as the "already uploaded" mark, so a change to _data after
    // the first draw would not reach GL.
    if (_vertexBuffer) return true;
    if (!gl::checkThread("Mesh::upload")) return false;
    glGenBuffers(1, &_vertexBuffer);
    glGenBuffers(1, &_indexBuffer);
    gl::bindArrayBuffer(_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_data.vertices.size() * sizeof(float)), _data.vertices.data(),
                 GL_STATIC_DRAW);
    gl::bindElementArrayBuffer(_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_data.indices.size() * sizeof(uint16_t)),
                 _data.indices.data(), GL_STATIC_DRAW);
    // An unskinned mesh leaves _skinBuffer at 0, which is how draw knows to leave out the blend
    // attributes.
    if (!_data.skin.empty()) {
        glGenBuffers(1, &_skinBuffer);
        gl::bindArrayBuffer(_skinBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_data.skin.size() * sizeof(float)), _data.skin.data(),
                     GL_STATIC_DRAW);
    }
    return true;
}

void Mesh::draw(const Color4F& color) {
    if (!upload()) return;
    Renderer::beforeDirectDraw();
    const GLsizei stride = MeshData::kFloatsPerVertex * sizeof(float);
    uint32_t attribs = _texture ? gl::VERTEX_ATTRIB_FLAG_POSITION | gl::VERTEX_ATTRIB_FLAG_TEX_COORD
                                : gl::VERTEX_ATTRIB_FLAG_POSITION;
    if (_skinBuffer) attribs |= gl::VERTEX_ATTRIB_FLAG_BLEND;
    gl::enableVertexAttribs(attribs);
    if (_skinBuffer) {
        const GLsizei skinStride = MeshData::kSkinFloatsPerVertex * sizeof(float);
        // glVertexAttribPointer ties an attribute to the array buffer bound at that moment, so the
        // skin buffer must be bound for these two calls and the vertex buffer only after them.
        gl::bindArrayBuffer(_skinBuffer);
        glVertexAttribPointer(gl::VERTEX_ATTRIB_BLEND_INDEX, 4, GL_FLOAT, GL_FALSE, skinStride, nullptr);
        glVertexAttribPointer(gl::VERTEX_ATTRIB_BLEND_WEIGHT, 4, GL_FLOAT, GL_FALSE, skinStride,
                              reinterpret_cast<const void*>(4 * sizeof(float)));
    }
    gl::bindArrayBuffer(_vertexBuffer);
    gl::bindElementArrayBuffer(_indexBuffer);
    glVertexAttribPointer(gl::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    if (_texture) {
        // Texture coordinates start 12 bytes into each 20-byte vertex, after x, y and z.
        glVertexAttribPointer(gl::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        gl::bindTexture2D(_texture->getName());
    }
    glVertexAttrib4f(gl::VERTEX_ATTRIB_COLOR, color.r, color.g, color.b, color.a);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_data.indices.size()), GL_UNSIGNED_SHORT, nullptr);
    gl::noteContentChange();
    // While a buffer is bound, GL takes attribute and index pointers as offsets into it, so one
    // left bound would mislead later code that passes plain memory.
    gl::bindElementArrayBuffer(0);
    gl::bindArrayBuffer(0);
}

}  // namespace engine
