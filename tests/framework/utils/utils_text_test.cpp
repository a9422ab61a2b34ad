/*
 * Pins the text helpers of ZQUtils, plus its dates and random numbers. Many checks are tables run
 * case by case, with inputs and expected outputs side by side, and the text helpers need no
 * fixture because the tests give them all they need as arguments. The date and random tests depend
 * on the shared engine clock, so they set it to a fixed time and reset it at the end.
 */
#include "framework/utils/ZQUtils.h"

#include "engine/base/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Strings = std::vector<std::string>;
}  // namespace

TEST(ZQUtilsNumberedNames, PadWithZerosBelowTenDigitsAndSpacesFromTen) {
    struct Case {
        int number;
        int digits;
        const char* expected;
    };
    // A minus sign counts towards the width: -5 in 3 places is -05. Width is a minimum, so 1234 in
    // 2 places stays whole, and a negative width pads with spaces on the right: 7 with -3 gives 7
    // and two spaces.
    const std::vector<Case> cases = {
        {7, 3, "f007.png"},   {7, 0, "f7.png"},     {7, 1, "f7.png"},         {1234, 2, "f1234.png"},
        {-5, 3, "f-05.png"},  {7, 9, "f000000007.png"}, {7, 12, "f           7.png"}, {7, 10, "f         7.png"},
        {7, -3, "f7  .png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZQUtils::createFileName("f", c.number, c.digits), c.expected) << c.number << " " << c.digits;
    }
    EXPECT_EQ(ZQUtils::createFileName("a/b_", 42, 4, ".jpg"), "a/b_0042.jpg");
    EXPECT_EQ(ZQUtils::createFileName(nullptr, 3, 2, ""), "03");
}

TEST(ZQUtilsNumberedNames, ListsSuffixedNamesAndAppendedNumbers) {
    // The numbers are count, first number and digits: 3 names from 9 on, so 10 and 11 need no
    // padding.
    EXPECT_EQ(ZQUtils::createFileList("frame_", 3, 9, 2), (Strings{"frame_09.png", "frame_10.png", "frame_11.png"}));
    EXPECT_TRUE(ZQUtils::createFileList("x", 0, 1, 2).empty());
    // Long prefixes are kept whole; the names are not limited to a fixed buffer.
    const std::string longPrefix(300, 'p');
    EXPECT_EQ(ZQUtils::createFileList(longPrefix.c_str(), 1, 5, 3).at(0), longPrefix + "005.png");

    EXPECT_EQ(ZQUtils::createFileNameSuffix("n", 3, 12, 2), "n03-12.png");
    std::string text = "level";
    ZQUtils::stringAddInt(text, 5, 1);
    EXPECT_EQ(text, "level5");
    EXPECT_EQ(ZQUtils::stringAddInt("id", 5, 3), "id005");
}

TEST(ZQUtilsText, EqualsStartAndEnd) {
    EXPECT_TRUE(ZQUtils::equals(std::string("abc"), "abc"));
    EXPECT_FALSE(ZQUtils::equals("abc", "abd"));
    EXPECT_TRUE(ZQUtils::equals(nullptr, ""));

    EXPECT_TRUE(ZQUtils::startWith("playClick", "play"));
    EXPECT_TRUE(ZQUtils::startWith("abc", ""));
    EXPECT_FALSE(ZQUtils::startWith("xabc", "abc"));
    EXPECT_FALSE(ZQUtils::startWith("ab", "abc"));

    EXPECT_TRUE(ZQUtils::endWith(std::string("img.png"), ".png"));
    EXPECT_TRUE(ZQUtils::endWith("abc", ""));
    EXPECT_FALSE(ZQUtils::endWith("a.png.bak", ".png"));
    EXPECT_FALSE(ZQUtils::endWith("ng", ".png"));
}

TEST(ZQUtilsText, ReplaceFirstAndAll) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* first;
        const char* all;
    };
    // Searching goes on behind the inserted text; otherwise replacing a by aa would never end.
    const std::vector<Case> cases = {
        {"aba", "a", "aa", "aaba", "aabaa"},   // text made by a replacement is not searched again
        {"aaa", "a", "", "aa", ""},
        {"x.y.z", ".", "::", "x::y.z", "x::y::z"},
        {"abc", "q", "z", "abc", "abc"},
        {"abc", "", "z", "abc", "abc"},        // an empty pattern matches nothing
        {"", "a", "b", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZQUtils::replace(c.text, c.from, c.to), c.first) << c.text << " " << c.from;
        EXPECT_EQ(ZQUtils::replaceAll(c.text, c.from, c.to), c.all) << c.text << " " << c.from;
    }
    std::string text = "abc";
    EXPECT_TRUE(ZQUtils::replace(text, "b", "B"));
    EXPECT_FALSE(ZQUtils::replace(text, "b", "B"));
    // replace tells whether it found the pattern, but replaceAll answers true even with no match,
    // so its result cannot be used to detect a change.
    EXPECT_TRUE(ZQUtils::replaceAll(text, "zz", "y"));
}

