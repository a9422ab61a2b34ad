// The headless host: plays the Android shell's role on Linux.
//
//   salon_host [--resources DIR] [--out DIR] [--writable DIR] [--frame WxH] [--seconds S]
//              [--script FILE] [--frame-times] [--preload LAYOUT] [--server DIR | --server-url URL]
//              [--replay LOG] [--seed N] [--demo]
//
// Runs the game for S seconds of game time (default 5) on a W x H frame (default 720 x 1280)
// and writes its screenshots to DIR/screenshots (default out/). --demo runs the engine demo
// scene instead. --server DIR runs the loopback game server inside the host with its data in
// DIR; --server-url URL points the game at a server elsewhere (HostServer.h). --replay LOG plays
// a replay log's inputs instead of a script; --seed N seeds the game server in place of the
// script's (or the log's) seed.
#include "EngineDemo.h"
#include "HostRun.h"
#include "framework/utils/ZQHeadlessShell.h"

#include "engine/platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Found paths are only as absolute as the resource root, so the root is made absolute.
std::string absolute(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

bool parseFrame(const char* text, HostOptions& options) {
    int width = 0, height = 0;
    char tail = 0;
    if (std::sscanf(text, "%dx%d%c", &width, &height, &tail) != 2) return false;
    if (width < 16 || height < 16 || width > 4096 || height > 4096) return false;
    options.frameWidth = width;
    options.frameHeight = height;
    return true;
}

bool parseSeconds(const char* text, HostOptions& options) {
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(seconds > 0.0) || seconds > 3600.0) return false;
    options.seconds = seconds;
    return true;
}

int usage(const char* problem) {
    std::fprintf(stderr,
                 "%s\nusage: salon_host [--resources DIR] [--out DIR] [--writable DIR] [--frame WxH] "
                 "[--seconds S] [--script FILE] [--frame-times] [--preload LAYOUT] [--server DIR | --server-url URL] [--replay LOG] [--seed N] [--demo]\n",
                 problem);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions options;
    bool demo = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--demo") {
            demo = true;
            continue;
        }
        if (option == "--frame-times") {
            options.frameTimes = true;
            continue;
        }
        if (i + 1 >= argc) return usage(("missing value after " + option).c_str());
        const char* value = argv[++i];
        if (option == "--resources") {
            options.resources = value;
        } else if (option == "--out") {
            options.out = value;
        } else if (option == "--writable") {
            options.writable = value;
        } else if (option == "--preload") {
            options.preload = value;
        } else if (option == "--server") {
            options.serverData = value;
        } else if (option == "--server-url") {
            options.serverUrl = value;
        } else if (option == "--script") {
            options.script = value;
        } else if (option == "--replay") {
            options.replay = value;
        } else if (option == "--seed") {
            char* end = nullptr;
            const long long seed = std::strtoll(value, &end, 10);
            if (end == value || *end != '\0' || seed < 0 || seed > 4294967295LL) return usage("--seed takes 0 to 4294967295");
            options.seed = seed;
        } else if (option == "--frame") {
            if (!parseFrame(value, options)) return usage("--frame takes WxH, 16 to 4096 each");
        } else if (option == "--seconds") {
            if (!parseSeconds(value, options)) return usage("--seconds takes a time above 0, up to 3600");
        } else {
            return usage(("unknown option " + option).c_str());
        }
    }
    options.resources = absolute(options.resources);
    engine::log::info("salon host: resources %s, output %s", options.resources.c_str(), options.out.c_str());
    if (demo) {
        ZQHeadlessShell::install();
        return runEngineDemo(options.resources, options.out);
    }
    return runHost(options);
}
