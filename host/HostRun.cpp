/*
 * Runs the game on a host without a player: runHost() loads a script or a replay, sets up clock,
 * folders, view and server, launches the application and hands over to HostShell. Its run() steps
 * the director by a fixed sixtieth of a second; before a step it performs the commands that are
 * due, moves drags and waits for background work. What happens goes to the replay log, and newly
 * drawn scenes are captured as pictures. Script time is counted in stepped frames, not in wall
 * time, and a failure ends the loop.
 */
#include "HostRun.h"

#include "ContactSheet.h"
#include "FrameTimes.h"
#include "HostNodes.h"
#include "HostScript.h"
#include "HostServer.h"
#include "HostStandIns.h"
#include "ReplayLog.h"

#include "GameApplication.h"
#include "game/common/GMLayer.h"
#include "PBase.h"
#include "PLoader.h"
#include "SceneManager.h"
#include "Splash.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/utils/ZQHeadlessShell.h"

#include "engine/base/BackgroundWork.h"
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

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cxxabi.h>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <limits>
#include <ctime>
#include <map>
#include <memory>
#include <thread>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

using engine::Director;

namespace {

// Game time of one step. startDrag() turns seconds into frames with a 60 of its own, so the two
// have to agree.
constexpr double kFrameSeconds = 1.0 / 60.0;
// The bridge action that prepare() takes as the sign that the launch picture can go. run() spells
// the same number out in its message.
constexpr int kSplashReplacedAction = 14;
constexpr const char* kLaunchPicture = "shell/launch.png";

void say(const std::string& what) {
    std::printf("  %7.3f s  %s\n", engine::Clock::instance().monotonicSeconds(), what.c_str());
    // Flushed line by line, so that the output reaches up to the last event even if the process
    // dies or is killed.
    std::fflush(stdout);
}

// A short name of what the scene shows.
std::string sceneName(engine::Scene* scene) {
    // noteScene() puts these names into the screenshot file names. A number without an entry falls
    // back to getGameName(), and a scene with neither a Splash nor a PBase among its children is
    // just "scene".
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

// The class of a view without its namespace ("MailView"): the name of a "dialog" line.
std::string viewName(engine::Node* view) {
    // A type game::MailView is demangled to that text, and cutting after the last :: leaves
    // MailView. If demangling fails, the raw type name is used. The buffer comes from malloc,
    // hence the free(), which also accepts null. The view must not be null, or typeid would throw.
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*view).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*view).name();
    std::free(demangled);
    const size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// The shell's side of one run: its launch picture, its answers, the screenshots, the replay log.
class HostShell {
public:
    // Keeps references to all three arguments, so they must outlive the shell.
    HostShell(const HostOptions& options, GameApplication& app, HostServer& server)
        : _options(options), _app(app), _server(server) {
        _folder = options.out + "/screenshots/";
    }

    bool prepare(const HostScript& script) {
        if (!engine::FileUtils::getInstance()->createDirectory(_folder)) {
            std::printf("The screenshots folder %s cannot be made\n", _folder.c_str());
            return false;
        }
        const std::string log = _options.out + "/replay.log";
        if (!_log.open(log, script, _options.frameWidth, _options.frameHeight)) {
            std::printf("The replay log %s cannot be written\n", log.c_str());
            return false;
        }
        ZQHeadlessShell::install();
        HostStandIns::install();
        PBase::setViewObserver([this](engine::Node* view) { this->log("dialog " + viewName(view)); });
        // The handler only sets a flag and answers with an empty string. run() takes the picture
        // away after the step, not in the middle of whatever made the call.
        engine::JavaBridge::setActionHandler(kSplashReplacedAction, [this](const engine::JavaBridge::ActionCall&) {
            _launchPictureDone = true;
            return std::string();
        });
        return true;
    }

    // A picture that cannot be loaded is reported and the run goes on without it. Otherwise it
    // hangs on the director as the notification node, apart from the running scene, so a change of
    // scene does not remove it.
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
        // Width and height are scaled separately, so the picture fills the visible area even when
        // its shape differs: 400 x 600 on a visible 800 x 900 is scaled by 2 and 1.5.
        picture->setScale(visible.width / size.width, visible.height / size.height);
        picture->setPosition(origin + engine::Vec2(visible.width / 2, visible.height / 2));
        director->setNotificationNode(picture);
    }

