// The main job signs in: from fresh folders the host runs host/main_job.txt against a game
// server, the login scene runs the sign-in chain in order and the home scene shows the new
// save's counts.
#include "support/GameServerProcess.h"
#include "support/TempDir.h"

#include "engine/base/RefPtr.h"
#include "engine/data/JsonTree.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using salon_test::readFile;
using salon_test::exists;

// The commands the server recorded, in order (the last part of each URL).
std::vector<std::string> recordedCommands(httplib::Client& control) {
    std::vector<std::string> commands;
    auto answer = control.Post("/_control/requests", "{}", "application/json");
    const auto tree = answer ? engine::JsonTree::parse(answer->body) : nullptr;
    if (!tree) return commands;
    for (engine::JsonNode request : tree->root().item("requests")) {
        const std::string url = request.getString("url");
        commands.push_back(url.substr(url.rfind('/') + 1));
    }
    return commands;
}

class HostSignInTest : public ::testing::Test {
protected:
    // The main job up to the chapter map (the first stage played to its result, the home
    // scene's first entry with its boards), which HostNailSceneTest runs whole and reads back:
    // the sign-in and the screens before stay whole, the run stays short.
    int runMainJob(const std::string& serverArgs) {
        const std::string job = readFile(std::string(SALON_SOURCE_DIR) + "/host/main_job.txt");
        const size_t map = job.find("\n# The chapter map");
        EXPECT_NE(map, std::string::npos) << "the chapter map's block of the main job";
        const std::string script = _dir.file("main_job_to_map.txt");
        std::ofstream(script) << job.substr(0, map) << "\nend +0.5\n";
        return runScript(script, serverArgs);
    }
    // Only the sign-in into the scene after it: the main job's later screens are shot once per test.
    int runLoginOnly(const std::string& serverArgs) {
        const std::string script = _dir.file("login_only.txt");
        std::ofstream(script) << "# the update scene, the sign-in and the scene after it\nuntil scene 5 30\n"
                                 "+0.3 tap button_play\nuntil scene 8 15\n+0.3 shot home_again\nend +0.1\n";
        return runScript(script, serverArgs);
    }
    int runScript(const std::string& script, const std::string& serverArgs) {
        const std::string command = std::string(SALON_HOST_TOOL) + " --resources " + SALON_SOURCE_DIR +
                                    "/Resources --out " + _dir.path() + " --writable " + _dir.path() +
                                    "/writable --frame 360x640 --script " + script + " " + serverArgs +
                                    " > " + _dir.file("host.log") + " 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string log() const { return readFile(_dir.file("host.log")); }
    void expectHomeShot() {
        engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        ASSERT_TRUE(image->initWithImageFile(_dir.file("screenshots/home_bar.png"), false));
        EXPECT_EQ(image->getWidth(), 360);  // the frame asked for (half size: the runs stay short)
        EXPECT_EQ(image->getHeight(), 640);
    }

    salon_test::TempDir _dir;
};

TEST_F(HostSignInTest, TheMainJobSignsInAgainstAServerElsewhereInOrder) {
    salon_test::GameServerProcess server(SALON_GAME_SERVER_TOOL,
                                         {"--resources", std::string(SALON_SOURCE_DIR) + "/Resources"});
    ASSERT_TRUE(server.started());
    ASSERT_EQ(runMainJob("--server-url " + server.url()), 0) << log();
    const std::string output = log();
    const size_t login = output.find("scene: login");
    ASSERT_NE(login, std::string::npos) << output;
    EXPECT_NE(output.find("scene: home", login), std::string::npos) << output;
    expectHomeShot();

    httplib::Client control(server.url());
    std::vector<std::string> urls = recordedCommands(control);
    // The update scene's check and offer, the package, then the sign-in of a new device.
    const std::vector<std::string> chain = {"checkversion", "getupginfo", "1.0.1.zip", "getaddr", "getatoken",
                                            "aregist",      "alogin",     "initsave",  "getsave"};
    ASSERT_GE(urls.size(), chain.size());
    EXPECT_EQ(std::vector<std::string>(urls.begin(), urls.begin() + chain.size()), chain);
    EXPECT_NE(std::find(urls.begin(), urls.end(), "stagepicclear"), urls.end()) << "the first stage submitted";
    // The first home entry's boards: the seven-day state asked, day 1 signed on both boards.
    const auto seven = std::find(urls.begin(), urls.end(), "getsevensign");
    ASSERT_NE(seven, urls.end());
    const auto signedSeven = std::find(seven, urls.end(), "sevensign");
    EXPECT_NE(signedSeven, urls.end());
    EXPECT_NE(std::find(signedSeven, urls.end(), "dailysign"), urls.end()) << "after the seven-day board closed";
    for (const char* shot : {"home_seven_day_board", "home_seven_day_signed", "home_daily_board", "home_daily_signed"}) {
        EXPECT_TRUE(exists(_dir.file(std::string("screenshots/") + shot + ".png"))) << shot;
    }
    EXPECT_TRUE(exists(_dir.file("screenshots/first_stage.png")));
    EXPECT_TRUE(exists(_dir.file("screenshots/stage_result.png")));
    EXPECT_TRUE(exists(_dir.file("writable/update/game/ui/login/login_bg.png"))) << "the package is applied";

    // Again on the same folders, only as far as the home scene: the stored "loginName" and
    // password log in, the package applied before is not offered again, and the tutorial
    // progress the home tour saved ("updateguideid") leads home, past the intro.
    EXPECT_NE(std::find(urls.begin(), urls.end(), "updateguideid"), urls.end()) << "the home tour saved its progress";
    const size_t before = urls.size();
    ASSERT_EQ(runLoginOnly("--server-url " + server.url()), 0) << log();
    EXPECT_EQ(log().find("scene: intro"), std::string::npos) << log();
    EXPECT_NE(log().find("scene: home"), std::string::npos) << log();
    urls = recordedCommands(control);
    const std::vector<std::string> relogin = {"checkversion", "getupginfo", "getaddr", "getatoken", "alogin", "getsave",
                                              "maillist"};
    ASSERT_GE(urls.size(), before + relogin.size());
    EXPECT_EQ(std::vector<std::string>(urls.begin() + before, urls.begin() + before + relogin.size()), relogin)
        << "the mail's first poll follows the save";
}

TEST_F(HostSignInTest, TheMainJobRunsTheServerInProcessAndKeepsTheAccount) {
    ASSERT_EQ(runMainJob("--server " + _dir.file("server")), 0) << log();
    EXPECT_NE(log().find("scene: home"), std::string::npos) << log();
    expectHomeShot();
    EXPECT_TRUE(exists(_dir.file("server/100001.json"))) << "the new account is kept in the data folder";
}

TEST_F(HostSignInTest, AServerAddressThatIsNotHttpIsRefused) {
    EXPECT_NE(runMainJob("--server-url ftp://127.0.0.1:1"), 0);
    EXPECT_NE(log().find("not an http(s) address"), std::string::npos) << log();
}

}  // namespace
