// The main job in the painting scene: the intro leads into the first picture stage, which
// shows the whole hand; a tap on a nail opens the single-finger page with the enlarged nail in
// the middle; there the job fills the nail with the starter polish, lays the starter pattern
// on it in its default colour and drags the slider, adds the starter sticker, drags and turns
// it, adds the starter jewel and drags it, opens and closes the copy dialog, and the back
// button brings the whole hand back. On the whole hand it puts the polish on every nail,
// enlarges the blueprint photo and back, turns the hand onto a nail and back, submits the
// design and plays the result screen to its buttons. The second stage, from the chapter map,
// is scored by the server and starred on the map. The screenshots are read back against the
// sample pack's own pictures. Later, the welcome mail opened from its row and claimed, the
// contest's own result page with its claimed reward, and the sleeps across 05:00 UTC, are
// read from the log, the shots and the game server's save.
#include "support/TempDir.h"

#include "engine/base/RefPtr.h"
#include "engine/data/JsonTree.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using salon_test::readFile;

struct Rgb {
    int r, g, b;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << c.r << " " << c.g << " " << c.b; }

bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A pixel of a picture of the sample pack, in its own top-down pixel rows.
Rgb packPixel(const std::string& file, int x, int y) {
    engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    if (!image->initWithImageFile(std::string(SALON_SOURCE_DIR) + "/Resources/" + file, false)) return {-1, -1, -1};
    const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
    return {p[0], p[1], p[2]};
}

// The centre pixel of a picture of the sample pack.
Rgb packCentre(const std::string& file) {
    engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    if (!image->initWithImageFile(std::string(SALON_SOURCE_DIR) + "/Resources/" + file, false)) return {-1, -1, -1};
    return packPixel(file, image->getWidth() / 2, image->getHeight() / 2);
}

