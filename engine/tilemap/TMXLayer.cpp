/*
 * Holds one layer's grid of tile ids and turns it into textured quads for the renderer.
 * initWithLayer takes over the tiles and gives each tileset a batch with its texture. Changing a
 * tile or the colour only sets _quadsDirty; the next draw that gets past its early return rebuilds
 * the quads through indexOfTileset and quadOf, then submits them batch by batch. Tileset, texture
 * and batch share one index.
 */
#include "engine/tilemap/TMXLayer.h"

#include "engine/nodes/QuadColor.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

TMXLayer* TMXLayer::create(const TMXMapInfo& map, TMXLayerInfo&& layer, const std::vector<RefPtr<Texture2D>>& textures) {
    return createWithInit<TMXLayer>(
        [&](TMXLayer* node) { return node->initWithLayer(map, std::move(layer), textures); });
}

bool TMXLayer::initWithLayer(const TMXMapInfo& map, TMXLayerInfo&& layer,
                             const std::vector<RefPtr<Texture2D>>& textures) {
    // _batches is indexed by tileset, so a texture count that differs from the tilesets would
    // break the lookup in buildQuads.
    if (!Node::init() || textures.size() != map.tilesets.size()) return false;
    _name = std::move(layer.name);
    _width = layer.width;
    _height = layer.height;
    _mapTileSize = map.tileSize;
    _tiles = std::move(layer.tiles);
    _tilesets = map.tilesets;
    _properties = std::move(layer.properties);
    _batches.resize(textures.size());
    for (size_t i = 0; i < textures.size(); ++i) _batches[i].texture = textures[i];
    setContentSize(Size(map.width * map.tileSize.width, map.height * map.tileSize.height));
    setPosition(layer.offset.x, -layer.offset.y);  // the editor's offsets point down
    // Clamped first so the cast cannot wrap; 0.5 becomes 127.5 and rounds to 128.
    setOpacity(static_cast<uint8_t>(std::lround(std::clamp(layer.opacity, 0.0f, 1.0f) * 255)));
    setVisible(layer.visible);
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

namespace {
bool cellOf(const Vec2& coordinate, int width, int height, size_t& index) {
    // Written as a negated test so that NaN fails as well. Fractions are cut off: (3.7, 2) in a
    // layer 10 wide is index 23.
    if (!(coordinate.x >= 0 && coordinate.y >= 0 && coordinate.x < width && coordinate.y < height)) return false;
    index = static_cast<size_t>(coordinate.y) * static_cast<size_t>(width) + static_cast<size_t>(coordinate.x);
    return true;
}
}  // namespace

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags) const {
    size_t index = 0;
    const uint32_t tile = !_tiles.empty() && cellOf(tileCoordinate, _width, _height, index) ? _tiles[index] : 0;
    if (flags) *flags = tile & tmx::kFlagMask;
    return tmx::gidOf(tile);
}

bool TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoordinate, uint32_t flags) {
    size_t index = 0;
    if (_tiles.empty() || !cellOf(tileCoordinate, _width, _height, index)) {
        log::error("TMXLayer \"%s\": no cell (%g, %g) to set", _name.c_str(), tileCoordinate.x, tileCoordinate.y);
        return false;
    }
    // Flip bits come from flags alone, and clearing a cell drops them, so an empty cell is stored
    // as plain 0.
    const uint32_t tile = tmx::gidOf(gid) == 0 ? 0 : tmx::gidOf(gid) | (flags & tmx::kFlagMask);
    if (tile != 0 && indexOfTileset(tile) < 0) {
        log::error("TMXLayer \"%s\": tile id %u is in no tileset", _name.c_str(), tmx::gidOf(gid));
        return false;
    }
    if (_tiles[index] != tile) {
        _tiles[index] = tile;
        _quadsDirty = true;
    }
    return true;
}

// Rows count from the top while y points up: in a layer 10 high with tiles of 32, cell (2, 3) lies
// at (64, 192). The coordinate is not checked against the layer's size.
Vec2 TMXLayer::getPositionAt(const Vec2& tileCoordinate) const {
    return Vec2(std::floor(tileCoordinate.x) * _mapTileSize.width,
                (_height - std::floor(tileCoordinate.y) - 1) * _mapTileSize.height);
}

size_t TMXLayer::getTileCount() const {
    return static_cast<size_t>(
        std::count_if(_tiles.begin(), _tiles.end(), [](uint32_t tile) { return tmx::gidOf(tile) != 0; }));
}

