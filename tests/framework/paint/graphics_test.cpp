// Pixel access and the scanline flood fill on small images drawn as text.
#include "framework/paint/ZQGraphics.h"

#include "engine/base/RefPtr.h"
#include "engine/base/Random.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <ostream>
#include <queue>
#include <string>
#include <vector>

using engine::Color4B;
using engine::Image;
using engine::RefPtr;
using engine::Vec2;

namespace {

// One character per pixel.
const std::map<char, Color4B> kPalette = {
    {'.', Color4B(255, 255, 255, 255)},  // background
    {'#', Color4B(0, 0, 0, 255)},        // boundary
    {'b', Color4B(6, 0, 4, 255)},        // 10 from the boundary
    {'a', Color4B(0, 0, 0, 250)},        // 5 from the boundary, in alpha only
    {'r', Color4B(255, 0, 0, 255)},      // a second boundary colour
    {'F', Color4B(0, 128, 255, 255)},    // the fill colour
};
// These two constants must stay below the palette: within one source file, globals are initialised
// in the order they are written, and `at` reads the finished map.
const Color4B kFill = kPalette.at('F');
const Color4B kBoundary = kPalette.at('#');

// Builds an image from text, first row at y = 0. The width comes from the first row alone, so the
// rows must be non-empty and equally long; a ragged picture would no longer hold width x height
// pixels.
RefPtr<Image> imageFromArt(const std::vector<std::string>& rows) {
    const int width = static_cast<int>(rows.front().size());
    const int height = static_cast<int>(rows.size());
    std::vector<unsigned char> pixels;
    for (const std::string& row : rows) {
        for (char c : row) {
            // `at` throws for a character that is not in the palette, so a typing slip in a
            // picture ends the test instead of drawing some default colour.
            const Color4B& color = kPalette.at(c);
            pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
        }
    }
    auto image = RefPtr<Image>::adopt(new Image());
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and this
    // one returns the image.
    EXPECT_TRUE(image->initWithRawData(pixels.data(), pixels.size(), width, height));
    return image;
}

// The inverse of imageFromArt, which lets a failed comparison print two readable pictures. It
// searches the palette by colour, so the palette colours have to stay distinct: with two letters
// for one colour, the later key in map order would win.
std::vector<std::string> artFromImage(Image* image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image->getHeight(); ++y) {
        std::string row;
        for (int x = 0; x < image->getWidth(); ++x) {
            const Color4B pixel = ZQGraphics::getImagePointColor(image, x, y);
            // Stays '?' when no palette colour matches exactly. An expected picture never contains
            // that character, so a stray colour fails the comparison.
            char symbol = '?';
            for (const auto& [c, color] : kPalette)
                if (color == pixel) symbol = c;
            row += symbol;
        }
        rows.push_back(row);
    }
    return rows;
}

