// 100 pen stamps into a render texture, each one its own begin, visit, end and render (the
// way the painting canvas flushes every stamp), and the driver waited for at the end.
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "support/EngineBench.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

// A soft round pen tip of 24 x 24 pixels.
RefPtr<Texture2D> penTip() {
    const int size = 24;
    std::vector<unsigned char> pixels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x - 11.5f, y - 11.5f) / 12.0f;
            const auto a = static_cast<unsigned char>(d < 1 ? (1 - d) * 255 : 0);
            pixels.insert(pixels.end(), {a, static_cast<unsigned char>(a / 3), static_cast<unsigned char>(a / 2), a});
        }
    }
    Image image;
    image.initWithRawData(pixels.data(), pixels.size(), size, size, 8, true);
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    texture->initWithImage(&image);
    return texture;
}

void BM_HundredPenStampsFlushedEach(benchmark::State& state) {
    salon_bench::freshEngineScene();
    RefPtr<Texture2D> tip = penTip();
    RefPtr<RenderTexture> canvas = RenderTexture::create(512, 512);
    RefPtr<Sprite> pen = Sprite::createWithTexture(tip.get());
    random::seed(1);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            pen->setPosition(Vec2(random::real01() * 512, random::real01() * 512));
            canvas->begin();
            pen->visit();
            canvas->end();
            Renderer::current()->render();
        }
        glFinish();
    }
}
BENCHMARK(BM_HundredPenStampsFlushedEach)->Unit(benchmark::kMicrosecond);

}  // namespace