Value TMXLayer::getProperty(const std::string& name) const {
    auto found = _properties.find(name);
    return found == _properties.end() ? Value() : found->second;
}

int TMXLayer::indexOfTileset(uint32_t tile) const {
    const uint32_t gid = tmx::gidOf(tile);
    // Searching from the end finds the last tileset that starts at or below the id, which needs
    // them in ascending firstGid order. With tilesets at 1 (100 tiles) and 101 (50 tiles), id 120
    // gives index 1 and id 160 gives -1.
    for (size_t i = _tilesets.size(); i-- > 0;) {
        if (_tilesets[i].firstGid <= gid) return gid - _tilesets[i].firstGid < _tilesets[i].tileCount ? int(i) : -1;
    }
    return -1;
}

V3F_C4B_T2F_Quad TMXLayer::quadOf(int column, int row, uint32_t tile, const TMXTilesetInfo& tileset,
                                  const Texture2D& texture, const Color4B& color) const {
    const Rect rect = tileset.rectForLocalId(tmx::gidOf(tile) - tileset.firstGid);
    const float textureWidth = static_cast<float>(texture.getPixelsWide());
    const float textureHeight = static_cast<float>(texture.getPixelsHigh());
    const float u0 = rect.origin.x / textureWidth, u1 = (rect.origin.x + rect.size.width) / textureWidth;
    const float v0 = rect.origin.y / textureHeight, v1 = (rect.origin.y + rect.size.height) / textureHeight;
    const float x = column * _mapTileSize.width + tileset.tileOffset.x;
    const float y = (_height - row - 1) * _mapTileSize.height - tileset.tileOffset.y;
    const bool horizontal = tile & tmx::kFlippedHorizontally, vertical = tile & tmx::kFlippedVertically;
    const bool diagonal = tile & tmx::kFlippedDiagonally;
    // (dx, dy): the corner in the cell, from its top-left, y down; the picture's point drawn there.
    auto corner = [&](float dx, float dy) {
        // This goes from the cell back to the picture, so the flips are undone in reverse order:
        // mirrors first, then the swap. With the horizontal and diagonal bits, corner (0, 0)
        // becomes (1, 0) and then (0, 1), the picture's bottom-left.
        float sx = horizontal ? 1 - dx : dx;
        float sy = vertical ? 1 - dy : dy;
        if (diagonal) std::swap(sx, sy);
        return V3F_C4B_T2F{Vec3(x + dx * rect.size.width, y + (1 - dy) * rect.size.height, 0), color,
                           Tex2F(u0 + sx * (u1 - u0), v0 + sy * (v1 - v0))};
    };
    // Top-left, bottom-left, top-right, bottom-right; the order has to match the members of the
    // quad.
    return V3F_C4B_T2F_Quad{corner(0, 0), corner(0, 1), corner(1, 0), corner(1, 1)};
}

void TMXLayer::buildQuads() {
    for (Batch& batch : _batches) batch.quads.clear();
    for (int row = 0; row < _height && !_tiles.empty(); ++row) {
        for (int column = 0; column < _width; ++column) {
            const uint32_t tile = _tiles[static_cast<size_t>(row) * _width + column];
            if (tmx::gidOf(tile) == 0) continue;
            const int index = indexOfTileset(tile);
            if (index < 0) continue;  // checked when read and when set
            Batch& batch = _batches[static_cast<size_t>(index)];
            const bool premultiplied = batch.texture->hasPremultipliedAlpha();
            // The tint is baked into the vertices and depends on the texture's alpha mode, so a
            // new colour needs new quads.
            const Color4B color = quadColor(_displayedColor, _displayedOpacity, premultiplied);
            batch.quads.push_back(quadOf(column, row, tile, _tilesets[static_cast<size_t>(index)], *batch.texture, color));
        }
    }
    _quadsDirty = false;
}

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    // Leaving here keeps _quadsDirty set, so changes made while the layer is transparent are built
    // once it shows again.
    if (!renderer || !_glProgramState || _tiles.empty() || _displayedOpacity == 0) return;
    if (_quadsDirty) buildQuads();
    for (const Batch& batch : _batches) {
        const BlendFunc blend =
            batch.texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
        // 40000 quads go out as 16383, 16383 and 7234.
        for (size_t first = 0; first < batch.quads.size(); first += kMaxQuadsPerCommand) {
            const size_t count = std::min(kMaxQuadsPerCommand, batch.quads.size() - first);
            renderer->addQuads(_globalZOrder, batch.texture.get(), _glProgramState, blend, batch.quads.data() + first,
                               count, transform);
        }
    }
}

}  // namespace engine
