/*
 * Builds the sample pack's scrambler in two steps, settings file first, and makes repeatable byte
 * patterns.
 */
#include "support/ScrambleScratch.h"

#include <gtest/gtest.h>

namespace salon_test {

std::string packScrambleSettingsFile() {
    return std::string(SALON_SOURCE_DIR) + "/Resources/" + KXScrambleSettings::kDefaultFile;
}

KXScrambleSettings packScrambleSettings() {
    KXScrambleSettings settings;
    std::string error;
    // A failed load fails the test without stopping it, since ASSERT_TRUE needs a void function.
    EXPECT_TRUE(KXScrambleSettings::load(packScrambleSettingsFile(), settings, error)) << error;
    return settings;
}

KXScrambler packScrambler() {
    KXScrambler scrambler;
    std::string error;
    EXPECT_TRUE(KXScrambler::build(packScrambleSettings(), scrambler, error)) << error;
    return scrambler;
}

Bytes patternBytes(size_t size, uint32_t seed) {
    Bytes bytes(size);
    // Seed 0 starts at 1, because xorshift cannot leave 0; its first byte is 0x21.
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x);
    }
    return bytes;
}

}  // namespace salon_test
