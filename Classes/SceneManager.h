#pragma once
// The one way the game's screens change: it replaces the running scene, stacks scenes up to
// five deep and pops them again, keeping its own count of stacked scenes:
//
//   engine::Scene* scene = SceneManager::createSceneWith(MainScene::createSceneNode(nullptr));
//   morvaxen::Singleton<SceneManager>::getInstance()->pushScene(scene);
//
// The count runs from 1 (only the root scene) to 5; a push at 5 drops every stacked scene and
// leaves the new one alone (count 1). Main thread only.
#include "framework/utils/MorvaxenSingleton.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

class SceneManager {
public:
    static constexpr int kMaxScenes = 5;

    SceneManager() = default;

    // reset: every stacked scene is popped down to the root and the count becomes 1. Then
    // the running scene is replaced by the given one.
    void enterScene(engine::Scene* scene, bool reset);
    // Stacks the scene (count + 1), or at full depth enterScene(scene, true).
    void pushScene(engine::Scene* scene);
    // Pops the running scene (count - 1); false, and nothing changes, at count 1.
    bool backScene();
    int getCurSceneNum() const { return _count; }

    // A new engine scene holding the scene object as its only child; null without one.
    static engine::Scene* createSceneWith(engine::Node* sceneNode);

private:
    int _count = 1;
};
