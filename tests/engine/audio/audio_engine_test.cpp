/*
 * Exercises the audio engine's bookkeeping: ids, states, volumes, durations, finish callbacks and
 * the log of calls. The sound files are empty, so lengths come from setFileDuration(), and time
 * comes from a virtual Clock that the tests advance themselves. Engine and clock keep their state
 * outside the fixture, so SetUp() resets both, and ids start at 1 again. A sound ends as soon as
 * the clock reaches its length, but its callback waits for update().
 */
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using State = AudioEngine::AudioState;
using ::testing::ElementsAre;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The files have to exist but need no content: playing a path that is not there returns
        // INVALID_AUDIO_ID.
        for (const char* name : {"music.mp3", "a.mp3", "b.mp3", "c.mp3"}) dir.writeFile(std::string("sound/") + name, "");
        FileUtils::getInstance()->setResourceRoot(dir.path());
        Clock::instance().reset();
        AudioEngine::reset();
    }
    void TearDown() override {
        AudioEngine::reset();
        FileUtils::getInstance()->setResourceRoot("");
    }
    // Moves the clock by whole microseconds, dropping any fraction, and does not call
    // AudioEngine::update(); a test that expects callbacks does that itself.
    static void advanceSeconds(double seconds) { Clock::instance().advance(static_cast<int64_t>(seconds * 1e6)); }

    salon_test::TempDir dir;
};

}  // namespace

TEST_F(AudioEngineTest, StatesFollowTheCommands) {
    int a = AudioEngine::play("sound/a.mp3", true, 0.5f);
    int b = AudioEngine::play("sound/b.mp3");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    struct Step {
        void (*command)(int);
        State expected;
    };
    // The order matters: each command meets a in the state the previous one left. The repeated
    // pause and resume show that a second call changes nothing, and b must keep playing
    // throughout.
    const Step steps[] = {
        {[](int) {}, State::PLAYING},
        {AudioEngine::pause, State::PAUSED},
        {AudioEngine::pause, State::PAUSED},
        {AudioEngine::resume, State::PLAYING},
        {AudioEngine::resume, State::PLAYING},
        {AudioEngine::stop, State::ERROR},
        {AudioEngine::resume, State::ERROR},  // a stopped id stays gone
    };
    for (const Step& step : steps) {
        step.command(a);
        EXPECT_EQ(AudioEngine::getState(a), step.expected);
        EXPECT_EQ(AudioEngine::getState(b), State::PLAYING);
    }
    // Ids never handed out read as errors, and commands on them change nothing.
    for (int unknown : {AudioEngine::INVALID_AUDIO_ID, 0, 99}) {
        AudioEngine::pause(unknown);
        AudioEngine::setVolume(unknown, 0.3f);
        EXPECT_EQ(AudioEngine::getState(unknown), State::ERROR);
        EXPECT_EQ(AudioEngine::getVolume(unknown), 0.0f);
        EXPECT_EQ(AudioEngine::getDuration(unknown), AudioEngine::TIME_UNKNOWN);
    }
    // Ids are never reused.
    EXPECT_EQ(AudioEngine::play("sound/a.mp3"), 3);
    // stopAll() ends the sounds but does not restart the numbering, so the next id is 4.
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getState(b), State::ERROR);
    EXPECT_EQ(AudioEngine::play("sound/a.mp3"), 4);
}

TEST_F(AudioEngineTest, GlobalFactorAppliesToEverySoundExceptOne) {
    int music = AudioEngine::playRaw("sound/music.mp3", true, 0.8f);
    int a = AudioEngine::play("sound/a.mp3", true, 0.5f);
    int b = AudioEngine::play("sound/b.mp3", true, 1.0f);

    // The second argument applies the factor to sounds already playing, and the third names the
    // one to skip.
    AudioEngine::setVolumeFactor(0.0f, true, music);  // effects muted, the music is not
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(music), 0.8f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(a), 0.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(b), 0.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(a), 0.5f);  // the own volume stays

    // Only for later sounds: the playing ones keep what they have.
    AudioEngine::setVolumeFactor(0.5f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(a), 0.0f);
    // A new sound takes the stored factor: 0.6 x 0.5 = 0.3.
    int c = AudioEngine::play("sound/c.mp3", false, 0.6f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(c), 0.3f);
    // Raw play and raw volumes ignore the factor; the factored setter uses it.
    int raw = AudioEngine::playRaw("sound/c.mp3", false, 0.6f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(raw), 0.6f);
    // Setting a volume applies the current factor at once, 0.4 x 0.5 = 0.2, which lifts a out of
    // the mute. Passing false, as for music below, writes the value unscaled.
    AudioEngine::setVolume(a, 0.4f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(a), 0.2f);
    AudioEngine::setVolume(music, 0.3f, false);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(music), 0.3f);

    // Pausing the game sound reaches the music too; resuming restores own volumes.
    AudioEngine::setVolumeFactor(0.0f, true);
    for (int id : {music, a, b, c, raw}) EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(id), 0.0f) << id;
    // music is skipped, so it stays at the 0 of the previous call instead of returning to 0.3. a
    // goes back to 0.4, the own volume it was last given.
    AudioEngine::setVolumeFactor(1.0f, true, music);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(music), 0.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(a), 0.4f);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(b), 1.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolumeFactor(), 1.0f);
}

