// OBJ models (3D sprites): read the file; every index of a mesh read names one of its corners.
#include "engine/nodes/ObjModel.h"
#include "support/FuzzSupport.h"

#include <cstdlib>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Files)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Files);
    salon_fuzz::QuietLog quiet;
    std::vector<engine::MeshData> meshes;
    if (!engine::readObjModel(salon_fuzz::writeInput("fuzz_model.obj", data, size), &meshes)) return 0;
    for (const engine::MeshData& mesh : meshes) {
        if (mesh.indices.size() % 3 != 0) std::abort();
        for (uint16_t index : mesh.indices) {
            if (index >= mesh.getVertexCount()) std::abort();
        }
    }
    return 0;
}
