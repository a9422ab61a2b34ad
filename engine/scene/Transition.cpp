/*
 * Runs a timed hand-over between two scenes that it retains. onEnter() notes the start time and
 * enters the incoming scene, update() watches the progress, and finish() asks the director to put
 * the incoming scene in the transition's place. onExit() then completes the outgoing scene's exit
 * and tells the incoming one that the transition is over. setOutScene() has to come before
 * onEnter() for the outgoing scene to hear of the start.
 */
#include "engine/scene/Transition.h"

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    return createWithInit<TransitionScene>([&](TransitionScene* t) { return t->initWithDuration(duration, scene); });
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene || !Scene::init()) return false;
    _duration = std::max(0.0f, duration);
    _inScene = scene;
    _inScene->retain();
    return true;
}

TransitionScene::~TransitionScene() {
    if (_inScene) _inScene->release();
    if (_outScene) _outScene->release();
}

float TransitionScene::getProgress() const {
    // _finished keeps the progress from falling back to 0 once the transition has stopped running.
    if (!_running && !_finished) return 0.0f;
    const int64_t duration = secondsToUs(_duration);
    // A zero duration counts as complete, which also avoids dividing by 0.
    if (duration <= 0) return 1.0f;
    const int64_t elapsed = Clock::instance().monotonicUs() - _startUs;
    return static_cast<float>(std::clamp(double(elapsed) / double(duration), 0.0, 1.0));
}

void TransitionScene::setOutScene(Scene* scene, bool cleanupAtEnd) {
    // Retained before the release, so passing the scene already held cannot destroy it.
    if (scene) scene->retain();
    if (_outScene) _outScene->release();
    _outScene = scene;
    _cleanupOutScene = cleanupAtEnd;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // The flag pairs each suspendInput() with one resumeInput().
    if (!_inputSuspended) {
        _eventDispatcher->suspendInput();
        _inputSuspended = true;
    }
    _startUs = Clock::instance().monotonicUs();
    if (_outScene) _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
    scheduleUpdate();
}

void TransitionScene::update(float) {
    if (!_finished && getProgress() >= 1.0f) finish();
}

void TransitionScene::finish() {
    // Set before the replacement is requested, so a further update() cannot request it again.
    _finished = true;
    unscheduleUpdate();
    Director::getInstance()->replaceScene(_inScene);
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (_inputSuspended) {
        _eventDispatcher->resumeInput();
        _inputSuspended = false;
    }
    if (_outScene) {
        if (_outScene->isRunning()) _outScene->onExit();
        if (_cleanupOutScene) _outScene->cleanup();
    }
    if (_inScene->isRunning()) _inScene->onEnterTransitionDidFinish();
}

// Lets go of the outgoing scene early; the incoming one is held until the destructor.
void TransitionScene::cleanup() {
    Scene::cleanup();
    setOutScene(nullptr, false);
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_outScene) _outScene->visit(renderer, transform, flags);
    _inScene->visit(renderer, transform, flags);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createWithInit<TransitionFade>(
        [&](TransitionFade* t) { return t->initWithDuration(duration, scene, color); });
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    _color = color;
    return true;
}

}  // namespace engine
