#pragma once
// What every libFuzzer harness shares: the engine set up once per process, each input handed
// to the reader as a file found through FileUtils (the way the game reads), and a quiet log.
//
//   SALON_FUZZ_SET_UP(salon_fuzz::Needs::Files)
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//       salon_fuzz::QuietLog quiet;
//       std::string file = salon_fuzz::writeInput("fuzz.json", data, size);
//       engine::JsonTree::parseFile(file);
//       return 0;
//   }
//
// SALON_FUZZ_SET_UP(needs) defines libFuzzer's initialisation hook to call setUp(needs) before
// the first input, outside the per-input time limit. setUp() (idempotent) makes a scratch folder of this process (removed at exit; in /dev/shm
// when it is writable, else $TMPDIR or /tmp), puts it in
// front of the search paths, followed by the sample pack (Resources/) and the test fixtures
// of tests/data/nodes and tests/data/framework/layouts, so that an input may name pack and
// fixture files (textures, fonts, sheets). With
// Needs::GL it also makes the GL context current (the one the GL tests use), for readers that
// draw or make textures, and draws a warm-up frame of sprites, labels and particles (the
// software driver compiles its shaders on first use, which took seconds under load); the harness then resets the engine per input with resetEngine().
//
// The log: readers log every refused value, which would drown the fuzzer's own output. A
// QuietLog collects the lines of one input and drops them; with SALON_FUZZ_LOG=1 in the
// environment it prints them too (useful when running a harness on one file).
#include "engine/platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Node;
}

namespace salon_fuzz {

enum class Needs { Files, Engine, GL };

void setUp(Needs needs);
// The director reset (scenes, actions, schedules) with a fresh view: the game's 720 x 1280
// design resolution (fixed width) on a small frame, so that drawing costs little.
constexpr int kFrameWidth = 90;
constexpr int kFrameHeight = 160;
void resetEngine();
// Runs a new scene holding the node and steps that many frames of 1/60 s, drawing each.
void runFrames(engine::Node* node, int frames);
// The same, one frame at a time, until done() holds (true) or the wall time (seconds) is over
// (false): for readers whose views wait for work of the preloader's worker threads.
bool runFramesUntil(engine::Node* node, const std::function<bool()>& done, double seconds);
// Writes the bytes to <scratch>/<name> (its folders made) and returns name: give it to the reader as the game
// gives its own file names (the lookup finds the scratch folder first).
std::string writeInput(const std::string& name, const uint8_t* data, size_t size);
// The scratch folder, ending in '/'.
const std::string& scratchFolder();

#define SALON_FUZZ_SET_UP(needs)                                   \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {           \
        salon_fuzz::setUp(needs);                                  \
        return 0;                                                  \
    }

class QuietLog {
public:
    QuietLog();
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    engine::LogCapture _capture;
};

}  // namespace salon_fuzz
