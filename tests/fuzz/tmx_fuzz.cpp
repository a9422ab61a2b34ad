// TMX tiled maps: read the file (tilesets inline or as pack .tsx files, every layer encoding,
// object groups), then size every tileset's grid as the map node does once its picture is
// loaded and drop the layers with unknown tiles. Every layer kept has exactly one tile per
// cell, every tile left is in a tileset, and every tile's rectangle lies inside its picture.
#include "engine/tilemap/TMXReader.h"
#include "support/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Files);
    salon_fuzz::QuietLog quiet;
    engine::TMXMapInfo map;
    if (!engine::TMXReader::readFile(salon_fuzz::writeInput("fuzz_map.tmx", data, size), map)) return 0;
    if (map.width < 1 || map.height < 1 || map.width > engine::tmx::kMaxTilesPerSide ||
        map.height > engine::tmx::kMaxTilesPerSide)
        std::abort();
    for (engine::TMXTilesetInfo& tileset : map.tilesets) {
        // No picture is loaded here: one of the file's size, or a small one when it has none.
        if (tileset.imageSize.width <= 0 || tileset.imageSize.height <= 0) tileset.imageSize = engine::Size(64, 64);
        tileset.computeGrid();
    }
    map.dropLayersWithUnknownTiles();
    for (const engine::TMXLayerInfo& layer : map.layers) {
        if (layer.tiles.empty()) continue;
        if (layer.tiles.size() != static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height)) std::abort();
        for (const uint32_t tile : layer.tiles) {
            if (engine::tmx::gidOf(tile) == 0) continue;
            const engine::TMXTilesetInfo* tileset = map.tilesetForGid(tile);
            if (!tileset) std::abort();
            const engine::Rect rect = tileset->rectForLocalId(engine::tmx::gidOf(tile) - tileset->firstGid);
            if (rect.origin.x < 0 || rect.origin.y < 0 || rect.getMaxX() > tileset->imageSize.width + 0.5f ||
                rect.getMaxY() > tileset->imageSize.height + 0.5f)
                std::abort();
        }
    }
    return 0;
}
