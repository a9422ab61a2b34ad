/*
 * Writes a run's log and reads such a log back as a script that repeats its inputs. Between open
 * and close, write masks the text, flattens it to one line and puts the frame and time in front;
 * outside them it does nothing. readReplay takes the seed, start, inputs and end from the log and
 * passes over what the game answered. A bad line is added to the errors and reading goes on, so
 * one pass can report several.
 */
#include "ReplayLog.h"

#include "game/manager/LiveSettings.h"
#include "kit/KXCryptUtils.h"
#include "network/NetworkHelper.h"
#include "network/NetworkSettings.h"

#include <fstream>
#include <sstream>

ReplayLog::~ReplayLog() { close(); }

bool ReplayLog::open(const std::string& path, const HostScript& script, int frameWidth, int frameHeight) {
    close();
    // Mode "w" empties an existing file, so a log to be replayed from the same path must be read
    // before this.
    _file = std::fopen(path.c_str(), "w");
    if (!_file) return false;
    std::fprintf(_file, "# salon replay log 1\n");
    if (script.hasSeed) std::fprintf(_file, "seed %u\n", script.seed);
    if (script.hasStart) std::fprintf(_file, "start %lld\n", static_cast<long long>(script.start));
    std::fprintf(_file, "frame %dx%d\n", frameWidth, frameHeight);
    return true;
}

void ReplayLog::write(unsigned long long frame, double gameSeconds, const std::string& what) {
    if (!_file) return;
    // Masking comes first because the keys are looked for byte by byte, before line breaks are
    // changed.
    std::string line = mask(what);
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    // Frame 75 at 1.25 seconds starts the line with "000075 1.250 ".
    std::fprintf(_file, "%06llu %.3f %s\n", frame, gameSeconds, line.c_str());
}

void ReplayLog::close() {
    if (_file) std::fclose(_file);
    // The null makes a second close do nothing, as when the destructor follows an explicit close.
    _file = nullptr;
}

std::string ReplayLog::mask(const std::string& text) {
    std::string out;
    // JSON texts (a request's envelope, a bridge text): the request log's masking of members.
    const size_t brace = text.find('{');
    // The JSON part runs from the first '{' to the last '}'; what stands before and after it is
    // kept. Without such a pair, or when maskForLog returns false, out stays empty and the whole
    // text goes on to the key search.
    if (brace != std::string::npos) {
        const size_t last = text.rfind('}');
        std::string masked;
        if (last != std::string::npos && last > brace &&
            NetworkHelper::maskForLog(text.substr(brace, last - brace + 1), masked)) {
            out = text.substr(0, brace) + masked + text.substr(last + 1);
        }
    }
    if (out.empty()) out = text;
    const NetworkSettings& network = NetworkSettings::current();
    const LiveSettings& live = LiveSettings::current();
    for (const std::string* secret : {&network.aesKey, &network.aesIv, &network.tripleDesKey, &network.tripleDesIv,
                                      &network.appUserPassword, &live.trackingSignKey, &live.mailCacheKey,
                                      &live.mailCacheIv}) {
        if (secret->size() < 6) continue;  // too short to tell from ordinary text
        // The search resumes after the three asterisks, so a replacement is not searched again and
        // the loop ends.
        for (size_t at = out.find(*secret); at != std::string::npos; at = out.find(*secret, at + 3)) {
            out.replace(at, secret->size(), "***");
        }
    }
    return out;
}

std::string ReplayLog::quote(const std::string& text) {
    std::string out = "\"";
    // Unsigned, since bytes from 0x80 up could be negative as plain char and would then be escaped
    // as control bytes. UTF-8 text passes unchanged.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string ReplayLog::fileDigest(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string digest = KXCryptUtils::SHA256Digest(bytes.str());
    static const char* kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : digest) {
        // High half first: byte 0xa7 becomes "a7".
        hex += kHex[c >> 4];
        hex += kHex[c & 15];
    }
    return hex;
}

Replay readReplay(const std::string& path) {
    Replay replay;
    std::ifstream in(path);
    if (!in) {
        replay.errors.push_back("cannot read the replay log " + path);
        return replay;
    }
    HostScript& script = replay.script;
    std::string line;
    bool ended = false;
    // Blank and comment lines are counted too, so an error names the line an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') continue;
        if (first == "seed" || first == "start") {
            long long value = -1;
            // Read as a wider type so that a seed of 4294967296 is refused instead of being cut to
            // 0.
            if (!(words >> value) || value < 0 || (first == "seed" && value > 4294967295LL)) {
                replay.errors.push_back("line " + std::to_string(number) + ": a bad " + first);
            } else if (first == "seed") {
                script.hasSeed = true;
                script.seed = static_cast<uint32_t>(value);
            } else {
                script.hasStart = true;
                script.start = value;
            }
            continue;
        }
        // Must be tested before the number is read, or this header line would be reported as no
        // log line.
        if (first == "frame") continue;
        unsigned long long frame = 0;
        std::istringstream frameWord(first);
        std::string seconds, kind;
        // Leading zeros do not matter: "000120" is frame 120. The seconds are read only to reach
        // the kind; timing rests on the frame.
        if (!(frameWord >> frame) || !(words >> seconds >> kind)) {
            replay.errors.push_back("line " + std::to_string(number) + ": not a log line");
            continue;
        }
        if (kind == "end" || kind == "failed") {
            script.hasEnd = true;
            // An end at frame 150 gives 2.5 seconds.
            script.end = frameSeconds(frame);
            ended = true;
            continue;
        }
        if (kind != "input") continue;
        std::string rest;
        std::getline(words, rest);
        HostCommand command;
        command.at = frameSeconds(frame);
        const std::string error = HostScript::parseCommand(rest, command);
        if (!error.empty()) {
            replay.errors.push_back("line " + std::to_string(number) + ": " + error);
            continue;
        }
        script.commands.push_back(command);
    }
    // Without an end line the frame to stop at is unknown. An empty log is reported here too.
    if (!ended) replay.errors.push_back("the log has no end line");
    return replay;
}
