/*
 * Counts background jobs in flight in one atomic counter, raised by begin() and lowered by end(),
 * so another thread can wait for it to reach zero.
 */
#include "engine/base/BackgroundWork.h"

#include <atomic>
#include <thread>

namespace engine {
namespace background_work {

namespace {
std::atomic<int> g_inFlight{0};
}  // namespace

void begin() { g_inFlight.fetch_add(1, std::memory_order_acq_rel); }

void end() {
    int now = g_inFlight.load(std::memory_order_acquire);
    // A plain subtraction could go below zero on an unmatched end(); a failed exchange reloads now
    // and tests it again.
    while (now > 0 && !g_inFlight.compare_exchange_weak(now, now - 1, std::memory_order_acq_rel)) {
    }
}

int inFlight() { return g_inFlight.load(std::memory_order_acquire); }

bool awaitNone(std::chrono::milliseconds bound) {
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    // The count is tested before the deadline, so a bound of 0 still succeeds when nothing is
    // running.
    while (inFlight() > 0) {
        if (std::chrono::steady_clock::now() >= giveUp) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace background_work
}  // namespace engine
