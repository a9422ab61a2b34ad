// The host's script: every command, times in order, and lines that cannot be read.
#include "HostScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = HostCommand::Kind;

// The lines are written out of time order on purpose, and the list is expected sorted: answer at
// 0, background at 1, foreground at 1.5, tap at 2.5. Lines with the same time must keep their
// written order, since a touch at 3 has to go down, move and come up in that sequence. The blank
// first line, the whole-line comment and the one after "background" must yield neither a command
// nor an error.
TEST(HostScriptTest, ReadsEveryCommandInTimeOrder) {
    const HostScript script = HostScript::parse(R"(
# the shell's day
at 2.5 tap 360 640
at 1 background      # away
at 1.5 foreground
at 0 answer 78 Huawei_InTouch
at 3 touch down 2 10 20
at 3 touch move 2 15 25
at 3 touch up 2 15 25
at 4 back
at 4 menu
at 5 shot after_back
at 6 callback 90 1 ended early
at 6 native 55 0
at 6.5 developer
end 7.25
)");
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(script.errors.empty()) << script.errors.front();
    const std::vector<Kind> kinds = {Kind::Answer,    Kind::Background, Kind::Foreground, Kind::Tap,
                                     Kind::TouchDown, Kind::TouchMove,  Kind::TouchUp,    Kind::Back,
                                     Kind::Menu,      Kind::Shot,       Kind::Callback,   Kind::Native,
                                     Kind::Developer};
    // An ASSERT rather than an EXPECT: the indexed reads below would run past the end of a shorter
    // list.
    ASSERT_EQ(script.commands.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(script.commands[i].kind, kinds[i]) << i;
    // Indexes from here on follow the sorted list: the answer line is written fourth but comes
    // first because its time is 0.
    EXPECT_EQ(script.commands[0].id, 78);
    EXPECT_EQ(script.commands[0].text, "Huawei_InTouch");
    EXPECT_FLOAT_EQ(script.commands[3].point.x, 360);
    EXPECT_EQ(script.commands[4].id, 2);
    EXPECT_EQ(script.commands[9].text, "after_back");
    // The callback line splits into an id (90), a value (1) and the rest of the line as text,
    // spaces included.
    EXPECT_EQ(script.commands[10].value, 1);
    EXPECT_EQ(script.commands[10].text, "ended early");
    EXPECT_EQ(script.commands[11].id, 55);
    // Leaving out the trailing text of a native line is allowed and gives an empty string, not an
    // error.
    EXPECT_EQ(script.commands[11].text, "");
    ASSERT_TRUE(script.hasEnd);
    // With an end line the length is that line's own time. The argument does not add to it: the
    // last command at 6.5 plus 1.0 would give 7.5.
    EXPECT_DOUBLE_EQ(script.length(1.0), 7.25);
}

TEST(HostScriptTest, UnreadableLinesAreReportedBySkippingThem) {
    const HostScript script = HostScript::parse(
        "tap 1 2\n"                    // 1: no time
        "at -1 back\n"                 // 2: negative time
        "at 1 jump\n"                  // 3: unknown
        "at 1 tap 3\n"                 // 4: one coordinate
        "at 1 touch sideways 1 2 3\n"  // 5
        "at 1 back now\n"              // 6: extra word
        "at 1 shot ../../etc/x\n"      // 7: not a plain name
        "at nan tap 1 2\n"             // 8
        "at 1 callback 90\n"           // 9: no value
        "at 2 tap 5 6\n"               // 10: fine
        "end 3 4\n"                    // 11
        "at 3 developer now\n");       // 12: extra word
    ASSERT_EQ(script.commands.size(), 1u);
    EXPECT_EQ(script.commands[0].kind, Kind::Tap);
    ASSERT_EQ(script.errors.size(), 11u);
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(script.errors[i].rfind("line " + std::to_string(i + 1) + ":", 0), 0u);
    EXPECT_EQ(script.errors[9].rfind("line 11:", 0), 0u);
    EXPECT_EQ(script.errors[10].rfind("line 12:", 0), 0u);
    // The end line with a second number is refused as a whole; its first number must not be taken
    // as the end.
    EXPECT_FALSE(script.hasEnd);
}

// A scene is given by number only: a missing number, a name such as "home" and a second number are
// each an error of their own.
TEST(HostScriptTest, SceneTakesOneGameNumber) {
    const HostScript script = HostScript::parse("at 5 scene 8\nat 6 scene\nat 7 scene home\nat 8 scene 8 9\n");
    ASSERT_EQ(script.commands.size(), 1u);
    EXPECT_EQ(script.commands[0].kind, Kind::Scene);
    EXPECT_EQ(script.commands[0].id, 8);
    EXPECT_EQ(script.errors.size(), 3u);
}

// A "+" time is added to the time of the line written just before it, not to the latest time or to
// the neighbour after sorting. That is why "+3 menu" after "at 1 shot" lands on 4. Sorting happens
// within a part, and times in a new part start again from 0.
TEST(HostScriptTest, RelativeTimesCountFromThePreviousLineAndUntilStartsAPart) {
    const HostScript script = HostScript::parse(R"(
at 2 tap 1 2
+0.5 back                  # 2.5
at 1 shot early            # sorted before the back
+3 menu                    # 1 + 3: the latest time so far
until scene 5 12.5         # waits from 4 on
+0.25 tap login/btn_play   # 0.25 after the login scene showed
+0.5 server rt getsave 999
until scene 8
+1 tap 100 200
end +0.5
)");
    ASSERT_TRUE(script.errors.empty()) << script.errors.front();
    struct Row {
        Kind kind;
        int part;
        double at;
    };
    // A wait belongs to the part it closes and takes the time reached there, so the first is part
    // 0 at 4. After it come 0.25, then 0.25 + 0.5 = 0.75, which is also the time of the second
    // wait. The last tap is at 1 in part 2.
    const std::vector<Row> rows = {{Kind::Shot, 0, 1},      {Kind::Tap, 0, 2},      {Kind::Back, 0, 2.5},
                                   {Kind::Menu, 0, 4},      {Kind::Until, 0, 4},    {Kind::TapNode, 1, 0.25},
                                   {Kind::Server, 1, 0.75}, {Kind::Until, 1, 0.75}, {Kind::Tap, 2, 1}};
    ASSERT_EQ(script.commands.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(script.commands[i].kind, rows[i].kind) << i;
        EXPECT_EQ(script.commands[i].part, rows[i].part) << i;
        EXPECT_DOUBLE_EQ(script.commands[i].at, rows[i].at) << i;
    }
    EXPECT_EQ(script.commands[4].id, 5);
    EXPECT_DOUBLE_EQ(script.commands[4].timeout, 12.5);
    // The second wait names no timeout, so it falls back to the default.
    EXPECT_DOUBLE_EQ(script.commands[7].timeout, HostScript::kDefaultUntilTimeout);
    // The same "tap" word gives a TapNode when a node path follows instead of two coordinates.
    EXPECT_EQ(script.commands[5].text, "login/btn_play");
    EXPECT_EQ(script.commands[6].text, "rt getsave 999");
    // Two waits cut the run into three parts, numbered 0 to 2.
    EXPECT_EQ(script.parts(), 3);
    ASSERT_TRUE(script.hasEnd);
    EXPECT_EQ(script.endPart, 2);
    // The end counts from the line before it as well: the tap at 1 plus 0.5, inside part 2.
    EXPECT_DOUBLE_EQ(script.end, 1.5);
}

TEST(HostScriptTest, UnreadableWaitsRelativeTimesAndNodePathsAreReported) {
    const std::vector<std::string> bad = {
        "until scene",            "until scene home",       "until stage 5",         "until scene 5 0",
        "until scene 5 -1",       "until scene 5 3 4",      "+x back",               "+-1 back",
        "+ back",                 "+1 tap /login",          "+1 tap login/",         "+1 tap a//b",
        "+1 tap a b",             "+1 tap 3",               "+1 server",             "end",
        "end +x",                 "++1 back"};
    for (const std::string& line : bad) {
        const HostScript script = HostScript::parse(line + "\n");
        EXPECT_TRUE(script.commands.empty()) << line;
        ASSERT_EQ(script.errors.size(), 1u) << line;
        EXPECT_EQ(script.errors[0].rfind("line 1:", 0), 0u) << line;
    }
    // After a wait nothing can be timed from the start of the run.
    const HostScript after = HostScript::parse("until scene 5\nat 10 back\nend 12\n+1 back\n");
    // Both absolute lines, the "at" and the "end", are refused after the wait, while the relative
    // line stays valid.
    ASSERT_EQ(after.errors.size(), 2u);
    EXPECT_EQ(after.errors[0].rfind("line 2:", 0), 0u);
    EXPECT_EQ(after.errors[1].rfind("line 3:", 0), 0u);
    ASSERT_EQ(after.commands.size(), 2u);
    EXPECT_EQ(after.commands[1].part, 1);
    // A refused line does not move the base for relative times: the result is 1 after the wait,
    // not 10 + 1 = 11.
    EXPECT_DOUBLE_EQ(after.commands[1].at, 1);
}

TEST(HostScriptTest, TheMainJobReadsWithoutErrorsAndReachesHomeAsAPlayerAfterTheFirstStage) {
    // This reads the real job file, so an edit to that script can fail here without any change to
    // the parser.
    const HostScript script = HostScript::load(std::string(SALON_SOURCE_DIR) + "/host/main_job.txt");
    EXPECT_TRUE(script.errors.empty()) << script.errors.front();
    ASSERT_TRUE(script.hasEnd);
    // A new player's sign-in leads to the intro and the first stage; home is reached after it
    // as a player reaches it: no scene is entered by its number, no developer panel is opened.
    int intro = -1, stage = -1, home = -1, homeBar = -1;
    for (size_t i = 0; i < script.commands.size(); ++i) {
        const HostCommand& command = script.commands[i];
        EXPECT_NE(command.kind, Kind::Scene) << "command " << i;
        EXPECT_NE(command.kind, Kind::Developer) << "command " << i;
        // The "< 0" test keeps the first wait for each scene, as the job may wait for the same one
        // again later. The home_bar shot below has no such test, so its last occurrence counts.
        if (command.kind == Kind::Until && command.id == 16 && intro < 0) intro = static_cast<int>(i);
        if (command.kind == Kind::Until && command.id == 6 && stage < 0) stage = static_cast<int>(i);
        if (command.kind == Kind::Until && command.id == 8 && home < 0) home = static_cast<int>(i);
        if (command.kind == Kind::Shot && command.text == "home_bar") homeBar = static_cast<int>(i);
    }
    // -1 means not found. Once intro is known to be 0 or more, the strict comparisons that follow
    // prove both that the other steps exist and that they come in this order.
    EXPECT_GE(intro, 0);
    EXPECT_GT(stage, intro);
    EXPECT_GT(home, stage);
    EXPECT_GT(homeBar, home);
}

// A file that cannot be opened is reported through the same error list as a bad line, so callers
// have one place to look.
TEST(HostScriptTest, AMissingFileIsOneError) {
    const HostScript script = HostScript::load("/nonexistent/salon/script.txt");
    EXPECT_TRUE(script.commands.empty());
    EXPECT_EQ(script.errors.size(), 1u);
}

TEST(HostScriptTest, TextKeepsTheRestOfTheLineAndRefusesWhatAFieldCannotTake) {
    const HostScript script = HostScript::parse("at 1 text  Mia  Rose \nat 2 text\nat 3 text " +
                                                std::string(257, 'x') + "\nat 4 text \xc3\x28\nat 5 text Zo\xc3\xab\n");
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].kind, Kind::Text);
    EXPECT_EQ(script.commands[0].text, "Mia  Rose") << "inner spaces kept";
    EXPECT_EQ(script.commands[1].text, "Zo\xc3\xab");
    ASSERT_EQ(script.errors.size(), 3u);
    EXPECT_EQ(script.errors[2].rfind("line 4:", 0), 0u) << "not UTF-8";
}

}  // namespace

