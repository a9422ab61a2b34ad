// 100 pen stamps into a render texture, each one its own begin, visit, end and render (the
// way the painting canvas flushes every stamp), and the driver waited for at the end.
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "support/BrushTexture.h"
#include "support/EngineBench.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

void BM_HundredPenStampsFlushedEach(benchmark::State& state) {
    salon_bench::freshEngineScene();
    RefPtr<Texture2D> tip = salon_bench::softRoundBrush(24);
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
