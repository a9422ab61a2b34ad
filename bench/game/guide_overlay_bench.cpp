// Frames of the home scene under a tutorial step's overlay (the dark layer with its stencil
// hole over the setting button, the talk bubble with its portrait and note, the pointing
// hand), beside the same home scene's frames with one raw full-screen translucent quad over
// it. Both sides draw the same scene every frame; ours adds the stencil passes, the bubble,
// the hand's skeleton and the overlay's per-frame tracking of its target. Each side waits for
// the driver before its timing starts and at the end of every iteration, so it pays for its
// own frames' drawing and none of the other side's (a software driver draws a frame on
// threads of its own after the frame was handed over).
#include "PBase.h"
#include "SceneManager.h"
#include "data/Singleton.h"
#include "game/common/FirstEnterPopController.h"
#include "game/guide/GuideMaskView.h"
#include "game/guide/GuideModel.h"
#include "game/main/MainScene.h"

#include "engine/nodes/LayerColor.h"
#include "engine/renderer/GLState.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kFrames = 20;

// The home scene entered plainly (the first-entry pop-ups over), a few frames drawn.
PBase* enterHome() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setOpenGLView(engine::View::create("bench"));
    engine::FileUtils::getInstance()->setResourceRoot(std::string(SALON_SOURCE_DIR) + "/Resources");
    morvaxen::Singleton<FirstEnterPopController>::getInstance()->init(3, true);
    morvaxen::Singleton<GuideModel>::getInstance() = std::make_shared<GuideModel>();
    auto* scene = dynamic_cast<PBase*>(MainScene::createSceneNode(nullptr));
    director->runWithScene(SceneManager::createSceneWith(scene));
    for (int i = 0; i < 3; ++i) director->step(1.0 / 60, true);
    return scene;
}

void BM_HomeUnderGuideOverlay(benchmark::State& state) {
    enterHome();
    engine::Director* director = engine::Director::getInstance();
    GuideModel& guide = *morvaxen::Singleton<GuideModel>::getInstance();
    guide.start("10001", "10102");  // the sample home guide's step on the setting button
    GuideMaskView* mask = guide.getGuideMaskView();
    if (!salon_bench::check(state, mask != nullptr, "the step shows no overlay")) return;
    for (int i = 0; i < 3; ++i) director->step(1.0 / 60, true);
    engine::gl::finish();
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) director->step(1.0 / 60, true);
        engine::gl::finish();
    }
    salon_bench::check(state, guide.getGuideMaskView() == mask && mask->isRunning() && mask->isVisible() &&
                                  mask->getPointer() && mask->getBubble() && mask->getBubble()->isVisible(),
                       "the overlay left the screen");
    director->reset();
}
BENCHMARK(BM_HomeUnderGuideOverlay)->Unit(benchmark::kMillisecond);

void BM_HomeUnderRawQuad(benchmark::State& state) {
    PBase* scene = enterHome();
    engine::Director* director = engine::Director::getInstance();
    auto* quad = engine::LayerColor::create(engine::Color4B(0, 0, 0, 178), 720, 1280);
    scene->addChild(quad, LOCAL_ZORDER_GUIDE);
    for (int i = 0; i < 3; ++i) director->step(1.0 / 60, true);
    engine::gl::finish();
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) director->step(1.0 / 60, true);
        engine::gl::finish();
    }
    salon_bench::check(state, quad->isRunning() && quad->isVisible(), "the quad left the screen");
    director->reset();
}
BENCHMARK(BM_HomeUnderRawQuad)->Unit(benchmark::kMillisecond);

SALON_RATIO(guide_overlay, "BM_HomeUnderGuideOverlay", "BM_HomeUnderRawQuad");

}  // namespace
