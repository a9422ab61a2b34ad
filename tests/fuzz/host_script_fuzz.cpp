// The host's job script (--script FILE): load the file and read back every command.
#include "HostScript.h"
#include "engine/platform/FileUtils.h"
#include "support/FuzzSupport.h"

#include <cstdlib>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Files)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Files);
    salon_fuzz::QuietLog quiet;
    const std::string file = salon_fuzz::writeInput("fuzz_job.txt", data, size);
    HostScript script = HostScript::load(engine::FileUtils::getInstance()->fullPathForFilename(file));
    double previous = -1e300;
    int part = 0;
    for (const HostCommand& command : script.commands) {
        // Sorted by part, then by time within it; times are never negative.
        if (command.part < part || command.at < 0) std::abort();
        if (command.part > part) previous = -1e300;
        part = command.part;
        if (command.at < previous) std::abort();
        previous = command.at;
    }
    if (script.hasEnd && (script.end < 0 || script.endPart < 0 || script.endPart > script.parts())) std::abort();
    (void)script.length(5.0);
    return 0;
}
