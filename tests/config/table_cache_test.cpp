// The table caches' life cycle: load on first use, release, reload on a language change,
// the group listing and the hold-safe ways to keep a record.
#include "config/ConfigDataTemplateXml.h"
#include "config/ConfigTables.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "support/ConfigTestScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A record class of the test's own, loaded like every table.
struct Fruit {
    // Not among the columns listed below: rows are filed under their Key attribute without an
    // entry there.
    std::string Key;
    std::string name;
    // Without initializers a default-initialized Fruit would hold indeterminate numbers.
    int count = 0;
    float weight = 0.0f;
    bool ripe = false;

    // No test calls this; the table template runs it when the rows are first needed or have to be
    // read again.
    static void InitData() {
        // Built once and kept, so each reload uses the same definition. The type of each member
        // pointer tells the loader whether a cell becomes text, an int, a float or a bool.
        static const ConfigTable<Fruit> table{
            "Fruit",
            {{"name", &Fruit::name}, {"count", &Fruit::count}, {"weight", &Fruit::weight}, {"ripe", &Fruit::ripe}}};
        ConfigDataTemplateXml<Fruit>::load(table);
    }
};
using Fruits = ConfigDataTemplateXml<Fruit>;

class TableCacheTest : public ::testing::Test {
protected:
    // The cache is static and outlives the fixture, so rows left here would show up in the next
    // test, where the table is expected to be unloaded. The body runs before scope_ is destroyed.
    ~TableCacheTest() override { Fruits::Release(); }

    void write(const std::string& file, const std::string& rows) { scope_.writeTable(file, rows); }
    // Each call goes through find(), which may load or reload the table. The name is returned as a
    // copy, so it stays valid after a release.
    std::string nameOf(const std::string& key) {
        const Fruit* fruit = Fruits::find(key);
        return fruit ? fruit->name : "<none>";
    }
    // The scratch folder's language copy first, as the shell adds it for Chinese.
    void searchChineseFolder() {
        // Replaces the whole list of paths. A file found under zh-cn wins, and the plain scratch
        // folder serves the others.
        engine::FileUtils::getInstance()->setSearchPaths({scope_.scratchPath() + "zh-cn", scope_.scratchPath()});
    }

    salon_test::ConfigTestScope scope_;
};

TEST_F(TableCacheTest, LoadsOnFirstUseOnlyOnce) {
    write("configXml/Fruit.xml", R"(<Row Key="1" name="apple" count="3.9" weight="0.25" ripe="1"/>)");
    // Writing the file loads nothing; the first find() does.
    EXPECT_FALSE(Fruits::isInstance);
    const Fruit* apple = Fruits::find("1");
    ASSERT_NE(apple, nullptr);
    // The cell says 3.9, and an int column drops the fraction.
    EXPECT_EQ(apple->count, 3);
    EXPECT_FLOAT_EQ(apple->weight, 0.25f);
    EXPECT_TRUE(apple->ripe);
    EXPECT_TRUE(Fruits::isInstance);
    EXPECT_EQ(Fruits::lastLoadLanguage, "English");

    // Changed on disk behind the loaded table, so that a second load would give itself away as
    // pear.
    write("configXml/Fruit.xml", R"(<Row Key="1" name="pear"/>)");
    EXPECT_EQ(nameOf("1"), "apple");
    // The same address shows that the rows weren't rebuilt, so a pointer stays good as long as
    // nothing releases or reloads the table.
    EXPECT_EQ(Fruits::find("1"), apple);
}

TEST_F(TableCacheTest, ReleaseDeletesAndNextUseReloads) {
    write("configXml/Fruit.xml", R"(<Row Key="1" name="apple"/>)");
    EXPECT_EQ(nameOf("1"), "apple");
    write("configXml/Fruit.xml", R"(<Row Key="1" name="pear"/><Row Key="2" name="plum"/>)");
    // Deletes the rows and the pointers' targets with them; only the next lookup reads the file
    // again.
    Fruits::Release();
    EXPECT_FALSE(Fruits::isInstance);
    EXPECT_TRUE(Fruits::mapdata.empty());
    // The language of the last load stays recorded, so isInstance is what tells whether rows are
    // present.
    EXPECT_EQ(Fruits::lastLoadLanguage, "English");
    EXPECT_EQ(nameOf("1"), "pear");
    EXPECT_EQ(Fruits::size(), 2u);
}

