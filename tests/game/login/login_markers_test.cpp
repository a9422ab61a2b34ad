// The new-item marker file read at login: what makes goods new and counts them by slot, and
// what gives nothing.
#include "game/login/LoginScreen.h"

#include "data/GameData.h"
#include "support/PlayerStateFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Starts each test from the fresh player state of PlayerStateTest and from empty slot counts.
class LoginMarkerTest : public salon_test::PlayerStateTest {
protected:
    void SetUp() override {
        PlayerStateTest::SetUp();
        // The counts are a static member of LoginScreen, so they outlive a test unless they are
        // emptied here.
        LoginScreen::FightingMenuOneRedPointShow.clear();
    }
};

TEST_F(LoginMarkerTest, MarkedIdsBecomeNewAndCountInTheirSlotsAndOtherOwnedGoodsAreSeen) {
    struct Case {
        const char* name;
        std::string text;
        std::map<int, int> counts;
        std::vector<std::string> newIds;
    };
    // One malformed entry voids the whole text: the "malformed" row expects no counts although its
    // first and last ids are good ones. An unknown but well-formed id only drops itself. A closing
    // "|" or newline is accepted.
    const std::vector<Case> cases = {
        {"absent or empty", "", {}, {}},
        {"malformed", "20101001|x;rm -rf|20301001", {}, {}},
        {"binary", std::string("\x01\x02|\xff", 4), {}, {}},
        {"unknown ids skipped", "99999999|20101001|", {{0, 1}}, {"20101001"}},
        {"slots 0-6",
         "20101001|20102001|20103001|20401002|20301001|20701001|20601001",
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}},
         {"20101001", "20102001", "20103001", "20401002", "20301001", "20701001", "20601001"}},
        {"an id twice counts once", "20301001|20301001\n", {{4, 1}}, {"20301001"}},
        {"not a nail goods: new, in no slot", "1001", {}, {"1001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetPlayerState();
        LoginScreen::FightingMenuOneRedPointShow.clear();
        // Both goods are owned before the markers apply: 20101001 can be marked as new while
        // owned, 20101002 is never marked.
        gameData().getPlayer().ownGoods = {{"20101002", 1}, {"20101001", 1}};
        const std::vector<std::string> ids = LoginScreen::parseMarkerText(c.text);
        LoginScreen::applyMarkers(ids);
        std::map<int, int> counts;
        for (const auto& [slot, n] : LoginScreen::FightingMenuOneRedPointShow) {
            // A slot held with 0 is treated like an absent one, so both compare equal to the
            // expected map.
            if (n != 0) counts[slot] = n;
        }
        EXPECT_EQ(counts, c.counts);
        for (const std::string& id : c.newIds) EXPECT_TRUE(gameData().isNewGoods(id)) << id;
        // Owned goods that the file does not mark are seen: a later gain is no first gain.
        EXPECT_TRUE(gameData().hadThisGoods4RedPointData("20101002"));
        EXPECT_FALSE(gameData().isNewGoods("20101002"));
        // Checked in every case, and it matters most in the one whose text names this id.
        EXPECT_FALSE(gameData().isNewGoods("99999999"));
    }
}

}  // namespace
