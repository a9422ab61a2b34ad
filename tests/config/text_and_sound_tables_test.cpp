// Text, error, caption and sound tables against the sample pack.
#include "config/ConfigTables.h"
#include "engine/platform/Log.h"
#include "support/ConfigTestScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// googletest builds a new fixture object for each test, so scope_ is set up before the test body
// and torn down after it. A table that one test overwrites goes through that test's own scope.
class TextAndSoundTablesTest : public ::testing::Test {
protected:
    salon_test::ConfigTestScope scope_;
};

TEST_F(TextAndSoundTablesTest, TextsByIdAndTemplates) {
    EXPECT_EQ(FontsTemplate::text("fid_tips_39"), "Pass the previous stages first.");
    // An unknown id gives an empty string, not the id itself; format() keeps the same rule below,
    // even when arguments are passed.
    EXPECT_EQ(FontsTemplate::text("fid_absent"), "");
    EXPECT_EQ(FontsTemplate::format("fid_comp_time", {"2d 03:00"}), "Ends in 2d 03:00");
    EXPECT_EQ(FontsTemplate::format("fid_tips_37", {"25"}), "Sign this day for 25 diamonds?");
    EXPECT_EQ(FontsTemplate::format("fid_absent", {"x"}), "");
    const FontsTemplate* row = ConfigDataTemplateXml<FontsTemplate>::find("fid_common_ok");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->style, "button_white_34");
    EXPECT_TRUE(row->valueFromTem);
    EXPECT_FALSE(ConfigDataTemplateXml<FontsTemplate>::find("fid_common_title")->valueFromTem);
}

TEST_F(TextAndSoundTablesTest, ValueListingIdsJoinsTheTextsThatExist) {
    EXPECT_EQ(ConfigDataTemplateXml<FontsTemplate>::find("fid_sign_title")->resolvedValue(), "Daily Sign-in");
    // This row is never put into a table. resolvedValue() starts from value alone and looks the
    // listed ids up among the FontsTemplate rows.
    FontsTemplate listing;
    listing.value = "fid_sign_word_daily,fid_absent,fid_common_ok";
    // Two of the three ids exist: "Daily" and "OK" are joined with one space, and fid_absent
    // leaves neither a text nor a second space.
    EXPECT_EQ(listing.resolvedValue(), "Daily OK");
    listing.value = "Plain text";
    EXPECT_EQ(listing.resolvedValue(), "Plain text");
}

// A text with more placeholders than the code fills, or with printf conversions, is printed
// as written where it has no argument.
TEST_F(TextAndSoundTablesTest, HostileTemplateIsHarmless) {
    scope_.writeTable("configXml/FontsTemplate.xml", R"(<Row Key="fid_comp_time" value="%s %s %n %x %99999s"/>)");
    // One argument serves one placeholder: the first %s becomes "1h", while the second %s, %n, %x
    // and %99999s are copied letter by letter.
    EXPECT_EQ(FontsTemplate::format("fid_comp_time", {"1h"}), "1h %s %n %x %99999s");
}

TEST_F(TextAndSoundTablesTest, ErrorMessagesByNumber) {
    ASSERT_EQ(ConfigDataTemplateXml<Errcode>::size(), 12u);
    ASSERT_NE(Errcode::forError(12), nullptr);
    EXPECT_EQ(Errcode::forError(12)->value, "Please update the game.");
    EXPECT_EQ(Errcode::forError(1)->Key, "1");
    // The table has 12 rows, so 0 and 13 lie just outside the numbers in use and -1 covers a
    // negative one. Each must give null rather than a neighbouring row.
    for (int n : {0, 13, -1}) EXPECT_EQ(Errcode::forError(n), nullptr) << n;
}

std::vector<std::string> keysOf(const std::vector<SoundTemplate*>& rows) {
    std::vector<std::string> keys;
    for (const SoundTemplate* row : rows) keys.push_back(row->Key);
    return keys;
}

TEST_F(TextAndSoundTablesTest, CommonGroupIsPreloadedWithoutOtherGroups) {
    std::vector<std::string> common = keysOf(ConfigDataTemplateXml<SoundTemplate>::Lis("Common"));
    // The one row left out is Nail:polish, checked below. A row added to another group in the
    // sample pack changes this difference.
    EXPECT_EQ(common.size(), ConfigDataTemplateXml<SoundTemplate>::size() - 1);
    for (const std::string& key : common) EXPECT_EQ(key.compare(0, 7, "Common:"), 0) << key;
    EXPECT_EQ(keysOf(ConfigDataTemplateXml<SoundTemplate>::Lis("Nail")), std::vector<std::string>{"Nail:polish"});
    // Key order is byte order: "Common:1" before "Common:10" before "Common:button".
    EXPECT_EQ(common.front(), "Common:01");
    // Letters sort after digits, so the named keys follow the numbered ones, and "popup" comes
    // after "button" and "close".
    EXPECT_EQ(common.back(), "Common:popup");
}

TEST_F(TextAndSoundTablesTest, SoundVariantsAndMutexes) {
    const SoundTemplate* pages = ConfigDataTemplateXml<SoundTemplate>::find("Common:20");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->PlayMode, "Order");
    EXPECT_EQ(pages->fileVariants(),
              (std::vector<std::string>{"sound/page_1.wav", "sound/page_2.wav", "sound/page_3.wav"}));
    const SoundTemplate* close = ConfigDataTemplateXml<SoundTemplate>::find("Common:close");
    // Here 06 stands before 05, so the list must not be sorted by key.
    EXPECT_EQ(close->mutexKeys(), (std::vector<std::string>{"Common:06", "Common:05"}));
    const SoundTemplate* counting = ConfigDataTemplateXml<SoundTemplate>::find("Common:22");
    EXPECT_FLOAT_EQ(counting->Duration, 2.5f);
    EXPECT_TRUE(counting->IsLoop);
    EXPECT_FLOAT_EQ(ConfigDataTemplateXml<SoundTemplate>::find("Common:popup")->Delay, 0.2f);
}

TEST_F(TextAndSoundTablesTest, SoundRowWithoutVolumeDelayOrDuration) {
    scope_.writeTable("configXml/SoundTemplate.xml", R"(<Row Key="Common:03" Name="a.mp3"/>)");
    const SoundTemplate* row = ConfigDataTemplateXml<SoundTemplate>::find("Common:03");
    ASSERT_NE(row, nullptr);
    // Absent number cells read as zero, and volume is no exception: it does not fall back to full
    // volume.
    EXPECT_EQ(row->Volume, 0.0f);
    EXPECT_EQ(row->Delay, 0.0f);
    EXPECT_EQ(row->Duration, 0.0f);
    EXPECT_FALSE(row->IsLoop);
    EXPECT_TRUE(row->mutexKeys().empty());
}

}  // namespace
