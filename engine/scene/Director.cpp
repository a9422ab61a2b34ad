/*
 * Advances time, runs frames and moves scenes through their lifecycle. The scene calls edit
 * _scenesStack, note what left it in _leftStack and raise a flag; the next frame compares the top
 * of the stack with _runningScene and does the exits, cleanups and entries in one place. Ending is
 * deferred in the same way, through _endRequested. The running scene, the view and the
 * notification node are retained by hand, the new object before the old one is released. Hooks
 * live in lists keyed by owner.
 */
#include "engine/scene/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Macros.h"
#include "engine/base/MainThread.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Transition.h"
#include "engine/scene/View.h"

#include <algorithm>
#include <cmath>

namespace engine {

Director* Director::getInstance() {
    static Director* director = new Director();  // lives for the process
    return director;
}

Director::Director()
    : _scheduler(new Scheduler()), _actionManager(new ActionManager()), _eventDispatcher(new EventDispatcher()) {
    ActionManager* actions = _actionManager;
    _scheduler->scheduleUpdate(actions, Scheduler::kPrioritySystem, false,
                               [actions](float dt) { actions->update(dt); });
}

// --- frames

int64_t Director::advanceClock(double dt) {
    if (!(dt > 0)) return 0;
    _requestedSeconds += dt;
    // The target is rounded from the running sum, not from each dt, so rounding errors do not
    // build up. Steps of 1/60 s give targets of 16667, 33333 and 50000, hence deltas of 16667,
    // 16666 and 16667 microseconds.
    const int64_t target = static_cast<int64_t>(std::llround(static_cast<double>(_requestedSeconds * 1e6L)));
    const int64_t delta = std::max<int64_t>(0, target - _advancedUs);
    _advancedUs += delta;
    Clock::instance().advance(delta);
    return delta;
}

void Director::step(double dt, bool render) {
    ENGINE_ASSERT_MAIN_THREAD();
    const int64_t deltaUs = advanceClock(dt);
    if (_ended) return;
    // Tested before _animating, so an end requested while the animation is stopped still shuts
    // down.
    if (_endRequested) {
        shutdown();
        return;
    }
    if (_animating) frame(usToSeconds(deltaUs), render);
}

void Director::runFor(double seconds, bool render) {
    if (!(seconds > 0)) return;
    const long double end = _requestedSeconds + seconds;
    // step() adds dt to _requestedSeconds even when stopped or ended, so the loop finishes. At the
    // default interval 0.04 s takes two full frames and one of about 0.00667 s; the tolerance
    // keeps rounding residue from adding a tiny extra frame.
    while (end - _requestedSeconds > 1e-10L) {
        step(std::min(_animationInterval, static_cast<double>(end - _requestedSeconds)), render);
    }
}

void Director::frame(double dt, bool render) {
    if (_skipNextDelta) {
        _skipNextDelta = false;
        // tick() takes no dt, so zeroing the local value is not enough: the scheduler and the
        // action manager must each drop the time that passed.
        _scheduler->skipElapsedTime();
        _actionManager->skipElapsedTime();
        dt = 0;
    }
    _deltaTime = static_cast<float>(dt);
    ++_totalFrames;
    // What was posted before the frame began: a result posted while the scene change runs
    // (a load its new scene started) waits for the next frame, however fast its worker.
    const size_t posted = main_thread_queue::pending();
    applySceneChange();
    main_thread_queue::drain(posted);
    AudioEngine::update();
    _scheduler->tick();
    if (render) drawScene();
    AutoreleasePool::current().clear();
}

void Director::setAnimationInterval(double interval) {
    if (interval > 0) _animationInterval = interval;
}

void Director::stopAnimation() { _animating = false; }

void Director::startAnimation() {
    if (_animating) return;
    _animating = true;
    _skipNextDelta = true;
}

void Director::end() { _endRequested = true; }

void Director::shutdown() {
    _ended = true;
    _animating = false;
    tearDownScenes();
    runHooks(_shutdownHooks);
    // Cleared after the hooks, so that what they or the exiting scenes posted is dropped too.
    main_thread_queue::clear();
    AutoreleasePool::current().clear();
}

// --- scenes

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (!_scenesStack.empty()) {
        log::warn("runWithScene with a scene running: replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (_scenesStack.empty()) {
        runWithScene(scene);
        return;
    }
    if (_scenesStack.back() == scene) return;
    leaveStack(_scenesStack.back());
    _scenesStack.replace(_scenesStack.size() - 1, scene);
    requestSceneChange();
}

void Director::pushScene(Scene* scene) {
    if (!scene || _scenesStack.contains(scene)) return;
    _scenesStack.pushBack(scene);
    requestSceneChange();
}

void Director::popScene() { popToSceneStackLevel(static_cast<int>(_scenesStack.size()) - 1); }

void Director::popToSceneStackLevel(int level) {
    if (_scenesStack.empty()) return;
    // The scenes stay on the stack until shutdown() tears them down. With three scenes popScene()
    // passes level 2 and one is popped; with a single scene it passes 0 and the director ends.
    if (level <= 0) {
        end();
        return;
    }
    while (_scenesStack.size() > static_cast<size_t>(level)) {
        leaveStack(_scenesStack.back());
        _scenesStack.popBack();
    }
    requestSceneChange();
}

void Director::leaveStack(Scene* scene) { _leftStack.pushBack(scene); }

void Director::exitRunningScene(Scene* next) {
    Scene* old = _runningScene;
    if (!old || !old->isRunning()) return;
    if (auto* transition = dynamic_cast<TransitionScene*>(old)) {
        transition->onExit();  // exits the covered scene and finishes its own scene's entry
        Scene* in = transition->getInScene();
        // The incoming scene stays running when it is next, and applySceneChange() then skips its
        // entry; otherwise it exits here and is listed for cleanup.
        if (in != next && in->isRunning()) {  // cut short by another switch
            in->onExitTransitionDidStart();
            in->onExit();
            leaveStack(in);
        }
    } else if (!dynamic_cast<TransitionScene*>(next)) {
        // Reached when next is not a transition, null included. Before a transition the old scene
        // is left running, which applySceneChange() reads as covered.
        old->onExitTransitionDidStart();
        old->onExit();
    }
}

void Director::cleanupLeftScenes(const Scene* keep) {
    Vector<Scene*> left;
    // Taking the list first leaves _leftStack empty, so a scene that leaves during a cleanup()
    // waits for the next switch instead of changing the list being walked.
    left.swap(_leftStack);
    std::vector<Scene*> done;
    for (Scene* scene : left) {
        if (scene == keep || _scenesStack.contains(scene)) continue;
        // A scene can be listed twice, as in tearDownScenes() when the running scene is also on
        // the stack, but is cleaned up once.
        if (std::find(done.begin(), done.end(), scene) != done.end()) continue;
        done.push_back(scene);
        scene->cleanup();
    }
}

void Director::applySceneChange() {
    if (!_sceneChangePending) return;
    _sceneChangePending = false;
    Scene* next = _scenesStack.empty() ? nullptr : _scenesStack.back();
    // Holds the old scene through the switch: the release below may drop the last other reference
    // while the code after it still uses the scene.
    RefPtr<Scene> old = _runningScene;
    if (next == old.get()) {
        // Calls between frames can cancel out, such as a push and then a pop: the running scene
        // neither exits nor enters again.
        cleanupLeftScenes(nullptr);
        return;
    }
    exitRunningScene(next);
    if (next) next->retain();
    if (_runningScene) _runningScene->release();
    _runningScene = next;

    auto* transition = dynamic_cast<TransitionScene*>(next);
    const bool covered = transition && old && old->isRunning();
    // The second argument is true for a covered scene that is off the stack (replaced), false for
    // one still below the transition (pushed over).
    if (transition) transition->setOutScene(covered ? old.get() : nullptr, covered && !_scenesStack.contains(old));
    // A covered scene is cleaned up by the transition that covers it.
    cleanupLeftScenes(covered ? old.get() : nullptr);
    if (next && !next->isRunning()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void Director::tearDownScenes() {
    exitRunningScene(nullptr);
    if (_runningScene) leaveStack(_runningScene);
    for (Scene* scene : _scenesStack) leaveStack(scene);
    // Emptied before the cleanup, which skips scenes still on the stack.
    _scenesStack.clear();
    cleanupLeftScenes(nullptr);
    if (_runningScene) _runningScene->release();
    _runningScene = nullptr;
    _sceneChangePending = false;
    setNotificationNode(nullptr);
}

void Director::setNotificationNode(Node* node) {
    if (node == _notificationNode) return;
    if (node) node->retain();
    Node* old = _notificationNode;
    _notificationNode = node;
    if (old) {
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        old->cleanup();
        old->release();
    }
    if (node && !node->isRunning()) {
        node->onEnter();
        node->onEnterTransitionDidFinish();
    }
}

// --- view and window

void Director::setOpenGLView(View* view) {
    if (view == _view) return;
    if (view) view->retain();
    if (_view) _view->release();
    _view = view;
}

Size Director::getWinSize() const { return _view ? _view->getDesignResolutionSize() : Size::ZERO; }

Size Director::getWinSizeInPixels() const { return getWinSize() * getContentScaleFactor(); }

Size Director::getVisibleSize() const { return _view ? _view->getVisibleSize() : Size::ZERO; }

Vec2 Director::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Vec2::ZERO; }

Rect Director::getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }

// --- hooks

void Director::addHook(std::vector<Hook>& hooks, const void* owner, const std::function<void()>& fn) {
    // One hook per owner in a list: adding again replaces the old one and moves it to the end, and
    // an empty function just removes it.
    removeHook(hooks, owner);
    if (fn) hooks.push_back({owner, fn});
}

void Director::removeHook(std::vector<Hook>& hooks, const void* owner) {
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [owner](const Hook& hook) { return hook.owner == owner; }),
                hooks.end());
}

