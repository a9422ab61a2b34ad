#pragma once
// The engine's application object for this game: one per process. The host (the Android
// shell's stand-in) creates it once, after setting the resource root, calls launch() when the
// GL surface is ready and enterBackground() / enterForeground() whenever the app is paused
// and resumed.
//
// Launch sets the 720 x 1280 fixed-width design resolution and TO_SCALE_WIDTH /
// TO_SCALE_HEIGHT, switches the language to English, runs the splash (which hands over to the
// update scene), starts the framework, the session timer and the common sounds.
//
// Sessions: a return to the foreground 90 000 ms or more after leaving it starts a new
// session (the on-resume interstitial, unless on "YunOS", and the more-games refresh 2 s
// later); a shorter absence continues the session. Absences are measured on the engine's
// monotonic clock, so changing the device's time neither starts nor suppresses a session.
#include "engine/base/Ref.h"
#include "engine/scene/Application.h"

#include <cstdint>

// The visible size over the 720 x 1280 design size, set at launch.
extern float TO_SCALE_WIDTH;
extern float TO_SCALE_HEIGHT;

// Schedules the more-games data refresh 2 s after a session starts or resumes.
class GameApplicationTimer : public engine::Ref {
public:
    static constexpr float kDelay = 2.0f;

    GameApplicationTimer() = default;
    ~GameApplicationTimer() override;

    void sessionStart();
    void sessionResume();
    void onSessionStartTimer(float);
    void onSessionResumeTimer(float);

private:
    static void refreshMoreGameData();
};

class GameApplication : public engine::Application {
public:
    static constexpr float kDesignWidth = 720.0f;
    static constexpr float kDesignHeight = 1280.0f;
    // A return after this many milliseconds away or more starts a new session.
    static constexpr int64_t kNewSessionMs = 90000;

    // Installs the scrambled-resource reader with the pack's settings: set the resource
    // root first.
    GameApplication();
    ~GameApplication() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The monotonic time (ms) at which the app last went to the background.
    int64_t getBackgroundTime() const { return _backgroundTime; }
    GameApplicationTimer& getSessionTimer() { return _sessionTimer; }

private:
    int64_t _backgroundTime = 0;
    GameApplicationTimer _sessionTimer;
};
