/*
 * Runs the skeleton cache and the preloader with several threads at once. The first tests race
 * plain worker threads against each other and against a purge on the main thread, then compare
 * entry pointers and reference counts after joining. The others start asynchronous loads and run
 * frames with stepUntil() until PreloadEvents has seen the completion, because callbacks and
 * completion events arrive only while frames run. State captured by reference in the callbacks
 * lives on the test's stack, so each test waits for completion before it returns.
 */
#include "engine/platform/Log.h"
#include "engine/renderer/TextureCache.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/skeleton/ZQSkeletonAnimation.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"

#include "support/ZQSkeletonTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using salon_test::kBustSkeleton;
using salon_test::kGlowSkeleton;
using salon_test::kStarSkeleton;
using salon_test::PreloadEvents;

namespace {

class SkeletonCacheThreadedTest : public salon_test::ZQSkeletonTest {
protected:
    ZQSkeletonDataCache* cache() const { return ZQSkeletonDataCache::getInstance(); }
};

// Threads that load one new file at once end with one entry; the other loads' data is freed
// (the leak check of the sanitizer build sees it) and every thread gets the cached entry.
TEST_F(SkeletonCacheThreadedTest, ConcurrentLoadsOfOneNewFileEndWithOneEntry) {
    constexpr int kThreads = 4;
    for (int round = 0; round < 5; ++round) {
        // Serves as a starting line: each thread counts itself in and spins until all four are
        // there, so that the loads overlap as much as possible. The five rounds give the race more
        // chances to show.
        std::atomic<int> ready{0};
        std::vector<ZQSkeletonData*> results(kThreads, nullptr);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            // The index is captured by value, as the loop variable changes while the threads
            // start. Each thread writes only its own element of results, so the vector needs no
            // lock, and it is read after the joins.
            threads.emplace_back([&, i] {
                ++ready;
                while (ready.load() < kThreads) std::this_thread::yield();
                results[i] = cache()->addSkeletonData(kStarSkeleton.json, kStarSkeleton.atlas);
            });
        }
        for (std::thread& thread : threads) thread.join();
        ZQSkeletonData* entry = cache()->getSkeletonData(kStarSkeleton.json);
        ASSERT_NE(entry, nullptr);
        for (ZQSkeletonData* result : results) EXPECT_EQ(result, entry);
        // Only the cache's own reference is left; a thread that lost the race must not leave an
        // extra one behind.
        EXPECT_EQ(entry->getReferenceCount(), 1u);
        // Empties the cache so that the file is new again in the next round.
        cache()->removeAllSkeletonData();
    }
}

// An entry that a node holds is never replaced by a later load on another thread.
TEST_F(SkeletonCacheThreadedTest, HeldEntryStaysWhileWorkersLoadTheFile) {
    // The RefPtr stands in for a node. Because the file is already cached, the workers must get
    // this entry back even though they pass the atlas of another skeleton.
    engine::RefPtr<ZQSkeletonData> held = cache()->addSkeletonData(kStarSkeleton.json, kStarSkeleton.atlas);
    ASSERT_NE(held, nullptr);
    std::vector<std::thread> threads;
    std::vector<ZQSkeletonData*> results(2, nullptr);
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back(
            [&, i] { results[i] = cache()->addSkeletonData(kStarSkeleton.json, kBustSkeleton.atlas); });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(results[0], held.get());
    EXPECT_EQ(results[1], held.get());
}

// The purge runs on the main thread while workers load and drop other files: the entries of
// a node made through the cache and of a node made on the bare data stay while the nodes
// live, and go with the first purge after them.
TEST_F(SkeletonCacheThreadedTest, PurgeWhileWorkersLoadKeepsWhatNodesHold) {
    engine::Scene* scene = runScene();
    ZQSkeletonAnimation* cached = ZQSkeletonAnimation::createWithFile(kStarSkeleton.json, kStarSkeleton.atlas);
    // The bare pointer is good until the node below takes hold of the entry, as no purge runs in
    // between.
    ZQSkeletonData* glow = cache()->addSkeletonData(kGlowSkeleton.json, kGlowSkeleton.atlas);
    ASSERT_TRUE(cached && glow);
    ZQSkeletonAnimation* bare = ZQSkeletonAnimation::createWithData(glow->getSkeletonData());
    ASSERT_NE(bare, nullptr);
    scene->addChild(cached);
    scene->addChild(bare);
    step();
    // Shared by both workers and the main thread, hence atomic.
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < 2; ++i) {
        workers.emplace_back([&] {
            while (!stop.load()) cache()->addSkeletonData(kBustSkeleton.json, kBustSkeleton.atlas);
        });
    }
    // Each purge may drop the bust entry that the workers keep loading, so it is created again and
    // again while the two held entries are looked up. The workers ignore the returned pointer for
    // that reason: it may be freed at once.
    for (int i = 0; i < 200; ++i) {
        cache()->removeUnusedSkeletonData();
        ASSERT_NE(cache()->getSkeletonData(kStarSkeleton.json), nullptr);
        ASSERT_EQ(cache()->getSkeletonData(kGlowSkeleton.json), glow);
    }
    stop = true;
    // The workers are joined before the nodes go, so the last purge runs alone and its result does
    // not depend on timing.
    for (std::thread& worker : workers) worker.join();
    cached->removeFromParent();
    bare->removeFromParent();
    step();
    cache()->removeUnusedSkeletonData();
    EXPECT_EQ(cache()->getSkeletonData(kStarSkeleton.json), nullptr);
    EXPECT_EQ(cache()->getSkeletonData(kGlowSkeleton.json), nullptr);
}

