/*
 * Four threads each call Java and a native entry 50 times, to check that no answer goes to the
 * wrong thread and no call is lost. The handlers are set before the threads start, and the native
 * entry is removed after they are joined because it refers to a local counter.
 */
#include "engine/platform/JavaBridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using JB = JavaBridge;

// The Java side may call native entries on threads of its own while native code calls Java.
TEST(JavaBridgeThreadedTest, CallsFromSeveralThreads) {
    std::atomic<int> entries{0};
    JB::registerNative(JB::kSorvantaClass, "facebookCppCallback",
                       [&](int, const char*, int) { entries.fetch_add(1); });
    JB::setActionHandler(33, [](const JB::ActionCall& call) { return "device " + call.text; });
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // Texts differ across threads, since i stays below 100: thread 2 sends 200 to 249.
                std::string text = std::to_string(t * 100 + i);
                std::string answer = JB::callStaticStringMethod(JB::kUtilsClass, JB::kActionRetString,
                                                                JB::kActionRetStringSignature, {33, text});
                if (answer != "device " + text) ++wrong;
                JB::callNative(JB::kSorvantaClass, "facebookCppCallback", 0, text, 700001);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(entries.load(), 200);
    // 4 x 50 calls in each direction make 400 records.
    EXPECT_EQ(JB::calls().size(), 400u);
    JB::registerNative(JB::kSorvantaClass, "facebookCppCallback", nullptr);
    JB::reset();
}
