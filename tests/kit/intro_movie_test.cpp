// The intro movie: the video through bridge action 90, with the skip button only after the
// first run following the installation, and the end of the video leading to template scene 1,
// which has no loader in this game: the switch is refused and the movie's scene stays.
#include "kit/CGMovie.h"

#include "framework/utils/ZQUtils.h"
#include "kit/Loading.h"

#include "support/ShellFixture.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kVideoAction = 90;

class IntroMovieTest : public salon_test::ShellTest {
protected:
    void TearDown() override {
        Loading::s_isLoading = false;
        ShellTest::TearDown();
    }
    // Runs the movie's scene until its entry transition has finished.
    engine::Scene* play() {
        engine::Scene* scene = CGMovie::createScene();
        director()->runWithScene(scene);
        step();
        return scene;
    }
    static std::string full(const char* file) { return engine::FileUtils::getInstance()->fullPathForFilename(file); }
};

TEST_F(IntroMovieTest, TheSkipButtonAppearsOnlyAfterTheFirstRun) {
    struct Case {
        bool firstRun;
        std::string expected;
    };
    const Case cases[] = {
        {true, full(CGMovie::kMovieFile) + "||0,0,0,0|0,0,0,0"},
        // The pack's skip button is 100 x 60 pixels, on a visible area 720 wide.
        {false, full(CGMovie::kMovieFile) + "|" + full(CGMovie::kSkipImage) + "|600,20,100,60|0,0,0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstRun ? "first run" : "later run");
        engine::UserDefault::getInstance()->setBoolForKey("isFirstRunAfterInstall", c.firstRun);
        engine::JavaBridge::clearCalls();
        play();
        EXPECT_EQ(sent(kVideoAction), std::vector<std::string>{c.expected});
        resetEngine();
    }
}

TEST_F(IntroMovieTest, TheEndOfTheVideoLeadsToAGameNumberWithoutASceneAndTheMovieStays) {
    ASSERT_EQ(PLoader::getLoader(CGMovie::kNextGameNumber), nullptr);
    engine::LogCapture log;
    engine::Scene* scene = play();
    ASSERT_EQ(sent(kVideoAction).size(), 1u);
    runFor(0.5);  // the shell reports the end of the video on the next frame
    EXPECT_TRUE(log.contains("no scene is registered for game number 1"));
    EXPECT_EQ(director()->getRunningScene(), scene);
    EXPECT_NE(dynamic_cast<CGMovie*>(runningSceneNode()), nullptr);
    EXPECT_FALSE(Loading::s_isLoading);
}

}  // namespace