class HostNailSceneTest : public ::testing::Test {
public:
    // The job at half the frame's size, read back in design units: the same steps at a quarter
    // of the pixels to draw, so the long job stays well inside the test time under load.
    static void SetUpTestSuite() {
        _dir = new salon_test::TempDir();
        const std::string command = std::string(SALON_HOST_TOOL) + " --resources " + SALON_SOURCE_DIR +
                                    "/Resources --out " + _dir->path() + " --writable " + _dir->path() +
                                    "/writable --server " + _dir->path() + "/server --script " + SALON_SOURCE_DIR +
                                    "/host/main_job.txt --frame 360x640 > " + _dir->file("host.log") + " 2>&1";
        const int status = std::system(command.c_str());
        _exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static void TearDownTestSuite() {
        delete _dir;
        _dir = nullptr;
    }
    static std::string log() { return readFile(_dir->file("host.log")); }
    // The shot's pixel at a point in design units (origin bottom-left, as the game places).
    static Rgb pixel(const std::string& shot, float x, float y) {
        engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        if (!image->initWithImageFile(_dir->file("screenshots/" + shot + ".png"), false)) {
            ADD_FAILURE() << "no screenshot " << shot;
            return {-1, -1, -1};
        }
        const int px = static_cast<int>(x * image->getWidth() / 720.0f);
        const int py = image->getHeight() - 1 - static_cast<int>(y * image->getHeight() / 1280.0f);
        const unsigned char* p = image->getData() + (static_cast<size_t>(py) * image->getWidth() + px) * 4;
        return {p[0], p[1], p[2]};
    }
    // How often a column of the shot (y from y0 to y1, every 2 points) changes between pixels
    // near the colour and pixels away from it: a pattern's stripe edges.
    static int edges(const std::string& shot, float x, float y0, float y1, const Rgb& colour) {
        int changes = 0;
        bool last = near(pixel(shot, x, y0), colour, 12);
        for (float y = y0 + 2; y <= y1; y += 2) {
            const bool now = near(pixel(shot, x, y), colour, 12);
            changes += now != last;
            last = now;
        }
        return changes;
    }

    static const salon_test::TempDir& dir() { return *_dir; }

protected:
    static salon_test::TempDir* _dir;
    static int _exit;
};

salon_test::TempDir* HostNailSceneTest::_dir = nullptr;
int HostNailSceneTest::_exit = -1;

// The bare nail of the sample pack (scripts/make_nail_art.py), the hand's skin, and the white
// of the default pattern colour "666".
constexpr Rgb kBareNail{250, 228, 226};
constexpr Rgb kSkin{244, 206, 178};
constexpr Rgb kPatternWhite{255, 255, 255};

// The single-finger steps, from the whole hand and back to it.
void checkSingleFingerSteps() {
    using T = HostNailSceneTest;
    EXPECT_NE(T::log().find("scene: nail"), std::string::npos) << T::log();
    // The whole hand: the middle finger's nail, over the skin (the highlight aside).
    EXPECT_TRUE(near(T::pixel("first_stage", 380, 830), kBareNail, 12)) << T::pixel("first_stage", 380, 830);
    EXPECT_TRUE(near(T::pixel("first_stage", 366, 700), kSkin, 12)) << T::pixel("first_stage", 366, 700);
    // The single-finger page: the enlarged nail in the middle, no hand around it.
    EXPECT_TRUE(near(T::pixel("nail_single_finger", 380, 820), kBareNail, 16)) << T::pixel("nail_single_finger", 380, 820);
    EXPECT_FALSE(near(T::pixel("nail_single_finger", 200, 820), kSkin, 12)) << "the whole hand is hidden";

    // The polish cell: the nail's centre takes the starter polish's plain colour.
    const Rgb polish = packPixel("game/nail/polish/20101001.png", 8, 8);
    EXPECT_TRUE(near(T::pixel("nail_polish", 360, 820), polish, 8)) << T::pixel("nail_polish", 360, 820) << " for " << polish;

    // The pattern in the default white over the polish, its stripes made larger by the slider's
    // knob dragged up, which stays where it was dragged; the colour strip shows the owned polish.
    const int chosen = T::edges("nail_pattern_chosen", 360, 762, 878, kPatternWhite);
    const int dragged = T::edges("nail_pattern", 360, 762, 878, kPatternWhite);
    EXPECT_GE(chosen, 4) << "white stripes over the polish";
    EXPECT_LT(dragged, chosen) << "the knob dragged up makes the pattern larger: fewer stripes";
    EXPECT_TRUE(near(T::pixel("nail_pattern", 360, 820), polish, 8) || near(T::pixel("nail_pattern", 360, 820), kPatternWhite, 8))
        << T::pixel("nail_pattern", 360, 820);
    EXPECT_TRUE(near(T::pixel("nail_pattern", 570, 620), kPatternWhite, 8)) << "the knob, dragged up";
    EXPECT_TRUE(near(T::pixel("nail_pattern", 28, 310), polish, 8)) << "the colour strip's cell";

    // The sticker: on the nail's centre, then 30 points lower, then turned about its centre with
    // the box's turn button, which moved from the box's top right to its top left.
    const Rgb sticker = packPixel("game/nail/sticker/20301001.png", 20, 20);
    EXPECT_TRUE(near(T::pixel("nail_sticker", 360, 820), sticker, 8)) << T::pixel("nail_sticker", 360, 820);
    EXPECT_TRUE(near(T::pixel("nail_sticker_moved", 360, 790), sticker, 8)) << T::pixel("nail_sticker_moved", 360, 790);
    EXPECT_FALSE(near(T::pixel("nail_sticker_moved", 360, 820), sticker, 8)) << "the sticker left the centre";
    EXPECT_TRUE(near(T::pixel("nail_sticker_turned", 360, 790), sticker, 8)) << T::pixel("nail_sticker_turned", 360, 790);
    const Rgb turnButton = T::pixel("nail_sticker_turned", 300, 850);
    EXPECT_FALSE(near(turnButton, T::pixel("nail_sticker_moved", 300, 850), 20)) << "the turn button arrived";
    EXPECT_TRUE(near(T::pixel("nail_sticker_turned", 420, 850), kSkin, 12)) << "and left the top right";

    // The jewel: the violet pearl on the nail's centre under the box, then dragged off the
    // sticker to the lower right, where the nail showed before.
    const Rgb pearl = packCentre("game/nail/jewel/20701001.png");
    ASSERT_GT(pearl.b, pearl.g + 40) << pearl;
    const Rgb moved = T::pixel("nail_jewel_moved", 400, 760);
    EXPECT_GT(moved.b, moved.g + 40) << moved << " for " << pearl;
    EXPECT_FALSE(near(T::pixel("nail_jewel", 400, 760), moved, 30)) << "not there before the drag";

    // The copy dialog's panel over the page, gone after its close button.
    const Rgb panel = T::pixel("nail_copy", 200, 500);
    EXPECT_FALSE(near(panel, T::pixel("nail_sticker_turned", 200, 500), 20)) << panel;
    EXPECT_TRUE(near(T::pixel("nail_copy_closed", 200, 500), T::pixel("nail_sticker_turned", 200, 500), 4));
    EXPECT_TRUE(near(T::pixel("nail_copy_closed", 360, 790), sticker, 8)) << "the design is kept";

    // The back button: the whole hand again.
    EXPECT_TRUE(near(T::pixel("nail_whole_hand", 366, 700), kSkin, 12)) << T::pixel("nail_whole_hand", 366, 700);
}

// The five big-hand nails' centres (design units) and the blueprint photo's place.
constexpr float kBigNails[5][2] = {{272, 805}, {366, 845}, {460, 805}, {548, 720}, {178, 615}};

// The whole-hand steps, from the polish tab to the starred stage on the chapter map.
void checkWholeHandSteps() {
    using T = HostNailSceneTest;
    const Rgb polish = packPixel("game/nail/polish/20101001.png", 8, 8);
    // Before the polish tab only the edited third nail is painted; then every nail has the
    // polish (the third under its pattern: some of its column shows it).
    EXPECT_TRUE(near(T::pixel("hand_polish_tab", kBigNails[0][0], kBigNails[0][1]), kBareNail, 12));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        bool painted = false;
        for (float dy = -15; dy <= 15 && !painted; dy += 3) {
            painted = near(T::pixel("hand_polish", kBigNails[i][0], kBigNails[i][1] + dy), polish, 8);
        }
        EXPECT_TRUE(painted) << T::pixel("hand_polish", kBigNails[i][0], kBigNails[i][1]);
    }
    // The blueprint photo in the middle of the screen, then back in its corner.
    const Rgb photo = T::pixel("hand_polish", 90, 1020);
    EXPECT_TRUE(near(T::pixel("hand_blueprint", 360, 640), photo, 8)) << T::pixel("hand_blueprint", 360, 640);
    EXPECT_TRUE(near(T::pixel("hand_blueprint_back", 360, 640), kSkin, 12));
    EXPECT_TRUE(near(T::pixel("hand_blueprint_back", 90, 1020), photo, 8));
    // The turn onto the second nail: the single-finger page with that nail's polish, then the
    // whole hand as it was.
    EXPECT_TRUE(near(T::pixel("hand_turned", 360, 820), polish, 8)) << T::pixel("hand_turned", 360, 820);
    EXPECT_FALSE(near(T::pixel("hand_turned", 200, 820), kSkin, 12)) << "the whole hand is hidden";
    EXPECT_TRUE(near(T::pixel("hand_turned_back", kBigNails[1][0], kBigNails[1][1]), polish, 8));
    EXPECT_TRUE(near(T::pixel("hand_turned_back", 366, 700), kSkin, 12));

