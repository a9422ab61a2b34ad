/*
 * Posts numbered callbacks from four threads while the main thread keeps stepping, then checks
 * that they all ran on the main thread and in posting order for each thread.
 */
#include "support/EngineFixture.h"

#include "engine/base/MainThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

using namespace engine;
using salon_test::EngineTest;

namespace {

class DirectorThreadedTest : public EngineTest {};

TEST_F(DirectorThreadedTest, PostsFromFourThreadsRunOnTheMainThreadInOrderPerThread) {
    constexpr int kThreads = 4, kPosts = 500;
    std::map<int, std::vector<int>> seen;  // main thread only
    std::atomic<int> offMain{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen, &offMain] {
            for (int i = 0; i < kPosts; ++i) {
                runOnMainThread([t, i, &seen, &offMain] {
                    if (!isMainThread()) ++offMain;
                    seen[t].push_back(i);
                });
            }
        });
    }
    // Real time, not the virtual clock: a lost post then fails the checks below instead of looping
    // forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    size_t total = 0;
    while (total < size_t(kThreads * kPosts) && std::chrono::steady_clock::now() < deadline) {
        step();
        total = 0;
        for (const auto& entry : seen) total += entry.second.size();
    }
    for (auto& thread : threads) thread.join();
    // After the joins no more posts can arrive, so this step picks up whatever the loop left
    // behind if it ran into the deadline.
    step();
    EXPECT_EQ(offMain.load(), 0);
    ASSERT_EQ(seen.size(), size_t(kThreads));
    for (const auto& entry : seen) {
        ASSERT_EQ(entry.second.size(), size_t(kPosts));
        // Order is checked within one thread; how the threads interleave is left open.
        for (int i = 0; i < kPosts; ++i) EXPECT_EQ(entry.second[i], i);
    }
}

}  // namespace
