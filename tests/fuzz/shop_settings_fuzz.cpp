// The shop's settings file "config/shop.json": whatever its text, the most pieces one purchase
// or crafting asks for stays within 1..999.
#include "game/shop/ShopViewKit.h"
#include "support/FuzzSupport.h"

#include <cstdlib>
#include <string>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Engine)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Engine);
    salon_fuzz::QuietLog quiet;
    const ShopSettings settings = ShopSettings::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (settings.maxCount < 1 || settings.maxCount > ShopSettings::kServerMost) std::abort();
    return 0;
}
