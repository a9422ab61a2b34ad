// The sound-table player: variants, mutex keys, delay and duration on its 0.1 s tick, preloads
// and clearing, on the simulated audio engine and the virtual clock.
#include "Common.h"
#include "kit/KXAudioControllerT.h"

#include "framework/utils/ZQUtils.h"
#include "support/ConfigTestScope.h"
#include "support/UtilsFixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

using engine::AudioEngine;
using Player = KXAudioControllerT<SoundTemplate>;

namespace {

// Each row isolates one setting. Variants are separated by colons, mutex keys by commas, and a
// variant's effect name is its file name without folder and extension, so sound/page_1.wav is
// page_1. The rows with a Duration also loop, so their sound has no end of its own and only the
// tick can stop it. T:shared has click.wav in common with T:plain for the tests that count files.
const char* const kRows = R"(
<SoundTemplate Key="T:plain" Name="sound/click.wav" Volume="0.5"/>
<SoundTemplate Key="T:order" Name="sound/page_1.wav:sound/page_2.wav:sound/page_3.wav" PlayMode="Order" Volume="1"/>
<SoundTemplate Key="T:pair" Name="sound/pick_1.wav:sound/pick_2.wav" PlayMode="NoRepetitionRandom" Volume="1"/>
<SoundTemplate Key="T:trio" Name="sound/button_1.wav:sound/button_2.wav:sound/jewel.wav"
               PlayMode="NoRepetitionRandom" Volume="1"/>
<SoundTemplate Key="T:random" Name="sound/award.wav:sound/erase.wav:sound/menu.wav" PlayMode="Random" Volume="1"/>
<SoundTemplate Key="T:late" Name="sound/score.wav" Delay="0.5" Duration="1.0" IsLoop="1" Volume="1"/>
<SoundTemplate Key="T:timed" Name="sound/counting.wav" Duration="1.0" IsLoop="1" Volume="1"/>
<SoundTemplate Key="T:quiet" Name="sound/close.wav" Mutex="T:plain,T:timed,T:never" Volume="1"/>
<SoundTemplate Key="T:shared" Name="sound/click.wav:sound/star.wav" Volume="1"/>
)";

class AudioControllerTest : public salon_test::UtilsTest {
protected:
    // The base fixture comes first, then the config scope, then the table inside that scope, so
    // the rows are in place before the first play looks one up.
    void SetUp() override {
        UtilsTest::SetUp();
        _scope.emplace();
        _scope->writeTable("configXml/SoundTemplate.xml", kRows);
    }
    void TearDown() override {
        // Common::sound outlives each test, so its slots are cleared here or they would carry over
        // into the next one. The null pointer ends the list of keys to keep; standing first, it
        // keeps none.
        Common::sound.clearAllExcept(nullptr);
        _scope.reset();
        UtilsTest::TearDown();
    }

    // Gives the live slot, not a copy, so a caller sees the state at the time of the call. A
    // missing key fails the test but still returns an empty slot, so the checks after it do not
    // read through a null pointer.
    const ConParam& slot(const std::string& key) {
        const ConParam* found = _player.findConParam(key);
        EXPECT_NE(found, nullptr) << key;
        static const ConParam none;
        return found ? *found : none;
    }
    // The effect names that successive plays of the key choose.
    std::vector<std::string> plays(const std::string& key, int count) {
        // The name is read straight after each play because the next play of the same key
        // overwrites it in the slot.
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            _player.play(key);
            names.push_back(slot(key).effectName);
        }
        return names;
    }
    static int playCalls() {
        const std::vector<std::string> calls = AudioEngine::calls();
        // Only a match at position 0 counts, and the blank after the word is part of it, so
        // preload lines in the engine's call list are not taken for plays.
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [](const std::string& line) { return line.rfind("play ", 0) == 0; }));
    }
    // A paused effect counts as sounding here. Tests that need it to be really running ask
    // isEffectPlaying instead.
    static bool sounding(int id) { return ZQUtils::isEffectPlayingOrPaused(id); }

    // Optional so that the scope can start after the base SetUp and end before the base TearDown;
    // a plain member would outlast both.
    std::optional<salon_test::ConfigTestScope> _scope;
    Player _player;
};

TEST(AudioControllerSplit, KeepsEveryPiece) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"", {""}}, {"a", {"a"}}, {"a:b", {"a", "b"}}, {"a::b", {"a", "", "b"}}, {"a:", {"a", ""}}, {":a", {"", "a"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> out{"kept"};
        // The pieces are added behind what the vector already holds, which the "kept" entry shows.
        // There is one piece more than there are separators, empty ones included: "a::b" gives
        // three.
        Player::split(c.text, ":", out);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << '"' << c.text << '"';
    }
}

