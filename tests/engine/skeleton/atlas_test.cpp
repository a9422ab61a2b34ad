/*
 * Reads atlas text into pages and regions and checks sizes, offsets and texture coordinates, along
 * with the errors given for bad input. A table of texts drives the parser tests, while later tests
 * load from a file or build the text in memory. Texture coordinates are pixel positions divided by
 * the page size, which comes from the text or from a page loader. The last test carries a
 * vertically flipped region through to the corners of an attachment.
 */
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"
#include "support/SkeletonFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace engine;

namespace {

struct ParseCase {
    const char* name;
    std::string text;
    size_t pages;
    const char* region;
    const char* page;
    AtlasRegion expected;  // name and page unused
};

// Builds an expected region in one expression for the table. The texture coordinates are passed in
// as literals rather than computed, so the table doesn't repeat the parser's arithmetic.
AtlasRegion region(float x, float y, float w, float h, float ow, float oh, float ox, float oy, bool rotate,
                   float u, float v, float u2, float v2, int index = -1) {
    AtlasRegion r;
    r.x = x, r.y = y, r.width = w, r.height = h, r.originalWidth = ow, r.originalHeight = oh;
    r.offsetX = ox, r.offsetY = oy, r.rotate = rotate, r.index = index;
    r.u = u, r.v = v, r.u2 = u2, r.v2 = v2;
    return r;
}

class AtlasParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(AtlasParseTest, ReadsPagesAndRegions) {
    const ParseCase& c = GetParam();
    std::string error;
    auto atlas = Atlas::createFromText(c.text, "pack", &error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(atlas->getPages().size(), c.pages);
    const AtlasRegion* r = atlas->findRegion(c.region);
    // Asserted because the checks below dereference the region.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->page->name, c.page);
    // The page path is the folder given to the parser joined to the page name.
    EXPECT_EQ(r->page->path, std::string("pack/") + c.page);
    const AtlasRegion& e = c.expected;
    EXPECT_FLOAT_EQ(r->x, e.x);
    EXPECT_FLOAT_EQ(r->y, e.y);
    EXPECT_FLOAT_EQ(r->width, e.width);
    EXPECT_FLOAT_EQ(r->height, e.height);
    EXPECT_FLOAT_EQ(r->originalWidth, e.originalWidth);
    EXPECT_FLOAT_EQ(r->originalHeight, e.originalHeight);
    EXPECT_FLOAT_EQ(r->offsetX, e.offsetX);
    EXPECT_FLOAT_EQ(r->offsetY, e.offsetY);
    EXPECT_EQ(r->rotate, e.rotate);
    EXPECT_EQ(r->index, e.index);
    EXPECT_FLOAT_EQ(r->u, e.u);
    EXPECT_FLOAT_EQ(r->v, e.v);
    EXPECT_FLOAT_EQ(r->u2, e.u2);
    EXPECT_FLOAT_EQ(r->v2, e.v2);
}

// Blank lines separate pages: the first line after them names a page, and later lines without a
// colon name regions. The sizes are written with and without a space after the comma, and both
// must parse.
const std::string kTwoPages =
    "\n\na.png\nsize: 4,4\nformat: RGBA8888\nr1\n  xy: 0,0\n  size: 2,2\n\n\nb.png\nsize: 8, 8\nr2\n  xy: 4, 4\n"
    "  size: 4, 4\n  index: 3\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, AtlasParseTest,
    ::testing::Values(
        ParseCase{"FirstLinePage", "page.png\nsize: 8, 4\nr\n  xy: 2, 1\n  size: 4, 2\n", 1, "r", "page.png",
                  region(2, 1, 4, 2, 4, 2, 0, 0, false, 0.25f, 0.25f, 0.75f, 0.75f)},
        ParseCase{"PagesAfterBlankLines", kTwoPages, 2, "r2", "b.png",
                  region(4, 4, 4, 4, 4, 4, 0, 0, false, 0.5f, 0.5f, 1, 1, 3)},
        ParseCase{"FirstOfTwoPages", kTwoPages, 2, "r1", "a.png", region(0, 0, 2, 2, 2, 2, 0, 0, false, 0, 0, 0.5f, 0.5f)},
        ParseCase{"CrLf", "\r\np.png\r\nsize: 4, 4\r\nr\r\n  xy: 1, 1\r\n  size: 2, 2\r\n", 1, "r", "p.png",
                  region(1, 1, 2, 2, 2, 2, 0, 0, false, 0.25f, 0.25f, 0.75f, 0.75f)},
        ParseCase{"NoFinalNewline", "p.png\r\nsize: 4, 4\r\nlast\r\n  xy: 1, 1\r\n  size: 2, 2", 1, "last", "p.png",
                  region(1, 1, 2, 2, 2, 2, 0, 0, false, 0.25f, 0.25f, 0.75f, 0.75f)},
        ParseCase{"NegativeOrigAndOffset",
                  "p.png\nsize: 64, 32\nflip\n  rotate: false\n  xy: 0, 0\n  size: 64.000000, 32.000000\n"
                  "  orig: 64.000000, -32.000000\n  offset: 0, -32.000000\n  index: -1\n",
                  1, "flip", "p.png", region(0, 0, 64, 32, 64, -32, 0, -32, false, 0, 0, 1, 1)},
        ParseCase{"RotatedCoversTurnedRectangle", "p.png\nsize: 8, 8\nr\n  rotate: true\n  xy: 0, 0\n  size: 2, 4\n", 1,
                  "r", "p.png", region(0, 0, 2, 4, 2, 4, 0, 0, true, 0, 0, 0.5f, 0.25f)},
        ParseCase{"MissingPageSizeGivesNoCoordinates", "p.png\nformat: RGBA8888\nr\n  xy: 2, 2\n  size: 2, 2\n", 1, "r",
                  "p.png", region(2, 2, 2, 2, 2, 2, 0, 0, false, 0, 0, 0, 0)},
        ParseCase{"MissingRegionSize", "p.png\nsize: 4, 4\nr\n  xy: 2, 2\n  split: 1, 1, 1, 1\n", 1, "r", "p.png",
                  region(2, 2, 0, 0, 0, 0, 0, 0, false, 0.5f, 0.5f, 0.5f, 0.5f)}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Numbers must be finite, complete in count and within range: 1e400 overflows a double, and 2e6 is
// refused for its magnitude. A page size can't be negative, although the original height of a
// region can. Leaving out a size is accepted, as the table above shows; writing a broken one is
// not.
TEST(AtlasTest, MalformedTextIsRejectedWithTheLine) {
    const char* cases[] = {
        "p.png\nr\n  xy: a, 1\n",         "p.png\nr\n  xy: 1\n",         "p.png\nr\n  xy: 1e400, 0\n",
        "p.png\nr\n  xy: nan, 0\n",       "p.png\nr\n  size: 1, 2, 3\n", "p.png\nr\n  xy: 1,\n",
        "p.png\nsize: -4, 4\n",           "p.png\nr\n  orig: 2e6, 1\n",  "p.png\nr\n  index: x\n",
    };
    for (const char* text : cases) {
        std::string error;
        EXPECT_FALSE(Atlas::createFromText(text, "", &error)) << text;
        // The message must point to a line of the text, not merely report a failure.
        EXPECT_NE(error.find("atlas line"), std::string::npos) << text;
    }
}

TEST(AtlasTest, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(Atlas::createFromFile(salon_test::skeletonFixturePath("missing.atlas"), &error));
    EXPECT_NE(error.find("missing.atlas"), std::string::npos);
}

TEST(AtlasTest, FilePagesAreRelativeToTheFilesFolder) {
    std::string error;
    auto atlas = Atlas::createFromFile(salon_test::skeletonFixturePath("fixture.atlas"), &error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->getPages().size(), 1u);
    // The folder of the atlas file is put before the page name, so the image is found next to the
    // atlas.
    EXPECT_EQ(atlas->getPages()[0]->path, salon_test::skeletonFixturePath("fixture.png"));
    EXPECT_EQ(atlas->getRegions().size(), 3u);
}

// Sizes the pages as a texture of 64 x 32 would.
struct TextureSizedLoader : AtlasPageLoader {
    // The in-memory atlas has no size line, so these values are the divisor for its texture
    // coordinates and must be set before those are computed.
    void load(AtlasPage& page) override {
        page.width = 64;
        page.height = 32;
    }
};

// The one-region atlas written in memory to show a texture of w x h in a slot.
std::string slotTextureAtlas(const char* file, float w, float h, bool flip) {
    char lines[256];
    // A flip is written as a negative original height and a negative y offset, while the size
    // stays positive. %f prints six decimals, so 64 becomes "64.000000".
    std::snprintf(lines, sizeof(lines), "  size: %f, %f\n  orig: %f, %f\n  offset: 0, %f\n", w, h, w, flip ? -h : h,
                  flip ? -h : 0.0f);
    std::string text = std::string("\n") + file + "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n" +
                       "zqattachment\n  rotate: false\n  xy: 0, 0\n" + lines + "  index: -1\n";
    // Shortens the zero offset to a plain integer. The 19 is the length of the text searched for,
    // which is present because an unflipped region prints its offset as 0.000000.
    if (!flip) text.replace(text.find("offset: 0, 0.000000"), 19, "offset: 0, 0");
    return text;
}

TEST(AtlasTest, SlotTextureAtlasWithFlipLoads) {
    const std::string text = slotTextureAtlas("_slotTextureKey_", 64, 32, true);
    EXPECT_NE(text.find("  size: 64.000000, 32.000000\n  orig: 64.000000, -32.000000\n  offset: 0, -32.000000\n"),
              std::string::npos);
    TextureSizedLoader loader;
    std::string error;
    auto atlas = Atlas::createFromText(text, "", &error, &loader);
    ASSERT_TRUE(atlas) << error;
    const AtlasRegion* r = atlas->findRegion("zqattachment");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->page->path, "_slotTextureKey_");
    EXPECT_EQ(r->page->format, "RGBA8888");
    EXPECT_FLOAT_EQ(r->originalHeight, -32);
    EXPECT_FLOAT_EQ(r->offsetY, -32);
    // The region spans the page sized by the loader, 64 / 64 and 32 / 32, so the negative original
    // height must not leak into the coordinates.
    EXPECT_FLOAT_EQ(r->u2, 1);
    EXPECT_FLOAT_EQ(r->v2, 1);
}

TEST(AtlasTest, FlippedRegionCornersAreMirrored) {
    TextureSizedLoader loader;
    // The atlases stay in scope for the whole test, as the attachments are given regions that
    // belong to them.
    auto plain = Atlas::createFromText(slotTextureAtlas("t", 64, 32, false), "", nullptr, &loader);
    auto flipped = Atlas::createFromText(slotTextureAtlas("t", 64, 32, true), "", nullptr, &loader);
    ASSERT_TRUE(plain && flipped);
    RegionAttachment a("a", "zqattachment"), b("b", "zqattachment");
    for (RegionAttachment* attachment : {&a, &b}) {
        attachment->setSize(64, 32);
        attachment->setPosition(3, 4);
    }
    a.setRegion(*plain->findRegion("zqattachment"));
    b.setRegion(*flipped->findRegion("zqattachment"));
    // Corners are worked out here from the size, position and region, so those three have to be
    // set first.
    a.updateOffset();
    b.updateOffset();
    // Corners run bottom-left, top-left, top-right, bottom-right as x, y pairs. A 64 x 32 box
    // centred on (3, 4) spans x from 3 - 32 = -29 to 35 and y from 4 - 16 = -12 to 20.
    const float expectedPlain[8] = {-29, -12, -29, 20, 35, 20, 35, -12};
    for (int i = 0; i < 8; i += 2) {
        EXPECT_FLOAT_EQ(a.getOffset()[i], expectedPlain[i]) << i;
        EXPECT_FLOAT_EQ(a.getOffset()[i + 1], expectedPlain[i + 1]) << i;
        // Mirrored about the attachment's centre line y = 4.
        EXPECT_FLOAT_EQ(b.getOffset()[i], a.getOffset()[i]) << i;
        // The bottom-left corner moves from y = -12 to y = 20, 16 units to the other side of the
        // centre.
        EXPECT_FLOAT_EQ(b.getOffset()[i + 1] - 4, -(a.getOffset()[i + 1] - 4)) << i;
    }
}

}  // namespace
