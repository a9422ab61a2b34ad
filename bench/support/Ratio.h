#pragma once
// Side-by-side comparisons for ./bench.sh.
//
//   SALON_RATIO(json_tree, "BM_JsonTree", "BM_RapidJsonOnly");
//
// declares that the benchmark run named "BM_JsonTree" is ours and "BM_RapidJsonOnly" the
// reference. After every benchmark ran, the bench main prints one line per ratio:
//   RATIO json_tree <ours real time / reference real time>
// Lower is better, taken between the fastest repetitions of the two sides. A ratio whose runs
// were filtered out is not printed; one whose side failed its check prints as FAILED.
//
// Both sides check that they did the work they claim (a draw count above zero, equal results
// on both sides) with salon_bench::check, which fails the run otherwise.
#include <benchmark/benchmark.h>

#include <string>

namespace salon_bench {

void registerRatio(const std::string& name, const std::string& ours, const std::string& reference);

struct RatioRegistrar {
    RatioRegistrar(const char* name, const char* ours, const char* reference) {
        registerRatio(name, ours, reference);
    }
};

// Figures that are not times: a ratio measured directly (printed as "RATIO <name> <value>",
// the smallest value reported under the name), and a figure shown beside the ratios
// ("FIGURE <name> <value>", the smallest too).
void reportRatio(const std::string& name, double value);
void reportFigure(const std::string& name, double value);

// False, and the run marked failed with `what`, unless `done`.
inline bool check(benchmark::State& state, bool done, const char* what) {
    if (!done) state.SkipWithError(what);
    return done;
}

}  // namespace salon_bench

#define SALON_RATIO_CONCAT2(a, b) a##b
#define SALON_RATIO_CONCAT(a, b) SALON_RATIO_CONCAT2(a, b)
#define SALON_RATIO(name, ours, reference) \
    static ::salon_bench::RatioRegistrar SALON_RATIO_CONCAT(salonRatio_, __LINE__)(#name, ours, reference)
