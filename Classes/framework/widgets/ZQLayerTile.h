#pragma once
// A grid of columns x rows copies of one tile image, drawn through one sprite batch. The
// layer's own content size stays as it is; its content rectangle is the grid's.
//
// Main thread only.
#include "framework/widgets/ZQLayer.h"

#include <string>

namespace engine {
class SpriteBatchNode;
}

class ZQLayerTile : public ZQLayer {
public:
    // Null when the tile image cannot be loaded.
    static ZQLayerTile* create(const char* file, float scale, int columns, int rows);
    bool init() override;

    // The grid, (0, 0) to (columns x tile width, rows x tile height) in the layer's space, in
    // world space.
    void initContentRectInWorldEdge(float* minX, float* minY, float* maxX, float* maxY) override;

    // One tile's size after scaling, and the grid's.
    float getOneTileWidth() const { return _tileWidth; }
    float getOneTileHeight() const { return _tileHeight; }
    float getTileWidth() const { return _columns * _tileWidth; }
    float getTileHeight() const { return _rows * _tileHeight; }
    const std::string& getTileSpriteFileName() const { return _file; }

private:
    ZQLayerTile(const char* file, float scale, int columns, int rows);

    engine::SpriteBatchNode* _batch = nullptr;  // a child
    float _scale;
    int _columns;
    int _rows;
    float _tileWidth = 0;
    float _tileHeight = 0;
    std::string _file;
};
