/*
 * Draws its numbers from one Mersenne Twister behind one mutex, so callers share a single sequence
 * and each draw shifts what the next caller gets.
 */
#include "engine/base/Random.h"

#include <cstdlib>
#include <mutex>
#include <random>

namespace engine {
namespace random {

namespace {
std::mutex& generatorMutex() {
    static std::mutex m;
    return m;
}
std::mt19937& generator() {
    // A fixed seed: a run that never calls seed() repeats the same sequence.
    static std::mt19937 g(5489u);
    return g;
}
}  // namespace

void seed(uint32_t value) {
    std::lock_guard<std::mutex> lock(generatorMutex());
    generator().seed(value);
}

float real01() {
    std::lock_guard<std::mutex> lock(generatorMutex());
    // 24 random bits give every float in [0,1) on a uniform grid, never 1.0.
    return static_cast<float>(generator()() >> 8) * (1.0f / 16777216.0f);
}

float minus1To1() { return real01() * 2.0f - 1.0f; }

int intRange(int low, int high) {
    // An empty or one-value range returns without a draw, so the sequence does not move on.
    if (high <= low) return low;
    std::lock_guard<std::mutex> lock(generatorMutex());
    std::uniform_int_distribution<int> dist(low, high);
    return dist(generator());
}

int rand() { return intRange(0, RAND_MAX); }

}  // namespace random
}  // namespace engine