TEST_F(AudioEngineTest, PauseResumeAndStopEverySoundExceptSome) {
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(AudioEngine::play("sound/a.mp3", true));
    auto states = [&] {
        std::vector<State> out;
        for (int id : ids) out.push_back(AudioEngine::getState(id));
        return out;
    };
    const State P = State::PLAYING, Z = State::PAUSED, E = State::ERROR;

    AudioEngine::pauseAllExcept(std::vector<int>{ids[1], ids[3]});
    EXPECT_THAT(states(), ElementsAre(Z, P, Z, P, Z));
    AudioEngine::resumeAllExcept(ids[0]);
    EXPECT_THAT(states(), ElementsAre(Z, P, P, P, P));
    AudioEngine::pauseAll();
    // The type is spelled out so that the form taking a list is called, not the one for a single
    // id.
    AudioEngine::resumeAllExcept(std::vector<int>{});  // an empty list keeps nothing back
    EXPECT_THAT(states(), ElementsAre(P, P, P, P, P));
    // 77 was not handed out in this test; an unknown id in the list is ignored.
    AudioEngine::stopAllExcept(std::vector<int>{ids[4], ids[2], 77});
    EXPECT_THAT(states(), ElementsAre(E, E, P, E, P));
    AudioEngine::stopAllExcept(ids[2]);
    EXPECT_THAT(states(), ElementsAre(E, E, P, E, E));
    // Sounds that were stopped stay at ERROR: pausing the others does not bring them back as
    // PAUSED.
    AudioEngine::pauseAllExcept(ids[2]);
    EXPECT_THAT(states(), ElementsAre(E, E, P, E, E));
}

TEST_F(AudioEngineTest, ASoundEndsAfterItsDurationOfVirtualTime) {
    AudioEngine::setFileDuration("sound/a.mp3", 1.5f);
    std::vector<std::string> finished;
    // The three sounds cover the ways to run: a ends after 1.5 s, loop wraps at the same length,
    // and endless plays on because its file has no duration set.
    int a = AudioEngine::play("sound/a.mp3");
    int loop = AudioEngine::play("sound/a.mp3", true);
    int endless = AudioEngine::play("sound/b.mp3");
    // The callback starts a sound from inside update(), so the engine must cope with a new sound
    // while it handles finished ones.
    AudioEngine::setFinishCallback(a, [&](int id, const std::string& file) {
        finished.push_back(std::to_string(id) + " " + file);
        // A callback may start sounds.
        EXPECT_EQ(AudioEngine::getState(AudioEngine::play("sound/c.mp3")), State::PLAYING);
    });
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(a), 1.5f);

    advanceSeconds(1.0);
    EXPECT_FLOAT_EQ(AudioEngine::getCurrentTime(a), 1.0f);
    AudioEngine::pause(a);
    advanceSeconds(10.0);  // paused time does not count
    AudioEngine::resume(a);
    // a has now played 1.0 + 0.499 = 1.499 s. The next 0.001 s reaches exactly 1.5, and a sound
    // counts as ended at its full length, not just beyond it.
    advanceSeconds(0.499);
    AudioEngine::update();
    EXPECT_EQ(AudioEngine::getState(a), State::PLAYING);
    EXPECT_TRUE(finished.empty());

    advanceSeconds(0.001);
    EXPECT_EQ(AudioEngine::getState(a), State::ERROR);  // ended, even before the next update
    EXPECT_TRUE(finished.empty());                       // its callback comes from update()
    AudioEngine::update();
    EXPECT_THAT(finished, ElementsAre("1 sound/a.mp3"));
    AudioEngine::update();
    EXPECT_EQ(finished.size(), 1u);

    EXPECT_EQ(AudioEngine::getState(loop), State::PLAYING);
    EXPECT_EQ(AudioEngine::getState(endless), State::PLAYING);
    // loop was not paused, so the 10 s count for it: seven full rounds take 10.5 s and leave 1.0.
    EXPECT_FLOAT_EQ(AudioEngine::getCurrentTime(loop), 1.0f);  // 11.5 s played, wrapped every 1.5 s
    // An entry gives the file, the loop flag, the volume and the returned id. The callback's sound
    // comes after a, loop and endless, hence id 4.
    EXPECT_EQ(AudioEngine::calls().back(), "play sound/c.mp3 0 1 = 4");
}

