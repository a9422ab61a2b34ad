#include "EngineFixture.h"

#include "framework/utils/ResetRegistry.h"

#include "engine/scene/View.h"

namespace salon_test {

void EngineTest::resetEngine() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    // After the scenes are torn down: their exits may still use the game's singletons.
    ResetRegistry::resetAll();
    engine::View* view = engine::View::create("test");
    view->setFrameSize(720, 1280);
    view->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::FIXED_WIDTH);
    director->setOpenGLView(view);
}

engine::Scene* EngineTest::runScene(engine::Scene* scene) {
    if (!scene) scene = engine::Scene::create();
    director()->runWithScene(scene);
    director()->step(0);
    return scene;
}

}  // namespace salon_test
