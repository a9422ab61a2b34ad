#pragma once
// The main thread and its queue.
//
// The main thread is the thread that started the process (it runs scheduler, actions,
// events, rendering and all game code). runOnMainThread() may be called from any thread;
// the director drains the queue once per frame, in posting order. Functions posted while
// the queue is being drained run in the next frame's drain.
#include <functional>

namespace engine {

bool isMainThread();
// Makes the calling thread the main thread (a test that drives the engine from a thread of
// its own; call before anything else uses the engine).
void setMainThreadToCurrent();

void runOnMainThread(std::function<void()> fn);

namespace main_thread_queue {
// Runs what was queued before the call. Main thread only. Returns the number run.
size_t drain();
// The same for at most the first `most` of them (the rest stay queued, in order).
size_t drain(size_t most);
size_t pending();
// Drops everything queued (director shutdown).
void clear();
}  // namespace main_thread_queue

}  // namespace engine
