// The JSON tree beside RapidJSON alone, on a layout-like text of about 1 MB.
#include "engine/data/JsonTree.h"
#include "support/RapidJsonReference.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A layout as the UI editor writes it: nested widgets, each with a class, a name, a block of
// options (numbers, texts, flags) and its children.
void appendWidget(std::string& out, int& serial, int depth) {
    // The number is taken before the children are written, so a parent has a lower one than its
    // descendants. It also varies the values: id 725 gives x 5.5, y 1235.25 (5075 % 1280 = 1235),
    // rotation 5 and ZOrder 5.
    int id = serial++;
    out += R"({"classname":"ImageView","name":"image_)" + std::to_string(id) + R"(","options":{)";
    out += R"("x":)" + std::to_string(id % 720) + R"(.5,"y":)" + std::to_string((id * 7) % 1280) + ".25,";
    out += R"("width":120,"height":64,"scaleX":1.0,"scaleY":0.75,"rotation":)" + std::to_string(id % 360) + ",";
    out += R"("opacity":255,"visible":true,"touchAble":false,"ZOrder":)" + std::to_string(id % 10) + ",";
    out += R"("fileNameData":{"path":"game/ui/common/button_)" + std::to_string(id % 50) + R"(.png","resourceType":1},)";
    out += R"("colorR":255,"colorG":)" + std::to_string(id % 256) + R"(,"colorB":128,"tag":)" + std::to_string(id) + "}";
    out += R"(,"children":[)";
    // Depths 0 to 4 exist, with four children at each level but the last: 1 + 4 + 16 + 64 + 256 =
    // 341 widgets for one top-level call.
    if (depth < 4) {
        for (int i = 0; i < 4; ++i) {
            // The comma goes before every child but the first, since JSON allows none after the
            // last.
            if (i) out += ",";
            appendWidget(out, serial, depth + 1);
        }
    }
    out += "]}";
}

const std::string& layoutText() {
    // Built once on first use, so both benchmarks parse the same bytes and building isn't
    // repeated.
    static const std::string text = [] {
        std::string out = R"({"version":"1.6.0.0","designWidth":720,"designHeight":1280,"widgetTree":{"children":[)";
        int serial = 0;
        // The size is tested only between whole top-level widgets, so the text ends up somewhat
        // over 1 000 000 bytes and stays well formed.
        for (int i = 0; out.size() < 1000000; ++i) {
            if (i) out += ",";
            appendWidget(out, serial, 0);
        }
        out += "]}}";
        return out;
    }();
    return text;
}

void BM_JsonTree(benchmark::State& state) {
    const std::string& text = layoutText();
    bool parsed = true;
    for (auto _ : state) {
        auto tree = engine::JsonTree::parse(text);
        // One failed parse in any pass keeps this false to the end; a null tree is not
        // dereferenced.
        parsed &= tree && tree->root().isObject();
        benchmark::DoNotOptimize(tree.get());
    }
    salon_bench::check(state, parsed, "the text did not parse");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonTree)->Unit(benchmark::kMicrosecond);

void BM_RapidJsonOnly(benchmark::State& state) { salon_bench::parseWithRapidJsonOnly(state, layoutText()); }
BENCHMARK(BM_RapidJsonOnly)->Unit(benchmark::kMicrosecond);

SALON_RATIO(json_tree, "BM_JsonTree", "BM_RapidJsonOnly");

}  // namespace
