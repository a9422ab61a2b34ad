// Texture upload of a 1024 x 1024 picture and PNG decoding of a 2048 x 2048 one.
#include "engine/base/RefPtr.h"
#include "engine/renderer/GLContext.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A picture with some structure, so compression and filtering have work to do.
RefPtr<Image> picture(int side) {
    std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * side + x) * 4];
            // For x = 100, y = 50 the bytes are 100, 50, 5000 / 16 = 312 - 256 = 56 and 255 - (86
            // & 63) = 233. Alpha stays within 192 to 255.
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = static_cast<unsigned char>((x * y) >> 4);
            p[3] = static_cast<unsigned char>(255 - ((x ^ y) & 63));
        }
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    image->initWithRawData(pixels.data(), pixels.size(), side, side);
    return image;
}

void BM_TextureUpload1024(benchmark::State& state) {
    // Called for its effect alone: a GL context has to exist before a texture is created.
    GLContext::getInstance();
    RefPtr<Image> image = picture(1024);
    for (auto _ : state) {
        RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
        texture->initWithImage(image.get());
        // GL calls may return before the upload is done; waiting here keeps its cost inside the
        // pass that caused it.
        glFinish();
    }
}
BENCHMARK(BM_TextureUpload1024)->Unit(benchmark::kMillisecond);

void BM_PngDecode2048(benchmark::State& state) {
    const std::string path = "/tmp/salon-bench-2048.png";
    // The PNG is written and read back before the loop, so the timed part decodes from memory
    // without touching the disk.
    picture(2048)->saveToFile(path, false);
    std::vector<unsigned char> bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        unsigned char buffer[65536];
        // fread returns 0 at the end of the file or on an error, which ends the loop; a short last
        // block adds just its n bytes.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(file);
    }
    std::remove(path.c_str());
    for (auto _ : state) {
        Image image;
        benchmark::DoNotOptimize(image.initWithImageData(bytes.data(), bytes.size(), true));
    }
    state.counters["png_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PngDecode2048)->Unit(benchmark::kMillisecond);

}  // namespace
