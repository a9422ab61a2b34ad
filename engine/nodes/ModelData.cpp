/*
 * Loads 3D models, checks them and turns their node tree into bone matrices. loadModel picks a
 * reader by file extension and shares the result by full path while somebody holds it. A ModelPose
 * is filled by reset, changed node by node with setNode and turned into a palette by
 * computePalette; computeBindBoxes takes the same path with an unchanged pose to measure skinned
 * meshes. Posing walks the nodes once in list order, so it depends on the parents-first rule that
 * validate checks.
 */
#include "engine/nodes/ModelData.h"

#include "engine/base/Macros.h"
#include "engine/nodes/GltfModel.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace engine {

int ModelData::findNode(const std::string& name) const {
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const ModelAnimation* ModelData::findAnimation(const std::string& name) const {
    if (animations.empty()) return nullptr;
    if (name.empty()) return &animations.front();
    for (const ModelAnimation& animation : animations) {
        if (animation.name == name) return &animation;
    }
    return nullptr;
}

namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// An empty list is valid, and so are equal neighbouring times; only a step back in time fails.
// Each key is tested for finite numbers before its time is compared, so the order test never meets
// a NaN.
template <typename V>
bool keysValid(const std::vector<ModelKey<V>>& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!std::isfinite(keys[i].time) || !finite(keys[i].value)) return false;
        if (i > 0 && keys[i].time < keys[i - 1].time) return false;
    }
    return true;
}

// Shared by both sampleKeys overloads, which differ only in how they blend. The keys must be
// sorted, since the lookup is a binary search. With keys at 1 s and 3 s, t = 1.5 gives f = (1.5 -
// 1) / 2 = 0.25, a quarter of the way to the second value.
template <typename V, typename Blend>
V sample(const std::vector<ModelKey<V>>& keys, float t, const V& fallback, Blend blend) {
    if (keys.empty()) return fallback;
    // Written as a negation so that a NaN time also ends here and takes the first value, instead
    // of reaching the search.
    if (!(t > keys.front().time)) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Here t lies strictly between the first and last times, so the search finds a key that is
    // neither the first nor the end, and next - 1 is valid. Where inner keys share a time, the
    // last of them becomes the previous key, which makes the value jump there.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float time, const ModelKey<V>& key) { return time < key.time; });
    auto previous = next - 1;
    const float span = next->time - previous->time;
    const float f = span > 0 ? (t - previous->time) / span : 1.0f;
    return blend(previous->value, next->value, f);
}

}  // namespace

Vec3 sampleKeys(const std::vector<ModelKey<Vec3>>& keys, float t, const Vec3& fallback) {
    return sample(keys, t, fallback, [](const Vec3& a, const Vec3& b, float f) { return a + (b - a) * f; });
}

Quaternion sampleKeys(const std::vector<ModelKey<Quaternion>>& keys, float t, const Quaternion& fallback) {
    return sample(keys, t, fallback, Quaternion::slerp);
}

