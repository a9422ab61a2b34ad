#pragma once
// Checks of a glTF file that the importer does not make before it trusts the file, so that a
// malformed file is refused instead of crashing or exhausting the reader:
//  - a binary file (".glb"): a 12-byte header ("glTF", version 2, the file's own length),
//    then chunks of a length (a multiple of 4) and a type, the first one JSON, each inside
//    the file;
//  - the JSON: every reference by number (scene nodes, node children, meshes and skins,
//    primitive attributes and indices, accessor buffer views, view buffers, skin joints and
//    matrices, animation samplers, their inputs and outputs, channel targets) names an
//    existing element; every skin has its inverse bind matrices (the importer fails on a
//    skin without them).
// JSON that does not parse is left to the importer, which refuses it.
#include "engine/base/Data.h"

#include <string>

namespace engine {

// Empty when the file passes; else what is wrong, for the logged error.
std::string gltfStructureFault(const Data& file);

}  // namespace engine
