// The decoders of server answers and stored secrets: Base64 (engine and kit), hex, AES and
// triple DES. The first byte picks the key and IV lengths; the rest is the text to decode.
#include "engine/data/Base64.h"
#include "kit/KXCryptUtils.h"
#include "support/FuzzSupport.h"

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Files)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Files);
    salon_fuzz::QuietLog quiet;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string key(static_cast<size_t>(data[0] & 0x3f), 'k');
    const std::string iv(static_cast<size_t>(data[0] >> 6) * 5, 'i');
    (void)engine::base64Decode(text);
    (void)KXCryptUtils::base64Decode(text);
    (void)KXCryptUtils::hexDecode(text);
    (void)KXCryptUtils::AESDecode(key, iv, text);
    (void)KXCryptUtils::tripleDESDecode(key, iv, text);
    (void)KXCryptUtils::AESDecode(key, iv, KXCryptUtils::base64Decode(text));
    return 0;
}
