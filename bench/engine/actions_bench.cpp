// 10 000 running actions, one per node, stepped by the director's frames.
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineBench.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kActions = 10000;

void BM_StepTenThousandActions(benchmark::State& state) {
    engine::Scene* scene = salon_bench::freshEngineScene();
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < kActions; ++i) {
        engine::Node* node = engine::Node::create();
        scene->addChild(node);
        // One round is a second of eased movement and half a second of rotation: 1.5 s, or 90
        // frames of 1/60 s. RepeatForever starts it again, so the number of running actions
        // doesn't fall however many frames are measured. The nullptr ends the sequence's argument
        // list.
        auto* move = engine::EaseSineInOut::create(engine::MoveBy::create(1.0f, engine::Vec2(100, 50)));
        node->runAction(
            engine::RepeatForever::create(engine::Sequence::create(move, engine::RotateBy::create(0.5f, 90), nullptr)));
    }
    // One pass is one frame, which is why the items are passes times kActions.
    for (auto _ : state) director->step(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * kActions);
    director->reset();
}
BENCHMARK(BM_StepTenThousandActions);

}  // namespace