TEST(HostScriptTest, StoreSocialAndClockLinesAreReadAndBadOnesReported) {
    const HostScript script = HostScript::parse(
        "at 1 store ok sandbox\nat 1 store cancel\nat 1 social ok Mia ;id:1\nat 1 social fail\n"
        "at 2 clock +10h\nat 2 clock +90\nat 2 clock +1.5d\n");
    EXPECT_TRUE(script.errors.empty()) << script.errors.front();
    ASSERT_EQ(script.commands.size(), 7u);
    EXPECT_EQ(script.commands[0].kind, Kind::Store);
    EXPECT_EQ(script.commands[0].text, "ok");
    // The optional word "sandbox" shows up as value 1, while text holds only the outcome. It is
    // accepted after "ok" alone; "cancel sandbox" is among the bad lines below.
    EXPECT_EQ(script.commands[0].value, 1);
    EXPECT_EQ(script.commands[1].text, "cancel");
    EXPECT_EQ(script.commands[1].value, 0);
    EXPECT_EQ(script.commands[2].kind, Kind::Social);
    EXPECT_EQ(script.commands[2].text, "ok Mia ;id:1") << "the name is the stand-in's to write safely";
    EXPECT_EQ(script.commands[3].text, "fail");
    EXPECT_EQ(script.commands[4].kind, Kind::Clock);
    // A clock line carries its jump in the timeout field, in seconds: 10 h is 10 * 3600 = 36000, a
    // bare number is already seconds, and 1.5 d is 129600.
    EXPECT_DOUBLE_EQ(script.commands[4].timeout, 36000);
    EXPECT_DOUBLE_EQ(script.commands[5].timeout, 90);
    EXPECT_DOUBLE_EQ(script.commands[6].timeout, 1.5 * 86400);

    // The clock cases cover a missing plus, a zero or negative jump, an unknown unit, a jump that
    // is too long and no amount at all.
    const std::vector<std::string> bad = {"at 1 store",        "at 1 store maybe",  "at 1 store cancel sandbox",
                                          "at 1 store ok sand", "at 1 social ok",    "at 1 social maybe",
                                          "at 1 social fail x", "at 1 clock 10h",    "at 1 clock +0",
                                          "at 1 clock +-5",     "at 1 clock +2y",    "at 1 clock +400d",
                                          "at 1 clock"};
    for (const std::string& line : bad) {
        const HostScript one = HostScript::parse(line + "\n");
        EXPECT_TRUE(one.commands.empty()) << line;
        EXPECT_EQ(one.errors.size(), 1u) << line;
    }
}

