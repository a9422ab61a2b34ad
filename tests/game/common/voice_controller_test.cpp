// The sound controller's call sequences on the simulated audio, under the two switches.
#include "game/common/VoiceController.h"
#include "Common.h"
#include "framework/utils/ZQUtils.h"

#include "DialogFixture.h"

#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::AudioEngine;

// Checks the sound controller by the commands it leaves in AudioEngine's recorded list, with music
// and effects switched through flags 0 and 1 of the game settings. SetUp empties the list after
// the base fixture has started, so a test begins with its own calls only. Reading through taken()
// or playsOf() empties it again, so a count covers the stretch since the last read and the same
// stretch cannot be read twice.
class VoiceControllerTest : public salon_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        AudioEngine::clearCalls();
    }
    VoiceController& voice() { return *morvaxen::Singleton<VoiceController>::getInstance(); }
    // The commands since the last call whose text begins with the prefix, and forgets them all.
    static std::vector<std::string> taken(const std::string& prefix = "") {
        std::vector<std::string> found;
        for (const std::string& line : AudioEngine::calls()) {
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        }
        // The whole list goes, not just the matches: after taken("play"), a stop recorded in the
        // same stretch can no longer be found.
        AudioEngine::clearCalls();
        return found;
    }
    // Music starts as "playRaw", effects as "play".
    static size_t playsOf(const std::string& file) {
        size_t count = 0;
        // The prefix "play" also fits "playRaw", so one read gathers both kinds. The space after
        // the file name keeps a longer name with the same beginning from counting.
        for (const std::string& line : taken("play")) {
            count += line.rfind("play " + file + " ", 0) == 0 || line.rfind("playRaw " + file + " ", 0) == 0 ? 1 : 0;
        }
        return count;
    }
    // Written straight into the settings without telling the controller, so the switch shows at
    // the next play request.
    void setMusic(bool on) { gameData().getSetting().flags[0] = on; }
    void setEffects(bool on) { gameData().getSetting().flags[1] = on; }

    const std::string home = "sound/music_chapter.wav";  // "Common:01"
};

TEST_F(VoiceControllerTest, TheSameMusicTwiceStartsItOnce) {
    voice().playBgMusic("Common:01");
    voice().playBgMusic("Common:01");
    EXPECT_EQ(playsOf(home), 1u);
    EXPECT_EQ(voice().getCurrentMusicKey(), "Common:01");
}

TEST_F(VoiceControllerTest, MusicAskedForWhileOffIsNotRememberedAndStartsOnceOn) {
    setMusic(false);
    voice().playBgMusic("Common:01");
    EXPECT_EQ(playsOf(home), 0u);
    EXPECT_EQ(voice().getCurrentMusicKey(), "");
    setMusic(true);
    // Had the refused request been kept as the current key, this one would pass for a repeat and
    // start nothing.
    voice().playBgMusic("Common:01");
    EXPECT_EQ(playsOf(home), 1u);
}

TEST_F(VoiceControllerTest, AfterAStopTheSameMusicStartsAgain) {
    voice().playBgMusic("Common:01");
    voice().stopBgMusic();
    EXPECT_EQ(voice().getCurrentMusicKey(), "");
    voice().playBgMusic("Common:01");
    // The list was not read in between, so the 2 covers the start before the stop and the one
    // after it.
    EXPECT_EQ(playsOf(home), 2u);
}

TEST_F(VoiceControllerTest, AnUnknownKeyLeavesTheMusicPlayingAndBecomesCurrent) {
    voice().playBgMusic("Common:01");
    // Holds on to the playing instance, so its state can be checked after the unknown key has
    // become current.
    const int music = ZQUtils::getBackgroundMusicId();
    // Drops the start of "Common:01"; otherwise the emptiness check below would find it.
    taken();
    voice().playBgMusic("Common:nothing");
    voice().playBgMusic("Common:nothing");
    EXPECT_TRUE(taken().empty()) << "nothing stopped, nothing played";
    EXPECT_EQ(voice().getCurrentMusicKey(), "Common:nothing");
    EXPECT_EQ(AudioEngine::getState(music), AudioEngine::AudioState::PLAYING);
    voice().playBgMusic("Common:15");
    EXPECT_EQ(playsOf("sound/music_login.wav"), 1u);
}

TEST_F(VoiceControllerTest, APausedMusicAskedForAgainStaysPausedUntilResumed) {
    voice().playBgMusic("Common:01");
    const int music = ZQUtils::getBackgroundMusicId();
    voice().pauseBackgroundMusic();
    // Pausing clears the key although the audio instance is still there. The next request for the
    // same music therefore sets the key again without starting the file or ending the pause.
    EXPECT_EQ(voice().getCurrentMusicKey(), "");
    EXPECT_EQ(AudioEngine::getState(music), AudioEngine::AudioState::PAUSED);
    taken();
    voice().playBgMusic("Common:01");
    EXPECT_EQ(playsOf(home), 0u) << "the paused file is the music: kept";
    EXPECT_EQ(voice().getCurrentMusicKey(), "Common:01");
    voice().resumeBackgroundMusic();
    EXPECT_EQ(AudioEngine::getState(music), AudioEngine::AudioState::PLAYING);
    EXPECT_EQ(voice().getCurrentMusicKey(), "Common:01");
}

TEST_F(VoiceControllerTest, WithEffectsOffEveryPlayIsSilentButStopPauseAndResumeStillAct) {
    // Played while effects are still on, so that a slot exists for the pause, resume and stop
    // steps.
    voice().playSound("Common:13");
    ConParam* slot = Common::sound.findConParam("Common:13");
    ASSERT_NE(slot, nullptr);
    setEffects(false);
    taken();
    voice().playCommonBtnClickedSound();
    voice().playSound("Common:13");
    EXPECT_TRUE(taken("play").empty());
    voice().pauseSounds();
    EXPECT_TRUE(slot->paused);
    EXPECT_FALSE(taken("pauseAll").empty());
    voice().resumeSounds();
    EXPECT_FALSE(slot->paused);
    EXPECT_FALSE(taken("resumeAll").empty());
    voice().stopSound("Common:13");
    EXPECT_EQ(slot->state, ConParam::Started);
    EXPECT_FALSE(taken("stop ").empty());
    // Set by hand to show that stopSounds() clears the mark itself, with no resume before it.
    slot->paused = true;
    voice().stopSounds();
    EXPECT_FALSE(slot->paused);
    EXPECT_EQ(slot->state, ConParam::Started);
    EXPECT_FALSE(taken("stopAll").empty());
    // A key that was never played sends no command at all.
    voice().stopSound("Common:never");
    EXPECT_TRUE(taken().empty());
}

TEST_F(VoiceControllerTest, TheSameEffectTwicePlaysTwice) {
    voice().playSound("Common:13");
    voice().playSound("Common:13");
    EXPECT_EQ(playsOf("sound/menu.wav"), 2u);
    voice().playCommonBtnClickedSound();
    EXPECT_NE(Common::sound.findConParam(VoiceController::kClickSound), nullptr);
}

}  // namespace
