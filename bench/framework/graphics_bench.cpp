// The flood fill of a 2048 x 2048 colouring picture (black outlines on white), against one
// vectorised pass over the same pixels that tests each against the boundary colour and writes
// as many pixels as the fill changes: the memory-bound limit of any fill.
#include "framework/paint/ZQGraphics.h"

#include "support/Ratio.h"

#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using engine::Color4B;
using engine::Image;

namespace {

constexpr int kSide = 2048;
constexpr int kTolerance = 16;
const Color4B kOutline(0, 0, 0, 255);
const Color4B kFills[2] = {Color4B(250, 120, 160, 255), Color4B(255, 255, 255, 255)};

// White, with rings and a grid of lines with gaps: the region around them is one irregular
// piece that the fill has to wind through.
engine::RefPtr<Image> colouringPicture() {
    std::vector<unsigned char> pixels(static_cast<size_t>(kSide) * kSide * 4, 255);
    auto outline = [&](int x, int y) {
        unsigned char* p = &pixels[(static_cast<size_t>(y) * kSide + x) * 4];
        p[0] = p[1] = p[2] = 0;
    };
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int cx = x % 256 - 128, cy = y % 256 - 128;
            const int r2 = cx * cx + cy * cy;
            const bool ring = r2 >= 60 * 60 && r2 < 63 * 63;
            const bool line = (x % 512 == 300 && y % 128 > 16) || (y % 512 == 400 && x % 128 > 16);
            if (ring || line) outline(x, y);
        }
    }
    auto image = engine::RefPtr<Image>::adopt(new Image());
    image->initWithRawData(pixels.data(), pixels.size(), kSide, kSide);
    return image;
}

// The pixels of the picture whose colour the fill of the seed at (5, 5) changes, found by one
// untimed fill of a copy; the fill must have changed some, and no outline pixel.
size_t changedByFill(const Image& picture) {
    engine::RefPtr<Image> copy = engine::RefPtr<Image>::adopt(new Image());
    copy->initWithRawData(picture.getData(), picture.getDataLen(), kSide, kSide);
    ZQGraphics::fillColor(copy.get(), engine::Vec2(5, 5), kFills[0], kOutline, kTolerance);
    size_t changed = 0;
    const unsigned char* before = picture.getData();
    const unsigned char* after = copy->getData();
    for (size_t i = 0; i < picture.getDataLen(); i += 4) {
        if (std::memcmp(before + i, after + i, 4) == 0) continue;
        if (before[i] == 0) return 0;  // an outline pixel painted over
        ++changed;
    }
    return changed;
}

void BM_FloodFill(benchmark::State& state) {
    engine::RefPtr<Image> image = colouringPicture();
    const size_t changed = changedByFill(*image);
    if (!salon_bench::check(state, changed > 0, "the fill changed no pixel or an outline")) return;
    int round = 0;
    for (auto _ : state) {
        ZQGraphics::fillColor(image.get(), engine::Vec2(5, 5), kFills[round++ & 1], kOutline, kTolerance);
        benchmark::ClobberMemory();
    }
    state.counters["changed"] = static_cast<double>(changed);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image->getDataLen()));
}

// Sum of the channel distances of a pixel from the outline colour, as the fill measures it.
inline int distanceToOutline(uint32_t pixel) {
    const int r = static_cast<int>(pixel & 0xFF), g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>((pixel >> 16) & 0xFF), a = static_cast<int>(pixel >> 24);
    return std::abs(r - kOutline.r) + std::abs(g - kOutline.g) + std::abs(b - kOutline.b) + std::abs(a - kOutline.a);
}

// The memory-bound limit of any fill of this picture: every pixel read and tested against
// the outline colour once, in a loop without exits that the compiler vectorises, and exactly
// as many pixels written with the fill colour as the fill changes.
void BM_PlainPass(benchmark::State& state) {
    engine::RefPtr<Image> image = colouringPicture();
    const size_t changed = changedByFill(*image);
    const size_t pixels = image->getDataLen() / 4;
    std::vector<uint32_t> source(pixels);
    std::memcpy(source.data(), image->getData(), image->getDataLen());
    std::vector<uint32_t> target(pixels);
    size_t outlines = 0;
    int round = 0;
    for (auto _ : state) {
        const Color4B fill = kFills[round++ & 1];
        const unsigned char fillBytes[4] = {fill.r, fill.g, fill.b, fill.a};
        uint32_t packedFill;
        std::memcpy(&packedFill, fillBytes, 4);
        size_t boundary = 0;
        for (size_t row = 0; row < pixels; row += kSide) {
            const uint32_t* p = source.data() + row;
            uint32_t count = 0;  // 32-bit lanes for the vector loop
            for (int i = 0; i < kSide; ++i) count += distanceToOutline(p[i]) <= kTolerance ? 1u : 0u;
            boundary += count;
        }
        std::fill_n(target.data(), changed, packedFill);
        outlines = boundary;
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    // Every pixel the fill did not change is an outline pixel or inside a closed ring.
    salon_bench::check(state, outlines > 0 && outlines < pixels - changed, "the pass found no outline");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image->getDataLen()));
}

}  // namespace

BENCHMARK(BM_FloodFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);

SALON_RATIO(flood_fill, "BM_FloodFill", "BM_PlainPass");
