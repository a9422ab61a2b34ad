#pragma once
// The run's replay log (<out>/replay.log): what the host did and what the game answered, one
// line each, in frame order, so that a run can be read afterwards and played again
// (--replay, HostRun.h).
//
//   # salon replay log 1
//   seed <n>                 (when the script named one)
//   start <unix seconds>     (when the script named one)
//   frame <w>x<h>
//   <frame> <game seconds> input <command>       an input as the script line that plays it,
//                                                 resolved: points, never node names
//   <frame> <game seconds> bridge <call>         a bridge call with its answer
//   <frame> <game seconds> request <path> <envelope> rt=<rt> status=<http status>
//   <frame> <game seconds> scene <number> <name>
//   <frame> <game seconds> dialog <class>        a view shown over the scene (a pop-up, board,
//                                                 dialog or the settings panel), by its class
//   <frame> <game seconds> shot <name> <SHA-256 of the PNG file>
//   <frame> <game seconds> end | failed <what>
//
// <frame> counts the frames the director ran before the line; <game seconds> is the engine's
// clock (clock jumps included). Secrets never reach the log: the members "pw", "oldpw",
// "newpw" and "token" are masked as the request log masks them, and any text equal to a key
// or IV of the pack's settings (the envelope's ciphers, the tracking sign key, the mail cache's
// key and IV, the app-user password) is written as "***".
#include "HostScript.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class ReplayLog {
public:
    ReplayLog() = default;
    ~ReplayLog();
    ReplayLog(const ReplayLog&) = delete;
    ReplayLog& operator=(const ReplayLog&) = delete;

    // Creates the file and writes the header; false when it cannot be written.
    bool open(const std::string& path, const HostScript& script, int frameWidth, int frameHeight);
    // One line (masked). Nothing when the log is not open.
    void write(unsigned long long frame, double gameSeconds, const std::string& what);
    void close();

    // The text with every secret masked (see above). Main thread (reads the pack's settings).
    static std::string mask(const std::string& text);
    // A bridge text or answer quoted for one line: "\"", "\\" and control bytes escaped.
    static std::string quote(const std::string& text);
    // The SHA-256 of a file's bytes in lower-case hex; "" when it cannot be read.
    static std::string fileDigest(const std::string& path);

private:
    std::FILE* _file = nullptr;
};

// A log read back for --replay: its seed and start, its inputs as commands timed by frame, and
// the frame its run ended at.
struct Replay {
    HostScript script;           // seed, start, commands (part 0, at = frame / 60) and end
    std::vector<std::string> errors;
};

// The frame's script time: frames / 60 (the one expression the host uses, so that a command
// timed by frame runs at exactly that frame).
inline double frameSeconds(unsigned long long frame) { return static_cast<double>(frame) / 60.0; }

Replay readReplay(const std::string& path);
