#include "framework/paint/ZQGraphics.h"

#include "framework/utils/GameLog.h"

#include "engine/renderer/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

using engine::Color4B;
using engine::Image;
using engine::Vec2;

namespace {

bool hasPixels(const Image* image) {
    return image && !image->isEmpty() && image->getWidth() > 0 && image->getHeight() > 0;
}

bool contains(const Image* image, int x, int y) {
    return hasPixels(image) && x >= 0 && y >= 0 && x < image->getWidth() && y < image->getHeight();
}

uint8_t* pixelAddress(Image* image, int x, int y) {
    return image->getData() + (static_cast<size_t>(y) * static_cast<size_t>(image->getWidth()) + x) * 4;
}

uint32_t packed(const Color4B& color) {
    const uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

// Every pixel's colour channels through op(channel, alpha); alpha stays.
template <typename Op>
void forEachColourChannel(Image* image, Op op) {
    if (!hasPixels(image)) return;
    uint8_t* p = image->getData();
    uint8_t* const end = p + static_cast<size_t>(image->getWidth()) * image->getHeight() * 4;
    for (; p < end; p += 4) {
        const unsigned a = p[3];
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(op(p[c], a));
    }
}

// The fill's view of one image: its rows, the fill colour and the boundary test. Rows are
// tested a chunk of 64 pixels at a time, in loops without early exits that the compiler turns
// into vector code, into a mask of one bit per pixel; spans and runs are then found from the
// masks' set bits, so the per-pixel work is only where a span or a run ends.
class FillRegion {
public:
    static constexpr int kChunk = 64;

    FillRegion(Image* image, const Color4B& fill, const std::vector<Color4B>& boundaries, int tolerance)
        : _data(image->getData()),
          _width(image->getWidth()),
          _height(image->getHeight()),
          _fill(packed(fill)),
          _tolerance(tolerance) {
        for (const Color4B& b : boundaries) {
            _packedBoundaries.push_back(packed(b));
            auto& pattern = _boundaryChunks.emplace_back();
            for (int i = 0; i < kChunk; ++i) std::memcpy(pattern.data() + i * 4, &_packedBoundaries.back(), 4);
        }
        _fillIsBoundary = boundaryMask(reinterpret_cast<const uint8_t*>(&_fill), 1) != 0;
    }

    int width() const { return _width; }
    int height() const { return _height; }
    uint8_t* row(int y) const { return _data + static_cast<size_t>(y) * _width * 4; }

    // A pending seed (x, y), with what the fill knows of it:
    // - when the search that found it saw the pixels knownLeft .. x of its row as no
    //   boundaries, they are not tested again; knownLeft > x when it saw none (or when
    //   painting can make a pixel a boundary: a fill colour within the tolerance of one);
    // - the span parentLeft .. parentRight of row parentY, painted before the seed was found,
    //   holds only the fill colour: the seed search skips it.
    struct Seed {
        int x;
        int y;
        int knownLeft;
        int parentY;
        int parentLeft;
        int parentRight;
    };

    Seed seedAt(int x, int y) const { return Seed{x, y, x + 1, -1, 0, -1}; }
    Seed seedOfRun(int start, int end, int y, const Seed& parent, int parentLeft, int parentRight) const {
        return Seed{end, y, _fillIsBoundary ? end + 1 : start, parent.y, parentLeft, parentRight};
    }

    // Fills the seed's row from the seed column leftwards and rightwards up to the nearest
    // boundary pixels; [left, right] is what was filled (empty when right < left).
    void fillSpan(const Seed& seed, int& left, int& right) const {
        uint8_t* const r = row(seed.y);
        const bool known = seed.knownLeft <= seed.x;
        left = leftEnd(r, known ? seed.knownLeft : seed.x);
        right = rightEnd(r, known ? seed.x + 1 : seed.x);
        for (int x = left; x <= right; ++x) std::memcpy(r + x * 4, &_fill, 4);
    }

    // Calls onRun(start, end) for every run of fillable pixels of row y within the columns
    // (clipped to the image); nothing for a row outside the image.
    template <typename OnRun>
    void searchRuns(int xLeft, int xRight, int y, OnRun onRun) const {
        if (y < 0 || y >= _height) return;
        xLeft = std::max(xLeft, 0);
        xRight = std::min(xRight, _width - 1);
        const uint8_t* const r = row(y);
        int runStart = -1;  // -1: not in a run
        for (int x = xLeft; x <= xRight; x += kChunk) {
            const int n = std::min(kChunk, xRight - x + 1);
            const uint64_t fillable = fillableMask(r + x * 4, n);
            // From bit i on: the next pixel where the run ends (not fillable) or one begins.
            for (int i = 0; i < n;) {
                const uint64_t from = lowBits(n) & ~lowBits(i);
                const uint64_t next = (runStart >= 0 ? ~fillable : fillable) & from;
                if (!next) break;
                i = __builtin_ctzll(next);
                if (runStart >= 0) {
                    onRun(runStart, x + i - 1);
                    runStart = -1;
                } else {
                    runStart = x + i;
                }
            }
        }
        if (runStart >= 0) onRun(runStart, xRight);
    }

private:
    static uint32_t load(const uint8_t* p) {
        uint32_t value;
        std::memcpy(&value, p, 4);
        return value;
    }
    // Bits 0 .. n - 1.
    static uint64_t lowBits(int n) { return n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1; }

    // One bit per flag byte (0 or 1), bit i for byte i.
    static uint64_t packFlags(const uint8_t (&flags)[kChunk]) {
        uint64_t mask = 0;
        for (int k = 0; k < kChunk / 8; ++k) {
            uint64_t bytes;
            std::memcpy(&bytes, flags + k * 8, 8);
            mask |= ((bytes * 0x0102040810204080ull) >> 56) << (k * 8);
        }
        return mask;
    }

    // flags[i] = 1 when pixel i of the n from p is a boundary pixel (0 from n on).
    void boundaryFlags(const uint8_t* p, int n, uint8_t (&flags)[kChunk]) const {
        std::memset(flags, 0, kChunk);
        if (_tolerance == 0) {
            for (uint32_t b : _packedBoundaries)
                for (int i = 0; i < n; ++i) flags[i] |= load(p + i * 4) == b;
            return;
        }
        uint8_t difference[kChunk * 4];
        const int bytes = n * 4;
        for (const auto& pattern : _boundaryChunks) {
            for (int j = 0; j < bytes; ++j)
                difference[j] = static_cast<uint8_t>(p[j] > pattern[j] ? p[j] - pattern[j] : pattern[j] - p[j]);
            for (int i = 0; i < n; ++i) {
                // The four byte differences of a pixel summed as two 16-bit halves, then added.
                const uint32_t d = load(difference + i * 4);
                const uint32_t halves = (d & 0x00FF00FFu) + ((d >> 8) & 0x00FF00FFu);
                const int distance = static_cast<int>((halves & 0xFFFFu) + (halves >> 16));
                flags[i] |= distance <= _tolerance;
            }
        }
    }

    // Bit i set when pixel i of the n from p is a boundary.
    uint64_t boundaryMask(const uint8_t* p, int n) const {
        uint8_t flags[kChunk];
        boundaryFlags(p, n, flags);
        return packFlags(flags);
    }

    // Bit i set when pixel i is neither of the fill colour nor a boundary.
    uint64_t fillableMask(const uint8_t* p, int n) const {
        uint8_t flags[kChunk];
        boundaryFlags(p, n, flags);
        for (int i = 0; i < n; ++i) flags[i] = !flags[i] & (load(p + i * 4) != _fill);
        return packFlags(flags);
    }

    // The last column from x0 on before the first boundary pixel (x0 - 1 when x0 is one).
    int rightEnd(const uint8_t* r, int x0) const {
        for (int x = x0; x < _width; x += kChunk) {
            const uint64_t boundary = boundaryMask(r + x * 4, std::min(kChunk, _width - x));
            if (boundary) return x + __builtin_ctzll(boundary) - 1;
        }
        return _width - 1;
    }

    // The first column left of x0 after the nearest boundary pixel left of x0 (x0 when x0 - 1
    // is one or x0 is 0).
    int leftEnd(const uint8_t* r, int x0) const {
        for (int end = x0; end > 0; end -= kChunk) {
            const int start = std::max(0, end - kChunk);
            const uint64_t boundary = boundaryMask(r + start * 4, end - start);
            if (boundary) return start + (63 - __builtin_clzll(boundary)) + 1;
        }
        return 0;
    }

    uint8_t* _data;
    int _width;
    int _height;
    uint32_t _fill;
    std::vector<uint32_t> _packedBoundaries;
    std::vector<std::array<uint8_t, kChunk * 4>> _boundaryChunks;  // each colour repeated over a chunk
    int _tolerance;
    bool _fillIsBoundary = false;
};

}  // namespace

void ZQGraphics::blendAlpha(Image* image) {
    forEachColourChannel(image, [](unsigned c, unsigned a) { return c * a / 255; });
}

void ZQGraphics::unblendAlpha(Image* image) {
    forEachColourChannel(image, [](unsigned c, unsigned a) { return a == 0 ? c : std::min(255u, c * 255 / a); });
}

Color4B ZQGraphics::getImagePointColor(Image* image, int x, int y) {
    Color4B color;
    getImagePointColor(image, x, y, &color);
    return color;
}

bool ZQGraphics::getImagePointColor(Image* image, int x, int y, Color4B* out) {
    if (!out || !contains(image, x, y)) return false;
    const uint8_t* p = pixelAddress(image, x, y);
    *out = Color4B(p[0], p[1], p[2], p[3]);
    return true;
}

bool ZQGraphics::setImagePointColor(Image* image, int x, int y, const Color4B& color) {
    if (!contains(image, x, y)) return false;
    uint8_t* p = pixelAddress(image, x, y);
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
    return true;
}

void ZQGraphics::fillColor(Image* image, const Vec2& seed, const Color4B& fill, const std::vector<Color4B>& boundaries,
                           int tolerance) {
    if (!hasPixels(image)) return;
    if (!std::isfinite(seed.x) || !std::isfinite(seed.y)) {
        game_log::error(__func__, "seed is not a point");
        return;
    }
    const FillRegion region(image, fill, boundaries, tolerance);
    std::vector<FillRegion::Seed> seeds;  // last in, first out
    seeds.push_back(region.seedAt(static_cast<int>(std::clamp(seed.x, 0.0f, static_cast<float>(region.width() - 1))),
                                  static_cast<int>(std::clamp(seed.y, 0.0f, static_cast<float>(region.height() - 1)))));
    while (!seeds.empty()) {
        const FillRegion::Seed next = seeds.back();
        seeds.pop_back();
        int left = 0;
        int right = 0;
        region.fillSpan(next, left, right);
        for (const int y : {next.y - 1, next.y + 1}) {
            auto push = [&](int start, int end) { seeds.push_back(region.seedOfRun(start, end, y, next, left, right)); };
            if (y != next.parentY) {
                region.searchRuns(left, right, y, push);
                continue;
            }
            // Runs end where the parent's span begins, as they would at its painted pixels.
            region.searchRuns(left, std::min(right, next.parentLeft - 1), y, push);
            region.searchRuns(std::max(left, next.parentRight + 1), right, y, push);
        }
    }
}

void ZQGraphics::fillColor(Image* image, const Vec2& seed, const Color4B& fill, const Color4B& boundary,
                           int tolerance) {
    fillColor(image, seed, fill, std::vector<Color4B>{boundary}, tolerance);
}

void ZQGraphics::searchNewSeed(Image* image, SeedStack& seeds, int xLeft, int xRight, int y, const Color4B& fill,
                               const std::vector<Color4B>& boundaries, int tolerance) {
    if (!hasPixels(image)) return;
    FillRegion(image, fill, boundaries, tolerance).searchRuns(xLeft, xRight, y, [&](int, int end) {
        seeds.emplace(static_cast<float>(end), static_cast<float>(y));
    });
}
