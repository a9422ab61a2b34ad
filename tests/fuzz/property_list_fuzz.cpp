// Property lists (particle files, sprite sheets, store data): read the file as the engine
// does, as a value, a dictionary and an array.
#include "engine/data/PropertyList.h"
#include "support/FuzzSupport.h"

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Files)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Files);
    salon_fuzz::QuietLog quiet;
    const std::string file = salon_fuzz::writeInput("fuzz.plist", data, size);
    (void)engine::PropertyList::readFile(file).getDescription();
    (void)engine::PropertyList::readDictionary(file);
    (void)engine::PropertyList::readArray(file);
    return 0;
}
