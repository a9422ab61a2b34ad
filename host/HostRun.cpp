#include "HostRun.h"

#include "FrameTimes.h"
#include "HostScript.h"
#include "HostServer.h"
#include "HostStandIns.h"

#include "GameApplication.h"
#include "game/common/GMLayer.h"
#include "PBase.h"
#include "PLoader.h"
#include "SceneManager.h"
#include "Splash.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/utils/ZQHeadlessShell.h"

#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/events/InputInjector.h"
#include "engine/network/FileDownload.h"
#include "engine/network/HttpClient.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/renderer/FrameCapture.h"
#include "engine/renderer/GLContext.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/scene/View.h"

#include <chrono>
#include <cstdio>
#include <limits>
#include <ctime>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using engine::Director;

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kSplashReplacedAction = 14;
constexpr const char* kLaunchPicture = "shell/launch.png";

void say(const std::string& what) {
    std::printf("  %7.3f s  %s\n", engine::Clock::instance().monotonicSeconds(), what.c_str());
    std::fflush(stdout);
}

// A short name of what the scene shows.
std::string sceneName(engine::Scene* scene) {
    static const std::map<GameNumber, const char*> kNames = {{GameNumber::Login, "login"},
                                                             {GameNumber::NailPlay, "nail"},
                                                             {GameNumber::Shop, "shop"},
                                                             {GameNumber::Home, "home"},
                                                             {GameNumber::Chapters, "chapters"},
                                                             {GameNumber::Studio, "studio"},
                                                             {GameNumber::Achievements, "achievements"},
                                                             {GameNumber::Mall, "mall"},
                                                             {GameNumber::Update, "update"},
                                                             {GameNumber::Competition, "competition"},
                                                             {GameNumber::IntroVideo, "intro"}};
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<Splash*>(child)) return "splash";
        if (auto* base = dynamic_cast<PBase*>(child)) {
            const auto it = kNames.find(base->getGameNumber());
            return it != kNames.end() ? it->second : base->getGameName();
        }
    }
    return "scene";
}

// The shell's side of one run: its launch picture, its answers, the screenshots.
class HostShell {
public:
    HostShell(const HostOptions& options, GameApplication& app, HostServer& server)
        : _options(options), _app(app), _server(server) {
        _folder = options.out + "/screenshots/";
    }

    bool prepare() {
        if (!engine::FileUtils::getInstance()->createDirectory(_folder)) {
            std::printf("The screenshots folder %s cannot be made\n", _folder.c_str());
            return false;
        }
        ZQHeadlessShell::install();
        HostStandIns::install();
        engine::JavaBridge::setActionHandler(kSplashReplacedAction, [this](const engine::JavaBridge::ActionCall&) {
            _launchPictureDone = true;
            return std::string();
        });
        return true;
    }

    void showLaunchPicture() {
        engine::Sprite* picture = engine::Sprite::create(kLaunchPicture);
        if (!picture) {
            say(std::string("no launch picture ") + kLaunchPicture);
            return;
        }
        Director* director = Director::getInstance();
        const engine::Size visible = director->getVisibleSize();
        const engine::Vec2 origin = director->getVisibleOrigin();
        const engine::Size size = picture->getContentSize();
        picture->setScale(visible.width / size.width, visible.height / size.height);
        picture->setPosition(origin + engine::Vec2(visible.width / 2, visible.height / 2));
        director->setNotificationNode(picture);
    }