    // One pass of the loop is one frame. The commands come before the step so that it already sees
    // their input, and the checks of _failed leave the loop without stepping a game that is in an
    // unexpected state.
    void run(const HostScript& script) {
        Director* director = Director::getInstance();
        // Frames are stepped without pacing: a wall-time budget would take fewer results in a
        // frame on a slower machine.
        ZQLayerJsonPreload::getInstance()->setUploadBudget(std::numeric_limits<double>::infinity());
        size_t next = 0;
        while (!director->isEnded() && !_failed && !endReached(script)) {
            runDueCommands(script, next);
            if (_failed) break;
            moveDrags();
            // The step begins with the background work finished instead of racing it, so results
            // arrive in the same frame on a fast and on a slow machine. Work that this pass's
            // commands started is waited for as well.
            awaitWork();
            if (_failed) break;
            logServed();
            // Logged here and again after the step: calls made by the commands carry the number of
            // frames done so far, those made during the step the number that includes it.
            logBridge();
            // While the director is not animating, the frame is still stepped and counted, so
            // script time goes on, but nothing is drawn and noteScene() is left out.
            const bool render = director->isAnimating();
            const auto frameStart = std::chrono::steady_clock::now();
            director->step(kFrameSeconds, render);
            ++_frames;
            if (_options.frameTimes) {
                // A frame counts once the driver has drawn it, as a real frame counts at its swap.
                if (render) engine::gl::finish();
                // _drewFrame is still false in the first drawn frame, because noteScene() sets it
                // at the end of the pass. CLOCK_MONOTONIC is shared by the processes of a machine,
                // so the stamp can be compared with one taken outside before the start.
                if (render && !_drewFrame) {
                    timespec now{};
                    clock_gettime(CLOCK_MONOTONIC, &now);
                    std::printf("first frame drawn at %lld ns\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                }
                // Undrawn frames are added too, which keeps the frame numbers in _frameTimes in
                // line with _frames.
                _frameTimes.add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart)
                                    .count());
            }
            logBridge();
            if (_launchPictureDone && director->getNotificationNode()) {
                director->setNotificationNode(nullptr);
                say("bridge action 14: the launch picture is gone");
            }
            if (render) noteScene();
        }
        // Taken before the last log line, because a final picture that cannot be written still has
        // to turn "end" into "failed". A run that drew nothing has nothing to capture.
        if (_shots > 0 || _drewFrame) shot("final");
        logServed();
        logBridge();
        log(_failed ? "failed " + _failure : std::string("end"));
        // The observer captures this and writes to the log, so it is taken off before the log is
        // closed.
        PBase::setViewObserver(nullptr);
        _log.close();
        const std::string sheet = _options.out + "/contact_sheet.png";
        if (!_sheet.empty() && _sheet.write(sheet)) std::printf("Contact sheet: %s\n", sheet.c_str());
        if (!_options.frameTimes) return;
        std::printf("%s\n", FrameTimes::describe(_frameTimes.summary()).c_str());
        // A switch shows in the frame that first draws the new scene, and in those around it
        // (the old scene's last frame, the new scene's first updates).
        for (const auto& change : _sceneChanges) {
            // A scene first drawn in frame 181 is judged by frames 180 to 183; longestIn() leaves
            // out those past the last frame that was run.
            std::printf("scene switch to %s: longest frame %.1f ms (frames %zu to %zu)\n", change.first.c_str(),
                        _frameTimes.longestIn(change.second - 1, change.second + 2), change.second - 1,
                        change.second + 2);
        }
    }

    int shots() const { return _shots; }
    bool failed() const { return _failed; }
    const std::string& folder() const { return _folder; }

private:
    // Both ends are points fixed at the touch down, so a node that moves afterwards does not bend
    // the drag.
    struct Drag {
        engine::Vec2 from, to;
        unsigned long long start = 0;  // the frame of its touch down
        unsigned long long frames = 1; // frames until its touch up
    };

    // The script's end: its own (counted in its part; a later part is past it), else the
    // command line's length.
    bool endReached(const HostScript& script) const {
        // The 1e-9 keeps a rounding error from adding a frame. With an end at 2 in a part that
        // began at 3 s, the run stops once 5 s have been stepped; while an earlier part is still
        // running, the end is not reached however long it takes.
        if (!script.hasEnd) return elapsed() + 1e-9 >= _options.seconds;
        if (_part != script.endPart) return _part > script.endPart;
        return elapsed() + 1e-9 >= _partStart + script.end;
    }