namespace {

// The playthrough's lines: waits for a node or for idleness start parts like until scene, the
// checks and drags are timed commands, seed and start are read wherever they stand.
TEST(HostScriptTest, PlaythroughLinesAreReadAndBadOnesReported) {
    const HostScript script = HostScript::parse(
        "seed 7\n"
        "at 0.5 expect scene 14\n"
        "until visible menu01/button_pattern 4\n"
        "+0.1 expect visible copy_layer/button_close\n"
        "+0.2 expect goods 1001 1000\n"
        "until idle\n"
        "+0.3 drag 570 540 570 620 0.25\n"
        "+0.1 drag sticker_box 360 790 1\n"
        "+0.1 drag 10 20 photo_frame 0.5\n"
        "start 1767225600\n");
    ASSERT_TRUE(script.errors.empty()) << script.errors.front();
    ASSERT_TRUE(script.hasSeed);
    EXPECT_EQ(script.seed, 7u);
    ASSERT_TRUE(script.hasStart);
    EXPECT_EQ(script.start, 1767225600);
    // The waits for a node and for idleness each open a part, which makes three. The seed and
    // start lines add neither a part nor a command.
    EXPECT_EQ(script.parts(), 3);
    const std::vector<Kind> kinds = {Kind::ExpectScene, Kind::UntilVisible, Kind::ExpectVisible, Kind::ExpectGoods,
                                     Kind::UntilIdle,   Kind::Drag,         Kind::Drag,          Kind::Drag};
    ASSERT_EQ(script.commands.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(script.commands[i].kind, kinds[i]) << i;
    EXPECT_EQ(script.commands[1].text, "menu01/button_pattern");
    EXPECT_DOUBLE_EQ(script.commands[1].timeout, 4.0);
    EXPECT_DOUBLE_EQ(script.commands[4].timeout, HostScript::kDefaultUntilTimeout);
    // The goods id is kept as text and only the count becomes a number.
    EXPECT_EQ(script.commands[3].text, "1001");
    EXPECT_EQ(script.commands[3].value, 1000);
    const HostCommand& points = script.commands[5];
    // Empty names mark a drag whose two ends are given as points. Either end may be a node
    // instead, as the next two drags show, and then its name is filled in.
    EXPECT_TRUE(points.text.empty() && points.toText.empty());
    EXPECT_FLOAT_EQ(points.to.y, 620);
    // For a drag the timeout field holds how long the movement lasts.
    EXPECT_DOUBLE_EQ(points.timeout, 0.25);
    EXPECT_EQ(script.commands[6].text, "sticker_box");
    EXPECT_FLOAT_EQ(script.commands[6].to.x, 360);
    EXPECT_EQ(script.commands[7].toText, "photo_frame");

    struct Bad {
        const char* line;
        const char* error;
    };
    // Each error is matched by a part of its message, so the line prefix and the rest of the
    // wording may differ. These scripts have no final newline, so a last line without one must be
    // read too.
    const Bad bad[] = {
        {"until visible", "until needs scene <number>, visible <node path> or idle"},
        {"until idle now", "until's timeout is a number"},
        {"until visible a//b 3", "until needs scene"},
        {"at 1 expect scene", "expect scene needs <number>"},
        {"at 1 expect goods 1001", "expect goods needs <id> <count of 0 or more>"},
        {"at 1 expect goods ../x 1", "expect goods needs"},
        {"at 1 expect goods 1001 -1", "expect goods needs"},
        {"at 1 expect money 1", "expect needs scene, visible or goods"},
        {"at 1 drag 1 2 3 4", "drag needs <from> <to> <seconds>"},
        {"at 1 drag 1 2 3 4 0", "a drag lasts above 0, up to 60 s"},
        {"at 1 drag 1 2 3 4 5 6", "drag needs"},
        {"seed -1", "seed needs a whole number"},
        {"seed 1.5", "seed needs a whole number"},
        {"start soon", "start needs unix seconds"},
    };
    for (const Bad& line : bad) {
        const HostScript read = HostScript::parse(line.line);
        ASSERT_EQ(read.errors.size(), 1u) << line.line;
        EXPECT_NE(read.errors[0].find(line.error), std::string::npos) << line.line << ": " << read.errors[0];
        EXPECT_TRUE(read.commands.empty()) << line.line;
    }
}

// Only the presence of both lines is checked, not their values, so changing either number in the
// job does not fail here.
TEST(HostScriptTest, TheMainJobFixesItsSeedAndStart) {
    const HostScript script = HostScript::load(std::string(SALON_SOURCE_DIR) + "/host/main_job.txt");
    EXPECT_TRUE(script.errors.empty()) << script.errors.front();
    EXPECT_TRUE(script.hasSeed);
    EXPECT_TRUE(script.hasStart) << "the wall clock, so every stamp and the randomize seed, repeats";
}

}  // namespace
TEST(HostScriptTest, VideoLinesNameTheStandInsOutcome) {
    const HostScript script = HostScript::parse("at 1 video rewarded\nat 1 video closed\n+1 video none\n");
    EXPECT_TRUE(script.errors.empty()) << script.errors.front();
    ASSERT_EQ(script.commands.size(), 3u);
    // The three outcomes share one kind and differ only in text, so the word itself selects what
    // happens.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(script.commands[i].kind, Kind::Video);
    EXPECT_EQ(script.commands[0].text, "rewarded");
    EXPECT_EQ(script.commands[1].text, "closed");
    EXPECT_EQ(script.commands[2].text, "none");
    // Exactly one known word is required: none, an unknown one and a word too many are each
    // refused.
    for (const std::string line : {"at 1 video", "at 1 video ok", "at 1 video rewarded twice"}) {
        const HostScript one = HostScript::parse(line + "\n");
        EXPECT_TRUE(one.commands.empty()) << line;
        EXPECT_EQ(one.errors.size(), 1u) << line;
    }
}
