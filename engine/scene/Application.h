#pragma once
// The application object: the game derives from it and the host calls its hooks. One
// instance per process (the last one constructed is getInstance()).
//
// The host's calls: launch() when the surface is ready (answers the game's launch hook),
// enterBackground() and enterForeground() when the app is paused and resumed; the
// foreground call also dispatches the custom event "event_come_to_foreground" after the
// game's hook. Main thread only.
namespace engine {

extern const char* const kEventComeToForeground;  // "event_come_to_foreground"

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    // Called before the view exists: the game sets its GL context attributes here.
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    bool launch();
    void enterBackground();
    void enterForeground();
};

}  // namespace engine
