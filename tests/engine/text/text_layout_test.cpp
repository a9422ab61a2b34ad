/*
 * Checks line breaking, sizes and alignment with a font of fixed metrics, so that each expected
 * number can be worked out by hand without font files or drawing. The fixture passes its font to
 * layoutText for sizes and pen positions, and to breakLines for the split into lines. Positions
 * have y pointing up, so later lines have smaller pen heights.
 */
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Font;
using engine::GlyphMetrics;
using engine::Rect;
using engine::TextHAlignment;
using engine::TextLayoutOptions;
using engine::TextVAlignment;

// Every glyph is 10 wide (ink 8 x 10 above the baseline), lines 20 high, baseline 16 down;
// '#' has no glyph; "AV" kerns by -3.
class FixedFont : public Font {
public:
    float getLineHeight() const override { return 20; }
    // Leaves 20 - 16 = 4 below the baseline, which is why a line at the bottom of a box has its
    // baseline at 4.
    float getAscender() const override { return 16; }
    bool getGlyphMetrics(char32_t code, GlyphMetrics* out) override {
        // Returns without touching out, so the caller must not use the metrics after a false.
        if (code == U'#') return false;
        out->advance = 10;
        // A blank advances the pen but has an empty box, so it adds width and no ink.
        out->box = code == U' ' ? Rect() : Rect(1, 0, 8, 10);
        return true;
    }
    float getKerning(char32_t left, char32_t right) override { return left == U'A' && right == U'V' ? -3 : 0; }
};

struct LayoutFixture : ::testing::Test {
    FixedFont font;
    // A width of 0 means no wrapping and a height of 0 lets the box follow the text, as the size
    // cases expect.
    engine::TextLayoutResult layout(const std::u32string& text, float width = 0, float height = 0,
                                    TextHAlignment h = TextHAlignment::LEFT, TextVAlignment v = TextVAlignment::TOP) {
        TextLayoutOptions options;
        options.maxLineWidth = width;
        options.boxHeight = height;
        options.hAlignment = h;
        options.vAlignment = v;
        return engine::layoutText(font, text, options);
    }
    // The lines of the layout as text, split by '|'.
    std::string lines(const std::u32string& text, float width) {
        std::vector<engine::TextRun> runs{{&font, text}};
        std::u32string out;
        for (const auto& line : engine::breakLines(runs, width)) {
            // The bar is added only once there is output, so an empty first line would leave no
            // mark.
            if (!out.empty()) out += U'|';
            // Offsets index the whole text, which works because there is a single run. Blanks at a
            // break stay in the segment and show before the bar.
            for (const auto& segment : line.segments) out += text.substr(segment.begin, segment.end - segment.begin);
        }
        return engine::utf8::fromUtf32(out);
    }
};

// "aaa bbb" takes 70 of the 75 and " ccc" would make 110, hence two lines of 20 and the fixed
// width 75. An empty line between line feeds counts towards the height, 3 x 20 = 60, while empty
// text has no line at all. "AV" is 20 - 3 = 17 wide.
TEST_F(LayoutFixture, SizesFollowTheTextTheWidthAndTheBoxHeight) {
    struct Case {
        const char* name;
        std::u32string text;
        float width, height;
        float expectW, expectH;
        size_t lines;
    } cases[] = {
        {"one line", U"abc", 0, 0, 30, 20, 1},
        {"blanks at the end do not count", U"abc  ", 0, 0, 30, 20, 1},
        {"line feeds", U"ab\n\ncdef", 0, 0, 40, 60, 3},
        {"fixed width wraps, height follows", U"aaa bbb ccc", 75, 0, 75, 40, 2},
        {"fixed box", U"aaa", 100, 50, 100, 50, 1},
        {"missing glyph takes no room", U"a#b", 0, 0, 20, 20, 1},
        {"empty text", U"", 0, 0, 0, 0, 0},
        {"kerning inside a word", U"AV", 0, 0, 17, 20, 1},
    };
    for (const auto& c : cases) {
        const auto result = layout(c.text, c.width, c.height);
        EXPECT_FLOAT_EQ(result.size.width, c.expectW) << c.name;
        EXPECT_FLOAT_EQ(result.size.height, c.expectH) << c.name;
        EXPECT_EQ(result.lineCount, c.lines) << c.name;
    }
}

