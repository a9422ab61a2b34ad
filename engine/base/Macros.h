#pragma once
// Assertions and thread checks of the engine.
//
// ENGINE_ASSERT(cond, msg) logs "<msg> function:<fn> line:<n>" at error priority and aborts in
// debug builds; release builds only log. ENGINE_ASSERT_MAIN_THREAD() guards main-thread-only
// entry points (scene graph, scheduler, dispatcher, GL).

#include <cstdlib>

namespace engine {
void assertionFailed(const char* message, const char* function, int line, bool fatal);
bool isMainThread();
}  // namespace engine

#ifdef NDEBUG
#define ENGINE_ASSERT_FATAL false
#else
#define ENGINE_ASSERT_FATAL true
#endif

#define ENGINE_ASSERT(cond, msg)                                                      \
    do {                                                                              \
        if (!(cond)) ::engine::assertionFailed((msg), __func__, __LINE__, ENGINE_ASSERT_FATAL); \
    } while (0)

#define ENGINE_ASSERT_MAIN_THREAD() ENGINE_ASSERT(::engine::isMainThread(), "called off the main thread")
