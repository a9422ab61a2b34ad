// Start-up and scene switches as a player meets them, each run in a process of its own:
//
// - startup_first_frame: from starting the host's game run to its first frame drawn, beside
//   first_frame_minimal (the same EGL context and built-in programs, one textured quad).
// - scene_switch: the longest frame around the splash giving way to the update scene, beside
//   the same run with the update scene's layout preloaded through the layout preloader
//   before the game's first frame. The cold switch's longest frame is also printed as
//   "FIGURE scene_switch_longest_ms".
//
// Times come from the processes' own lines ("first frame drawn at <ns>", "scene switch to
// update: longest frame X ms"), so that the process's exit is not counted.
#include "engine/platform/FileUtils.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Run {
    bool ok = false;
    long long firstFrameNs = 0;  // CLOCK_MONOTONIC
    double switchMs = -1;
};

// Runs the command, reading its output; ok when it exited 0.
Run runProcess(const std::string& command) {
    Run run;
    FILE* output = popen((command + " 2>/dev/null").c_str(), "r");
    if (!output) return run;
    char line[512];
    while (std::fgets(line, sizeof line, output)) {
        long long ns = 0;
        double ms = 0;
        if (std::sscanf(line, "first frame drawn at %lld ns", &ns) == 1) run.firstFrameNs = ns;
        if (std::sscanf(line, "scene switch to update: longest frame %lf ms", &ms) == 1) run.switchMs = ms;
    }
    run.ok = pclose(output) == 0;
    return run;
}

// The runs' output folder, removed when the benchmark ends.
struct OutputFolder {
    std::string path = "/tmp/salon_startup_bench_" + std::to_string(getpid());
    ~OutputFolder() { engine::FileUtils::getInstance()->removeDirectory(path); }
};

std::string hostCommand(double seconds, const std::string& extra) {
    static const OutputFolder folder;
    const std::string& out = folder.path;
    return std::string(SALON_HOST_TOOL) + " --resources " SALON_SOURCE_DIR "/Resources --out " + out +
           " --writable " + out + "/writable --seconds " + std::to_string(seconds) + " --frame-times " + extra;
}

void timeToFirstFrame(benchmark::State& state, const std::string& command) {
    for (auto _ : state) {
        const long long start = monotonicNs();
        const Run run = runProcess(command);
        if (!salon_bench::check(state, run.ok && run.firstFrameNs > start, "the process drew no first frame")) return;
        state.SetIterationTime(static_cast<double>(run.firstFrameNs - start) / 1e9);
    }
}

void BM_StartupGame(benchmark::State& state) { timeToFirstFrame(state, hostCommand(0.05, "")); }
void BM_StartupMinimal(benchmark::State& state) {
    timeToFirstFrame(state, std::string(SALON_FIRST_FRAME_MINIMAL) + " " SALON_SOURCE_DIR "/Resources");
}

void sceneSwitch(benchmark::State& state, const std::string& extra, bool figure) {
    for (auto _ : state) {
        const Run run = runProcess(hostCommand(3.2, extra));
        if (!salon_bench::check(state, run.ok && run.switchMs > 0, "the run did not switch to the update scene")) return;
        state.SetIterationTime(run.switchMs / 1000.0);
        if (figure) salon_bench::reportFigure("scene_switch_longest_ms", run.switchMs);
    }
}

void BM_SceneSwitch(benchmark::State& state) { sceneSwitch(state, "", true); }
void BM_SceneSwitchPreloaded(benchmark::State& state) {
    sceneSwitch(state, "--preload game/json/NailUpdate.json", false);
}

}  // namespace

BENCHMARK(BM_StartupGame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_StartupMinimal)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SceneSwitch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SceneSwitchPreloaded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

SALON_RATIO(startup_first_frame, "BM_StartupGame/iterations:1/manual_time", "BM_StartupMinimal/iterations:1/manual_time");
SALON_RATIO(scene_switch, "BM_SceneSwitch/iterations:1/manual_time", "BM_SceneSwitchPreloaded/iterations:1/manual_time");
