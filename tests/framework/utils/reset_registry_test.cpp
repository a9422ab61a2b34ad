// The reset registry: order of the reset functions, joining once per key, joining during a
// reset, and the framework singletons that join it.
#include "framework/utils/MorvaxenSingleton.h"
#include "framework/utils/ResetRegistry.h"
#include "framework/utils/ZQUtilsTimer.h"

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ResetRegistryTest : public salon_test::EngineTest {};

// Each key is the address of one of these; the record is shared by the test's functions.
std::vector<std::string> g_order;
// A key stays joined after a reset, so the tests do not share keys: the first uses 0 to 3, the
// second 4 and 5.
int g_keys[6];

TEST_F(ResetRegistryTest, ThreadsFirstThenStateEachLastJoinedFirst) {
    g_order.clear();
    // State and thread entries are joined alternately, so the expected order can come neither from
    // plain join order nor from its plain reverse. An entry joined without a phase runs after the
    // Threads ones.
    ResetRegistry::join(&g_keys[0], "state A", [] { g_order.push_back("state A"); });
    ResetRegistry::join(&g_keys[1], "threads A", [] { g_order.push_back("threads A"); }, ResetRegistry::Phase::Threads);
    ResetRegistry::join(&g_keys[2], "state B", [] { g_order.push_back("state B"); });
    ResetRegistry::join(&g_keys[3], "threads B", [] { g_order.push_back("threads B"); }, ResetRegistry::Phase::Threads);
    // The key is already taken, so both the new name and the new function are ignored; otherwise
    // "state A again" would show up in the record.
    ResetRegistry::join(&g_keys[0], "state A again", [] { g_order.push_back("state A again"); });
    ResetRegistry::resetAll();
    EXPECT_EQ(g_order, (std::vector<std::string>{"threads B", "threads A", "state B", "state A"}));
    EXPECT_TRUE(ResetRegistry::isJoined(&g_keys[0]));

    g_order.clear();
    ResetRegistry::resetAll();
    EXPECT_EQ(g_order.size(), 4u) << "entries stay joined after a reset";
    // If a second join replaced the entry, these null functions would record nothing; four records
    // below show that the first functions are still in place.
    for (int i = 0; i < 4; ++i) ResetRegistry::join(&g_keys[i], "", nullptr);  // already joined: no change
    g_order.clear();
    ResetRegistry::resetAll();
    EXPECT_EQ(g_order.size(), 4u);
}

TEST_F(ResetRegistryTest, ASingletonMadeDuringAResetRunsFromTheNextOne) {
    g_order.clear();
    ResetRegistry::join(&g_keys[4], "maker", [] {
        g_order.push_back("maker");
        // This adds an entry while resetAll is going through the entries. The second reset runs
        // "maker" again, but its join then finds the key taken, so "made" is still counted once.
        ResetRegistry::join(&g_keys[5], "made", [] { g_order.push_back("made"); });
    });
    ResetRegistry::resetAll();
    EXPECT_EQ(std::count(g_order.begin(), g_order.end(), "made"), 0);
    g_order.clear();
    ResetRegistry::resetAll();
    EXPECT_EQ(std::count(g_order.begin(), g_order.end(), "made"), 1);
}

struct Tally {
    int count = 0;
};

TEST_F(ResetRegistryTest, AMorvaxenSingletonComesBackFresh) {
    std::shared_ptr<Tally> first = morvaxen::Singleton<Tally>::getInstance();
    first->count = 7;
    // The key is the address of the singleton's own pointer variable, which getInstance returns by
    // reference, not the address of the Tally it points to.
    EXPECT_TRUE(ResetRegistry::isJoined(&morvaxen::Singleton<Tally>::getInstance()));
    ResetRegistry::resetAll();
    // Because first still owns the old Tally, the new one cannot be given the same address, so
    // comparing the pointers is reliable.
    EXPECT_NE(morvaxen::Singleton<Tally>::getInstance(), first);
    EXPECT_EQ(morvaxen::Singleton<Tally>::getInstance()->count, 0);
    EXPECT_EQ(first->count, 7) << "a holder of the old instance keeps it alive";
}

TEST_F(ResetRegistryTest, TheUtilitiesTimerCountsItsJobsFromOneAgain) {
    // Uses up a job number before the reset; without the restart the next job would not be named
    // "_utilsTimer1".
    ZQUtilsTimer::getInstance()->execute(5.0f, [](float) {});
    ResetRegistry::resetAll();
    bool ran = false;
    EXPECT_EQ(ZQUtilsTimer::getInstance()->execute(0.1f, [&ran](float) { ran = true; }), "_utilsTimer1");
    runFor(0.2);
    EXPECT_TRUE(ran);
}

}  // namespace
