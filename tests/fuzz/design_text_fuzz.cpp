// The design text reader (designs from the game server: best designs, contest opponents and
// mail): any text reads without reading past it, and what it reads writes a text that reads
// back to the same bytes.
#include "support/FuzzSupport.h"
#include "game/nail/ChapterSaveObj.h"

#include <cstdlib>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Files)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::QuietLog quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const morvaxen_Nail::ChapterSaveObj record = morvaxen_Nail::getChapterSaveObjByStr(text);
    const std::string written = morvaxen_Nail::getStringFromChapterSaveObj(record);
    const morvaxen_Nail::ChapterSaveObj again = morvaxen_Nail::getChapterSaveObjByStr(written);
    if (again.nailShape != record.nailShape || again.skin != record.skin) std::abort();
    if (morvaxen_Nail::getStringFromChapterSaveObj(again) != written) std::abort();
    return 0;
}