bool ModelData::validate() const {
    for (size_t i = 0; i < nodes.size(); ++i) {
        const ModelNode& node = nodes[i];
        // Node 2, for example, may have parent -1, 0 or 1. A node that names itself or a later one
        // is refused, which also rules out cycles.
        if (node.parent >= static_cast<int>(i) || node.parent < -1) {
            log::error("Model %s: node %zu comes before its parent", source.c_str(), i);
            return false;
        }
        if (!finite(node.translation) || !finite(node.rotation) || !finite(node.scale)) {
            log::error("Model %s: node \"%s\" has a transform that is not a number", source.c_str(), node.name.c_str());
            return false;
        }
    }
    if (bones.size() > static_cast<size_t>(kMaxBones)) {
        log::error("Model %s: %zu bones, more than the %d a model may have", source.c_str(), bones.size(), kMaxBones);
        return false;
    }
    for (const ModelBone& bone : bones) {
        bool offsetFinite = true;
        for (float v : bone.offset.m) offsetFinite = offsetFinite && std::isfinite(v);
        if (bone.node < 0 || bone.node >= static_cast<int>(nodes.size()) || !offsetFinite) {
            log::error("Model %s: a bone names no node or has a matrix that is not a number", source.c_str());
            return false;
        }
    }
    for (const MeshData& mesh : meshes) {
        if (mesh.skin.empty()) continue;
        // Must come before the loop below, which reads eight floats at a time and would run past
        // the end of a skin array of uneven length.
        if (mesh.skin.size() != mesh.getVertexCount() * MeshData::kSkinFloatsPerVertex) {
            log::error("Model %s: mesh \"%s\" has skin data for another vertex count", source.c_str(),
                       mesh.name.c_str());
            return false;
        }
        for (size_t v = 0; v < mesh.skin.size(); v += MeshData::kSkinFloatsPerVertex) {
            for (int k = 0; k < 4; ++k) {
                const float bone = mesh.skin[v + k];
                const float weight = mesh.skin[v + 4 + k];
                // Places with weight 0 must name an existing bone too. With three bones, 2 passes
                // and 3 fails; with no bones, any skin entry fails.
                if (!std::isfinite(weight) || !std::isfinite(bone) || bone < 0 ||
                    bone >= static_cast<float>(bones.size())) {
                    log::error("Model %s: mesh \"%s\" has a bone weight that is out of range or not a number",
                               source.c_str(), mesh.name.c_str());
                    return false;
                }
            }
        }
    }
    for (const ModelAnimation& animation : animations) {
        bool valid = std::isfinite(animation.duration) && animation.duration >= 0;
        for (const ModelChannel& channel : animation.channels) {
            valid = valid && keysValid(channel.positions) && keysValid(channel.rotations) && keysValid(channel.scales);
        }
        if (!valid) {
            log::error("Model %s: animation \"%s\" has a key that is not a number or out of order", source.c_str(),
                       animation.name.c_str());
            return false;
        }
    }
    return true;
}

// The three arrays stay the same length, one entry per node of the model. Until this runs the pose
// is empty, and setNode ignores every call.
void ModelPose::reset(const ModelData& model) {
    _translations.clear();
    _rotations.clear();
    _scales.clear();
    for (const ModelNode& node : model.nodes) {
        _translations.push_back(node.translation);
        _rotations.push_back(node.rotation);
        _scales.push_back(node.scale);
    }
}

void ModelPose::setNode(size_t node, const Vec3& translation, const Quaternion& rotation, const Vec3& scale) {
    if (node >= _translations.size()) return;
    _translations[node] = translation;
    _rotations[node] = rotation;
    _scales[node] = scale;
}

void ModelPose::computePalette(const ModelData& model, std::vector<float>* palette) const {
    // The smaller of the two counts keeps the loops within both lists when the pose was reset from
    // a model with another number of nodes.
    const size_t count = std::min(size(), model.nodes.size());
    std::vector<Mat4> globals(count);
    for (size_t i = 0; i < count; ++i) {
        const Mat4 local = composeTransform(_translations[i], _rotations[i], _scales[i]);
        const int parent = model.nodes[i].parent;
        // The parent's matrix is already final because parents come first. The local transform
        // applies before the parent's: a child at x = 2 under an unrotated, unscaled parent at x =
        // 10 ends up at x = 12.
        globals[i] = parent >= 0 ? globals[static_cast<size_t>(parent)] * local : local;
    }
    // A bone skipped below for naming no node of the pose keeps this all-zero matrix.
    palette->assign(model.bones.size() * 12, 0.0f);
    for (size_t b = 0; b < model.bones.size(); ++b) {
        const ModelBone& bone = model.bones[b];
        if (bone.node < 0 || static_cast<size_t>(bone.node) >= count) continue;
        const Mat4 m = globals[static_cast<size_t>(bone.node)] * bone.offset;
        float* rows = palette->data() + b * 12;
        for (int row = 0; row < 3; ++row) {
            // Turns column-by-column storage into rows: the x translation, row 0 and column 3,
            // moves from m.m[12] to rows[3]. The fourth row is not stored.
            for (int column = 0; column < 4; ++column) rows[row * 4 + column] = m.m[column * 4 + row];
        }
    }
}

