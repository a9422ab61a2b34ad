#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
class AudioDirectorTest : public salon_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir.writeFile("sound/click.mp3", "");
        FileUtils::getInstance()->setResourceRoot(dir.path());
        AudioEngine::reset();
    }
    void TearDown() override {
        AudioEngine::reset();
        FileUtils::getInstance()->setResourceRoot("");
        EngineTest::TearDown();
    }
    salon_test::TempDir dir;
};
}  // namespace

// The director's frames end sounds whose time is up, so finish callbacks arrive without the
// game ticking the audio engine itself.
TEST_F(AudioDirectorTest, FramesDeliverFinishCallbacks) {
    AudioEngine::setFileDuration("sound/click.mp3", 0.5f);
    int finished = 0;
    int id = AudioEngine::play("sound/click.mp3", false, 1.0f);
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++finished; });
    runFor(0.4);
    EXPECT_EQ(finished, 0);
    runFor(0.2);
    EXPECT_EQ(finished, 1);
}
