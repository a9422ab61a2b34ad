// The main() of every benchmark executable: runs the registered benchmarks, then prints the
// RATIO lines of the side-by-side comparisons declared with SALON_RATIO.
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace salon_bench {
namespace {

struct RatioSpec {
    std::string name, ours, reference;
};

std::vector<RatioSpec>& ratios() {
    static std::vector<RatioSpec> list;
    return list;
}

// Console output as usual, and the real time per iteration of every run kept by name.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so that captured output has plain "RATIO" lines.
    RecordingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<std::string, double>& times() const { return times_; }

private:
    std::map<std::string, double> times_;
};

}  // namespace

void registerRatio(const std::string& name, const std::string& ours, const std::string& reference) {
    ratios().push_back({name, ours, reference});
}

}  // namespace salon_bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    salon_bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto& times = reporter.times();
    for (const auto& spec : salon_bench::ratios()) {
        auto ours = times.find(spec.ours);
        auto ref = times.find(spec.reference);
        if (ours == times.end() || ref == times.end() || ref->second <= 0) continue;
        std::printf("RATIO %s %.3f\n", spec.name.c_str(), ours->second / ref->second);
    }
    std::fflush(stdout);
    return 0;
}
