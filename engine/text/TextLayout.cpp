/*
 * Turns runs of code points into lines, and lines into glyphs placed in a box. breakLines cuts
 * each run into tokens, measures them and feeds them to a LineBuilder, which holds the open line
 * and the finished ones. layoutText treats its text as a single run, breaks it, sizes the box from
 * the options or the lines, then walks the lines from the top and visits each segment again to
 * place its glyphs. Measuring and placing both go through forEachGlyph, so missing glyphs are
 * skipped alike.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {

bool isBlank(char32_t code) { return code == U' ' || code == U'\t' || code == 0x3000; }

bool isCJK(char32_t code) {
    return (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xAC00 && code <= 0xD7AF) ||
           (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFF00 && code <= 0xFFEF) ||
           (code >= 0x20000 && code <= 0x2FFFF);
}

// The last glyph's pen position plus its advance; 0 for an empty range or one with no glyph in the
// font.
float measure(const TextRun& run, size_t begin, size_t end) {
    float width = 0;
    forEachGlyph(run, begin, end, 0.0f,
                 [&](char32_t, float penX, const GlyphMetrics& metrics) { width = penX + metrics.advance; });
    return width;
}

// End of the word (or CJK character) at begin, and end of the blanks after it.
void tokenAt(const std::u32string& text, size_t begin, size_t* wordEnd, size_t* tokenEnd) {
    // A blank at begin gives an empty word followed by blanks. With anything but a line feed at
    // begin the token holds at least one character, which is what moves breakLines forward.
    size_t i = begin;
    if (i < text.size() && isCJK(text[i])) {
        ++i;
    } else {
        while (i < text.size() && !isBlank(text[i]) && text[i] != U'\n' && !isCJK(text[i])) ++i;
    }
    *wordEnd = i;
    while (i < text.size() && isBlank(text[i])) ++i;
    *tokenEnd = i;
}

class LineBuilder {
public:
    explicit LineBuilder(float maxLineWidth) : _maxWidth(maxLineWidth) {}

    bool wraps() const { return _maxWidth > 0; }
    float maxWidth() const { return _maxWidth; }
    float x() const { return _x; }
    bool empty() const { return _line.segments.empty(); }

    // Appends [begin, end) of the run; inkWidth is its width without trailing blanks.
    void add(const std::vector<TextRun>& runs, size_t run, size_t begin, size_t end, float width, float inkWidth) {
        if (!_line.segments.empty()) {
            LineSegment& last = _line.segments.back();
            if (last.run == run && last.end == begin) {
                last.end = end;
                last.width = _x + width - last.x;
                grow(runs[run].font);
                // Only the newest token's ink counts past the pen: with "ab " 25 wide (ink 20) and
                // then "cd" 20 wide, the width goes from 20 to 45, so inner blanks count and
                // trailing ones do not.
                _line.width = _x + inkWidth;
                _x += width;
                return;
            }
        }
        _line.segments.push_back({run, begin, end, _x, width});
        grow(runs[run].font);
        _line.width = _x + inkWidth;
        _x += width;
    }

    void finish(Font* font) {
        // Growing by the font here gives a line without segments a height too.
        grow(font);
        _lines.push_back(std::move(_line));
        _line = TextLine();
        _x = 0;
    }

    std::vector<TextLine> take() { return std::move(_lines); }

private:
    void grow(Font* font) {
        _line.height = std::max(_line.height, font->getLineHeight());
        _line.ascender = std::max(_line.ascender, font->getAscender());
    }

    float _maxWidth;
    float _x = 0;
    TextLine _line;
    std::vector<TextLine> _lines;
};

// Splits a word wider than a whole line between characters.
void addSplitWord(LineBuilder& lines, const std::vector<TextRun>& runs, size_t r, size_t begin, size_t wordEnd) {
    const TextRun& run = runs[r];
    while (begin < wordEnd) {
        // One character is taken without a test, so the loop advances even when a single glyph is
        // wider than the line.
        size_t end = begin + 1;
        while (end < wordEnd && measure(run, begin, end + 1) <= lines.maxWidth() - lines.x()) ++end;
        const float width = measure(run, begin, end);
        if (!lines.empty() && lines.x() + width > lines.maxWidth()) {
            lines.finish(run.font);
            continue;
        }
        lines.add(runs, r, begin, end, width, width);
        begin = end;
        // The last piece's line stays open, so the blanks and tokens that follow can go on it.
        if (begin < wordEnd) lines.finish(run.font);
    }
}

}  // namespace

std::vector<TextLine> breakLines(const std::vector<TextRun>& runs, float maxLineWidth) {
    LineBuilder lines(maxLineWidth);
    Font* lastFont = nullptr;
    for (size_t r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs[r];
        if (!run.font) continue;
        lastFont = run.font;
        size_t i = 0;
        while (i < run.text.size()) {
            if (run.text[i] == U'\n') {
                // A line feed closes the line even when it is empty: a, two line feeds and b give
                // three lines, the middle one without segments.
                lines.finish(run.font);
                ++i;
                continue;
            }
            size_t wordEnd = 0, tokenEnd = 0;
            tokenAt(run.text, i, &wordEnd, &tokenEnd);
            const float wordWidth = measure(run, i, wordEnd);
            // Only the word has to fit; its blanks may run past the edge. An empty line is not
            // closed here, or a word that is too wide would leave a blank line before it.
            if (lines.wraps() && !lines.empty() && lines.x() + wordWidth > lines.maxWidth()) lines.finish(run.font);
            if (lines.wraps() && lines.empty() && wordWidth > lines.maxWidth()) {
                addSplitWord(lines, runs, r, i, wordEnd);
                const float blanks = measure(run, wordEnd, tokenEnd);
                if (tokenEnd > wordEnd) lines.add(runs, r, wordEnd, tokenEnd, blanks, 0);
            } else {
                lines.add(runs, r, i, tokenEnd, measure(run, i, tokenEnd), wordWidth);
            }
            i = tokenEnd;
        }
    }
    // The last line is still open here and is closed even when empty, so text ending in a line
    // feed gets an empty last line. Without a run that has a font there are no lines.
    if (lastFont) lines.finish(lastFont);
    return lines.take();
}

namespace {
// Alignments 0, 1 and 2 (left/top, centre, right/bottom) put the content at no, half or all
// of the room the box leaves.
float alignedOffset(int alignment, float box, float content) { return (box - content) * 0.5f * alignment; }
}  // namespace

float alignedLineX(TextHAlignment alignment, float boxWidth, float lineWidth) {
    return alignedOffset(static_cast<int>(alignment), boxWidth, lineWidth);
}

float alignedBlockTop(TextVAlignment alignment, float boxHeight, float textHeight) {
    return alignedOffset(static_cast<int>(alignment), boxHeight, textHeight);
}

TextLayoutResult layoutText(Font& font, const std::u32string& text, const TextLayoutOptions& options) {
    TextLayoutResult result;
    std::vector<TextRun> runs{{&font, text}};
    // An empty text has to skip breakLines, which would close one empty line for it.
    const std::vector<TextLine> lines = text.empty() ? std::vector<TextLine>() : breakLines(runs, options.maxLineWidth);
    float widest = 0, textHeight = 0;
    for (const TextLine& line : lines) {
        widest = std::max(widest, line.width);
        textHeight += line.height;
    }
    result.lineCount = lines.size();
    result.size.width = options.maxLineWidth > 0 ? options.maxLineWidth : widest;
    result.size.height = options.boxHeight > 0 ? options.boxHeight : textHeight;
    float top = alignedBlockTop(options.vAlignment, result.size.height, textHeight);
    bool haveInk = false;
    for (const TextLine& line : lines) {
        // y points up while top counts down from the box's upper edge: height 100, top 10 and
        // ascender 20 put the baseline at 70.
        const float baseline = result.size.height - top - line.ascender;
        const float lineX = alignedLineX(options.hAlignment, result.size.width, line.width);
        for (const LineSegment& segment : line.segments) {
            forEachGlyph(runs[0], segment.begin, segment.end, lineX + segment.x,
                         [&](char32_t code, float penX, const GlyphMetrics& metrics) {
                             PlacedGlyph glyph{code, Vec2(penX, baseline),
                                               Rect(penX + metrics.box.origin.x, baseline + metrics.box.origin.y,
                                                    metrics.box.size.width, metrics.box.size.height)};
                             if (glyph.box.size.width > 0 && glyph.box.size.height > 0) {
                                 result.inkBounds = haveInk ? result.inkBounds.unionWithRect(glyph.box) : glyph.box;
                                 haveInk = true;
                             }
                             result.glyphs.push_back(glyph);
                         });
        }
        top += line.height;
    }
    return result;
}

}  // namespace engine
