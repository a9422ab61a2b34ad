/*
 * Turns a scene number into an engine scene: the registered loader's creator makes a node from the
 * entry data, and SceneManager puts that node into a scene.
 */
#include "game/common/SceneEntry.h"

#include "SceneManager.h"
#include "framework/utils/GameLog.h"

#include "engine/scene/Scene.h"

namespace scene_entry {

engine::Scene* make(GameNumber number, void* entry) {
    const PLoader* loader = PLoader::getLoader(number);
    engine::Node* node = loader ? loader->getCreateSceneSelector()(entry) : nullptr;
    // An unregistered number and a creator that returns null end here alike, with one log line and
    // a null result.
    if (!node) {
        game_log::error("scene_entry::make",
                        "no scene can be made for the number " + std::to_string(static_cast<int>(number)));
        return nullptr;
    }
    return SceneManager::createSceneWith(node);
}

}  // namespace scene_entry
