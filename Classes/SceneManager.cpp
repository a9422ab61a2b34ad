/*
 * Forwards scene changes to the director and keeps a count beside it, so changes made on the
 * director directly are not counted.
 */
#include "SceneManager.h"


#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/utils/GameLog.h"

void SceneManager::enterScene(engine::Scene* scene, bool reset) {
    if (!scene) {
        game_log::error(__func__, "no scene to enter");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    if (reset) {
        // Popped before the replacement: in the other order the new scene, on top of the stack,
        // would be popped too.
        director->popToRootScene();
        _count = 1;
    }
    director->replaceScene(scene);
}

void SceneManager::pushScene(engine::Scene* scene) {
    if (!scene) {
        game_log::error(__func__, "no scene to push");
        return;
    }
    // At count 5 the sixth scene replaces the root and the count returns to 1.
    if (_count >= kMaxScenes) {
        enterScene(scene, true);
        return;
    }
    engine::Director::getInstance()->pushScene(scene);
    ++_count;
}

bool SceneManager::backScene() {
    if (_count < 2) return false;
    engine::Director::getInstance()->popScene();
    --_count;
    return true;
}

engine::Scene* SceneManager::createSceneWith(engine::Node* sceneNode) {
    if (!sceneNode) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(sceneNode);
    return scene;
}
