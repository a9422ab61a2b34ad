// game_server [--port N] [--data DIR] [--settings FILE] [--resources DIR] [--start SECONDS] [--seed N]
// Serves the game's protocol on 127.0.0.1 until SIGTERM or SIGINT; prints
// "listening http://127.0.0.1:<port>" once bound. See PROTOCOL.md.
#include "GameServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// The handler only sets this flag, and main polls it about every 20 ms. This keeps the shutdown
// work out of signal context, where few calls are allowed.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

int usage() {
    std::fprintf(stderr, "usage: game_server [--port N] [--data DIR] [--settings FILE] [--resources DIR] "
                         "[--start SECONDS] [--seed N]\n");
    return 2;
}

// Accepts only a whole decimal string within low..high, bounds included, and leaves out untouched
// on failure. "80x" fails because end stops at the x, and "" fails because end never moves from
// text.
bool number(const char* text, long long low, long long high, long long& out) {
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    if (!end || *end || end == text || value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    game_server::Options options;
    std::string settingsFile;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Tested before the check for a following argument because this flag takes no value and
        // may come last.
        if (arg == "--developer") {
            options.developer = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        long long n = 0;
        // A failed number() drops through to the final else, so "--port 70000" prints the usage
        // text and exits with 2.
        if (arg == "--port" && number(value, 0, 65535, n)) {
            options.port = static_cast<int>(n);
        } else if (arg == "--data") {
            options.dataDir = value;
        } else if (arg == "--settings") {
            settingsFile = value;
        } else if (arg == "--resources") {
            options.resourcesDir = value;
        } else if (arg == "--start" && number(value, 0, 32503680000LL, n)) {
            options.startSeconds = n;
        } else if (arg == "--seed" && number(value, 0, INT64_MAX, n)) {
            options.seed = static_cast<uint64_t>(n);
        } else {
            return usage();
        }
    }
    // An explicit settings file takes precedence and must open. The one under the resources
    // directory is optional, and without it options.settings keeps its default.
    if (!settingsFile.empty()) {
        std::ifstream in(settingsFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "game_server: cannot read the settings file\n");
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        options.settings = NetworkSettings::parse(text.str());
    } else if (!options.resourcesDir.empty()) {
        std::ifstream in(options.resourcesDir + "/" + NetworkSettings::kFile, std::ios::binary);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            options.settings = NetworkSettings::parse(text.str());
        }
    }
    // Installed before start(), so a signal during startup still leads to stop().
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    game_server::GameServer server(options);
    int port = server.start();
    if (port <= 0) {
        std::fprintf(stderr, "game_server: cannot bind 127.0.0.1\n");
        return 1;
    }
    std::printf("listening http://127.0.0.1:%d\n", port);
    // Piped stdout is normally block-buffered, so without the flush a waiting parent process might
    // not see the port.
    std::fflush(stdout);
    while (!g_stop) usleep(20000);
    server.stop();
    return 0;
}
