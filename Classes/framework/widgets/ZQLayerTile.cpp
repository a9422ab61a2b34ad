/*
 * Fills a layer with copies of one texture, all held by a single batch node. The factory runs init
 * once, which loads the batch, measures the first scaled copy and places the others row by row
 * from the layer's origin. The content rectangle is worked out anew at each request, so it follows
 * the layer's current world transform.
 */
#include "framework/widgets/ZQLayerTile.h"

#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtilsDetail.h"

#include "engine/math/Mat4.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"

#include <algorithm>

using engine::Sprite;
using engine::Vec2;

namespace {
constexpr size_t kBatchCapacity = 29;
}

ZQLayerTile::ZQLayerTile(const char* file, float scale, int columns, int rows)
    : _scale(scale), _columns(columns), _rows(rows), _file(zq_detail::text(file)) {}

ZQLayerTile* ZQLayerTile::create(const char* file, float scale, int columns, int rows) {
    auto* layer = new ZQLayerTile(file, scale, columns, rows);
    if (layer->init()) return engine::autoreleased(layer);
    delete layer;
    return nullptr;
}

bool ZQLayerTile::init() {
    if (!ZQLayer::init()) return false;
    _batch = engine::SpriteBatchNode::create(_file, kBatchCapacity);
    if (!_batch) {
        game_log::error(__func__, "cannot load the tile " + _file);
        return false;
    }
    addChild(_batch);
    auto tileAt = [this](float x, float y) {
        Sprite* tile = Sprite::createWithTexture(_batch->getTexture());
        tile->setAnchorPoint(Vec2::ZERO);
        tile->setScale(_scale);
        tile->setPosition(x, y);
        _batch->addChild(tile);
        return tile;
    };
    // The first tile doubles as the ruler: its scaled bounding box gives the step, so it must
    // exist before the loops, which skip row 0, column 0. A 64 wide image at scale 0.5 steps by
    // 32, putting column 3 at x = 96.
    const engine::Size tile = tileAt(0, 0)->getBoundingBox().size;
    _tileWidth = tile.width;
    _tileHeight = tile.height;
    for (int r = 0; r < _rows; ++r) {
        for (int c = 0; c < _columns; ++c) {
            if (r != 0 || c != 0) tileAt(c * _tileWidth, r * _tileHeight);
        }
    }
    return true;
}

void ZQLayerTile::initContentRectInWorldEdge(float* minX, float* minY, float* maxX, float* maxY) {
    // Without a batch or tile the four outputs keep the caller's values.
    if (!_batch || _batch->getChildren().empty()) return;
    const engine::Size tile = _batch->getChildren().at(0)->getBoundingBox().size;
    const engine::Rect grid(0, 0, _columns * tile.width, _rows * tile.height);
    const engine::Rect world = engine::RectApplyTransform(grid, getNodeToWorldTransform());
    *minX = world.getMinX();
    *minY = world.getMinY();
    *maxX = world.getMaxX();
    *maxY = world.getMaxY();
}
