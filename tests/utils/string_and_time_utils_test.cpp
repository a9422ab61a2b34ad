// The string, digit, colour and time utilities, and the JSON helpers.
#include "framework/utils/MorvaxenSingleton.h"
#include "utils/JsonUtils.h"
#include "utils/StringUtils4Me.h"
#include "utils/TextFormat.h"
#include "utils/TimeUtils.h"

#include "support/TempDir.h"

#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

// Both overloads run over the same rows, so the one-character form has to agree with the text
// form. Empty pieces are kept at the start and in the middle, but a separator at the very end
// opens no further piece: "a,b," gives two pieces, "," gives one empty piece and "" gives none.
TEST(StringUtils4Me, TheCharSplitFollowsTheTextSplit) {
    const struct {
        const char* text;
        char separator;
        Pieces pieces;
    } cases[] = {{"a,b,c", ',', {"a", "b", "c"}}, {"a,,c", ',', {"a", "", "c"}}, {"a,b,", ',', {"a", "b"}},
                 {"", ',', {}}, {",", ',', {""}}, {",a", ',', {"", "a"}}, {"abc", ',', {"abc"}}};
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils4Me::split(c.text, c.separator), c.pieces) << c.text;
        EXPECT_EQ(StringUtils4Me::split(c.text, std::string(1, c.separator)), c.pieces) << c.text;
    }
    // The two characters match as one unit, so no empty piece appears between them.
    EXPECT_EQ(StringUtils4Me::split("a__b", "__"), (Pieces{"a", "b"}));
    EXPECT_EQ(StringUtils4Me::split("a;b", ""), (Pieces{"a;b"})) << "an empty separator gives the whole text";
}