// One fill and its result. `before` and `after` have the same dimensions, `seed` is in pixels and
// may lie outside the image, and an empty `boundaries` means that nothing stops the fill. `name`
// becomes part of the test's name, so it must be unique and made of letters and digits.
struct FillCase {
    const char* name;
    std::vector<std::string> before;
    Vec2 seed;
    std::vector<Color4B> boundaries;
    int tolerance;
    std::vector<std::string> after;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as FillCase. Without it, a failure message would show the struct as raw bytes.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FloodFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(FloodFill, FillsTheRegion) {
    const FillCase& c = GetParam();
    RefPtr<Image> image = imageFromArt(c.before);
    // Paints the image in place; the next line reads the same image back.
    ZQGraphics::fillColor(image.get(), c.seed, kFill, c.boundaries, c.tolerance);
    EXPECT_EQ(artFromImage(image.get()), c.after);
}

const std::vector<Color4B> kWall = {kBoundary};

// Distances are sums of channel differences and the tolerance is inclusive: 'b' is 6 + 4 = 10 from
// black, so tolerance 9 crosses it and 10 stops there. The seed (40, -3) is clamped to (5, 0). In
// the last case row 2 is wholly in the fill colour, so row 1 finds nothing to seed there and row 3
// stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, FloodFill,
    ::testing::Values(
        // The border rows and columns fill like any other pixel.
        FillCase{"RegionTouchingEveryBorder",
                 {"......",
                  "......",
                  "..##..",
                  "......"},
                 Vec2(1, 1), kWall, 0,
                 {"FFFFFF",
                  "FFFFFF",
                  "FF##FF",
                  "FFFFFF"}},
        FillCase{"SeedInTheCorner",
                 {"...#..",
                  "...#..",
                  "####..",
                  "......"},
                 Vec2(0, 0), kWall, 0,
                 {"FFF#..",
                  "FFF#..",
                  "####..",
                  "......"}},
        FillCase{"SeedOutsideStartsAtTheNearestEdge",
                 {"..#...",
                  "..#...",
                  "..#..."},
                 Vec2(40, -3), kWall, 0,
                 {"..#FFF",
                  "..#FFF",
                  "..#FFF"}},
        FillCase{"NoBoundariesFillsEverything",
                 {"...",
                  ".#.",
                  "..."},
                 Vec2(1, 1), {}, 0,
                 {"FFF",
                  "FFF",
                  "FFF"}},
        // The right scan stops at once; the left scan still fills, and its span seeds on.
        FillCase{"SeedOnABoundaryPixel",
                 {"......",
                  "...#..",
                  "..##.."},
                 Vec2(3, 1), kWall, 0,
                 {"FFFFFF",
                  "FFF#FF",
                  "FF##FF"}},
        // Four-connected: a diagonal gap does not leak.
        FillCase{"DiagonalGapHolds",
                 {"..#...",
                  ".#....",
                  "#.....",
                  "......"},
                 Vec2(0, 0), kWall, 0,
                 {"FF#...",
                  "F#....",
                  "#.....",
                  "......"}},
        // A U shape: the fill goes down one arm and has to come back up the other.
        FillCase{"ConcaveRegion",
                 {"#######",
                  "#.#.#.#",
                  "#.#.#.#",
                  "#.....#",
                  "#######"},
                 Vec2(1, 1), kWall, 0,
                 {"#######",
                  "#F#F#F#",
                  "#F#F#F#",
                  "#FFFFF#",
                  "#######"}},
        FillCase{"ToleranceBelowTheDistanceCrosses",
                 {"..b..",
                  "..b.."},
                 Vec2(0, 0), kWall, 9,
                 {"FFFFF",
                  "FFFFF"}},
        FillCase{"ToleranceAtTheDistanceStops",
                 {"..b..",
                  "..b.."},
                 Vec2(0, 0), kWall, 10,
                 {"FFb..",
                  "FFb.."}},
        FillCase{"ToleranceZeroStopsOnlyAtTheExactColour",
                 {".b#..",
                  ".b#.."},
                 Vec2(0, 0), kWall, 0,
                 {"FF#..",
                  "FF#.."}},
        FillCase{"AlphaCountsInTheDistance",
                 {"..a..",
                  "..a.."},
                 Vec2(4, 1), kWall, 5,
                 {"..aFF",
                  "..aFF"}},
        FillCase{"EveryBoundaryColourStops",
                 {".r..#.",
                  ".r..#."},
                 Vec2(2, 0), {kBoundary, kPalette.at('r')}, 0,
                 {".rFF#.",
                  ".rFF#."}},
        // Pixels of the fill colour do not stop a row's scan, but are never seeded.
        FillCase{"FillColouredPixelsDoNotStopTheScan",
                 {"..FF..",
                  "......",
                  "FFFFFF",
                  "......"},
                 Vec2(0, 0), kWall, 0,
                 {"FFFFFF",
                  "FFFFFF",
                  "FFFFFF",
                  "......"}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// Compares the fill with an independent breadth-first search. The two agree only because these
// pictures hold nothing but background and boundary: a scan also runs across pixels that already
// have the fill colour, which the search would treat as closed.
TEST(FloodFillProperty, MatchesTheConnectedRegionOnRandomImages) {
    // A fixed seed repeats the same pictures on each run, so the round number in a failure message
    // is enough to find the picture again.
    engine::random::seed(20240611);
    for (int round = 0; round < 40; ++round) {
        // The added 1 keeps each side at least one pixel long, so the seed ranges below are never
        // empty.
        const int width = 1 + engine::random::intRange(0, 23);
        const int height = 1 + engine::random::intRange(0, 23);
        std::vector<std::string> rows(height, std::string(width, '.'));
        for (std::string& row : rows)
            for (char& c : row)
                if (engine::random::intRange(0, 99) < 35) c = '#';
        const int sx = engine::random::intRange(0, width - 1);
        const int sy = engine::random::intRange(0, height - 1);
        // Opens the seed pixel. On a boundary pixel the two methods differ: the search would paint
        // the seed itself, while the scanline fill leaves it and spreads from the pixels to its
        // left.
        rows[sy][sx] = '.';

        // The reference: a breadth-first 4-connected fill from the seed.
        std::vector<std::string> expected = rows;
        std::queue<std::pair<int, int>> open;
        open.push({sx, sy});
        // Cells are marked when they are queued, not when they are taken out, so no cell enters
        // the queue twice. `expected` thus doubles as the visited set.
        expected[sy][sx] = 'F';
        while (!open.empty()) {
            // A copy, not a reference: `pop` destroys the front element, and x and y are still
            // needed after it.
            const auto [x, y] = open.front();
            open.pop();
            const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
            for (int i = 0; i < 4; ++i) {
                const int nx = x + dx[i], ny = y + dy[i];
                // The range tests come first, because they guard the indexing at the end. Anything
                // but '.' is skipped, which covers both walls and cells already painted.
                if (nx < 0 || ny < 0 || nx >= width || ny >= height || expected[ny][nx] != '.') continue;
                expected[ny][nx] = 'F';
                open.push({nx, ny});
            }
        }

        RefPtr<Image> image = imageFromArt(rows);
        // Passes the single colour itself, where the other fills in these tests pass a list, so
        // the overload for one boundary is exercised too.
        ZQGraphics::fillColor(image.get(), Vec2(static_cast<float>(sx), static_cast<float>(sy)), kFill, kBoundary, 0);
        ASSERT_EQ(artFromImage(image.get()), expected) << "round " << round;
    }
}

// The fill written plainly, pixel by pixel, as the optimised one must behave.
void oracleFill(std::vector<Color4B>& pixels, int width, int height, int sx, int sy, const Color4B& fill,
                const std::vector<Color4B>& boundaries, int tolerance) {
    // Row-major access without a range check; callers test x and y before using it. It returns a
    // reference so that the scans can paint through it.
    auto at = [&](int x, int y) -> Color4B& { return pixels[static_cast<size_t>(y) * width + x]; };
    // Near any one of the colours is enough. With tolerance 0 only an exact match counts, and with
    // an empty list nothing is a boundary.
    auto boundary = [&](const Color4B& c) {
        for (const Color4B& b : boundaries)
            if (std::abs(c.r - b.r) + std::abs(c.g - b.g) + std::abs(c.b - b.b) + std::abs(c.a - b.a) <= tolerance)
                return true;
        return false;
    };
    std::vector<std::pair<int, int>> seeds{{sx, sy}};
    while (!seeds.empty()) {
        const auto [x0, y] = seeds.back();
        seeds.pop_back();
        // `right` starts one short of the seed, so a seed on a boundary is left out of the span.
        // If the left scan stops at once as well, the span is empty: for x0 = 5 it is 5..4, and
        // neither neighbouring row is searched.
        int left = x0, right = x0 - 1;
        // The assignment inside the call records the edge and paints in one step. Both scans test
        // only for a boundary, so they pass over pixels that already have the fill colour.
        for (int x = x0 - 1; x >= 0 && !boundary(at(x, y)); --x) at(left = x, y) = fill;
        for (int x = x0; x < width && !boundary(at(x, y)); ++x) at(right = x, y) = fill;
        for (const int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= height) continue;
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                // The test against the fill colour is what ends the outer loop: without it, two
                // adjacent painted rows could go on seeding each other.
                const bool fillable = at(x, ny) != fill && !boundary(at(x, ny));
                // One seed at the run's last pixel is enough, since its left scan covers the rest
                // of the run and its right scan goes on past the span.
                if (inRun && !fillable) seeds.push_back({x - 1, ny});
                inRun = fillable;
            }
            // A run that reaches the end of the span meets no closing pixel inside the loop, so it
            // is seeded here.
            if (inRun) seeds.push_back({right, ny});
        }
    }
}

// Pictures with pixels of the fill colour, colours near the boundary, and sometimes a fill
// colour that is itself within the tolerance of a boundary colour (painted pixels then stop
// later scans), over widths that cross the fill's chunks.
TEST(FloodFillProperty, MatchesThePlainScanlineFill) {
    engine::random::seed(77);
    // The order matters: index 0 is the background, drawn most often, and index 5 is used by
    // number below as a second boundary.
    const Color4B palette[] = {kPalette.at('.'), kBoundary, kPalette.at('b'), kPalette.at('a'), kFill,
                               Color4B(0, 124, 253, 255)};
    for (int round = 0; round < 150; ++round) {
        const int width = 1 + engine::random::intRange(0, 150);
        const int height = 1 + engine::random::intRange(0, 30);
        std::vector<Color4B> pixels(static_cast<size_t>(width) * height);
        // About 70 in 100 pixels are background; the rest are shared among the five other colours,
        // roughly 6 in 100 each.
        for (Color4B& p : pixels) p = palette[engine::random::intRange(0, 99) < 70 ? 0 : engine::random::intRange(1, 5)];
        // Gives 0, 6 or 12. Against black, 0 stops only at exact black, 6 also at 'a' (distance
        // 5), and 12 at 'b' (distance 10) too.
        const int tolerance = engine::random::intRange(0, 2) * 6;
        std::vector<Color4B> boundaries = {kBoundary};
        // In these rounds a tolerance of 6 or 12 makes the fill colour itself count as a boundary.
        // Against black alone it never does, being 128 + 255 = 383 away.
        if (round % 3 == 0) boundaries.push_back(palette[5]);  // 6 from the fill colour
        // The seed pixel is left as drawn, so it may be a boundary or already have the fill
        // colour.
        const int sx = engine::random::intRange(0, width - 1);
        const int sy = engine::random::intRange(0, height - 1);

        auto image = RefPtr<Image>::adopt(new Image());
        // The cast relies on Color4B being four bytes in the order red, green, blue, alpha,
        // without padding.
        ASSERT_TRUE(image->initWithRawData(reinterpret_cast<const unsigned char*>(pixels.data()), pixels.size() * 4,
                                           width, height));
        ZQGraphics::fillColor(image.get(), Vec2(static_cast<float>(sx), static_cast<float>(sy)), kFill, boundaries,
                              tolerance);
        // Has to come after the image is made, because it paints `pixels` in place and would
        // otherwise hand over a picture that is already filled.
        oracleFill(pixels, width, height, sx, sy, kFill, boundaries, tolerance);
        // Compares raw bytes, since the last colour of this palette has no letter and would read
        // back as '?' in a text picture.
        ASSERT_EQ(0, std::memcmp(image->getData(), pixels.data(), pixels.size() * 4)) << "round " << round;
    }
}

TEST(FloodFillSeeds, OneSeedAtTheEndOfEveryFillableRun) {
    RefPtr<Image> image = imageFromArt({"..#F.#..", "........"});
    ZQGraphics::SeedStack seeds;
    // Searches x = 0..6 of row 0, both ends included. Pixel 7 is open too but out of range, so the
    // last run is seeded at 6 and not at 7. Pixel 3 already has the fill colour and is not part of
    // a run.
    ZQGraphics::searchNewSeed(image.get(), seeds, 0, 6, 0, kFill, kWall, 0);
    std::vector<Vec2> found;
    // Popping returns the newest seed first, so the expected list runs from right to left. It also
    // leaves the stack empty for the checks below.
    for (; !seeds.empty(); seeds.pop()) found.push_back(seeds.top());
    // Runs 0..1 and 4..4 end at a non-fillable pixel; 6..6 ends at xRight.
    EXPECT_EQ(found, (std::vector<Vec2>{Vec2(6, 0), Vec2(4, 0), Vec2(1, 0)}));

    // Rows -1 and 2 lie just outside this two-row image and must add no seeds, so a caller can ask
    // for y - 1 and y + 1 without testing them.
    ZQGraphics::searchNewSeed(image.get(), seeds, 0, 7, -1, kFill, kWall, 0);
    ZQGraphics::searchNewSeed(image.get(), seeds, 0, 7, 2, kFill, kWall, 0);
    EXPECT_TRUE(seeds.empty());
}

TEST(PixelAccess, ReadsAndWritesInsideTheImageOnly) {
    RefPtr<Image> image = imageFromArt({"..", ".."});
    const Color4B green(0, 255, 0, 128);
    EXPECT_TRUE(ZQGraphics::setImagePointColor(image.get(), 1, 0, green));
    EXPECT_EQ(ZQGraphics::getImagePointColor(image.get(), 1, 0), green);
    // Pixel (1, 0) starts at byte (1 + 0 x 2) x 4 = 4, so byte 5 is its green channel.
    EXPECT_EQ(image->getData()[4 + 1], 255);  // (x + y * width) * 4, red first

    // Each coordinate needs its own range check: (2, 0) has linear index 2, which is the valid
    // pixel (0, 1). In the last pair, y times the width is 2^31, more than an int holds.
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {1 << 30, 1 << 30}};
    for (const auto& [x, y] : outside) {
        EXPECT_FALSE(ZQGraphics::setImagePointColor(image.get(), x, y, green)) << x << "," << y;
        // A recognisable value, to show that a failed read leaves the output untouched. The form
        // that returns the colour gives transparent black instead.
        Color4B out(1, 2, 3, 4);
        EXPECT_FALSE(ZQGraphics::getImagePointColor(image.get(), x, y, &out));
        EXPECT_EQ(out, Color4B(1, 2, 3, 4));
        EXPECT_EQ(ZQGraphics::getImagePointColor(image.get(), x, y), Color4B(0, 0, 0, 0));
    }
    // An unchecked write to (2, 0) would have landed in this row.
    EXPECT_EQ(artFromImage(image.get())[1], "..");