TEST_F(AudioControllerTest, UnknownKeyPlaysNothingAndMakesNoSlot) {
    EXPECT_EQ(_player.play("T:absent"), -1);
    // The overload with explicit values needs a known key just as the short one does.
    EXPECT_EQ(_player.play("T:absent", 0.0f, 0.0f, false, nullptr, 1.0f), -1);
    _player.preloadOne("T:absent");
    EXPECT_TRUE(_player.getConParams().empty());
    EXPECT_TRUE(_player.getFileCounts().empty());
    EXPECT_EQ(_player.getSoundFilePath("T:absent", nullptr), "");
    EXPECT_EQ(playCalls(), 0);
}

TEST_F(AudioControllerTest, PlainPlayStartsAtOnceWithTheRowsVolume) {
    const int id = _player.play("T:plain");
    ASSERT_NE(id, -1);
    EXPECT_TRUE(ZQUtils::isEffectPlaying(id));
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.5f);
    const ConParam& plain = slot("T:plain");
    EXPECT_EQ(plain.id, id);
    // A row without Delay and Duration goes straight to Started, the state in which the tick
    // leaves a slot alone.
    EXPECT_EQ(plain.state, ConParam::Started);
    EXPECT_EQ(plain.effectName, "click");
    EXPECT_FALSE(plain.loop);
    // The tick has nothing to do with a started slot.
    runFor(2.0);
    EXPECT_EQ(playCalls(), 1);
}

TEST_F(AudioControllerTest, OrderPlaysTheVariantsInTurn) {
    // Seven plays over three variants go round twice and begin a third turn, so the step from last
    // to first is checked two times.
    EXPECT_EQ(plays("T:order", 7),
              (std::vector<std::string>{"page_1", "page_2", "page_3", "page_1", "page_2", "page_3", "page_1"}));
}

TEST_F(AudioControllerTest, OrderSurvivesATableReloadWithFewerVariants) {
    plays("T:order", 3);  // the turn stands at the third variant
    _scope->writeTable("configXml/SoundTemplate.xml",
                       R"(<SoundTemplate Key="T:order" Name="sound/page_1.wav:sound/page_2.wav" PlayMode="Order"/>)");
    // Drops the loaded rows so that the next play reads the new table. The player's slot survives
    // this and still holds a turn counted over three variants; the next choice must be brought
    // into the range of two, and comes out as page_1.
    ConfigDataTemplateXml<SoundTemplate>::Release();
    EXPECT_EQ(plays("T:order", 3), (std::vector<std::string>{"page_1", "page_2", "page_1"}));
}

TEST_F(AudioControllerTest, RandomModeDrawsFromTheSeededSource) {
    _player.play("T:plain");  // the first play seeds the source; seed it again from here
    const std::vector<std::string> names{"award", "erase", "menu"};
    engine::random::seed(7);
    std::vector<std::string> expected;
    // Repeats the player's own draw, one rand() % 3 for each play. A further draw anywhere in play
    // would shift the sequence and fail the comparison.
    for (int i = 0; i < 12; ++i) expected.push_back(names[engine::random::rand() % 3]);
    engine::random::seed(7);
    const std::vector<std::string> played = plays("T:random", 12);
    EXPECT_EQ(played, expected);
    // Makes sure the twelve picks reach all three variants, so the match above is not one of a
    // constant.
    EXPECT_EQ(std::set<std::string>(played.begin(), played.end()).size(), 3u);
}

TEST_F(AudioControllerTest, NoRepetitionRandomNeverRepeatsAndFollowsTheSeed) {
    _player.play("T:plain");
    engine::random::seed(11);
    // With two variants, never repeating means strict alternation, so the seed can decide only
    // which one comes first.
    const std::vector<std::string> pair = plays("T:pair", 20);
    for (size_t i = 1; i < pair.size(); ++i) EXPECT_NE(pair[i], pair[i - 1]) << i;

    // Goes on drawing from the same random stream as the pair before it, so the order of these two
    // runs matters when they are repeated below.
    const std::vector<std::string> trio = plays("T:trio", 40);
    for (size_t i = 1; i < trio.size(); ++i) EXPECT_NE(trio[i], trio[i - 1]) << i;
    EXPECT_EQ(std::set<std::string>(trio.begin(), trio.end()).size(), 3u);

    // The same seed from a fresh start gives the same picks.
    _player.clearAllExcept(nullptr);
    engine::random::seed(11);
    EXPECT_EQ(plays("T:pair", 20), pair);
    EXPECT_EQ(plays("T:trio", 40), trio);
}

