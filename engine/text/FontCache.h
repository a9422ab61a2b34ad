#pragma once
// The loaded fonts: TrueType faces by (file, size, outline) and bitmap fonts by file, with
// the font files' bytes shared between the sizes of one file. The director's purge drops
// the fonts nothing else holds. Main thread only.
//
// The system font: every system-font name maps to one bundled TrueType file of the resource
// pack (setSystemFontFile, default "fonts/DejaVuSans.ttf"), so text looks the same on every
// machine; when the pack lacks it, the DejaVu Sans of the system's font package is used.
#include "engine/text/BitmapFont.h"
#include "engine/text/FontFreeType.h"

#include <cstddef>
#include <string>

namespace engine {

class FontCache {
public:
    // The largest pixel size and outline a face is made at; larger ones are clamped to them
    // (logged): FreeType counts in 1/64 pixel in 32 bits, and glyph pictures grow with the
    // square of the size.
    static constexpr int kMaxFontSize = 512;
    static constexpr int kMaxOutlineSize = 64;

    // Null (logged) when the file is missing or not a font, or size is not above 0. Sizes and
    // outlines above the limits are clamped to them; an outline below 0 is none.
    static FontFreeType* getTTF(const std::string& fontFile, int size, int outlineSize = 0);
    static FontFreeType* getSystemFont(int size, int outlineSize = 0);
    // Null (logged) when the file is missing or malformed.
    static BitmapFont* getBitmapFont(const std::string& fntFile);

    // Whether the file exists and FreeType reads it as a font.
    static bool isFontFile(const std::string& fontFile);

    static void setSystemFontFile(const std::string& file);
    static const std::string& getSystemFontFile();
    // The full path the system font loads from ("" when neither file exists).
    static std::string getSystemFontPath();

    // Drops fonts and font files nothing else holds.
    static void removeUnused();
    static void removeAll();
    static size_t getFontCount();

private:
    static FontFreeType* findOrLoadTTF(const std::string& fontFile, int size, int outlineSize);
};

}  // namespace engine
