/*
 * Keeps virtual time in one atomic counter and derives the wall time from it: a base plus what has
 * elapsed since that base was set.
 */
#include "engine/base/Clock.h"

#include <chrono>

namespace engine {

namespace {
int64_t realWallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

Clock& Clock::instance() {
    static Clock clock;
    return clock;
}

Clock::Clock() { _wallBaseMs.store(realWallMs()); }

int64_t Clock::wallClockMs() const {
    // With a base of 5000 ms set at 2000000 us, a counter of 2016667 us reads 5016, as the
    // division drops the part millisecond.
    return _wallBaseMs.load(std::memory_order_acquire) +
           (monotonicUs() - _wallBaseMonoUs.load(std::memory_order_acquire)) / 1000;
}

void Clock::setWallClockMs(int64_t ms) {
    _wallBaseMonoUs.store(monotonicUs(), std::memory_order_release);
    _wallBaseMs.store(ms, std::memory_order_release);
}

void Clock::advance(int64_t microseconds) {
    if (microseconds > 0) _monotonicUs.fetch_add(microseconds, std::memory_order_acq_rel);
}

void Clock::reset() {
    _monotonicUs.store(0);
    _wallBaseMonoUs.store(0);
    _wallBaseMs.store(realWallMs());
}

}  // namespace engine
