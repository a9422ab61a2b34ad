/*
 * Checks the ZQUtils helpers for paths, folders and file copying against real files as well as
 * plain strings. WritableFolderTest points the shared FileUtils instance at a folder inside a
 * scratch folder and puts the old path back afterwards, so tests that touch the disk build on it.
 * The ZQUtilsPaths tests only take strings apart and need no fixture. ShellFolderTest scripts an
 * answer in JavaBridge instead, then checks both the request that was sent and the names that came
 * back.
 */
#include "framework/utils/ZQUtils.h"

#include "support/TempDir.h"
#include "support/UtilsFixture.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using engine::FileUtils;

// A path that does not exist and a path that is a plain file both give false, so a negative check
// covers either case.
bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder inside a scratch folder as the writable folder, so an escape to its parent lands
// where the test can see it (and nowhere shared, such as /tmp).
class WritableFolderTest : public ::testing::Test {
protected:
    // The old path must be read before the new one is set, or TearDown would put the scratch
    // folder back. The root ends in a slash because the tests append names to it directly and
    // compare results with it.
    void SetUp() override {
        _previous = FileUtils::getInstance()->getWritablePath();
        _root = _scratch.path() + "/writable/";
        FileUtils::getInstance()->setWritablePath(_root);
    }
    void TearDown() override { FileUtils::getInstance()->setWritablePath(_previous); }

    // The name is relative to the writable folder. The "writable/" here must stay the same folder
    // as the one in _root, since tests mix both ways of building a path.
    std::string write(const std::string& name, const std::string& text) {
        return _scratch.writeFile("writable/" + name, text);
    }

    salon_test::TempDir _scratch;
    std::string _previous;
    std::string _root;
};

}  // namespace

TEST_F(WritableFolderTest, SubFoldersAreCreatedLevelByLevel) {
    // A null or empty sub-folder means the writable folder itself. Other results end in exactly
    // one slash, whether or not the argument had one.
    EXPECT_EQ(ZQUtils::getWritableFolderPath(nullptr), _root);
    EXPECT_EQ(ZQUtils::getWritableFolderPath(""), _root);
    EXPECT_EQ(ZQUtils::getWritableFolderPath("a/b"), _root + "a/b/");
    EXPECT_TRUE(isDirectory(_root + "a"));
    EXPECT_TRUE(isDirectory(_root + "a/b"));
    EXPECT_EQ(ZQUtils::getWritableFolderPath("a/b/"), _root + "a/b/");
    EXPECT_EQ(ZQUtils::getCachesFolderPath("c"), _root + "c/");
    // A "." segment is accepted and stays in the returned text; the path is not normalised.
    EXPECT_EQ(ZQUtils::getWritableFolderPath("./d"), _root + "./d/");
}

TEST_F(WritableFolderTest, SubFoldersThatCouldLeaveTheFolderAreRefused) {
    for (const char* sub : {"..", "../x", "a/../../x", "a/..", "/etc", "/", "a//b", "//"}) {
        // A new capture for each path keeps the message of an earlier refusal from satisfying this
        // check.
        engine::LogCapture log;
        // A refusal falls back to the writable folder rather than to an empty string. Refused are
        // ".." segments, a leading slash and empty segments, even for "a/..", which would only
        // lead back to the root.
        EXPECT_EQ(ZQUtils::getWritableFolderPath(sub), _root) << sub;
        EXPECT_TRUE(log.contains("refused sub-folder", "ZQUtils")) << sub;
    }
    // Both "../x" and "a/../../x" would resolve to this folder beside the writable one.
    EXPECT_FALSE(isDirectory(_scratch.path() + "/x"));
    // Three of the refused paths start with "a", so this shows that the whole path is judged
    // before its first level is created.
    EXPECT_FALSE(isDirectory(_root + "a"));
}

