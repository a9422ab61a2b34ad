#include "support/ScrambleScratch.h"

#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace salon_test {

ScratchFolder::ScratchFolder() {
    char tmpl[] = "/tmp/salon-scratch-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (made) _path = made;
    EXPECT_FALSE(_path.empty()) << "cannot create a scratch folder";
}

ScratchFolder::~ScratchFolder() {
    if (!_path.empty()) engine::FileUtils::getInstance()->removeDirectory(_path);
}

std::string ScratchFolder::write(const std::string& name, const Bytes& bytes) const {
    std::string full = _path + "/" + name;
    EXPECT_TRUE(engine::FileUtils::getInstance()->writeDataToFile(bytes.data(), bytes.size(), full)) << full;
    return full;
}

std::string packScrambleSettingsFile() {
    return std::string(SALON_SOURCE_DIR) + "/Resources/" + KXScrambleSettings::kDefaultFile;
}

KXScrambleSettings packScrambleSettings() {
    KXScrambleSettings settings;
    std::string error;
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
