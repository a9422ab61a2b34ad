// 50 labels laid out (made, given their text and measured), and the same 50 also drawn into
// a render texture (glyphs rasterised, textures uploaded, the driver waited for).
#include "engine/base/Ref.h"
#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "support/EngineBench.h"

#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {

constexpr int kLabels = 50;

// The labels name their font by a path relative to this resource root, so this has to run before
// the first label is made.
void usePack() {
    FileUtils::getInstance()->setResourceRoot(std::string(SALON_SOURCE_DIR) + "/Resources");
    salon_bench::freshEngineScene();
}

// The size cycles through 20, 28 and 36, and odd labels get an outline: label 4 is size 28 without
// one, label 5 is size 36 with one. The width is fixed at 200 and the height left at 0, so the
// text wraps and the measured height depends on the size.
Label* makeLabel(int i) {
    Label* label = Label::createWithTTF("Level " + std::to_string(i) + ": paint the nails of the hand",
                                        "fonts/DejaVuSans.ttf", 20 + i % 3 * 8, Size(200, 0), TextHAlignment::CENTER);
    if (i % 2) label->enableOutline(Color4B(40, 20, 60, 255), 2);
    return label;
}

void BM_FiftyLabelsLaidOut(benchmark::State& state) {
    usePack();
    for (auto _ : state) {
        // Labels come back autoreleased. A pool for each round lets them go at the end of it, so
        // they do not pile up over the iterations.
        AutoreleasePool pool;
        float height = 0;
        for (int i = 0; i < kLabels; ++i) height += makeLabel(i)->getContentSize().height;
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_FiftyLabelsLaidOut)->Unit(benchmark::kMicrosecond);

void BM_FiftyLabelsDrawn(benchmark::State& state) {
    usePack();
    RenderTexture* target = RenderTexture::create(256, 256);
    // Held by hand because the target has to outlive the pools of all the rounds; the release at
    // the end matches this.
    target->retain();
    for (auto _ : state) {
        AutoreleasePool pool;
        target->beginWithClear(0, 0, 0, 0);
        for (int i = 0; i < kLabels; ++i) makeLabel(i)->visit();
        target->end();
        Renderer::current()->render();
        // GL calls may return before the driver has done the work, so waiting here brings the
        // drawing into the measured time. The pool was opened first in the round, so the labels
        // outlive this wait.
        glFinish();
    }
    salon_bench::check(state, Renderer::current()->getDrawnBatches() > 0, "the labels drew no batch");
    target->release();
}
BENCHMARK(BM_FiftyLabelsDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
