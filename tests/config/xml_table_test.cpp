// The table reader's rules, on small fixture files under tests/data/config/reader.
#include "config/CellValue.h"
#include "config/XmlTable.h"
#include "engine/platform/Log.h"
#include "support/ConfigTestScope.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Collects the keys in the order the table iterates them, so the comparisons below check the order
// of rows as well as which rows exist.
std::vector<std::string> keysOf(const XmlTable& table) {
    std::vector<std::string> keys;
    for (const auto& row : table.queryAttributes()) keys.push_back(row.first);
    return keys;
}

class XmlTableTest : public ::testing::Test {
protected:
    // The scope is rooted at the reader fixtures, which is why the tests pass bare file names to
    // parse().
    salon_test::ConfigTestScope scope_{salon_test::testDataRoot("config/reader")};
};

struct FileCase {
    const char* file;
    XmlTable::Result result;
    std::vector<std::string> keys;
};

// googletest finds this by argument-dependent lookup and prints the file name when a case fails.
// Without it the struct would be shown as raw bytes. It has to stay in the same namespace as
// FileCase.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.file; }

// Takes scope_ from XmlTableTest and adds only the parameter. WithParamInterface is used because
// TestWithParam would bring in a second ::testing::Test base.
class XmlTableFileTest : public XmlTableTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(XmlTableFileTest, RowsAndResult) {
    const FileCase& c = GetParam();
    // The capture has to exist before parse() runs, or the warning counted below would be missed.
    engine::LogCapture log;
    XmlTable table;
    EXPECT_EQ(table.parse(c.file), c.result);
    // Checked for failing files too: their expected list is empty, so a failed parse must leave no
    // partial rows behind.
    EXPECT_EQ(keysOf(table), c.keys);
    // A table that gives nothing logs exactly one warning naming its file.
    size_t expectedWarnings = c.result == XmlTable::Result::Ok ? 0 : 1;
    EXPECT_EQ(log.count(c.file), expectedWarnings);
    if (expectedWarnings) {
        EXPECT_TRUE(log.contains("XmlTable::parse: ", "ZQUtils"));
    }
}

