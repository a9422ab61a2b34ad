#pragma once
// Waiting for work of other threads in tests: drains the main-thread queue until a
// condition holds, bounded by a generous real-time limit (never a fixed sleep).
#include <chrono>
#include <functional>

namespace salon_test {

// Real-time bound for waits on sockets and worker threads; generous, since it only matters
// when something is broken.
constexpr std::chrono::milliseconds kGenerousWait{10000};

// True when the condition held before the time ran out.
bool pumpMainThreadUntil(const std::function<bool()>& condition,
                         std::chrono::milliseconds timeout = kGenerousWait);

}  // namespace salon_test
