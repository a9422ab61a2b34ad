#pragma once
// The host's main job: the game as the Android shell would run it, headless.
//
// It sets the resource root and the writable folder, scripts the shell's answers
// (ZQHeadlessShell), gives the director a view of the frame size, creates the application
// object and calls its launch; then it runs frames on the director's clock at 60 per second
// for the given game time, carrying out the script (touches, keys, background and back,
// bridge answers). Like the Android shell, it shows its launch picture ("shell/launch.png")
// over the game until the game sends bridge action 14. A PNG screenshot of the frame is
// written to <out>/screenshots/ whenever the running scene changes (once the new scene has
// drawn) and at the end ("NN_<scene>.png", "final.png"). No frame is stepped while an HTTP
// transfer's answer or a download's end is still to be posted (HttpClient::getUnpostedCount,
// FileDownload::getUnpostedCount), so each answer lands in the frame after its request
// whatever the wire's speed; a transfer unanswered after 10 s of wall time fails the run.
// In the same way no frame is stepped while a picture decode of the texture cache's loader or
// a layout preload's worker step is still to be posted, and the preloader takes every ready
// result in its frame: screens that wait for background loads see them in the same frame on
// every run, however loaded the machine.
#include <string>

struct HostOptions {
    std::string resources = "Resources";
    std::string out = "out";
    std::string writable;  // empty: <out>/writable
    int frameWidth = 720;
    int frameHeight = 1280;
    double seconds = 5.0;
    std::string script;  // empty: none
    // Prints the wall time of the first drawn frame ("first frame drawn at <ns>", on
    // CLOCK_MONOTONIC) and, at the end, the frame-time summary (FrameTimes::describe) of every
    // frame the run stepped; each drawn frame then waits until the driver has finished it.
    // With it, a line per later scene: "scene switch to <name>: longest frame X ms (frames
    // A to B)", the frames around the one that first drew it.
    bool frameTimes = false;
    // A layout preloaded through the layout preloader (ZQLayerJsonPreload) once the game
    // launched, before its first frame; empty: none. For measuring scene switches with their
    // resources already loaded.
    std::string preload;
    // The game server: a data folder runs the loopback game server inside the host (a free
    // 127.0.0.1 port, the game's clock); an address points the game at a server elsewhere.
    // Both empty: the pack's built-in bases. See HostServer.h.
    std::string serverData;
    std::string serverUrl;
};

// The process exit code: 0 when the run went through and its screenshots were written.
int runHost(const HostOptions& options);