void Director::runHooks(const std::vector<Hook>& hooks) {
    const std::vector<Hook> copy = hooks;  // a hook may add or remove hooks
    for (const Hook& hook : copy) hook.fn();
}

void Director::addPurgeHook(const void* owner, const std::function<void()>& purge, bool afterOthers) {
    // Clears both lists, so an owner that changes afterOthers is not registered in two.
    removePurgeHook(owner);
    addHook(afterOthers ? _latePurgeHooks : _purgeHooks, owner, purge);
}

void Director::removePurgeHook(const void* owner) {
    removeHook(_purgeHooks, owner);
    removeHook(_latePurgeHooks, owner);
}

void Director::purgeCachedData() {
    runHooks(_purgeHooks);
    runHooks(_latePurgeHooks);
}

void Director::addShutdownHook(const void* owner, const std::function<void()>& shutdown) {
    addHook(_shutdownHooks, owner, shutdown);
}

void Director::removeShutdownHook(const void* owner) { removeHook(_shutdownHooks, owner); }

void Director::addResetHook(const void* owner, const std::function<void()>& reset) {
    addHook(_resetHooks, owner, reset);
}

void Director::removeResetHook(const void* owner) { removeHook(_resetHooks, owner); }

// --- reset

void Director::reset() {
    ENGINE_ASSERT_MAIN_THREAD();
    tearDownScenes();
    _scheduler->unscheduleAll();
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllEventListeners();
    _eventDispatcher->setEnabled(true);
    while (_eventDispatcher->isInputSuspended()) _eventDispatcher->resumeInput();
    main_thread_queue::clear();
    if (_view) _view->clearTouches();
    setOpenGLView(nullptr);
    _renderer = nullptr;
    AutoreleasePool::current().clear();

    Clock::instance().reset();
    _scheduler->skipElapsedTime();
    _actionManager->skipElapsedTime();
    // Both sums go back with the clock: if _advancedUs stayed high, advanceClock() would answer 0
    // until the new sum caught up.
    _requestedSeconds = 0;
    _advancedUs = 0;
    _deltaTime = 0;
    _totalFrames = 0;
    _animationInterval = 1.0 / 60.0;
    _animating = true;
    _skipNextDelta = false;
    _endRequested = false;
    _ended = false;
    _projection = Projection::DEFAULT;
    _displayStats = false;
    runHooks(_resetHooks);
}

}  // namespace engine