TEST_F(TableCacheTest, LanguageNameChangeReloadsThroughTheLanguageFolder) {
    write("configXml/Fruit.xml", R"(<Row Key="1" name="apple"/>)");
    write("zh-cn/configXml/Fruit.xml", R"(<Row Key="1" name="pingguo"/>)");
    EXPECT_EQ(nameOf("1"), "apple");
    // The shell adds the language's folder in front; the table follows at its next use.
    searchChineseFolder();
    // New search paths alone don't touch a loaded table. The reload hangs on the language name,
    // which is still the old one.
    EXPECT_EQ(nameOf("1"), "apple");
    // Changes the name to Chinese, and the next lookup notices it. The paths must be set before
    // that lookup, or the reload would find the plain file again.
    scope_.setLanguage(1);
    EXPECT_EQ(nameOf("1"), "pingguo");
    EXPECT_EQ(Fruits::lastLoadLanguage, "Chinese");
}

TEST_F(TableCacheTest, LanguagesWithoutANameShareOneLoad) {
    write("configXml/Fruit.xml", R"(<Row Key="1" name="apple"/>)");
    scope_.setLanguage(6);
    EXPECT_EQ(nameOf("1"), "apple");
    // A marker: as long as apple comes back, no reload has happened.
    write("configXml/Fruit.xml", R"(<Row Key="1" name="pear"/>)");
    // 6, 13 and the invalid -5 all lead to the same language name, and the cache compares names,
    // not numbers.
    scope_.setLanguage(13);
    EXPECT_EQ(nameOf("1"), "apple");
    scope_.setLanguage(-5);
    EXPECT_EQ(nameOf("1"), "apple");
    // This language has a name of its own, so the table is read anew and the changed file finally
    // shows.
    scope_.setLanguage(2);
    EXPECT_EQ(nameOf("1"), "pear");
}

TEST_F(TableCacheTest, MissingFileCountsAsLoadedAndWarnsOnce) {
    engine::LogCapture log;
    EXPECT_EQ(Fruits::find("1"), nullptr);
    // Loaded with no rows. Otherwise each lookup would search for the file and warn again.
    EXPECT_TRUE(Fruits::isInstance);
    // A file that turns up later is ignored until a release, which the second find() confirms.
    write("configXml/Fruit.xml", R"(<Row Key="1" name="apple"/>)");
    EXPECT_EQ(Fruits::find("1"), nullptr);
    EXPECT_EQ(log.count("configXml/Fruit.xml"), 1u);
    Fruits::Release();
    EXPECT_EQ(nameOf("1"), "apple");
}

TEST_F(TableCacheTest, RowsKeyedByKeyAttributeFirstInKeyOrderStays) {
    // Rows are ordered by their first attribute; the first of a "Key" in that order stays.
    write("configXml/Fruit.xml", R"(<Row id="b" Key="1" name="second by id"/>
<Row id="a" Key="1" name="first by id"/>
<Row name="no key"/>)");
    EXPECT_EQ(nameOf("1"), "first by id");
    // A row without a Key attribute isn't refused but filed under the empty key.
    EXPECT_EQ(nameOf(""), "no key");
}

TEST_F(TableCacheTest, AbsentKeyAddsNoEntry) {
    write("configXml/Fruit.xml", R"(<Row Key="1" name="apple"/>)");
    EXPECT_EQ(Fruits::size(), 1u);
    EXPECT_EQ(Fruits::find("2"), nullptr);
    EXPECT_FALSE(Fruits::contains("2"));
    EXPECT_FALSE(Fruits::copy("2").has_value());
    // A lookup through the map's operator[] would have inserted an empty row for 2 and made this
    // 2.
    EXPECT_EQ(Fruits::mapdata.size(), 1u);
}

