#pragma once
// A tiled map read from a TMX file (the map editor's XML format; what is read and what is
// refused: TMXReader.h): a node whose children are its tile layers (TMXLayer.h), in file
// order at local z 0, 1, 2, ...; its content size is map size x tile size, its anchor (0, 0).
// Object groups and properties are kept to be read by name; objects are not drawn.
//
// create() answers null (one logged error naming the file) when the file is refused or a
// tileset's picture does not load. A layer holding a tile id that no tileset has is left
// empty (logged), the rest of the map stays.
#include "engine/base/Value.h"
#include "engine/scene/Node.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXMapInfo.h"

#include <string>
#include <vector>

namespace engine {

class TMXTiledMap : public Node {
public:
    static TMXTiledMap* create(const std::string& tmxFile);

    bool initWithTMXFile(const std::string& tmxFile);

    const std::string& getFileName() const { return _file; }
    // Tiles across and down.
    Size getMapSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    // Pixels (design units) of one cell.
    const Size& getTileSize() const { return _tileSize; }
    const std::string& getMapOrientation() const { return _orientation; }
    const std::vector<TMXTilesetInfo>& getTilesets() const { return _tilesets; }

    // The first tile layer of the name; null when there is none.
    TMXLayer* getLayer(const std::string& name) const;
    // The tile layers in file order.
    const std::vector<TMXLayer*>& getLayers() const { return _layers; }

    // The first object group of the name; null when there is none.
    const TMXObjectGroupInfo* getObjectGroup(const std::string& name) const;
    const std::vector<TMXObjectGroupInfo>& getObjectGroups() const { return _objectGroups; }
    // An object's rectangle in the map node's space (y up), its group's offset included.
    Rect getObjectRect(const TMXObjectGroupInfo& group, const TMXObjectInfo& object) const;

    // Map properties; Value() when absent.
    Value getProperty(const std::string& name) const;
    const ValueMap& getProperties() const { return _properties; }

private:
    std::string _file;
    std::string _orientation;
    int _width = 0, _height = 0;
    Size _tileSize;
    std::vector<TMXTilesetInfo> _tilesets;
    std::vector<TMXLayer*> _layers;  // children
    std::vector<TMXObjectGroupInfo> _objectGroups;
    ValueMap _properties;
};

}  // namespace engine
