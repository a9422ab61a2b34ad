// The update scene left while its download is in flight: the worker is joined on the exit and
// nothing it had posted runs afterwards (run under ThreadSanitizer too).
#include "GameServerFixture.h"

#include "game/update/UpdateModel.h"
#include "game/update/UpdateView.h"

namespace {

using State = UpdateModel::State;

class UpdateThreadTest : public salon_test::GameServerTest {};

TEST_F(UpdateThreadTest, LeavingTheSceneMidDownloadJoinsTheWorker) {
    startServer();
    morvaxen::Singleton<UpdateModel>::getInstance() = std::make_shared<UpdateModel>();
    for (const char* line : {"package 1.0.1", "hold_download"}) {
        ASSERT_EQ(control("switch", std::string(R"({"line": ")") + line + "\"}"), 200) << line;
    }
    auto* view = dynamic_cast<UpdateView*>(PLoader::createSceneNode(GameNumber::Update, nullptr));
    ASSERT_NE(view, nullptr);
    sceneManager().enterScene(SceneManager::createSceneWith(view), true);
    UpdateModel& model = *UpdateModel::getInstance();
    ASSERT_TRUE(salon_test::pumpMainThreadUntil([&] {
        step();
        return model.getState() == State::Downloading && model.getProgress() > 0.0f;
    }));
    EXPECT_TRUE(model.isDownloading());
    // Another scene replaces the update scene: its exit stops and joins the download.
    enterScene(GameNumber::Home);
    step();
    EXPECT_FALSE(model.isDownloading());
    EXPECT_EQ(engine::FileDownload::getUnpostedCount(), 0);
    runFor(0.5);
    salon_test::pumpMainThreadUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(model.getState(), State::Downloading) << "no end of the stopped download reached the model";
    EXPECT_EQ(control("release", "{}"), 200);
}

}  // namespace
