#pragma once
// The tiles of a layer's <data> element, in every encoding the map editor writes: CSV,
// base64 of little-endian 32-bit ids (uncompressed, zlib or gzip), and <tile gid="..."/>
// elements (no encoding). Used by the TMX reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace engine::tmx {

// Exactly count tile ids into tiles, or false with a short reason in error (tiles empty):
// an unknown encoding or compression, a broken base64 or compressed stream, a number that is
// not a 32-bit id, or a number of tiles other than count.
bool decodeTileData(const tinyxml2::XMLElement& data, size_t count, std::vector<uint32_t>& tiles,
                    std::string& error);

}  // namespace engine::tmx
