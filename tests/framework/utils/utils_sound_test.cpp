/*
 * Checks the sound functions of ZQUtils against the audio engine: one background music track, a
 * registry of effect files by key, and fades run over frames. Each sound has its own volume, which
 * the mute switches and the game-wide pause can silence, so the tests read the effective volume
 * the engine reports. The switches are also stored as settings. The music id, registry and
 * switches are shared state, and -1 serves as the id for no sound.
 */
#include "framework/utils/ZQUtils.h"

#include "support/UtilsFixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::AudioEngine;

namespace {

class SoundTest : public salon_test::UtilsTest {
protected:
    void SetUp() override {
        UtilsTest::SetUp();
        _click = soundFile("click.mp3");
        _coin = soundFile("coin.ogg");
        _music = soundFile("bgm.mp3");
    }
    static float heard(int id) { return AudioEngine::getEffectiveVolume(id); }
    // The -1 for a missing key keeps it apart from a stored 0 or 1.
    static int stored(const char* key) { return engine::UserDefault::getInstance()->getIntegerForKey(key, -1); }

    std::string _click, _coin, _music;
};

}  // namespace

TEST_F(SoundTest, MusicMutedPlaysAtZeroAndUnmutingRestoresItsVolume) {
    ZQUtils::setIsBGMusicMute(true);
    EXPECT_EQ(stored("isBGMusicMute"), 1);
    // Muted music still starts and gets an id; 0.6 is remembered beside the silent output, which
    // is how unmuting can bring it back.
    const int id = ZQUtils::playBackgroundMusic(_music.c_str(), 0.6f);
    ASSERT_NE(id, -1);
    EXPECT_FLOAT_EQ(heard(id), 0.0f);
    EXPECT_FLOAT_EQ(ZQUtils::getBackgroundMusicVolume(), 0.6f);

    ZQUtils::setIsBGMusicMute(false);
    EXPECT_FLOAT_EQ(heard(id), 0.6f);
    EXPECT_EQ(stored("isBGMusicMute"), 0);

    // The same value again writes nothing.
    engine::UserDefault::getInstance()->deleteValueForKey("isBGMusicMute");
    ZQUtils::setIsBGMusicMute(false);
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("isBGMusicMute"));

    // The music volume follows the setter unless muted.
    ZQUtils::setBackgroundMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(heard(id), 0.3f);
    ZQUtils::setIsBGMusicMute(true);
    ZQUtils::setBackgroundMusicVolume(0.9f);
    EXPECT_FLOAT_EQ(heard(id), 0.0f);
    ZQUtils::setIsBGMusicMute(false);
    EXPECT_FLOAT_EQ(heard(id), 0.9f);
}

TEST_F(SoundTest, TheSameMusicIsNotRestartedUnlessItStopped) {
    const int id = ZQUtils::playBackgroundMusic(_music.c_str(), 0.5f);
    // The same file returns the running id and ignores the new volume: 0.5 stays. A paused track
    // counts as running too and stays paused.
    EXPECT_EQ(ZQUtils::playBackgroundMusic(_music.c_str(), 1.0f), id);
    EXPECT_FLOAT_EQ(heard(id), 0.5f);
    ZQUtils::pauseBackgroundMusic();
    EXPECT_EQ(ZQUtils::playBackgroundMusic(_music.c_str(), 1.0f), id);
    EXPECT_TRUE(ZQUtils::isEffectPaused(id));
    ZQUtils::resumeBackgroundMusic();
    EXPECT_TRUE(ZQUtils::isEffectPlaying(id));

    // ZQUtils still holds the old id here, so the next call must find out whether that sound is
    // still alive before returning it.
    AudioEngine::stop(id);  // ended outside the utilities
    const int again = ZQUtils::playBackgroundMusic(_music.c_str(), 1.0f);
    EXPECT_NE(again, id);
    EXPECT_TRUE(ZQUtils::isEffectPlaying(again));

    const int other = ZQUtils::playBackgroundMusic(_click.c_str(), 1.0f);
    EXPECT_FALSE(ZQUtils::isEffectPlayingOrPaused(again));
    EXPECT_EQ(ZQUtils::getBackgroundMusicId(), other);
    ZQUtils::stopBackgroundMusic();
    EXPECT_EQ(ZQUtils::getBackgroundMusicId(), -1);
    EXPECT_FALSE(ZQUtils::isEffectPlayingOrPaused(other));
}

