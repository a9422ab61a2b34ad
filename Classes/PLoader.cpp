#include "PLoader.h"

#include <map>

namespace {

// Number to loader, made by the first registration.
std::map<GameNumber, const PLoader*>& loaderMap() {
    static std::map<GameNumber, const PLoader*> s_loaderMap;
    return s_loaderMap;
}

}  // namespace

PLoader::PLoader(GameNumber number, CreateScene createScene, AsyncLoad asyncLoad)
    : _number(number), _createScene(std::move(createScene)), _asyncLoad(std::move(asyncLoad)) {
    loaderMap().emplace(number, this);
}

const PLoader* PLoader::getLoader(GameNumber number) {
    const auto& loaders = loaderMap();
    const auto it = loaders.find(number);
    return it == loaders.end() ? nullptr : it->second;
}