    // Never initialised, so it has no pixels. The two fills below pass by returning without a
    // crash; there is no result to compare.
    Image empty;
    EXPECT_FALSE(ZQGraphics::setImagePointColor(&empty, 0, 0, green));
    EXPECT_FALSE(ZQGraphics::setImagePointColor(nullptr, 0, 0, green));
    ZQGraphics::fillColor(&empty, Vec2(0, 0), kFill, kWall, 0);
    ZQGraphics::fillColor(nullptr, Vec2(0, 0), kFill, kWall, 0);
}

// Both results start from the same `before` pixel; neither is computed from the other.
struct AlphaCase {
    Color4B before;
    Color4B blended;
    Color4B unblended;
};

// Blending scales the colour by alpha / 255, unblending by 255 / alpha, and both drop the
// fraction: at alpha 128, 200 becomes 100 (from 100.4) and 1 becomes 0, while unblending 1 gives 1
// (from 1.99). At alpha 51 the factor is 5, so 90 and 60 clamp to 255 and 30 becomes 150.
TEST(PixelAlpha, BlendAndUnblend) {
    const AlphaCase cases[] = {
        {{255, 128, 0, 255}, {255, 128, 0, 255}, {255, 128, 0, 255}},
        {{255, 200, 1, 128}, {128, 100, 0, 128}, {255, 255, 1, 128}},  // 200 x 255 / 128 clamps
        {{90, 60, 30, 51}, {18, 12, 6, 51}, {255, 255, 150, 51}},
        {{10, 20, 30, 0}, {0, 0, 0, 0}, {10, 20, 30, 0}},  // alpha 0: colour left as it is
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const AlphaCase& c : cases) {
        // Two images, because both operations change the pixel in place. The '.' only sets the
        // size and is overwritten below.
        RefPtr<Image> blended = imageFromArt({"."});
        RefPtr<Image> unblended = imageFromArt({"."});
        ZQGraphics::setImagePointColor(blended.get(), 0, 0, c.before);
        ZQGraphics::setImagePointColor(unblended.get(), 0, 0, c.before);
        ZQGraphics::blendAlpha(blended.get());
        ZQGraphics::unblendAlpha(unblended.get());
        EXPECT_EQ(ZQGraphics::getImagePointColor(blended.get(), 0, 0), c.blended);
        EXPECT_EQ(ZQGraphics::getImagePointColor(unblended.get(), 0, 0), c.unblended);
    }
}

}  // namespace
