// The main job as the project's playthrough: run twice from nothing it writes the same pictures
// and the same replay log byte for byte, its log played back with --replay writes them again,
// a replay with another server seed differs (the comparison names the first picture that
// does), every screenshot scaled to 90 x 160 matches its golden under tests/data/host/playthrough/
// (SALON_UPDATE_GOLDENS=1 rewrites them: scripts/update_playthrough_goldens.sh; every one must
// exist) and the log's scene list covers the screens the job reaches. The runs draw a
// half-size frame (the goldens are scaled down anyway) and run side by side; this test has its
// own CTest time-out. Under AddressSanitizer only the first part, from the fresh install to
// the first stage's result, runs, once.
#include "ContactSheet.h"

#include "support/GLTest.h"
#include "support/TempDir.h"

#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using salon_test::readFile;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kShort = true;
#else
constexpr bool kShort = false;
#endif

// The names of the log's lines of one kind, in order: "shot" gives the screenshots a run wrote
// (the steps), "dialog" the classes of the pop-ups it showed.
std::vector<std::string> namesOf(const std::string& log, const std::string& wanted) {
    std::vector<std::string> names;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string frame, time, kind, name;
        if (words >> frame >> time >> kind >> name && kind == wanted) names.push_back(name);
    }
    return names;
}

std::vector<std::string> shotsOf(const std::string& log) { return namesOf(log, "shot"); }

std::set<int> scenesOf(const std::string& log) {
    std::set<int> scenes;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string frame, time, kind;
        int number = -1;
        if (words >> frame >> time >> kind >> number && kind == "scene") scenes.insert(number);
    }
    return scenes;
}

