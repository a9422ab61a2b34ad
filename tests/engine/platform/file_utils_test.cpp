#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine;
using salon_test::TempDir;

namespace {

// Marks every byte read, the way the scrambled-resource reader changes the whole-file read.
struct MarkingFileUtils : FileUtils {
    Data getDataFromFile(const std::string& filename) const override {
        Data stored = FileUtils::getDataFromFile(filename);
        return stored.isNull() ? Data() : Data("marked:" + stored.toString());
    }
};

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        files()->setResourceRoot(dir.path());
        files()->setSearchPaths({});
    }
    void TearDown() override {
        FileUtils::setDelegate(nullptr);
        files()->setSearchPaths({});
        files()->setResourceRoot("");
    }
    static FileUtils* files() { return FileUtils::getInstance(); }
    TempDir dir;
};

}  // namespace

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    dir.writeFile("hot/configXml/a.xml", "hot");
    dir.writeFile("pack/configXml/a.xml", "pack");
    dir.writeFile("pack/configXml/b.xml", "pack b");
    dir.writeFile("top.txt", "root");

    // No search paths: the resource root itself.
    EXPECT_EQ(files()->getStringFromFile("top.txt"), "root");
    EXPECT_EQ(files()->fullPathForFilename("configXml/a.xml"), "");

    files()->setSearchPaths({"pack"});
    EXPECT_EQ(files()->getStringFromFile("configXml/a.xml"), "pack");
    EXPECT_EQ(files()->fullPathForFilename("top.txt"), "");  // the root is no longer searched

    // The hot-update folder goes in front, and absolute search paths are taken as they are.
    files()->addSearchPath(dir.file("hot"), true);
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{dir.file("hot/"), "pack/"}));
    EXPECT_EQ(files()->getStringFromFile("configXml/a.xml"), "hot");
    EXPECT_EQ(files()->fullPathForFilename("configXml/b.xml"), dir.file("pack/configXml/b.xml"));
    files()->addSearchPath("");
    EXPECT_EQ(files()->getStringFromFile("top.txt"), "root");

    // Absolute paths pass when they exist; missing names give "".
    EXPECT_EQ(files()->fullPathForFilename(dir.file("top.txt")), dir.file("top.txt"));
    EXPECT_EQ(files()->fullPathForFilename(dir.file("none.txt")), "");
    EXPECT_EQ(files()->fullPathForFilename(""), "");

    EXPECT_TRUE(files()->isFileExist("configXml/b.xml"));
    EXPECT_FALSE(files()->isFileExist("configXml"));  // a folder is not a file
    EXPECT_TRUE(files()->isDirectoryExist("configXml"));
    EXPECT_FALSE(files()->isDirectoryExist("configXml/b.xml"));
    EXPECT_EQ(files()->getFileSize("configXml/b.xml"), 6);
    EXPECT_EQ(files()->getFileSize("configXml/none.xml"), -1);
}

TEST_F(FileUtilsTest, CachedLookupsFollowConfigurationChangesAndPurges) {
    dir.writeFile("hot/a.png", "hot");
    dir.writeFile("pack/a.png", "pack");
    files()->setSearchPaths({"hot", "pack"});
    EXPECT_EQ(files()->getStringFromFile("a.png"), "hot");
    files()->setSearchPaths({"pack"});
    EXPECT_EQ(files()->getStringFromFile("a.png"), "pack");
    files()->setSearchPaths({"hot", "pack"});
    EXPECT_EQ(files()->getStringFromFile("a.png"), "hot");

    // A removed file stays cached until the purge; then the next match is found.
    ASSERT_TRUE(files()->removeFile(dir.file("hot/a.png")));
    EXPECT_FALSE(files()->isFileExist("a.png"));
    files()->purgeCachedEntries();
    EXPECT_EQ(files()->getStringFromFile("a.png"), "pack");
    // A miss is never cached: a file that appears later is found at once.
    EXPECT_EQ(files()->fullPathForFilename("new.png"), "");
    dir.writeFile("pack/new.png", "new");
    EXPECT_EQ(files()->getStringFromFile("new.png"), "new");
}

