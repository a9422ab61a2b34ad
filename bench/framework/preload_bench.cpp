// The layout preloader: 20 layouts of the second format, each with its pictures and a
// skeleton (atlas page and skeleton file), preloaded through the two workers (layouts and
// skeletons read on them, pictures decoded by the texture cache's loader, textures made on
// the main thread), beside loading the same set on the main thread alone (the same scans,
// then every picture and skeleton loaded in turn). The preload is measured twice: frames
// stepped as fast as they go (throughput), and frames paced at 60 a second of wall time (as a
// player waits for it), from the requests to the last completion.
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLContext.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"
#include "support/EngineBench.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kLayouts = 20;
constexpr int kPicturesPerLayout = 4;
constexpr int kPictureSize = 256;
constexpr int kBones = 30;
constexpr int kAnimations = 4;
constexpr int kKeys = 12;

std::string number(int value) { return std::to_string(value); }

// A picture with some texture, so that it does not compress to nothing.
void writePicture(const std::string& path, int seed) {
    std::vector<unsigned char> pixels(static_cast<size_t>(kPictureSize) * kPictureSize * 4);
    for (int y = 0; y < kPictureSize; ++y) {
        for (int x = 0; x < kPictureSize; ++x) {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * kPictureSize + x) * 4];
            const unsigned hash = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^
                                  static_cast<unsigned>(seed) * 83492791u;
            p[0] = static_cast<unsigned char>(128 + 127 * std::sin((x + seed) * 0.1));
            p[1] = static_cast<unsigned char>(y * 2 + (hash & 15));
            p[2] = static_cast<unsigned char>(hash >> 8);
            p[3] = 255;
        }
    }
    engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    image->initWithRawData(pixels.data(), pixels.size(), kPictureSize, kPictureSize);
    image->saveToFile(path, false);
}

// One region per bone on a page of 8 x 8 regions.
std::string atlasText(const std::string& page) {
    std::string text = page + "\nsize: " + number(kPictureSize) + ", " + number(kPictureSize) +
                       "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (int b = 0; b < kBones; ++b) {
        text += "part" + number(b) + "\n  rotate: false\n  xy: " + number((b % 16) * 8) + ", " + number((b / 16) * 8) +
                "\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n";
    }
    return text;
}

// A chain of bones with a slot each, and animations that turn, move and scale every bone.
std::string skeletonJson() {
    std::string json = R"({"bones": [{"name": "b0"})";
    for (int b = 1; b < kBones; ++b) {
        json += R"(, {"name": "b)" + number(b) + R"(", "parent": "b)" + number(b - 1) +
                R"(", "length": 10, "x": 10, "rotation": 3.5})";
    }
    json += R"(], "slots": [)";
    for (int b = 0; b < kBones; ++b) {
        json += std::string(b ? ", " : "") + R"({"name": "s)" + number(b) + R"(", "bone": "b)" + number(b) +
                R"(", "attachment": "part)" + number(b) + R"("})";
    }
    json += R"(], "skins": {"default": {)";
    for (int b = 0; b < kBones; ++b) {
        json += std::string(b ? ", " : "") + R"("s)" + number(b) + R"(": {"part)" + number(b) +
                R"(": {"x": 4, "width": 8, "height": 8}})";
    }
    json += R"(}}, "animations": {)";
    for (int a = 0; a < kAnimations; ++a) {
        json += std::string(a ? ", " : "") + R"("anim)" + number(a) + R"(": {"bones": {)";
        for (int b = 0; b < kBones; ++b) {
            json += std::string(b ? ", " : "") + R"("b)" + number(b) + R"(": {)";
            for (const char* kind : {"rotate", "translate", "scale"}) {
                json += std::string(kind[0] == 'r' ? "" : ", ") + "\"" + kind + "\": [";
                for (int k = 0; k < kKeys; ++k) {
                    const std::string time = number(k) + ".25";
                    json += std::string(k ? ", " : "") + R"({"time": )" + time +
                            (kind[0] == 'r' ? R"(, "angle": )" + number(k * 7 % 90)
                                            : R"(, "x": 1.5, "y": )" + number(k % 3)) +
                            R"(, "curve": [0.25, 0, 0.75, 1]})";
                }
                json += "]";
            }
            json += "}";
        }
        json += "}}";
    }
    return json + "}}";
}

std::string spriteObject(const std::string& name, const std::string& picture) {
    return R"({"Name": ")" + name + R"(", "ctype": "SpriteObjectData", "Position": {"X": 10, "Y": 20},
               "FileData": {"Type": "Normal", "Path": ")" +
           picture + R"("}})";
}