    void run(const HostScript& script) {
        Director* director = Director::getInstance();
        // Frames are stepped without pacing: a wall-time budget would take fewer results in a
        // frame on a slower machine.
        ZQLayerJsonPreload::getInstance()->setUploadBudget(std::numeric_limits<double>::infinity());
        size_t next = 0;
        while (!director->isEnded() && !_failed && !endReached(script)) {
            runDueCommands(script, next);
            if (_failed) break;
            if (!awaitTransfers()) {
                _failed = true;
                break;
            }
            const bool render = director->isAnimating();
            const auto frameStart = std::chrono::steady_clock::now();
            director->step(kFrameSeconds, render);
            if (_options.frameTimes) {
                // A frame counts once the driver has drawn it, as a real frame counts at its swap.
                if (render) engine::gl::finish();
                if (render && !_drewFrame) {
                    timespec now{};
                    clock_gettime(CLOCK_MONOTONIC, &now);
                    std::printf("first frame drawn at %lld ns\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                }
                _frameTimes.add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart)
                                    .count());
            }
            if (_launchPictureDone && director->getNotificationNode()) {
                director->setNotificationNode(nullptr);
                say("bridge action 14: the launch picture is gone");
            }
            if (render) noteScene();
        }
        if (_shots > 0 || _drewFrame) shot("final");
        if (!_options.frameTimes) return;
        std::printf("%s\n", FrameTimes::describe(_frameTimes.summary()).c_str());
        // A switch shows in the frame that first draws the new scene, and in those around it
        // (the old scene's last frame, the new scene's first updates).
        for (const auto& change : _sceneChanges) {
            std::printf("scene switch to %s: longest frame %.1f ms (frames %zu to %zu)\n", change.first.c_str(),
                        _frameTimes.longestIn(change.second - 1, change.second + 2), change.second - 1,
                        change.second + 2);
        }
    }

    int shots() const { return _shots; }
    bool failed() const { return _failed; }
    const std::string& folder() const { return _folder; }

private:
    // The script's end: its own (counted in its part; a later part is past it), else the
    // command line's length.
    bool endReached(const HostScript& script) const {
        if (!script.hasEnd) return elapsed() + 1e-9 >= _options.seconds;
        if (_part != script.endPart) return _part > script.endPart;
        return elapsed() + 1e-9 >= _partStart + script.end;
    }

    // Runs the commands whose time has come, in order; an until that is not met yet holds the
    // rest (and fails the run once its time-out passed).
    void runDueCommands(const HostScript& script, size_t& next) {
        for (; next < script.commands.size() && !_failed; ++next) {
            const HostCommand& command = script.commands[next];
            const double due = _partStart + command.at;
            if (command.part != _part || due > elapsed() + 1e-9) return;
            if (command.kind != HostCommand::Kind::Until) {
                if (!perform(command)) _failed = true;
                continue;
            }
            if (runningGameNumber() == command.id) {
                ++_part;
                _partStart = elapsed();
                say("script: until scene " + std::to_string(command.id) + " met");
                continue;
            }
            if (elapsed() - due > command.timeout + 1e-9) {
                say("script: until scene " + std::to_string(command.id) + " timed out after " +
                    std::to_string(command.timeout) + " s: the run fails");
                _failed = true;
            }
            return;
        }
    }

    // The game number of the running scene's PBase, or -1.
    static int runningGameNumber() {
        engine::Scene* running = Director::getInstance()->getRunningScene();
        if (!running || dynamic_cast<engine::TransitionScene*>(running)) return -1;
        for (engine::Node* child : running->getChildren()) {
            if (auto* base = dynamic_cast<PBase*>(child)) return static_cast<int>(base->getGameNumber());
        }
        return -1;
    }

