// Save loading, the system record's start from the stored settings, the server address and
// the stored credentials.
#include "data/GameData.h"

#include "support/PlayerStateFixture.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserDefault.h"
#include "game/manager/ScheduleManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using salon_test::EventRecorder;

// Covers how the player's records get their values: from the stored settings when the state is
// built, from a save through load(), and from the setters afterwards. The resetPlayerState() calls
// stand for a new run of the game, in which memory is rebuilt while the stored settings remain.
// Event recorders show which of these paths announce a change, and the credential tests look at
// the settings file itself as well as at the getters.
class SaveLoadingTest : public salon_test::PlayerStateTest {
protected:
    // The order matters: "items" fills the goods first and the summary then overwrites gold,
    // diamonds and energy. With the two calls swapped, a "1001" in "items" would win over "gold".
    void load(const std::string& saveText) {
        const engine::JsonNode save = json(saveText).root();
        gameData().initOwnGoods(save);
        gameData().initPlayerData(save.item("summary"));
    }
    // Flushes first, so that values still held in memory reach the file, and then reads the raw
    // text. Asking the store for a key would not show what really lies on disk.
    static std::string settingsFileText() {
        engine::UserDefault::getInstance()->flush();
        std::ifstream in(engine::UserDefault::getInstance()->getFilePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(SaveLoadingTest, AFreshStartHasNoAccountAndTheDefaults) {
    GameData& data = gameData();
    EXPECT_EQ(data.getSystemData().userCode, 0);
    EXPECT_FALSE(data.getSystemData().isCreatedAccount);
    // The field holds the number of the next purchase, so it starts at 1 with nothing bought.
    EXPECT_EQ(data.getSystemData().buyEnergyCount, 1);
    EXPECT_EQ(data.getLevel(), 1);
    EXPECT_TRUE(data.getSetting().isBgMusicOpen());
    EXPECT_TRUE(data.getSetting().isSoundOpen());
    EXPECT_EQ(data.getSystemData().getUrl(), SystemData::kDefaultServerUrl);
    EXPECT_TRUE(data.isTouristLogin());
    EXPECT_EQ(data.getCurSystemTime(), 0) << "the clock is not set before the login";
}

TEST_F(SaveLoadingTest, AStoredLoginNameIsTheAccountCode) {
    engine::UserDefault::getInstance()->setStringForKey("loginName", "1234");
    // The login name is read while the state is being built, so a value stored afterwards shows up
    // after a reset.
    resetPlayerState();
    EXPECT_EQ(gameData().getSystemData().userCode, 1234);
    EXPECT_TRUE(gameData().getSystemData().isCreatedAccount);
}

TEST_F(SaveLoadingTest, TheSaveFillsTheRecordsWithoutGoodsEvents) {
    EventRecorder recorder(salon_test::playerStateEventNames());
    // These two entries are set before the load to show that it leaves the added amounts and the
    // new-goods marks alone.
    gameData().getPlayer().addGoods["1001"] = 9;
    gameData().getPlayer().newOrOldGoods["x"] = true;
    // The text holds the odd cases on purpose: empty names in three objects, the name "20101001"
    // twice, and a gold value that differs between "items" (50) and the summary (70).
    load(R"({"items": {"1001": 50, "": 3, "20101001": 1, "20101001": 4},
             "com_used": {"": 2, "20301001": 7}, "app_step_flag": {"1": 1, "": 5},
             "summary": {"name": "Ann", "gold": 70, "diamond": 12, "stamina_max": 60, "stamina": 33,
                         "age": 21, "up_exps": 40, "edit_cnt": 2, "stamina_cnt": 4}})");
    const GameData& data = gameData();
    const Player& player = gameData().getPlayer();
    EXPECT_EQ(data.getGold(), 70) << "the summary comes after \"items\"";
    EXPECT_EQ(data.getDiamond(), 12);
    EXPECT_EQ(data.getEnergy(), 33);
    EXPECT_EQ(data.getGoodsNumById("20101001"), 4) << "a repeated name overwrites";
    EXPECT_EQ(player.ownGoods.count(""), 0u) << "an empty-named child is skipped";
    EXPECT_EQ(player.usedItems.at(""), 2) << "used items keep every key";
    EXPECT_EQ(player.usedItems.at("20301001"), 7);
    EXPECT_EQ(data.getAppFlag("1"), 1);
    EXPECT_EQ(data.getAppFlag(""), 5);
    EXPECT_EQ(data.getAppFlag("2"), 0);
    EXPECT_EQ(player.appFlags.count("2"), 0u) << "reading a flag inserts nothing";
    EXPECT_EQ(data.getName(), "Ann");
    // A fresh start has level 1, but loading a summary without the member writes 0 over it.
    EXPECT_EQ(data.getLevel(), 0) << "a save without \"level\"";
    EXPECT_EQ(data.getHeadIcon(), 1) << "a save without \"skin\"";
    EXPECT_EQ(data.getExp(), 40);
    EXPECT_EQ(data.getAge(), 21);
    EXPECT_EQ(gameData().getSystemData().energyMax, 60);
    EXPECT_EQ(gameData().getSystemData().changeNameNum, 2);
    // The save counts purchases made, the record holds the number of the next one: 4 + 1 = 5.
    EXPECT_EQ(gameData().getSystemData().buyEnergyCount, 5);
    EXPECT_EQ(player.addGoods.at("1001"), 9) << "the added amounts survive a load";
    EXPECT_TRUE(data.isNewGoods("x"));
    // A load fills the goods silently. The one recorded event is that of the energy purchase
    // number, so listeners to goods events hear nothing of a load.
    EXPECT_EQ(recorder.events(), std::vector<std::string>{"EnergyBuyCountChanged:5"});
}

TEST_F(SaveLoadingTest, TheEnergyPurchaseOrdinalIsNeverZero) {
    // The number is "stamina_cnt" plus one, kept within 1 and the largest int: 4 gives 5, a
    // missing member counts as 0 and gives 1, -5 is raised to 1, and 2147483647 stays as it is
    // because adding one would overflow.
    const struct {
        const char* summary;
        int ordinal;
    } cases[] = {{R"({"stamina_cnt": 0})", 1}, {"{}", 1}, {R"({"stamina_cnt": 4})", 5},
                 {R"({"stamina_cnt": -5})", 1}, {R"({"stamina_cnt": 2147483647})", 2147483647}};
    for (const auto& c : cases) {
        EventRecorder recorder({"EnergyBuyCountChanged"});
        gameData().initPlayerData(json(c.summary).root());
        EXPECT_EQ(gameData().getSystemData().buyEnergyCount, c.ordinal) << c.summary;
        // The event comes even when the number stays the same, as from the first case to the
        // second, where it is 1 both times.
        EXPECT_EQ(recorder.events(), std::vector<std::string>{"EnergyBuyCountChanged:" + std::to_string(c.ordinal)})
            << c.summary;
    }
    EventRecorder recorder({"EnergyBuyCountChanged"});
    // The setter called directly keeps the same lower bound, and its event carries the number that
    // was stored.
    gameData().setBuyEnergyCount(0);
    EXPECT_EQ(recorder.events(), std::vector<std::string>{"EnergyBuyCountChanged:1"});
}

TEST_F(SaveLoadingTest, RecordChangesDispatchTheirEvents) {
    EventRecorder recorder(salon_test::playerStateEventNames());
    GameData& data = gameData();
    data.changeName("Bo");
    data.changeHeadIcon(3);
    data.changeBgMusicOpen(false);
    // Turned off silently first, so that the next line is a real change from off to on.
    data.setSoundOpen(false);
    data.changeSoundOpen(true);
    data.setAge(30);
    EXPECT_EQ(data.getName(), "Bo");
    EXPECT_EQ(data.getHeadIcon(), 3);
    EXPECT_FALSE(data.getSetting().isBgMusicOpen());
    EXPECT_TRUE(data.getSetting().isSoundOpen());
    // Six calls, four events: setSoundOpen and setAge store their value without any of the
    // recorded events, while the change... methods announce theirs.
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"NameChanged", "HeadIconChanged",
                                                            "BgMusicOpenSettingChanged", "SoundOpenSettingChanged"}));
}

