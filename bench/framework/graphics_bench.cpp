// The flood fill of a 2048 x 2048 colouring picture (black outlines on white), against one plain
// pass over the same pixels that tests each against the boundary colour and writes the fill
// colour: the memory-bound limit of any fill.
#include "framework/paint/ZQGraphics.h"

#include "support/Ratio.h"

#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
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

void BM_FloodFill(benchmark::State& state) {
    engine::RefPtr<Image> image = colouringPicture();
    int round = 0;
    for (auto _ : state) {
        ZQGraphics::fillColor(image.get(), engine::Vec2(5, 5), kFills[round++ & 1], kOutline, kTolerance);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image->getDataLen()));
}

void BM_PlainPass(benchmark::State& state) {
    engine::RefPtr<Image> image = colouringPicture();
    int round = 0;
    for (auto _ : state) {
        const Color4B fill = kFills[round++ & 1];
        unsigned char* p = image->getData();
        unsigned char* const end = p + image->getDataLen();
        for (; p < end; p += 4) {
            const int distance = std::abs(p[0] - kOutline.r) + std::abs(p[1] - kOutline.g) +
                                 std::abs(p[2] - kOutline.b) + std::abs(p[3] - kOutline.a);
            if (distance <= kTolerance) continue;
            p[0] = fill.r;
            p[1] = fill.g;
            p[2] = fill.b;
            p[3] = fill.a;
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image->getDataLen()));
}

}  // namespace

BENCHMARK(BM_FloodFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);

SALON_RATIO(flood_fill, "BM_FloodFill", "BM_PlainPass");
