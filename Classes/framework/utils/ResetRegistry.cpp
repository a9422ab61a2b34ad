/*
 * Keeps one process-wide list of reset functions, guarded by a mutex and ordered by joining.
 * Joining and the queries hold the lock throughout, while resetAll holds it only to copy the list
 * and then runs the copy.
 */
#include "framework/utils/ResetRegistry.h"

#include <algorithm>
#include <mutex>

namespace {

struct Entry {
    const void* key;
    std::string name;
    ResetRegistry::ResetFunction reset;
    ResetRegistry::Phase phase;
};

// Built on first use, so a join from another file's static initialiser finds a ready mutex.
std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

// Never destroyed: singletons may join from static initialisers and late threads.
std::vector<Entry>& entries() {
    static auto* list = new std::vector<Entry>();
    return *list;
}

}  // namespace

void ResetRegistry::join(const void* key, const char* name, ResetFunction reset, Phase phase) {
    std::lock_guard<std::mutex> lock(registryMutex());
    std::vector<Entry>& list = entries();
    // A known key keeps its first function, name and phase; the later ones are dropped.
    auto known = std::find_if(list.begin(), list.end(), [key](const Entry& entry) { return entry.key == key; });
    if (known != list.end()) return;
    list.push_back(Entry{key, name ? name : "", std::move(reset), phase});
}

bool ResetRegistry::isJoined(const void* key) {
    std::lock_guard<std::mutex> lock(registryMutex());
    const std::vector<Entry>& list = entries();
    return std::any_of(list.begin(), list.end(), [key](const Entry& entry) { return entry.key == key; });
}

void ResetRegistry::resetAll() {
    std::vector<Entry> snapshot;
    {
        // The mutex is not recursive, so a join from inside a reset would deadlock if this lock
        // were still held.
        std::lock_guard<std::mutex> lock(registryMutex());
        snapshot = entries();
    }
    // Run without the lock: a reset may make (and so join) another singleton.
    for (Phase phase : {Phase::Threads, Phase::State}) {
        // If A (State), B (Threads) and C (State) joined in that order, the calls run B, C, A.
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            // An empty function is skipped, since calling it would throw.
            if (it->phase == phase && it->reset) it->reset();
        }
    }
}

std::vector<std::string> ResetRegistry::names() {
    std::lock_guard<std::mutex> lock(registryMutex());
    std::vector<std::string> out;
    for (const Entry& entry : entries()) out.push_back(entry.name);
    return out;
}
