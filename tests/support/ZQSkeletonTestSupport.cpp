/*
 * Supports skeleton tests with empty caches, frame stepping and a recorder of preload events. A
 * test starts a preload, steps the director until its condition holds, then asks the recorder
 * which events came, for which user data and in which frame.
 */
#include "support/ZQSkeletonTestSupport.h"

#include "engine/events/EventDispatcher.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"
#include "support/MainThreadPump.h"

#include <algorithm>

namespace salon_test {

const PackSkeleton kStarSkeleton{"game/skeleton/UI_Reward_Star/UI_Reward_Star.json",
                                 "game/skeleton/UI_Reward_Star/UI_Reward_Star.atlas"};
const PackSkeleton kGlowSkeleton{"game/skeleton/UI_Glow/UI_Glow.json", "game/skeleton/UI_Glow/UI_Glow.atlas"};
const PackSkeleton kBustSkeleton{"game/skeleton/Character_Bust/Character_Bust.json",
                                 "game/skeleton/Character_Bust/Character_Bust.atlas"};

void clearSkeletonCaches() {
    ZQSkeletonDataCache::getInstance()->removeAllSkeletonData();
    engine::TextureCache::getInstance()->removeAllTextures();
}

void ZQSkeletonTest::SetUp() {
    GLNodeTest::SetUp();
    // The pack is opened before the caches are cleared, so nothing loaded earlier stands in for
    // its files.
    _pack = std::make_unique<PackScope>();
    clearSkeletonCaches();
}

void ZQSkeletonTest::TearDown() {
    // Emptied while the pack and the GL fixture are still up, as cached textures belong to that
    // context.
    clearSkeletonCaches();
    _pack.reset();
    GLNodeTest::TearDown();
}

bool ZQSkeletonTest::stepUntil(const std::function<bool()>& condition) {
    return pumpMainThreadUntil([&] {
        // Checked before stepping, so a condition that already holds costs no frame, and again
        // afterwards to stop at the first frame that meets it.
        if (condition()) return true;
        step();
        return condition();
    });
}

namespace {
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
unsigned long long frame() { return engine::Director::getInstance()->getTotalFrames(); }
}  // namespace

PreloadEvents::PreloadEvents() {
    // The callbacks capture this, so the recorder must stay at one address and take both listeners
    // off when it is destroyed.
    _start =
        dispatcher()->addCustomEventListener(ZQLayerJsonPreload::kStartNotification, [this](engine::EventCustom* e) {
            // The user data is kept as a bare pointer for comparison and is not dereferenced here.
            _entries.push_back({true, e->getUserData(), frame()});
        });
    _complete =
        dispatcher()->addCustomEventListener(ZQLayerJsonPreload::kCompleteNotification, [this](engine::EventCustom* e) {
            _entries.push_back({false, e->getUserData(), frame()});
        });
}

PreloadEvents::~PreloadEvents() {
    dispatcher()->removeEventListener(_start);
    dispatcher()->removeEventListener(_complete);
}

size_t PreloadEvents::starts() const {
    return std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.start; });
}

// An entry is either a start or a completion, so the rest are completions: 3 entries with 2 starts
// give 1.
size_t PreloadEvents::completions() const { return _entries.size() - starts(); }

const PreloadEvents::Entry* PreloadEvents::completionOf(void* userData) const {
    for (const Entry& e : _entries) {
        // The result points into the vector, so a later event may invalidate it.
        if (!e.start && e.userData == userData) return &e;
    }
    return nullptr;
}

}  // namespace salon_test
