#pragma once
// The one clock of engine and game.
//
// Monotonic time is virtual: it starts at 0 and moves only when the director steps a frame
// (Director::step / runFor), in whole microseconds, so 60 steps of 1/60 s are exactly one
// second and every timed behaviour is deterministic. Use it for every duration (debounce,
// touch timing, sessions, splash, reward intervals, uptime).
//
// The wall clock is epoch time for protocol stamps and dates only: a settable base plus the
// monotonic time elapsed since it was set. By default the base is the real time at start.
// Thread-safe.
#include <atomic>
#include <cmath>
#include <cstdint>

namespace engine {

class Clock {
public:
    static Clock& instance();

    int64_t monotonicUs() const { return _monotonicUs.load(std::memory_order_acquire); }
    int64_t monotonicMs() const { return monotonicUs() / 1000; }
    double monotonicSeconds() const { return static_cast<double>(monotonicUs()) / 1e6; }

    int64_t wallClockMs() const;
    int64_t wallClockSeconds() const { return wallClockMs() / 1000; }
    // The wall clock reads ms now and moves on with the monotonic clock from here.
    void setWallClockMs(int64_t ms);

    // Moves monotonic (and wall) time forward; negative amounts are ignored.
    void advance(int64_t microseconds);
    // Back to monotonic 0 and the real wall time (tests).
    void reset();

private:
    Clock();
    std::atomic<int64_t> _monotonicUs{0};
    std::atomic<int64_t> _wallBaseMs{0};       // wall time at _wallBaseMonoUs
    std::atomic<int64_t> _wallBaseMonoUs{0};
};

// Conversions between seconds and the clock's whole microseconds (rounded to the nearest).
inline int64_t secondsToUs(double seconds) { return static_cast<int64_t>(std::llround(seconds * 1e6)); }
inline double usToSeconds(int64_t us) { return static_cast<double>(us) / 1e6; }

// Frames of the director are this long unless the game sets another interval.
constexpr int64_t kDefaultFrameUs = 16667;  // 1/60 s, rounded; Director keeps exact sums

}  // namespace engine
