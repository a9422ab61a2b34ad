// The login's new-item marker loader runs on a thread of its own while the main thread steps
// frames; its ids reach the player state only after the flag, on the main thread (run under
// ThreadSanitizer too).
#include "GameServerFixture.h"

#include "game/login/LoginScreen.h"

#include "engine/platform/FileUtils.h"

namespace {

class LoginThreadTest : public salon_test::GameServerTest {};

TEST_F(LoginThreadTest, TheMarkerLoaderHandsItsIdsToTheMainThread) {
    startServer();
    LoginScreen::FightingMenuOneRedPointShow.clear();
    // The first account the server makes is 100001: its marker file is there before the login.
    engine::FileUtils::getInstance()->writeStringToFile("20301001|20701001|99999999",
                                                        LoginScreen::markerFilePath(100001));
    auto* login = dynamic_cast<LoginScreen*>(PLoader::createSceneNode(GameNumber::Login, nullptr));
    ASSERT_NE(login, nullptr);
    sceneManager().enterScene(SceneManager::createSceneWith(login), true);
    step();
    login->signIn(0);
    ASSERT_TRUE(salon_test::pumpMainThreadUntil([&] {
        step();
        return login->getStep() == LoginScreen::Step::Done;
    }));
    EXPECT_EQ(gameData().getSystemData().userCode, 100001);
    EXPECT_TRUE(gameData().isNewGoods("20301001"));
    EXPECT_TRUE(gameData().isNewGoods("20701001"));
    EXPECT_EQ(LoginScreen::FightingMenuOneRedPointShow[4], 1);
    EXPECT_EQ(LoginScreen::FightingMenuOneRedPointShow[5], 1);
}

}  // namespace
