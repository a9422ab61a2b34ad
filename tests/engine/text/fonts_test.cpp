/*
 * Checks how font faces are loaded, shared and rasterised, and how bitmap font descriptions become
 * metrics. The TrueType tests ask FontCache for a face by file, size and optional outline, then
 * compare pointers or look at glyph bitmaps, so the cache's state carries from one request to the
 * next within a test. A refused request is expected as a null result, and where its message
 * matters a LogCapture is set up before the call. The bitmap font tests mostly hand text straight
 * to the parser, with no file on disk.
 */
#include "engine/base/Ref.h"
#include "engine/platform/Log.h"
#include "engine/text/BitmapFont.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/FontCache.h"
#include "support/EngineFixture.h"
#include "support/PackScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

using engine::BitmapFont;
using engine::FontCache;
using engine::FontFreeType;
using engine::GlyphBitmap;

// GoogleTest builds a new fixture for each test, so pack exists before a test body starts and
// outlives the body's locals.
class FontTest : public salon_test::EngineTest {
protected:
    salon_test::PackScope pack;
};

// Counts pixels with any coverage above zero, so a faint edge pixel weighs as much as a solid one;
// a bitmap without coverage gives 0.
int inkCount(const GlyphBitmap& bitmap) {
    return static_cast<int>(
        std::count_if(bitmap.coverage.begin(), bitmap.coverage.end(), [](uint8_t c) { return c > 0; }));
}

TEST_F(FontTest, TrueTypeFacesLoadOnlyFromReadableFontsAtPositiveSizes) {
    engine::LogCapture log;
    EXPECT_NE(FontCache::getTTF("fonts/DejaVuSans.ttf", 20), nullptr);
    EXPECT_EQ(FontCache::getTTF("fonts/missing.ttf", 20), nullptr);
    // A text file stands for the file that is not a font, as against the name above that finds
    // nothing.
    EXPECT_EQ(FontCache::getTTF("fonts/DejaVuSans-COPYRIGHT.txt", 20), nullptr);
    EXPECT_EQ(FontCache::getTTF("fonts/DejaVuSans.ttf", 0), nullptr);
    // A negative size is tried besides zero, so a check against zero alone would not be enough.
    EXPECT_EQ(FontCache::getTTF("fonts/DejaVuSans.ttf", -3), nullptr);
    EXPECT_TRUE(FontCache::isFontFile("fonts/DejaVuSans.ttf"));
    EXPECT_FALSE(FontCache::isFontFile("fonts/DejaVuSans-COPYRIGHT.txt"));
    EXPECT_FALSE(FontCache::isFontFile(""));
    EXPECT_TRUE(log.contains("not a font"));
    EXPECT_TRUE(log.contains("missing"));
}

// Sizes and outlines beyond the limits (FreeType counts them in 1/64 pixel in 32 bits) are
// clamped.
TEST_F(FontTest, HugeSizesAndOutlinesAreClamped) {
    engine::LogCapture log;
    // Too large a size still yields a face, unlike zero or negative ones: INT_MAX times 64 does
    // not fit in 32 bits, so the size must be cut before it is scaled.
    FontFreeType* face = FontCache::getTTF("fonts/DejaVuSans.ttf", INT_MAX, INT_MAX);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getSize(), FontCache::kMaxFontSize);
    EXPECT_EQ(face->getOutlineSize(), FontCache::kMaxOutlineSize);
    EXPECT_TRUE(log.contains("clamped"));
}

