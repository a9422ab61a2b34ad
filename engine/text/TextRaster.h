#pragma once
// A laid-out TrueType text drawn into one RGBA bitmap (CPU), for a label's texture.
//
// Channels: red = fill coverage, green = outline coverage (the outline covers the glyph and
// the border around it; 0 without an outline), blue = 0, alpha = the larger of the two, so
// one texture serves the plain, the outlined and the shadow pass. Rows are top-down. Glyphs
// sit on whole pixels (pens are rounded) so text stays sharp.
#include "engine/math/Geometry.h"
#include "engine/text/TextLayout.h"

#include <cstdint>
#include <vector>

namespace engine {

class FontFreeType;

struct TextBitmap {
    int width = 0, height = 0;
    // Bottom-left corner of the bitmap in the layout's box.
    Vec2 origin;
    std::vector<uint8_t> rgba;

    bool empty() const { return width == 0 || height == 0; }
};

TextBitmap rasteriseText(FontFreeType& font, const TextLayoutResult& layout);

}  // namespace engine