// The posed vertices are measured on the CPU with the palette that drawing would use. Meshes
// without skin keep the box they have.
void ModelData::computeBindBoxes() {
    ModelPose pose;
    pose.reset(*this);
    std::vector<float> palette;
    pose.computePalette(*this, &palette);
    for (MeshData& mesh : meshes) {
        if (mesh.skin.empty()) continue;
        mesh.aabb.reset();
        for (size_t v = 0; v < mesh.getVertexCount(); ++v) {
            const float* p = &mesh.vertices[v * MeshData::kFloatsPerVertex];
            const float* skin = &mesh.skin[v * MeshData::kSkinFloatsPerVertex];
            Vec3 out;
            for (int k = 0; k < 4; ++k) {
                const size_t bone = static_cast<size_t>(skin[k]);
                const float weight = skin[4 + k];
                // Besides unused places, this passes over bone numbers beyond the list, which
                // would read outside the palette.
                if (weight == 0 || bone >= bones.size()) continue;
                const float* r = &palette[bone * 12];
                // Each palette row is multiplied by (x, y, z, 1), then the results are summed by
                // weight. Bones that put the vertex at x = 4 with weight 0.25 and at x = 8 with
                // weight 0.75 give 1 + 6 = 7.
                out += Vec3(r[0] * p[0] + r[1] * p[1] + r[2] * p[2] + r[3],
                            r[4] * p[0] + r[5] * p[1] + r[6] * p[2] + r[7],
                            r[8] * p[0] + r[9] * p[1] + r[10] * p[2] + r[11]) *
                       weight;
            }
            mesh.aabb.updateMinMax(&out, 1);
        }
    }
}

namespace {

// The extension with its dot, in lower case: "a/Ship.OBJ" gives ".obj". A dot that belongs to a
// folder does not count, so "v1.2/ship" gives an empty string.
std::string lowerExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = path.substr(dot);
    // The characters pass as unsigned char because std::tolower is undefined for negative values,
    // which bytes outside ASCII can be.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// A reader that fails may leave the model half filled; that copy is dropped here and the caller
// gets null.
std::shared_ptr<ModelData> readModel(const std::string& path) {
    const std::string extension = lowerExtension(path);
    auto model = std::make_shared<ModelData>();
    model->source = path;
    if (extension == ".obj") {
        if (!readObjModel(path, &model->meshes)) return nullptr;
        return model;
    }
    if (extension == ".gltf" || extension == ".glb") {
        if (!readGltfModel(path, model.get())) return nullptr;
        return model;
    }
    log::error("Model %s: not a model format the engine reads (.obj, .gltf, .glb)", path.c_str());
    return nullptr;
}

}  // namespace

std::shared_ptr<const ModelData> loadModel(const std::string& path) {
    ENGINE_ASSERT_MAIN_THREAD();
    // Held weakly: a model stays shared while a sprite or an animation holds it.
    static std::map<std::string, std::weak_ptr<const ModelData>> loaded;
    // Keyed by the resolved path, so two names that lead to the same file share one model.
    const std::string key = FileUtils::getInstance()->fullPathForFilename(path);
    if (key.empty()) return readModel(path);  // logs the reader's own error
    auto it = loaded.find(key);
    if (it != loaded.end()) {
        // lock either takes a share of the living model or returns null once the last holder has
        // let go; the stale entry is then removed and the file read again.
        if (std::shared_ptr<const ModelData> model = it->second.lock()) return model;
        loaded.erase(it);
    }
    std::shared_ptr<const ModelData> model = readModel(path);
    // Only successes are stored, so a file that failed is tried again on the next call. The map
    // does not keep the model alive: the returned pointer does.
    if (model) loaded[key] = model;
    return model;
}

}  // namespace engine
