/*
 * Exercises the UserDefault settings store and the file lookups of FileUtils against a real
 * temporary folder. A restart is imitated by destroying the UserDefault singleton and fetching it
 * again, which makes it read the file anew; what was set but not flushed is gone by then. Both
 * classes are singletons shared by the tests, so the fixture points them at a new folder each time
 * and a pointer obtained before destroyInstance() must be fetched again.
 */
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace engine;

namespace {
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() writes the final name over the X characters, so the template has to be a
        // writable array.
        char tmpl[] = "/tmp/salon-settings-XXXXXX";
        dir_ = mkdtemp(tmpl);
        FileUtils::getInstance()->setWritablePath(dir_);
        // Drops an instance left by an earlier test, whose values would otherwise show up in this
        // one.
        UserDefault::destroyInstance();
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        FileUtils::getInstance()->removeDirectory(dir_);
    }
    std::string dir_;
};
}  // namespace

TEST_F(SettingsTest, RoundTripAcrossInstances) {
    auto* ud = UserDefault::getInstance();
    // Nothing is stored yet, so the default comes back. Storing false and asking again with the
    // default true then proves that the stored value wins.
    EXPECT_TRUE(ud->getBoolForKey("isBGMusicMute", true));
    ud->setBoolForKey("isBGMusicMute", false);
    ud->setIntegerForKey("LanguageType", 9);
    // The settings file separates fields by tabs and entries by newlines, so these characters
    // survive only if they are escaped on writing and restored on reading.
    ud->setStringForKey("loginName", "tab\there\nnew\\line");
    ud->setFloatForKey("volume", 0.25f);
    ASSERT_TRUE(ud->flush());
    UserDefault::destroyInstance();
    ud = UserDefault::getInstance();
    EXPECT_FALSE(ud->getBoolForKey("isBGMusicMute", true));
    EXPECT_EQ(ud->getIntegerForKey("LanguageType", -1), 9);
    EXPECT_EQ(ud->getStringForKey("loginName"), "tab\there\nnew\\line");
    EXPECT_FLOAT_EQ(ud->getFloatForKey("volume"), 0.25f);
    EXPECT_EQ(ud->getIntegerForKey("missing", -1), -1);
}

TEST_F(SettingsTest, DamagedFileLoadsEmptyAndIsLogged) {
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("not a settings file\n\x01\x02", dir_ + "/UserDefault.txt"));
    // Opened before the first getInstance(), so that the message is caught whichever call loads
    // the file.
    LogCapture capture;
    auto* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("LanguageType", -1), -1);
    EXPECT_TRUE(capture.contains("damaged"));
}

TEST_F(SettingsTest, FileLookupsThroughSearchPaths) {
    auto* fu = FileUtils::getInstance();
    ASSERT_TRUE(fu->createDirectory(dir_ + "/hot/configXml"));
    ASSERT_TRUE(fu->createDirectory(dir_ + "/pack/configXml"));
    ASSERT_TRUE(fu->writeStringToFile("hot", dir_ + "/hot/configXml/a.xml"));
    ASSERT_TRUE(fu->writeStringToFile("pack", dir_ + "/pack/configXml/a.xml"));
    ASSERT_TRUE(fu->writeStringToFile("only", dir_ + "/pack/configXml/b.xml"));
    fu->setResourceRoot(dir_);
    // "pack" is relative and is resolved against the resource root, while the hot folder is
    // absolute and goes to the front. The order is hot, then pack: a.xml exists in both and comes
    // from hot, b.xml is found in pack.
    fu->setSearchPaths({"pack"});
    fu->addSearchPath(dir_ + "/hot", true);
    EXPECT_EQ(fu->getStringFromFile("configXml/a.xml"), "hot");
    EXPECT_EQ(fu->getDataFromFile("configXml/b.xml").toString(), "only");
    // A file that is in neither folder gives an empty path and null data.
    EXPECT_EQ(fu->fullPathForFilename("configXml/none.xml"), "");
    EXPECT_TRUE(fu->getDataFromFile("configXml/none.xml").isNull());
    EXPECT_TRUE(fu->isDirectoryExist("configXml"));
    // FileUtils outlives the test, and its paths would otherwise go on pointing into a folder that
    // TearDown removes.
    fu->setSearchPaths({});
    fu->setResourceRoot("");
}