TEST(ZQUtilsPaths, SafeNamesAndRelativePaths) {
    EXPECT_TRUE(ZQUtils::isSafeRelativePath("a"));
    EXPECT_TRUE(ZQUtils::isSafeRelativePath("a/b.c/"));
    // Two dots are refused only as a whole segment, not as part of a longer name.
    EXPECT_TRUE(ZQUtils::isSafeRelativePath("..a/b.."));
    EXPECT_FALSE(ZQUtils::isSafeRelativePath(""));
    EXPECT_FALSE(ZQUtils::isSafeRelativePath("a/../b"));
    EXPECT_FALSE(ZQUtils::isSafeRelativePath("/a"));
    // One trailing slash is allowed, as in "a/b.c/" above, but a second one makes an empty
    // segment.
    EXPECT_FALSE(ZQUtils::isSafeRelativePath("a//"));

    EXPECT_TRUE(ZQUtils::isSafeFileName("12.png"));
    EXPECT_TRUE(ZQUtils::isSafeFileName("..png"));
    for (const char* name : {"", ".", "..", "a/b", "/a"}) EXPECT_FALSE(ZQUtils::isSafeFileName(name)) << name;
}

TEST_F(WritableFolderTest, CopyKeepsEveryByteAndMissingSourceTouchesNothing) {
    // The explicit length of 6 is needed because the zero byte would otherwise end the string
    // after "a". The line ending and the 0xff byte would reveal a copy made in text mode or
    // through a character conversion.
    const std::string bytes("a\0b\r\n\xff", 6);
    const std::string from = write("from.bin", bytes);
    // The old target is longer than the source, so a copy that did not truncate it would leave a
    // visible tail.
    const std::string to = write("to.bin", "old and longer content");
    EXPECT_TRUE(ZQUtils::copyFile(from.c_str(), to.c_str()));
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(to), bytes);

    // Opening the target for writing before the source is known to exist would empty this file.
    const std::string kept = write("kept.bin", "keep me");
    EXPECT_FALSE(ZQUtils::copyFile((_root + "missing.bin").c_str(), kept.c_str()));
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(kept), "keep me");

    EXPECT_TRUE(ZQUtils::fileExists(to.c_str()));
    // Zero means success here, the reverse of the bool helpers around it; deleting a path that is
    // already gone gives a nonzero result.
    EXPECT_EQ(ZQUtils::deleteFile(to.c_str()), 0);
    EXPECT_FALSE(ZQUtils::fileExists(to.c_str()));
    EXPECT_NE(ZQUtils::deleteFile(to.c_str()), 0);
}

TEST(ZQUtilsPaths, NamesNumbersAndFolders) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        int number;
    };
    // The number needs both a slash and a dot: "12.png" has no folder and "a/b/7" no extension, so
    // both give -1. In "a.d/x" the only dot is in the folder, which gives 0 instead. Leading zeros
    // are dropped, so "003" is 3.
    const std::vector<Case> cases = {
        {"frames/12.png", "frames/", "12.png", 12},
        {"12.png", "", "12.png", -1},
        {"a/b/", "a/b/", "", -1},
        {"a/b/7", "a/b/", "7", -1},
        {"a.d/x", "a.d/", "x", 0},
        {"/abs/003.jpg", "/abs/", "003.jpg", 3},
        {"", "", "", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZQUtils::getFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(ZQUtils::getFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ZQUtils::getFileNameNo(c.path), c.number) << c.path;
    }
}

