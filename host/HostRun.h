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
// drawn) and at the end ("NN_<scene>.png", "final.png"), each also scaled into
// <out>/contact_sheet.png; <out>/replay.log records the run (ReplayLog.h).
//
// Determinism: no frame is stepped while background work is in flight
// (engine::background_work: HTTP transfers, downloads, the texture cache's decodes, the layout
// preloader's steps, the login's marker read), so each answer or decoded picture lands in the
// frame after the one that asked whatever the machine's speed, and the preloader takes every
// ready result in its frame. Work that does not end within 20 s of wall time fails the run
// (the last picture and the log are still written). The script's start line fixes the wall
// clock and the in-process server's start before launch, its seed the server's seed. The
// default writable folder (<out>/writable) is emptied first: a run starts from nothing.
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
    // A replay log (ReplayLog.h) to play instead of the script: its inputs at their frames,
    // no name lookups and no waits, the seed and start time its own.
    std::string replay;
    // The game server's seed in place of the script's or the log's (-1: theirs).
    long long seed = -1;
};

// The process exit code: 0 when the run went through and its screenshots were written; 1 when
// a wait timed out, an expectation failed or a command could not be carried out.
int runHost(const HostOptions& options);
