#pragma once
// A 3D model drawn in the scene: the meshes of a model file (Wavefront OBJ, see
// ObjModel.h), tinted by the node's displayed colour and opacity, optionally textured.
//
// The node's transform places the model (the model's units are points). It draws in one
// custom command at its global z order, with the depth test on for its meshes and off
// again after them, through the projection on top of the projection stack at that time:
// the director's 2D projection, or a render target's. Meshes without a texture draw their
// colour alone. The blend function follows the texture, as for sprites.
//
// Boxes: getAABB() is the box of the visible meshes in model space; getBoundingBox() the
// x-y extent of that box through the node-to-parent transform, as for other nodes.
// Main thread only.
#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/math/AABB.h"
#include "engine/nodes/Mesh.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class Texture2D;

class Sprite3D : public Node {
public:
    // Null (logged) when the model does not load; the texture file is optional.
    static Sprite3D* create(const std::string& modelPath);
    static Sprite3D* create(const std::string& modelPath, const std::string& texturePath);

    // Replaces the meshes with the model's; false (logged) when it does not load.
    virtual bool initWithFile(const std::string& modelPath);

    // Puts the texture on every mesh; a file that does not load leaves them as they were
    // (logged), null takes the textures off.
    void setTexture(const std::string& texturePath);
    void setTexture(Texture2D* texture);

    const Vector<Mesh*>& getMeshes() const { return _meshes; }
    size_t getMeshCount() const { return _meshes.size(); }
    Mesh* getMeshByName(const std::string& name) const;

    AABB getAABB() const;
    Rect getBoundingBox() const override;

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    void onDraw(Renderer* renderer, const Mat4& transform);

    Vector<Mesh*> _meshes;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
