// Resident memory of textures: 32 pictures of 1024 x 1024 loaded through the texture cache
// (each decoded from its PNG file and uploaded), the process's resident set growth taken over
// the 32 x 4 MiB their pixels need. A decoded picture kept after its upload would show as a
// second 4 MiB each. Measured once per process, on a cold cache, and reported by every
// repetition: "RATIO texture_memory". One picture of the same size is loaded and dropped
// first: the process's first texture upload also brings up the driver's own buffers (about
// 58 MiB on llvmpipe, once per process), which are no texture's.
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLContext.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "support/EngineBench.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kTextures = 32;
constexpr int kSide = 1024;

size_t residentBytes() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

std::vector<std::string> writePictures() {
    const std::string folder = "/tmp/salon_texture_memory_bench_" + std::to_string(getpid());
    engine::FileUtils::getInstance()->createDirectory(folder);
    std::vector<unsigned char> pixels(static_cast<size_t>(kSide) * kSide * 4);
    std::vector<std::string> files;
    for (int t = 0; t <= kTextures; ++t) {  // one more for the warm-up
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                unsigned char* p = &pixels[(static_cast<size_t>(y) * kSide + x) * 4];
                p[0] = static_cast<unsigned char>(x + t);
                p[1] = static_cast<unsigned char>(y);
                p[2] = static_cast<unsigned char>(t * 8);
                p[3] = 255;
            }
        }
        engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        image->initWithRawData(pixels.data(), pixels.size(), kSide, kSide);
        files.push_back(folder + "/t" + std::to_string(t) + ".png");
        image->saveToFile(files.back(), false);
    }
    return files;
}

// The growth over the pixels' size; 0 when a texture did not load.
double measure() {
    salon_bench::freshEngineScene();
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    std::vector<std::string> files = writePictures();
    const std::string warmUp = files.back();
    files.pop_back();
    if (!cache->addImage(warmUp)) return 0;
    cache->removeAllTextures();
    engine::gl::finish();
    const size_t before = residentBytes();
    for (const std::string& file : files) {
        if (!cache->addImage(file)) return 0;
    }
    engine::gl::finish();
    const size_t after = residentBytes();
    for (const std::string& file : files) std::remove(file.c_str());
    std::remove(warmUp.c_str());
    engine::FileUtils::getInstance()->removeDirectory("/tmp/salon_texture_memory_bench_" + std::to_string(getpid()));
    if (cache->getTextureCount() < static_cast<size_t>(kTextures) || after <= before) return 0;
    return static_cast<double>(after - before) / (static_cast<double>(kTextures) * kSide * kSide * 4);
}

void BM_TextureMemory32x1024(benchmark::State& state) {
    static const double ratio = measure();
    for (auto _ : state) benchmark::DoNotOptimize(ratio);
    if (!salon_bench::check(state, ratio > 0, "the textures did not load")) return;
    state.counters["rss_over_pixels"] = ratio;
    salon_bench::reportRatio("texture_memory", ratio);
}
BENCHMARK(BM_TextureMemory32x1024)->Iterations(1);

}  // namespace
