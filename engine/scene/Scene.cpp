/*
 * Sizes a scene to the director's window and makes its default camera on demand.
 */
#include "engine/scene/Scene.h"

#include "engine/nodes/Camera.h"
#include "engine/scene/Director.h"

namespace engine {

Scene* Scene::create() { return createWith<Scene>(); }

Scene::Scene() = default;

Scene::~Scene() = default;

bool Scene::init() {
    // The middle anchor then serves scaling and rotation without shifting where the position puts
    // the scene.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Camera* Scene::getDefaultCamera() {
    if (!_defaultCamera) {
        const Size window = Director::getInstance()->getWinSize();
        _defaultCamera = Camera::createOrthographic(window.width, window.height, kDepthNear, kDepthFar);
    }
    return _defaultCamera.get();
}

}  // namespace engine