TEST_F(TableCacheTest, MalformedCellReadsZeroWithOneWarning) {
    // The count exceeds an int and the weight a float, the second count isn't a number, and "yes"
    // is no recognised bool.
    write("configXml/Fruit.xml", R"(<Row Key="1" name="apple" count="99999999999" weight="1e999"/>
<Row Key="2" name="pear" count="many" ripe="yes"/>)");
    // Must exist before the first find(), since that loads the table.
    engine::LogCapture log;
    EXPECT_EQ(Fruits::find("1")->count, 0);
    EXPECT_EQ(Fruits::find("1")->weight, 0.0f);
    EXPECT_EQ(Fruits::find("2")->count, 0);
    EXPECT_FALSE(Fruits::find("2")->ripe);
    EXPECT_EQ(log.count("Fruit row \"1\" count \"99999999999\" is out of range"), 1u);
    EXPECT_EQ(log.count("Fruit row \"1\" weight"), 1u);
    EXPECT_EQ(log.count("Fruit row \"2\" count \"many\" is not a number"), 1u);
    // Five lookups of bad cells but only three messages. The unreadable bool reads as false
    // without a warning of its own.
    EXPECT_EQ(log.entries().size(), 3u);
}

// A kept record must survive a reload: a copy keeps its values, a ConfigRef follows the new
// rows. (Under AddressSanitizer a dangling pointer here would fail the test.)
TEST_F(TableCacheTest, KeptRecordsSurviveReloadAndRelease) {
    write("configXml/Fruit.xml", R"(<Row Key="1" name="apple"/>)");
    write("zh-cn/configXml/Fruit.xml", R"(<Row Key="1" name="pingguo"/>)");
    // Owns its values, so it keeps saying apple whatever happens to the table.
    std::optional<Fruit> copy = Fruits::copy("1");
    // Follows the key, not the address: each use gives the row that the table holds at that
    // moment.
    ConfigRef<Fruit> ref("1");
    // Made for a key that has no row yet, to show below that a reference can come alive later.
    ConfigRef<Fruit> absent("9");
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->name, "apple");
    EXPECT_FALSE(absent);
    // The number differs after a reload, which lets a holder of raw pointers notice that they're
    // stale.
    const unsigned before = Fruits::generation();

    searchChineseFolder();
    scope_.setLanguage(1);
    EXPECT_EQ(ref->name, "pingguo");
    EXPECT_NE(Fruits::generation(), before);
    EXPECT_EQ(copy->name, "apple");

    Fruits::Release();
    // Now only key 9 exists, so the two references swap: the one that held a row turns false and
    // the empty one finds plum. Test a reference before each use, not once when it is made.
    write("zh-cn/configXml/Fruit.xml", R"(<Row Key="9" name="plum"/>)");
    EXPECT_FALSE(ref);
    EXPECT_TRUE(absent);
    EXPECT_EQ(absent->name, "plum");
}

TEST_F(TableCacheTest, ScrambledTableReadsLikeAPlainOne) {
    // Nothing but the form of the file differs from the other tests, and the lookup calls are the
    // same.
    scope_.writeScrambledTable("configXml/Fruit.xml", R"(<Row Key="1" name="apple" count="4"/>)");
    EXPECT_EQ(nameOf("1"), "apple");
    EXPECT_EQ(Fruits::find("1")->count, 4);
}

