#pragma once
// Reads a TMX map file (the map editor's XML format, on tinyxml2) into a TMXMapInfo.
//
// Read: orthogonal maps (map size, tile size, properties); tilesets with firstgid, tile size,
// spacing, margin, tile offset and one picture each, inline or in an external .tsx file;
// tile layers (also inside group layers, whose opacity, visibility and offset they take
// on) with their data in every encoding the editor writes (TMXLayerData.h), opacity,
// visibility, offset and properties; object groups with their objects (id, name, type,
// rectangle, rotation, tile id, shape and points, properties). Image layers and per-tile
// data of a tileset are passed over.
//
// Files named inside a map (tileset files, pictures) are relative to the file naming them;
// an absolute name, or one that climbs above the folder the map's own name starts in, is
// refused: the map cannot reach files outside its pack.
//
// Refused (false, one logged error naming the file): a file that cannot be read or is not
// XML, a root other than <map>, an orientation other than orthogonal (isometric, staggered,
// hexagonal), an infinite map, a map size outside 1..tmx::kMaxTilesPerSide tiles a side, a
// tile size outside 1..tmx::kMaxTilePixels, more than tmx::kMaxCells cells over all layers,
// a tileset without firstgid or picture or with a bad tile size, a tileset file that cannot
// be read, a path that is refused.
// Left empty (one logged error naming the file and the layer): a layer whose size is out of
// range, whose <data> is missing, or whose data is broken (a bad base64, zlib or gzip stream,
// an unknown encoding, a number of tiles other than its size). Tile ids that no tileset has
// are checked once the pictures' sizes are known (TMXMapInfo::dropLayersWithUnknownTiles).
#include "engine/tilemap/TMXMapInfo.h"

#include <cstddef>
#include <string>

namespace engine {

class TMXReader {
public:
    // Reads the file through the file utilities (so scrambled pack files read as well).
    static bool readFile(const std::string& file, TMXMapInfo& out);
    // Reads the text of a map; file names it in log lines and is where its relative names
    // start.
    static bool readText(const char* text, size_t size, const std::string& file, TMXMapInfo& out);

    // The name of source written in a file of folder (ending in '/' or empty) with "." and
    // ".." resolved; false when source is absolute or climbs above folder's start.
    static bool resolvePath(const std::string& folder, const std::string& source, std::string& out);
};

}  // namespace engine