TEST_F(AudioControllerTest, MutexKeyBlocksWhilePlayingOrPaused) {
    // Gives the simulated click a length of one second, so that it can end by itself later in the
    // test.
    AudioEngine::setFileDuration("sound/click.wav", 1.0f);
    const int plain = _player.play("T:plain");
    ASSERT_TRUE(sounding(plain));

    EXPECT_EQ(_player.play("T:quiet"), -1);
    EXPECT_EQ(_player.findConParam("T:quiet"), nullptr);  // a refused play prepares nothing
    ZQUtils::pauseEffect(plain);
    EXPECT_EQ(_player.play("T:quiet"), -1);
    // Resumed so that the click can run out; the refusal has to end because the sound ended, not
    // because it was stopped.
    ZQUtils::resumeEffect(plain);

    runFor(1.1);  // the click has ended on its own
    ASSERT_FALSE(sounding(plain));
    // "T:never" has no slot and never blocks.
    EXPECT_NE(_player.play("T:quiet"), -1);
}

TEST_F(AudioControllerTest, MutexKeyBlocksWhileTimedUntilTheTickStopsIt) {
    const int timed = _player.play("T:timed");
    ASSERT_NE(timed, -1);
    // A row with a Duration but no Delay starts at once and stays Timed until the tick ends it.
    EXPECT_EQ(slot("T:timed").state, ConParam::Timed);
    EXPECT_EQ(_player.play("T:quiet"), -1);

    // Just short of the one second Duration. The next step brings the total to 1.15 s, past the
    // tick that has to stop the loop.
    runFor(0.95);
    EXPECT_TRUE(sounding(timed));
    EXPECT_EQ(_player.play("T:quiet"), -1);

    runFor(0.2);
    EXPECT_FALSE(sounding(timed));
    // Stopping on time turns the slot back to Started, and with the effect gone the mutex key no
    // longer blocks.
    EXPECT_EQ(slot("T:timed").state, ConParam::Started);
    EXPECT_NE(_player.play("T:quiet"), -1);
}

TEST_F(AudioControllerTest, DelayedPlayStartsOnTheTickAndStopsAfterItsDuration) {
    // The same -1 as for an unknown or refused key; only the slot's Delayed state shows that this
    // play was accepted.
    EXPECT_EQ(_player.play("T:late"), -1);
    EXPECT_EQ(slot("T:late").state, ConParam::Delayed);
    EXPECT_EQ(playCalls(), 0);

    // At most 0.4 s of the 0.5 s delay has been ticked off. The step after it leaves room for a
    // sixth tick, since adding 0.1 five times in floating point need not reach 0.5 exactly.
    runFor(0.45);  // four ticks
    EXPECT_EQ(playCalls(), 0);
    runFor(0.2);  // the fifth or sixth tick starts it
    ASSERT_EQ(playCalls(), 1);
    const int id = slot("T:late").id;
    EXPECT_TRUE(ZQUtils::isEffectPlaying(id));
    EXPECT_EQ(slot("T:late").state, ConParam::Timed);
    EXPECT_TRUE(slot("T:late").loop);

    // The Duration counts from the start of the sound, not from the call. With a start at about
    // 0.5 s, 1.45 s is still inside the one second and 1.75 s is beyond it.
    runFor(0.8);  // 1.45 s after the play
    EXPECT_TRUE(sounding(id));
    runFor(0.3);  // 1.75 s: about one second after its start
    EXPECT_FALSE(sounding(id));
    EXPECT_EQ(slot("T:late").state, ConParam::Started);
}

TEST_F(AudioControllerTest, DelayedPlayDoesNotAnswerWithThePreviousEffect) {
    _player.play("T:late");
    runFor(0.65);
    const int first = slot("T:late").id;
    ASSERT_TRUE(sounding(first));

    // Played again while the first effect sounds: nothing has started for this call yet.
    const int answer = _player.play("T:late");
    EXPECT_EQ(answer, -1);
    ZQUtils::stopEffect(answer);  // a caller stopping "its" effect leaves the first one alone
    EXPECT_TRUE(sounding(first));

    runFor(0.65);
    const int second = slot("T:late").id;
    // The second play got an effect of its own once its delay had run out, and the slot's id now
    // names that one.
    EXPECT_NE(second, first);
    EXPECT_TRUE(ZQUtils::isEffectPlaying(second));
}

TEST_F(AudioControllerTest, PausedSlotKeepsItsDelay) {
    _player.play("T:late");
    // Three ticks use up 0.3 s of the 0.5 s delay before the pause.
    runFor(0.35);
    _player.findConParam("T:late")->paused = true;
    // Four times the whole delay: if paused time counted, the sound would have started here.
    runFor(2.0);
    EXPECT_EQ(playCalls(), 0);
    EXPECT_EQ(slot("T:late").state, ConParam::Delayed);

    _player.findConParam("T:late")->paused = false;
    // One more tick makes 0.4 s, still too early.
    runFor(0.1);
    EXPECT_EQ(playCalls(), 0);
    // Only about 0.35 s have passed since the pause ended, less than a full delay, so a start here
    // also shows that the delay went on from where it stood and did not begin again.
    runFor(0.25);
    EXPECT_EQ(playCalls(), 1);
}

