/*
 * Shrinks screenshots and lays them out in a labelled grid that is saved as one picture. add
 * passes each shot through scaleDown and keeps only the small copy, so the full screenshot is not
 * needed afterwards. write sizes the grid from the kept entries, paints the background, then
 * copies each thumbnail and draws its two label lines with the built-in pixel font. All buffers
 * hold four bytes per pixel, row after row without gaps.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A 3 x 5 pixel font: each glyph is five rows of three bits, the top row first.
struct Glyph {
    char c;
    const char* rows;  // 15 characters, '#' lit
};
constexpr Glyph kGlyphs[] = {
    {'0', "####.##.##.####"}, {'1', ".#.##..#..#.###"}, {'2', "###..#####..###"}, {'3', "###..####..####"},
    {'4', "#.##.####..#..#"}, {'5', "####..###..####"}, {'6', "####..####.####"}, {'7', "###..#..#..#..#"},
    {'8', "####.#####.####"}, {'9', "####.####..####"}, {'a', ".#."  "#.#"  "###"  "#.#"  "#.#"}, {'b', "##.#.###.#.###."},
    {'c', ".###..#..#...##"}, {'d', "##.#.##.##.###."}, {'e', "###"  "#.."  "###"  "#.."  "###"}, {'f', "###"  "#.."  "##."  "#.."  "#.."},
    {'g', ".###..#.##.#.##"}, {'h', "#.##.####.##.##"}, {'i', "###.#..#..#.###"}, {'j', "..#..#..##.#.#."},
    {'k', "#.##.###.#.##.#"}, {'l', "#..#..#..#..###"}, {'m', "#.#####.##.##.#"}, {'n', "##.#.##.##.##.#"},
    {'o', ".#.#.##.##.#.#."}, {'p', "##.#.###.#..#.."}, {'q', ".#.#.##.##.#.##"}, {'r', "##.#.###.#.##.#"},
    {'s', ".##"  "#.."  ".#."  "..#"  "##."}, {'t', "###.#..#..#..#."}, {'u', "#.##.##.##.####"}, {'v', "#.##.##.##.#.#."},
    {'w', "#.#"  "#.#"  "###"  "###"  "#.#"}, {'x', "#.##.#.#.#.##.#"}, {'y', "#.##.#.#..#..#."}, {'z', "###..#.#.#..###"},
    {'_', "............###"}, {'-', "......###......"}, {'.', ".............#."}};

// Capitals share the lower case glyphs. The length check protects text, which reads rows at
// indexes 0 to 14 without looking for the end of the string.
const char* glyphRows(char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.c == c && std::strlen(glyph.rows) == 15) return glyph.rows;
    }
    return nullptr;  // a blank
}

constexpr int kCellPadding = 3;
constexpr int kLabelLine = 7;  // a glyph row of 5 pixels and 2 between lines
constexpr int kGlyphAdvance = 4;

void fill(unsigned char* pixels, int width, int x, int y, int w, int h, unsigned char v) {
    for (int row = y; row < y + h; ++row) {
        // One value goes into all four channels, so this can only paint greys.
        std::memset(pixels + (static_cast<size_t>(row) * width + x) * 4, v, static_cast<size_t>(w) * 4);
    }
}

// Draws at most the first most bytes of the line, with (x, y) the top left pixel of the first
// glyph. Nothing is clipped here: the caller must choose most and y so that the text stays inside
// the buffer.
void text(unsigned char* pixels, int width, int x, int y, const std::string& line, int most) {
    for (size_t i = 0; i < line.size() && static_cast<int>(i) < most; ++i) {
        const char* rows = glyphRows(line[i]);
        // The pen position comes from i, so an unknown character or a space still leaves a gap one
        // glyph wide.
        if (!rows) continue;
        for (int gy = 0; gy < 5; ++gy) {
            for (int gx = 0; gx < 3; ++gx) {
                if (rows[gy * 3 + gx] != '#') continue;
                unsigned char* p = pixels + (static_cast<size_t>(y + gy) * width + x + static_cast<int>(i) * kGlyphAdvance + gx) * 4;
                p[0] = p[1] = p[2] = 20;
            }
        }
    }
}

}  // namespace

engine::RefPtr<engine::Image> scaleDown(const engine::Image& image, int width, int height) {
    const int sw = image.getWidth(), sh = image.getHeight();
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0 || !image.getData()) return nullptr;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[static_cast<size_t>(width) * height * 4]);
    const unsigned char* source = image.getData();
    for (int y = 0; y < height; ++y) {
        // Integer bounds split the source without gaps or overlaps when shrinking: 5 columns into
        // 2 give 0-1 and 2-4. When enlarging, the range could be empty, so y1 and x1 are at least
        // one past the start; this also keeps count above zero.
        const int y0 = static_cast<int>(static_cast<long long>(y) * sh / height);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * sh / height));
        for (int x = 0; x < width; ++x) {
            const int x0 = static_cast<int>(static_cast<long long>(x) * sw / width);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * sw / width));
            unsigned long sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const unsigned char* p = source + (static_cast<size_t>(sy) * sw + x0) * 4;
                for (int sx = x0; sx < x1; ++sx, p += 4) {
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            }
            const unsigned long count = static_cast<unsigned long>(y1 - y0) * (x1 - x0);
            unsigned char* out = pixels.get() + (static_cast<size_t>(y) * width + x) * 4;
            // Adding half of count rounds to the nearest value: a sum of 7 over 4 pixels gives (7
            // + 2) / 4 = 2, where plain division gives 1.
            for (int c = 0; c < 4; ++c) out[c] = static_cast<unsigned char>((sum[c] + count / 2) / count);
        }
    }
    engine::RefPtr<engine::Image> scaled = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    if (!scaled->adoptRawData(std::move(pixels), width, height, image.hasPremultipliedAlpha())) return nullptr;
    return scaled;
}

void ContactSheet::add(int step, int scene, const std::string& name, const engine::Image& shot) {
    // Keeps the proportions: a 1080 x 2160 shot becomes 90 x 180. Very wide shots still get one
    // row, and the inner max avoids a division by zero; scaleDown then refuses an empty picture
    // and no entry is added.
    const int height = std::max(1, shot.getHeight() * kThumbWidth / std::max(1, shot.getWidth()));
    engine::RefPtr<engine::Image> thumbnail = scaleDown(shot, kThumbWidth, height);
    if (thumbnail) _entries.push_back({step, scene, name, thumbnail});
}

bool ContactSheet::write(const std::string& path) const {
    if (_entries.empty()) return false;
    int thumbHeight = 0;
    // The cells share the height of the tallest thumbnail, so labels line up even when shots
    // differ in shape.
    for (const ContactSheetEntry& entry : _entries) thumbHeight = std::max(thumbHeight, entry.thumbnail->getHeight());
    const int cellWidth = kThumbWidth + 2 * kCellPadding;
    const int cellHeight = thumbHeight + 2 * kLabelLine + 2 * kCellPadding;
    // Fewer than kColumns entries make a narrower sheet. The row count rounds up: 23 entries in 10
    // columns give (23 + 9) / 10 = 3 rows.
    const int columns = std::min<int>(kColumns, static_cast<int>(_entries.size()));
    const int rows = (static_cast<int>(_entries.size()) + columns - 1) / columns;
    const int width = columns * cellWidth, height = rows * cellHeight;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[static_cast<size_t>(width) * height * 4]);
    fill(pixels.get(), width, 0, 0, width, height, 235);
    // 90 / 4 gives 22 characters, which take 88 pixels and so stay within the cell.
    const int most = kThumbWidth / kGlyphAdvance;
    for (size_t i = 0; i < _entries.size(); ++i) {
        const ContactSheetEntry& entry = _entries[i];
        const int x = static_cast<int>(i % columns) * cellWidth + kCellPadding;
        const int y = static_cast<int>(i / columns) * cellHeight + kCellPadding;
        const engine::Image& thumb = *entry.thumbnail;
        for (int row = 0; row < thumb.getHeight(); ++row) {
            unsigned char* to = pixels.get() + (static_cast<size_t>(y + row) * width + x) * 4;
            std::memcpy(to, thumb.getData() + static_cast<size_t>(row) * thumb.getWidth() * 4,
                        static_cast<size_t>(thumb.getWidth()) * 4);
            // The thumbnail's own alpha is dropped, so see-through parts of a shot do not show as
            // holes in the sheet.
            for (int px = 0; px < thumb.getWidth(); ++px) to[px * 4 + 3] = 255;
        }
        // Step 12 in scene 5 reads "12 s5"; a negative scene number leaves just "12".
        const std::string first =
            std::to_string(entry.step) + (entry.scene >= 0 ? " s" + std::to_string(entry.scene) : std::string());
        text(pixels.get(), width, x, y + thumbHeight + 2, first, most);
        text(pixels.get(), width, x, y + thumbHeight + 2 + kLabelLine, entry.name, most);
    }
    engine::Image sheet;
    return sheet.adoptRawData(std::move(pixels), width, height, false) && sheet.saveToFile(path, true, engine::Image::PngSpeed::Fast);
}
