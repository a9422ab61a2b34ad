#pragma once
// Helpers for tests of the scrambled-resource reader: a scratch folder for files, and the
// sample pack's scrambler settings.
#include "kit/KXScrambler.h"

#include <cstdint>
#include <string>
#include <vector>

namespace salon_test {

using Bytes = std::vector<uint8_t>;

// A fresh folder under /tmp, removed with everything in it at destruction.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return _path; }
    // Writes the bytes to path()/name and returns the full path.
    std::string write(const std::string& name, const Bytes& bytes) const;

private:
    std::string _path;
};

// The full path of the sample pack's settings file.
std::string packScrambleSettingsFile();
// The sample pack's settings and scrambler (the test fails when they do not load).
KXScrambleSettings packScrambleSettings();
KXScrambler packScrambler();

// Bytes of a deterministic pseudo-random pattern.
Bytes patternBytes(size_t size, uint32_t seed = 1);

}  // namespace salon_test
