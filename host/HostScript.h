#pragma once
// The host's script: what the shell does to the running game, at times of game time.
//
// One command per line; "#" starts a comment; blank lines are skipped:
//   at <seconds> tap <x> <y>                a touch began and ended at a point (design units)
//   at <seconds> touch <down|move|up> <id> <x> <y>
//   at <seconds> back                       the device back key (pressed and released)
//   at <seconds> menu                       the device menu key
//   at <seconds> background                 the app is paused (no frames are drawn)
//   at <seconds> foreground                 and resumed
//   at <seconds> shot <name>                a screenshot named <name>.png
//   at <seconds> answer <action> [<text>]   the shell's answer to a String action from then on
//   at <seconds> callback <action> <value> [<data>]
//                                           the shell answers every call of a callback action
//                                           on the next frame with (value, data)
//   at <seconds> native <action> <value> [<data>]
//                                           the shell calls the game's answer entry once
//   at <seconds> developer                  opens the developer panel over the current scene
//                                           (players reach it only through a hidden entry of
//                                           the settings)
//   at <seconds> scene <number>             enters the scene registered under the game number
//                                           (PLoader), emptying the scene stack: the way to
//                                           the home scene (8) and beyond until the sign-in
//                                           leads there by itself
//   end <seconds>                           the run stops at that game time
// Seconds are decimal numbers, 0 or more; commands run at the first frame that reaches their
// time, in the order of the file for equal times. A line that cannot be read is reported
// with its number and skipped.
#include "engine/math/Vec.h"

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
        Scene
    };

    double at = 0.0;
    Kind kind = Kind::Tap;
    int id = 0;          // touch id, the bridge action, or the scene's game number
    int value = 0;       // callback and native value
    engine::Vec2 point;  // touches
    std::string text;    // shot name, answer text, callback and native data
};

struct HostScript {
    std::vector<HostCommand> commands;  // sorted by time, file order kept for equal times
    bool hasEnd = false;                // the script names its own length
    double end = 0;                     // that length, seconds of game time
    std::vector<std::string> errors;    // "line <n>: <what>"

    // How long to run: the script's end, else the command line's length.
    double length(double fallback) const { return hasEnd ? end : fallback; }

    static HostScript parse(const std::string& text);
    // An unreadable file gives one error.
    static HostScript load(const std::string& path);
};
