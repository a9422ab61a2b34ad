#pragma once
// One part of a 3D model: triangles with positions and texture coordinates, their
// bounding box in model space (for a skinned mesh: in the bind pose), a visibility switch
// and an optional texture. A skinned mesh also carries each vertex's bones and weights.
//
// The vertex and index buffers are made on the first draw, so models load (and are
// hit-tested) without a GL context. Main thread only.
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/math/AABB.h"
#include "engine/nodes/ObjModel.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Texture2D.h"

#include <string>

namespace engine {

class Mesh : public Ref {
public:
    static Mesh* create(MeshData data);
    ~Mesh() override;

    const std::string& getName() const { return _data.name; }
    const AABB& getAABB() const { return _data.aabb; }
    size_t getVertexCount() const { return _data.getVertexCount(); }
    size_t getIndexCount() const { return _data.indices.size(); }
    bool isSkinned() const { return !_data.skin.empty(); }

    void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    void setTexture(Texture2D* texture) { _texture = texture; }
    Texture2D* getTexture() const { return _texture.get(); }

    // Draws the triangles with the program in use, whose uniforms the caller has set: binds
    // the buffers, the attributes (position, and texture coordinates when textured) and the
    // texture on unit 0; the colour attribute is the constant given; a skinned mesh also
    // binds its bone numbers and weights (the program is then a skinning one, its bone
    // matrices set by the caller). Unbinds the buffers.
    void draw(const Color4F& color);

    Mesh() = default;
    bool init(MeshData data);

private:
    bool upload();

    MeshData _data;
    bool _visible = true;
    RefPtr<Texture2D> _texture;
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
    GLuint _skinBuffer = 0;
};

}  // namespace engine
