/*
 * Resets the shared director before giving it a view and scene, then steps once with zero time so
 * the scene is entered on return.
 */
#include "support/EngineBench.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

namespace salon_bench {

engine::Scene* freshEngineScene() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setOpenGLView(engine::View::create("bench"));
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    director->step(0);
    return scene;
}

}  // namespace salon_bench