TEST_F(SettingsTest, OnlyFlushedValuesSurviveARestart) {
    auto* ud = UserDefault::getInstance();
    ud->setStringForKey("loginName", "1234");
    ud->setIntegerForKey("CUR_VER_CODE", 7);
    ASSERT_TRUE(ud->flush());
    ud->setIntegerForKey("CUR_VER_CODE", 8);  // not flushed
    ud->setBoolForKey("evaluation", true);    // not flushed
    UserDefault::destroyInstance();

    ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getStringForKey("loginName"), "1234");
    // The 8 was set after the flush, so the file still holds 7.
    EXPECT_EQ(ud->getIntegerForKey("CUR_VER_CODE"), 7);
    EXPECT_FALSE(ud->hasKey("evaluation"));
    ud->deleteValueForKey("loginName");
    // A deletion needs a flush as well, or the key would be back after the restart.
    ASSERT_TRUE(ud->flush());
    UserDefault::destroyInstance();
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("loginName"));
    EXPECT_TRUE(UserDefault::getInstance()->hasKey("CUR_VER_CODE"));
    // Nothing but the settings file is left in the writable folder.
    EXPECT_EQ(FileUtils::getInstance()->listFiles(dir_), (std::vector<std::string>{dir_ + "/UserDefault.txt"}));
}

TEST_F(SettingsTest, GettersConvertBetweenKinds) {
    auto* ud = UserDefault::getInstance();
    ud->setFloatForKey("f", 2.9f);
    ud->setDoubleForKey("huge", 1e20);
    ud->setDoubleForKey("tiny", -1e20);
    ud->setStringForKey("s", "12");
    ud->setStringForKey("word", "true");
    ud->setIntegerForKey("i", 3);
    ud->setBoolForKey("b", true);
    ASSERT_TRUE(ud->flush());
    UserDefault::destroyInstance();  // the same answers after a re-read
    ud = UserDefault::getInstance();
    // 2.9 is cut to 2, not rounded to 3, and values beyond the range of int stop at its limits:
    // 1e20 gives INT_MAX and -1e20 gives INT_MIN.
    EXPECT_EQ(ud->getIntegerForKey("f"), 2);
    EXPECT_EQ(ud->getIntegerForKey("huge"), INT_MAX);
    EXPECT_EQ(ud->getIntegerForKey("tiny"), INT_MIN);
    EXPECT_EQ(ud->getIntegerForKey("s"), 12);
    EXPECT_EQ(ud->getIntegerForKey("b"), 1);
    EXPECT_TRUE(ud->getBoolForKey("word"));
    EXPECT_TRUE(ud->getBoolForKey("i"));
    EXPECT_DOUBLE_EQ(ud->getDoubleForKey("i"), 3.0);
    EXPECT_FLOAT_EQ(ud->getFloatForKey("f"), 2.9f);
    EXPECT_EQ(ud->getStringForKey("i"), "3");
    EXPECT_EQ(ud->getStringForKey("b"), "true");
}

TEST_F(SettingsTest, DamagedFileIsKeptAsideAndReplacedByTheNextFlush) {
    // The header and the LanguageType entry are well formed; the last line is not. One bad line
    // rejects the whole file, so even the 3 is not loaded.
    const std::string damaged = "#salon-settings 1\ni\tLanguageType\t3\nx\tbroken line\n";
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(damaged, dir_ + "/UserDefault.txt"));
    LogCapture capture;
    auto* ud = UserDefault::getInstance();
    EXPECT_FALSE(ud->hasKey("LanguageType"));
    EXPECT_TRUE(capture.contains("damaged"));
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(dir_ + "/UserDefault.txt.damaged"), damaged);

    ud->setIntegerForKey("LanguageType", 0);
    ASSERT_TRUE(ud->flush());
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("LanguageType", -1), 0);
    // The flush writes a new settings file and leaves the copy set aside as it was.
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(dir_ + "/UserDefault.txt.damaged"), damaged);
}

TEST_F(SettingsTest, AFailedFlushReportsFalse) {
    auto* ud = UserDefault::getInstance();
    ud->setIntegerForKey("k", 1);
    // With the folder gone the flush has nowhere to write.
    ASSERT_TRUE(FileUtils::getInstance()->removeDirectory(dir_));
    LogCapture capture;
    EXPECT_FALSE(ud->flush());
    EXPECT_TRUE(capture.contains("cannot write"));
    // Puts the folder back for TearDown, which removes it.
    FileUtils::getInstance()->createDirectory(dir_);
}
