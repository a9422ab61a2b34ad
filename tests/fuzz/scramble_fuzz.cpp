// The scrambled-file reader: with the sample pack's settings installed (as the application
// does at start), read the input as a resource file; an input starting with '{' is also read
// as a settings file and, when it loads, builds a scrambler that unscrambles the input.
#include "kit/KXDecryptFileUtils.h"
#include "kit/KXScrambler.h"
#include "support/FuzzSupport.h"

#include <cstdlib>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Files)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Files);
    static bool installed = [] {
        salon_fuzz::QuietLog quiet;
        return KXDecryptFileUtils::getInstance()->loadSettings();
    }();
    if (!installed) std::abort();
    salon_fuzz::QuietLog quiet;
    const std::string file = salon_fuzz::writeInput("fuzz_resource.bin", data, size);
    engine::Data bytes = KXDecryptFileUtils::getInstance()->getFileUtilsInstance()->getDataFromFile(file);
    const size_t expected = KXScrambler::isTagged(data, size) ? size - KXScrambler::kTagSize : size;
    if (bytes.getSize() != expected) std::abort();

    if (size > 0 && data[0] == '{') {
        KXScrambleSettings settings;
        KXScrambler scrambler;
        std::string error;
        const std::string text(reinterpret_cast<const char*>(data), size);
        if (KXScrambleSettings::parse(text, settings, error) && KXScrambler::build(settings, scrambler, error)) {
            std::string copy = text;
            scrambler.apply(reinterpret_cast<uint8_t*>(copy.data()), copy.size());
        }
    }
    return 0;
}
