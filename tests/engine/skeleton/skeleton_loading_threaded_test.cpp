#include "engine/platform/Log.h"
#include "engine/skeleton/Skeleton.h"
#include "support/SkeletonFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace engine;

// Loading keeps no shared state: workers read atlases and skeletons at the same time, and a
// skeleton made on one thread's data may be posed on another.
TEST(SkeletonLoadingThreadedTest, WorkersLoadAtOnce) {
    LogCapture quiet;  // the fixture's skipped sections
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t) {
        workers.emplace_back([&] {
            for (int round = 0; round < 10; ++round) {
                salon_test::LoadedSkeleton s = salon_test::loadSkeletonFixture("basic.json");
                if (!s.data) {
                    ++failures;
                    continue;
                }
                Skeleton skeleton(s.data.get());
                if (!skeleton.setSkin("red") || !skeleton.findBone("lower")) ++failures;
                if (skeleton.findBone("lower")->getWorldY() != 10) ++failures;
            }
        });
    }
    for (auto& w : workers) w.join();
    EXPECT_EQ(failures.load(), 0);
}
