// End to end with server state: the developer commands, the questionnaire, the energy sync,
// buying and making with enough and too few goods, through the game's own senders, with the
// client's goods and events; no setting, password or token reaches the log.
#include "GameServerFixture.h"

#include "data/ItemModel.h"
#include "network/NetworkSettings.h"
#include "support/PlayerStateFixture.h"

#include "engine/platform/Log.h"

namespace {

using salon_test::Reply;

// Drives one signed-in save through a chain of changes, so the amounts checked later rest on the
// steps before them. Requests go out either through a local helper that returns the reply code or
// through the game's own senders, whose effect is read from the client's goods, coins and energy.
// Where a sender should change nothing, a later energy request acts as a fence before the check.
// The log is captured throughout and searched for secrets at the end.
class EndToEndTest : public salon_test::GameServerTest {};

TEST_F(EndToEndTest, CommandsChangeTheSaveAndTheClientsGoods) {
    // Created before the server start and the sign-in, so the search at the end also covers what
    // those two log.
    engine::LogCapture capture;
    startServer();
    ASSERT_TRUE(signIn());
    enterScene();
    salon_test::EventRecorder recorder(salon_test::playerStateEventNames());
    // Blocks until the reply is in and returns its code; callers that need only the code pass
    // nullptr for read.
    auto send = [&](const char* command, engine::ValueMap params, std::function<void(const engine::JsonNode&)> read) {
        Reply reply;
        chat().sendMessage(command, params, into(reply, read), false, NetworkData(), true);
        EXPECT_TRUE(wait(reply)) << command;
        return reply.code;
    };
    // The test applies the reply's rewards to the client's goods itself, and the goods counts
    // below depend on it.
    auto rewards = [&](const engine::JsonNode& d) { gameData().changeOwnGoods(d.item("rewards"), false); };
    EXPECT_EQ(send("gm_getitem", {{"item", engine::Value(20901001)}, {"quantity", engine::Value(3)}}, rewards), 0);
    EXPECT_EQ(gameData().getGoodsNumById("20901001"), 3);
    EXPECT_EQ(send("gm_getitem", {{"item", engine::Value(20901002)}, {"quantity", engine::Value(1)}}, rewards), 0);
    EXPECT_EQ(send("gm_getlevel", {{"level", engine::Value(5)}}, nullptr), 0);
    EXPECT_EQ(send("gm_addstamina", {}, [&](const engine::JsonNode& d) { gameData().setEnergy(d.getInt("stamina")); }), 0);
    EXPECT_EQ(gameData().getEnergy(), 100);

    gameData().sendQuestionnaire(30);
    ASSERT_TRUE(salon_test::pumpMainThreadUntil([&] { return gameData().getAge() == 30; }));
    EXPECT_EQ(gameData().getDiamond(), 60);
    // A wrong local count of 1 makes the sync visible, since the wait below ends only when 100 is
    // back.
    gameData().setEnergy(1);
    gameData().sendUpdateEnergy();
    ASSERT_TRUE(salon_test::pumpMainThreadUntil([&] { return gameData().getEnergy() == 100; }));

    // Buying: enough coins, then too few. The new save owns one as a starter goods.
    const int owned = gameData().getGoodsNumById("20101001");
    EXPECT_EQ(owned, 1);
    morvaxen::Singleton<ItemModel>::getInstance()->sendBuyItem("20101001", 2);
    ASSERT_TRUE(salon_test::pumpMainThreadUntil([&] { return gameData().getGoodsNumById("20101001") == owned + 2; }));
    EXPECT_EQ(gameData().getGold(), 600);
    morvaxen::Singleton<ItemModel>::getInstance()->sendBuyItem("20101001", 5);
    // The refused purchase gives nothing to wait for, because the expected 600 coins are there
    // already. Waiting for a later request's answer and then settling gives a wrong change time to
    // show.
    Reply fence;
    chat().sendUpdatestamin(into(fence));
    ASSERT_TRUE(wait(fence));
    ASSERT_TRUE(settle());
    EXPECT_EQ(gameData().getGold(), 600) << "refused: the save lacked the coins";
    EXPECT_EQ(gameData().getGoodsNumById("20101001"), owned + 2);
    // The server's own refusal: an rt, the error tip, nothing changed.
    const size_t tips = viewsOf<OnlyOneBtnTipPop>().size();
    // Goes round the model's sender so that the request reaches the server. Tips are counted
    // against the number before, as some may be open already.
    EXPECT_EQ(send("buy", {{"items_map", engine::Value(engine::ValueMap{{"20101001", engine::Value(5)}})}}, nullptr), 2);
    EXPECT_EQ(viewsOf<OnlyOneBtnTipPop>().size(), tips + 1) << "the error tip of the refusal";
    EXPECT_EQ(send("updatestamin", {}, nullptr), 0);
    EXPECT_EQ(gameData().getGold(), 600);

    // Making: the recipe's materials, then too few of them (the drawing is owned first).
    EXPECT_EQ(send("gm_getitem", {{"item", engine::Value(20801001)}, {"quantity", engine::Value(1)}}, rewards), 0);
    // Starts with 3 of 20901001 and 600 coins; one making leaves 1 and 300, so it takes 2 and 300.
    morvaxen::Singleton<ItemModel>::getInstance()->sendMakeItem(20801001, 1);
    Reply fence2;
    chat().sendUpdatestamin(into(fence2));
    ASSERT_TRUE(wait(fence2));
    ASSERT_TRUE(settle());
    const int made = gameData().getGoodsNumById("20301002");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(gameData().getGoodsNumById("20901001"), 1);
    EXPECT_EQ(gameData().getGold(), 300);
    // At 2 of 20901001 each, fifty would need 100, and 1 is left.
    morvaxen::Singleton<ItemModel>::getInstance()->sendMakeItem(20801001, 50);
    Reply fence3;
    chat().sendUpdatestamin(into(fence3));
    ASSERT_TRUE(wait(fence3));
    ASSERT_TRUE(settle());
    EXPECT_EQ(gameData().getGoodsNumById("20301002"), made) << "too few materials change nothing";
    const auto& events = recorder.events();
    // Matches the start of the entry only, so text recorded after the event's name does not
    // matter.
    EXPECT_NE(std::find_if(events.begin(), events.end(),
                           [](const std::string& e) { return e.rfind("EVENT_QUESTIONNAIRESUCC", 0) == 0; }),
              events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "GoodsNumIncrease:20101001"), events.end());

    const NetworkSettings& s = NetworkSettings::current();
    for (const std::string& secret : {s.aesKey, s.aesIv, s.tripleDesKey, s.applicationId, s.appUserPassword,
                                      gameData().getPassword(), gameData().getSystemData().getToken()}) {
        // The failure message leaves the value out, so a failing run does not print the secret
        // itself.
        EXPECT_FALSE(capture.contains(secret)) << "a secret reached the log";
    }
}

}  // namespace
