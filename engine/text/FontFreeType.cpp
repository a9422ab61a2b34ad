/*
 * Opens a font from memory with FreeType at one pixel size and turns its glyphs into coverage
 * pictures on demand. Setup fixes the size, line metrics and optional stroker; after that, each
 * code point is rasterised on its first request and answered from a map. Layout metrics come from
 * those same pictures, so measuring a text also fills the glyph map. Kerning has its own map,
 * bounded in size. FreeType's fixed-point values, in 1/64 pixel, are converted to float pixels
 * here.
 */
#include "engine/text/FontFreeType.h"

#include "engine/base/Data.h"
#include "engine/base/Macros.h"
#include "engine/platform/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cstdlib>

namespace engine {

namespace {

// One library for the process, made on first use (main thread).
FT_Library library() {
    // The initialiser runs once, so a failure is remembered as null and each later font creation
    // fails in init().
    static FT_Library instance = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) {
            log::error("FreeType could not be initialised");
            return static_cast<FT_Library>(nullptr);
        }
        return lib;
    }();
    return instance;
}

// The coverage of a rendered glyph; the glyph is consumed.
GlyphBitmap toBitmap(FT_Glyph glyph) {
    GlyphBitmap out;
    // The last argument makes FreeType free the source glyph once it is converted. On failure the
    // source is left as it was, hence the explicit release; the caller then gets an empty picture
    // of width 0.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        return out;
    }
    auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = bitmapGlyph->left;
    out.top = bitmapGlyph->top;
    out.coverage.resize(static_cast<size_t>(out.width) * out.height);
    // Rows in FreeType's buffer may be padded, while coverage is packed. With width 5 and pitch 8,
    // row 2 is read from byte 16 and written at byte 10.
    const int pitch = std::abs(bitmap.pitch);
    for (int row = 0; row < out.height; ++row) {
        const unsigned char* source = bitmap.buffer + static_cast<size_t>(row) * pitch;
        std::copy(source, source + out.width, out.coverage.begin() + static_cast<size_t>(row) * out.width);
    }
    FT_Done_Glyph(glyph);
    return out;
}

}  // namespace

struct FontFreeType::Face {
    std::shared_ptr<Data> bytes;  // FreeType reads the face from them while it lives
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;

    // This body runs before the members are destroyed, so bytes still backs the face while
    // FreeType closes it. The null checks cover an init() that stopped halfway.
    ~Face() {
        if (stroker) FT_Stroker_Done(stroker);
        if (face) FT_Done_Face(face);
    }
};

FontFreeType::FontFreeType() = default;
// Defined after Face because unique_ptr needs the complete type to delete it.
FontFreeType::~FontFreeType() = default;

FontFreeType* FontFreeType::create(const std::string& fullPath, std::shared_ptr<Data> fileData, int size,
                                   int outlineSize) {
    auto* font = new FontFreeType();
    if (font->init(fullPath, std::move(fileData), size, outlineSize)) {
        font->autorelease();
        return font;
    }
    delete font;
    return nullptr;
}