class HostPlaythroughTest : public ::testing::Test {
protected:
    // Runs the host into <dir>/<name>/ from nothing; its exit code.
    int run(const std::string& name, const std::string& input) {
        const std::string out = _dir.file(name);
        const std::string command = std::string(SALON_HOST_TOOL) + " --resources " + SALON_SOURCE_DIR +
                                    "/Resources --out " + out + " --server " + out + "/server --frame 360x640 " +
                                    input + " > " + out + ".txt 2>&1";
        const int status = std::system(("mkdir -p " + out + " && " + command).c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string log(const std::string& name) const { return readFile(_dir.file(name + "/replay.log")); }
    std::string output(const std::string& name) const { return readFile(_dir.file(name + ".txt")); }
    std::string shot(const std::string& name, const std::string& shot) const {
        return readFile(_dir.file(name + "/screenshots/" + shot + ".png"));
    }
    // The screenshots of the run that are not byte for byte those of the first run, in step
    // order, each named ("<name> (another step there)" where the steps part, "<name> (a step
    // more)" past the first run's end); empty when all are the same.
    std::vector<std::string> differences(const std::string& name) const {
        const std::vector<std::string> first = shotsOf(log("first"));
        const std::vector<std::string> other = shotsOf(log(name));
        std::vector<std::string> differ;
        for (size_t i = 0; i < first.size(); ++i) {
            if (i >= other.size() || other[i] != first[i]) {
                differ.push_back(first[i] + " (another step there)");
                return differ;
            }
            if (shot(name, first[i]) != shot("first", first[i])) differ.push_back(first[i]);
        }
        if (other.size() > first.size()) differ.push_back(other[first.size()] + " (a step more)");
        return differ;
    }
    // The comparison's text: "" when the run wrote the same pictures, else the pictures that differ.
    std::string comparison(const std::string& name) const {
        std::string text;
        for (const std::string& picture : differences(name)) text += (text.empty() ? "pictures differ: " : ", ") + picture;
        return text;
    }
    // The job, or its first part up to the first stage's result (the block after it, the home
    // scene's, is cut off).
    std::string script() {
        const std::string job = std::string(SALON_SOURCE_DIR) + "/host/main_job.txt";
        if (!kShort) return job;
        const std::string text = readFile(job);
        const size_t home = text.find("\n# The home scene");
        EXPECT_NE(home, std::string::npos) << "the home scene's block of the main job";
        return _dir.writeFile("first_part.txt", text.substr(0, home) + "\nend +0.5\n");
    }

    salon_test::TempDir _dir;
};

TEST_F(HostPlaythroughTest, TheMainJobRepeatsReplaysAndMatchesItsGoldens) {
    const std::string job = script();
    ASSERT_EQ(run("first", "--script " + job), 0) << output("first");
    const std::string firstLog = log("first");
    const std::vector<std::string> shots = shotsOf(firstLog);
    ASSERT_FALSE(shots.empty()) << firstLog;
    EXPECT_TRUE(salon_test::exists(_dir.file("first/contact_sheet.png")));

    // Every screen is checked, not only produced: a black or wrong screen fails here, and so
    // does a screenshot without its golden.
    std::vector<std::string> missing;
    for (const std::string& name : shots) {
        engine::Image picture;
        ASSERT_TRUE(picture.initWithImageFile(_dir.file("first/screenshots/" + name + ".png"), false)) << name;
        engine::RefPtr<engine::Image> small = scaleDown(picture, 90, 160);
        ASSERT_TRUE(small) << name;
        const std::string golden = "host/playthrough/" + name + ".png";
        // The end's picture is where the script stops (the first part's cut ends elsewhere).
        if (name == "final") continue;
        if (!salon_test::exists(salon_test::testDataPath(golden)) && !std::getenv("SALON_UPDATE_GOLDENS")) {
            missing.push_back(name);
            continue;
        }
        EXPECT_TRUE(salon_test::matchesGolden(*small, golden, 6)) << name;
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " screenshots have no golden (scripts/update_playthrough_goldens.sh "
                                 << "writes them), the first " << (missing.empty() ? "" : missing.front());

    const std::set<int> scenes = scenesOf(firstLog);
    const std::vector<int> reached = kShort ? std::vector<int>{14, 5, 16, 6, 10}
                                         : std::vector<int>{14, 5, 16, 6, 8, 10, 15, 13, 7, 11, 12};
    for (int number : reached) EXPECT_TRUE(scenes.count(number)) << "scene " << number << " is not in the log";
    // The pop-ups: the story dialogue, the stage result, the sign-in boards, the award, the
    // settings, the mail list and a mail, the vote view.
    const std::vector<std::string> shownLog = namesOf(firstLog, "dialog");
    const std::set<std::string> dialogs(shownLog.begin(), shownLog.end());
    const std::vector<std::string> shown =
        kShort ? std::vector<std::string>{"ChapterDialogueView", "NailResultView"}
               : std::vector<std::string>{"ChapterDialogueView", "NailResultView", "Sign7DayView", "SignDailyView",
                                          "AwardLayer",          "SettingLayer",   "MailView",     "MailDetailView",
                                          "CompetitionVoteView"};
    for (const std::string& dialog : shown) EXPECT_TRUE(dialogs.count(dialog)) << "dialog " << dialog << " is not in the log";
    if (kShort) return;

    // The second run, the replay and the replay with another seed, side by side.
    auto again = std::async(std::launch::async, [&] { return run("again", "--script " + job); });
    auto replay = std::async(std::launch::async, [&] { return run("replay", "--replay " + _dir.file("first/replay.log")); });
    auto seeded = std::async(std::launch::async,
                             [&] { return run("seeded", "--replay " + _dir.file("first/replay.log") + " --seed 2"); });
    ASSERT_EQ(again.get(), 0) << output("again");
    ASSERT_EQ(replay.get(), 0) << output("replay");
    seeded.get();  // its inputs may miss what the other seed put elsewhere: its pictures are what count
    EXPECT_EQ(comparison("again"), "");
    EXPECT_TRUE(log("again") == firstLog) << "the second run's log differs";
    EXPECT_EQ(comparison("replay"), "");
    EXPECT_TRUE(log("replay") == firstLog) << "the replay's log differs";
    // Another seed draws other pairs for the vote view (the server's seeded stage rewards may
    // make pictures differ before it): the comparison names the vote view's picture.
    const std::string seededText = comparison("seeded");
    const std::vector<std::string> seededDiffer = differences("seeded");
    EXPECT_NE(std::find(seededDiffer.begin(), seededDiffer.end(), "contest_vote"), seededDiffer.end()) << seededText;
    EXPECT_NE(seededText.find("contest_vote"), std::string::npos) << seededText;
    std::printf("with seed 2: %s\n", seededText.c_str());
}

}  // namespace
