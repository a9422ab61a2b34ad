/*
 * Loads a glTF file into a ModelData in three stages. readGltfModel first checks the file's size
 * and structure, then lets the importer read it with PackIOSystem as its file access, and last has
 * a Reader copy the scene into the model. While the importer runs, g_importWarnings points at a
 * local list that ImportWarningStream fills, and some of those messages refuse the file
 * afterwards. The scene belongs to the importer, so the copying must end before readGltfModel
 * returns.
 */
#include "engine/nodes/GltfModel.h"

#include "engine/nodes/GltfCheck.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <assimp/DefaultLogger.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/Importer.hpp>
#include <assimp/MemoryIOWrapper.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace engine {

namespace {

// The importer's file access: whole files through FileUtils, inside the model's folder only.
class PackIOSystem : public Assimp::IOSystem {
public:
    // The folder is expected to end in a slash: without it, "res/hero" would also match
    // "res/hero2/a.bin".
    explicit PackIOSystem(std::string folder) : _folder(std::move(folder)) {}

    bool Exists(const char* file) const override { return allowed(file) && FileUtils::getInstance()->isFileExist(file); }
    char getOsSeparator() const override { return '/'; }

    Assimp::IOStream* Open(const char* file, const char* mode) override {
        // Reading is all that is offered; a mode with w or a gets no stream.
        if (!file || !mode || std::strchr(mode, 'w') || std::strchr(mode, 'a')) return nullptr;
        if (!allowed(file)) {
            log::error("Model: %s lies outside the model's folder %s", file, _folder.c_str());
            return nullptr;
        }
        Data data = FileUtils::getInstance()->getDataFromFile(file);
        if (data.isNull() || data.getSize() > kMaxFileBytes) return nullptr;
        // The stream is told to own its bytes (the true below) and frees them with delete[], so it
        // needs a copy made with new[]; data itself ends with this call.
        auto* bytes = new uint8_t[data.getSize()];
        std::memcpy(bytes, data.getBytes(), data.getSize());
        return new Assimp::MemoryIOStream(bytes, data.getSize(), true);
    }
    void Close(Assimp::IOStream* stream) override { delete stream; }

private:
    bool allowed(const char* file) const {
        if (!file) return false;
        const std::string path(file);
        if (path.compare(0, _folder.size(), _folder) != 0) return false;
        // The prefix test alone would pass "res/hero/../x.bin", which starts in the folder and
        // then climbs out of it, so parent steps are looked for as well.
        return path.find("/../") == std::string::npos && path.find("/..\\") == std::string::npos;
    }

    std::string _folder;
};

// The importer's warnings during one read (main thread only, as every model load). The
// importer mends some faults by dropping data with a warning (faces with indices beyond the
// vertices); the engine refuses such a file instead.
std::vector<std::string>* g_importWarnings = nullptr;

class ImportWarningStream : public Assimp::LogStream {
public:
    void write(const char* message) override {
        // Copies the text, as the list is read after the import has ended. Between reads the
        // pointer is null and messages are dropped.
        if (g_importWarnings && message) g_importWarnings->emplace_back(message);
    }
};

void listenToImporterWarnings() {
    // The importer's logger is global, so attaching a stream at each load would collect every
    // message several times. The logger owns the stream once attached, hence no delete here.
    static bool attached = false;
    if (attached) return;
    attached = true;
    Assimp::DefaultLogger::create(nullptr, Assimp::Logger::NORMAL, 0);
    Assimp::DefaultLogger::get()->attachStream(new ImportWarningStream(),
                                               Assimp::Logger::Warn | Assimp::Logger::Err);
}

// aiMatrix4x4 names its rows a to d and its columns 1 to 4, so the translation sits in a4, b4 and
// c4.
Mat4 toMat4(const aiMatrix4x4& m) {
    return Mat4::fromRows(m.a1, m.a2, m.a3, m.a4, m.b1, m.b2, m.b3, m.b4, m.c1, m.c2, m.c3, m.c4, m.d1, m.d2, m.d3,
                          m.d4);
}
Vec3 toVec3(const aiVector3D& v) { return {v.x, v.y, v.z}; }
// w goes last here, while aiQuaternion keeps it first.
Quaternion toQuaternion(const aiQuaternion& q) { return {q.x, q.y, q.z, q.w}; }

// A node that carries meshes, with its index in the model's nodes and its transform from the root.
// A mesh used by two nodes is read twice, once for each Instance.
struct Instance {
    const aiNode* node;
    int nodeIndex;
    Mat4 global;
};

// Copies one scene into the model. read() settles _animated first, as readMesh() depends on it,
// then reads the whole tree, as readSkin() looks bones up among the nodes, and then the meshes and
// animations. The model is filled by appending, so it should arrive empty; a false result can
// leave it partly filled.
class Reader {
public:
    Reader(const aiScene* scene, ModelData* model) : _scene(scene), _model(model) {}

