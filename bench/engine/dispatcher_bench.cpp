// Dispatching to 1 000 listeners: fixed-priority custom listeners, and listeners bound to
// nodes (ordered by the scene graph at every dispatch).
#include "engine/events/EventDispatcher.h"
#include "engine/events/InputInjector.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineBench.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kListeners = 1000;

void BM_DispatchCustomToThousandFixedListeners(benchmark::State& state) {
    salon_bench::freshEngineScene();
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    long calls = 0;
    for (int i = 0; i < kListeners; ++i) {
        // The lambdas hold a reference to the local counter, so they must not be called after this
        // function returns. The director is reset at the end while the counter still exists.
        dispatcher->addCustomEventListener("GoodsNumIncrease", [&calls](engine::EventCustom*) { ++calls; });
    }
    int payload = 1;
    // The listeners ignore the payload; one int outside the loop serves every dispatch.
    for (auto _ : state) dispatcher->dispatchCustomEvent("GoodsNumIncrease", &payload);
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * kListeners);
    engine::Director::getInstance()->reset();
}
BENCHMARK(BM_DispatchCustomToThousandFixedListeners);

void BM_DispatchTouchToThousandNodeListeners(benchmark::State& state) {
    engine::Scene* scene = salon_bench::freshEngineScene();
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (int i = 0; i < kListeners; ++i) {
        engine::Node* node = engine::Node::create();
        // Local z orders run from 0 to 6 in turn, so the drawing order differs from the order of
        // adding: nodes 0 and 7 share z order 0, while node 1 lies above both.
        scene->addChild(node, i % 7);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Returning false declines the touch, so no listener claims it and the next one is still
        // asked.
        listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return false; };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    }
    for (auto _ : state) engine::input::tap(0, engine::Vec2(100, 100));
    // Each tap counts as one item per listener, however many touch events it consists of.
    state.SetItemsProcessed(state.iterations() * kListeners);
    engine::Director::getInstance()->reset();
}
BENCHMARK(BM_DispatchTouchToThousandNodeListeners);

}  // namespace