    // Does not leave the caller: callers return by themselves and run() looks at the flag. The
    // first reason is kept for the log's last line, later ones are just printed.
    void fail(const std::string& why) {
        say(why + ": the run fails");
        if (!_failed) _failure = why;
        _failed = true;
    }

    // Runs the commands whose time has come, in order; an until that is not met yet holds the
    // rest (and fails the run once its time-out passed).
    void runDueCommands(const HostScript& script, size_t& next) {
        // run() keeps next from frame to frame, so a command is performed once. Several commands
        // that are due run in the same frame, in the script's order.
        for (; next < script.commands.size() && !_failed; ++next) {
            const HostCommand& command = script.commands[next];
            // Times count from the start of the command's part: a command at 1.5 in a part that
            // began at 4 s is due at 5.5 s. Commands of a later part wait until the until before
            // them is met.
            const double due = _partStart + command.at;
            if (command.part != _part || due > elapsed() + 1e-9) return;
            if (!command.isUntil()) {
                perform(command);
                continue;
            }
            if (untilMet(command)) {
                // The next part starts at this moment, so the commands after the until are timed
                // from when it was met, however long that took. Those at 0 still run in this pass.
                ++_part;
                _partStart = elapsed();
                say("script: " + untilText(command) + " met");
                continue;
            }
            // The time-out is game time from when the until was due: due at 5 s with a time-out of
            // 10, it fails at the first check past 15 s. The condition is tested first, so being
            // met in that very frame still counts.
            if (elapsed() - due > command.timeout + 1e-9) {
                fail("script: " + untilText(command) + " timed out after " + std::to_string(command.timeout) + " s");
            }
            return;
        }
    }

    static bool untilMet(const HostCommand& command) {
        switch (command.kind) {
            case HostCommand::Kind::UntilVisible: return host_nodes::find(command.text) != nullptr;
            case HostCommand::Kind::UntilIdle: return host_nodes::idle();
            // The number is -1 during a transition, so waiting for a scene also waits for the end
            // of the transition to it.
            default: return host_nodes::runningGameNumber() == command.id;
        }
    }

    static std::string untilText(const HostCommand& command) {
        switch (command.kind) {
            case HostCommand::Kind::UntilVisible: return "until visible " + command.text;
            case HostCommand::Kind::UntilIdle: return "until idle";
            default: return "until scene " + std::to_string(command.id);
        }
    }

    // Waits (wall time, bounded) until no background work is in flight: every HTTP answer,
    // download end, picture decode, preload step and file read of the game's own is posted.
    void awaitWork() {
        // Without the bound, one transfer that never ends would hold the run for good. The message
        // counts the HTTP transfers apart, which tells a silent server from other work that is
        // stuck.
        if (engine::background_work::awaitNone(std::chrono::seconds(kWorkBoundSeconds))) return;
        engine::HttpClient* client = engine::HttpClient::peekInstance();
        fail("background work did not end in " + std::to_string(kWorkBoundSeconds) + " s (" +
             std::to_string(engine::background_work::inFlight()) + " in flight, " +
             std::to_string(client ? client->getUnpostedCount() : 0) + " of them HTTP transfers)");
    }

    // Script time: the frames stepped since the run began, clock jumps left out.
    double elapsed() const { return frameSeconds(_frames); }

    // The frame number is the one at the time of writing, so a line logged from inside a step,
    // such as an opened dialog, carries the count before that step.
    void log(const std::string& what) { _log.write(_frames, engine::Clock::instance().monotonicSeconds(), what); }

    static std::string point(const engine::Vec2& p) {
        char text[64];
        // Nine significant digits bring a float back exactly, so a point read from the log is the
        // very point that was touched.
        std::snprintf(text, sizeof text, "%.9g %.9g", static_cast<double>(p.x), static_cast<double>(p.y));
        return text;
    }

    // The requests the in-process server served since the last look, in an order that does not
    // depend on which serving thread came first.
    void logServed() {
        std::vector<HostServer::Served> served = _server.takeServed();
        std::vector<std::string> lines;
        for (const HostServer::Served& request : served) {
            lines.push_back("request " + request.path + (request.envelope.empty() ? "" : " " + request.envelope) +
                            " rt=" + std::to_string(request.rt) + " status=" + std::to_string(request.status));
        }
        // Sorting works on one look's requests only; between frames the order stays that of the
        // frames.
        std::sort(lines.begin(), lines.end());
        for (const std::string& line : lines) log(line);
    }