TEST_F(SoundTest, EffectRegistryKeysAndLookups) {
    // The key is the part after the last slash, cut at the last dot in that part. In a.b/click the
    // dot belongs to the folder, and x.y.mp3 loses only .mp3.
    EXPECT_EQ(ZQUtils::getEffectKeyByFileName("sounds/ui/click.mp3"), "click");
    EXPECT_EQ(ZQUtils::getEffectKeyByFileName("click"), "click");
    EXPECT_EQ(ZQUtils::getEffectKeyByFileName("a.b/click"), "click");
    EXPECT_EQ(ZQUtils::getEffectKeyByFileName("x.y.mp3"), "x.y");

    ZQUtils::addEffect(_click.c_str());
    ZQUtils::addEffectOnce(_click.c_str());
    EXPECT_EQ(ZQUtils::getEffectIndexByKey("click"), 0);
    EXPECT_EQ(ZQUtils::getEffectIndexByKey("coin"), -1);
    EXPECT_TRUE(AudioEngine::isPreloaded(_click));

    ZQUtils::addEffect("click", _coin.c_str());  // a second pair; the first keeps answering
    EXPECT_EQ(ZQUtils::getEffectFileNameByKey("click"), _click);
    EXPECT_EQ(ZQUtils::getEffectFileNameByKey("none"), "");

    engine::LogCapture log;
    ZQUtils::addEffect("ghost", "sounds/ghost.mp3");
    EXPECT_TRUE(log.contains("WARNING addEffect: Not found sound file: sounds/ghost.mp3", "ZQUtils"));
    EXPECT_EQ(ZQUtils::getEffectIndexByKey("ghost"), -1);

    EXPECT_EQ(ZQUtils::playEffect("ghost"), -1);
    EXPECT_EQ(ZQUtils::playEffectByIndex(-1), -1);
    // Index 2 is one past the end: the registry holds click twice, since addEffectOnce added no
    // pair for a file already there and ghost was refused.
    EXPECT_EQ(ZQUtils::playEffectByIndex(2), -1);
    const int id = ZQUtils::playEffect("click", false, 0.4f);
    EXPECT_TRUE(ZQUtils::isEffectPlaying(id));
    EXPECT_FLOAT_EQ(heard(id), 0.4f);
}

TEST_F(SoundTest, ClearingKeepsTheListedFilesInOrder) {
    const std::string drum = soundFile("drum.wav");
    ZQUtils::addEffect(_click.c_str());
    ZQUtils::addEffect(_coin.c_str());
    ZQUtils::addEffect(drum.c_str());
    // The null ends the list of files to keep. The kept pairs hold the order in which they were
    // registered, not the order of this list: click 0, drum 1. The dropped file is also unloaded.
    ZQUtils::clearAllEffectExcept(drum.c_str(), _click.c_str(), nullptr);
    EXPECT_EQ(ZQUtils::getEffectIndexByKey("click"), 0);
    EXPECT_EQ(ZQUtils::getEffectIndexByKey("drum"), 1);
    EXPECT_EQ(ZQUtils::getEffectIndexByKey("coin"), -1);
    EXPECT_FALSE(AudioEngine::isPreloaded(_coin));
    EXPECT_TRUE(AudioEngine::isPreloaded(_click));

    ZQUtils::releaseEffectByKey("click");
    EXPECT_FALSE(AudioEngine::isPreloaded(_click));
    EXPECT_EQ(ZQUtils::getEffectIndexByKey("click"), 0);  // the pair stays

    ZQUtils::clearAllEffectExcept(nullptr);  // an empty list
    EXPECT_EQ(ZQUtils::getEffectIndexByKey("drum"), -1);
}

