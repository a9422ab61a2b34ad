#pragma once
// The one way back to a fresh start for the state the game keeps in singletons: every
// singleton joins with a reset function when it is made; resetAll() runs them all. The test
// fixtures (salon_test::EngineTest, the shell fixture) call it between tests, and a forced
// logout can call it to drop the signed-in player's state.
//
// How a singleton joins
//   - morvaxen::Singleton<T> (framework/utils/MorvaxenSingleton.h) joins by itself: its reset
//     drops the instance, and the next getInstance() makes a fresh T. Nothing to do.
//   - The table caches (ConfigDataTemplateXml<T>) join at their first load: their reset is
//     Release().
//   - A singleton with its own getInstance() joins where it makes its instance, once, with a
//     function that puts it back to the state of a new instance (or deletes it, when the next
//     getInstance() makes another):
//
//       ZQFooCache* ZQFooCache::getInstance() {
//           static ZQFooCache* instance = [] {
//               auto* made = new ZQFooCache();
//               ResetRegistry::join(made, "ZQFooCache", [made] { made->removeAll(); });
//               return made;
//           }();
//           return instance;
//       }
//
//     A singleton that runs worker threads joins with Phase::Threads and stops and joins its
//     workers there (they start again on the next request): every Threads function runs
//     before any State function, so no worker reads a cache while it is emptied.
//
// Order: within a phase, the last joined runs first (as destructors would), so a singleton
// made on top of another one is reset while the other one still stands. A reset function may
// use other singletons; one that is made during resetAll() joins, and runs from the next call.
// Keys identify the singleton (the address of its instance or of its static slot): joining
// again with a known key changes nothing, so joining on every creation is fine.
//
// Threads: join() from any thread (the table loader and the preloader's workers make
// singletons); resetAll() on the main thread while no other thread touches the singletons.
#include <functional>
#include <string>
#include <vector>

class ResetRegistry {
public:
    enum class Phase { Threads, State };
    using ResetFunction = std::function<void()>;

    static void join(const void* key, const char* name, ResetFunction reset, Phase phase = Phase::State);
    static bool isJoined(const void* key);
    // Runs every joined function: the Threads phase, then the State phase, each last-joined
    // first. The entries stay joined.
    static void resetAll();
    // The names of the joined singletons, in joining order (diagnostics and tests).
    static std::vector<std::string> names();
};
