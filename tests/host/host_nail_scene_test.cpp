// The main job in the painting scene: from the stage pop-up the host enters the picture stage,
// shows the whole hand, a tap on a nail opens the single-finger page with the enlarged nail in
// the middle, and its back button brings the whole hand back; the screenshots are read back.
#include "support/TempDir.h"

#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Rgb {
    int r, g, b;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class HostNailSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        _dir = new salon_test::TempDir();
        const std::string command = std::string(SALON_HOST_TOOL) + " --resources " + SALON_SOURCE_DIR +
                                    "/Resources --out " + _dir->path() + " --writable " + _dir->path() +
                                    "/writable --server " + _dir->path() + "/server --script " + SALON_SOURCE_DIR +
                                    "/host/main_job.txt > " + _dir->file("host.log") + " 2>&1";
        const int status = std::system(command.c_str());
        _exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static void TearDownTestSuite() {
        delete _dir;
        _dir = nullptr;
    }
    static std::string log() { return readFile(_dir->file("host.log")); }
    // The shot's pixel at a point in design units (origin bottom-left, as the game places).
    static bool pixel(const std::string& shot, float x, float y, Rgb& out) {
        engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        if (!image->initWithImageFile(_dir->file("screenshots/" + shot + ".png"), false)) return false;
        const int px = static_cast<int>(x * image->getWidth() / 720.0f);
        const int py = image->getHeight() - 1 - static_cast<int>(y * image->getHeight() / 1280.0f);
        const unsigned char* p = image->getData() + (static_cast<size_t>(py) * image->getWidth() + px) * 4;
        out = {p[0], p[1], p[2]};
        return true;
    }
    static bool near(const Rgb& a, const Rgb& b, int tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    static salon_test::TempDir* _dir;
    static int _exit;
};

salon_test::TempDir* HostNailSceneTest::_dir = nullptr;
int HostNailSceneTest::_exit = -1;

// The bare nail of the sample pack (scripts/make_nail_art.py) and the hand's skin.
constexpr Rgb kBareNail{250, 228, 226};
constexpr Rgb kSkin{244, 206, 178};

TEST_F(HostNailSceneTest, TheStagePopUpLeadsToTheWholeHandANailTapToTheSingleFingerPageAndBack) {
    ASSERT_EQ(_exit, 0) << log();
    EXPECT_NE(log().find("scene: nail"), std::string::npos) << log();
    Rgb at{};
    // The whole hand: the middle finger's nail, over the skin (the highlight aside).
    ASSERT_TRUE(pixel("nail_scene", 380, 830, at));
    EXPECT_TRUE(near(at, kBareNail, 12)) << at.r << " " << at.g << " " << at.b;
    ASSERT_TRUE(pixel("nail_scene", 366, 700, at));
    EXPECT_TRUE(near(at, kSkin, 12)) << at.r << " " << at.g << " " << at.b;
    // The single-finger page: the enlarged nail in the middle, no hand around it.
    ASSERT_TRUE(pixel("nail_single_finger", 380, 820, at));
    EXPECT_TRUE(near(at, kBareNail, 16)) << at.r << " " << at.g << " " << at.b;
    ASSERT_TRUE(pixel("nail_single_finger", 200, 820, at));
    EXPECT_FALSE(near(at, kSkin, 12)) << "the whole hand is hidden";
    // Its back button: the whole hand again.
    ASSERT_TRUE(pixel("nail_whole_hand", 366, 700, at));
    EXPECT_TRUE(near(at, kSkin, 12)) << at.r << " " << at.g << " " << at.b;
}

}  // namespace