// Pairs are cut at ";" and each pair at its first ":" only, which is why the url row keeps the
// colon inside its value. For a repeated key the first value wins, so "k:1;k:2" reads 1. An empty
// key is allowed.
TEST(StringUtils4Me, ParameterStrings) {
    using Map = std::map<std::string, std::string>;
    const struct {
        const char* text;
        Map values;
    } cases[] = {
        {"id:7;name:Ann", {{"id", "7"}, {"name", "Ann"}}},
        {"k:1;k:2", {{"k", "1"}}},
        {"url:http://x.test/a;b:1", {{"url", "http://x.test/a"}, {"b", "1"}}},
        {"a:1;", {{"a", "1"}}},         // a trailing ";" adds nothing
        {"a:1;junk;b:", {{"a", "1"}, {"b", ""}}},  // a pair without ":" is skipped
        {":v", {{"", "v"}}},
        {"", {}},
        {";;", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(StringUtils4Me::splitParameterString(c.text), c.values) << c.text;
}

// Width is measured in wide characters: a letter counts 0.5 and a multi-byte character 1. Text
// that fits is returned whole; otherwise the suffix's width is taken off first and the text fills
// the rest, so nine letters (4.5) and three dots (1.5) make 6. At width 0 one character still
// stays, and a null suffix acts like "". Stray bytes count 0.5 each, and a character cut off at
// the end is handled without reading past the text.
TEST(StringUtils4Me, DisplayShortening) {
    // The characters mix three-byte and two-byte forms, so a cut by byte count would show. The
    // first five take 3 + 3 + 3 + 2 + 2 = 13 bytes, the length used in the expected text below.
    const std::string seven = "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xC3\xA9\xC3\xA8\xE5\x9B\x9B\xE4\xBA\x94";
    const struct {
        std::string text;
        unsigned long width;
        const char* suffix;
        std::string expected;
    } cases[] = {
        {"abcdefghijkl", 6, "...", "abcdefghijkl"},          // width exactly 6
        {"abcdefghijklm", 6, "...", "abcdefghi..."},         // 6.5: nine letters and the dots
        {seven, 6, "...", seven.substr(0, 13) + "..."},      // seven wide characters: five
        {"abcdefghijklm", 6, "~", "abcdefghijk~"},           // the suffix's own width: 0.5
        {"abcdefghijklm", 6, "", "abcdefghijkl"},
        {"abcdefghijklm", 6, nullptr, "abcdefghijkl"},
        {"abc", 0, "...", "a..."},
        {std::string("ab\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80"), 6, "...", std::string("ab\x80\x80\x80\x80\x80\x80\x80...")},
        {std::string("abcdefghijkl\xE4\xB8"), 6, "...", "abcdefghi..."},  // a cut character at the end
        {std::string("\xF0\x9F"), 0, "", std::string("\xF0\x9F")},
        {std::string("\xFF\xFE\xFD"), 1, "", std::string("\xFF\xFE")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils4Me::subLongString(c.text, c.width, c.suffix), c.expected) << c.text;
    }
}

// getNumFromString joins the digits it finds and ignores the rest, so the sign of "-5" and the
// point of "1.5" are lost. A number too large for an int stops at 2147483647 instead of wrapping.
TEST(StringUtils4Me, DigitsAndColours) {
    const struct {
        const char* text;
        int number;
    } numbers[] = {{"a1b2c3", 123}, {"-5", 5}, {"1.5", 15}, {"", 0}, {"none", 0}, {"007", 7},
                   {"99999999999", 2147483647}, {"2147483647", 2147483647}};
    for (const auto& c : numbers) EXPECT_EQ(StringUtils4Me::getNumFromString(c.text), c.number) << c.text;
    EXPECT_EQ(StringUtils4Me::int2str(-40), "-40");
    EXPECT_EQ(StringUtils4Me::Ch16ToInt('7'), 7);
    EXPECT_EQ(StringUtils4Me::Ch16ToInt('b'), 11);
    EXPECT_EQ(StringUtils4Me::Ch16ToInt('F'), 15);
    // A character that is no hex digit reads 0, the same as '0', so a caller can't tell the two
    // apart.
    EXPECT_EQ(StringUtils4Me::Ch16ToInt('g'), 0);

    using Bytes = std::vector<unsigned char>;
    // The leading "#" is optional and each pair of hex digits makes one byte: FF is 255, 80 is
    // 128. The number of bytes follows the text, three or four here, and none for "" or a lone
    // "#".
    EXPECT_EQ(StringUtils4Me::getRGBAOrRGB("#FF8000"), (Bytes{255, 128, 0}));
    EXPECT_EQ(StringUtils4Me::getRGBAOrRGB("FF800080"), (Bytes{255, 128, 0, 128}));
    EXPECT_EQ(StringUtils4Me::getRGBAOrRGB(""), Bytes{});
    EXPECT_EQ(StringUtils4Me::getRGBAOrRGB("#"), Bytes{});
    EXPECT_EQ(StringUtils4Me::getRGBFromStr("#FF8000"), engine::Color3B(255, 128, 0));
    EXPECT_EQ(StringUtils4Me::getRGBFromStr("#FF"), engine::Color3B(255, 0, 0)) << "missing bytes read 0";
    EXPECT_EQ(StringUtils4Me::getRGBAFromStr("FF800080"), engine::Color4B(255, 128, 0, 128));
    EXPECT_EQ(StringUtils4Me::getRGBAFromStr("#FF8000"), engine::Color4B(255, 128, 0, 255)) << "alpha reads 255";
    EXPECT_EQ(StringUtils4Me::getRGBAFromStr(""), engine::Color4B(0, 0, 0, 255));
}

TEST(StringUtils4Me, Csv2HtmlOfATableText) {
    // Only the full marks "lg&;" and "rg&;" turn into angle brackets; the next line checks that a
    // lone "&" or ";" stays.
    EXPECT_EQ(StringUtils4Me::csv2html("lg&;font color='FF0000'rg&;Hi"), "<font color='FF0000'>Hi");
    EXPECT_EQ(StringUtils4Me::csv2html("no escapes & such;"), "no escapes & such;");
}

// An empty format means two-digit hours, minutes and seconds: 3725 is 3600 + 2 * 60 + 5. Other
// formats take these three values in order, so "%03d" shows the hours alone and a fourth "%d"
// stays as text. An unknown placeholder uses up no value, so in "%n%s" the "%s" still gets the
// hours. For -65 each part carries its own sign.
TEST(TimeUtils, FormatTimeHMS) {
    const struct {
        int seconds;
        const char* format;
        const char* expected;
    } cases[] = {
        {3725, "", "01:02:05"},
        {59, "", "00:00:59"},
        {0, "", "00:00:00"},
        {90061, "", "25:01:01"},  // hours are not wrapped
        {3725, "%d h %d m %d s", "1 h 2 m 5 s"},
        {3725, "%2d:%2d:%2d", " 1: 2: 5"},
        {3725, "%03d", "001"},
        {-65, "", "00:-1:-5"},
        // A format from data never reaches printf: unknown placeholders print as written.
        {3725, "%n%s", "%n1"},
        {3725, "%x %5s %.2f %-2d %100d", "%x %5s %.2f %-2d %100d"},
        {3725, "%d%d%d%d", "125%d"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeUtils::formatTimeHMS(c.seconds, c.format), c.expected) << c.format;
    // Zeros go between the sign and the digits, texts are padded with spaces on the left, and a
    // number wider than its field is not cut.
    EXPECT_EQ(TextFormat::format("%05d|%5d|%02d", {-42, "ab", 123}), "-0042|   ab|123");
}

// A tree from createJson or readJsonFromFile belongs to the caller, who hands it back to
// disposeJson. Null, empty, malformed and missing input all give a null pointer, so the result
// doesn't tell the reason.
TEST(JsonUtils, TextsAndFiles) {
    engine::JsonTree* tree = JsonUtils::createJson(R"({"a": 3})");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->root().getInt("a"), 3);
    JsonUtils::disposeJson(tree);
    EXPECT_EQ(JsonUtils::createJson(nullptr), nullptr);
    EXPECT_EQ(JsonUtils::createJson("{nope"), nullptr);
    // There is nothing to compare here: the call passes by returning normally.
    JsonUtils::disposeJson(nullptr);

    salon_test::TempDir dir;
    dir.writeFile("good.json", R"({"version": "1.2"})");
    dir.writeFile("empty.json", "");
    dir.writeFile("bad.json", "[1,");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The search paths live on the shared FileUtils instance, so the old list is kept and put back
    // on the last line. Otherwise the temporary folder would stay in the paths for tests that run
    // later in the process.
    const std::vector<std::string> before = files->getSearchPaths();
    files->addSearchPath(dir.path(), true);
    engine::JsonTree* read = morvaxen::Singleton<JsonUtils>::getInstance()->readJsonFromFile("good.json");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->root().getString("version"), "1.2");
    JsonUtils::disposeJson(read);
    EXPECT_EQ(JsonUtils::readJsonFromFile("empty.json"), nullptr);
    EXPECT_EQ(JsonUtils::readJsonFromFile("bad.json"), nullptr);
    EXPECT_EQ(JsonUtils::readJsonFromFile("missing.json"), nullptr);
    EXPECT_EQ(JsonUtils::readJsonFromFile(nullptr), nullptr);
    files->setSearchPaths(before);
}

}  // namespace