TEST_F(SoundTest, EffectSwitchAndGameWidePauseShareTheFactor) {
    ZQUtils::addEffect(_click.c_str());
    const int music = ZQUtils::playBackgroundMusic(_music.c_str(), 0.7f);

    ZQUtils::setIsEffectMute(true);
    EXPECT_EQ(stored("isEffectMute"), 1);
    const int quiet = ZQUtils::playEffect("click");
    EXPECT_FLOAT_EQ(heard(quiet), 0.0f);
    EXPECT_FLOAT_EQ(heard(music), 0.7f);  // the music is not an effect

    // Resuming the game sound does not unmute muted effects.
    ZQUtils::pauseGameSound();
    EXPECT_FLOAT_EQ(heard(music), 0.0f);
    // The two causes of silence are kept apart: ending the pause brings back the music at 0.7,
    // while effects wait for their own switch.
    ZQUtils::resumeGameSound();
    EXPECT_FLOAT_EQ(heard(music), 0.7f);
    EXPECT_FLOAT_EQ(heard(ZQUtils::playEffect("click")), 0.0f);

    ZQUtils::setIsEffectMute(false);
    // This sound started while muted; lifting the switch raises sounds already playing, not just
    // new ones.
    EXPECT_FLOAT_EQ(heard(quiet), 1.0f);

    // While the game sound is paused new effects are silent too, until it resumes.
    ZQUtils::pauseGameSound();
    const int during = ZQUtils::playEffect("click");
    EXPECT_FLOAT_EQ(heard(during), 0.0f);
    ZQUtils::resumeGameSound();
    EXPECT_FLOAT_EQ(heard(during), 1.0f);
    EXPECT_FLOAT_EQ(heard(ZQUtils::playEffect("click", false, 0.5f)), 0.5f);

    // With the music muted, resuming leaves it silent.
    ZQUtils::setIsBGMusicMute(true);
    ZQUtils::pauseGameSound();
    ZQUtils::resumeGameSound();
    EXPECT_FLOAT_EQ(heard(music), 0.0f);
}

TEST_F(SoundTest, AllButTheMusicAndTheListedIds) {
    ZQUtils::addEffect(_click.c_str());
    std::vector<int> ids;
    // Looping keeps all nine sounds alive. The checks below rely on ids handed out as 1 to 9 in
    // this order, hence the two asserts before the literal 7 and 9 are used.
    for (int i = 0; i < 9; ++i) ids.push_back(ZQUtils::playEffect("click", true));
    const int music = ZQUtils::playBackgroundMusic(_music.c_str(), 1.0f);
    ASSERT_EQ(ids[6], 7);
    ASSERT_EQ(ids[8], 9);

    ZQUtils::pauseAllEffect();
    EXPECT_TRUE(ZQUtils::isEffectPaused(ids[0]));
    EXPECT_TRUE(ZQUtils::isEffectPlaying(music));
    ZQUtils::resumeAllEffect();
    EXPECT_TRUE(ZQUtils::isEffectPlaying(ids[0]));

    ZQUtils::stopAllEffectExcept(7, 9, 0, 3);  // the list ends at the 0
    for (int id : ids) EXPECT_EQ(ZQUtils::isEffectPlaying(id), id == 7 || id == 9) << id;
    EXPECT_TRUE(ZQUtils::isEffectPlaying(music));

    ZQUtils::stopAllEffect();
    EXPECT_FALSE(ZQUtils::isEffectPlayingOrPaused(7));
    EXPECT_TRUE(ZQUtils::isEffectPlaying(music));

    ZQUtils::pauseSound3x();
    EXPECT_TRUE(ZQUtils::isEffectPaused(music));
    ZQUtils::resumeSound();
    EXPECT_TRUE(ZQUtils::isEffectPlaying(music));
}

