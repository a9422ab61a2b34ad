// The language setting: numbers, names, the stored "LanguageType" and the device fallback.
#include "config/ConfigLanguageSetting.h"
#include "engine/platform/Language.h"
#include "engine/platform/UserDefault.h"
#include "support/ConfigTestScope.h"

#include <gtest/gtest.h>

namespace {

// The tests check which language number and name the setting reports for a given stored
// "LanguageType" and device language, and when a change reaches disk. fresh() prepares both inputs
// and returns a new setting, while storedOnDisk() reads the value back through a newly opened
// store. The fixture's scope member lives as long as each test.
class LanguageSettingTest : public ::testing::Test {
protected:
    // Starts the setting afresh with the given stored value (none for -2) and device language.
    ConfigLanguageSetting* fresh(int stored, int device) {
        // The old setting goes first, so the one built on the last line starts from the values
        // prepared here.
        ConfigLanguageSetting::release();
        auto* settings = engine::UserDefault::getInstance();
        // -2 is this helper's own mark for "no key at all". It differs from -1, which is really
        // stored and means the device language.
        if (stored == -2)
            settings->deleteValueForKey("LanguageType");
        else
            settings->setIntegerForKey("LanguageType", stored);
        settings->flush();
        engine::language::setDeviceLanguage(static_cast<engine::LanguageType>(device));
        return ConfigLanguageSetting::instance();
    }
    int storedOnDisk() {
        // Dropping the store discards unflushed values, so what is read next comes from disk. -100
        // shows a missing key.
        engine::UserDefault::destroyInstance();
        return engine::UserDefault::getInstance()->getIntegerForKey("LanguageType", -100);
    }

    salon_test::ConfigTestScope scope_;
};

TEST(LanguageNames, EveryNumber) {
    const char* names[] = {"English", "Chinese", "French",   "Italian",   "German",     "Spanish", "Default",
                           "Russian", "Korean",  "Japanese", "Hungarian", "Portuguese", "Arabic"};
    for (int n = 0; n <= 12; ++n) EXPECT_EQ(ConfigLanguageSetting::calcLanguageName(n), names[n]) << n;
    for (int n : {13, 100, -1, -5}) EXPECT_EQ(ConfigLanguageSetting::calcLanguageName(n), "Default") << n;
}

TEST_F(LanguageSettingTest, FirstLaunchAsksTheDeviceThenTheLaunchStoresEnglish) {
    ConfigLanguageSetting* language = fresh(-2, 8);
    EXPECT_EQ(language->getCurLanguage(), 8);
    EXPECT_EQ(language->getCurLanguageName(), "Korean");
    language->setCurLanguage(0);
    EXPECT_EQ(language->getCurLanguage(), 0);
    EXPECT_EQ(language->getCurLanguageName(), "English");
    EXPECT_EQ(storedOnDisk(), 0);
}

TEST_F(LanguageSettingTest, StoredMinusOneMeansTheDevice) { EXPECT_EQ(fresh(-1, 3)->getCurLanguageName(), "Italian"); }

TEST_F(LanguageSettingTest, StoredValueWinsOverTheDevice) {
    struct Case {
        int stored;
        const char* name;
    };
    // The number comes back unchanged even without a name: 13 stays 13 but is called "Default". -5
    // does not fall back to the device's Korean either.
    for (Case c :
         {Case{12, "Arabic"}, Case{6, "Default"}, Case{13, "Default"}, Case{-5, "Default"}, Case{1, "Chinese"}}) {
        ConfigLanguageSetting* language = fresh(c.stored, 8);
        EXPECT_EQ(language->getCurLanguage(), c.stored);
        EXPECT_EQ(language->getCurLanguageName(), c.name) << c.stored;
    }
}

TEST_F(LanguageSettingTest, SetIsFlushedAtOnce) {
    ConfigLanguageSetting* language = fresh(-2, 0);
    language->setCurLanguage(9);
    // Dropping the settings without a flush of our own: the value is on disk already.
    EXPECT_EQ(storedOnDisk(), 9);
    EXPECT_EQ(language->getCurLanguageName(), "Japanese");
}

TEST_F(LanguageSettingTest, QueryReadsTheStoredValueAgain) {
    ConfigLanguageSetting* language = fresh(2, 0);
    // This changes the store behind the setting's back: 2 becomes 4, and only the query picks it
    // up.
    engine::UserDefault::getInstance()->setIntegerForKey("LanguageType", 4);
    EXPECT_EQ(language->queryUsedLanguage(), 4);
    EXPECT_EQ(language->getCurLanguageName(), "German");
}

}  // namespace