    // The bridge calls made since the last look, with their answers.
    void logBridge() {
        // Asks from the number of calls already logged and counts each one as it is written, so
        // that the two looks per frame do not write a call twice.
        for (const engine::JavaBridge::Call& call : engine::JavaBridge::callsFrom(_bridgeSeen)) {
            ++_bridgeSeen;
            std::string line = std::string("bridge ") + (call.toNative ? "native " : "") + call.className + "." +
                               call.method;
            for (const engine::JavaBridge::Arg& arg : call.args) {
                line += " ";
                // Args are taken to be an int or a string; with a further type in the variant,
                // std::get would throw here.
                line += std::holds_alternative<int>(arg) ? std::to_string(std::get<int>(arg))
                                                         : ReplayLog::quote(std::get<std::string>(arg));
            }
            if (!call.delivered) line += " (missing)";
            if (!call.answer.empty()) line += " -> " + ReplayLog::quote(call.answer);
            log(line);
        }
    }

    void noteScene() {
        _drewFrame = true;
        engine::Scene* running = Director::getInstance()->getRunningScene();
        // Scenes are compared by address. This works because _lastScene holds a reference: the old
        // scene is not freed, so a new one cannot turn up at its address and pass for it.
        if (!running || dynamic_cast<engine::TransitionScene*>(running) || running == _lastScene.get()) return;
        // run() has already added this frame's time, so count() is the number of the frame that
        // first drew the scene. The very first scene is no switch and gets no entry.
        if (_lastScene && _options.frameTimes) _sceneChanges.emplace_back(sceneName(running), _frameTimes.count());
        _lastScene = running;
        const std::string name = sceneName(running);
        say("scene: " + name);
        log("scene " + std::to_string(host_nodes::runningGameNumber()) + " " + name);
        char prefix[16];
        // The number is that of the picture about to be taken, with script shots counted in: if
        // two were written before, the home scene becomes 03_home. Two digits keep the files
        // sorted by name.
        std::snprintf(prefix, sizeof prefix, "%02d_", _shots + 1);
        shot(prefix + name);
    }

    // _shots goes up after the file is written, so a failed picture is not counted. The digest in
    // the log lets two runs be compared picture by picture without the files.
    void shot(const std::string& name) {
        const std::string path = _folder + name + ".png";
        engine::RefPtr<engine::Image> frame = engine::RefPtr<engine::Image>::adopt(engine::captureFrame());
        if (frame && frame->saveToFile(path, true, engine::Image::PngSpeed::Fast)) {
            ++_shots;
            say("screenshot " + path);
            log("shot " + name + " " + ReplayLog::fileDigest(path));
            _sheet.add(_shots, host_nodes::runningGameNumber(), name, *frame);
        } else {
            fail("the screenshot " + path + " could not be written");
        }
    }

    // Starts a drag: its touch down now, a move every frame, its touch up once its time passed.
    void startDrag(const HostCommand& command) {
        Drag drag;
        // Both ends are resolved in the same way: an empty name takes the command's coordinates,
        // any other the middle of the visible node of that name. A missing node fails the run
        // before a touch has been sent.
        for (const auto& end : {std::make_pair(&command.text, &drag.from), std::make_pair(&command.toText, &drag.to)}) {
            if (end.first->empty()) {
                *end.second = end.first == &command.text ? command.point : command.to;
                continue;
            }
            engine::Node* node = host_nodes::find(*end.first);
            if (!node) {
                fail("script: no visible node " + *end.first + " to drag");
                return;
            }
            *end.second = host_nodes::middle(node);
        }
        drag.start = _frames;
        // 0.5 s becomes 30 frames, and a time that rounds to nothing still gets one.
        drag.frames = std::max<unsigned long long>(1, static_cast<unsigned long long>(std::llround(command.timeout * 60)));
        engine::input::touchBegan(kDragTouch, drag.from);
        log("input touch down " + std::to_string(kDragTouch) + " " + point(drag.from));
        _drags.push_back(drag);
    }

