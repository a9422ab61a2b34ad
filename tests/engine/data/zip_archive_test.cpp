// Zip packages: entry names that could leave the target folder, streamed extraction with its
// CRC and size checks, and files that are not whole zips.
#include "engine/data/ZipArchive.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

using salon_test::readFile;
using salon_test::exists;

using engine::ZipArchive;
using engine::ZipWriter;

TEST(ZipArchiveTest, EntryNamesThatCouldLeaveTheFolderAreUnsafe) {
    struct Case {
        const char* name;
        bool safe;
    };
    // Dots inside a path part are fine, so a.b and c..d pass, while a part that is exactly . or ..
    // fails wherever it stands. A trailing slash marks a folder and is allowed, but a lone slash
    // or an empty part as in a//b is not.
    const Case cases[] = {
        {"configXml/Energy.xml", true}, {"a", true},          {"game/ui/", true},     {"a.b/c..d/e", true},
        {"", false},                    {"../x", false},      {"..", false},          {"/abs", false},
        {"a/../../b", false},           {"a/..", false},      {"a\\b", false},        {"..\\x", false},
        {"C:x", false},                 {"c:/windows", false}, {"a//b", false},       {"./a", false},
        {"a/./b", false},               {"/", false},          {"a\nb", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ZipArchive::isSafeEntryName(c.name), c.safe) << "\"" << c.name << "\"";
    // The length has to be given: built from the bare literal, the string would end at the NUL and
    // become a, which the table lists as safe.
    EXPECT_FALSE(ZipArchive::isSafeEntryName(std::string("a\0b", 3))) << "a NUL inside the name";
    EXPECT_FALSE(ZipArchive::isSafeEntryName(std::string(5000, 'a')));
}

TEST(ZipArchiveTest, EntriesAreListedAndExtractedWhole) {
    salon_test::TempDir dir;
    const std::string big(300 * 1024, 'x');  // several read chunks
    {
        // The writer lives in its own block, so it is closed and destroyed before the same file is
        // opened for reading.
        std::unique_ptr<ZipWriter> writer = ZipWriter::create(dir.file("p.zip"));
        ASSERT_TRUE(writer);
        EXPECT_TRUE(writer->add("configXml/Energy.xml", "<XML_TABLE/>"));
        EXPECT_TRUE(writer->add("game/", ""));
        EXPECT_TRUE(writer->add("game/big.bin", big, 0));
        EXPECT_TRUE(writer->add("empty.txt", ""));
        EXPECT_TRUE(writer->close());
    }
    std::unique_ptr<ZipArchive> zip = ZipArchive::open(dir.file("p.zip"));
    ASSERT_TRUE(zip);
    ASSERT_EQ(zip->entries().size(), 4u);
    EXPECT_EQ(zip->entries()[0].name, "configXml/Energy.xml");
    EXPECT_TRUE(zip->entries()[1].isDirectory());
    EXPECT_EQ(zip->entries()[2].size, big.size());
    EXPECT_EQ(zip->find("game/big.bin"), 2);
    EXPECT_EQ(zip->find("game/missing"), -1);

    std::string text;
    ASSERT_TRUE(zip->read(0, text));
    EXPECT_EQ(text, "<XML_TABLE/>");
    // The entry holds 307200 bytes and the cap is 1024, so read must refuse rather than return a
    // shortened text.
    EXPECT_FALSE(zip->read(2, text, 1024)) << "larger than allowed";
    // The loop includes the folder entry game/, so extractToFile also has to succeed for a name
    // that ends in a slash.
    for (size_t i = 0; i < zip->entries().size(); ++i) {
        ASSERT_TRUE(zip->extractToFile(i, dir.file("out/" + zip->entries()[i].name))) << i;
    }
    EXPECT_EQ(readFile(dir.file("out/game/big.bin")), big);
    EXPECT_EQ(readFile(dir.file("out/empty.txt")), "");
    // Four entries give indexes 0 to 3, so 9 is out of range and must come back as a failure.
    EXPECT_FALSE(zip->extract(9, [](const char*, size_t) { return true; }));
    // A sink that stops fails the extraction.
    EXPECT_FALSE(zip->extract(2, [](const char*, size_t) { return false; }));
}

TEST(ZipArchiveTest, DamagedOrCutArchivesFailWithoutGivingOtherBytes) {
    salon_test::TempDir dir;
    const std::string content(64 * 1024, 'q');
    {
        std::unique_ptr<ZipWriter> writer = ZipWriter::create(dir.file("p.zip"));
        ASSERT_TRUE(writer && writer->add("a.bin", content, 0) && writer->close());
    }
    std::string bytes = readFile(dir.file("p.zip"));
    // A byte of the stored data changed: the CRC check fails and the partial file goes.
    std::string damaged = bytes;
    // A zip local header takes 30 bytes and the name a.bin another 5, so offset 100 lies in the
    // run of q bytes. The central directory is untouched, which is why open still succeeds and the
    // change shows up at extraction.
    damaged[100] = 'Z';
    dir.writeFile("damaged.zip", damaged);
    std::unique_ptr<ZipArchive> zip = ZipArchive::open(dir.file("damaged.zip"));
    ASSERT_TRUE(zip);
    EXPECT_FALSE(zip->extractToFile(0, dir.file("out/a.bin")));
    EXPECT_FALSE(exists(dir.file("out/a.bin")));
    // Cut short (no central directory), empty, or not a zip at all.
    dir.writeFile("cut.zip", bytes.substr(0, bytes.size() / 2));
    dir.writeFile("empty.zip", "");
    dir.writeFile("text.zip", "this is not a zip file at all, only text");
    // Nothing writes missing.zip, so the list also covers a path without a file.
    for (const char* name : {"cut.zip", "empty.zip", "text.zip", "missing.zip"}) {
        EXPECT_FALSE(ZipArchive::open(dir.file(name))) << name;
    }
}

}  // namespace
