// Every layout of the sample pack (each file of game/json/) loaded from its file into a
// layout node, its pictures and fonts already cached (a first, untimed load brings them in),
// beside RapidJSON parsing the same texts alone.
#include "data/Singleton.h"
#include "framework/layout/FontsSingle.h"
#include "framework/layout/ZQLayerJson.h"

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "support/EngineBench.h"
#include "support/RapidJsonReference.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string& packRoot() {
    static const std::string root = std::string(SALON_SOURCE_DIR) + "/Resources";
    return root;
}

// The pack's layouts, by their names in the pack, in name order.
const std::vector<std::string>& packLayouts() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(packRoot() + "/game/json")) {
            if (entry.path().extension() == ".json") names.push_back("game/json/" + entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }();
    return files;
}

std::vector<std::string> packTexts() {
    std::vector<std::string> texts;
    for (const std::string& file : packLayouts()) texts.push_back(engine::FileUtils::getInstance()->getStringFromFile(file));
    return texts;
}

// Loads every layout; the number of nodes they made, or -1 when one did not load.
int loadAll() {
    int nodes = 0;
    for (const std::string& file : packLayouts()) {
        ZQLayerJson* layout = ZQLayerJson::create(file.c_str());
        if (!layout) return -1;
        nodes += layout->getSubNodeCount();
    }
    return nodes;
}

void BM_PackLayoutsLoad(benchmark::State& state) {
    engine::FileUtils::getInstance()->setResourceRoot(packRoot());
    salon_bench::freshEngineScene();
    morvaxen::Singleton<FontsSingle>::getInstance()->initFontsCssString();
    int first = 0;
    {
        engine::AutoreleasePool pool;
        first = loadAll();
    }
    if (!salon_bench::check(state, packLayouts().size() >= 5 && first > 0, "the pack's layouts did not load")) return;
    int nodes = 0;
    for (auto _ : state) {
        engine::AutoreleasePool pool;
        nodes = loadAll();
    }
    salon_bench::check(state, nodes == first, "a later load made other nodes");
    state.counters["layouts"] = static_cast<double>(packLayouts().size());
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_PackLayoutsLoad)->Unit(benchmark::kMicrosecond);

void BM_PackLayoutsRapidJsonOnly(benchmark::State& state) {
    engine::FileUtils::getInstance()->setResourceRoot(packRoot());
    salon_bench::parseWithRapidJsonOnly(state, packTexts());
}
BENCHMARK(BM_PackLayoutsRapidJsonOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

SALON_RATIO(layout_load, "BM_PackLayoutsLoad", "BM_PackLayoutsRapidJsonOnly");
