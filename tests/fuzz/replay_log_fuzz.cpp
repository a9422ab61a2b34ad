// The host's replay log (--replay LOG): read it back; every input it keeps is a command at a
// frame's time, never negative, and a log without its end line is refused.
#include "ReplayLog.h"
#include "engine/platform/FileUtils.h"
#include "support/FuzzSupport.h"

#include <cmath>
#include <cstdlib>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Files)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Files);
    salon_fuzz::QuietLog quiet;
    const std::string file = salon_fuzz::writeInput("fuzz_replay.log", data, size);
    const Replay replay = readReplay(engine::FileUtils::getInstance()->fullPathForFilename(file));
    for (const HostCommand& command : replay.script.commands) {
        if (command.part != 0 || !(command.at >= 0) || !std::isfinite(command.at)) std::abort();
        if (command.isUntil()) std::abort();  // a log plays inputs only
    }
    if (replay.script.hasEnd && !(replay.script.end >= 0)) std::abort();
    return 0;
}