TEST_F(FontTest, GlyphsRasteriseAndOutlinesSurroundThem) {
    FontFreeType* plain = FontCache::getTTF("fonts/DejaVuSans.ttf", 24);
    FontFreeType* outlined = FontCache::getTTF("fonts/DejaVuSans.ttf", 24, 2);
    ASSERT_TRUE(plain && outlined);
    EXPECT_GT(plain->getLineHeight(), 24.0f);
    EXPECT_GT(plain->getAscender(), 0.0f);
    const engine::RasterGlyph* a = plain->getGlyph(U'A');
    const engine::RasterGlyph* ao = outlined->getGlyph(U'A');
    ASSERT_TRUE(a && ao);
    EXPECT_GT(inkCount(a->fill), 20);
    EXPECT_EQ(a->outline.width, 0);
    // An outline of 2 adds about 2 pixels on each side, 4 in all; the bound of 3 leaves one for
    // rounding to whole pixels.
    EXPECT_GE(ao->outline.width, ao->fill.width + 3);
    EXPECT_GE(ao->outline.height, ao->fill.height + 3);
    EXPECT_GT(inkCount(ao->outline), inkCount(ao->fill));
    // The outline must not change the spacing, or outlined text would be laid out wider than plain
    // text.
    EXPECT_FLOAT_EQ(a->advance, ao->advance);
    const engine::RasterGlyph* space = plain->getGlyph(U' ');
    // A blank is a glyph with an advance and no ink, which differs from the null of a character
    // the font lacks.
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(inkCount(space->fill), 0);
    EXPECT_GT(space->advance, 0.0f);
    EXPECT_EQ(plain->getGlyph(0xE000), nullptr);  // a private-use code point DejaVu lacks
}

TEST_F(FontTest, CacheSharesFacesAndPurgesWhatNothingHolds) {
    FontFreeType* first = FontCache::getTTF("fonts/DejaVuSans.ttf", 18);
    EXPECT_EQ(FontCache::getTTF("fonts/DejaVuSans.ttf", 18), first);
    // The outline size takes part in the lookup: the same file and size with another outline is
    // another face.
    EXPECT_NE(FontCache::getTTF("fonts/DejaVuSans.ttf", 18, 1), first);
    EXPECT_EQ(FontCache::getSystemFont(18), first);  // the system font is the bundled DejaVu Sans
    // This reference is what keeps the face through the purge below; without it the count would
    // not stay at 1.
    first->retain();
    // Must come before the purge, which would otherwise find the new fonts still held by the pool.
    step(0);  // the frame's pool lets go of the new fonts
    const size_t before = FontCache::getFontCount();
    director()->purgeCachedData();
    EXPECT_EQ(FontCache::getFontCount(), 1u);
    EXPECT_LT(FontCache::getFontCount(), before);
    EXPECT_EQ(FontCache::getTTF("fonts/DejaVuSans.ttf", 18), first);
    first->release();
    // With the test's reference gone only the cache holds the face, so the repeated getTTF above
    // must not have left a reference of its own.
    FontCache::removeUnused();
    EXPECT_EQ(FontCache::getFontCount(), 0u);
}

// A face getTTF answered by name is answered again only while the name finds the same
// file: other search paths find another file, and a face that left the cache is made anew.
TEST_F(FontTest, AFaceAskedByNameFollowsTheSearchPathsAndTheCache) {
    salon_test::TempDir regular, bold;
    // ASSERT in a lambda leaves only the lambda, which therefore returns nothing; a failed copy is
    // recorded and the test body goes on.
    const auto copy = [](const std::string& from, const std::string& to) {
        engine::Data bytes = engine::FileUtils::getInstance()->getDataFromFile(from);
        ASSERT_FALSE(bytes.isNull()) << from;
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeDataToFile(bytes.getBytes(), bytes.getSize(), to));
    };
    // Both folders get the same file name, so only the search path decides which face is found.
    // The sources are system fonts, which must be installed at these paths.
    copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", regular.file("face.ttf"));
    copy("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", bold.file("face.ttf"));
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Copied because the FileUtils instance is shared and the paths must be put back at the end.
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    files->setSearchPaths({regular.path()});
    FontFreeType* first = FontCache::getTTF("face.ttf", 16);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FontCache::getTTF("face.ttf", 16), first);
    EXPECT_EQ(first->getFontFile(), regular.file("face.ttf"));
    files->setSearchPaths({bold.path()});
    // Same name and size as before: a lookup by name alone would answer the regular face again.
    FontFreeType* other = FontCache::getTTF("face.ttf", 16);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getFontFile(), bold.file("face.ttf"));
    FontCache::removeAll();
    // Not compared with the earlier pointer, since a new face may be given the address of a freed
    // one.
    FontFreeType* fresh = FontCache::getTTF("face.ttf", 16);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getFontFile(), bold.file("face.ttf"));
    EXPECT_EQ(FontCache::getFontCount(), 1u);  // the face answered is the one the cache holds
    files->setSearchPaths(searchPaths);
    // Drops faces loaded from the temporary folders, so that later tests do not meet them.
    FontCache::removeAll();
}

