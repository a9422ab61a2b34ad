// The design text: the two reference texts both ways, the number forms, the split rule, seeded
// round trips, independence of the locale, malformed texts from outside and writer-side
// separators.
#include "game/nail/ChapterSaveObj.h"

#include "utils/StringUtils4Me.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <random>
#include <sstream>

using morvaxen_Nail::ChapterSaveObj;
using morvaxen_Nail::DecorationItem;

namespace {

// Records are written to text and read back, and both directions are checked against fixed texts,
// the C library and random data. A text has eight groups parted by "|": skin, nail shape,
// polishes, pattern ids, pattern colours, pattern scales, stickers and jewels. The last six hold
// five entries, one per finger, each closed by ";". Sticker and jewel entries are lists of their
// own, with items closed by "@" and parts joined by "_". The helpers above the tests build the
// reference records and compare them field by field.
const char* const kClearedText = "1|1|;;;;;|;;;;;|;;;;;|0.5;0.5;0.5;0.5;0.5;|;;;;;|;;;;;";
// The item "401_1_30_12.5_-8@" is goods 401 with scale 1, rotation 30, x 12.5 and y -8. It stands
// in the third sticker entry, so it belongs to finger index 2.
const char* const kDecoratedText =
    "2|4|101;102;;;;|201;;;;;|301;;;;;|0.75;0.5;0.5;0.5;0.5;|;;401_1_30_12.5_-8@;;;|;;;;"
    "501_0.8_0_0_0@502_2_-45_10_20@;";

// Only skin and shape are set; the five 0.5 scales in the matching text are the record's own
// defaults.
ChapterSaveObj clearedRecord() {
    ChapterSaveObj record;
    record.skin = 1;
    record.nailShape = 1;
    return record;
}

ChapterSaveObj decoratedRecord() {
    ChapterSaveObj record;
    record.skin = 2;
    record.nailShape = 4;
    record.nailPolish[0] = "101";
    record.nailPolish[1] = "102";
    record.patternId[0] = "201";
    record.patternColorId[0] = "301";
    record.patternScale[0] = 0.75f;
    // The numbers go in as scale, rotation, x, y, the order in which they stand in the text. The
    // result is false when the id is refused.
    EXPECT_TRUE(morvaxen_Nail::appendDecorationItem(record.stickers[2], "401", 1.0f, 30.0f, 12.5f, -8.0f));
    EXPECT_TRUE(morvaxen_Nail::appendDecorationItem(record.jewelrys[4], "501", 0.8f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(morvaxen_Nail::appendDecorationItem(record.jewelrys[4], "502", 2.0f, -45.0f, 10.0f, 20.0f));
    return record;
}

void expectSameRecord(const ChapterSaveObj& actual, const ChapterSaveObj& expected) {
    EXPECT_EQ(actual.skin, expected.skin);
    EXPECT_EQ(actual.nailShape, expected.nailShape);
    for (int i = 0; i < morvaxen_Nail::kFingerCount; ++i) {
        SCOPED_TRACE("finger " + std::to_string(i));
        EXPECT_EQ(actual.nailPolish[i], expected.nailPolish[i]);
        EXPECT_EQ(actual.patternId[i], expected.patternId[i]);
        EXPECT_EQ(actual.patternColorId[i], expected.patternColorId[i]);
        // Floats are compared exactly, so a caller whose values lose digits in the text has to
        // round the expected record first.
        EXPECT_EQ(actual.patternScale[i], expected.patternScale[i]);
        EXPECT_EQ(actual.stickers[i], expected.stickers[i]);
        EXPECT_EQ(actual.jewelrys[i], expected.jewelrys[i]);
    }
}

void expectNoDesign(const ChapterSaveObj& record) {
    // The shape alone marks a record without design. The entries are checked too, so nothing read
    // from a bad text can linger beside the -1.
    EXPECT_EQ(record.nailShape, -1);
    for (int i = 0; i < morvaxen_Nail::kFingerCount; ++i) {
        EXPECT_TRUE(record.nailPolish[i].empty() && record.patternId[i].empty() &&
                    record.patternColorId[i].empty() && record.stickers[i].empty() && record.jewelrys[i].empty())
            << "finger " << i;
    }
}

// What the C library writes for "%g" (the reference the formatter must match byte for byte).
std::string cFormat(double value) {
    char buffer[64];
    // snprintf follows the C locale's decimal point, so this reference holds only while that point
    // is ".".
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return buffer;
}

TEST(DesignText, ReferenceTextsBothWays) {
    EXPECT_EQ(morvaxen_Nail::getStringFromChapterSaveObj(clearedRecord()), kClearedText);
    EXPECT_EQ(morvaxen_Nail::getStringFromChapterSaveObj(decoratedRecord()), kDecoratedText);
    expectSameRecord(morvaxen_Nail::getChapterSaveObjByStr(kClearedText), clearedRecord());
    expectSameRecord(morvaxen_Nail::getChapterSaveObjByStr(kDecoratedText), decoratedRecord());
}

// An empty text reads like a record that was never filled.
TEST(DesignText, EmptyTextHoldsNoDesign) {
    expectNoDesign(morvaxen_Nail::getChapterSaveObjByStr(""));
    expectNoDesign(ChapterSaveObj());
}

// The cases sit where "%g" changes form. 999999.5 rounds up to seven digits and so turns into
// "1e+06"; 0.0001 is the smallest power of ten still written plainly, and 0.00001 becomes "1e-05".
TEST(DesignText, FloatsAreWrittenAsPercentGWithSixDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},           {1, "1"},           {45, "45"},
        {-30, "-30"},           {-0.5, "-0.5"},     {123.456789, "123.457"},
        {0.333333343, "0.333333"}, {1234567, "1.23457e+06"}, {999999.5, "1e+06"},
        {0.0001, "0.0001"},     {0.00001, "1e-05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Records hold floats, so the value is narrowed first and both formatters see the same
        // number.
        const float scale = static_cast<float>(c.value);
        EXPECT_EQ(morvaxen_Nail::formatDesignNumber(scale), c.text);
        EXPECT_EQ(morvaxen_Nail::formatDesignNumber(scale), cFormat(scale));
        ChapterSaveObj record = clearedRecord();
        record.patternScale[3] = scale;
        const std::string text = morvaxen_Nail::getStringFromChapterSaveObj(record);
        // Group 5 holds the scales and entry 3 is the finger set above, which shows that the
        // writer uses the same number form.
        EXPECT_EQ(StringUtils4Me::split(StringUtils4Me::split(text, '|')[5], ';')[3], c.text);
    }
}

// A separator closes an entry instead of parting two. Five of them give five empty entries, a
// trailing one adds nothing, and an empty text has no entries, while an empty entry in the middle
// is kept.
TEST(DesignText, SplitRule) {
    const struct {
        const char* text;
        char separator;
        std::vector<std::string> entries;
    } cases[] = {
        {";;;;;", ';', {"", "", "", "", ""}},
        {"a;b", ';', {"a", "b"}},
        {"x@y@", '@', {"x", "y"}},
        {"", ';', {}},
        {"a;;b", ';', {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils4Me::split(c.text, c.separator), c.entries) << '"' << c.text << '"';
    }
}

// Leading white space is skipped and reading stops at the first character that does not fit:
// "\t-1.5e2z" is -1 as an int and -150 as a float. "0x10" is 0 as an int, which stops at the x,
// but 16 as a float. Ints out of range stick at the nearest limit.
TEST(DesignText, NumbersAreReadAsAtoiAndAtofRead) {
    const struct {
        const char* text;
        int asInt;
        float asFloat;
    } cases[] = {
        {"12", 12, 12.0f},      {" 12x", 12, 12.0f},     {"x", 0, 0.0f},        {"", 0, 0.0f},
        {"-7", -7, -7.0f},      {"+3", 3, 3.0f},         {"\t-1.5e2z", -1, -150.0f}, {".5", 0, 0.5f},
        {"5.", 5, 5.0f},        {"1e", 1, 1.0f},         {"-", 0, 0.0f},        {"0x10", 0, 16.0f},
        {"0x", 0, 0.0f},        {"nan", 0, 0.0f},        {"-inf", 0, 0.0f},     {"1e999", 1, 0.0f},
        {"1e39", 1, 0.0f},      {"99999999999", 2147483647, 99999999999.0f},
        {"-99999999999", -2147483647 - 1, -99999999999.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + '"');
        EXPECT_EQ(morvaxen_Nail::readDesignInt(c.text), c.asInt);
        EXPECT_EQ(morvaxen_Nail::readDesignFloat(c.text), c.asFloat);
        const float reference = static_cast<float>(std::atof(c.text));
        // Where atof gives nan or a value too large for a float, the reader returns 0 instead, as
        // the table states; the two are compared only on finite results.
        if (std::isfinite(reference)) {
            EXPECT_EQ(morvaxen_Nail::readDesignFloat(c.text), reference);
        }
    }
}

std::string randomId(std::mt19937& random) {
    // None of the separators "|", ";", "_" and "@" is in this alphabet, because the writer would
    // refuse an id holding one and the round trip would not compare equal.
    static const char kChars[] = "0123456789abcXYZ-.";
    std::string id;
    const int length = std::uniform_int_distribution<int>(0, 9)(random);
    // The length less one leaves out the string's closing zero byte.
    for (int i = 0; i < length; ++i) id += kChars[random() % (sizeof(kChars) - 1)];
    return id;
}

float randomFloat(std::mt19937& random) {
    const float mantissa = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
    // Exponents from -6 to 8 reach both the plain and the exponent form of "%g", with either sign.
    return mantissa * std::pow(10.0f, static_cast<float>(std::uniform_int_distribution<int>(-6, 8)(random)));
}

// The list is built by the same function the program uses, so it is already text with rounded
// numbers and must survive the round trip unchanged.
std::string randomDecorations(std::mt19937& random) {
    std::string list;
    const int count = std::uniform_int_distribution<int>(0, 5)(random);
    for (int i = 0; i < count; ++i) {
        std::string id = randomId(random);
        // An item always gets an id here; empty ids are left to the polish and pattern entries.
        if (id.empty()) id = "7";
        EXPECT_TRUE(morvaxen_Nail::appendDecorationItem(list, id, randomFloat(random), randomFloat(random),
                                                        randomFloat(random), randomFloat(random)));
    }
    return list;
}

ChapterSaveObj randomRecord(std::mt19937& random) {
    ChapterSaveObj record;
    // Any 32-bit value can occur as skin, negative ones included, while the shape lies between -49
    // and 49. A shape of -1 in a complete text must also come back with its entries.
    record.skin = static_cast<int32_t>(random());
    record.nailShape = static_cast<int32_t>(random()) % 50;
    for (int i = 0; i < morvaxen_Nail::kFingerCount; ++i) {
        record.nailPolish[i] = randomId(random);
        record.patternId[i] = randomId(random);
        record.patternColorId[i] = randomId(random);
        record.patternScale[i] = randomFloat(random);
        record.stickers[i] = randomDecorations(random);
        record.jewelrys[i] = randomDecorations(random);
    }
    return record;
}

// The float a written number reads back as: its 6-significant-digit rounding.
float sixDigits(float value) {
    // Formatting and reading back gives the value the text can carry: 123.456789 becomes 123.457.
    return static_cast<float>(std::strtod(cFormat(value).c_str(), nullptr));
}

TEST(DesignText, SeededRoundTrips) {
    // The fixed seed repeats the same sequence of raw numbers on every run.
    std::mt19937 random(20261228);
    for (int round = 0; round < 3000; ++round) {
        const ChapterSaveObj record = randomRecord(random);
        const std::string text = morvaxen_Nail::getStringFromChapterSaveObj(record);
        const ChapterSaveObj back = morvaxen_Nail::getChapterSaveObjByStr(text);
        ChapterSaveObj expected = record;
        // Only the scales need rounding; the ids and decoration lists are kept as text and must
        // match exactly.
        for (float& scale : expected.patternScale) scale = sixDigits(scale);
        expectSameRecord(back, expected);
        // Writing the record that was read gives the same bytes, since a number already cut to six
        // digits does not change when it is cut again.
        ASSERT_EQ(morvaxen_Nail::getStringFromChapterSaveObj(back), text) << "round " << round;
        for (int i = 0; i < morvaxen_Nail::kFingerCount; ++i) {
            for (const DecorationItem& item : morvaxen_Nail::readDecorationList(back.stickers[i])) {
                ASSERT_TRUE(std::isfinite(item.scale) && std::isfinite(item.y)) << text;
            }
        }
        // The comparisons above do not stop the test by themselves, so it ends here at the first
        // bad round and shows the text that caused it.
        if (::testing::Test::HasFailure()) FAIL() << "round " << round << ": " << text;
    }
}

// A decimal point of "," in the global C++ locale (and in the C locale when the system has
// such a locale) must change neither the written nor the read bytes.
struct CommaPoint : std::numpunct<char> {
    // The comma replaces the decimal point, and the grouping below puts a "." after every three
    // digits, so a number written through a stream with this locale would change in both places.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(DesignText, SameBytesUnderACommaLocale) {
    // The locale takes ownership of the facet and deletes it, so the bare new needs no matching
    // delete. The previous global locale is kept to be put back at the end.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    // Copied into a string, because a later setlocale may overwrite the text behind the returned
    // pointer.
    const std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
    // The combined C++ locale has no name to pass on, so the C locale is set separately. Where the
    // system lacks it the call returns null and changes nothing, and only the C++ half is
    // exercised.
    const bool cComma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    // A stream takes the global locale when it is made, so this one must be created after the
    // change; it proves that the comma is really in force.
    std::ostringstream probe;
    probe << 0.5;
    EXPECT_EQ(probe.str(), "0,5") << "the test's locale is not in force";
    EXPECT_EQ(morvaxen_Nail::getStringFromChapterSaveObj(clearedRecord()), kClearedText);
    EXPECT_EQ(morvaxen_Nail::getStringFromChapterSaveObj(decoratedRecord()), kDecoratedText);
    expectSameRecord(morvaxen_Nail::getChapterSaveObjByStr(kDecoratedText), decoratedRecord());
    // The fractions matter here: a reader expecting a comma would stop at the point and return 1
    // for 1.5.
    const std::vector<DecorationItem> items = morvaxen_Nail::readDecorationList("401_1.5_30.25_12.5_-8@");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].scale, 1.5f);
    EXPECT_EQ(items[0].rotation, 30.25f);
    // Both locales belong to the whole process and later tests format numbers too, so each is put
    // back.
    std::setlocale(LC_NUMERIC, previousC.c_str());
    std::locale::global(previous);
    (void)cComma;
}

TEST(DesignText, MalformedTextsReadSafely) {
    const std::string full = kDecoratedText;
    // Fewer than eight groups: no design at all.
    for (const char* text : {"1|1|;;;;;|;;;;;|;;;;;|0.5;0.5;0.5;0.5;0.5;|;;;;;", "|", "garbage", "1|1",
                             "1|1|a;|b;|c;|0.5;|x;|"}) {
        SCOPED_TRACE(text);
        // The last text looks like eight groups, but its final "|" only closes the seventh, so it
        // counts as too short as well.
        expectNoDesign(morvaxen_Nail::getChapterSaveObjByStr(text));
    }
    // Four entries: the fifth reads as an empty entry (a missing scale as 0).
    ChapterSaveObj four = morvaxen_Nail::getChapterSaveObjByStr("3|2|a;b;c;d;|;;;;;|;;;;;|0.5;0.5;0.5;0.5;|;;;;;|;;;;");
    EXPECT_EQ(four.nailShape, 2);
    EXPECT_EQ(four.nailPolish[3], "d");
    // A missing entry is not the same as a default one: the fifth scale reads as 0 and not as the
    // 0.5 of a new record.
    EXPECT_EQ(four.nailPolish[4], "");
    EXPECT_EQ(four.patternScale[3], 0.5f);
    EXPECT_EQ(four.patternScale[4], 0.0f);
    // Extra groups and entries are ignored.
    ChapterSaveObj extra = morvaxen_Nail::getChapterSaveObjByStr(
        "1|1|a;b;c;d;e;f;g;|;;;;;|;;;;;|0.5;0.5;0.5;0.5;0.5;9;|;;;;;|;;;;;|more|groups");
    // The entries from "f" on and the sixth scale, 9, are dropped without moving the first five.
    EXPECT_EQ(extra.nailPolish[4], "e");
    EXPECT_EQ(extra.patternScale[4], 0.5f);
    // Numbers: "nan" and an overflow read as 0, shapes as atoi reads them.
    ChapterSaveObj numbers =
        morvaxen_Nail::getChapterSaveObjByStr("x| 12x|;;;;;|;;;;;|;;;;;|nan;inf;1e999;-1e39;0x1p-1;|;;;;;|;;;;;");
    EXPECT_EQ(numbers.skin, 0);
    EXPECT_EQ(numbers.nailShape, 12);
    EXPECT_EQ(numbers.patternScale[0], 0.0f);
    EXPECT_EQ(numbers.patternScale[1], 0.0f);
    EXPECT_EQ(numbers.patternScale[2], 0.0f);
    EXPECT_EQ(numbers.patternScale[3], 0.0f);
    // "0x1p-1" is hexadecimal for 1 times 2 to the power -1, so 0.5: finite hexadecimal forms are
    // accepted.
    EXPECT_EQ(numbers.patternScale[4], 0.5f);
    // Every prefix of a real text reads without reading past it.
    for (size_t length = 0; length <= full.size(); ++length) {
        // The lengths run from 0 to the full text, so the cut falls inside every group, item and
        // number once. No values are compared; reading and writing only have to finish.
        const ChapterSaveObj record = morvaxen_Nail::getChapterSaveObjByStr(full.substr(0, length));
        (void)morvaxen_Nail::getStringFromChapterSaveObj(record);
    }
}

// Reading a list gives its items in text order, each with an id, scale, rotation, x and y, and an
// item with fewer than five parts is left out.
TEST(DesignText, DecorationLists) {
    const std::vector<DecorationItem> jewels = morvaxen_Nail::readDecorationList("501_0.8_0_0_0@502_2_-45_10_20@");
    ASSERT_EQ(jewels.size(), 2u);
    EXPECT_EQ(jewels[0].goodsId, "501");
    EXPECT_EQ(jewels[0].scale, 0.8f);
    EXPECT_EQ(jewels[1].goodsId, "502");
    EXPECT_EQ(jewels[1].scale, 2.0f);
    EXPECT_EQ(jewels[1].rotation, -45.0f);
    EXPECT_EQ(jewels[1].x, 10.0f);
    EXPECT_EQ(jewels[1].y, 20.0f);
    EXPECT_TRUE(morvaxen_Nail::readDecorationList("").empty());
    // An item of three parts is skipped, the others keep their order; parts after the fifth
    // are ignored; numbers that are not finite read as 0.
    const std::vector<DecorationItem> mixed =
        morvaxen_Nail::readDecorationList("401_1_30@@402_1_2_3_4_5_6@403_nan_1e999_x_ 7@404_1_1_1");
    // Five pieces come in after the first: "401_1_30" has three parts, the one between the two "@"
    // is empty and "404_1_1_1" has four, so only 402 and 403 remain.
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0].goodsId, "402");
    EXPECT_EQ(mixed[0].y, 4.0f);
    EXPECT_EQ(mixed[1].goodsId, "403");
    EXPECT_EQ(mixed[1].scale, 0.0f);
    EXPECT_EQ(mixed[1].rotation, 0.0f);
    EXPECT_EQ(mixed[1].x, 0.0f);
    // The space before the 7 is skipped as in any other number.
    EXPECT_EQ(mixed[1].y, 7.0f);
}