    void moveDrags() {
        for (auto it = _drags.begin(); it != _drags.end();) {
            const unsigned long long done = _frames - it->start;
            // run() calls this right after the commands, so a drag begun in this pass turns up
            // here at once. It is left alone until the next frame, which keeps its touch down and
            // what follows in separate steps.
            if (done == 0) {
                ++it;
                continue;
            }
            // The touch goes up at the exact end point, not at a computed one. A drag of 30 frames
            // has moves in frames 1 to 29 and its touch up in frame 30.
            if (done >= it->frames) {
                engine::input::touchEnded(kDragTouch, it->to);
                log("input touch up " + std::to_string(kDragTouch) + " " + point(it->to));
                it = _drags.erase(it);
                continue;
            }
            // After 15 of 30 frames f is 0.5, so a drag from (100, 200) to (400, 200) is at (250,
            // 200).
            const float f = static_cast<float>(done) / static_cast<float>(it->frames);
            const engine::Vec2 at = it->from + (it->to - it->from) * f;
            engine::input::touchMoved(kDragTouch, at);
            log("input touch move " + std::to_string(kDragTouch) + " " + point(at));
            ++it;
        }
    }

    // Checks an expectation; a failed one fails the run.
    void expect(const HostCommand& command) {
        using Kind = HostCommand::Kind;
        // Looks at the state of this moment without waiting, so a script that needs time for the
        // state to come about puts an until before it.
        std::string what, found;
        bool held = false;
        if (command.kind == Kind::ExpectScene) {
            const int number = host_nodes::runningGameNumber();
            what = "scene " + std::to_string(command.id);
            held = number == command.id;
            found = "scene " + std::to_string(number);
        } else if (command.kind == Kind::ExpectVisible) {
            what = "visible " + command.text;
            held = host_nodes::find(command.text) != nullptr;
            found = "no such visible node";
        } else {
            const int count = host_nodes::goodsCount(command.text);
            what = "goods " + command.text + " " + std::to_string(command.value);
            held = count == command.value;
            found = std::to_string(count);
        }
        if (held) {
            say("script: expect " + what + " holds");
        } else {
            fail("script: expect " + what + " failed: " + found);
        }
    }

