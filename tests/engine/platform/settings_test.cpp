#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace engine;

namespace {
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/salon-settings-XXXXXX";
        dir_ = mkdtemp(tmpl);
        FileUtils::getInstance()->setWritablePath(dir_);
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
    EXPECT_TRUE(ud->getBoolForKey("isBGMusicMute", true));
    ud->setBoolForKey("isBGMusicMute", false);
    ud->setIntegerForKey("LanguageType", 9);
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
    fu->setSearchPaths({"pack"});
    fu->addSearchPath(dir_ + "/hot", true);
    EXPECT_EQ(fu->getStringFromFile("configXml/a.xml"), "hot");
    EXPECT_EQ(fu->getDataFromFile("configXml/b.xml").toString(), "only");
    EXPECT_EQ(fu->fullPathForFilename("configXml/none.xml"), "");
    EXPECT_TRUE(fu->getDataFromFile("configXml/none.xml").isNull());
    EXPECT_TRUE(fu->isDirectoryExist("configXml"));
    fu->setSearchPaths({});
    fu->setResourceRoot("");
}