    bool read() {
        _animated = _scene->mNumAnimations > 0;
        // One mesh with bones makes the whole model animated, even when the scene has no
        // animations.
        for (unsigned m = 0; m < _scene->mNumMeshes; ++m) _animated = _animated || _scene->mMeshes[m]->HasBones();
        readNode(_scene->mRootNode, -1, Mat4());
        for (const Instance& instance : _instances) {
            for (unsigned i = 0; i < instance.node->mNumMeshes; ++i) {
                const unsigned index = instance.node->mMeshes[i];
                if (index >= _scene->mNumMeshes) return fail("a node names a mesh that is not there");
                if (!readMesh(*_scene->mMeshes[index], instance)) return false;
            }
        }
        if (_model->meshes.empty()) return fail("no triangles");
        if (_animated) {
            for (unsigned a = 0; a < _scene->mNumAnimations; ++a) readAnimation(*_scene->mAnimations[a]);
        } else {
            _model->nodes.clear();  // a static model needs no tree
        }
        // Validation sees the finished model, after a static one has lost its nodes; the boxes are
        // computed when it has passed.
        if (!_model->validate()) return false;
        _model->computeBindBoxes();
        return true;
    }

private:
    // Returns false so that a caller can log and leave in one statement.
    bool fail(const char* what) {
        log::error("Model %s: %s", _model->source.c_str(), what);
        return false;
    }

    // Goes depth first and stores a node ahead of its children, so a parent's index is below its
    // child's. A root with children A and B, where A has a child C, gives root 0, A 1, C 2, B 3,
    // with parents -1, 0, 1, 0.
    void readNode(const aiNode* node, int parent, const Mat4& parentGlobal) {
        if (!node) return;
        ModelNode out;
        out.name = node->mName.C_Str();
        out.parent = parent;
        aiVector3D scale, position;
        aiQuaternion rotation;
        node->mTransformation.Decompose(scale, rotation, position);
        out.translation = toVec3(position);
        out.rotation = toQuaternion(rotation).getNormalized();
        out.scale = toVec3(scale);
        const int index = static_cast<int>(_model->nodes.size());
        _model->nodes.push_back(out);
        // Multiplies the matrices themselves, not the decomposed parts, so a static mesh keeps a
        // shear that translation, rotation and scale cannot express.
        const Mat4 global = parentGlobal * toMat4(node->mTransformation);
        if (node->mNumMeshes > 0) _instances.push_back({node, index, global});
        for (unsigned c = 0; c < node->mNumChildren; ++c) readNode(node->mChildren[c], index, global);
    }

    // The model's bone of (node, offset), added when new.
    int boneFor(int node, const Mat4& offset) {
        // Both parts must be equal: meshes bound to a joint with the same offset share a bone,
        // while one joint with two offsets gives two bones.
        for (size_t b = 0; b < _model->bones.size(); ++b) {
            if (_model->bones[b].node == node && _model->bones[b].offset == offset) return static_cast<int>(b);
        }
        _model->bones.push_back({node, offset});
        return static_cast<int>(_model->bones.size() - 1);
    }

