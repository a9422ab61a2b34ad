// A full-frame 720 x 1280 capture into an Image (top-down rows) that a capture loop keeps,
// beside a bare glReadPixels of the same frame, read the way the capture reads it (the frame's
// texture as it is stored, top row first), into a buffer that is already there. Both sides must
// read the same pixels.
#include "engine/base/RefPtr.h"
#include "engine/nodes/LayerColor.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/FrameCapture.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// One drawn frame of 720 x 1280: a gradient from top to bottom, so that a flipped read shows.
FrameBuffer* drawnFrame() {
    static FrameBuffer* frame = [] {
        Director* director = Director::getInstance();
        View* view = View::create("bench");
        view->setFrameSize(kWidth, kHeight);
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::FIXED_WIDTH);
        director->setOpenGLView(view);
        Scene* scene = Scene::create();
        scene->addChild(LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255)));
        director->runWithScene(scene);
        director->step(0, true);
        glFinish();
        return Renderer::current()->getBaseFrameBuffer();
    }();
    return frame;
}

// The frame's pixels as the reference reads them: a framebuffer of its own on the frame's
// texture, whose storage holds the top row first.
std::vector<unsigned char> rawRead(GLuint fbo) {
    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

GLuint textureReader(FrameBuffer* frame) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame->getTexture()->getName(), 0);
    return fbo;
}

void BM_CaptureFrame(benchmark::State& state) {
    FrameBuffer* frame = drawnFrame();
    RefPtr<Image> first = RefPtr<Image>::adopt(captureFrame());
    const GLuint fbo = textureReader(frame);
    const std::vector<unsigned char> raw = rawRead(fbo);
    glDeleteFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, frame->getFBO());
    if (!salon_bench::check(state, first && frame->isTopDown(), "no top-down capture") ||
        !salon_bench::check(state, std::memcmp(first->getData(), raw.data(), raw.size()) == 0,
                            "the capture differs from the raw read") ||
        !salon_bench::check(state, raw[0] != raw[raw.size() - 4], "the frame is one colour"))
        return;
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    if (!salon_bench::check(state, captureFrame(image.get()), "no capture into the kept image")) return;
    for (auto _ : state) {
        captureFrame(image.get());
        benchmark::DoNotOptimize(image->getData());
    }
    salon_bench::check(state, std::memcmp(image->getData(), raw.data(), raw.size()) == 0,
                       "the kept image differs from the raw read");
}
BENCHMARK(BM_CaptureFrame)->Unit(benchmark::kMicrosecond);

void BM_RawReadPixels(benchmark::State& state) {
    FrameBuffer* frame = drawnFrame();
    const GLuint fbo = textureReader(frame);
    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    glDeleteFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, frame->getFBO());
}
BENCHMARK(BM_RawReadPixels)->Unit(benchmark::kMicrosecond);

}  // namespace

SALON_RATIO(readback_vs_raw, "BM_CaptureFrame", "BM_RawReadPixels");
