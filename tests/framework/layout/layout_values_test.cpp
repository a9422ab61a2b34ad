/*
 * Checks how layout values are read from JSON: numbers cut to hundredths, pairs, colours, bytes,
 * paths and text alignments. The values go through the zq_layout readers over an engine::JsonTree.
 * The alignment cases also go through RapidJsonUtils over a rapidjson document, so both readers
 * are held to the same answers. Each test builds its own input and shares no state with the
 * others.
 */
#include "framework/layout/RapidJsonUtils.h"
#include "framework/layout/ZQLayoutValues.h"

#include "engine/data/JsonTree.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <vector>

using engine::TextHAlignment;
using engine::TextVAlignment;

TEST(LayoutValues, CutToTwoDecimalsTowardZeroAsWritten) {
    struct Case {
        double written;
        float expected;
    };
    // 0.29 catches a plain multiply and truncate: in doubles 0.29 * 100 falls just under 29 and
    // would be cut to 0.28. 1e12 is far outside the range of a 32-bit integer.
    const std::vector<Case> cases = {
        {12.345, 12.34f}, {-1.239, -1.23f},   {0.555, 0.55f}, {0.29, 0.29f},    {1.005, 1.0f},
        {-0.001, 0.0f},   {300.456, 300.45f}, {2.0, 2.0f},    {-7.999, -7.99f}, {1e12, 1e12f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(zq_layout::cutToHundredths(c.written), c.expected) << c.written;
}

TEST(LayoutValues, PairsColoursAndPathsReadWithTheirDefaults) {
    auto tree = engine::JsonTree::parse(
        R"({"position": {"x": 12.345}, "COLOR": {"R": 300, "g": -1}, "FileData": {"Path": "a.png"}, "Alpha": 511})");
    ASSERT_TRUE(tree);
    const engine::JsonNode root = tree->root();
    // Keys are found without regard to case.
    EXPECT_EQ(zq_layout::readPair(root, "Position", "X", "Y", 0, true), engine::Vec2(12.34f, 0));
    EXPECT_EQ(zq_layout::readPair(root, "Scale", "ScaleX", "ScaleY", 1, true), engine::Vec2(1, 1));
    EXPECT_EQ(zq_layout::readColor(root, "CColor"), engine::Color3B::WHITE);
    // Channels wrap to eight bits: 300 becomes 300 - 256 = 44 and -1 becomes 255, while the absent
    // blue takes 255.
    EXPECT_EQ(zq_layout::readColor(root, "color"), engine::Color3B(44, 255, 255));
    EXPECT_EQ(zq_layout::readByte(root, "alpha", 255), 255);
    EXPECT_STREQ(zq_layout::readPath(root, "fileData"), "a.png");
    // A missing path reads as an empty string and not as null, which EXPECT_STREQ would tell
    // apart.
    EXPECT_STREQ(zq_layout::readPath(root, "Missing"), "");
}

TEST(LayoutValues, AlignmentNamesOfBothReaders) {
    struct Case {
        const char* json;
        TextHAlignment h;
        TextVAlignment v;
    };
    // Only an absent key gives left and top. A key that is present with an unknown name, a number
    // or null gives right and bottom.
    const std::vector<Case> cases = {
        {R"({})", TextHAlignment::LEFT, TextVAlignment::TOP},
        {R"({"HorizontalAlignmentType": "HT_Center", "VerticalAlignmentType": "VT_Center"})", TextHAlignment::CENTER,
         TextVAlignment::CENTER},
        // The editor's own left and top names are "other" names: right and bottom.
        {R"({"HorizontalAlignmentType": "HT_Left", "VerticalAlignmentType": "VT_Top"})", TextHAlignment::RIGHT,
         TextVAlignment::BOTTOM},
        {R"({"HorizontalAlignmentType": 1, "VerticalAlignmentType": null})", TextHAlignment::RIGHT,
         TextVAlignment::BOTTOM},
    };
    for (const Case& c : cases) {
        auto tree = engine::JsonTree::parse(c.json);
        ASSERT_TRUE(tree);
        EXPECT_EQ(zq_layout::readHAlignment(tree->root()), c.h) << c.json;
        EXPECT_EQ(zq_layout::readVAlignment(tree->root()), c.v) << c.json;
        rapidjson::Document document;
        document.Parse(c.json);
        EXPECT_EQ(RapidJsonUtils::parseJsonTextHAlignment(document), c.h) << c.json;
        EXPECT_EQ(RapidJsonUtils::parseJsonTextVAlignment(document), c.v) << c.json;
    }
}
