#pragma once
// What a 3D model file holds once read: its meshes and, for an animated model, the node tree
// that poses them, the bones that skin them and the animations that move the nodes.
//
// Nodes are listed parents first (a node's parent has a smaller number; -1 for a root), each
// with its bind-pose transform relative to its parent as translation, rotation and scale.
// A bone is a node with the offset matrix that takes mesh space to that node's space in the
// bind pose (the inverse bind matrix). A skinned vertex lands at
//     sum over its bones b of weight_b * (global(node_b) * offset_b) * position
// in model space. A model without bones is static: its meshes were placed in model space
// when read, and it has no animations.
//
// Animation keys are in seconds, sorted by time. Between two keys translation and scale are
// interpolated linearly and rotation spherically; before the first key a value is the first
// key's, after the last the last's; a node whose channel has no key of a kind keeps its
// bind value of that kind. Model data is immutable once loaded and shared between sprites.
// Main thread only.
#include "engine/math/AABB.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vec.h"
#include "engine/nodes/ObjModel.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct ModelNode {
    std::string name;
    int parent = -1;
    Vec3 translation;
    Quaternion rotation;
    Vec3 scale = Vec3::ONE;
};

struct ModelBone {
    int node = 0;
    Mat4 offset;
};

template <typename V>
struct ModelKey {
    float time = 0;
    V value;
};

struct ModelChannel {
    std::string nodeName;
    std::vector<ModelKey<Vec3>> positions;
    std::vector<ModelKey<Quaternion>> rotations;
    std::vector<ModelKey<Vec3>> scales;
};

struct ModelAnimation {
    std::string name;
    float duration = 0;  // seconds
    std::vector<ModelChannel> channels;
};

struct ModelData {
    // The skinning program's bone-matrix array holds this many bones.
    static constexpr int kMaxBones = 60;

    std::string source;  // the file, for logged errors
    std::vector<MeshData> meshes;
    std::vector<ModelNode> nodes;
    std::vector<ModelBone> bones;
    std::vector<ModelAnimation> animations;

    bool isSkinned() const { return !bones.empty(); }
    // The first node of that name, or -1.
    int findNode(const std::string& name) const;
    // The named animation; the first for an empty name; null when there is none.
    const ModelAnimation* findAnimation(const std::string& name) const;
    // Sets every skinned mesh's box to that of its vertices in the bind pose.
    void computeBindBoxes();
    // False (logged, naming the source) when the parts do not fit together: a parent not
    // before its child, a bone naming no node, more bones than kMaxBones, a skin entry naming
    // no bone, a weight or key that is not a finite number, key times out of order.
    bool validate() const;
};

// The value at time t of sorted keys (see above); `fallback` when there are none.
Vec3 sampleKeys(const std::vector<ModelKey<Vec3>>& keys, float t, const Vec3& fallback);
Quaternion sampleKeys(const std::vector<ModelKey<Quaternion>>& keys, float t, const Quaternion& fallback);

// The pose of one sprite's copy of a model: each node's transform, starting at the bind pose.
class ModelPose {
public:
    void reset(const ModelData& model);
    size_t size() const { return _translations.size(); }
    void setNode(size_t node, const Vec3& translation, const Quaternion& rotation, const Vec3& scale);
    // Every bone's matrix global(node) * offset, as its first three rows (12 floats a bone:
    // the layout of the skinning program's array).
    void computePalette(const ModelData& model, std::vector<float>* palette) const;

private:
    std::vector<Vec3> _translations;
    std::vector<Quaternion> _rotations;
    std::vector<Vec3> _scales;
};

// The model of the file, read once and shared while anything holds it: Wavefront OBJ for
// ".obj" (ObjModel.h), glTF 2.0 for ".gltf" and ".glb" (GltfModel.h). Null (logged) when it
// does not load or the format is not one of these.
std::shared_ptr<const ModelData> loadModel(const std::string& path);

}  // namespace engine
