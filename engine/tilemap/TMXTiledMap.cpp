/*
 * Builds the map node from a file: reads it, loads the tilesets' pictures, adds one child per tile
 * layer and keeps the rest of the data for lookups by name. The order in initWithTMXFile matters:
 * pictures fix the grids, grids decide which tile ids exist, and only then are layers made.
 */
#include "engine/tilemap/TMXTiledMap.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/renderer/TextureCache.h"
#include "engine/tilemap/TMXReader.h"

#include <utility>

namespace engine {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    return createWithInit<TMXTiledMap>([&](TMXTiledMap* map) { return map->initWithTMXFile(tmxFile); });
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
    if (!Node::init()) return false;
    TMXMapInfo info;
    if (!TMXReader::readFile(tmxFile, info)) return false;
    std::vector<RefPtr<Texture2D>> textures;
    for (TMXTilesetInfo& tileset : info.tilesets) {
        Texture2D* texture = FileUtils::getInstance()->isFileExist(tileset.imagePath)
                                 ? TextureCache::getInstance()->addImage(tileset.imagePath)
                                 : nullptr;
        if (!texture) {
            log::error("TMX %s: tileset \"%s\": the picture \"%s\" does not load; the map is refused", tmxFile.c_str(),
                       tileset.name.c_str(), tileset.imagePath.c_str());
            return false;
        }
        // The picture's own size decides the grid, whatever the file says.
        tileset.imageSize = Size(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
        tileset.computeGrid();
        // One texture per tileset in the same order, so an index is good for both lists.
        textures.emplace_back(texture);
    }
    // Needs the final grids and must come before the layers take their tiles.
    info.dropLayersWithUnknownTiles();
    _file = tmxFile;
    _orientation = info.orientation;
    _width = info.width;
    _height = info.height;
    _tileSize = info.tileSize;
    setAnchorPoint(Vec2::ZERO);
    setContentSize(Size(_width * _tileSize.width, _height * _tileSize.height));
    int z = 0;
    for (TMXLayerInfo& layerInfo : info.layers) {
        // Each layer's data is moved out, but info.tilesets has to stay whole until the loop ends,
        // as create is given info too.
        TMXLayer* layer = TMXLayer::create(info, std::move(layerInfo), textures);
        if (!layer) return false;
        // Rising z keeps the layers in file order.
        addChild(layer, z++);
        _layers.push_back(layer);
    }
    _tilesets = std::move(info.tilesets);
    _objectGroups = std::move(info.objectGroups);
    _properties = std::move(info.properties);
    return true;
}

// If several layers share a name, the first in file order is returned.
TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    for (TMXLayer* layer : _layers)
        if (layer->getLayerName() == name) return layer;
    return nullptr;
}

// The pointer leads into _objectGroups, so it must not outlive the map.
const TMXObjectGroupInfo* TMXTiledMap::getObjectGroup(const std::string& name) const {
    for (const TMXObjectGroupInfo& group : _objectGroups)
        if (group.name == name) return &group;
    return nullptr;
}

// Turns y down into y up. In a map 320 pixels high, an object at y 64 with height 32 has its
// bottom at 96 and gets y 224; a tile object at y 64 gets 256.
Rect TMXTiledMap::getObjectRect(const TMXObjectGroupInfo& group, const TMXObjectInfo& object) const {
    const float mapHeight = _height * _tileSize.height;
    const float x = object.rect.origin.x + group.offset.x;
    const float top = object.rect.origin.y + group.offset.y;
    // A tile object's y is its bottom edge; every other object's is its top edge.
    const float bottom = object.shape == TMXObjectInfo::Shape::TILE ? top : top + object.rect.size.height;
    return Rect(x, mapHeight - bottom, object.rect.size.width, object.rect.size.height);
}

// An unknown name gives a default Value, not an error.
Value TMXTiledMap::getProperty(const std::string& name) const {
    auto found = _properties.find(name);
    return found == _properties.end() ? Value() : found->second;
}

}  // namespace engine
