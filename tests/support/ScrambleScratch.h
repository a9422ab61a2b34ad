#pragma once
// Helpers for tests of the scrambled-resource reader: the sample pack's scrambler settings and
// byte patterns (files go in a salon_test::TempDir).
#include "kit/KXScrambler.h"

#include <cstdint>
#include <string>
#include <vector>

namespace salon_test {

using Bytes = std::vector<uint8_t>;

// The full path of the sample pack's settings file.
std::string packScrambleSettingsFile();
// The sample pack's settings and scrambler (the test fails when they do not load).
KXScrambleSettings packScrambleSettings();
KXScrambler packScrambler();

// Bytes of a deterministic pseudo-random pattern.
Bytes patternBytes(size_t size, uint32_t seed = 1);

}  // namespace salon_test