    bool readMesh(const aiMesh& mesh, const Instance& instance) {
        // Returns true because a mesh without triangles is left out and is no failure by itself;
        // read() fails when no mesh remains.
        if (!(mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE) || mesh.mNumFaces == 0) return true;
        // Counted after the importer has joined identical vertices. The highest index is then
        // 65534, so the cast to uint16_t below loses nothing.
        if (mesh.mNumVertices > 65535) return fail("a mesh of more than 65535 vertices (indices are 16-bit)");
        MeshData out;
        out.name = mesh.mName.length > 0 ? mesh.mName.C_Str() : instance.node->mName.C_Str();
        const aiVector3D* uv = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0] : nullptr;
        out.vertices.reserve(mesh.mNumVertices * MeshData::kFloatsPerVertex);
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            Vec3 p = toVec3(mesh.mVertices[v]);
            // A static model gets the node's transform worked into its vertices. In an animated
            // one they stay in the mesh's own space, for the bones to place, and the box is in
            // that space too.
            if (!_animated) p = instance.global.transformPoint(p);
            out.vertices.insert(out.vertices.end(), {p.x, p.y, p.z, uv ? uv[v].x : 0.0f, uv ? uv[v].y : 0.0f});
            out.aabb.updateMinMax(&p, 1);
        }
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != 3) continue;  // points and lines
            for (unsigned k = 0; k < 3; ++k) {
                // Has to come before the cast: 65539 would wrap to 3 and pass for a real vertex.
                if (face.mIndices[k] >= mesh.mNumVertices) return fail("a face names a vertex that is not there");
                out.indices.push_back(static_cast<uint16_t>(face.mIndices[k]));
            }
        }
        if (out.indices.empty()) return true;
        if (_animated && !readSkin(mesh, instance, &out)) return false;
        _model->meshes.push_back(std::move(out));
        return true;
    }

    // Of a vertex's floats, 0 to 3 are bone indices and 4 to 7 their weights; slots left over stay
    // at bone 0 with weight 0.
    bool readSkin(const aiMesh& mesh, const Instance& instance, MeshData* out) {
        out->skin.assign(mesh.mNumVertices * MeshData::kSkinFloatsPerVertex, 0.0f);
        std::vector<int> used(mesh.mNumVertices, 0);
        if (!mesh.HasBones()) {  // moves with its node, as one rigid part
            // The offset is the identity because the vertices are already in the node's own space;
            // weight 1 on this one bone makes the mesh follow the node.
            const int bone = boneFor(instance.nodeIndex, Mat4());
            for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
                out->skin[v * MeshData::kSkinFloatsPerVertex] = static_cast<float>(bone);
                out->skin[v * MeshData::kSkinFloatsPerVertex + 4] = 1.0f;
            }
            return true;
        }
        for (unsigned b = 0; b < mesh.mNumBones; ++b) {
            const aiBone& source = *mesh.mBones[b];
            const int node = _model->findNode(source.mName.C_Str());
            if (node < 0) return fail("a bone names no node");
            const int bone = boneFor(node, toMat4(source.mOffsetMatrix));
            for (unsigned w = 0; w < source.mNumWeights; ++w) {
                const aiVertexWeight& weight = source.mWeights[w];
                if (weight.mVertexId >= mesh.mNumVertices) return fail("a bone weighs a vertex that is not there");
                // A zero weight would otherwise take up one of the four slots.
                if (weight.mWeight == 0) continue;
                int& slot = used[weight.mVertexId];
                float* skin = &out->skin[weight.mVertexId * MeshData::kSkinFloatsPerVertex];
                if (slot < 4) {
                    skin[slot] = static_cast<float>(bone);
                    skin[4 + slot] = weight.mWeight;
                    ++slot;
                } else {  // keep the four heaviest
                    float* lightest = std::min_element(skin + 4, skin + 8);
                    // With 0.4, 0.3, 0.2 and 0.04 held, a fifth weight of 0.06 takes the slot of
                    // the 0.04, bone and weight together. An equal weight changes nothing.
                    if (weight.mWeight > *lightest) {
                        skin[lightest - (skin + 4)] = static_cast<float>(bone);
                        *lightest = weight.mWeight;
                    }
                }
            }
        }
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            float* skin = &out->skin[v * MeshData::kSkinFloatsPerVertex];
            // A vertex that no bone weighs has sum 0 and is refused below. That test is a negated
            // range, so a NaN sum, which fails both comparisons, is refused too.
            const float sum = skin[4] + skin[5] + skin[6] + skin[7];
            // The format's weights sum to 1; less means the importer dropped a weight whose
            // joint was not in the skin.
            if (!(sum > 0.99f && sum < 1.01f)) return fail("a vertex's bone weights do not sum to 1 (a joint out of range?)");
            // Takes out the remaining error: 0.5, 0.3 and 0.195 sum to 0.995, and the 0.5 becomes
            // about 0.5025.
            for (int k = 4; k < 8; ++k) skin[k] /= sum;
        }
        return true;
    }

    // Turns ticks into seconds: at 1000 ticks per second, a key at tick 500 lands at 0.5. A null
    // list gives no keys, whatever count says.
    template <typename In, typename Out, typename Convert>
    static std::vector<ModelKey<Out>> readKeys(const In* keys, unsigned count, double ticksPerSecond, Convert convert) {
        std::vector<ModelKey<Out>> out;
        if (!keys) return out;
        out.reserve(count);
        for (unsigned k = 0; k < count; ++k) {
            out.push_back({static_cast<float>(keys[k].mTime / ticksPerSecond), convert(keys[k].mValue)});
        }
        return out;
    }

    void readAnimation(const aiAnimation& source) {
        ModelAnimation animation;
        animation.name = source.mName.C_Str();
        // Without a rate a tick counts as one second, which also keeps the divisions away from
        // zero.
        const double ticksPerSecond = source.mTicksPerSecond > 0 ? source.mTicksPerSecond : 1.0;
        animation.duration = static_cast<float>(source.mDuration / ticksPerSecond);
        float lastKey = 0;
        for (unsigned c = 0; c < source.mNumChannels; ++c) {
            const aiNodeAnim* channel = source.mChannels[c];
            if (!channel) continue;
            ModelChannel out;
            out.nodeName = channel->mNodeName.C_Str();
            out.positions = readKeys<aiVectorKey, Vec3>(channel->mPositionKeys, channel->mNumPositionKeys,
                                                        ticksPerSecond, toVec3);
            out.rotations = readKeys<aiQuatKey, Quaternion>(channel->mRotationKeys, channel->mNumRotationKeys,
                                                            ticksPerSecond, toQuaternion);
            out.scales = readKeys<aiVectorKey, Vec3>(channel->mScalingKeys, channel->mNumScalingKeys, ticksPerSecond,
                                                     toVec3);
            // Rotations have a different key type and cannot join this list, so they follow
            // separately. Taking back() as the latest key relies on the keys being in time order.
            for (auto* keys : {&out.positions, &out.scales}) {
                if (!keys->empty()) lastKey = std::max(lastKey, keys->back().time);
            }
            if (!out.rotations.empty()) lastKey = std::max(lastKey, out.rotations.back().time);
            animation.channels.push_back(std::move(out));
        }
        // A duration that is zero, negative or NaN gives way to the time of the last key over all
        // channels.
        if (!(animation.duration > 0)) animation.duration = lastKey;
        _model->animations.push_back(std::move(animation));
    }

    const aiScene* _scene;
    ModelData* _model;
    bool _animated = false;
    std::vector<Instance> _instances;
};

}  // namespace

