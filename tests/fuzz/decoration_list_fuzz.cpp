// The sticker and jewel list reader of a design text: any list reads without reading past it,
// every number it gives is finite, and the items it gives write a list that reads back alike.
#include "support/FuzzSupport.h"
#include "game/nail/ChapterSaveObj.h"

#include <cmath>
#include <cstdlib>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Files)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::QuietLog quiet;
    const std::string list(reinterpret_cast<const char*>(data), size);
    const std::vector<morvaxen_Nail::DecorationItem> items = morvaxen_Nail::readDecorationList(list);
    std::string written;
    size_t kept = 0;
    for (const morvaxen_Nail::DecorationItem& item : items) {
        for (float value : {item.scale, item.rotation, item.x, item.y}) {
            if (!std::isfinite(value)) std::abort();
        }
        if (morvaxen_Nail::appendDecorationItem(written, item.goodsId, item.scale, item.rotation, item.x, item.y)) {
            ++kept;
        }
    }
    const std::vector<morvaxen_Nail::DecorationItem> again = morvaxen_Nail::readDecorationList(written);
    if (again.size() != kept) std::abort();
    std::string rewritten;
    for (const morvaxen_Nail::DecorationItem& item : again) {
        morvaxen_Nail::appendDecorationItem(rewritten, item.goodsId, item.scale, item.rotation, item.x, item.y);
    }
    if (rewritten != written) std::abort();
    return 0;
}