    // The visible node of the name at or below the root (not the root), topmost first: later
    // children are drawn over earlier ones, so they are searched first.
    static engine::Node* findVisible(engine::Node* root, const std::string& name) {
        const auto& children = root->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            engine::Node* child = *it;
            if (!child->isVisible()) continue;
            if (child->getName() == name) return child;
            if (engine::Node* found = findVisible(child, name)) return found;
        }
        return nullptr;
    }

    // Taps the middle of the node the path names; false when there is none.
    static bool tapNode(const std::string& path) {
        engine::Node* node = Director::getInstance()->getRunningScene();
        size_t start = 0;
        while (node && start <= path.size()) {
            const size_t slash = std::min(path.find('/', start), path.size());
            node = findVisible(node, path.substr(start, slash - start));
            start = slash + 1;
        }
        if (!node) {
            say("script: no visible node " + path + " to tap: the run fails");
            return false;
        }
        const engine::Size size = node->getContentSize();
        engine::input::tap(0, node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        return true;
    }

    // Waits (wall time) until every HTTP transfer's answer, every download's end and every
    // worker's picture decode or layout scan is posted to the main thread.
    static bool awaitTransfers() {
        engine::HttpClient* client = engine::HttpClient::peekInstance();
        auto transfers = [client] {
            return (client ? client->getUnpostedCount() : 0) + engine::FileDownload::getUnpostedCount();
        };
        auto loads = [] {
            return engine::TextureCache::getInstance()->getUnpostedCount() +
                   static_cast<size_t>(ZQLayerJsonPreload::getInstance()->getUnpostedCount());
        };
        if (transfers() == 0 && loads() == 0) return true;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (transfers() > 0 || loads() > 0) {
            if (std::chrono::steady_clock::now() >= giveUp) {
                say(transfers() > 0 ? "an HTTP transfer went unanswered for 10 s: the run fails"
                                    : "a picture or layout load did not end in 10 s: the run fails");
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Script time: the frames stepped since the run began, clock jumps left out.
    double elapsed() const { return engine::Clock::instance().monotonicSeconds() - _start - _jumped; }

    void noteScene() {
        _drewFrame = true;
        engine::Scene* running = Director::getInstance()->getRunningScene();
        if (!running || dynamic_cast<engine::TransitionScene*>(running) || running == _lastScene.get()) return;
        if (_lastScene && _options.frameTimes) _sceneChanges.emplace_back(sceneName(running), _frameTimes.count());
        _lastScene = running;
        const std::string name = sceneName(running);
        say("scene: " + name);
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%02d_", _shots + 1);
        shot(prefix + name);
    }

    void shot(const std::string& name) {
        const std::string path = _folder + name + ".png";
        engine::RefPtr<engine::Image> frame = engine::RefPtr<engine::Image>::adopt(engine::captureFrame());
        if (frame && frame->saveToFile(path, true)) {
            ++_shots;
            say("screenshot " + path);
        } else {
            _failed = true;
            say("the screenshot " + path + " could not be written");
        }
    }

    bool perform(const HostCommand& command) {
        using Kind = HostCommand::Kind;
        bool done = true;
        switch (command.kind) {
            case Kind::Tap:
                engine::input::tap(0, command.point);
                break;
            case Kind::TouchDown:
                engine::input::touchBegan(command.id, command.point);
                break;
            case Kind::TouchMove:
                engine::input::touchMoved(command.id, command.point);
                break;
            case Kind::TouchUp:
                engine::input::touchEnded(command.id, command.point);
                break;
            case Kind::Back:
                engine::input::keyPress(engine::EventKeyboard::KeyCode::KEY_BACK);
                break;
            case Kind::Menu:
                engine::input::keyPress(engine::EventKeyboard::KeyCode::KEY_MENU);
                break;
            case Kind::Background:
                _app.enterBackground();
                break;
            case Kind::Foreground:
                _app.enterForeground();
                break;
            case Kind::Shot:
                shot(command.text);
                break;
            case Kind::Answer:
                engine::JavaBridge::setActionAnswer(command.id, command.text);
                break;
            case Kind::Callback:
                ZQHeadlessShell::answerCallbacks(command.id, command.value, command.text);
                break;
            case Kind::Native:
                engine::JavaBridge::answerLater(command.value, command.text, command.id);
                break;
            case Kind::Developer:
                GMLayer::showView();
                break;
            case Kind::Scene:
                enterScene(command.id);
                break;
            case Kind::Text:
                if (!engine::input::text(command.text)) say("script: no text field took the text");
                break;
            case Kind::TapNode:
                done = tapNode(command.text);
                break;
            case Kind::Server:
                done = serverSwitch(command.text);
                break;
            case Kind::Until:
                break;
            case Kind::Store:
                HostStandIns::setStoreOutcome(command.text, command.value != 0);
                break;
            case Kind::Social:
                HostStandIns::setSocialOutcome(command.text.substr(0, command.text.find(' ')),
                                               command.text.size() > 3 ? command.text.substr(3) : std::string());
                break;
            case Kind::Clock:
                // Between two frames: the game's and the server's clock move on, the
                // script's frame time does not.
                engine::Clock::instance().advance(engine::secondsToUs(command.timeout));
                _jumped += engine::usToSeconds(engine::secondsToUs(command.timeout));
                break;
        }
        say(describe(command));
        return done;
    }

    // Sets a switch of the game server; false (said) when there is none or it refuses.
    bool serverSwitch(const std::string& line) {
        std::string error;
        if (_server.setSwitch(line, error)) return true;
        say("script: server " + line + ": " + error + ": the run fails");
        return false;
    }

    // The registered scene of the number replaces the running one, the stack emptied.
    static void enterScene(int number) {
        const PLoader* loader = PLoader::getLoader(number);
        engine::Node* node = loader ? loader->getCreateSceneSelector()(nullptr) : nullptr;
        engine::Scene* scene = node ? SceneManager::createSceneWith(node) : nullptr;
        if (!scene) {
            say("no scene is registered under " + std::to_string(number));
            return;
        }
        morvaxen::Singleton<SceneManager>::getInstance()->enterScene(scene, true);
    }

    static std::string describe(const HostCommand& command) {
        static const char* const kNames[] = {"tap",      "touch down", "touch move", "touch up",
                                             "back key", "menu key",   "background", "foreground",
                                             "shot",     "answer",     "callback",   "native",
                                             "developer", "scene",      "tap",        "server",
                                             "until",     "text",       "store",      "social",
                                             "clock"};
        std::string line = std::string("script: ") + kNames[static_cast<int>(command.kind)];
        if (command.kind == HostCommand::Kind::TapNode || command.kind == HostCommand::Kind::Server) {
            line += " " + command.text;
        }
        return line;
    }

    const HostOptions& _options;
    GameApplication& _app;
    HostServer& _server;
    int _part = 0;            // the script's part now running
    double _partStart = 0.0;  // its start, seconds since the run began
    std::string _folder;
    double _start = engine::Clock::instance().monotonicSeconds();
    double _jumped = 0.0;  // seconds the clock jumped (clock lines)
    engine::RefPtr<engine::Scene> _lastScene;
    FrameTimes _frameTimes;
    std::vector<std::pair<std::string, size_t>> _sceneChanges;  // a later scene, the frame that drew it first
    bool _launchPictureDone = false;
    bool _drewFrame = false;
    bool _failed = false;
    int _shots = 0;
};

}  // namespace

// Preloads the layout through the layout preloader, stepping the director without moving game
// time until it completes (at most a minute of wall time).
bool preloadLayout(const std::string& layout) {
    bool done = false;
    ZQLayerJsonPreload::getInstance()->asyncPreload(layout, nullptr, [&done](const std::string&, void*) { done = true; });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < giveUp) {
        Director::getInstance()->step(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!done) std::printf("The preload of %s did not complete\n", layout.c_str());
    return done;
}

int runHost(const HostOptions& options) {
    HostScript script;
    if (!options.script.empty()) {
        script = HostScript::load(options.script);
        for (const std::string& error : script.errors) std::printf("script %s\n", error.c_str());
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(options.resources);
    files->setWritablePath(options.writable.empty() ? options.out + "/writable" : options.writable);

    Director* director = Director::getInstance();
    engine::View* view = engine::View::create("salon host");
    view->setFrameSize(static_cast<float>(options.frameWidth), static_cast<float>(options.frameHeight));
    director->setOpenGLView(view);

    HostServer server;
    if (!options.serverData.empty() && !server.startInProcess(options.serverData, options.resources)) return 1;
    if (options.serverData.empty() && !options.serverUrl.empty() && !server.pointAt(options.serverUrl)) return 1;

    auto app = std::make_unique<GameApplication>();
    HostShell shell(options, *app, server);
    if (!shell.prepare()) return 1;
    app->launch();
    if (!engine::GLContext::getInstance()) {
        std::printf("No GL context: nothing can be drawn\n");
        return 1;
    }
    const engine::Size visible = director->getVisibleSize();
    std::printf("Salon host: %d x %d frame, visible design area %.0f x %.0f, %.1f s of game time%s\n", options.frameWidth,
                options.frameHeight, visible.width, visible.height, script.length(options.seconds),
                script.parts() > 1 ? " before the first until" : "");
    if (!options.preload.empty() && !preloadLayout(options.preload)) return 1;
    shell.showLaunchPicture();
    shell.run(script);

    director->end();
    director->step(0);
    app.reset();
    std::printf("%d screenshots\nScreenshots folder: %s\n", shell.shots(), shell.folder().c_str());
    return shell.failed() || shell.shots() == 0 ? 1 : 0;
}
