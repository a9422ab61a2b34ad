// The director's drawing of a frame.
#include "engine/math/Mat4.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

void Director::drawScene() {
    if (_runningScene) _runningScene->visit(_renderer, Mat4::IDENTITY, 0);
    if (_notificationNode) _notificationNode->visit(_renderer, Mat4::IDENTITY, 0);
}

}  // namespace engine
