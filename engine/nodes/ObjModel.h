#pragma once
// Reader of Wavefront OBJ models, the 3D model format of the engine.
//
// Read: "v x y z" positions, "vt u v" texture coordinates, "f" faces of three or more
// corners ("v", "v/vt", "v/vt/vn" or "v//vn"; negative numbers count back from the last
// element read), and "o name" / "g name", each of which starts a new mesh. Polygons are cut
// into triangles fanning out from their first corner. Normals, materials, smoothing groups,
// lines and points are skipped: the engine draws models unlit and sets their textures in code.
//
// Texture coordinates are turned to the engine's convention (t = 0 at the picture's top).
// Faces before any "o" or "g" go to a mesh named "default"; a name without faces is dropped.
//
// Failures (logged with the file and line): a missing or empty file, a number that does not
// read, a corner that names an element not read yet, a face of fewer than three corners, a
// mesh of more than 65535 distinct corners (indices are 16-bit), a model without faces.
#include "engine/math/AABB.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct MeshData {
    static constexpr int kFloatsPerVertex = 5;      // x, y, z, u, v
    static constexpr int kSkinFloatsPerVertex = 8;  // 4 bone numbers, then their 4 weights

    std::string name;
    std::vector<float> vertices;
    // Empty for a mesh drawn as it stands; else per vertex the model's bones (ModelData.h)
    // that move it and their weights (summing to 1; unused places weigh 0).
    std::vector<float> skin;
    std::vector<uint16_t> indices;  // three per triangle
    AABB aabb;                      // of the positions the faces use

    size_t getVertexCount() const { return vertices.size() / kFloatsPerVertex; }
};

// The meshes of the file (resolved by FileUtils), in file order; false when it fails.
bool readObjModel(const std::string& path, std::vector<MeshData>* meshes);
// The same from text; source names it in logged errors.
bool parseObjModel(const std::string& text, const std::string& source, std::vector<MeshData>* meshes);

}  // namespace engine