TEST(ZQUtilsPaths, ResolutionSuffixes) {
    struct Case {
        const char* file;
        const char* suffix;
        const char* removed;
        const char* added;  // with extra "_2"
    };
    const std::vector<Case> cases = {
        {"img/btn_hd.png", "_hd", "img/btn.png", "img/btn_hd_2.png"},
        {"img/btn.png", "_hd", "img/btn.png", "img/btn_hd_2.png"},
        {"img_hd/btn.png", "_hd", "img_hd/btn.png", "img_hd/btn_hd_2.png"},  // only in the file name
        {"btn.png_hd", "_hd", "btn.png", "btn_hd_2.png"},  // suffix after the extension: cut to the end
        {"btn_hd", "_hd", "btn_hd", "btn_hd"},             // no extension: nothing to do
        {"a.b/btn_hd.png", "_hd", "a.b/btn.png", "a.b/btn_hd_2.png"},
    };
    // Adding does not double a suffix that is already there: "img/btn_hd.png" and "img/btn.png"
    // both become "img/btn_hd_2.png".
    for (const Case& c : cases) {
        EXPECT_EQ(ZQUtils::removeFileSuffix(c.file, c.suffix), c.removed) << c.file;
        EXPECT_EQ(ZQUtils::addFileSuffix(c.file, c.suffix, "_2"), c.added) << c.file;
    }
    EXPECT_EQ(ZQUtils::addFileSuffix("img/btn.png", "_hd"), "img/btn_hd.png");
    // A number as the extra part is written straight after the suffix, without a separator.
    EXPECT_EQ(ZQUtils::addFileSuffix("img/btn.png", "_s", 3), "img/btn_s3.png");
}

TEST_F(WritableFolderTest, LocalFolderListingSkipsHiddenFilesAndFolders) {
    write("b.png", "b");
    write("a.png", "a");
    write("c.txt", "c");
    write(".hidden.png", "h");
    // The folder's name matches the ".png" filter, so its absence from the lists shows that
    // folders are skipped by type and not by name.
    ASSERT_TRUE(FileUtils::getInstance()->createDirectory(_root + "sub.png"));
    const std::string folder = _scratch.path() + "/writable";

    Strings ascending;
    // The last argument picks the order: 1 sorts ascending, 2 descending. The folder is passed
    // without a trailing slash and the results still have one before each name.
    ZQUtils::getFolderFiles(folder.c_str(), ascending, ".png", 1);
    EXPECT_EQ(ascending, (Strings{folder + "/a.png", folder + "/b.png"}));

    // Results are added to what the list already holds; the earlier entry is not cleared.
    Strings descending{"z-kept"};
    ZQUtils::getFolderFiles(folder.c_str(), descending, ".png", 2);
    EXPECT_EQ(descending, (Strings{"z-kept", folder + "/b.png", folder + "/a.png"}));

    Strings all;
    ZQUtils::getFolderFiles(folder.c_str(), all, "", 1);
    // An empty extension matches every name, which leaves a.png, b.png and c.txt.
    EXPECT_EQ(all.size(), 3u);

    // The entries are deliberately out of order: a missing folder must leave the list alone,
    // without even sorting it.
    Strings unsorted{"b", "a"};
    ZQUtils::getFolderFiles((_root + "missing").c_str(), unsorted, ".png", 1);
    EXPECT_EQ(unsorted, (Strings{"b", "a"}));
}

namespace {
class ShellFolderTest : public salon_test::UtilsTest {};
}  // namespace

TEST_F(ShellFolderTest, OtherFoldersAreListedByTheShellAndItsNamesChecked) {
    // Each name counts only once its "|" is reached. The refused ones are "../up.png",
    // "sub/c.png", the empty name between two bars and ".", which makes the four log entries
    // below; "tail.png" has no bar and is dropped without a message.
    engine::JavaBridge::setActionAnswer(28, "b.png|a.png|../up.png|sub/c.png||.|tail.png");
    engine::LogCapture log;
    Strings out;
    ZQUtils::getFolderFiles("/sdcard/DCIM", out, ".png", 1);
    EXPECT_EQ(sent(28), Strings{"/sdcard/DCIM|.png"});
    // A name not followed by "|" is ignored; names that would leave the folder are refused.
    EXPECT_EQ(out, (Strings{"/sdcard/DCIM/a.png", "/sdcard/DCIM/b.png"}));
    EXPECT_EQ(log.count("refused file name"), 4u);

    // A null extension together with an empty answer must give an empty list, not one empty name.
    Strings nothing;
    engine::JavaBridge::setActionAnswer(28, "");
    ZQUtils::getFolderFiles("/sdcard/DCIM", nothing, nullptr, 2);
    EXPECT_TRUE(nothing.empty());
}