TEST_F(TableCacheTest, GroupListing) {
    // A group is the part of the key before its first colon. Commons:1 merely begins with the same
    // letters, and Nail:Common:1 belongs to Nail, so neither may show up under Common.
    write("configXml/SoundTemplate.xml", R"(<Row Key="Common" Name="a"/>
<Row Key="Common:03" Name="b"/>
<Row Key="Common:button" Name="c"/>
<Row Key="Commons:1" Name="d"/>
<Row Key="Nail:Common:1" Name="e"/>
<Row Key=":odd" Name="f"/>)");
    auto keys = [](const std::vector<SoundTemplate*>& rows) {
        std::vector<std::string> out;
        for (const SoundTemplate* row : rows) out.push_back(row->Key);
        return out;
    };
    const std::vector<std::string> common = {"Common", "Common:03", "Common:button"};
    EXPECT_EQ(keys(ConfigDataTemplateXml<SoundTemplate>::Lis("Common")), common);
    // A trailing colon in the request makes no difference.
    EXPECT_EQ(keys(ConfigDataTemplateXml<SoundTemplate>::Lis("Common:")), common);
    EXPECT_EQ(keys(ConfigDataTemplateXml<SoundTemplate>::Lis("")), std::vector<std::string>{":odd"});
    // Three listings were asked for, but arr holds just the last one, so it is refilled by each
    // call and doesn't add up.
    EXPECT_EQ(ConfigDataTemplateXml<SoundTemplate>::arr.size(), 1u);
    ConfigDataTemplateXml<SoundTemplate>::Release();
    // The listing points into the rows, so it has to be emptied together with them.
    EXPECT_TRUE(ConfigDataTemplateXml<SoundTemplate>::arr.empty());
}

TEST_F(TableCacheTest, HotUpdateReleaseKeepsThreeTables) {
    write("configXml/FontsTemplate.xml", R"(<Row Key="fid_a" value="old"/>)");
    write("configXml/Gift.xml", R"(<Row Key="1" itemId1="1001" itemNum1="5"/>)");
    write("configXml/PackageTemplate.xml", R"(<Row Key="100001" Price="10"/>)");
    write("configXml/AttributeColor.xml", R"(<Row Key="Sweet" r="1"/>)");
    // Loads the old values before the files change; a table not yet loaded would read the new file
    // and prove nothing about the release.
    ConfigTables::loadAll();
    write("configXml/FontsTemplate.xml", R"(<Row Key="fid_a" value="new"/>)");
    write("configXml/Gift.xml", R"(<Row Key="1" itemId1="1002" itemNum1="6"/>)");
    write("configXml/PackageTemplate.xml", R"(<Row Key="100001" Price="20"/>)");
    write("configXml/AttributeColor.xml", R"(<Row Key="Sweet" r="2"/>)");
    ConfigTables::releaseAfterHotUpdate();
    EXPECT_EQ(FontsTemplate::text("fid_a"), "new");
    // Gift, package and attribute colour rows keep their old values although their files have
    // changed, so pointers to those rows also outlast a hot update. The font table above was
    // released and reads the new text.
    EXPECT_EQ(ConfigDataTemplateXml<Gift>::find("1")->itemId1, 1001);
    EXPECT_EQ(ConfigDataTemplateXml<PackageTemplate>::find("100001")->Price, 10);
    EXPECT_EQ(ConfigDataTemplateXml<AttributeColor>::find("Sweet")->r, 1);
}

TEST_F(TableCacheTest, CaptionFileFollowsTheLanguageName) {
    write("configXml/MessageTemplate.xml", R"(<Row Key="info:rate_us" Text="Rate us"/>)");
    write("configXml/MessageTemplate_Korean.xml", R"(<Row Key="info:rate_us" Text="Korean caption"/>)");
    write("configXml/MessageTemplate_French.xml", R"(<Row Key="info:rate_us" Text="Notez-nous"/>)");
    // Looks the row up anew each time and returns the text by value, because every change of
    // language replaces the rows.
    auto caption = [] { return ConfigDataTemplateXml<MessageTemplate>::find("info:rate_us")->Text; };
    EXPECT_EQ(caption(), "Rate us");
    scope_.setLanguage(8);
    EXPECT_EQ(caption(), "Korean caption");
    scope_.setLanguage(2);
    EXPECT_EQ(caption(), "Notez-nous");
    scope_.setLanguage(6);
    // Back to a language without a caption file of its own, which uses the plain one.
    EXPECT_EQ(caption(), "Rate us");
    // The name is built from the language alone; no such file was written here.
    EXPECT_EQ(MessageTemplate::fileForLanguage("Chinese"), "configXml/MessageTemplate_Chinese.xml");
    // Language names are matched with their case, so lower-case korean counts as unknown and gets
    // the plain file.
    EXPECT_EQ(MessageTemplate::fileForLanguage("korean"), "configXml/MessageTemplate.xml");
}

}  // namespace
