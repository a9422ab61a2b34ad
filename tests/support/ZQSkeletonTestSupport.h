#pragma once
// Framework skeleton tests: a GL node test on the sample pack (PackScope) whose skeleton data
// cache and texture cache start and end empty, with the pack's sample skeletons by name.
#include "support/GLTest.h"
#include "support/PackScope.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class EventListenerCustom;
}

namespace salon_test {

// The sample skeletons of the pack (skeleton file, atlas file).
struct PackSkeleton {
    const char* json;
    const char* atlas;
};
extern const PackSkeleton kStarSkeleton;  // one page
extern const PackSkeleton kGlowSkeleton;  // one page
extern const PackSkeleton kBustSkeleton;  // two pages

class ZQSkeletonTest : public GLNodeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps the director frame by frame (1/60 s) until the condition holds, bounded in real
    // time (for work of the preloader's workers); true when it held.
    bool stepUntil(const std::function<bool()>& condition);

private:
    std::unique_ptr<PackScope> _pack;
};

// Empties the skeleton data cache and the texture cache.
void clearSkeletonCaches();

// Records the preloader's start and completion events while it lives.
class PreloadEvents {
public:
    struct Entry {
        bool start;  // else the completion
        void* userData;
        unsigned long long frame;  // the director's frame count at the event
    };

    PreloadEvents();
    ~PreloadEvents();
    PreloadEvents(const PreloadEvents&) = delete;
    PreloadEvents& operator=(const PreloadEvents&) = delete;

    const std::vector<Entry>& entries() const { return _entries; }
    size_t starts() const;
    size_t completions() const;
    // The first completion event with that user data, or null.
    const Entry* completionOf(void* userData) const;

private:
    std::vector<Entry> _entries;
    engine::EventListenerCustom* _start;
    engine::EventListenerCustom* _complete;
};

}  // namespace salon_test
