#pragma once
// The reference side of the JSON benchmarks: RapidJSON parsing the texts into documents,
// alone, each once per iteration (bytes processed reported). Every text must parse.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace salon_bench {

void parseWithRapidJsonOnly(benchmark::State& state, const std::string& text);
void parseWithRapidJsonOnly(benchmark::State& state, const std::vector<std::string>& texts);

}  // namespace salon_bench
