#pragma once
// What text layout needs of a font: line metrics, per-glyph advance and ink box, kerning.
// Units are design units (one per pixel at the font's size); y goes up.
#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

namespace engine {

struct GlyphMetrics {
    float advance = 0;
    // The ink (outline included) relative to the pen on the baseline: origin = left, bottom.
    Rect box;
};

class Font : public Ref {
public:
    // Distance between two baselines.
    virtual float getLineHeight() const = 0;
    // From the top of a line down to its baseline.
    virtual float getAscender() const = 0;
    // False when the font has no glyph for the code point: layout then skips it.
    virtual bool getGlyphMetrics(char32_t code, GlyphMetrics* out) = 0;
    // Added to the advance of left when right follows it.
    virtual float getKerning(char32_t left, char32_t right) {
        (void)left, (void)right;
        return 0;
    }
};

}  // namespace engine
