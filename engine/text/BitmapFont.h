#pragma once
// A bitmap font read from a text .fnt file (the AngelCode layout): lines "info", "common"
// (lineHeight, base, scaleW, scaleH, pages), "page" (id, file), "char" (id, x, y, width,
// height, xoffset, yoffset, xadvance, page) and "kerning" (first, second, amount). Page files
// are relative to the .fnt file's folder. The glyph pictures live in the page images;
// drawing them is the label's business.
//
// Bad input never makes a glyph reach outside its page: a char line whose rectangle does not
// fit inside the page size (when the file gives one), names an undeclared page or a code
// point outside Unicode is dropped (logged). A file without a "common" line or without any
// page fails.
#include "engine/math/Geometry.h"
#include "engine/text/Font.h"

#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine {

class BitmapFont : public Font {
public:
    struct Char {
        Rect rect;  // in the page, pixels from the top-left
        float xOffset = 0, yOffset = 0;
        float xAdvance = 0;
        int page = 0;
    };

    // Reads the file through FileUtils; null (logged) on failure.
    static BitmapFont* create(const std::string& fntFile);
    // Parses text; folder (ending in '/', or empty) prefixes the page file names.
    static BitmapFont* createWithText(const std::string& text, const std::string& folder, const std::string& source);

    float getLineHeight() const override { return _lineHeight; }
    float getAscender() const override { return _base; }
    bool getGlyphMetrics(char32_t code, GlyphMetrics* out) override;
    float getKerning(char32_t left, char32_t right) override;

    const Char* getChar(char32_t code) const;
    // Page file paths as found in the file, prefixed with the folder, by page id.
    const std::map<int, std::string>& getPages() const { return _pages; }
    size_t getCharCount() const { return _chars.size(); }
    const std::string& getFile() const { return _file; }

private:
    BitmapFont() = default;
    bool parse(const std::string& text, const std::string& folder, const std::string& source);
    void addChar(const std::map<std::string, std::string>& fields, const std::string& source);

    std::string _file;
    float _lineHeight = 0;
    float _base = 0;
    int _pageWidth = 0, _pageHeight = 0;  // 0 when the file does not say
    std::map<int, std::string> _pages;
    std::unordered_map<char32_t, Char> _chars;
    std::map<std::pair<char32_t, char32_t>, float> _kerning;
};

}  // namespace engine
