// playthrough_realtime: the first part of the main job (a fresh install through the update,
// the sign-in, the intro and the first stage painted, submitted and shown with its result,
// up to the home scene's block), run headless by the host in a
// process of its own at 720 x 1280 against the in-process game server, as wall time over the
// game time it played (frames / 60, read from its replay log). At most 0.5 is the target: the
// playthrough runs twice as fast as real time on the software driver. Nearly all of the time is
// the driver's fragment shading (frames are drawn one after the other), so what counts is how
// many screens of drawing each frame asks for: views that fill the window with an opaque
// picture leave what lies under them undrawn (zq_cover), and a frame whose drawing is provably
// the last one's is not drawn again (Renderer::endFrame: 410 of the part's 1959 frames, the
// waits of the splash, the update, the sign-in and the dialogues, and 176 clipped frames of
// the nail scene). What is left is mostly the nail scene's other frames (about 7 ms each) and
// the result view's (about 13 ms: the hand scene shows through the dimmer and the panel
// animates every frame, so no two are the same).
#include "engine/platform/FileUtils.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The frame of the log's last line ("<frame> <seconds> end"); -1 when the run did not end.
long long endFrame(const std::string& log) {
    const size_t end = log.rfind(" end\n");
    if (end == std::string::npos) return -1;
    const size_t start = log.rfind('\n', end);
    return std::atoll(log.c_str() + (start == std::string::npos ? 0 : start + 1));
}

void BM_PlaythroughFirstPart(benchmark::State& state) {
    const std::string out = "/tmp/salon_playthrough_bench_" + std::to_string(getpid());
    const std::string job = readAll(SALON_SOURCE_DIR "/host/main_job.txt");
    const size_t home = job.find("\n# The home scene");
    if (!salon_bench::check(state, home != std::string::npos, "the main job has no home block")) return;
    engine::FileUtils::getInstance()->createDirectory(out);
    const std::string script = out + "/first_part.txt";
    std::ofstream(script) << job.substr(0, home) << "\nend +0.5\n";
    const std::string command = std::string(SALON_HOST_TOOL) + " --resources " SALON_SOURCE_DIR "/Resources --out " +
                                out + " --server " + out + "/server --script " + script + " > /dev/null 2>&1";
    for (auto _ : state) {
        engine::FileUtils::getInstance()->removeDirectory(out + "/server");
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long long frames = endFrame(readAll(out + "/replay.log"));
        if (!salon_bench::check(state, status == 0 && frames > 0, "the first part of the playthrough failed")) break;
        state.SetIterationTime(wall);
        salon_bench::reportRatio("playthrough_realtime", wall / (static_cast<double>(frames) / 60.0));
    }
    engine::FileUtils::getInstance()->removeDirectory(out);
}

}  // namespace

BENCHMARK(BM_PlaythroughFirstPart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