bool FontFreeType::init(const std::string& fullPath, std::shared_ptr<Data> fileData, int size, int outlineSize) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (size <= 0) {
        log::error("font %s: size %d is not above 0", fullPath.c_str(), size);
        return false;
    }
    if (!fileData || fileData->isNull() || !library()) {
        log::error("font %s: cannot be read", fullPath.c_str());
        return false;
    }
    _face = std::make_unique<Face>();
    // Stored before the face is opened, since FreeType does not copy the memory it is given.
    _face->bytes = std::move(fileData);
    if (FT_New_Memory_Face(library(), _face->bytes->getBytes(), static_cast<FT_Long>(_face->bytes->getSize()), 0,
                           &_face->face) != 0) {
        _face->face = nullptr;
        log::error("font %s: not a font FreeType reads", fullPath.c_str());
        return false;
    }
    // The Unicode map lets code points be looked up directly. A width of 0 means the same as the
    // height.
    if (FT_Select_Charmap(_face->face, FT_ENCODING_UNICODE) != 0 || FT_Set_Pixel_Sizes(_face->face, 0, size) != 0) {
        log::error("font %s: no Unicode map or size %d unavailable", fullPath.c_str(), size);
        return false;
    }
    if (outlineSize > 0) {
        if (FT_Stroker_New(library(), &_face->stroker) != 0) return false;
        // The radius is in 1/64 pixel: an outline of 2 becomes 128, which widens the glyph by 2
        // pixels on each side.
        FT_Stroker_Set(_face->stroker, outlineSize * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    _fontFile = fullPath;
    _size = size;
    _outlineSize = outlineSize > 0 ? outlineSize : 0;
    // These metrics depend on the pixel size, so they are read after it is set. A height of 1216
    // gives a line height of 19.
    const FT_Size_Metrics& metrics = _face->face->size->metrics;
    _lineHeight = static_cast<float>(metrics.height) / 64.0f;
    _ascender = static_cast<float>(metrics.ascender) / 64.0f;
    return true;
}

const RasterGlyph* FontFreeType::getGlyph(char32_t code) {
    auto found = _glyphs.find(code);
    if (found != _glyphs.end()) return found->second.get();
    auto glyph = std::make_unique<RasterGlyph>();
    // A failed glyph is stored as null, so a code point the font lacks is not tried again.
    if (!rasterise(code, glyph.get())) glyph.reset();
    return _glyphs.emplace(code, std::move(glyph)).first->second.get();
}

bool FontFreeType::rasterise(char32_t code, RasterGlyph* glyph) {
    FT_Face face = _face->face;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 is FreeType's answer for a missing character. Embedded bitmaps are refused because
    // the stroker works on outlines only.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) return false;
    glyph->advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    FT_Glyph shape = nullptr;
    if (FT_Get_Glyph(face->glyph, &shape) != 0) return false;
    if (_face->stroker && shape->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Glyph border = nullptr;
        // Stroking replaces the glyph it is given, so it works on a copy and the original is left
        // for the fill. If stroking fails, the copy is still ours to free and the glyph simply has
        // no outline picture.
        if (FT_Glyph_Copy(shape, &border) == 0) {
            if (FT_Glyph_StrokeBorder(&border, _face->stroker, 0, 1) == 0)
                glyph->outline = toBitmap(border);
            else
                FT_Done_Glyph(border);
        }
    }
    glyph->fill = toBitmap(shape);
    return true;
}

bool FontFreeType::getGlyphMetrics(char32_t code, GlyphMetrics* out) {
    const RasterGlyph* glyph = getGlyph(code);
    if (!glyph) return false;
    // The outline reaches further out than the fill, so it sets the box when present. A top of 9
    // and a height of 12 put the bottom at -3, below the baseline.
    const GlyphBitmap& ink = glyph->outline.width > 0 ? glyph->outline : glyph->fill;
    out->advance = glyph->advance;
    out->box = Rect(static_cast<float>(ink.left), static_cast<float>(ink.top - ink.height),
                    static_cast<float>(ink.width), static_cast<float>(ink.height));
    return true;
}

float FontFreeType::getKerning(char32_t left, char32_t right) {
    FT_Face face = _face->face;
    if (!FT_HAS_KERNING(face)) return 0;
    // Every pair is asked again by each layout of a text: asked of the face once.
    const uint64_t pair = (static_cast<uint64_t>(left) << 32) | static_cast<uint64_t>(right);
    auto known = _kerning.find(pair);
    if (known != _kerning.end()) return known->second;
    FT_Vector delta{};
    float kerning = 0;
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT,
                       &delta) == 0) {
        kerning = static_cast<float>(delta.x) / 64.0f;
    }
    // A full map is emptied as a whole to bound its memory; dropped pairs are just asked of the
    // face again. Zero results and failures are stored too.
    if (_kerning.size() >= kMaxKerningPairs) _kerning.clear();
    _kerning.emplace(pair, kerning);
    return kerning;
}

}  // namespace engine
