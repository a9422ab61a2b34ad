#pragma once
// Line breaking and placement of text, in design units, independent of drawing.
//
// Text is broken into tokens: a word with the blanks after it, or one CJK character with
// the blanks after it, or a line feed. Lines fill token by token; with a line width above 0
// a token that does not fit starts a new line, and a word wider than a whole line is split
// between characters (at least one character per line). Blanks at the end of a line do not
// count to its width. Kerning applies inside a token.
//
// Coordinates of a laid-out box: origin bottom-left, y up. Lines stack from the box's top
// (after the vertical alignment); each line's baseline lies its ascender below its top.
#include "engine/math/Geometry.h"
#include "engine/text/Font.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

enum class TextHAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class TextVAlignment { TOP = 0, CENTER = 1, BOTTOM = 2 };

// A piece of text in one font.
struct TextRun {
    Font* font = nullptr;
    std::u32string text;
};

// Part of a run on one line: the code points [begin, end) starting at x.
struct LineSegment {
    size_t run = 0;
    size_t begin = 0, end = 0;
    float x = 0;
    float width = 0;
};

struct TextLine {
    std::vector<LineSegment> segments;
    float width = 0;  // without the blanks at its end
    float height = 0;
    float ascender = 0;
};

// Breaks the runs into lines; maxLineWidth 0 breaks at line feeds only. Every line has at
// least the line height of the run it starts in.
std::vector<TextLine> breakLines(const std::vector<TextRun>& runs, float maxLineWidth);

// The pen positions of a segment's code points from x (on the baseline, y = 0); missing
// glyphs get no advance. Calls visit(code, penX) for each code point the font has.
template <typename Visit>
void forEachGlyph(const TextRun& run, size_t begin, size_t end, float x, Visit&& visit) {
    char32_t previous = 0;
    GlyphMetrics metrics;
    for (size_t i = begin; i < end; ++i) {
        const char32_t code = run.text[i];
        if (!run.font->getGlyphMetrics(code, &metrics)) continue;
        if (previous) x += run.font->getKerning(previous, code);
        visit(code, x, metrics);
        x += metrics.advance;
        previous = code;
    }
}

struct TextLayoutOptions {
    float maxLineWidth = 0;  // 0: break at line feeds only
    float boxHeight = 0;     // 0: as high as the text
    TextHAlignment hAlignment = TextHAlignment::LEFT;
    TextVAlignment vAlignment = TextVAlignment::TOP;
};

struct PlacedGlyph {
    char32_t code = 0;
    Vec2 pen;  // on the baseline, in the box
    Rect box;  // the glyph's ink in the box
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    size_t lineCount = 0;
    // (maxLineWidth or the widest line, boxHeight or the text's height)
    Size size;
    // Union of the glyphs' ink; zero without ink.
    Rect inkBounds;
};

// One font: the whole box laid out and aligned.
TextLayoutResult layoutText(Font& font, const std::u32string& text, const TextLayoutOptions& options);

// Where a line of the given width starts in a box of boxWidth.
float alignedLineX(TextHAlignment alignment, float boxWidth, float lineWidth);
// Where the block of lines starts below the box's top.
float alignedBlockTop(TextVAlignment alignment, float boxHeight, float textHeight);

}  // namespace engine
