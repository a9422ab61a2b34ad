// The headless host: plays the Android shell's role on Linux.
#include "EngineDemo.h"
#include "framework/ZQHeadlessShell.h"

#include "engine/platform/Log.h"

#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    std::string resources = "Resources";
    std::string out = "out";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--resources") == 0) resources = argv[++i];
        else if (std::strcmp(argv[i], "--out") == 0) out = argv[++i];
    }
    // Found paths are only as absolute as the resource root, so the root is made absolute.
    if (char* absolute = realpath(resources.c_str(), nullptr)) {
        resources = absolute;
        std::free(absolute);
    }
    engine::log::info("salon host: resources %s, output %s", resources.c_str(), out.c_str());
    ZQHeadlessShell::install();
    return runEngineDemo(resources, out);
}
