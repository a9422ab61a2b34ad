/*
 * Works out how many tiles a picture holds, and leads from a tile id to its tileset and its
 * rectangle. Lookups rely on the tileCount that computeGrid stores and on tilesets standing by
 * rising firstGid, so both must be in place before tilesetForGid or dropLayersWithUnknownTiles
 * runs.
 */
#include "engine/tilemap/TMXMapInfo.h"

#include "engine/platform/Log.h"

#include <algorithm>

namespace engine {

namespace {
// Tiles along one side of a picture: the first starts after the margin, the others after
// spacing each.
uint64_t tilesAlong(float image, float tile, int spacing, int margin) {
    const double room = static_cast<double>(image) - 2.0 * margin;
    if (tile <= 0 || room < tile) return 0;
    // One spacing is added because the last tile has none after it: 102 pixels with margin 1,
    // spacing 2 and tile 32 give (100 + 2) / 34 = 3.
    return static_cast<uint64_t>((room + spacing) / (static_cast<double>(tile) + spacing));
}
}  // namespace

void TMXTilesetInfo::computeGrid() {
    const uint64_t across = tilesAlong(imageSize.width, tileSize.width, spacing, margin);
    const uint64_t down = tilesAlong(imageSize.height, tileSize.height, spacing, margin);
    columns = static_cast<int>(std::min<uint64_t>(across, INT32_MAX));
    tileCount = static_cast<uint32_t>(std::min<uint64_t>(across * down, tmx::gidOf(UINT32_MAX)));
}

Rect TMXTilesetInfo::rectForLocalId(uint32_t localId) const {
    // A picture too small for one tile has 0 columns, which would divide by zero below.
    if (columns <= 0) return Rect();
    const uint32_t column = localId % static_cast<uint32_t>(columns);
    const uint32_t row = localId / static_cast<uint32_t>(columns);
    return Rect(margin + column * (tileSize.width + spacing), margin + row * (tileSize.height + spacing),
                tileSize.width, tileSize.height);
}

const TMXTilesetInfo* TMXMapInfo::tilesetForGid(uint32_t tile) const {
    const uint32_t gid = tmx::gidOf(tile);
    if (gid == 0) return nullptr;
    for (auto it = tilesets.rbegin(); it != tilesets.rend(); ++it) {
        // The first match from the back decides: with firstGid 1 (4 tiles) and 10, id 7 gives
        // null.
        if (it->firstGid <= gid) return gid - it->firstGid < it->tileCount ? &*it : nullptr;
    }
    return nullptr;
}

void TMXMapInfo::dropLayersWithUnknownTiles() {
    for (TMXLayerInfo& layer : layers) {
        for (const uint32_t tile : layer.tiles) {
            if (tmx::gidOf(tile) == 0 || tilesetForGid(tile)) continue;
            log::error("TMX %s: layer \"%s\": tile id %u is in no tileset; the layer is left empty", file.c_str(),
                       layer.name.c_str(), tmx::gidOf(tile));
            // Clearing ends the validity of the loop's iterators, so the break must follow at
            // once.
            layer.tiles.clear();
            break;
        }
    }
}

}  // namespace engine
