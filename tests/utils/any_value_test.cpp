// The variant's conversion table, equality, and the ownership of its text.
#include "utils/AnyValue.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <sstream>
#include <utility>

namespace {

// Checks what a variant holding nothing, a character, a number, a flag or a text gives back
// through each of its conversions. One table pairs values with the expected results, and a single
// loop puts both the named accessors and the casts through it. The later tests compare number
// texts with a string stream, equality over pairs of values, and what copying, moving and changing
// the kind do to a held text. They share no state, so they can run in any order.
struct Row {
    const char* what;
    AnyValue value;
    char byte;
    int integer;
    double number;
    bool flag;
    std::string text;
};

TEST(AnyValue, ConversionTable) {
    // NaN stays out of the table: the loop compares numbers with EXPECT_EQ, and NaN is unequal
    // even to itself.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The byte usually keeps the low eight bits of the integer: 300 - 256 = 44, and the huge text
    // gives INT_MAX, whose low byte is -1. A float beyond the int range instead stops at CHAR_MAX
    // or CHAR_MIN. Integer parsing of a text ends at the dot, so "1.5e2" is 1 as an int but 150 as
    // a double.
    const Row rows[] = {
        {"none", AnyValue(), 0, 0, 0.0, false, ""},
        {"char all bits", AnyValue(static_cast<char>(-1)), -1, 255, 255.0, true, std::string(1, '\xff')},
        {"char A", AnyValue('A'), 'A', 65, 65.0, true, "A"},
        {"int 3", AnyValue(3), 3, 3, 3.0, true, "3"},
        {"int -12", AnyValue(-12), -12, -12, -12.0, true, "-12"},
        {"int 300", AnyValue(300), 44, 300, 300.0, true, "300"},
        {"int 0", AnyValue(0), 0, 0, 0.0, false, "0"},
        {"float 0.5", AnyValue(0.5f), 0, 0, 0.5, true, "0.5000000"},
        {"float 0.35", AnyValue(0.35f), 0, 0, static_cast<double>(0.35f), true, "0.3500000"},
        {"float -2.7", AnyValue(-2.7f), -2, -2, static_cast<double>(-2.7f), true, "-2.7000000"},
        {"float 300.9", AnyValue(300.9f), 44, 300, static_cast<double>(300.9f), true, "300.8999939"},
        {"float big", AnyValue(3e9f), CHAR_MAX, INT_MAX, static_cast<double>(3e9f), true, "3000000000.0000000"},
        {"float -big", AnyValue(-3e9f), CHAR_MIN, INT_MIN, static_cast<double>(-3e9f), true, "-3000000000.0000000"},
        {"double 2.25", AnyValue(2.25), 2, 2, 2.25, true, "2.2500000000000000"},
        {"double 0.5", AnyValue(0.5), 0, 0, 0.5, true, "0.5000000000000000"},
        {"double -0.0", AnyValue(-0.0), 0, 0, -0.0, false, "-0.0000000000000000"},
        {"bool true", AnyValue(true), 1, 1, 1.0, true, "true"},
        {"bool false", AnyValue(false), 0, 0, 0.0, false, "false"},
        {"text 12abc", AnyValue("12abc"), 12, 12, 12.0, true, "12abc"},
        {"text abc", AnyValue("abc"), 0, 0, 0.0, true, "abc"},
        {"text empty", AnyValue(""), 0, 0, 0.0, false, ""},
        {"text ' -7'", AnyValue(" -7"), -7, -7, -7.0, true, " -7"},
        {"text 3.9", AnyValue(std::string("3.9")), 3, 3, 3.9, true, "3.9"},
        {"text 1.5e2", AnyValue("1.5e2"), 1, 1, 150.0, true, "1.5e2"},
        {"text 0", AnyValue("0"), 0, 0, 0.0, false, "0"},
        {"text false", AnyValue("false"), 0, 0, 0.0, false, "false"},
        {"text no", AnyValue("no"), 0, 0, 0.0, true, "no"},
        {"text 300", AnyValue("300"), 44, 300, 300.0, true, "300"},
        {"text huge", AnyValue("99999999999"), -1, INT_MAX, 99999999999.0, true, "99999999999"},
        {"text -huge", AnyValue("-99999999999"), 0, INT_MIN, -99999999999.0, true, "-99999999999"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.value.asByte(), row.byte);
        EXPECT_EQ(row.value.asInt(), row.integer);
        // -0.0 equals 0.0 here, so the sign of that row is checked only by its text.
        EXPECT_EQ(row.value.asDouble(), row.number);
        // Narrowing the double suffices for float rows too, since a float widened to double comes
        // back unchanged.
        EXPECT_EQ(row.value.asFloat(), static_cast<float>(row.number));
        EXPECT_EQ(row.value.asBool(), row.flag);
        EXPECT_EQ(row.value.asString(), row.text);
        EXPECT_EQ(static_cast<int>(row.value), row.integer);
        EXPECT_EQ(static_cast<std::string>(row.value), row.text);
        EXPECT_EQ(static_cast<bool>(row.value), row.flag);
    }
    const AnyValue notANumber(nan);
    EXPECT_EQ(notANumber.asInt(), 0);
    EXPECT_EQ(notANumber.asByte(), 0);
    // NaN counts as true although its integer is 0, so the flag cannot be derived from asInt().
    EXPECT_TRUE(notANumber.asBool());
    EXPECT_EQ(AnyValue(std::numeric_limits<float>::quiet_NaN()).asInt(), 0);
    EXPECT_EQ(AnyValue(std::numeric_limits<double>::infinity()).asInt(), INT_MAX);
    EXPECT_EQ(AnyValue(-std::numeric_limits<float>::infinity()).asByte(), CHAR_MIN);
}

TEST(AnyValue, TextsMatchADefaultStringStream) {
    const double values[] = {0.1, -1234.5678, 1e300, -1e-300, 123456789.123456789, 7.0, 1e22};
    for (double value : values) {
        std::ostringstream seven, sixteen;
        seven << std::fixed;
        seven.precision(7);
        // The value is rounded to float before printing: 123456789.123456789 becomes 123456792, so
        // the expected text is 123456792.0000000.
        seven << static_cast<double>(static_cast<float>(value));
        sixteen << std::fixed;
        sixteen.precision(16);
        sixteen << value;
        EXPECT_EQ(AnyValue(static_cast<float>(value)).asString(), seven.str()) << value;
        EXPECT_EQ(AnyValue(value).asString(), sixteen.str()) << value;
    }
    // INT_MIN has no positive counterpart in an int, so a conversion that negates first would fail
    // on it.
    for (int value : {INT_MIN, -1, 0, 42, INT_MAX}) {
        std::ostringstream plain;
        plain << value;
        EXPECT_EQ(AnyValue(value).asString(), plain.str());
    }
}

TEST(AnyValue, Equality) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The kinds must match before the values count, hence 2.5f differs from 2.5. Numbers compare
    // by value, not by bits, and texts by full length: the two with an embedded zero differ only
    // after it.
    const struct {
        AnyValue a, b;
        bool equal;
    } cases[] = {
        {AnyValue(1), AnyValue(1.0f), false}, {AnyValue(1), AnyValue(1), true},
        {AnyValue(), AnyValue(), true},       {AnyValue(), AnyValue(0), false},
        {AnyValue("x"), AnyValue(std::string("x")), true}, {AnyValue("x"), AnyValue("xy"), false},
        {AnyValue(std::string("a\0b", 3)), AnyValue(std::string("a\0c", 3)), false},
        {AnyValue(nan), AnyValue(nan), false}, {AnyValue(0.0), AnyValue(-0.0), true},
        {AnyValue(true), AnyValue(true), true}, {AnyValue(true), AnyValue('\1'), false},
        {AnyValue('a'), AnyValue('a'), true},  {AnyValue(2.5f), AnyValue(2.5), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.asString() << " vs " << c.b.asString();
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
    // The same object stands on both sides, so a shortcut that compares addresses would fail.
    const AnyValue self(nan);
    EXPECT_FALSE(self == self) << "NaN is unequal even to itself";
}

TEST(AnyValue, OwnershipCopyMoveAndKindChanges) {
    AnyValue text("hello");
    AnyValue copy(text);
    EXPECT_EQ(copy.asString(), "hello");
    copy = "other";
    EXPECT_EQ(text.asString(), "hello") << "copies are independent";

    AnyValue moved(std::move(copy));
    EXPECT_EQ(moved.asString(), "other");
    EXPECT_EQ(copy.getType(), AnyValue::NONE);  // NOLINT: the moved-from state is specified
    EXPECT_EQ(copy.asString(), "");

    // A number assigned over a text replaces the kind as well as the value.
    moved = 5;
    EXPECT_EQ(moved.getType(), AnyValue::INT);
    EXPECT_EQ(moved.asString(), "5");

    // The alias makes the next assignments self-assignments; code that dropped its own text before
    // reading the source would lose "hello".
    AnyValue& alias = text;
    text = alias;
    EXPECT_EQ(text.asString(), "hello");
    text = std::move(alias);
    EXPECT_EQ(text.asString(), "hello") << "self-move leaves the value";
    text = text.asString() + "!";
    EXPECT_EQ(text.asString(), "hello!");

    // The kind changes both ways: number to text by copy, then text to number from a temporary.
    AnyValue target(2.5);
    target = text;
    EXPECT_EQ(target.asString(), "hello!");
    target = AnyValue(7);
    EXPECT_EQ(target.asInt(), 7);

    // reset() to another kind starts from that kind's empty or zero value, so the 3 does not turn
    // into the text "3".
    AnyValue kind(3);
    kind.reset(AnyValue::INT);
    EXPECT_EQ(kind.asInt(), 3) << "same kind: untouched";
    kind.reset(AnyValue::STRING);
    EXPECT_EQ(kind.getType(), AnyValue::STRING);
    EXPECT_EQ(kind.asString(), "");
    kind.reset(AnyValue::DOUBLE);
    EXPECT_EQ(kind.asDouble(), 0.0);
    kind.clear();
    EXPECT_EQ(kind.getType(), AnyValue::NONE);
}

}  // namespace
