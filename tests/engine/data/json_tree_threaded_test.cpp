/*
 * Stresses the JSON tree under concurrency: four threads each parse the same text twenty times and
 * compare both their own tree and the shared one with values known from the index. The shared tree
 * is built before the threads start and is only read afterwards. Mismatches go into an atomic
 * counter, which the main thread checks once the workers are done.
 */
#include "engine/data/JsonTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

// Workers parse their own trees and read one shared tree at the same time.
TEST(JsonTreeThreadedTest, WorkersParseAndReadConcurrently) {
    std::string text = R"({"items":[)";
    // Item i carries the name "n" plus i and the value i, so a reader can predict both from the
    // position.
    for (int i = 0; i < 200; ++i) text += (i ? "," : "") + std::string(R"({"Name":"n)") + std::to_string(i) + R"(","v":)" + std::to_string(i) + "}";
    text += "]";
    // A large object too, whose lookups go through each thread's table of its names.
    for (int i = 0; i < 30; ++i) text += ",\"key" + std::to_string(i) + "\":" + std::to_string(i);
    text += "}";
    auto shared = JsonTree::parse(text);
    ASSERT_TRUE(shared);
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                auto own = JsonTree::parse(text);
                // A failed parse yields an absent node, whose reads give the default -1 and so
                // count as failures.
                JsonNode mine = own ? own->root().item("items") : JsonNode();
                JsonNode theirs = shared->root().item("ITEMS");
                for (int k = 0; k < 30; ++k) {
                    if (shared->root().getInt("KEY" + std::to_string(k), -1) != k) ++failures;
                    if (own && own->root().getInt("key" + std::to_string(k), -1) != k) ++failures;
                }
                for (size_t i = 0; i < theirs.size(); ++i) {
                    if (mine.at(i).getInt("v", -1) != static_cast<int>(i)) ++failures;
                    if (theirs.at(i).getString("name") != "n" + std::to_string(i)) ++failures;
                }
            }
        });
    }
    // The workers hold references to locals of this test, so they must finish before it returns
    // and before the counter is read.
    for (auto& w : workers) w.join();
    EXPECT_EQ(failures.load(), 0);
}