TEST(DesignText, WriterNeverWritesASeparatorIntoAnEntry) {
    // Polish, pattern and colour entries may hold none of the four separators. Sticker and jewel
    // entries need "_" and "@" for their own items, so only "|" and ";" are refused there.
    const struct {
        const char* name;
        void (*set)(ChapterSaveObj&, const std::string&);
        const char* value;
        bool kept;
    } cases[] = {
        {"polish |", [](ChapterSaveObj& r, const std::string& v) { r.nailPolish[1] = v; }, "1|2", false},
        {"pattern ;", [](ChapterSaveObj& r, const std::string& v) { r.patternId[1] = v; }, "1;2", false},
        {"colour _", [](ChapterSaveObj& r, const std::string& v) { r.patternColorId[1] = v; }, "1_2", false},
        {"polish @", [](ChapterSaveObj& r, const std::string& v) { r.nailPolish[1] = v; }, "1@2", false},
        {"stickers |", [](ChapterSaveObj& r, const std::string& v) { r.stickers[1] = v; }, "4_1_0_0_0@|", false},
        {"jewels ;", [](ChapterSaveObj& r, const std::string& v) { r.jewelrys[1] = v; }, "5_1_0_0_0@;", false},
        {"stickers", [](ChapterSaveObj& r, const std::string& v) { r.stickers[1] = v; }, "4_1_0_0_0@", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChapterSaveObj record = clearedRecord();
        c.set(record, c.value);
        const std::string text = morvaxen_Nail::getStringFromChapterSaveObj(record);
        ChapterSaveObj expected = clearedRecord();
        // An entry with a forbidden separator is written empty as a whole, not with the character
        // removed: "1|2" becomes "" and never "12".
        c.set(expected, c.kept ? c.value : "");
        expectSameRecord(morvaxen_Nail::getChapterSaveObjByStr(text), expected);
        EXPECT_EQ(morvaxen_Nail::getStringFromChapterSaveObj(morvaxen_Nail::getChapterSaveObjByStr(text)), text);
    }
    std::string list = "401_1_0_0_0@";
    for (const char* id : {"4_01", "4@01", "4|01", "4;01"}) {
        // An id with a separator would split into extra parts or entries when read back, so it is
        // refused before anything is appended.
        EXPECT_FALSE(morvaxen_Nail::appendDecorationItem(list, id, 1, 0, 0, 0)) << id;
    }
    // The refused calls have left the earlier item as it was.
    EXPECT_EQ(list, "401_1_0_0_0@");
    // A value that is not finite is written as the 0 it would read back as.
    ChapterSaveObj record = clearedRecord();
    // Nan and infinity are both written as "0", while the three scales not touched keep their 0.5.
    record.patternScale[0] = std::nanf("");
    record.patternScale[1] = INFINITY;
    EXPECT_EQ(morvaxen_Nail::getStringFromChapterSaveObj(record),
              "1|1|;;;;;|;;;;;|;;;;;|0;0;0.5;0.5;0.5;|;;;;;|;;;;;");
}

}  // namespace