// The cases separate three kinds of failure. A file of no length counts as Missing, just like one
// that is not there; one with only white space is Malformed; one that parses but has no accepted
// root is NoTable. Keys are ordered as strings, not numbers: "1001" comes before "101" because '0'
// is less than '1' at the third character.
INSTANTIATE_TEST_SUITE_P(
    Files, XmlTableFileTest,
    ::testing::Values(FileCase{"empty.xml", XmlTable::Result::Missing, {}},
                      FileCase{"missing.xml", XmlTable::Result::Missing, {}},
                      FileCase{"whitespace.xml", XmlTable::Result::Malformed, {}},
                      FileCase{"lowercase_root.xml", XmlTable::Result::NoTable, {}},
                      FileCase{"no_table.xml", XmlTable::Result::NoTable, {}},
                      // An error anywhere drops the whole document, rows before it included.
                      FileCase{"malformed.xml", XmlTable::Result::Malformed, {}},
                      FileCase{"mixed_names.xml", XmlTable::Result::Ok, {"a", "b", "c"}},
                      FileCase{"key_order.xml", XmlTable::Result::Ok, {"1", "10", "1001", "101", "2", "9"}},
                      FileCase{"first_attribute.xml", XmlTable::Result::Ok, {"k2", "x1"}},
                      FileCase{"bom.xml", XmlTable::Result::Ok, {"bom"}}),
    [](const ::testing::TestParamInfo<FileCase>& info) {
        // A test name may not contain a dot, so the name is cut at the first one: "key_order.xml"
        // becomes "key_order". Two files that differ only after the dot would clash.
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST_F(XmlTableTest, FirstRowOfAKeyStays) {
    XmlTable table;
    table.parse("duplicate_keys.xml");
    ASSERT_EQ(keysOf(table), (std::vector<std::string>{"7", "8"}));
    EXPECT_EQ(table.queryAttribute("7")->convertToString("name"), "first seven");
}

TEST_F(XmlTableTest, SecondParseAddsRowsFirstKeyWins) {
    XmlTable table;
    table.parse("duplicate_keys.xml");
    table.parse("mixed_names.xml");
    // parse() does not clear the table. The keys 7 and 8 from the first file are still there,
    // merged in order with a, b and c from the second.
    EXPECT_EQ(keysOf(table), (std::vector<std::string>{"7", "8", "a", "b", "c"}));
}

TEST_F(XmlTableTest, NestedContentAndOtherTopLevelElementsAreIgnored) {
    XmlTable table;
    table.parse("mixed_names.xml");
    EXPECT_EQ(table.queryAttribute("b")->convertToString("name"), "second");
    EXPECT_EQ(table.queryAttribute("n"), nullptr);
    EXPECT_EQ(table.queryAttribute("0"), nullptr);
    EXPECT_EQ(table.queryAttribute("d"), nullptr);
}

TEST_F(XmlTableTest, RowKeyedByFirstAttributeKeepsItsCells) {
    XmlTable table;
    table.parse("first_attribute.xml");
    const XmlTableAttributes* row = table.queryAttribute("x1");
    ASSERT_NE(row, nullptr);
    // The row has both Key="k1" and id="x1" and is found under x1: the attribute written first
    // gives the row its key, even when another one is called Key. Both remain readable as cells.
    EXPECT_EQ(row->convertToString("Key"), "k1");
    EXPECT_EQ(row->convertToString("id"), "x1");
}

TEST_F(XmlTableTest, EntitiesDecodedWhiteSpaceKept) {
    XmlTable table;
    table.parse("values.xml");
    const XmlTableAttributes* row = table.queryAttribute("entities");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->convertToString("text"), "salt & pepper <b> AB");
    // Leading, doubled and trailing spaces all survive; the reader neither trims nor collapses
    // them.
    EXPECT_EQ(row->convertToString("spaced"), "  two  spaces  ");
}

TEST_F(XmlTableTest, AbsentKeysAndAttributesAddNothing) {
    XmlTable table;
    table.parse("values.xml");
    EXPECT_EQ(table.queryAttribute("nope"), nullptr);
    // The failed lookup above must not insert a row, as operator[] on a std::map would. The two
    // rows are "entities" and "numbers".
    EXPECT_EQ(table.rows.size(), 2u);
    const XmlTableAttributes* row = table.queryAttribute("numbers");
    // Counted before the four conversions, so the last check can show that reading a missing cell
    // does not create it.
    size_t cells = row->values.size();
    EXPECT_EQ(row->convertToString("missing"), "");
    EXPECT_EQ(row->convertToInt("missing"), 0);
    EXPECT_EQ(row->convertToFloat("missing"), 0.0f);
    EXPECT_FALSE(row->convertToBool("missing"));
    EXPECT_EQ(row->values.size(), cells);
}

TEST_F(XmlTableTest, CellConversions) {
    XmlTable table;
    table.parse("values.xml");
    const XmlTableAttributes& row = *table.queryAttribute("numbers");
    // The strings are attribute names in values.xml, not cell texts. "fraction" gives 3 because
    // the part after the point is dropped, and "huge" gives 0 rather than the nearest int.
    const std::pair<const char*, int> ints[] = {{"int", 42},  {"negative", -7}, {"hex", 0},   {"fraction", 3},
                                                {"tail", 12}, {"letters", 0},   {"empty", 0}, {"huge", 0}};
    for (const auto& c : ints) EXPECT_EQ(row.convertToInt(c.first), c.second) << c.first;
    EXPECT_FLOAT_EQ(row.convertToFloat("half"), 0.5f);
    EXPECT_FLOAT_EQ(row.convertToFloat("exponent"), 100.0f);
    EXPECT_FLOAT_EQ(row.convertToFloat("hugeFloat"), 0.0f);
    const std::pair<const char*, bool> bools[] = {{"yes", true},    {"Yes", false},  {"one", true},
                                                  {"two", true},    {"minus", true}, {"zero", false},
                                                  {"empty", false}, {"caps", false}, {"word", false}};
    for (const auto& c : bools) EXPECT_EQ(row.convertToBool(c.first), c.second) << c.first;
}

// tinyxml2 (as installed) refuses an element that repeats an attribute: the whole file fails
// to parse, so such a table reads as empty instead of keeping the first occurrence.
TEST_F(XmlTableTest, DuplicateAttributeFailsTheWholeFile) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    EXPECT_EQ(doc.Parse("<XML_TABLE><Row Key=\"1\" a=\"x\" a=\"y\"/></XML_TABLE>"),
              tinyxml2::XML_ERROR_PARSING_ATTRIBUTE);
    // After an error tinyxml2 empties the document, so even the root element that was opened
    // before the repeated attribute is gone.
    EXPECT_EQ(doc.FirstChildElement(), nullptr);

    engine::LogCapture log;
    XmlTable table;
    EXPECT_EQ(table.parse("duplicate_attribute.xml"), XmlTable::Result::Malformed);
    EXPECT_TRUE(table.rows.empty());
    EXPECT_EQ(log.count("duplicate_attribute.xml"), 1u);
}

