#pragma once
// A 3D model drawn in the scene: the meshes of a model file (Wavefront OBJ or glTF 2.0, see
// ModelData.h), tinted by the node's displayed colour and opacity, optionally textured.
//
// A skinned model keeps its own pose (every node's transform, the bind pose at first),
// which Animate3D moves; its meshes are skinned on the GPU: the bone matrices of the pose,
// worked out once per change, go to the skinning program's bone-matrix array and the vertex
// stage blends each vertex's four bones.
//
// The node's transform places the model (the model's units are points). It draws in one
// custom command at its global z order, with the depth test on for its meshes and off
// again after them, through the projection on top of the projection stack at that time:
// the director's 2D projection, or a render target's. Meshes without a texture draw their
// colour alone. The blend function follows the texture, as for sprites.
//
// Boxes: getAABB() is the box of the visible meshes in model space (a skinned mesh's in the
// bind pose, whatever the pose: hit tests do not follow the animation); getBoundingBox() the
// x-y extent of that box through the node-to-parent transform, as for other nodes.
// Main thread only.
#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/math/AABB.h"
#include "engine/nodes/Mesh.h"
#include "engine/scene/Node.h"

#include "engine/nodes/ModelData.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

class Sprite3D : public Node {
public:
    // Null (logged) when the model does not load; the texture file is optional.
    static Sprite3D* create(const std::string& modelPath);
    static Sprite3D* create(const std::string& modelPath, const std::string& texturePath);
    // A model made in code (its parts fitting together: ModelData::validate); null when not.
    static Sprite3D* createWithModel(std::shared_ptr<const ModelData> model);

    // Replaces the meshes with the model's; false (logged) when it does not load.
    virtual bool initWithFile(const std::string& modelPath);
    bool initWithModel(std::shared_ptr<const ModelData> model);

    // The model loaded (shared with other sprites of the same file), or null.
    const std::shared_ptr<const ModelData>& getModel() const { return _model; }
    bool isSkinned() const { return _model && _model->isSkinned(); }
    const ModelPose& getPose() const { return _pose; }
    // The pose to change; the bone matrices are worked out again before the next draw.
    ModelPose* editPose() {
        _paletteDirty = true;
        return &_pose;
    }
    // The bone matrices of the pose (12 floats a bone, see ModelPose::computePalette).
    const std::vector<float>& getBonePalette();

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
    std::shared_ptr<const ModelData> _model;
    ModelPose _pose;
    std::vector<float> _palette;
    bool _paletteDirty = true;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