TEST_F(FileUtilsTest, OnlyTheByteReadChangesUnderADelegate) {
    dir.writeFile("game/json/layout.json", "{}");
    files()->setSearchPaths({"game"});
    auto* marking = new MarkingFileUtils();
    FileUtils::setDelegate(marking);
    ASSERT_EQ(FileUtils::getInstance(), marking);
    // The delegate inherits the configuration of the utility it replaces.
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{"game/"}));
    EXPECT_EQ(files()->getResourceRoot(), dir.path() + "/");

    EXPECT_EQ(files()->getDataFromFile("json/layout.json").toString(), "marked:{}");
    EXPECT_EQ(files()->getStringFromFile("json/layout.json"), "{}");
    size_t size = 0;
    unsigned char* buffer = files()->getFileData("json/layout.json", "rb", &size);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), "{}");
    std::free(buffer);

    // Back to a default one, which keeps the configuration.
    FileUtils::setDelegate(nullptr);
    EXPECT_EQ(files()->getDataFromFile("json/layout.json").toString(), "{}");
}

TEST_F(FileUtilsTest, MissingFilesReadAsEmpty) {
    dir.writeFile("empty.txt", "");
    for (const char* name : {"missing.txt", "empty.txt", "", "."}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(files()->getDataFromFile(name).isNull());
        EXPECT_EQ(files()->getStringFromFile(name), "");
        size_t size = 99;
        EXPECT_EQ(files()->getFileData(name, "r", &size), nullptr);
        EXPECT_EQ(size, 0u);
    }
}

TEST_F(FileUtilsTest, WritablePathAndFolders) {
    std::string writable = dir.file("data/writable");
    files()->setWritablePath(writable);
    EXPECT_FALSE(files()->isDirectoryExist(writable));
    EXPECT_EQ(files()->getWritablePath(), writable + "/");
    EXPECT_TRUE(files()->isDirectoryExist(writable));
    EXPECT_EQ(files()->getCachesPath(), writable + "/");

    std::string nested = files()->getWritablePath() + "12/Chapters/";
    EXPECT_TRUE(files()->createDirectory(nested));
    EXPECT_TRUE(files()->createDirectory(nested));  // already there
    ASSERT_TRUE(files()->writeStringToFile("design", nested + "3.data"));
    ASSERT_TRUE(files()->writeStringToFile("design 2", nested + "3.data"));
    // Written through a temporary file and a rename: nothing else is left behind.
    EXPECT_EQ(files()->listFiles(nested), (std::vector<std::string>{nested + "3.data"}));
    EXPECT_EQ(files()->getStringFromFile(nested + "3.data"), "design 2");
    EXPECT_TRUE(files()->renameFile(nested + "3.data", nested + "4.data"));
    EXPECT_TRUE(files()->isFileExist(nested + "4.data"));

    // A file in the way of a folder, and a write into a missing folder, fail without a crash.
    EXPECT_FALSE(files()->createDirectory(nested + "4.data/sub"));
    LogCapture capture;
    EXPECT_FALSE(files()->writeStringToFile("x", files()->getWritablePath() + "no/such/folder/f"));
    EXPECT_TRUE(capture.contains("cannot write"));

    EXPECT_TRUE(files()->removeDirectory(files()->getWritablePath() + "12"));
    EXPECT_FALSE(files()->isDirectoryExist(nested));
    // Removed behind its back, the writable folder is made again.
    EXPECT_TRUE(files()->removeDirectory(writable));
    EXPECT_EQ(files()->getWritablePath(), writable + "/");
    EXPECT_TRUE(files()->isDirectoryExist(writable));
}

// A relative resource root is taken from the working folder, so a full path handed out
// once resolves to the same file when it is looked up again (image and font loads do that).
TEST_F(FileUtilsTest, RelativeResourceRootGivesFullPathsThatResolveAgain) {
    dir.writeFile("pack/base/none.png", "png");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    files()->setResourceRoot("pack");
    std::string full = files()->fullPathForFilename("base/none.png");
    EXPECT_EQ(full, dir.path() + "/pack/base/none.png");
    EXPECT_EQ(files()->getDataFromFile(full).toString(), "png");
    ASSERT_EQ(chdir(cwd), 0);
}
