#pragma once
// The host's script: what the shell does to the running game, at times of game time. The one
// format of the main job (host/main_job.txt) and of the host tests.
//
// One command per line; "#" starts a comment; blank lines are skipped. A line begins with its
// time, then the command:
//   at <seconds> <command>                  at that game time since the run began
//   +<seconds> <command>                    that long after the previous line's time
//   until scene <number> [<timeout>]        waits (from the previous line's time, or the
//                                           latest time before it) until the running scene is
//                                           the one of that game number; later "+" lines count
//                                           from the frame that showed it. A wait longer than
//                                           <timeout> seconds of game time (default 20) fails
//                                           the run. After an until, "at" lines cannot be
//                                           timed: only "+" lines follow it.
//   until visible <node path> [<timeout>]   the same, until the named node is visible (the
//                                           path as tap takes it)
//   until idle [<timeout>]                  the same, until the game waits on nothing: no
//                                           background work in flight, no HTTP answer still to
//                                           be handled, no preload unfinished, the main
//                                           thread's queue empty
//   end <seconds> | end +<seconds>          the run stops at that game time (or that long
//                                           after the previous line's time)
//   seed <n>                                read before launch, wherever it stands: the
//                                           engine's random source and the in-process game
//                                           server are seeded with n (0 to 2^32-1)
//   start <unix seconds>                    read before launch: the engine's wall clock and the
//                                           in-process game server start at that time
// The commands:
//   tap <x> <y>                             a touch began and ended at a point (design units)
//   tap <node path>                         a tap at the middle of the named node: names joined
//                                           by "/", the first found anywhere in the running
//                                           scene and its open views (the topmost first), each
//                                           next one below the one before; only visible nodes
//                                           count. No such node fails the run.
//   touch <down|move|up> <id> <x> <y>
//   back                                    the device back key (pressed and released)
//   menu                                    the device menu key
//   background                              the app is paused (no frames are drawn)
//   foreground                              and resumed
//   shot <name>                             a screenshot named <name>.png
//   answer <action> [<text>]                the shell's answer to a String action from then on
//   callback <action> <value> [<data>]      the shell answers every call of a callback action
//                                           on the next frame with (value, data)
//   native <action> <value> [<data>]        the shell calls the game's answer entry once
//   developer                               opens the developer panel over the current scene
//                                           (players reach it only through a hidden entry of
//                                           the settings)
//   scene <number>                          enters the scene registered under the game number
//                                           (PLoader), emptying the scene stack
//   text <string>                           the keyboard's text for the focused text field
//                                           (the rest of the line up to a "#", inner spaces kept; at
//                                           most 256 bytes of valid UTF-8)
//   server <switch> [<argument>...]         sets a switch of the game server (the in-process
//                                           one, or the one --server-url names, through its
//                                           control path); the switches are listed in
//                                           tools/game_server/PROTOCOL.md. A switch the server
//                                           refuses fails the run.
//   store <ok|cancel|fail> [sandbox]        how the store stand-in answers the next purchases:
//                                           a success (a sandbox one), a cancel or a failure
//   social <ok <name>|fail|cancel>          how the social network's stand-in answers the
//                                           next logins (ok: that user name)
//   expect scene <number>                   the running scene is the one of that game number,
//   expect visible <node path>              the node is visible,
//   expect goods <id> <count>               the player holds count of the goods: else the run
//                                           fails (status 1) with a picture of the frame
//   drag <from> <to> <seconds>              a touch down at <from>, moved every frame along the
//                                           line, up at <to> after that long; <from> and <to>
//                                           are <x> <y> (design units) or a node path (its
//                                           middle, looked up when the drag begins)
//   video <rewarded|closed|none>            the rewarded-video stand-in from then on: a video
//                                           is ready and a started one (bridge 51) is answered
//                                           on the next frame with started (54), rewarded (53)
//                                           and closed (55), or with closed alone; none: no
//                                           video is ready (the shell's default)
//   clock +<duration>                       the engine's clock (so the game's and the game
//                                           server's time) jumps between two frames, as in a
//                                           device's sleep: <n>[s|m|h|d]; script times count
//                                           the frames, not the jump
// Script times count the director's frames (60 a second): a clock jump adds no frames.
// Seconds are decimal numbers, 0 or more. Up to the first until, commands run at the first
// frame that reaches their time, in the order of the file for equal times; after an until,
// its lines run in the same way counted from the frame that ended the wait. A line that
// cannot be read is reported with its number and skipped.
#include "engine/math/Vec.h"

#include <cstdint>
#include <string>
#include <vector>

struct HostCommand {
    enum class Kind {
        Tap,
        TouchDown,
        TouchMove,
        TouchUp,
        Back,
        Menu,
        Background,
        Foreground,
        Shot,
        Answer,
        Callback,
        Native,
        Developer,
        Scene,
        TapNode,
        Server,
        Until,
        Text,
        Store,
        Social,
        Clock,
        UntilVisible,
        UntilIdle,
        ExpectScene,
        ExpectVisible,
        ExpectGoods,
        Drag,
        Video
    };

    // The part of the script the command belongs to: 0 before the first until, n after the
    // n-th. An until belongs to the part it ends.
    int part = 0;
    // Its time: game seconds since the run began (part 0), or since the wait that began the
    // part ended. An until's time is when its wait begins.
    double at = 0.0;
    Kind kind = Kind::Tap;
    int id = 0;          // touch id, the bridge action, or the scene's game number
    int value = 0;       // callback and native value; store: 1 for a sandbox purchase; goods count
    double timeout = 0;  // until: the longest wait, seconds of game time; clock: the jump; drag: its length
    engine::Vec2 point;  // touches; a drag's start
    engine::Vec2 to;     // a drag's end
    std::string text;    // shot name, answer text, callback and native data, node path, switch line,
                         // typed text, goods id; a drag's start node ("" for a point)
    std::string toText;  // a drag's end node ("" for a point)

    bool isUntil() const { return kind == Kind::Until || kind == Kind::UntilVisible || kind == Kind::UntilIdle; }
};

struct HostScript {
    static constexpr double kDefaultUntilTimeout = 20.0;

    std::vector<HostCommand> commands;  // by part, then by time, file order kept for equal times
    bool hasEnd = false;                // the script names its own length
    int endPart = 0;                    // the part whose time the end counts in
    double end = 0;                     // that length, seconds of game time (in endPart)
    bool hasSeed = false;               // seed: the random source's and the server's seed
    uint32_t seed = 0;
    bool hasStart = false;              // start: the wall clock's and the server's start, unix seconds
    int64_t start = 0;
    std::vector<std::string> errors;    // "line <n>: <what>"

    // How long to run a script without until lines: the script's end, else the command
    // line's length.
    double length(double fallback) const { return hasEnd ? end : fallback; }
    int parts() const { return commands.empty() ? 1 : commands.back().part + 1; }

    static HostScript parse(const std::string& text);
    // One command's words (a line without its time, as "tap 360 640"): "" when it reads,
    // else what is wrong. The replay reads its inputs with it.
    static std::string parseCommand(const std::string& words, HostCommand& command);
    // An unreadable file gives one error.
    static HostScript load(const std::string& path);
};
