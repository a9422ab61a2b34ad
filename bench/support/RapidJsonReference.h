#pragma once
// The reference side of the JSON benchmarks: RapidJSON parsing the text into a document,
// alone, once per iteration (bytes processed reported).
#include <benchmark/benchmark.h>

#include <string>

namespace salon_bench {

void parseWithRapidJsonOnly(benchmark::State& state, const std::string& text);

}  // namespace salon_bench