TEST_F(SoundTest, FadeWaitsForItsDelayThenReachesItsTarget) {
    ZQUtils::addEffect(_click.c_str());
    const int id = ZQUtils::playEffect("click", true, 1.0f);
    int done = 0;
    // Fades for 1 s to 0.2 after a delay of 0.5 s, without a stop at the end. After 1.05 s a
    // straight fade would be at about 1 - 0.8 * 0.55 = 0.56, between the bounds checked; the end
    // comes at 1.5 s.
    ZQUtils::setEffectVolumeFadeTo(id, 1.0f, 0.2f, 0.5f, false, [&done] { ++done; });
    runFor(0.45);
    EXPECT_FLOAT_EQ(heard(id), 1.0f);
    runFor(0.6);  // 0.55 s into the fade
    EXPECT_GT(heard(id), 0.2f);
    EXPECT_LT(heard(id), 1.0f);
    EXPECT_EQ(done, 0);
    runFor(0.5);
    EXPECT_FLOAT_EQ(heard(id), 0.2f);
    EXPECT_EQ(done, 1);
    runFor(1.0);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(ZQUtils::isEffectPlaying(id));
}

TEST_F(SoundTest, BrokenFadeKeepsItsVolumeAndNeverCallsBack) {
    ZQUtils::addEffect(_click.c_str());
    const int id = ZQUtils::playEffect("click", true, 1.0f);
    int done = 0;
    // A 1 s fade to 0 that would stop the sound. Half way it is near 0.5, and the wide bounds
    // allow for frame steps. Breaking it by key leaves the volume there and cancels both the stop
    // and the callback.
    const std::string key = ZQUtils::setEffectVolumeFadeTo(id, 1.0f, 0.0f, 0.0f, true, [&done] { ++done; });
    EXPECT_EQ(key.compare(0, 12, "_effectTimer"), 0);
    runFor(0.5);
    const float reached = heard(id);
    EXPECT_GT(reached, 0.3f);
    EXPECT_LT(reached, 0.7f);
    ZQUtils::breakEffectVolumeFade(key);
    runFor(1.0);
    EXPECT_FLOAT_EQ(heard(id), reached);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(ZQUtils::isEffectPlaying(id));
}

TEST_F(SoundTest, FadeOutStopsTheSoundAndTheMusic) {
    ZQUtils::addEffect(_click.c_str());
    const int effect = ZQUtils::playEffect("click", true);
    const int music = ZQUtils::playBackgroundMusic(_music.c_str(), 0.8f);
    const std::string first = ZQUtils::stopEffectFadeOut(effect, 0.0f);  // ends on its first tick
    const std::string second = ZQUtils::stopEffectFadeOut(music, 0.3f);
    EXPECT_NE(first, second);
    step();
    EXPECT_FALSE(ZQUtils::isEffectPlayingOrPaused(effect));
    EXPECT_TRUE(ZQUtils::isEffectPlaying(music));
    runFor(0.4);
    EXPECT_FALSE(ZQUtils::isEffectPlayingOrPaused(music));
    EXPECT_EQ(ZQUtils::getBackgroundMusicId(), -1);
    // Fading the music goes through the background volume, which stays at 0 afterwards, so a
    // caller that plays with the remembered volume has to set it first.
    EXPECT_FLOAT_EQ(ZQUtils::getBackgroundMusicVolume(), 0.0f);
}

TEST_F(SoundTest, FadeOfAnEffectThatNeverPlayedLeavesTheMusicAlone) {
    // An unregistered key plays nothing and answers -1, the same id as "no music".
    const int none = ZQUtils::playEffect("ghost");
    ASSERT_EQ(none, -1);
    ZQUtils::setBackgroundMusicVolume(0.6f);
    int done = 0;
    // With no music playing the music id is -1 as well, so comparing ids alone would take this for
    // a music fade and leave the background volume at 0 instead of 0.6. The callback still runs.
    ZQUtils::stopEffectFadeOut(none, 0.0f, 0.0f, [&done] { ++done; });
    step();
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(ZQUtils::getBackgroundMusicVolume(), 0.6f);
    const int music = ZQUtils::playBackgroundMusic(_music.c_str(), ZQUtils::getBackgroundMusicVolume());
    EXPECT_FLOAT_EQ(heard(music), 0.6f);
}
