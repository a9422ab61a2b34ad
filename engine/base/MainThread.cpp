#include "engine/base/MainThread.h"

#include "engine/base/Macros.h"

#include <atomic>
#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {

namespace {
std::thread::id& mainThreadId() {
    // Initialised during static initialisation, which runs on the process's main thread.
    static std::thread::id id = std::this_thread::get_id();
    return id;
}
[[maybe_unused]] const std::thread::id g_bindAtStartup = mainThreadId();

// Never destroyed: worker threads (HTTP transfers, downloads) may still post while the
// process exits, after static destructors would have freed a queue of static storage.
struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> items;
};
Queue& theQueue() {
    static Queue* const q = new Queue;
    return *q;
}
std::mutex& queueMutex() { return theQueue().mutex; }
std::deque<std::function<void()>>& queue() { return theQueue().items; }
}  // namespace

bool isMainThread() { return std::this_thread::get_id() == mainThreadId(); }

void setMainThreadToCurrent() { mainThreadId() = std::this_thread::get_id(); }

void runOnMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(queueMutex());
    queue().push_back(std::move(fn));
}

namespace main_thread_queue {

size_t drain() {
    ENGINE_ASSERT_MAIN_THREAD();
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        batch.swap(queue());
    }
    for (auto& fn : batch) fn();
    return batch.size();
}

size_t drain(size_t most) {
    ENGINE_ASSERT_MAIN_THREAD();
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        std::deque<std::function<void()>>& q = queue();
        const size_t count = std::min(most, q.size());
        for (size_t i = 0; i < count; ++i) {
            batch.push_back(std::move(q.front()));
            q.pop_front();
        }
    }
    for (auto& fn : batch) fn();
    return batch.size();
}

size_t pending() {
    std::lock_guard<std::mutex> lock(queueMutex());
    return queue().size();
}

void clear() {
    std::deque<std::function<void()>> dropped;
    std::lock_guard<std::mutex> lock(queueMutex());
    dropped.swap(queue());
}

}  // namespace main_thread_queue

}  // namespace engine
