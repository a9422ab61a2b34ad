#pragma once
// A TrueType face at one pixel size, through FreeType, with an optional outline (a border
// of outlineSize pixels around every glyph). Glyphs are rasterised on first use into
// 8-bit coverage bitmaps and kept. Main thread only.
//
// Made by FontCache; the face reads the font file through FileUtils::getDataFromFile, so
// scrambled fonts load like plain ones.
#include "engine/text/Font.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Data;

// Coverage of one glyph, rows top-down. left/top place its top-left corner relative to the
// pen on the baseline (top is above the baseline, y up).
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;
    std::vector<uint8_t> coverage;
};

struct RasterGlyph {
    float advance = 0;
    GlyphBitmap fill;
    // Empty without an outline. Covers the fill and the border around it.
    GlyphBitmap outline;
};

class FontFreeType : public Font {
public:
    // A face of the file at the size; null (logged) when the file is missing, is not a font,
    // or the size is not above 0.
    static FontFreeType* create(const std::string& fullPath, std::shared_ptr<Data> fileData, int size, int outlineSize);
    ~FontFreeType() override;

    float getLineHeight() const override { return _lineHeight; }
    float getAscender() const override { return _ascender; }
    bool getGlyphMetrics(char32_t code, GlyphMetrics* out) override;
    float getKerning(char32_t left, char32_t right) override;

    // The rasterised glyph, or null when the face has none for the code point.
    const RasterGlyph* getGlyph(char32_t code);

    const std::string& getFontFile() const { return _fontFile; }
    int getSize() const { return _size; }
    int getOutlineSize() const { return _outlineSize; }

private:
    struct Face;
    FontFreeType();
    bool init(const std::string& fullPath, std::shared_ptr<Data> fileData, int size, int outlineSize);
    bool rasterise(char32_t code, RasterGlyph* glyph);

    std::unique_ptr<Face> _face;
    std::string _fontFile;
    int _size = 0;
    int _outlineSize = 0;
    float _lineHeight = 0;
    float _ascender = 0;
    // Missing glyphs are remembered as null.
    std::unordered_map<char32_t, std::unique_ptr<RasterGlyph>> _glyphs;
    // Kerning by pair (left << 32 | right), forgotten when it grows past the bound.
    static constexpr size_t kMaxKerningPairs = 8192;
    std::unordered_map<uint64_t, float> _kerning;
};

}  // namespace engine
