#pragma once
// The kit's loading scene: switches from the running scene to the scene of a game number
// through a loading screen. It releases cached resources, lets the next scene preload its
// layouts on the preloader's workers, waits for every preload to complete (at most ten
// seconds of silence) and shows the next scene, after at least 500 ms of loading.
//
//   Loading::gotoScene(GameNumber::Home, nullptr);
//
// Types (s_loadingType): 1 switches directly, 2 replaces the running scene by a loading scene
// (every number but 2), 3 slides an overlay over the running scene, clears it and slides out
// over the next scene's content (number 2). Phases: 0 slide in, 1 load, 2 slide out.
//
// While a switch is under way (s_isLoading) the back key is off for every toolbar and a
// second gotoScene is refused, whatever the type. A number without a registered scene is
// refused with a logged error and the running scene stays. Once the next scene is made, a
// late preload completion changes nothing. Main thread only.
#include "PLoader.h"
#include "framework/widgets/ZQLayer.h"

#include "engine/base/RefPtr.h"

#include <cstdint>

namespace engine {
class EventListenerCustom;
class Scene;
}  // namespace engine

class ZQLayerJson;

class Loading : public ZQLayer {
public:
    enum Phase : int { PhaseSlideIn = 0, PhaseLoad = 1, PhaseSlideOut = 2 };

    static constexpr const char* kLayout = "game/json/loading.json";
    static constexpr int kOverlayTag = 36214;
    static constexpr int kOverlayZOrder = 99999;
    static constexpr int kWatchdogTag = 1287;
    static constexpr int kDotsTag = 1288;
    static constexpr int kWatchdogTicks = 9;
    static constexpr int64_t kMinimumLoadMs = 500;
    static constexpr float kFadeSeconds = 0.8f;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kReleaseDelay = 0.1f;
    // The game number that goes through the overlay.
    static constexpr int kOverlayGameNumber = 2;

    static int s_loadingType;
    static bool s_isLoading;
    static bool s_videoAdsPlaying;

    // The entry point; the Loading made or found, or null (refused, or type 1).
    static Loading* gotoScene(GameNumber number, void* data);
    static Loading* gotoScene(int number, void* data) { return gotoScene(static_cast<GameNumber>(number), data); }
    static Loading* gotoPhase(GameNumber number, void* data, Phase phase);
    // The next scene's object from the number's loader; null (logged) without one.
    static engine::Node* createNextSceneNode(GameNumber number, void* data);
    // That object in a new engine scene; null without one.
    static engine::Scene* createNextScene(GameNumber number, void* data);

    static Loading* create(GameNumber number, void* data, Phase phase);
    bool init(GameNumber number, void* data, Phase phase);
    using ZQLayer::init;

    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void doLoading();
    void releaseResources();
    void loadNextSceneResources();
    void loadNextSceneSound();
    void createAndShowNextScene();
    void showNextScene(engine::Node* node);
    void onLoadScene3StepCompleted();

    // No video ad plays during loading in this build.
    static bool shouldDisplayVideoAds(GameNumber) { return false; }
    static bool isVideoAdsBlockLoading(GameNumber) { return false; }
    static void playVideoAds(bool) {}

    Phase getPhase() const { return _phase; }
    void setPhase(Phase phase) { _phase = phase; }
    GameNumber getNextGameNumber() const { return _number; }
    int getPendingPreloads() const { return _pending; }
    // The monotonic time (ms) at which the load phase started.
    int64_t getStartTime() const { return _startTime; }
    ZQLayerJson* getLayout() const { return _layout; }
    // The dots' step: 1, 2, 3, 4 (none), every 0.5 s.
    static int getDotsStep() { return s_dotsStep; }

private:
    static void askVideoAds(GameNumber number);
    static void endSwitch();
    void initLayout();
    void startDots();
    void showDots();
    void startWatchdog();
    void removePreloadListeners();

    static int s_dotsStep;

    GameNumber _number = GameNumber::Update;
    void* _data = nullptr;
    Phase _phase = PhaseLoad;
    int64_t _startTime = 0;
    int _pending = 0;
    int _watchdogTicks = 0;
    bool _nextSceneMade = false;
    engine::EventListenerCustom* _startListener = nullptr;
    engine::EventListenerCustom* _completeListener = nullptr;
    ZQLayerJson* _layout = nullptr;
    engine::RefPtr<engine::Node> _nextNode;
};
