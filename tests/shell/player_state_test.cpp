// What the shell uses of the player state: the defaults of a fresh player, the sound
// controller under the sound-effects switch, and the server clock around the background.
#include "Common.h"
#include "data/GameData.h"
#include "game/common/VoiceController.h"
#include "game/manager/ScheduleManager.h"

#include "support/ShellFixture.h"

#include "engine/base/Clock.h"

#include <gtest/gtest.h>

namespace {

class PlayerStateTest : public salon_test::ShellTest {};

TEST_F(PlayerStateTest, AFreshPlayerHasEverySwitchOnAndNoScene) {
    GameData& data = gameData();
    EXPECT_TRUE(data.getSetting().isBgMusicOpen());
    EXPECT_TRUE(data.getSetting().isSoundOpen());
    EXPECT_EQ(data.getPlayer().level, 1);
    EXPECT_EQ(data.getPBase(), nullptr);
    ASSERT_NE(data.getSystemData().getScheduleManager(), nullptr);
    // getInstance() returns a reference to its pointer, so this compares where the pointer is
    // stored and not just the object it points to.
    EXPECT_EQ(&morvaxen::Singleton<GameData>::getInstance(), &morvaxen::Singleton<GameData>::getInstance());
}

TEST_F(PlayerStateTest, SoundsPlayOnlyWhileSoundEffectsAreOn) {
    VoiceController& voice = *morvaxen::Singleton<VoiceController>::getInstance();
    // The switched-off case has to come first. A sound gets its slot when it is first played and
    // keeps it, so afterwards a missing slot could no longer prove silence.
    gameData().getSetting().flags[1] = false;
    voice.playCommonBtnClickedSound();
    EXPECT_EQ(Common::sound.findConParam("Common:03"), nullptr);
    gameData().getSetting().flags[1] = true;
    voice.playCommonBtnClickedSound();
    const ConParam* slot = Common::sound.findConParam("Common:03");
    ASSERT_NE(slot, nullptr);
    EXPECT_GE(slot->id, 0);
    // A name without a sound leaves no slot behind, even with the switch on.
    voice.playSound("Common:none");
    EXPECT_EQ(Common::sound.findConParam("Common:none"), nullptr);
}

TEST_F(PlayerStateTest, TheClockRecordsTheBackgroundOnceStarted) {
    ScheduleManager* clock = gameData().getSystemData().getScheduleManager();
    EXPECT_EQ(clock->appDidEnterBackground(), 0) << "no server time before the login";
    // Setting the server time starts the clock. From then on the current time is this value plus
    // the time run since: 1700000000 + 5.
    clock->setServerTime(1700000000);
    runFor(5.0);
    EXPECT_EQ(clock->getCurTime(), 1700000005);
    EXPECT_EQ(clock->appDidEnterBackground(), 1700000005);
    EXPECT_EQ(clock->getBackgroundTime(), 1700000005);
    clock->appWillEnterForeground();
    // Coming back to the foreground leaves the base of the clock where the server put it.
    EXPECT_EQ(clock->getStartTime(), 1700000000);
}

}  // namespace
