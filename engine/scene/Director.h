#pragma once
// The director: runs the frames, owns the scheduler, the action manager and the event
// dispatcher, and keeps the stack of scenes.
//
// A frame (step) does, in this order:
//   1. advance the virtual clock by the frame's time (whole microseconds; the sum of the
//      requested frame times is kept exact, so 60 steps of 1/60 s are exactly 1 s);
//   2. apply a pending scene change (run/replace/push/pop take effect here, at the start of
//      the frame after the call);
//   3. drain the main-thread queue once (posts made meanwhile run next frame), then let the
//      audio engine end the sounds whose time is up (their finish callbacks run here);
//   4. tick the scheduler: the action manager, then per-frame updates by priority, then the
//      keyed timers;
//   5. when rendering is on, draw the scene (drawScene);
//   6. drain the frame's autorelease pool.
// While the animation is stopped a step only advances the clock; the first frame after
// startAnimation() counts no time (dt 0) for updates, timers and actions.
//
// Scene switch lifecycle, applied at step 2:
//   the running scene, when it is no longer the top of the stack: onExitTransitionDidStart,
//   onExit; then cleanup of every scene that left the stack since the last switch (in the
//   order they left); then the new top: onEnter, onEnterTransitionDidFinish. A covered scene
//   (push) exits without cleanup and enters again when it is revealed (pop).
//   A transition on top takes over the exit of the scene it covers and the entry of its own
//   scene (see Transition.h).
// Main thread only.
#include "engine/base/Vector.h"
#include "engine/math/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class View;

class Director {
public:
    enum class Projection { _2D, _3D, DEFAULT };

    static Director* getInstance();

    // --- frames
    // One frame of dt seconds (negative counts as 0).
    void step(double dt, bool render = false);
    // Frames of the animation interval until the given time has passed (the last frame is
    // shortened to land exactly).
    void runFor(double seconds, bool render = false);
    // One frame of the animation interval.
    void mainLoop(bool render = true) { step(_animationInterval, render); }
    void setAnimationInterval(double interval);
    double getAnimationInterval() const { return _animationInterval; }
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return _animating; }
    // dt of the current (or last) frame, seconds.
    float getDeltaTime() const { return _deltaTime; }
    unsigned long long getTotalFrames() const { return _totalFrames; }

    // Stops the loop: the next step tears the scenes down, runs the shutdown hooks and drops
    // the main-thread queue; later steps do nothing. No process exit.
    void end();
    bool isEnded() const { return _endRequested; }

    // --- scenes
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    // Popping the last scene ends the director.
    void popScene();
    void popToRootScene() { popToSceneStackLevel(1); }
    // Pops until level scenes are left (level 0 ends the director).
    void popToSceneStackLevel(int level);
    Scene* getRunningScene() const { return _runningScene; }
    size_t getSceneStackSize() const { return _scenesStack.size(); }
    // A node drawn above the scene (running while set).
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return _notificationNode; }

    // --- view and window
    void setOpenGLView(View* view);
    View* getOpenGLView() const { return _view; }
    // The design size after the view's policy (ZERO without a view).
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const;
    float getContentScaleFactor() const { return 1.0f; }
    void setProjection(Projection projection) { _projection = projection; }
    Projection getProjection() const { return _projection; }
    void setDisplayStats(bool on) { _displayStats = on; }
    bool isDisplayStats() const { return _displayStats; }

    // --- services
    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    Renderer* getRenderer() const { return _renderer; }

    // Caches register a purge function; purgeCachedData() calls them all, in registration
    // order, to drop what nothing holds (textures, sprite frames, fonts...). Those added with
    // afterOthers run after every other one: the texture cache's, so that the textures held
    // only by entries the other caches drop go in the same purge.
    void addPurgeHook(const void* owner, const std::function<void()>& purge, bool afterOthers = false);
    void removePurgeHook(const void* owner);
    void purgeCachedData();
    // Services with workers register a stop function that end() calls.
    void addShutdownHook(const void* owner, const std::function<void()>& shutdown);
    void removeShutdownHook(const void* owner);
    // Services that wait for answers through the main-thread queue register a function that
    // reset() calls after emptying the queue, to forget what they were waiting for.
    void addResetHook(const void* owner, const std::function<void()>& reset);
    void removeResetHook(const void* owner);

    // Draws the running scene (and the notification node) with the renderer.
    void drawScene();
    // Sets the GL viewport to the view's (after code set another one).
    void setViewport();

    // Back to a fresh director: scenes exited and cleaned up, everything unscheduled, all
    // actions and listeners removed, the queue and the frame pool drained, no view, no
    // renderer, clock at 0, then the reset hooks run. Hooks stay registered. Tests and
    // shutdown.
    void reset();

private:
    Director();
    ~Director() = delete;

    struct Hook {
        const void* owner;
        std::function<void()> fn;
    };

    static void addHook(std::vector<Hook>& hooks, const void* owner, const std::function<void()>& fn);
    static void removeHook(std::vector<Hook>& hooks, const void* owner);
    static void runHooks(const std::vector<Hook>& hooks);
    int64_t advanceClock(double dt);
    void frame(double dt, bool render);
    void applySceneChange();
    void leaveStack(Scene* scene);
    // Exits the running scene on the way to next (null when tearing down).
    void exitRunningScene(Scene* next);
    // Cleans up the scenes that left the stack and did not come back, except keep.
    void cleanupLeftScenes(const Scene* keep);
    void requestSceneChange() { _sceneChangePending = true; }
    void tearDownScenes();
    void shutdown();

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
    Renderer* _renderer = nullptr;
    View* _view = nullptr;

    Vector<Scene*> _scenesStack;
    Vector<Scene*> _leftStack;  // waiting for cleanup at the next switch
    Scene* _runningScene = nullptr;
    Node* _notificationNode = nullptr;
    bool _sceneChangePending = false;

    double _animationInterval = 1.0 / 60.0;
    long double _requestedSeconds = 0;  // sum of the frame times asked for
    int64_t _advancedUs = 0;            // what the clock was moved by
    float _deltaTime = 0.0f;
    unsigned long long _totalFrames = 0;
    bool _animating = true;
    bool _skipNextDelta = false;
    bool _endRequested = false;
    bool _ended = false;
    Projection _projection = Projection::DEFAULT;
    bool _displayStats = false;

    std::vector<Hook> _purgeHooks;
    std::vector<Hook> _latePurgeHooks;  // added with afterOthers
    std::vector<Hook> _shutdownHooks;
    std::vector<Hook> _resetHooks;
};

}  // namespace engine