TEST_F(AudioControllerTest, PreloadRegistersEachFileOnceAndCountsItsKeys) {
    _player.preloadOne("T:shared");
    _player.preloadOne("T:shared");
    // A count is the number of keys that use the file, not the number of preload calls, so the
    // second call for the same key adds nothing.
    EXPECT_EQ(_player.getFileCounts(), (std::map<std::string, int>{{"sound/click.wav", 1}, {"sound/star.wav", 1}}));
    _player.preloadOne("T:plain");
    _player.play("T:plain");  // its slot exists: no second preload
    // click.wav now belongs to T:shared and T:plain and stands at 2.
    EXPECT_EQ(_player.getFileCounts(), (std::map<std::string, int>{{"sound/click.wav", 2}, {"sound/star.wav", 1}}));

    const std::vector<std::string> calls = AudioEngine::calls();
    // Two keys use the file, yet the engine was asked to load it once.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "preload sound/click.wav"), 1);
    EXPECT_EQ(ZQUtils::getEffectFileNameByKey("star"), "sound/star.wav");
    EXPECT_EQ(slot("T:shared").state, ConParam::Idle);  // preloaded, never played
}

TEST_F(AudioControllerTest, ClearAllExceptKeepsOnlyTheGivenKeysAndTheirFiles) {
    _player.preloadOne("T:shared");
    plays("T:order", 2);
    _player.play("T:timed");

    // Unknown keys in the list are ignored, and the null pointer must end it.
    _player.clearAllExcept("T:shared", "T:absent", nullptr);
    EXPECT_EQ(_player.getConParams().size(), 1u);
    EXPECT_NE(_player.findConParam("T:shared"), nullptr);
    // The counts are emptied even for the files of the kept key; those files stay registered all
    // the same, as the next check shows.
    EXPECT_TRUE(_player.getFileCounts().empty());
    EXPECT_EQ(ZQUtils::getEffectFileNameByKey("click"), "sound/click.wav");
    EXPECT_EQ(ZQUtils::getEffectIndexByKey("page_1"), -1);
    // Dropping a file takes it out of the engine's preloaded sounds as well as out of the effect
    // list.
    EXPECT_FALSE(AudioEngine::isPreloaded("sound/page_1.wav"));
    runFor(1.5);  // the deleted timed slot is no longer ticked

    // A kept slot is not preloaded again; the turns start afresh.
    _player.preloadOne("T:shared");
    EXPECT_TRUE(_player.getFileCounts().empty());
    EXPECT_EQ(plays("T:order", 2), (std::vector<std::string>{"page_1", "page_2"}));

    // The vector form needs no null at the end, and an empty vector keeps nothing. click.wav goes
    // too, although the counts no longer listed it.
    _player.clearAllExcept(std::vector<std::string>());
    EXPECT_TRUE(_player.getConParams().empty());
    EXPECT_EQ(ZQUtils::getEffectIndexByKey("click"), -1);
}

TEST_F(AudioControllerTest, DestroyedPlayerLeavesNoTick) {
    // Made on the heap so that it can die in the middle of the test with a delayed play still
    // waiting.
    auto* player = new Player();
    player->play("T:late");
    engine::Scheduler* scheduler = director()->getScheduler();
    EXPECT_TRUE(scheduler->isScheduled(&Player::tick, player));
    player->release();
    // A tick left in the scheduler would call into the deleted player. The run after this goes
    // past the 0.5 s delay to show that the waiting sound died with it.
    EXPECT_FALSE(scheduler->isScheduled(&Player::tick, player));
    runFor(1.0);
    EXPECT_EQ(playCalls(), 0);
}

TEST_F(AudioControllerTest, CommonPlayerTicksAgainAfterTheSchedulerWasEmptied) {
    EXPECT_EQ(Common::sound.play("T:late"), -1);
    // Takes the tick away without the player being told. The next play must therefore schedule it
    // again; a player that only remembered having done so would stay silent from here on.
    director()->getScheduler()->unscheduleAll();  // as the director's reset does
    runFor(1.0);
    EXPECT_EQ(playCalls(), 0);

    EXPECT_EQ(Common::sound.play("T:late"), -1);
    runFor(0.65);
    // One play, not two: the call whose tick was lost is not made up for, and the second call
    // waits out its own delay.
    EXPECT_EQ(playCalls(), 1);
    EXPECT_TRUE(ZQUtils::isEffectPlaying(Common::sound.findConParam("T:late")->id));
}

}  // namespace
