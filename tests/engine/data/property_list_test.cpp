/*
 * Tests how property-list XML becomes engine values, from a sample file through the fixture and
 * from literal text through parseText. The fixture points the shared FileUtils instance at the
 * source tree and clears those settings afterwards, since they would otherwise carry over into
 * other tests. Bad input is expected to give a null or empty result, or to lose only the odd part,
 * and the tests capture the log to see that it was reported.
 */
#include "engine/data/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace engine;

namespace {
Value parseText(const std::string& text) { return PropertyList::parse(text.data(), text.size()); }

class PropertyListFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setResourceRoot(SALON_SOURCE_DIR);
        FileUtils::getInstance()->setSearchPaths({"tests/data/data"});
    }
    void TearDown() override {
        FileUtils::getInstance()->setSearchPaths({});
        FileUtils::getInstance()->setResourceRoot("");
    }
};
}  // namespace

TEST_F(PropertyListFileTest, EveryElementKindReadsIntoValues) {
    ValueMap map = PropertyList::readDictionary("sample.plist");
    // Checked before the lookups below, because operator[] can add an entry for a key that is
    // absent.
    ASSERT_EQ(map.size(), 10u);
    EXPECT_EQ(map["name"], Value("heart path"));
    EXPECT_EQ(map["empty"], Value(""));
    EXPECT_EQ(map["count"], Value(-42));
    // 5e9 does not fit a 32-bit int, so the number is kept as a double rather than clipped.
    EXPECT_EQ(map["huge"].getType(), Value::Type::DOUBLE);
    EXPECT_DOUBLE_EQ(map["huge"].asDouble(), 5e9);
    EXPECT_EQ(map["scale"], Value(0.75));
    EXPECT_EQ(map["loop"], Value(true));
    EXPECT_EQ(map["reverse"], Value(false));
    EXPECT_EQ(map["created"], Value("2024-05-01T10:00:00Z"));
    // The explicit length of 13 (6 + 1 + 5 + 1 bytes) keeps the zero byte in the middle; without
    // it the expected string would end after "binary".
    EXPECT_EQ(map["blob"].asString(), std::string("binary\0bytes\xff", 13));

    const ValueVector& points = map["points"].asValueVector();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], Value("{0,0}"));
    EXPECT_EQ(points[1].asValueMap().at("x"), Value(1.5));
    EXPECT_EQ(points[2].getType(), Value::Type::VECTOR);
    EXPECT_TRUE(points[2].asValueVector().empty());

    // The wrong root kind and a missing file give empty results, logged.
    LogCapture capture;
    EXPECT_TRUE(PropertyList::readArray("sample.plist").empty());
    EXPECT_TRUE(capture.contains("not an array"));
    EXPECT_TRUE(PropertyList::readDictionary("missing.plist").empty());
    EXPECT_TRUE(capture.contains("missing.plist"));
}

TEST(PropertyListTest, ArraysAtTheRootAndBareDocuments) {
    Value products = parseText(R"(<plist><array><dict><key>id</key><string>gem_1</string></dict>
        <dict><key>id</key><string>gem_2</string></dict></array></plist>)");
    ASSERT_EQ(products.getType(), Value::Type::VECTOR);
    ASSERT_EQ(products.asValueVector().size(), 2u);
    EXPECT_EQ(products.asValueVector()[1].asValueMap().at("id"), Value("gem_2"));

    // The <plist> wrapper may be left out: a bare value element is accepted as the root.
    EXPECT_EQ(parseText("<dict><key>a</key><integer>1</integer></dict>").asValueMap().at("a"), Value(1));
}

TEST(PropertyListTest, OddContentIsLoggedAndSkipped) {
    LogCapture capture;
    // The first "a" gets 1, the stray string has no key waiting and is dropped, and the second "a"
    // stores 2. The unknown element leaves "odd" with a null value, while "last" has no value at
    // all and adds no entry, so two keys remain.
    ValueMap map = parseText(R"(<plist><dict>
        <key>a</key><integer>1</integer>
        <string>stray</string>
        <key>a</key><integer>2</integer>
        <key>odd</key><colour>red</colour>
        <key>last</key>
    </dict></plist>)")
                       .asValueMap();
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map["a"], Value(2));  // the later duplicate replaces the earlier one
    EXPECT_TRUE(map["odd"].isNull());
    EXPECT_TRUE(capture.contains("<string> where a <key> was expected"));
    EXPECT_TRUE(capture.contains("unknown element <colour>"));
    EXPECT_TRUE(capture.contains("without a value"));
}

TEST(PropertyListTest, MalformedTextGivesNull) {
    // Covers empty text, text that is no XML, input that ends too early, a wrapper with no value
    // inside and closing tags that do not match.
    const char* texts[] = {"", "not xml", "<plist><dict><key>a</key>", "<plist></plist>", "<plist><dict></plist>"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // A new capture for each text, so a line logged for an earlier one cannot satisfy the
        // check.
        LogCapture capture;
        EXPECT_TRUE(PropertyList::parse(text, std::strlen(text)).isNull());
        EXPECT_FALSE(capture.entries().empty());
    }
    // A null pointer with length zero is valid input and gives a null value.
    EXPECT_TRUE(PropertyList::parse(nullptr, 0).isNull());
}
