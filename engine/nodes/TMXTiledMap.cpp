/*
 * Refuses every map with a logged warning, without opening the file.
 */
#include "engine/nodes/TMXTiledMap.h"

#include "engine/platform/Log.h"

namespace engine {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    log::warn("TMXTiledMap: tile maps are not supported; %s is skipped", tmxFile.c_str());
    return nullptr;
}

}  // namespace engine
