/*
 * Draws the glyphs of a laid-out text into one bitmap just large enough for their ink. A first
 * pass rounds each pen, skips glyphs without ink and gathers the bounds; only then are the size
 * and origin known and the pixels allocated as zeros. A second pass blits fill and outline into
 * their own channels, and a last loop derives alpha from both.
 */
#include "engine/text/TextRaster.h"

#include "engine/text/FontFreeType.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {

struct Placed {
    const RasterGlyph* glyph;
    int x, y;  // the pen, rounded
};

// The top-left corner and size of a glyph bitmap placed at a pen, y up.
struct PixelRect {
    int left, top, right, bottom;
};

PixelRect rectOf(const GlyphBitmap& bitmap, int penX, int penY) {
    return {penX + bitmap.left, penY + bitmap.top, penX + bitmap.left + bitmap.width,
            penY + bitmap.top - bitmap.height};
}

// Writes the coverage into one channel, keeping the larger value where glyphs overlap.
void blit(const GlyphBitmap& bitmap, const Placed& at, TextBitmap& out, int originX, int topY, int channel) {
    const PixelRect rect = rectOf(bitmap, at.x, at.y);
    for (int row = 0; row < bitmap.height; ++row) {
        // Rows count down while y counts up: with topY 40 and the glyph's top at 35, row 0 lands
        // on output row 5.
        const int outRow = topY - (rect.top - row);
        if (outRow < 0 || outRow >= out.height) continue;
        for (int column = 0; column < bitmap.width; ++column) {
            const int outColumn = rect.left + column - originX;
            if (outColumn < 0 || outColumn >= out.width) continue;
            uint8_t& target = out.rgba[(static_cast<size_t>(outRow) * out.width + outColumn) * 4 + channel];
            target = std::max(target, bitmap.coverage[static_cast<size_t>(row) * bitmap.width + column]);
        }
    }
}

}  // namespace

TextBitmap rasteriseText(FontFreeType& font, const TextLayoutResult& layout) {
    TextBitmap out;
    std::vector<Placed> placed;
    int left = INT_MAX, top = INT_MIN, right = INT_MIN, bottom = INT_MAX;
    for (const PlacedGlyph& glyph : layout.glyphs) {
        const RasterGlyph* raster = font.getGlyph(glyph.code);
        if (!raster) continue;
        // The outline covers the fill, so its box alone bounds the glyph.
        const GlyphBitmap& ink = raster->outline.width > 0 ? raster->outline : raster->fill;
        if (ink.width == 0 || ink.height == 0) continue;
        const Placed at{raster, static_cast<int>(std::lround(glyph.pen.x)), static_cast<int>(std::lround(glyph.pen.y))};
        const PixelRect rect = rectOf(ink, at.x, at.y);
        left = std::min(left, rect.left);
        right = std::max(right, rect.right);
        top = std::max(top, rect.top);
        bottom = std::min(bottom, rect.bottom);
        placed.push_back(at);
    }
    // Without ink the starting extremes are still in place, so no size may be computed from them.
    if (placed.empty()) return out;
    out.width = right - left;
    out.height = top - bottom;
    out.origin = Vec2(static_cast<float>(left), static_cast<float>(bottom));
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (const Placed& at : placed) {
        blit(at.glyph->fill, at, out, left, top, 0);
        if (at.glyph->outline.width > 0) blit(at.glyph->outline, at, out, left, top, 1);
    }
    // Runs after all glyphs are blitted, since a later overlap can still raise either channel.
    for (size_t i = 0; i < out.rgba.size(); i += 4) out.rgba[i + 3] = std::max(out.rgba[i], out.rgba[i + 1]);
    return out;
}

}  // namespace engine
