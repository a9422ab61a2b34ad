/*
 * Gives each test of the utilities its own hour on the clock, its own writable folder and silent,
 * empty bridge and sound state, with the same reset run on both sides of the test.
 */
#include "support/UtilsFixture.h"

#include "framework/utils/ZQUtils.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/UserDefault.h"

namespace salon_test {

void UtilsTest::restUtilities() {
    ZQUtils::clearActionCallback();
    ZQUtils::stopBackgroundMusic();
    ZQUtils::clearAllEffect();
    ZQUtils::setIsBGMusicMute(false);
    ZQUtils::setIsEffectMute(false);
    // The engines are reset last, which also clears what the calls above left in them.
    engine::AudioEngine::reset();
    engine::JavaBridge::reset();
}

void UtilsTest::SetUp() {
    EngineTest::SetUp();
    // The counter lasts for the process: the third test advances the clock by 3 * 3600 * 1000000
    // microseconds, three hours.
    static int64_t tests = 0;
    engine::Clock::instance().advance(++tests * 3600 * 1000000LL);
    _startMs = engine::Clock::instance().monotonicMs();
    _previousWritable = engine::FileUtils::getInstance()->getWritablePath();
    engine::FileUtils::getInstance()->setWritablePath(_writable.path());
    // Dropped after the folder switch, so the next instance opens in the new folder.
    engine::UserDefault::destroyInstance();
    restUtilities();
}

void UtilsTest::TearDown() {
    restUtilities();
    engine::UserDefault::destroyInstance();
    engine::FileUtils::getInstance()->setWritablePath(_previousWritable);
    EngineTest::TearDown();
}

std::vector<std::string> UtilsTest::sent(int action) { return engine::JavaBridge::textsSentFor(action); }

void UtilsTest::answerNow(int value, const std::string& data, int action) {
    Java_zq_utils_ZQUtils_cppcallback(value, data.c_str(), action);
}

}  // namespace salon_test