std::string layoutJson(int index) {
    std::string children;
    for (int p = 0; p < kPicturesPerLayout; ++p) {
        children += spriteObject("sprite" + number(p), "img/l" + number(index) + "_" + number(p) + ".png") + ", ";
    }
    children += R"({"Name": "skeleton", "ctype": "KXSpineObjectData",
                    "JsonFile": {"Type": "Normal", "Path": "skel/s)" +
                number(index) + R"(.json"}})";
    return R"({"Name": "layout)" + number(index) + R"(", "Content": {"Content": {
        "Animation": {"Duration": 0, "Speed": 1.0, "Timelines": []},
        "ObjectData": {"Name": "Layer", "ctype": "LayerObjectData", "Children": [)" +
           children + "]}}}}";
}

// The set, written once into a folder of its own that the file utilities search.
class PreloadSet {
public:
    static PreloadSet& get() {
        static PreloadSet set;
        return set;
    }
    const std::vector<std::string>& layouts() const { return _layouts; }

private:
    PreloadSet() : _root("/tmp/salon_preload_bench_" + number(static_cast<int>(getpid()))) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->createDirectory(_root + "/img");
        files->createDirectory(_root + "/skel");
        const std::string skeleton = skeletonJson();
        for (int i = 0; i < kLayouts; ++i) {
            for (int p = 0; p < kPicturesPerLayout; ++p) {
                writePicture(_root + "/img/l" + number(i) + "_" + number(p) + ".png", i * 10 + p);
            }
            const std::string name = "s" + number(i);
            writePicture(_root + "/skel/" + name + ".png", 1000 + i);
            files->writeStringToFile(atlasText(name + ".png"), _root + "/skel/" + name + ".atlas");
            files->writeStringToFile(skeleton, _root + "/skel/" + name + ".json");
            _layouts.push_back("layout" + number(i) + ".json");
            files->writeStringToFile(layoutJson(i), _root + "/" + _layouts.back());
        }
        files->addSearchPath(_root, true);
    }
    ~PreloadSet() { engine::FileUtils::getInstance()->removeDirectory(_root); }

    std::string _root;
    std::vector<std::string> _layouts;
};

void setUp() {
    engine::GLContext::getInstance();
    salon_bench::freshEngineScene();
    PreloadSet::get();
    ZQLayerJsonPreload::getInstance();
}

void clearCaches(benchmark::State& state) {
    state.PauseTiming();
    ZQSkeletonDataCache::getInstance()->removeAllSkeletonData();
    engine::TextureCache::getInstance()->removeAllTextures();
    state.ResumeTiming();
}

// Preloads the whole set through the preloader, stepping the director until every request
// completed; pace() runs after each frame. The frames it took, or -1 when it did not finish
// within a minute.
template <typename Pace>
int preloadAll(benchmark::State& state, Pace pace) {
    engine::Director* director = engine::Director::getInstance();
    clearCaches(state);
    int completed = 0;
    for (const std::string& layout : PreloadSet::get().layouts()) {
        ZQLayerJsonPreload::getInstance()->asyncPreload(layout, nullptr, [&](const std::string&, void*) { ++completed; });
    }
    int frames = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (completed < kLayouts && std::chrono::steady_clock::now() < giveUp) {
        director->step(1.0 / 60);
        ++frames;
        pace();
    }
    return completed == kLayouts ? frames : -1;
}

// Every picture of the set is a texture and every skeleton is loaded.
bool allLoaded() {
    return engine::TextureCache::getInstance()->getTextureCount() >= static_cast<size_t>(kLayouts * (kPicturesPerLayout + 1));
}

// Frames as fast as the machine steps them: the preloader's throughput.
void BM_PreloadTwoWorkers(benchmark::State& state) {
    setUp();
    int frames = 0;
    for (auto _ : state) frames = preloadAll(state, [] {});
    salon_bench::check(state, frames > 0 && allLoaded(), "the preload did not load the set");
    state.counters["frames"] = frames;
    state.counters["textures"] = static_cast<double>(engine::TextureCache::getInstance()->getTextureCount());
}

// Frames as a player sees them: each frame steps 1/60 s of the virtual clock, then waits for
// the rest of its 16.7 ms of wall time (the workers go on meanwhile).
void BM_PreloadPaced(benchmark::State& state) {
    setUp();
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::microseconds(16667);
    int frames = 0;
    for (auto _ : state) {
        Clock::time_point next = Clock::now() + frame;
        frames = preloadAll(state, [&] {
            std::this_thread::sleep_until(next);
            next += frame;
        });
    }
    salon_bench::check(state, frames > 0 && allLoaded(), "the preload did not load the set");
    state.counters["frames"] = frames;
}

void BM_LoadOneThread(benchmark::State& state) {
    setUp();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    ZQSkeletonDataCache* skeletons = ZQSkeletonDataCache::getInstance();
    for (auto _ : state) {
        clearCaches(state);
        for (const std::string& layout : PreloadSet::get().layouts()) {
            PreloadJsonResourceInfo record;
            ZQLayerJsonPreload::parseJson(layout, &record);
            for (const std::string& texture : record.textures) benchmark::DoNotOptimize(textures->addImage(texture));
            for (const auto& skeleton : record.skeletons) {
                benchmark::DoNotOptimize(skeletons->addSkeletonData(skeleton.first.c_str(), skeleton.second.c_str()));
            }
        }
    }
    salon_bench::check(state, allLoaded(), "the set did not load");
    state.counters["textures"] = static_cast<double>(textures->getTextureCount());
}

}  // namespace

BENCHMARK(BM_PreloadTwoWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreloadPaced)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
SALON_RATIO(preload_two_vs_one, "BM_PreloadTwoWorkers/real_time", "BM_LoadOneThread/real_time");
SALON_RATIO(preload_paced, "BM_PreloadPaced/real_time", "BM_LoadOneThread/real_time");
