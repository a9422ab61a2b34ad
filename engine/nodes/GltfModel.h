#pragma once
// Reader of glTF 2.0 models (".gltf" with its buffers, or one ".glb"), the engine's format for
// skinned, animated models, through assimp.
//
// Read: the triangle meshes of every node (positions, the first texture coordinates, turned
// to the engine's convention: t = 0 at the picture's top), the node tree, the skins and the
// animations' translation, rotation and scale keys (ModelData.h). Materials, cameras, lights,
// morph targets and points or lines are skipped: the engine draws models unlit and sets their
// textures in code. A model without skins and animations is static (node transforms applied
// when read); otherwise every mesh is skinned, a mesh without a skin moving with its node.
// Each vertex keeps its four heaviest bones, their weights summing to 1.
//
// The file and the buffers it names are read through FileUtils (search paths, the resource
// reader); a buffer outside the model's folder is refused.
//
// Failures (logged naming the file): a file or buffer over kMaxFileBytes, the structure
// faults of GltfCheck.h (chunk lengths, references by number), the importer's own (a missing or malformed file or
// buffer, indices beyond the vertices), a model without triangles, a mesh of more than 65535
// vertices (indices are 16-bit), more than ModelData::kMaxBones bones, a bone naming no
// node, keys or weights that are not finite numbers.
#include "engine/nodes/ModelData.h"

#include <string>

namespace engine {

// Model files (and each buffer) are held to this size.
constexpr size_t kMaxFileBytes = 32u << 20;

bool readGltfModel(const std::string& path, ModelData* model);

}  // namespace engine