    // The submit: 7 goods scored 70 by the server, one star; a tap shows the goods row.
    EXPECT_NE(T::log().find("\"score\":70"), std::string::npos) << "the server's answer";
    EXPECT_FALSE(near(T::pixel("stage_result_buttons", 120, 565), T::pixel("stage_result", 120, 565), 20)) << "the goods";
    // Continue: the map of chapter 2, stage 10202 ("Ocean Breeze") now with its first star.
    const Rgb star = T::pixel("chapter_2_after_stage", 470, 372);
    EXPECT_FALSE(near(star, T::pixel("chapter_2_starred", 470, 372), 30)) << star;
    EXPECT_GT(star.r, 200);
    EXPECT_GT(star.g, 150);
}

// The contest block: the hub from the home scene's button; after the entry, the vote and four
// hours asleep, 301's own result page (3.75 points: three full stars, a half and an empty one)
// claimed its reward from the game server.
void checkContestSteps() {
    using T = HostNailSceneTest;
    EXPECT_NE(T::log().find("scene: competition"), std::string::npos);
    constexpr Rgb kFullStar{255, 210, 60}, kHalfStar{250, 220, 120}, kEmptyStar{120, 110, 120};
    EXPECT_TRUE(near(T::pixel("contest_own_result_page", 562, 900), kFullStar, 16)) << T::pixel("contest_own_result_page", 562, 900);
    EXPECT_TRUE(near(T::pixel("contest_own_result_page", 588, 900), kHalfStar, 16)) << T::pixel("contest_own_result_page", 588, 900);
    EXPECT_TRUE(near(T::pixel("contest_own_result_page", 614, 900), kEmptyStar, 16)) << T::pixel("contest_own_result_page", 614, 900);
    // The first account's save on the game server: 301 entered and its reward claimed.
    const std::string save = readFile(T::dir().file("server/100001.json"));
    auto tree = engine::JsonTree::parse(save);
    ASSERT_TRUE(tree) << save;
    const engine::JsonNode root = tree->root().hasItem("save") ? tree->root().item("save") : tree->root();
    EXPECT_EQ(root.item("comsgoing").getInt("301"), 1);
    EXPECT_EQ(root.item("com_rewarded").getInt("301"), 1) << "the own result page claimed the reward";
}

