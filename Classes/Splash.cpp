/*
 * Shows the splash while the update scene is built, then replaces itself with it. The steps run as
 * scheduled callbacks: build, draw once, switch.
 */
#include "Splash.h"

#include "PLoader.h"
#include "SceneManager.h"
#include "framework/utils/ZQUtils.h"

#include "engine/base/Clock.h"
#include "engine/renderer/GLContext.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"

namespace {
constexpr int kSplashReplacedAction = 14;
}  // namespace

engine::Scene* Splash::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (Splash* layer = engine::createWith<Splash>()) scene->addChild(layer);
    return scene;
}

bool Splash::init() {
    if (!engine::Layer::init()) return false;
    // Taken before the next scene is built, so the building time counts towards the minimum
    // display time.
    _startTime = engine::Clock::instance().monotonicMs();
    return true;
}

void Splash::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    scheduleOnce(&Splash::onCreateNextScene, 0.0f);
}

void Splash::onCreateNextScene(float) {
    engine::Node* update = PLoader::createSceneNode(GameNumber::Update, nullptr);
    if (!update) return;  // logged: the splash stays rather than leaving for no scene
    _nextScene = SceneManager::createSceneWith(update);
    scheduleOnce(&Splash::onDrawNextSceneOnce, 0.0f);
    // With a start of 1000, a minimum of 2000 and a clock of 2400, 600 ms remain and the switch
    // comes after 0.6 seconds.
    const int64_t remaining = _startTime + kMinimumMs - engine::Clock::instance().monotonicMs();
    if (remaining <= 0) {
        onGotoNextScene(0.0f);
    } else {
        scheduleOnce(&Splash::onGotoNextScene, static_cast<float>(remaining) / 1000.0f);
    }
}

void Splash::onDrawNextSceneOnce(float) {
    engine::Renderer* renderer = engine::Renderer::current();
    // The scene is already null if the switch came first; the pending draw then does nothing.
    if (!_nextScene || !renderer || !engine::GLContext::isCreated()) return;
    if (!renderer->getBaseFrameBuffer()) {  // no frame drawn yet: the next one
        scheduleOnce(&Splash::onDrawNextSceneOnce, 0.0f);
        return;
    }
    // Into the frame's own target, in its tick: the frame clears it before drawing the splash.
    _nextScene->visit(renderer, engine::Mat4::IDENTITY, 0);
    renderer->render();
}

void Splash::onGotoNextScene(float) {
    engine::Director::getInstance()->replaceScene(_nextScene.get());
    ZQUtils::callaction_void(kSplashReplacedAction, "");
    // Dropped only after the director has been given the scene.
    _nextScene = nullptr;
}
