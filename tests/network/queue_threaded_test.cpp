// The request queue's two lists under threads: pushes and deliveries from several threads
// at once, each delivery calling back once, with callbacks that push again.
#include "network/NetworkMsgQueue.h"

#include "engine/base/RefPtr.h"
#include "engine/network/HttpRequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(QueueThreadedTest, ParallelPushesAndDeliveriesCallBackOncePerEntry) {
    NetworkMsgQueue queue;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::vector<engine::RefPtr<engine::HttpRequest>> requests;
    for (int i = 0; i < kThreads * kPerThread; ++i) {
        auto* r = new engine::HttpRequest();
        requests.emplace_back(r);
        r->release();
    }
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            bool autoList = t % 2 == 1;
            for (int i = 0; i < kPerThread; ++i) {
                engine::HttpRequest* r = requests[t * kPerThread + i].get();
                queue.pushRequest(r, autoList);
                queue.executeResponse(r, [&, r, autoList](int, void*) {
                    ++calls;
                    // Pushing from the callback must not deadlock; deliver it again at once.
                    queue.pushRequest(r, autoList);
                }, 0, nullptr, autoList);
                queue.executeResponse(r, [&](int, void*) { ++calls; }, 0, nullptr, autoList);
                queue.executeResponse(r, [&](int, void*) { ++calls; }, 0, nullptr, autoList);
            }
        });
    }
    std::thread clearer([&] {
        for (int i = 0; i < 50; ++i) {
            queue.normalCount();
            queue.listedRequests();
        }
    });
    for (auto& thread : threads) thread.join();
    clearer.join();
    EXPECT_EQ(calls.load(), kThreads * kPerThread * 2);
    EXPECT_EQ(queue.normalCount() + queue.autoCount(), 0u);
    for (const auto& r : requests) EXPECT_EQ(r->getReferenceCount(), 1u);
}

}  // namespace
