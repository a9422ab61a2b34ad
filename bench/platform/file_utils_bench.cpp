// 100 000 lookups of names whose full paths are cached.
#include "engine/platform/FileUtils.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Only "pack", the last of the three search paths, gets a folder and files; "hot" and "upgrade"
// are not created here.
struct Pack {
    Pack() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/salon-bench-XXXXXX";
        root = mkdtemp(pattern);
        auto* files = engine::FileUtils::getInstance();
        files->createDirectory(root + "/pack/game/ui");
        for (int i = 0; i < 200; ++i) {
            names.push_back("game/ui/image_" + std::to_string(i) + ".png");
            files->writeStringToFile("x", root + "/pack/" + names.back());
        }
        files->setResourceRoot(root);
        files->setSearchPaths({"hot", "upgrade", "pack"});
        for (const auto& name : names) files->fullPathForFilename(name);  // fills the cache
    }
    ~Pack() { engine::FileUtils::getInstance()->removeDirectory(root); }
    std::string root;
    std::vector<std::string> names;
};

void BM_CachedPathLookups(benchmark::State& state) {
    // Static, so repeated calls of the benchmark function share one set of files, which are
    // removed when the process exits.
    static Pack pack;
    auto* files = engine::FileUtils::getInstance();
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            // The modulo wraps over the 200 names, so each is looked up 500 times per iteration.
            std::string full = files->fullPathForFilename(pack.names[static_cast<size_t>(i) % pack.names.size()]);
            benchmark::DoNotOptimize(full.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100000);
}
BENCHMARK(BM_CachedPathLookups)->Unit(benchmark::kMillisecond);

}  // namespace
