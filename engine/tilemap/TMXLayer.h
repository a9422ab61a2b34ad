#pragma once
// One tile layer of a tiled map (TMXTiledMap.h), a child of the map node.
//
// The layer covers the map (content size: map size x tile size; tile (0, 0) at the top-left,
// so row r lies at y = (layer height - r - 1) x tile height). A tile whose tileset's tiles are
// larger than the map's cells is drawn from its cell's bottom-left corner up and to the
// right, moved by the tileset's tile offset. The three flip bits of a tile id mirror the tile
// the map editor's way: diagonal first (the picture's x and y swap), then horizontal, then
// vertical.
//
// Drawing: the quads of each tileset are built once (again after a tile, the colour or the
// opacity changed) and go to the renderer as one command per tileset (split every
// kMaxQuadsPerCommand quads), so a layer of one tileset is one draw call. Colour and opacity
// tint the tiles (cascading from the map when the map cascades); a layer of opacity 0 or
// hidden draws nothing.
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/tilemap/TMXMapInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class TMXLayer : public Node {
public:
    static constexpr size_t kMaxQuadsPerCommand = 16383;  // 16-bit indices of one command

    // The layer's tiles are taken from layer (moved); tilesets and their textures, index by
    // index, are the map's.
    static TMXLayer* create(const TMXMapInfo& map, TMXLayerInfo&& layer, const std::vector<RefPtr<Texture2D>>& textures);

    const std::string& getLayerName() const { return _name; }
    // Tiles across and down.
    Size getLayerSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    const Size& getMapTileSize() const { return _mapTileSize; }

    // The tile id at (column, row) without its flags (0: none, or outside the layer); flags
    // (may be null) gets the flip bits.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags = nullptr) const;
    // Puts a tile (gid 0 clears the cell). False (logged) outside the layer, for a gid no
    // tileset of the map has, or on a layer left empty when it was read.
    bool setTileGID(uint32_t gid, const Vec2& tileCoordinate, uint32_t flags = 0);
    // Where a cell's bottom-left corner lies in the layer's space (offsets aside).
    Vec2 getPositionAt(const Vec2& tileCoordinate) const;
    // Cells that hold a tile.
    size_t getTileCount() const;

    Value getProperty(const std::string& name) const;
    const ValueMap& getProperties() const { return _properties; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    void updateColor() override { _quadsDirty = true; }

private:
    struct Batch {
        RefPtr<Texture2D> texture;
        std::vector<V3F_C4B_T2F_Quad> quads;
    };

    bool initWithLayer(const TMXMapInfo& map, TMXLayerInfo&& layer, const std::vector<RefPtr<Texture2D>>& textures);
    int indexOfTileset(uint32_t tile) const;
    void buildQuads();
    V3F_C4B_T2F_Quad quadOf(int column, int row, uint32_t tile, const TMXTilesetInfo& tileset, const Texture2D& texture,
                            const Color4B& color) const;

    std::string _name;
    int _width = 0, _height = 0;
    Size _mapTileSize;
    std::vector<uint32_t> _tiles;  // empty: the layer was left empty when read
    std::vector<TMXTilesetInfo> _tilesets;
    std::vector<Batch> _batches;  // one per tileset
    ValueMap _properties;
    bool _quadsDirty = true;
};

}  // namespace engine