TEST(ZQUtilsText, SplitTable) {
    struct Case {
        const char* text;
        const char* separators;
        Strings pieces;
    };
    // A piece begins at the next character that is no separator, so runs and trailing separators
    // add nothing. Only the very first piece may be empty, which is why a separator in front gives
    // an empty piece, and three separators alone give just that one.
    const std::vector<Case> cases = {
        {"a,,b,", ",", {"a", "b"}},
        {",a", ",", {"", "a"}},
        {"a;b,c", ";,", {"a", "b", "c"}},
        {"", ",", {""}},
        {"abc", ",", {"abc"}},
        {",,,", ",", {""}},
        {"a b", "", {"a b"}},
    };
    for (const Case& c : cases) {
        Strings out{"kept"};
        ZQUtils::split(c.text, c.separators, out);
        Strings expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << "'" << c.text << "' at '" << c.separators << "'";
    }
}

TEST(ZQUtilsFormats, PositionTexts) {
    struct Case {
        const char* text;
        float x, y;
    };
    // 3,4 loses its first and last characters, leaving a bare comma, and an empty number reads as
    // 0.
    const std::vector<Case> cases = {
        {"{3,4}", 3, 4},
        {"{-1.5,20.25}", -1.5f, 20.25f},
        {"3,4", 0, 0},  // the first and last characters are always taken as enclosing
        {"{,}", 0, 0},
        {",", 0, 0},
        {"{7,}", 7, 0},
    };
    for (const Case& c : cases) {
        float x = 99, y = 99;
        ZQUtils::parsePositionCString(c.text, x, y);
        EXPECT_FLOAT_EQ(x, c.x) << c.text;
        EXPECT_FLOAT_EQ(y, c.y) << c.text;
    }
    float x = 99, y = 98;
    // No comma, null and an empty text all leave x and y untouched; the differing start values 99
    // and 98 would also reveal a swap.
    ZQUtils::parsePositionString("{34}", x, y);
    ZQUtils::parsePositionCString(nullptr, x, y);
    ZQUtils::parsePositionCString("", x, y);
    EXPECT_EQ(x, 99);
    EXPECT_EQ(y, 98);
}

TEST(ZQUtilsFormats, ColourTexts) {
    struct Case {
        const char* text;
        engine::Color3B colour;
    };
    // Values wrap to one byte: 300 - 256 = 44 and -1 becomes 255. Fewer than three fields give
    // black rather than a partly filled colour.
    const std::vector<Case> cases = {
        {"255|128|0", {255, 128, 0}},
        {"300|0|0", {44, 0, 0}},
        {"-1|256|7", {255, 0, 7}},
        {"255|0", {0, 0, 0}},
        {"", {0, 0, 0}},
        {"a|b|c", {0, 0, 0}},
        {"99999999999|1|2", {255, 1, 2}},  // saturates at the int range, then modulo 256
    };
    for (const Case& c : cases) EXPECT_EQ(ZQUtils::parseColorString(c.text), c.colour) << c.text;
}

TEST(ZQUtilsFormats, IntegerLists) {
    struct Case {
        const char* text;
        std::vector<int> values;
    };
    // The comma search starts one character after the field's start, so a comma in first place
    // becomes part of the field, which then reads as 0. In 1,,2 that field runs to the end, so the
    // 2 is lost.
    const std::vector<Case> cases = {
        {"4,5,6", {4, 5, 6}},
        {"1,,2", {1, 0}},  // the second field is ",2"
        {"", {}},
        {"12", {12}},
        {",3", {0}},  // the first field runs from position 0 to the first comma after it
        {"4,", {4, 0}},
        {"10,-20,30", {10, -20, 30}},
    };
    for (const Case& c : cases) {
        std::vector<int> out;
        ZQUtils::parseIntString(c.text, out);
        EXPECT_EQ(out, c.values) << c.text;
    }
    std::vector<int> out{1};
    ZQUtils::parseIntString(nullptr, out);
    EXPECT_EQ(out, std::vector<int>{1});
}

TEST(ZQUtilsDates, LocalTimeStampsFollowTheWallClock) {
    engine::Clock::instance().setWallClockMs(1700000000123LL);  // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(ZQUtils::getSystemYMDHMS(), "20231114221320");
    EXPECT_EQ(ZQUtils::getSystemYMD(), "20231114");
    EXPECT_EQ(ZQUtils::millisecond(), 1700000000123LL);
    engine::Clock::instance().reset();
}

TEST(ZQUtilsRandom, SameSeedSameNumbersAndZeroForZero) {
    engine::Clock::instance().setWallClockMs(5000000);
    ZQUtils::randomize();
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(ZQUtils::randomInt(10));
    // Seeding comes from the wall clock, which has not moved, so the same five numbers return.
    ZQUtils::randomize();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ZQUtils::randomInt(10), first[i]);
        EXPECT_GE(first[i], 0);
        EXPECT_LT(first[i], 10);
    }
    EXPECT_EQ(ZQUtils::randomInt(0), 0);
    engine::Clock::instance().reset();
}
