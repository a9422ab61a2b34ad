// End to end with server state: buying back a goods' unworn state in a contest through the
// contest model's sender: the busy layer while the request is out, the price taken from the
// player's coins and the used mark gone before the caller's function runs; a refusal (too few
// coins) changes nothing and calls nothing.
#include "GameServerFixture.h"

#include "game/common/SmallLoading.h"
#include "game/competition/CompetitionModel.h"

namespace {

class CompetitionCommandsTest : public salon_test::GameServerTest {
protected:
    static CompetitionModel& contests() { return *morvaxen::Singleton<CompetitionModel>::getInstance(); }
};

TEST_F(CompetitionCommandsTest, ResetUnwornChargesTheItemPriceAndForgetsTheUsedMark) {
    startServer();
    ASSERT_TRUE(signIn());
    PBase* scene = enterScene();
    ASSERT_EQ(gameData().getGold(), 1000);
    gameData().addUsedItem("20301001", 1);
    int done = 0;
    contests().sendComresetunworn(20301001, [&] {
        EXPECT_FALSE(gameData().isUsed("20301001")) << "the mark goes before the caller hears of it";
        ++done;
    });
    ASSERT_NE(scene->getLoadingLayer(), nullptr);
    EXPECT_TRUE(scene->getLoadingLayer()->isVisible()) << "the busy layer takes the screen's touches meanwhile";
    ASSERT_TRUE(salon_test::pumpMainThreadUntil([&] { return done == 1; }));
    EXPECT_EQ(gameData().getGold(), 800) << "the Item price (200 coins)";

    // Four more resets spend the rest; the fifth is refused and changes nothing.
    for (int i = 0; i < 4; ++i) contests().sendComresetunworn(20301001, [&] { ++done; });
    ASSERT_TRUE(salon_test::pumpMainThreadUntil([&] { return done == 5; }));
    EXPECT_EQ(gameData().getGold(), 0);
    gameData().addUsedItem("20301001", 1);
    contests().sendComresetunworn(20301001, [&] { ++done; });
    ASSERT_TRUE(settle());
    EXPECT_EQ(done, 5) << "a refusal calls nothing";
    EXPECT_TRUE(gameData().isUsed("20301001"));
    EXPECT_EQ(gameData().getGold(), 0);
}

}  // namespace