TEST_F(SkeletonCacheThreadedTest, AsyncAddCallsBackOnTheMainThreadAfterLoading) {
    PreloadEvents events;
    // Only the address matters: it travels as the user data and picks this request out of the
    // recorded events.
    int token = 0;
    std::vector<std::string> answer;
    bool cachedAtCallback = false;
    cache()->addSkeletonDataAsync(kStarSkeleton.json, kStarSkeleton.atlas, &token,
                                  [&](std::string skeleton, std::string atlas, void* userData) {
                                      answer = {skeleton, atlas};
                                      EXPECT_EQ(userData, &token);
                                      // Looked up inside the callback to show that the entry is
                                      // already usable there, not only once the completion event
                                      // is out.
                                      cachedAtCallback = cache()->getSkeletonData(kStarSkeleton.json) != nullptr;
                                  });
    ASSERT_EQ(events.starts(), 1u) << "the start event is dispatched before the call returns";
    EXPECT_EQ(events.entries()[0].userData, &token);
    ASSERT_TRUE(stepUntil([&] { return events.completionOf(&token) != nullptr; }));
    EXPECT_EQ(answer, (std::vector<std::string>{kStarSkeleton.json, kStarSkeleton.atlas}));
    EXPECT_TRUE(cachedAtCallback);
}

TEST_F(SkeletonCacheThreadedTest, AsyncAddWithoutCallbackStillLoads) {
    PreloadEvents events;
    // Neither a callback nor user data is given, so the test counts completions instead of
    // searching by token.
    cache()->addSkeletonDataAsync(kStarSkeleton.json, kStarSkeleton.atlas, nullptr, nullptr);
    ASSERT_TRUE(stepUntil([&] { return events.completions() == 1; }));
    EXPECT_NE(cache()->getSkeletonData(kStarSkeleton.json), nullptr);
}

// Both pages of the atlas are made as textures on the main thread before a worker loads the
// skeleton, which then draws from them; the completion comes once the skeleton is cached.
TEST_F(SkeletonCacheThreadedTest, PreloadedSkeletonUsesPageTexturesMadeBeforeIt) {
    PreloadEvents events;
    int token = 0;
    bool cachedAtCompletion = false;
    ZQLayerJsonPreload::getInstance()->asyncPreloadSpine(
        kBustSkeleton.json, kBustSkeleton.atlas, &token, [&](const std::string& file, void*) {
            EXPECT_EQ(file, kBustSkeleton.json);
            // Completion is announced last: while the callback runs, no completion has been
            // recorded yet.
            EXPECT_EQ(events.completions(), 0u) << "the callback runs before the event";
            cachedAtCompletion = cache()->getSkeletonData(file.c_str()) != nullptr;
        });
    ASSERT_TRUE(stepUntil([&] { return events.completions() == 1; }));
    EXPECT_TRUE(cachedAtCompletion);
    ZQSkeletonData* data = cache()->getSkeletonData(kBustSkeleton.json);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->getAtlas()->getPages().size(), 2u);
    for (const auto& page : data->getAtlas()->getPages()) {
        EXPECT_NE(page->texture, nullptr) << page->path;
        // An image waiting here would mean that the worker had decoded the picture itself instead
        // of finding the texture made earlier.
        EXPECT_EQ(page->pendingImage, nullptr) << page->path << " was decoded again by the worker";
        EXPECT_EQ(engine::TextureCache::getInstance()->findTexture(page->path), page->texture);
    }
    // The completion falls in a later frame than the first recorded event, so the load did not
    // finish inside the call that started it.
    EXPECT_GT(events.completionOf(&token)->frame, events.entries()[0].frame);
}

TEST_F(SkeletonCacheThreadedTest, SkeletonThatDoesNotLoadStillCompletes) {
    PreloadEvents events;
    engine::LogCapture log;
    bool called = false;
    // The callback is called even though the load fails, so code waiting for a set of files does
    // not hang on a bad one. Success has to be checked by asking the cache for the entry.
    ZQLayerJsonPreload::getInstance()->asyncPreloadSpine("game/skeleton/none.json", kStarSkeleton.atlas, nullptr,
                                                         [&](const std::string&, void*) { called = true; });
    ASSERT_TRUE(stepUntil([&] { return events.completions() == 1; }));
    EXPECT_TRUE(called);
    EXPECT_EQ(cache()->getSkeletonData("game/skeleton/none.json"), nullptr);
    EXPECT_TRUE(log.contains("create spine data failed: game/skeleton/none.json", "ZQUtils"));
}

}  // namespace
