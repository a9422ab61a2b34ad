// The main job end to end: the host runs the game from a clean writable folder past the
// splash into the update scene (and on through the sign-in) and leaves screenshots of the frame size, the first showing
// the shell's launch picture over the splash.
#include "support/TempDir.h"

#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using salon_test::readFile;

// A picture that can't be loaded comes back as null, not as a test failure, because the tests use
// it both ways: to demand a shot and to prove that one was never written.
engine::RefPtr<engine::Image> loadImage(const std::string& path) {
    engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    return image->initWithImageFile(path, false) ? image : nullptr;
}

struct Rgb {
    int r, g, b;
};

// Takes the place as fractions of the picture, so the same call compares pictures of different
// sizes. Scaling by the size minus one keeps 1.0 on the last pixel: in 1280 rows, 0.98 gives
// 1253.42, cut to row 1253. The fractions must lie within 0 to 1, as nothing is clamped here.
Rgb pixel(const engine::Image& image, float fx, float fy) {
    const int x = static_cast<int>(fx * (image.getWidth() - 1));
    const int y = static_cast<int>(fy * (image.getHeight() - 1));
    const unsigned char* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
    return {p[0], p[1], p[2]};
}

// Each channel is held to the tolerance by itself and the limit counts as near: with 12, a red of
// 200 matches 212 but not 213, however well green and blue agree.
bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Some pixel differs from the first one (decoded pictures are RGBA).
bool hasContent(const engine::Image& image) {
    // Four bytes a pixel; the loop starts at byte 4 because the first pixel is the one compared
    // against.
    const size_t size = static_cast<size_t>(image.getWidth()) * image.getHeight() * 4;
    for (size_t i = 4; i < size; i += 4) {
        // Only red, green and blue count, so a picture that varies in nothing but alpha still has
        // no content.
        for (int c = 0; c < 3; ++c) {
            if (image.getData()[i + c] != image.getData()[c]) return true;
        }
    }
    // Also the answer for a picture of a single pixel, where the loop has nothing to compare.
    return false;
}

// The test framework builds a new fixture for each test, so each starts with its own folder. Runs
// within one test share that folder: the log is overwritten by the next run, while the folder
// itself, with the shots and the writable and server data in it, is kept between them.
class HostRunTest : public ::testing::Test {
protected:
    // Runs the host for the game time with extra arguments, against an in-process game server
    // (the login scene that follows the update scene signs in); its exit code.
    int runHost(double seconds, const std::string& extra = "") {
        // The extra arguments come after the fixed ones. The redirection to the file must stand
        // before 2>&1, so that error output lands in host.log too, where the tests look for the
        // messages.
        const std::string command = std::string(SALON_HOST_TOOL) + " --resources " + SALON_SOURCE_DIR +
                                    "/Resources --out " + _dir.path() + " --writable " + _dir.path() +
                                    "/writable --server " + _dir.path() + "/server --seconds " + std::to_string(seconds) +
                                    " " + extra + " > " +
                                    _dir.file("host.log") + " 2>&1";
        // Blocks until the host has ended, so the log and the shots can be read as soon as runHost
        // returns.
        const int status = std::system(command.c_str());
        // An end that is not a normal exit becomes -1, which differs from each of the statuses the
        // tests ask for exactly: 0, 1 and 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string shot(const std::string& name) const { return _dir.file("screenshots/" + name + ".png"); }
    // Reads the file again on each call and so shows the latest run; a test that needs an earlier
    // run's text must take a copy before starting the next.
    std::string log() const { return readFile(_dir.file("host.log")); }

    salon_test::TempDir _dir;
};

TEST_F(HostRunTest, RunsFromTheSplashIntoTheUpdateScene) {
    ASSERT_EQ(runHost(4.0), 0) << log();
    const std::string output = log();
    EXPECT_NE(output.find("scene: splash"), std::string::npos) << output;
    EXPECT_NE(output.find("bridge action 14"), std::string::npos) << output;
    EXPECT_NE(output.find("scene: update"), std::string::npos) << output;

    // No frame option is given here, so the shots have the default size of 720 by 1280. The load
    // is asserted because the following lines use the picture directly.
    for (const char* name : {"01_splash", "02_update", "final"}) {
        engine::RefPtr<engine::Image> image = loadImage(shot(name));
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->getWidth(), 720) << name;
        EXPECT_EQ(image->getHeight(), 1280) << name;
        EXPECT_TRUE(hasContent(*image)) << name;
    }
    // Both shots were already proved to load in the loop above; only the launch picture, read from
    // the resources, still needs its own assertion before use.
    engine::RefPtr<engine::Image> splash = loadImage(shot("01_splash"));
    engine::RefPtr<engine::Image> picture = loadImage(std::string(SALON_SOURCE_DIR) + "/Resources/shell/launch.png");
    ASSERT_TRUE(picture);
    EXPECT_TRUE(hasContent(*splash));
    engine::RefPtr<engine::Image> update = loadImage(shot("02_update"));
    int samePixels = 0;
    // Three heights down the middle column stand for the whole picture. The splash must match at
    // all three, within 12 a channel to allow for small drawing differences.
    for (float fy : {0.02f, 0.5f, 0.98f}) {
        EXPECT_TRUE(near(pixel(*splash, 0.5f, fy), pixel(*picture, 0.5f, fy), 12)) << "launch picture at y " << fy;
        samePixels += near(pixel(*update, 0.5f, fy), pixel(*picture, 0.5f, fy), 12) ? 1 : 0;
    }
    // The update scene may happen to share a colour with the launch picture at one or two of the
    // heights; only a match at all three would mean the picture is still up.
    EXPECT_LT(samePixels, 3) << "the launch picture is gone from the update scene";
}

