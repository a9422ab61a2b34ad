// A full-frame 720 x 1280 capture into an Image beside a bare glReadPixels of the same
// frame into a buffer that is already there.
#include "engine/base/RefPtr.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/FrameCapture.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

// One drawn frame of 720 x 1280.
FrameBuffer* drawnFrame() {
    static FrameBuffer* frame = [] {
        Director* director = Director::getInstance();
        View* view = View::create("bench");
        view->setFrameSize(720, 1280);
        view->setDesignResolutionSize(720, 1280, ResolutionPolicy::FIXED_WIDTH);
        director->setOpenGLView(view);
        director->runWithScene(Scene::create());
        director->step(0, true);
        glFinish();
        return Renderer::current()->getBaseFrameBuffer();
    }();
    return frame;
}

void BM_CaptureFrame(benchmark::State& state) {
    drawnFrame();
    for (auto _ : state) {
        RefPtr<Image> image = RefPtr<Image>::adopt(captureFrame());
        benchmark::DoNotOptimize(image->getData());
    }
}
BENCHMARK(BM_CaptureFrame)->Unit(benchmark::kMicrosecond);

void BM_RawReadPixels(benchmark::State& state) {
    FrameBuffer* frame = drawnFrame();
    std::vector<unsigned char> pixels(720 * 1280 * 4);
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, frame->getFBO());
        glReadPixels(0, 0, 720, 1280, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_RawReadPixels)->Unit(benchmark::kMicrosecond);

}  // namespace

SALON_RATIO(readback_vs_raw, "BM_CaptureFrame", "BM_RawReadPixels");
