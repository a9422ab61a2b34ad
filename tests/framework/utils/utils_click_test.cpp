#include "framework/utils/ZQUtils.h"

#include "support/UtilsFixture.h"

#include "engine/base/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ClickTest : public salon_test::UtilsTest {
protected:
    // Moves the monotonic clock to ms after the test's start.
    void at(int64_t ms) {
        engine::Clock& clock = engine::Clock::instance();
        clock.advance((_startMs + ms) * 1000 - clock.monotonicUs());
    }
};

}  // namespace

TEST_F(ClickTest, WindowTable) {
    struct Click {
        const char* key;
        int64_t time;
        long window;
        bool accepted;
    };
    const std::vector<Click> clicks = {
        {"button", 0, 500, true},     // a new key
        {"button", 300, 500, false},  // inside the window; does not move it
        {"button", 500, 500, false},  // exactly the window is still too soon
        {"button", 501, 500, true},
        {"button", 900, 500, false},
        {"button", 1001, 500, false},
        {"button", 1002, 500, true},
        {"playClick", 1002, 3000, true},  // keys are independent
        {"_playGetFree_", 1003, 2000, true},
        {"playClick", 1500, 3000, false},
        {"_playGetFree_", 1500, 2000, false},
        {"button", 1200, 100, true},   // the window is the caller's, per call
        {"any", 2000, -1, true},       // a negative window accepts every call
        {"any", 2000, -1, true},
        {"same", 2000, 0, true},       // a zero window refuses only the same millisecond
        {"same", 2000, 0, false},
        {"same", 2001, 0, true},
    };
    for (const Click& c : clicks) {
        at(c.time);
        EXPECT_EQ(ZQUtils::canClick(c.key, c.window), c.accepted)
            << c.key << " at " << c.time << " with " << c.window;
    }
}

TEST_F(ClickTest, WallClockChangesDoNotBlockButtons) {
    at(0);
    EXPECT_TRUE(ZQUtils::canClick("back", 800));
    engine::Clock::instance().setWallClockMs(ZQUtils::millisecond() - 3600 * 1000);  // device time set back
    at(801);
    EXPECT_TRUE(ZQUtils::canClick("back", 800));
    engine::Clock::instance().setWallClockMs(ZQUtils::millisecond() + 3600 * 1000);  // and forward
    at(802);
    EXPECT_FALSE(ZQUtils::canClick("back", 800));
}
