// The safe formatter for data texts and the string helpers.
#include "utils/StringUtils4Me.h"
#include "utils/TextFormat.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct FormatCase {
    const char* text;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase. Without it a failing case is shown as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TextFormatTest : public ::testing::TestWithParam<FormatCase> {};

// Every case gets the same two arguments, a text and a number.
TEST_P(TextFormatTest, FillsOnlyExpectedPlaceholders) {
    // Arguments fill placeholders by position, whatever the letter: "%d then %s" gives "Stage 3
    // then 7". When both are used up, later placeholders stay as written, and "%%" gives one
    // percent sign without taking an argument.
    EXPECT_EQ(TextFormat::format(GetParam().text, {"Stage 3", 7}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextFormatTest,
    ::testing::Values(FormatCase{"Pass %s first.", "Pass Stage 3 first."}, FormatCase{"%s(%d/%d)", "Stage 3(7/%d)"},
                      FormatCase{"%d then %s", "Stage 3 then 7"}, FormatCase{"%i and %u", "Stage 3 and 7"},
                      FormatCase{"100%% sure %s", "100% sure Stage 3"},
                      FormatCase{"no placeholders", "no placeholders"}, FormatCase{"", ""},
                      // Everything a data text must not do to printf prints as written.
                      FormatCase{"%n%x%p %5s %.2f %ls", "%n%x%p %5s %.2f %ls"},
                      FormatCase{"%s %s %s %s", "Stage 3 7 %s %s"}, FormatCase{"ends with %", "ends with %"},
                      FormatCase{"%", "%"}, FormatCase{"%%s", "%s"}));

TEST(TextFormat, ArgumentKinds) {
    // The last number doesn't fit in 32 bits, so whole numbers have to be carried in a wider type.
    EXPECT_EQ(TextFormat::format("%s|%s|%s|%s", {std::string("a"), "b", -3, 9000000000LL}), "a|b|-3|9000000000");
    // The cast makes the argument a text pointer; a null text fills its placeholder with nothing,
    // while a missing argument leaves "%s" standing.
    EXPECT_EQ(TextFormat::format("%s", {static_cast<const char*>(nullptr)}), "");
    EXPECT_EQ(TextFormat::format("%s", {}), "%s");
}

struct SplitCase {
    const char* text;
    const char* separator;
    std::vector<std::string> pieces;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, Pieces) {
    EXPECT_EQ(StringUtils4Me::split(GetParam().text, GetParam().separator), GetParam().pieces);
}

// An empty text has no pieces, yet a lone separator has one empty piece. In "a;;b;" the inner
// empty piece stays and the end adds none.
INSTANTIATE_TEST_SUITE_P(Texts, SplitTest,
                         ::testing::Values(SplitCase{"", ";", {}}, SplitCase{"a", ";", {"a"}},
                                           SplitCase{"a;b", ";", {"a", "b"}}, SplitCase{"a;;b;", ";", {"a", "", "b"}},
                                           SplitCase{";", ";", {""}}, SplitCase{";a", ";", {"", "a"}},
                                           SplitCase{"1|Shop|x", "|", {"1", "Shop", "x"}},
                                           SplitCase{"a::b", "::", {"a", "b"}}));

TEST(StringUtils4Me, Csv2Html) {
    EXPECT_EQ(StringUtils4Me::csv2html("lg&;FONT COLOR=\"red\"rg&;Hi lg&;/FONTrg&;"), "<FONT COLOR=\"red\">Hi </FONT>");
    EXPECT_EQ(StringUtils4Me::csv2html("plain"), "plain");
    // Two marks in a row are both replaced, and the extra ";" after them survives because it
    // belongs to no mark.
    EXPECT_EQ(StringUtils4Me::csv2html("lg&;lg&;;rg&;"), "<<;>");
}

}  // namespace
