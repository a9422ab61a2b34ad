#pragma once
// What a TMX map file (the map editor's XML format) says, before anything is drawn: the
// map, its tilesets, its tile layers in file order and its object groups. No GL here; the
// reader (TMXReader.h) fills it and the map node (TMXTiledMap.h) draws from it.
//
// Coordinates are the editor's: pixels from the map's top-left corner, y down. Tile
// coordinates are (column, row), row 0 at the top.
//
// A tile id (gid) in a layer carries flags in its top bits: horizontal, vertical and
// diagonal flip (and a hexagonal rotation bit that orthogonal maps ignore). Without them it
// is 0 for no tile, else firstGid + local id in the tileset with the largest firstGid not
// above it.
#include "engine/base/Value.h"
#include "engine/math/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

namespace tmx {
constexpr uint32_t kFlippedHorizontally = 0x80000000u;
constexpr uint32_t kFlippedVertically = 0x40000000u;
constexpr uint32_t kFlippedDiagonally = 0x20000000u;
constexpr uint32_t kRotatedHexagonal120 = 0x10000000u;
constexpr uint32_t kFlipMask = kFlippedHorizontally | kFlippedVertically | kFlippedDiagonally;
constexpr uint32_t kFlagMask = kFlipMask | kRotatedHexagonal120;

// Limits on what a file may ask for (outside input): tiles a side of a map or layer, pixels a
// side of a tile, tile cells over all layers of one map, points of one polygon.
constexpr int kMaxTilesPerSide = 4096;
constexpr int kMaxTilePixels = 4096;
constexpr size_t kMaxCells = size_t(1) << 22;
constexpr size_t kMaxPolygonPoints = 65536;

inline uint32_t gidOf(uint32_t tile) { return tile & ~kFlagMask; }
}  // namespace tmx

struct TMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    Size tileSize;     // pixels
    int spacing = 0;   // pixels between tiles of the picture
    int margin = 0;    // pixels around the tiles of the picture
    Vec2 tileOffset;   // pixels, y down: where its tiles are drawn from their cells
    std::string imagePath;  // the picture, as the file utilities find it (relative to the map's folder)
    Size imageSize;         // pixels; from the file, replaced by the picture's own once loaded
    // From imageSize, tileSize, spacing and margin (computeGrid).
    int columns = 0;
    uint32_t tileCount = 0;

    // Columns and tile count of the picture as it is now sized.
    void computeGrid();
    // The rectangle of the picture (pixels, from its top-left) of a local tile id.
    Rect rectForLocalId(uint32_t localId) const;
};

struct TMXLayerInfo {
    std::string name;
    int width = 0, height = 0;   // tiles
    std::vector<uint32_t> tiles;  // row by row from the top, width * height; empty: left empty
    bool visible = true;
    float opacity = 1;  // 0..1
    Vec2 offset;        // pixels, y down
    ValueMap properties;
};

struct TMXObjectInfo {
    enum class Shape { RECTANGLE, ELLIPSE, POINT, POLYGON, POLYLINE, TEXT, TILE };
    int id = 0;
    std::string name;
    std::string type;
    Rect rect;  // x, y, width, height in map pixels, y down (a tile object's y is its bottom)
    float rotation = 0;  // degrees, clockwise
    uint32_t gid = 0;    // tile objects, with its flip flags
    bool visible = true;
    Shape shape = Shape::RECTANGLE;
    std::vector<Vec2> points;  // polygons and polylines, from (x, y)
    ValueMap properties;
};

struct TMXObjectGroupInfo {
    std::string name;
    bool visible = true;
    float opacity = 1;
    Vec2 offset;
    std::vector<TMXObjectInfo> objects;
    ValueMap properties;
};

struct TMXMapInfo {
    std::string file;         // as it was asked for (named in every log line)
    std::string orientation;  // "orthogonal" (the only one read)
    int width = 0, height = 0;  // tiles
    Size tileSize;              // pixels
    std::vector<TMXTilesetInfo> tilesets;  // by rising firstGid
    std::vector<TMXLayerInfo> layers;      // file order
    std::vector<TMXObjectGroupInfo> objectGroups;
    ValueMap properties;

    // The tileset a tile id (flags allowed) belongs to; null for 0 and for ids no tileset
    // has (beyond the last tile of the tileset it falls in).
    const TMXTilesetInfo* tilesetForGid(uint32_t tile) const;
    // Empties every layer holding a tile id that no tileset has: one logged error naming the
    // file and the layer each. Run once the tilesets' grids are known.
    void dropLayersWithUnknownTiles();
};

}  // namespace engine