TEST_F(SaveLoadingTest, TheServerAddressTakesOnlyAbsoluteHttpAddresses) {
    const struct {
        const char* url;
        bool taken;
        const char* stored;
    } cases[] = {
        {"http://example.test:8080/api", true, "http://example.test:8080/api"},
        {"https://example.test/", true, "https://example.test"},
        {"https://example.test//", true, "https://example.test/"},
        {"http://10.0.0.2", true, "http://10.0.0.2"},
        {"", false, nullptr},
        {"ftp://example.test", false, nullptr},
        {"example.test/api", false, nullptr},
        {"http://", false, nullptr},
        {"http:///path", false, nullptr},
        {"https://:80", false, nullptr},
        {"http://exa mple.test", false, nullptr},
        {"http://example.test/\r\nHost: evil", false, nullptr},
        {"file:///etc/passwd", false, nullptr},
        {"HTTP//example.test", false, nullptr},
    };
    for (const auto& c : cases) {
        // A known address is set before each case, so a refusal can be told by that address still
        // being there.
        gameData().setUrl("http://before.test");
        // Starts after the line above, so the log covers just the address under test. An accepted
        // one must not log a refusal.
        engine::LogCapture log;
        EXPECT_EQ(gameData().setUrl(c.url), c.taken) << c.url;
        EXPECT_EQ(gameData().getSystemData().getUrl(), c.taken ? c.stored : "http://before.test") << c.url;
        EXPECT_EQ(log.contains("refused"), !c.taken) << c.url;
    }
}