// The sign-in boards of the job: at the first home entry the seven-day board's day 1 and the
// daily board's day 1 signed through the first-entry sequence; after the sleep across 05:00
// UTC, the seven-day board from the home menu signing day 2; the stamp (the pack's "claimed"
// mark) on each signed cell after its tap and not before.
void checkSignBoards() {
    using T = HostNailSceneTest;
    const Rgb stamp = packPixel("game/ui/sign/claimed.png", 40, 12);
    const struct Shot {
        const char* before;
        const char* after;
        float x, y;  // a point of the signed cell's stamp, design units
    } shots[] = {
        {"home_seven_day_board", "home_seven_day_signed", 170, 943},
        {"home_daily_board", "home_daily_signed", 120, 934},
        {"menu_seven_day_board", "menu_seven_day_signed", 360, 943},
    };
    for (const Shot& shot : shots) {
        EXPECT_TRUE(near(T::pixel(shot.after, shot.x, shot.y), stamp, 24)) << shot.after << " " << T::pixel(shot.after, shot.x, shot.y);
        EXPECT_FALSE(near(T::pixel(shot.before, shot.x, shot.y), stamp, 24)) << shot.before;
    }
    EXPECT_TRUE(near(T::pixel("menu_seven_day_signed", 170, 943), stamp, 24)) << "day 1, signed days before";
}

// One run of the main job (each test case is a process of its own, and the job is long).
TEST_F(HostNailSceneTest, ThePictureStageIsPaintedOnOneFingerAndTheWholeHandThenScoredAndStarred) {
    ASSERT_EQ(_exit, 0) << log();
    {
        SCOPED_TRACE("single finger");
        checkSingleFingerSteps();
    }
    {
        SCOPED_TRACE("whole hand");
        checkWholeHandSteps();
    }
    {
        // The mail row's tap asked for the mail's text and the claim took the attachment.
        SCOPED_TRACE("mail and sleep");
        const std::string output = log();
        const size_t tapped = output.find("script: tap mail_1");
        ASSERT_NE(tapped, std::string::npos);
        const size_t detail = output.find("SEND REQUEST : http://***/maildetail");
        const size_t claim = output.find("SEND REQUEST : http://***/getmailreward");
        EXPECT_NE(detail, std::string::npos) << "the row opened the mail";
        EXPECT_NE(claim, std::string::npos) << "its claim was sent";
        EXPECT_LT(detail, claim);
        EXPECT_NE(output.find("\"rewards\":{\"1001\":500,\"1002\":20}"), std::string::npos) << "the attachment";
        const std::string reset = "daily reset at 05:00 UTC";
        // The clock's jumps: four hours past the contest's voting stay in the server's first day
        // (no reset), the sleep across 05:00 UTC runs the daily reset once.
        std::vector<size_t> jumps;
        for (size_t at = output.find("script: clock"); at != std::string::npos; at = output.find("script: clock", at + 1)) {
            jumps.push_back(at);
        }
        const std::vector<size_t> resets = {0, 1};
        ASSERT_EQ(jumps.size(), resets.size());
        jumps.push_back(output.size());
        for (size_t i = 0; i < resets.size(); ++i) {
            size_t count = 0;
            for (size_t at = output.find(reset, jumps[i]); at < jumps[i + 1]; at = output.find(reset, at + 1)) ++count;
            EXPECT_EQ(count, resets[i]) << "jump " << i;
        }
    }
    {
        SCOPED_TRACE("contest");
        checkContestSteps();
    }
    {
        SCOPED_TRACE("sign-in boards");
        checkSignBoards();
    }
}

}  // namespace
