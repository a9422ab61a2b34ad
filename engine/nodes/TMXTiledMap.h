#pragma once
// Tile maps are not drawn by this engine: the factory logs and answers null, so a layout
// object of that kind is skipped like any object whose file does not load.
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class TMXTiledMap : public Node {
public:
    static TMXTiledMap* create(const std::string& tmxFile);
};

}  // namespace engine
