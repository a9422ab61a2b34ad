#pragma once
// Engine set-up shared by the engine benchmarks.
namespace engine {
class Scene;
}

namespace salon_bench {

// A reset director with a 720 x 1280 view, running a new scene that has entered.
engine::Scene* freshEngineScene();

}  // namespace salon_bench