// One text and what each conversion makes of it. intProblem is what toInt() reports; problems of
// toFloat() have their own test at the end.
struct CellCase {
    const char* text;
    int asInt;
    float asFloat;
    bool asBool;
    cell_value::Problem intProblem;
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CellValueTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellValueTest, Converts) {
    const CellCase& c = GetParam();
    // Starts at None so that the comparison also holds for a conversion that leaves the problem
    // untouched when it succeeds.
    cell_value::Problem problem = cell_value::Problem::None;
    EXPECT_EQ(cell_value::toInt(c.text, &problem), c.asInt);
    EXPECT_EQ(problem, c.intProblem);
    EXPECT_FLOAT_EQ(cell_value::toFloat(c.text), c.asFloat);
    EXPECT_EQ(cell_value::toBool(c.text), c.asBool);
}

using P = cell_value::Problem;
// The conversions may disagree on one text. "0x10" is 0 as an int, which stops at the x, but 16 as
// a float, which accepts hex. "1e40" is 1 as an int, which stops at the e, and 0 as a float, where
// it does not fit. 2147483648 is one above the largest int: it gives 0 and OutOfRange, yet still
// counts as true. "true" is true as a bool although it is NotANumber as an int.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellValueTest,
    ::testing::Values(CellCase{"", 0, 0.0f, false, P::None}, CellCase{" 42", 42, 42.0f, true, P::None},
                      CellCase{"\t-7", -7, -7.0f, true, P::None}, CellCase{"+3", 3, 3.0f, true, P::None},
                      CellCase{"3.9", 3, 3.9f, true, P::None}, CellCase{"12ab", 12, 12.0f, true, P::None},
                      CellCase{"0x10", 0, 16.0f, false, P::None}, CellCase{"-0", 0, 0.0f, false, P::None},
                      CellCase{"abc", 0, 0.0f, false, P::NotANumber}, CellCase{"true", 0, 0.0f, true, P::NotANumber},
                      CellCase{"2147483647", 2147483647, 2147483647.0f, true, P::None},
                      CellCase{"-2147483648", -2147483647 - 1, -2147483648.0f, true, P::None},
                      CellCase{"2147483648", 0, 2147483648.0f, true, P::OutOfRange},
                      CellCase{"99999999999999999999", 0, 1e20f, true, P::OutOfRange},
                      CellCase{"nan", 0, 0.0f, false, P::NotANumber}, CellCase{"1e40", 1, 0.0f, true, P::None}));

TEST(CellValue, FloatOutOfRangeIsReported) {
    // 1e40 fits a double but not a float, while 1e999 fits neither. "nan" is reported as
    // OutOfRange here, whereas toInt() calls it NotANumber.
    for (const char* text : {"1e40", "-1e40", "inf", "nan", "1e999"}) {
        // Declared inside the loop so that a report for one text cannot make the next one pass.
        cell_value::Problem problem = cell_value::Problem::None;
        EXPECT_EQ(cell_value::toFloat(text, &problem), 0.0f) << text;
        EXPECT_EQ(problem, cell_value::Problem::OutOfRange) << text;
    }
}

}  // namespace