    void perform(const HostCommand& command) {
        using Kind = HostCommand::Kind;
        // Stays empty for a shot and a drag, which write their own log lines, so the common line
        // at the end is left out for them.
        std::string input;  // the replay log's line for it
        switch (command.kind) {
            case Kind::Tap:
                engine::input::tap(0, command.point);
                input = "tap " + point(command.point);
                break;
            case Kind::TouchDown:
            case Kind::TouchMove:
            case Kind::TouchUp: {
                static const char* const kPhases[] = {"down", "move", "up"};
                // Relies on TouchDown, TouchMove and TouchUp following one another in Kind:
                // TouchMove gives 1 and so "move".
                const int phase = static_cast<int>(command.kind) - static_cast<int>(Kind::TouchDown);
                if (command.kind == Kind::TouchDown) engine::input::touchBegan(command.id, command.point);
                if (command.kind == Kind::TouchMove) engine::input::touchMoved(command.id, command.point);
                if (command.kind == Kind::TouchUp) engine::input::touchEnded(command.id, command.point);
                input = std::string("touch ") + kPhases[phase] + " " + std::to_string(command.id) + " " + point(command.point);
                break;
            }
            case Kind::Back:
                engine::input::keyPress(engine::EventKeyboard::KeyCode::KEY_BACK);
                input = "back";
                break;
            case Kind::Menu:
                engine::input::keyPress(engine::EventKeyboard::KeyCode::KEY_MENU);
                input = "menu";
                break;
            case Kind::Background:
                _app.enterBackground();
                input = "background";
                break;
            case Kind::Foreground:
                _app.enterForeground();
                input = "foreground";
                break;
            case Kind::Shot:
                // Logged ahead of shot(), so that the input comes before the line with the
                // picture's digest.
                log("input shot " + command.text);
                shot(command.text);
                break;
            case Kind::Answer:
                engine::JavaBridge::setActionAnswer(command.id, command.text);
                input = "answer " + std::to_string(command.id) + (command.text.empty() ? "" : " " + command.text);
                break;
            case Kind::Callback:
            case Kind::Native:
                // Both kinds are logged as id, value and text, although answerLater() takes the
                // value first and the id last.
                if (command.kind == Kind::Callback) {
                    ZQHeadlessShell::answerCallbacks(command.id, command.value, command.text);
                } else {
                    engine::JavaBridge::answerLater(command.value, command.text, command.id);
                }
                input = std::string(command.kind == Kind::Callback ? "callback " : "native ") +
                        std::to_string(command.id) + " " + std::to_string(command.value) +
                        (command.text.empty() ? "" : " " + command.text);
                break;
            case Kind::Developer:
                GMLayer::showView();
                input = "developer";
                break;
            case Kind::Scene:
                enterScene(command.id);
                input = "scene " + std::to_string(command.id);
                break;
            case Kind::Text:
                // Text that no field takes is reported but does not fail the run, and it is logged
                // as input all the same.
                if (!engine::input::text(command.text)) say("script: no text field took the text");
                input = "text " + command.text;
                break;
            case Kind::TapNode: {
                engine::Node* node = host_nodes::find(command.text);
                if (!node) {
                    fail("script: no visible node " + command.text + " to tap");
                    return;
                }
                const engine::Vec2 at = host_nodes::middle(node);
                engine::input::tap(0, at);
                // Logged as a plain tap at the point found, so a replay does not have to look for
                // the node again.
                input = "tap " + point(at);
                break;
            }
            case Kind::Server: {
                std::string error;
                // A refused switch fails the run, since the commands after it would meet a server
                // in another state than the script asks for.
                if (!_server.setSwitch(command.text, error)) {
                    fail("script: server " + command.text + ": " + error);
                    return;
                }
                input = "server " + command.text;
                break;
            }
            case Kind::Store:
                HostStandIns::setStoreOutcome(command.text, command.value != 0);
                input = "store " + command.text + (command.value ? " sandbox" : "");
                break;
            case Kind::Video:
                HostStandIns::setVideoOutcome(command.text);
                input = "video " + command.text;
                break;
            case Kind::Social:
                HostStandIns::setSocialOutcome(command.text.substr(0, command.text.find(' ')),
                                               command.text.size() > 3 ? command.text.substr(3) : std::string());
                input = "social " + command.text;
                break;
            case Kind::Clock: {
                // Between two frames: the game's and the server's clock move on, the
                // script's frame time does not.
                engine::Clock::instance().advance(engine::secondsToUs(command.timeout));
                char amount[48];
                // Seventeen significant digits bring a double back exactly, so a replayed jump is
                // as long as this one.
                std::snprintf(amount, sizeof amount, "clock +%.17gs", command.timeout);
                input = amount;
                break;
            }
            case Kind::Drag:
                startDrag(command);
                break;
            case Kind::ExpectScene:
            case Kind::ExpectVisible:
            case Kind::ExpectGoods:
                // Returns past the common end: an expectation is no input and gets no input line,
                // and expect() prints the outcome itself.
                expect(command);
                return;
            // runDueCommands() deals with these before it would call perform(); the cases complete
            // the switch.
            case Kind::Until:
            case Kind::UntilVisible:
            case Kind::UntilIdle:
                return;
        }
        if (!input.empty()) log("input " + input);
        say(describe(command));
    }

    // The registered scene of the number replaces the running one, the stack emptied.
    static void enterScene(int number) {
        // An unknown number, a creator that gives no node, or no scene made around it: in these
        // cases the running scene stays, and the message is printed without failing the run.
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
        // Indexed by Kind, so the entries must stand in the order of the enumeration. The
        // assertion below compares the count with Video as the last kind; it does not notice two
        // entries in the wrong order.
        static const char* const kNames[] = {"tap",        "touch down", "touch move", "touch up",   "back key",
                                             "menu key",   "background", "foreground", "shot",       "answer",
                                             "callback",   "native",     "developer",  "scene",      "tap",
                                             "server",     "until",      "text",       "store",      "social",
                                             "clock",      "until",      "until",      "expect",     "expect",
                                             "expect",     "drag",       "video"};
        static_assert(sizeof kNames / sizeof kNames[0] == static_cast<size_t>(HostCommand::Kind::Video) + 1,
                      "a name per command");
        std::string line = std::string("script: ") + kNames[static_cast<int>(command.kind)];
        if (command.kind == HostCommand::Kind::TapNode || command.kind == HostCommand::Kind::Server) {
            line += " " + command.text;
        }
        return line;
    }

    // Wall time, unlike the times in the script, which are game time.
    static constexpr int kWorkBoundSeconds = 20;
    static constexpr int kDragTouch = 0;

