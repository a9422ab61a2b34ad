/*
 * Keeps a process-wide map from scene number to loader, which constructors fill and the lookups
 * read to build scenes without knowing their classes.
 */
#include "PLoader.h"

#include "framework/utils/GameLog.h"

#include <map>
#include <string>

namespace {

// Number to loader, made by the first registration.
std::map<GameNumber, const PLoader*>& loaderMap() {
    // Created on first use, so loaders that are static objects in other source files can register
    // whatever the order of static initialisation.
    static std::map<GameNumber, const PLoader*> s_loaderMap;
    return s_loaderMap;
}

}  // namespace

PLoader::PLoader(GameNumber number, CreateScene createScene, AsyncLoad asyncLoad)
    : _number(number), _createScene(std::move(createScene)), _asyncLoad(std::move(asyncLoad)) {
    // emplace leaves an existing entry alone, which is why the first loader of a number stays.
    loaderMap().emplace(number, this);
}

const PLoader* PLoader::getLoader(GameNumber number) {
    const auto& loaders = loaderMap();
    const auto it = loaders.find(number);
    return it == loaders.end() ? nullptr : it->second;
}

engine::Node* PLoader::createSceneNode(GameNumber number, void* userData) {
    const PLoader* loader = getLoader(number);
    if (!loader || !loader->_createScene) {
        game_log::error(__func__, "no scene registered for number " + std::to_string(static_cast<int>(number)));
        return nullptr;
    }
    engine::Node* node = loader->_createScene(userData);
    if (!node) game_log::error(__func__, "the scene of number " + std::to_string(static_cast<int>(number)) + " did not build");
    return node;
}
