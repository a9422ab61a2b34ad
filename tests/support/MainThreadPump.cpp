#include "support/MainThreadPump.h"

#include "engine/base/MainThread.h"

#include <thread>

namespace salon_test {

bool pumpMainThreadUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        engine::main_thread_queue::drain();
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Let the worker threads run; this polls, it does not wait for a fixed time.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace salon_test