    const HostOptions& _options;
    GameApplication& _app;
    HostServer& _server;
    int _part = 0;            // the script's part now running
    double _partStart = 0.0;  // its start, seconds since the run began
    unsigned long long _frames = 0;  // frames the director stepped
    std::string _folder;
    ReplayLog _log;
    ContactSheet _sheet;
    size_t _bridgeSeen = 0;  // bridge calls already logged
    std::vector<Drag> _drags;
    engine::RefPtr<engine::Scene> _lastScene;
    FrameTimes _frameTimes;
    std::vector<std::pair<std::string, size_t>> _sceneChanges;  // a later scene, the frame that drew it first
    // Set by the bridge handler from prepare() and read by run() after a step.
    bool _launchPictureDone = false;
    bool _drewFrame = false;
    bool _failed = false;
    std::string _failure;
    int _shots = 0;
};

}  // namespace

// Preloads the layout through the layout preloader, stepping the director without moving game
// time until it completes (at most a minute of wall time).
bool preloadLayout(const std::string& layout) {
    // The steps of 0 s give the director the chance to handle what the preloader hands back, and
    // the short sleep keeps the wait from taking a whole processor. These steps come before run(),
    // so they do not count as script frames.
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

// Sets things up in the order in which they depend on one another: clock and folders first, then
// view and server, then the application, and the script last. A step that fails ends it with exit
// code 1.
int runHost(const HostOptions& options) {
    HostScript script;
    if (!options.replay.empty()) {
        Replay replay = readReplay(options.replay);
        for (const std::string& error : replay.errors) std::printf("replay %s\n", error.c_str());
        // A replay with any error ends here, because leaving out one input would make what follows
        // a different run. Errors of a script are printed and the run goes on with what was
        // loaded.
        if (!replay.errors.empty()) return 1;
        script = std::move(replay.script);
        std::printf("Replaying %s: %zu inputs\n", options.replay.c_str(), script.commands.size());
    } else if (!options.script.empty()) {
        script = HostScript::load(options.script);
        for (const std::string& error : script.errors) std::printf("script %s\n", error.c_str());
    }
    // A negative seed means that none was given; any other takes the place of the script's own.
    if (options.seed >= 0) {
        script.hasSeed = true;
        script.seed = static_cast<uint32_t>(options.seed);
    }
    // A run starts from nothing: the default writable folder (stored settings, the credential
    // key file, saves, the mail cache, update packages, the marker files) is made afresh. A
    // folder named with --writable is used as it is, on purpose.
    const std::string writable = options.writable.empty() ? options.out + "/writable" : options.writable;
    if (options.writable.empty()) {
        std::error_code ignored;
        // The overload with an error code does not throw when something cannot be removed.
        std::filesystem::remove_all(writable, ignored);
    }
    // The start is in seconds and the clock takes milliseconds. It is set before the server and
    // the application exist, so both begin with the script's time.
    if (script.hasStart) engine::Clock::instance().setWallClockMs(script.start * 1000);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(options.resources);
    files->setWritablePath(writable);

    Director* director = Director::getInstance();
    engine::View* view = engine::View::create("salon host");
    view->setFrameSize(static_cast<float>(options.frameWidth), static_cast<float>(options.frameHeight));
    director->setOpenGLView(view);

    HostServer server;
    // Server data takes precedence: the address is looked at only when there is none. The
    // in-process server gets the script's seed and start, or 0 where the script has none.
    if (!options.serverData.empty() &&
        !server.startInProcess(options.serverData, options.resources, script.hasSeed ? script.seed : 0,
                               script.hasStart ? script.start : 0)) {
        return 1;
    }
    if (options.serverData.empty() && !options.serverUrl.empty() && !server.pointAt(options.serverUrl)) return 1;

    auto app = std::make_unique<GameApplication>();
    HostShell shell(options, *app, server);
    if (!shell.prepare(script)) return 1;
    app->launch();
    // Without a context no screenshot can be taken, so the run ends before a command is performed.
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
    // The application goes while the shell and the server still exist, because the handlers set in
    // prepare() point into the shell.
    app.reset();
    std::printf("%d screenshots\nScreenshots folder: %s\nReplay log: %s/replay.log\n", shell.shots(),
                shell.folder().c_str(), options.out.c_str());
    // A run without a single written picture counts as failed too, so one that drew nothing does
    // not pass for a success.
    return shell.failed() || shell.shots() == 0 ? 1 : 0;
}
