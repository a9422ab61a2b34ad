// The main() of every benchmark executable: runs the registered benchmarks, then prints the
// RATIO lines of the side-by-side comparisons declared with SALON_RATIO.
//
// With --benchmark_repetitions=N (./bench.sh passes it) every benchmark runs N times; the
// console shows the fastest repetition and the median, and a ratio is taken between the
// fastest repetitions of its two sides, so that one sample slowed by the machine does not
// make the figure. A benchmark that failed its own check (SkipWithError) fails the
// executable, and the ratios it takes part in print as FAILED.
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

// Direct ratios and figures by name, the smallest reported.
std::map<std::string, double>& directRatios() {
    static std::map<std::string, double> values;
    return values;
}
std::map<std::string, double>& figures() {
    static std::map<std::string, double> values;
    return values;
}

void keepSmallest(std::map<std::string, double>& values, const std::string& name, double value) {
    auto it = values.find(name);
    if (it == values.end() || value < it->second) values[name] = value;
}

// Console output of the fastest repetition (and the median), the fastest real time per
// iteration kept by name, and the names of the runs that failed.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so that captured output has plain "RATIO" lines.
    RecordingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        const Run* fastest = nullptr;
        for (const Run& run : runs) {
            if (run.error_occurred) {
                failed_[run.benchmark_name()] = run.error_message;
                shown.push_back(run);
                continue;
            }
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") shown.push_back(run);
                continue;
            }
            if (run.iterations <= 0) continue;
            if (!fastest || run.GetAdjustedRealTime() < fastest->GetAdjustedRealTime()) fastest = &run;
        }
        if (fastest) {
            const std::string name = fastest->benchmark_name();
            if (!failed_.count(name)) times_[name] = fastest->GetAdjustedRealTime();
            shown.insert(shown.begin(), *fastest);
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }
    const std::map<std::string, double>& times() const { return times_; }
    const std::map<std::string, std::string>& failed() const { return failed_; }

private:
    std::map<std::string, double> times_;
    std::map<std::string, std::string> failed_;
};

}  // namespace

void registerRatio(const std::string& name, const std::string& ours, const std::string& reference) {
    ratios().push_back({name, ours, reference});
}

void reportRatio(const std::string& name, double value) { keepSmallest(directRatios(), name, value); }
void reportFigure(const std::string& name, double value) { keepSmallest(figures(), name, value); }

}  // namespace salon_bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    salon_bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto& times = reporter.times();
    const auto& failed = reporter.failed();
    for (const auto& spec : salon_bench::ratios()) {
        if (failed.count(spec.ours) || failed.count(spec.reference)) {
            std::printf("RATIO %s FAILED\n", spec.name.c_str());
            continue;
        }
        auto ours = times.find(spec.ours);
        auto ref = times.find(spec.reference);
        if (ours == times.end() || ref == times.end() || ref->second <= 0) continue;
        std::printf("RATIO %s %.3f\n", spec.name.c_str(), ours->second / ref->second);
    }
    for (const auto& ratio : salon_bench::directRatios()) std::printf("RATIO %s %.3f\n", ratio.first.c_str(), ratio.second);
    for (const auto& figure : salon_bench::figures()) std::printf("FIGURE %s %.1f\n", figure.first.c_str(), figure.second);
    for (const auto& failure : failed) std::printf("FAILED %s: %s\n", failure.first.c_str(), failure.second.c_str());
    std::fflush(stdout);
    return failed.empty() ? 0 : 1;
}
