#pragma once
// The one seedable random source of engine and game (particles, pens, sound variants...).
// Same seed, same sequence. Thread-safe.
#include <cstdint>

namespace engine {
namespace random {

void seed(uint32_t value);
// Uniform real in [0, 1).
float real01();
// Uniform real in [-1, 1).
float minus1To1();
// Uniform integer in [low, high] (inclusive); low when high < low.
int intRange(int low, int high);
// Stand-in for C rand(): uniform in [0, RAND_MAX].
int rand();

}  // namespace random
}  // namespace engine
