// glTF models (skinned 3D sprites): read the file (".glb" when it starts with the binary
// magic, else ".gltf"); a model read fits together: every index names a vertex of its mesh,
// every skin entry a bone of the model, and no more bones than the skinning program holds.
#include "engine/nodes/GltfModel.h"
#include "support/FuzzSupport.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Files);
    salon_fuzz::QuietLog quiet;
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    engine::ModelData model;
    if (!engine::readGltfModel(salon_fuzz::writeInput(binary ? "fuzz_model.glb" : "fuzz_model.gltf", data, size),
                               &model))
        return 0;
    if (model.bones.size() > static_cast<size_t>(engine::ModelData::kMaxBones)) std::abort();
    for (const engine::MeshData& mesh : model.meshes) {
        if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) std::abort();
        for (uint16_t index : mesh.indices) {
            if (index >= mesh.getVertexCount()) std::abort();
        }
        if (!mesh.skin.empty() && mesh.skin.size() != mesh.getVertexCount() * engine::MeshData::kSkinFloatsPerVertex)
            std::abort();
        for (size_t v = 0; v < mesh.skin.size(); v += engine::MeshData::kSkinFloatsPerVertex) {
            for (int k = 0; k < 4; ++k) {
                if (!(mesh.skin[v + k] >= 0 && mesh.skin[v + k] < static_cast<float>(model.bones.size()))) std::abort();
            }
        }
    }
    for (const engine::ModelBone& bone : model.bones) {
        if (bone.node < 0 || static_cast<size_t>(bone.node) >= model.nodes.size()) std::abort();
    }
    return 0;
}