// Ids 48 to 51 are the digits 0 to 3. The char with id 50 ends at x 60 + 8 = 68, past scaleW=64,
// and id 51 asks for page 3 where only page 0 is declared. The blank in the page's file name
// checks that quoted values are read whole.
const char* const kFnt =
    "info face=\"Pixel Digits\" size=16\n"
    "common lineHeight=18 base=14 scaleW=64 scaleH=32 pages=1\n"
    "page id=0 file=\"digits page.png\"\n"
    "chars count=4\n"
    "char id=48 x=0 y=0 width=8 height=12 xoffset=1 yoffset=2 xadvance=10 page=0\n"
    "char id=49 x=8 y=0 width=8 height=12 xoffset=1 yoffset=2 xadvance=10 page=0\n"
    "char id=50 x=60 y=0 width=8 height=12 xoffset=0 yoffset=0 xadvance=10 page=0\n"
    "char id=51 x=0 y=0 width=8 height=12 xoffset=0 yoffset=0 xadvance=10 page=3\n"
    "kernings count=1\n"
    "kerning first=48 second=49 amount=-2\n";

TEST_F(FontTest, BitmapFontFilesParseAndBadCharsAreDropped) {
    engine::LogCapture log;
    BitmapFont* font = BitmapFont::createWithText(kFnt, "fonts/", "inline");
    ASSERT_NE(font, nullptr);
    EXPECT_FLOAT_EQ(font->getLineHeight(), 18);
    EXPECT_FLOAT_EQ(font->getAscender(), 14);
    EXPECT_EQ(font->getPages().at(0), "fonts/digits page.png");
    EXPECT_EQ(font->getCharCount(), 2u);  // '2' leaves the page, '3' names no page
    EXPECT_EQ(log.count("dropped"), 2u);
    engine::GlyphMetrics metrics;
    ASSERT_TRUE(font->getGlyphMetrics(U'0', &metrics));
    EXPECT_FLOAT_EQ(metrics.advance, 10);
    // The box's bottom is base 14 - yoffset 2 - height 12 = 0, so the digit stands on the
    // baseline.
    EXPECT_EQ(metrics.box, engine::Rect(1, 0, 8, 12));  // top 2 below the line top, base 14
    EXPECT_FALSE(font->getGlyphMetrics(U'2', &metrics));
    EXPECT_FLOAT_EQ(font->getKerning(U'0', U'1'), -2);
    // Kerning belongs to an ordered pair; the reverse order has no entry and gives 0.
    EXPECT_FLOAT_EQ(font->getKerning(U'1', U'0'), 0);
}

// The first two texts each lack one of the required lines, the third lacks both.
TEST_F(FontTest, BitmapFontsWithoutCommonOrPageFail) {
    engine::LogCapture log;
    EXPECT_EQ(BitmapFont::createWithText("page id=0 file=\"a.png\"\n", "", "no common"), nullptr);
    EXPECT_EQ(BitmapFont::createWithText("common lineHeight=10 base=8\n", "", "no page"), nullptr);
    EXPECT_EQ(BitmapFont::createWithText("", "", "empty"), nullptr);
    EXPECT_EQ(FontCache::getBitmapFont("fonts/missing.fnt"), nullptr);
}

}  // namespace
