// Opening the message box with a plain message up to its first drawn frame, beside loading its
// layout ("game/json/Nailpopup.json") alone into a layer and drawing one frame of it. Both
// sides load the same layout file and draw one frame over the same scene; the box adds the
// dialog kit (mask, back-key and touch handling, show animation) and its bindings. Each side
// waits for the driver to draw its frame, so it pays for its own drawing and none of the
// other side's.
#include "PBase.h"
#include "SceneManager.h"
#include "data/GameData.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "game/common/MsgBox.h"

#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLState.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

namespace {

class BenchScene : public PBase {
public:
    GameNumber getGameNumber() const override { return GameNumber::Home; }
};

void removeBoxes(PBase* scene) {
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<MsgBox*>(child)) {
            child->removeFromParent();
            return;
        }
    }
}

// A reset director with the sample pack and a running scene object that has entered, with the
// box's and the layout's pictures and fonts loaded once (both sides then start warm).
PBase* enterBenchScene() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setOpenGLView(engine::View::create("bench"));
    engine::FileUtils::getInstance()->setResourceRoot(std::string(SALON_SOURCE_DIR) + "/Resources");
    auto* scene = PBase::createSceneObject<BenchScene>(nullptr);
    director->runWithScene(SceneManager::createSceneWith(scene));
    director->step(1.0 / 60, true);
    MsgBox::showView("warm", nullptr, 2);
    director->step(1.0 / 60, true);
    removeBoxes(scene);
    director->step(1.0 / 60, true);
    engine::gl::finish();
    return scene;
}

void BM_MsgBoxShowView(benchmark::State& state) {
    PBase* scene = enterBenchScene();
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        MsgBox::showView("The shop opens after stage 1-3.", nullptr, 1);
        director->step(1.0 / 60, true);
        engine::gl::finish();
        state.PauseTiming();
        removeBoxes(scene);
        state.ResumeTiming();
    }
    director->reset();
}
BENCHMARK(BM_MsgBoxShowView)->Unit(benchmark::kMicrosecond);

void BM_PopupLayoutAlone(benchmark::State& state) {
    PBase* scene = enterBenchScene();
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        ZQLayerJsonEx* layout = ZQLayerJsonEx::create(MsgBox::kLayout);
        scene->addChild(layout, 1);
        director->step(1.0 / 60, true);
        engine::gl::finish();
        state.PauseTiming();
        layout->removeFromParent();
        state.ResumeTiming();
    }
    director->reset();
}
BENCHMARK(BM_PopupLayoutAlone)->Unit(benchmark::kMicrosecond);

SALON_RATIO(dialog_open, "BM_MsgBoxShowView", "BM_PopupLayoutAlone");

}  // namespace