TEST_F(SaveLoadingTest, CredentialsAreStoredOnlyProtected) {
    gameData().setToken("tok-secret-1");
    gameData().setPassword("pw-secret-2");
    const std::string stored = settingsFileText();
    EXPECT_EQ(stored.find("tok-secret-1"), std::string::npos);
    EXPECT_EQ(stored.find("pw-secret-2"), std::string::npos);
    // The marker shows that something was written for the credentials. Without this check the two
    // searches above would also pass on an empty file.
    EXPECT_NE(stored.find("#pv1#"), std::string::npos);
    EXPECT_EQ(gameData().getSystemData().getToken(), "tok-secret-1");

    // A later run reads the password back from the store, once.
    resetPlayerState();
    EXPECT_EQ(gameData().getPassword(), "pw-secret-2");
    // With the stored value gone, the second read can be answered from memory alone.
    engine::UserDefault::getInstance()->deleteValueForKey("password");
    EXPECT_EQ(gameData().getPassword(), "pw-secret-2") << "kept in memory after the first read";
}

TEST_F(SaveLoadingTest, NoStoredPasswordGivesEmptyText) {
    // Asked twice because the first read could change what the second finds. The key check below
    // shows that reading a missing password does not store an empty one.
    EXPECT_EQ(gameData().getPassword(), "");
    EXPECT_EQ(gameData().getPassword(), "");
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("password"));
}

TEST_F(SaveLoadingTest, AClearPasswordOfAnEarlierVersionIsReadAndRewrittenProtected) {
    engine::UserDefault::getInstance()->setStringForKey("password", "old-clear-pw");
    // Puts the clear text into the file before the read, so its absence later proves that it was
    // replaced there.
    engine::UserDefault::getInstance()->flush();
    // The read itself does the rewriting; no setter is called in this test.
    EXPECT_EQ(gameData().getPassword(), "old-clear-pw");
    const std::string stored = settingsFileText();
    EXPECT_EQ(stored.find("old-clear-pw"), std::string::npos);
    EXPECT_NE(stored.find("#pv1#"), std::string::npos);
}

TEST_F(SaveLoadingTest, NoLogLineCarriesACredential) {
    // Capturing starts before the load, so it spans storing both credentials, the restart and
    // reading the password back.
    engine::LogCapture log;
    load(R"({"items": {"1001": 1}, "summary": {"name": "Cy", "stamina": 17, "gold": 5}})");
    gameData().setToken("tok-SECRET-9");
    gameData().setPassword("pw-SECRET-8");
    resetPlayerState();
    EXPECT_EQ(gameData().getPassword(), "pw-SECRET-8");
    // A capture that recorded nothing would pass the search for "SECRET". Looking for one line
    // that must be there, with the 17 from the save above, rules that out.
    bool sawEnergyLine = false;
    for (const engine::LogEntry& entry : log.entries()) {
        EXPECT_EQ(entry.text.find("SECRET"), std::string::npos) << entry.text;
        if (entry.text.find("init_energy = 17") != std::string::npos) sawEnergyLine = true;
    }
    EXPECT_TRUE(sawEnergyLine) << "the save-loading line carries the energy";
}

}  // namespace