bool readGltfModel(const std::string& path, ModelData* model) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path);
    if (fullPath.empty()) {
        log::error("Model %s: no such file", path.c_str());
        return false;
    }
    {
        // Lives in a block of its own, so this Data is gone before the importer reads the file
        // again through PackIOSystem.
        const Data data = files->getDataFromFile(fullPath);
        if (data.getSize() > kMaxFileBytes) {
            log::error("Model %s: over %zu bytes", path.c_str(), kMaxFileBytes);
            return false;
        }
        const std::string fault = gltfStructureFault(data);
        if (!fault.empty()) {
            log::error("Model %s: %s", path.c_str(), fault.c_str());
            return false;
        }
    }
    const size_t slash = fullPath.find_last_of('/');
    Assimp::Importer importer;
    // The importer takes the handler over and deletes it. The folder is cut from the full path,
    // the same one given to ReadFile, so that allowed() compares like with like: "res/hero/a.gltf"
    // gives "res/hero/".
    importer.SetIOHandler(new PackIOSystem(slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1)));
    importer.SetPropertyInteger(AI_CONFIG_PP_LBW_MAX_WEIGHTS, 4);
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // SortByPType splits meshes of mixed primitives, which lets the removal set above drop the
    // points and lines. LimitBoneWeights works with the limit of 4 set above.
    const unsigned flags = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_SortByPType |
                           aiProcess_LimitBoneWeights | aiProcess_ValidateDataStructure | aiProcess_FlipUVs;
    listenToImporterWarnings();
    std::vector<std::string> warnings;
    // Points at a local list, so it must be null again before this function returns.
    g_importWarnings = &warnings;
    const aiScene* scene = importer.ReadFile(fullPath, flags);
    g_importWarnings = nullptr;
    if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
        log::error("Model %s: %s", path.c_str(), scene ? "incomplete" : importer.GetErrorString());
        return false;
    }
    for (const std::string& warning : warnings) {
        // ReadFile can succeed and still leave such a message, so the text is searched, in both
        // spellings. Other warnings do not stop the load.
        if (warning.find("out-of-range") != std::string::npos || warning.find("out of range") != std::string::npos) {
            log::error("Model %s: %s", path.c_str(), warning.c_str());
            return false;
        }
    }
    // Set before the Reader runs, as its fail() logs this name.
    model->source = path;
    return Reader(scene, model).read();
}

}  // namespace engine
