// The replay log: what it writes carries no secret, and what it writes is what --replay reads
// back (inputs at their frames, the seed, the start and the end); the contact sheet's scaling.
#include "ContactSheet.h"
#include "ReplayLog.h"

#include "game/manager/LiveSettings.h"
#include "network/NetworkSettings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReplayLogTest, MasksPasswordsTokensAndEveryKeyOfThePack) {
    // Both secrets are read from the current settings instead of being written here, so the cases
    // follow whatever keys the settings hold.
    const std::string key = NetworkSettings::current().aesKey;
    const std::string sign = LiveSettings::current().trackingSignKey;
    struct Case {
        std::string text;
        std::string kept;    // still there
        std::string masked;  // gone
    };
    // Each text must keep one part and lose another: the kept part shows that the line survives
    // around the mask, which a check for the missing secret alone would not. The last case has no
    // secret in it, so its masked string is a byte that does not occur in the text and only the
    // kept part is really tested.
    const Case cases[] = {
        {R"(request /alogin {"data":{"code":100001,"pw":"s3cret-pw"},"token":"77aa"} rt=0)", R"("pw":"***")",
         "s3cret-pw"},
        {R"(request /getsave {"data":{"code":1},"token":"9911223344"} rt=0)", R"("token":"***")", "9911223344"},
        {R"(bridge zq/utils/ZQUtils.cpp_actionvoid 7 "init:)" + key + "\"", "init:***", key},
        {"bridge native x.y 0 \"" + sign + "|" + sign + "\"", "***|***", sign},
        {"input text Mia Rose", "Mia Rose", "\x01"},
    };
    for (const Case& c : cases) {
        const std::string masked = ReplayLog::mask(c.text);
        EXPECT_NE(masked.find(c.kept), std::string::npos) << masked;
        EXPECT_EQ(masked.find(c.masked), std::string::npos) << masked;
    }
}

TEST(ReplayLogTest, ReadsBackTheInputsAtTheirFramesWithTheSeedStartAndEnd) {
    salon_test::TempDir dir;
    HostScript script;
    script.hasSeed = true;
    script.seed = 42;
    script.hasStart = true;
    script.start = 1767225600;
    {
        // The block ends the log's life before the file is read back below.
        ReplayLog log;
        ASSERT_TRUE(log.open(dir.file("replay.log"), script, 720, 1280));
        log.write(0, 0.0, "input server package 1.0.1");
        log.write(3, 0.05, "scene 14 update");
        log.write(222, 3.7, "input tap 360.25 620");
        log.write(223, 3.7, "request /getaddr {\"data\":{}} rt=0 status=200");
        log.write(300, 5.0, "input text Mia Rose");
        log.write(301, 5.0, "input clock +18000s");
        log.write(302, 18005.0, "input touch move 0 570 612.5");
        log.write(400, 18006.0, "end");
    }
    const Replay replay = readReplay(dir.file("replay.log"));
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(replay.errors.empty()) << replay.errors.front();
    EXPECT_TRUE(replay.script.hasSeed);
    EXPECT_EQ(replay.script.seed, 42u);
    EXPECT_EQ(replay.script.start, 1767225600);
    ASSERT_TRUE(replay.script.hasEnd);
    // The end comes from frame 400, not from the 18006.0 written beside it. Those seconds include
    // the 18000 s clock jump; the pairs before it, such as 300 and 5.0, run at 60 frames a second.
    EXPECT_DOUBLE_EQ(replay.script.end, frameSeconds(400));
    const auto& commands = replay.script.commands;
    // Eight lines were written and three are left out: the scene, the request and the end. This is
    // an ASSERT because the lines below index the list up to 4.
    ASSERT_EQ(commands.size(), 5u) << "inputs only: scenes, requests and the end are the run's answers";
    EXPECT_EQ(commands[0].kind, HostCommand::Kind::Server);
    EXPECT_EQ(commands[1].kind, HostCommand::Kind::Tap);
    EXPECT_DOUBLE_EQ(commands[1].at, frameSeconds(222));
    EXPECT_FLOAT_EQ(commands[1].point.x, 360.25f);
    EXPECT_EQ(commands[2].text, "Mia Rose");
    EXPECT_DOUBLE_EQ(commands[3].timeout, 18000.0);
    EXPECT_EQ(commands[4].kind, HostCommand::Kind::TouchMove);
    EXPECT_FLOAT_EQ(commands[4].point.y, 612.5f);

    // A log cut short (a run that crashed) has no end: it is not played.
    const std::string cut = dir.writeFile("cut.log", "seed 1\n000001 0.017 input back\n");
    EXPECT_FALSE(readReplay(cut).errors.empty());
    // A file that cannot be found is reported through the same errors list as a log without an
    // end.
    EXPECT_FALSE(readReplay(dir.file("missing.log")).errors.empty());
}

TEST(ContactSheetTest, ScalingAveragesTheBlocksAndTheSheetIsWritten) {
    // 4 x 2 pixels: a black and a white 2 x 2 block become one black and one white pixel.
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[4 * 2 * 4]);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Four bytes a pixel, rows without padding: x = 2, y = 1 starts at byte (1 * 4 + 2) *
            // 4 = 24.
            unsigned char* p = pixels.get() + (y * 4 + x) * 4;
            p[0] = p[1] = p[2] = x < 2 ? 0 : 255;
            p[3] = 255;
        }
    }
    engine::Image image;
    // The buffer is moved into the image, so pixels must not be used after this line.
    ASSERT_TRUE(image.adoptRawData(std::move(pixels), 4, 2, false));
    engine::RefPtr<engine::Image> scaled = scaleDown(image, 2, 1);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->getData()[0], 0);
    // Byte 4 is the first channel of the second pixel.
    EXPECT_EQ(scaled->getData()[4], 255);
    EXPECT_FALSE(scaleDown(image, 0, 1));

    salon_test::TempDir dir;
    ContactSheet sheet;
    EXPECT_FALSE(sheet.write(dir.file("empty.png"))) << "no screenshots, no sheet";
    sheet.add(1, 14, "02_update", image);
    sheet.add(2, -1, "final", image);
    ASSERT_TRUE(sheet.write(dir.file("sheet.png")));
    engine::Image written;
    ASSERT_TRUE(written.initWithImageFile(dir.file("sheet.png"), false));
    // Both shots stand side by side, each taking a thumbnail's width plus 6 pixels.
    EXPECT_EQ(written.getWidth(), 2 * (ContactSheet::kThumbWidth + 6));
}

}  // namespace