TEST_F(HostRunTest, FollowsAScriptAndWritesItsShots) {
    // The bad command is on the sixth line, counted from 1, and the log must name it so. It is
    // reported without failing the run, which still has to exit with 0.
    const std::string script = _dir.writeFile("script.txt",
                                              "at 0.5 tap 360 640\n"
                                              "at 1 background\n"
                                              "at 1.5 foreground\n"
                                              "at 2 back\n"
                                              "at 2.2 shot after_back\n"
                                              "at 2.3 jump\n"
                                              "end 2.5\n");
    // The limit of 10 seconds is far beyond the script's end at 2.5. The update scene missing from
    // the log shows that the end line stopped the run, not the limit.
    ASSERT_EQ(runHost(10.0, "--frame 540x960 --script " + script), 0) << log();
    const std::string output = log();
    EXPECT_NE(output.find("line 6: unknown command \"jump\""), std::string::npos) << output;
    EXPECT_NE(output.find("script: background"), std::string::npos) << output;
    EXPECT_EQ(output.find("scene: update"), std::string::npos) << "the run ends before the hand-over";
    // This shot is due after the back key at 2 seconds, so its presence shows that the key did not
    // end the run. Its size follows the frame option.
    engine::RefPtr<engine::Image> image = loadImage(shot("after_back"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 540);
    EXPECT_EQ(image->getHeight(), 960);
}

TEST_F(HostRunTest, WaitsForScenesTapsNodesByNameAndSetsServerSwitches) {
    // The sign-in reaches home; its first-entry board's first day is tapped by its name, the
    // server takes a switch, and a node that is not there ends the run as a failure.
    const std::string script = _dir.writeFile("script.txt",
                                              "until scene 14 10\n"
                                              "until scene 5 15\n"
                                              "+0.3 tap button_play\n"
                                              "until scene 16 15\n"
                                              "+0.1 scene 8\n"
                                              "until scene 8 15\n"
                                              "+0.1 server rt getsave 999\n"
                                              "+1.5 tap day1\n"
                                              "+0.8 shot home_seen\n"
                                              "+0.1 tap no_such_node\n"
                                              "+1 shot after_failure\n");
    // Any failing status will do here; the log lines checked below tell that the run got through
    // each wait and tap and failed at the missing node, not earlier.
    EXPECT_NE(runHost(30.0, "--script " + script), 0) << log();
    const std::string output = log();
    EXPECT_NE(output.find("until scene 14 met"), std::string::npos) << output;
    EXPECT_NE(output.find("until scene 5 met"), std::string::npos) << output;
    EXPECT_NE(output.find("until scene 8 met"), std::string::npos) << output;
    EXPECT_NE(output.find("script: server rt getsave 999"), std::string::npos) << output;
    EXPECT_NE(output.find("script: tap button_play"), std::string::npos) << output;
    EXPECT_NE(output.find("script: tap day1"), std::string::npos) << output;
    EXPECT_NE(output.find("no visible node no_such_node"), std::string::npos) << output;
    // Shots taken before the failing step stay on disk.
    EXPECT_TRUE(loadImage(shot("home_seen")));
    EXPECT_FALSE(loadImage(shot("after_failure"))) << "the run stops at the failed tap";
}

// Two separate runs in one folder: the log of the first must be checked before the second starts,
// since the second overwrites it. The status only says that a run failed; the log text says why.
TEST_F(HostRunTest, AWaitThatTimesOutOrASwitchTheServerRefusesFailsTheRun) {
    const std::string wait = _dir.writeFile("wait.txt", "until scene 99 0.5\n+0.1 shot never\n");
    EXPECT_NE(runHost(10.0, "--script " + wait), 0);
    EXPECT_NE(log().find("until scene 99 timed out"), std::string::npos) << log();
    EXPECT_FALSE(loadImage(shot("never")));
    const std::string refused = _dir.writeFile("refused.txt", "at 0.1 server no_such_switch 1\nat 0.3 shot never2\n");
    EXPECT_NE(runHost(1.0, "--script " + refused), 0);
    EXPECT_NE(log().find("unknown switch"), std::string::npos) << log();
}

// The playthrough's lines against the running game: waits for idleness, a check that holds, a
// drag logged as its touches frame by frame, and a check that fails ending the run with status 1
// while the last picture, the contact sheet and the log (its last line naming the failure) are
// still written.
TEST_F(HostRunTest, ExpectationsDragsAndTheReplayLogOfAFailedRun) {
    // The seed and start lines come back in the replay log's header, which is checked below. The
    // drag lasts 0.1 seconds, and the wrong goods count is placed before a shot that must then not
    // be taken.
    const std::string script = _dir.writeFile("script.txt",
                                              "seed 5\n"
                                              "start 1767225600\n"
                                              "until scene 5 10\n"
                                              "until idle 5\n"
                                              "+0.1 expect scene 5\n"
                                              "+0.1 drag 100 100 200 300 0.1\n"
                                              "+0.5 expect goods 1001 5\n"
                                              "+0.5 shot never\n");
    EXPECT_EQ(runHost(30.0, "--frame 180x320 --script " + script), 1) << log();
    const std::string output = log();
    EXPECT_NE(output.find("until idle met"), std::string::npos) << output;
    EXPECT_NE(output.find("expect scene 5 holds"), std::string::npos) << output;
    EXPECT_NE(output.find("expect goods 1001 5 failed: 0"), std::string::npos) << output;
    EXPECT_FALSE(loadImage(shot("never")));
    EXPECT_TRUE(loadImage(shot("final"))) << "the last picture of a failed run";
    EXPECT_TRUE(loadImage(_dir.file("contact_sheet.png")));
    const std::string replay = readFile(_dir.file("replay.log"));
    // The header must begin right after the first newline. With an empty log the left side is npos
    // and the right side wraps round to 0, so the check fails rather than passing by accident.
    EXPECT_EQ(replay.find("seed 5\nstart 1767225600\n"), replay.find('\n') + 1) << "the header after its first line";
    // The coordinates are logged as the script gave them, though the frame is only 180 wide. The
    // newline in the search text keeps 100 from matching the start of a longer number.
    const size_t down = replay.find(" input touch down 0 100 100\n");
    ASSERT_NE(down, std::string::npos) << replay;
    const size_t up = replay.find(" input touch up 0 200 300\n", down);
    ASSERT_NE(up, std::string::npos) << replay;
    // Counts only the moves between the two touches. Searching on from at + 1 steps past the match
    // just found; without it the loop would never end.
    size_t moves = 0;
    for (size_t at = replay.find(" input touch move 0 ", down); at != std::string::npos && at < up;
         at = replay.find(" input touch move 0 ", at + 1)) {
        ++moves;
    }
    // At 60 frames a second, 0.1 seconds is 6 frames: five of them move the touch and the sixth
    // lifts it.
    EXPECT_EQ(moves, 5u) << "a move each frame between the down and the up (6 frames)";
    EXPECT_NE(replay.find(" failed script: expect goods 1001 5 failed: 0\n"), std::string::npos) << replay;
    EXPECT_NE(replay.find(" scene 14 update\n"), std::string::npos) << replay;

    // A log without its end line (a run cut short) is not played.
    const std::string cut = _dir.writeFile("cut.log", replay.substr(0, replay.find(" failed ")));
    // The replay text was copied into memory and cut before its failure line, so this second run
    // can reuse the folder. From here log() reads the replaying run's output.
    EXPECT_EQ(runHost(5.0, "--replay " + cut), 1);
    EXPECT_NE(log().find("the log has no end line"), std::string::npos) << log();
}

TEST_F(HostRunTest, FrameTimesPrintTheFirstDrawnFrameAndTheSummary) {
    // Half a second of game time at 60 frames a second gives the 30 frames expected in the summary
    // line.
    ASSERT_EQ(runHost(0.5, "--frame 180x320 --frame-times"), 0) << log();
    const std::string output = log();
    EXPECT_NE(output.find("first frame drawn at "), std::string::npos) << output;
    EXPECT_NE(output.find("frame times: 30 frames, median "), std::string::npos) << output;
    // The same run without the option; it overwrites the log, so the search that follows can't
    // find the first run's summary.
    EXPECT_EQ(runHost(0.5, "--frame 180x320"), 0);
    EXPECT_EQ(log().find("frame times:"), std::string::npos) << "only when asked";
}

// Bad options end with status 2, apart from the 1 of a run that started and failed, so the two
// cases can be told from the status alone.
TEST_F(HostRunTest, RefusesBadOptions) {
    EXPECT_EQ(runHost(1.0, "--frame 10x10"), 2);
    EXPECT_EQ(runHost(1.0, "--unknown"), 2);
}

}  // namespace