TEST_F(AudioEngineTest, StoppedSoundsAreNotCalledBack) {
    AudioEngine::setFileDuration("sound/a.mp3", 0.5f);
    int calls = 0;
    int a = AudioEngine::play("sound/a.mp3");
    AudioEngine::setFinishCallback(a, [&](int, const std::string&) { ++calls; });
    // Stopping removes the sound before its time is up, so the later update() has nothing to
    // report for it.
    AudioEngine::stop(a);
    advanceSeconds(1.0);
    AudioEngine::update();
    EXPECT_EQ(calls, 0);
    // A duration set while a sound plays applies to it.
    int b = AudioEngine::play("sound/b.mp3");
    // b has played 2 s with no known length. A length of 1 s then puts its end in the past, so its
    // state changes without an update().
    advanceSeconds(2.0);
    AudioEngine::setFileDuration("sound/b.mp3", 1.0f);
    EXPECT_EQ(AudioEngine::getState(b), State::ERROR);
}

TEST_F(AudioEngineTest, VolumesAreClamped) {
    struct Case {
        float given;
        float own;
    };
    // Volumes and the factor are held between 0 and 1. NAN has its own row because comparisons
    // with it are false, so a plain range check could let it through; it has to become 0.
    const Case cases[] = {{1.5f, 1.0f}, {-2.0f, 0.0f}, {0.25f, 0.25f}, {NAN, 0.0f}, {INFINITY, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        int id = AudioEngine::play("sound/a.mp3", false, c.given);
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), c.own);
        // 0.5 goes in first so that the unscaled write after it has a different value to replace.
        AudioEngine::setVolume(id, 0.5f);
        AudioEngine::setVolume(id, c.given, false);
        EXPECT_FLOAT_EQ(AudioEngine::getEffectiveVolume(id), c.own);
        // The factor stays set for the next round. After the -2.0 case it is 0, yet the next sound
        // still gives 0.25 in both checks, because getVolume() returns the own volume and the
        // write with false ignores the factor.
        AudioEngine::setVolumeFactor(c.given);
        EXPECT_FLOAT_EQ(AudioEngine::getVolumeFactor(), c.own);
    }
}

TEST_F(AudioEngineTest, FilesAndTheCallLog) {
    LogCapture capture;
    EXPECT_EQ(AudioEngine::play("sound/none.mp3"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_TRUE(capture.contains("sound/none.mp3"));
    EXPECT_FALSE(AudioEngine::preload("sound/none.mp3"));
    EXPECT_TRUE(AudioEngine::preload("sound/a.mp3"));
    EXPECT_TRUE(AudioEngine::isPreloaded("sound/a.mp3"));

    // The failed play above used up no id, so a gets 1 and b gets 2, the numbers that appear in
    // the log below.
    int a = AudioEngine::play("sound/a.mp3", true, 0.5f);
    int b = AudioEngine::play("sound/b.mp3");
    AudioEngine::uncache("sound/a.mp3");  // stops the file's sounds
    EXPECT_EQ(AudioEngine::getState(a), State::ERROR);
    EXPECT_EQ(AudioEngine::getState(b), State::PLAYING);
    EXPECT_FALSE(AudioEngine::isPreloaded("sound/a.mp3"));
    AudioEngine::setVolumeFactor(0.0f, true, b);
    AudioEngine::setVolume(b, 0.25f, false);
    AudioEngine::pauseAllExcept(std::vector<int>{3, 7});
    AudioEngine::uncacheAll();
    EXPECT_EQ(AudioEngine::getState(b), State::ERROR);
    // Commands are logged in call order, failed ones included, while queries such as getState()
    // and isPreloaded() leave no entry. The exact match needs a log that was empty when the test
    // began. An unscaled write appears as setVolumeRaw, and a list of ids is joined with commas.
    EXPECT_THAT(AudioEngine::calls(),
                ElementsAre("play sound/none.mp3 0 1 = -1", "preload sound/none.mp3", "preload sound/a.mp3",
                            "play sound/a.mp3 1 0.5 = 1", "play sound/b.mp3 0 1 = 2", "uncache sound/a.mp3",
                            "setVolumeFactor 0 except 2", "setVolumeRaw 2 0.25", "pauseAllExcept 3,7", "uncacheAll"));
    AudioEngine::clearCalls();
    EXPECT_TRUE(AudioEngine::calls().empty());
}