TEST_F(LayoutFixture, BreaksAtBlanksSplitsLongWordsAndCJK) {
    EXPECT_EQ(lines(U"aaa bbb ccc", 75), "aaa bbb |ccc");
    // "aaa " is 40 wide, but the blank may hang over the limit of 30.
    EXPECT_EQ(lines(U"aaa bbb ccc", 30), "aaa |bbb |ccc");
    EXPECT_EQ(lines(U"abcdefgh", 30), "abc|def|gh");
    EXPECT_EQ(lines(U"ab abcdefgh", 30), "ab |abc|def|gh");
    // These characters break without blanks: two take 20 of the 25, a third would need 30.
    EXPECT_EQ(lines(U"\u4F60\u597D\u4E16\u754C", 25), "\u4F60\u597D|\u4E16\u754C");
    // Without that minimum a width of 5 could never take a glyph of 10, and breaking would make no
    // progress.
    EXPECT_EQ(lines(U"x", 5), "x");  // at least one character per line
}

// Horizontally 100 - 20 = 80 is free, so the centre starts at 40 and the right at 80. Vertically
// the top baseline is 60 - 16 = 44, the centred one 60 - 20 - 16 = 24 and the bottom one 20 - 16 =
// 4.
TEST_F(LayoutFixture, AlignmentsMoveTheGlyphs) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float penX, baselineY;
    } cases[] = {
        // box 100 x 60, one line of width 20: baseline 16 below the line's top
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0, 44},     {TextHAlignment::CENTER, TextVAlignment::TOP, 40, 44},
        {TextHAlignment::RIGHT, TextVAlignment::TOP, 80, 44},   {TextHAlignment::LEFT, TextVAlignment::CENTER, 0, 24},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 80, 4},
    };
    for (const auto& c : cases) {
        const auto result = layout(U"ab", 100, 60, c.h, c.v);
        ASSERT_EQ(result.glyphs.size(), 2u);
        EXPECT_FLOAT_EQ(result.glyphs[0].pen.x, c.penX);
        EXPECT_FLOAT_EQ(result.glyphs[0].pen.y, c.baselineY);
        EXPECT_FLOAT_EQ(result.glyphs[1].pen.x, c.penX + 10);
        EXPECT_FLOAT_EQ(result.inkBounds.origin.x, c.penX + 1);
        // Ink runs from 1 to 10 + 1 + 8 = 19, so it is 18 wide.
        EXPECT_FLOAT_EQ(result.inkBounds.size.width, 18);
    }
}

TEST_F(LayoutFixture, EachLineAlignsOnItsOwn) {
    const auto result = layout(U"abcd\nab", 0, 0, TextHAlignment::CENTER);
    // The line feed gives no glyph, so index 4 is the first glyph of the second line. With no
    // width set, lines align within the widest one, 40.
    ASSERT_EQ(result.glyphs.size(), 6u);
    EXPECT_FLOAT_EQ(result.glyphs[0].pen.x, 0);
    EXPECT_FLOAT_EQ(result.glyphs[4].pen.x, 10);  // (40 - 20) / 2
    EXPECT_FLOAT_EQ(result.glyphs[4].pen.y, result.glyphs[0].pen.y - 20);
}

TEST_F(LayoutFixture, RunsInOneLineShareTheTallestFont) {
    // Only the heights differ, so advances stay 10 in both runs.
    struct Tall : FixedFont {
        float getLineHeight() const override { return 40; }
        float getAscender() const override { return 30; }
    } tall;
    std::vector<engine::TextRun> runs{{&font, U"ab "}, {&tall, U"cd"}};
    const auto lines = engine::breakLines(runs, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].height, 40);
    EXPECT_FLOAT_EQ(lines[0].ascender, 30);
    ASSERT_EQ(lines[0].segments.size(), 2u);
    // The blank after "ab" counts here because the line goes on: 3 x 10 = 30, and "cd" brings the
    // width to 50.
    EXPECT_FLOAT_EQ(lines[0].segments[1].x, 30);
    EXPECT_FLOAT_EQ(lines[0].width, 50);
}

}  // namespace
