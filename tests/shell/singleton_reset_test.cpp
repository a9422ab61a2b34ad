// What one test leaves in the game's singletons is gone in the next: the fixtures' tear-down
// and set-up (what runs between two tests) bring back a fresh player state, scene manager,
// table cache and any model kept in morvaxen::Singleton.
#include "SceneManager.h"
#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "framework/utils/MorvaxenSingleton.h"

#include "support/ShellFixture.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A model as the game's models are kept: the goods the player holds, by goods id.
struct OwnedGoods {
    std::map<std::string, int> counts;
};

class SingletonResetTest : public salon_test::ShellTest {
protected:
    // What runs between this test and the next one.
    void betweenTests() {
        TearDown();
        SetUp();
    }
};

TEST_F(SingletonResetTest, StateWrittenInOneTestIsGoneInTheNext) {
    morvaxen::Singleton<OwnedGoods>::getInstance()->counts["1001"] = 250;
    gameData().getPlayer().level = 12;
    gameData().getSetting().flags[0] = false;

    runScene();
    sceneManager().pushScene(engine::Scene::create());
    step(0);
    ASSERT_EQ(sceneManager().getCurSceneNum(), 2);

    const Item* cached = ConfigDataTemplateXml<Item>::find("1001");
    ASSERT_NE(cached, nullptr);
    const int packPrice = cached->price;
    ConfigDataTemplateXml<Item>::mapdata.at("1001")->price = packPrice + 99;

    betweenTests();

    EXPECT_TRUE(morvaxen::Singleton<OwnedGoods>::getInstance()->counts.empty());
    EXPECT_EQ(gameData().getPlayer().level, 1);
    EXPECT_TRUE(gameData().getSetting().isBgMusicOpen());
    EXPECT_EQ(sceneManager().getCurSceneNum(), 1);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_FALSE(ConfigDataTemplateXml<Item>::isInstance) << "the cached table was released";
    ASSERT_NE(ConfigDataTemplateXml<Item>::find("1001"), nullptr);
    EXPECT_EQ(ConfigDataTemplateXml<Item>::find("1001")->price, packPrice) << "read again from the pack";
}

}  // namespace
