#include "support/RapidJsonReference.h"

#include <rapidjson/document.h>

namespace salon_bench {

void parseWithRapidJsonOnly(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(document.IsObject());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

}  // namespace salon_bench
