// End to end with server state: buying back a goods' unworn state in a contest through the
// contest model's sender: the busy layer while the request is out, the price taken from the
// player's coins and the used mark gone before the caller's function runs; a refusal (too few
// coins) changes nothing and calls nothing.
#include "GameServerFixture.h"

#include "game/common/SmallLoading.h"
#include "game/competition/CompetitionModel.h"
#include "support/PlayerStateFixture.h"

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

namespace {

// A contest entry over the loopback server: the goods the design wears are marked used only
// once the server took the entry; a refused entry leaves them unworn and the record unenrolled.
TEST_F(CompetitionCommandsTest, EntryMarksItsGoodsWornOnlyWhenTheServerTookIt) {
    startServer();
    ASSERT_TRUE(signIn());
    enterScene();
    ASSERT_NE(contests().addCompetition("201"), nullptr);
    const engine::ValueMap fingers{{"1", engine::Value(engine::ValueMap{{"nailcolor", engine::Value(20101001)}})}};
    const std::vector<std::string> worn{"20101001", "20301001"};
    salon_test::EventRecorder events({"EVENT_ONCOMENROLL", "EVENT_ONCOMREENROLL"});

    ASSERT_EQ(control("fault", R"({"kind":"err","rt":7,"err_code":1,"command":"comenroll"})"), 200);
    contests().sendComenroll(201, fingers, {}, {}, "c", worn);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(gameData().isUsed("20101001")) << "a refused entry marks nothing worn";
    EXPECT_FALSE(contests().getCompetitionById("201")->isEnrolled);
    EXPECT_TRUE(events.events().empty());

    const int gold = gameData().getGold();
    contests().sendComenroll(201, fingers, {}, {}, "c", worn);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(gameData().isUsed("20101001"));
    EXPECT_TRUE(gameData().isUsed("20301001"));
    EXPECT_TRUE(contests().getCompetitionById("201")->isEnrolled);
    EXPECT_EQ(gameData().getGold(), gold + 200) << "the entry's \"rewards\" (contest 201's entry reward)";
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_EQ(events.events()[0].rfind("EVENT_ONCOMENROLL", 0), 0u) << events.events()[0];

    gameData().removeUsedItem("20101001");
    contests().sendComreenroll(201, fingers, {}, {}, "c", {"20101001"});
    ASSERT_TRUE(settle());
    EXPECT_TRUE(gameData().isUsed("20101001"));
    EXPECT_EQ(events.events().size(), 2u);
    EXPECT_EQ(gameData().getGold(), gold + 200) << "a re-entry grants nothing";
}

}  // namespace
