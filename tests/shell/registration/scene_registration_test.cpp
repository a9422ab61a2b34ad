// Every scene file's registration reaches an executable that names no scene: this folder's
// executable reaches the scenes only by number, as the loading scene and the test menu do, so
// a scene left out of the link (the game's archive linked member by member) shows here as a
// missing loader.
//
// A new scene adds its row to kSceneFiles: its number and its source file, the one holding its
// file-scope `const PLoader s_loader(GameNumber::..., ...)`. The second test fails for a
// scene file that registers a loader without a row here.
#include "PBase.h"
#include "PLoader.h"

#include "support/ShellFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

struct SceneFile {
    GameNumber number;
    const char* source;  // relative to Classes/
};

const SceneFile kSceneFiles[] = {
    {GameNumber::Login, "game/login/LoginScreen.cpp"},
    {GameNumber::Shop, "game/shop/ShopScene.cpp"},
    {GameNumber::Home, "game/main/MainScene.cpp"},
    {GameNumber::Chapters, "game/chapter/ChapterScene.cpp"},
    {GameNumber::Studio, "game/studio/StudioScene.cpp"},
    {GameNumber::Achievements, "game/achievement/AchievementScene.cpp"},
    {GameNumber::Mall, "game/mall/MallScene.cpp"},
    {GameNumber::Update, "game/update/UpdateView.cpp"},
    {GameNumber::Competition, "game/competition/CompetitionScene.cpp"},
    {GameNumber::NailPlay, "game/nail/NailMainScene.cpp"},
    {GameNumber::IntroVideo, "game/login/CGView.cpp"},
};

class SceneRegistrationTest : public salon_test::ShellTest {};

TEST_F(SceneRegistrationTest, EverySceneFileIsRegisteredByItsNumber) {
    for (const SceneFile& file : kSceneFiles) {
        SCOPED_TRACE(file.source);
        const PLoader* loader = PLoader::getLoader(file.number);
        ASSERT_NE(loader, nullptr) << "scene " << static_cast<int>(file.number) << " is missing from the link";
        EXPECT_EQ(loader->getGameNumber(), file.number);
        ASSERT_TRUE(static_cast<bool>(loader->getCreateSceneSelector()));
        auto* scene = dynamic_cast<PBase*>(loader->getCreateSceneSelector()(nullptr));
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getGameNumber(), file.number);
    }
}

TEST_F(SceneRegistrationTest, EveryRegisteringSourceFileHasItsRow) {
    std::set<std::string> listed;
    for (const SceneFile& file : kSceneFiles) listed.insert(file.source);
    const std::filesystem::path classes = std::filesystem::path(SALON_SOURCE_DIR) / "Classes";
    // A file-scope loader object: "static const PLoader s_loader(", "const PLoader s_x(", ...
    const std::regex kRegistration(R"((^|\n)\s*(static\s+)?(const\s+)?PLoader\s+\w+\s*[({])");
    size_t registering = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(classes)) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        if (!std::regex_search(text.str(), kRegistration)) continue;
        ++registering;
        const std::string relative = std::filesystem::relative(entry.path(), classes).generic_string();
        EXPECT_EQ(listed.count(relative), 1u) << relative << " registers a scene: add its row to kSceneFiles";
    }
    EXPECT_EQ(registering, listed.size());
}

}  // namespace
