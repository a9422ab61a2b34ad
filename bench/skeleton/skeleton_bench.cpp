// The skeletal runtime: update + draw of 100 nodes of 50 bones (beside as many sprites as
// the skeletons draw quads), reading a skeleton JSON of about 500 KB (beside parsing its
// JSON alone) and parsing an atlas of 200 regions.
#include "engine/base/RefPtr.h"
#include "engine/data/JsonTree.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AttachmentLoader.h"
#include "engine/skeleton/SkeletonJsonReader.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/skeleton/SkeletonTextures.h"
#include "support/EngineBench.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace engine;

namespace {

constexpr int kNodes = 100;
constexpr int kBones = 50;
// Ties three places together: the page line in the atlas text, the name the texture is registered
// under and the sprite benchmark's lookup.
const char* kPage = "bench_skeleton_page";

// An atlas of `regions` 8 x 8 regions on a 256 x 256 page.
std::string atlasText(int regions) {
    std::string text = std::string(kPage) + "\nsize: 256, 256\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (int i = 0; i < regions; ++i) {
        // Cells of 8 pixels, 32 to a row of the 256-pixel page: region 40 sits at 64, 8. With 200
        // regions the last row starts at 48. Each seventh region is marked rotated, which leaves
        // its square cell unchanged.
        text += "part" + std::to_string(i) + "\n  rotate: " + (i % 7 == 0 ? "true" : "false") + "\n  xy: " +
                std::to_string((i % 32) * 8) + ", " + std::to_string((i / 32) * 8) +
                "\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n";
    }
    return text;
}

// A chain of `bones` bones, one slot and region per bone, and `animations` animations that
// turn, move and scale every bone with `keys` keys each, plus events.
std::string skeletonJson(int bones, int animations, int keys) {
    // The root b0 is written here because it has no parent, so one bone is present whatever the
    // count and the loop starts at 1.
    std::string json = R"({"skeleton": {"spine": "3.6"}, "bones": [{"name": "b0"})";
    for (int b = 1; b < bones; ++b) {
        json += R"(, {"name": "b)" + std::to_string(b) + R"(", "parent": "b)" + std::to_string(b - 1) +
                R"(", "length": 10, "x": 10, "rotation": 3.5})";
    }
    json += R"(], "slots": [)";
    for (int b = 0; b < bones; ++b) {
        // The modulo keeps attachment names within the 200 regions that makeLoaded puts in the
        // atlas: bone 205 would use part5. The skin below must use the same slot and part names.
        json += std::string(b ? ", " : "") + R"({"name": "s)" + std::to_string(b) + R"(", "bone": "b)" +
                std::to_string(b) + R"(", "attachment": "part)" + std::to_string(b % 200) + R"("})";
    }
    json += R"(], "skins": {"default": {)";
    for (int b = 0; b < bones; ++b) {
        json += std::string(b ? ", " : "") + R"("s)" + std::to_string(b) + R"(": {"part)" + std::to_string(b % 200) +
                R"(": {"x": 4, "rotation": 90, "width": 8, "height": 8}})";
    }
    json += R"(}}, "events": {"step": {"int": 1, "string": "left"}}, "animations": {)";
    for (int a = 0; a < animations; ++a) {
        json += std::string(a ? ", " : "") + R"("anim)" + std::to_string(a) + R"(": {"bones": {)";
        for (int b = 0; b < bones; ++b) {
            std::string rotate, translate, scale;
            for (int k = 0; k < keys; ++k) {
                const std::string time = std::to_string(k * 0.1);
                const std::string sep = k ? ", " : "";
                // Bone 5 at key 3 turns to (111 + 5) % 90 = 26. Keys 0, 3, 6 and so on carry a
                // four-number curve, 7 of 20.
                rotate += sep + R"({"time": )" + time + R"(, "angle": )" + std::to_string((k * 37 + b) % 90) +
                          (k % 3 == 0 ? R"(, "curve": [0.25, 0, 0.75, 1])" : "") + "}";
                translate += sep + R"({"time": )" + time + R"(, "x": )" + std::to_string(k % 5) + R"(, "y": 1})";
                // The digit is appended to "1.", so scales run from 1.0 to 1.8; key 12 gives 1.3.
                scale += sep + R"({"time": )" + time + R"(, "x": 1.)" + std::to_string(k % 9) + R"(, "y": 1})";
            }
            json += std::string(b ? ", " : "") + R"("b)" + std::to_string(b) + R"(": {"rotate": [)" + rotate +
                    R"(], "translate": [)" + translate + R"(], "scale": [)" + scale + "]}";
        }
        // Closes the bones and adds one event, whose name must be declared in the "events" block
        // above.
        json += R"(}, "events": [{"time": 0.2, "name": "step"}]})";
    }
    return json + "}}";
}

// Members are destroyed in reverse order, so the loader, which was given a raw pointer to the
// atlas, goes before the atlas.
struct Loaded {
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<AttachmentLoader> loader;
};

Loaded* makeLoaded(AtlasPageLoader* pages) {
    auto* l = new Loaded();
    l->atlas = Atlas::createFromText(atlasText(200), "", nullptr, pages);
    l->loader = std::make_unique<AttachmentLoader>(l->atlas.get());
    return l;
}

// Pages without textures: enough to read skeletons.
Loaded& plainAtlas() {
    static Loaded* l = makeLoaded(nullptr);
    return *l;
}

// The page texture registered by name, found by the page loader (needs the GL context).
Loaded& texturedAtlas() {
    static Loaded* l = [] {
        std::string pixels(256 * 256 * 4, '\xff');
        Image image;
        image.initWithRawData(reinterpret_cast<const unsigned char*>(pixels.data()), pixels.size(), 256, 256, 8, true);
        RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
        texture->initWithImage(&image);
        // Registered before makeLoaded, because the page loader looks the texture up by name while
        // the atlas is built. The loader itself ends with this lambda.
        _addSlotAttachmentTexture(kPage, texture.get());
        TexturePageLoader pages;
        return makeLoaded(&pages);
    }();
    return *l;
}

const std::string& bigSkeleton() {
    // Four animations of 50 bones with 20 keys on each of three timelines make 12 000 keys, the
    // bulk of the text.
    static const std::string text = skeletonJson(kBones, 4, 20);
    return text;
}

void BM_SkeletonJsonLoad500KB(benchmark::State& state) {
    Loaded& l = plainAtlas();
    const std::string& text = bigSkeleton();
    for (auto _ : state) {
        SkeletonJsonReader reader(l.loader.get());
        RefPtr<SkeletonData> data = reader.readSkeletonData(text);
        benchmark::DoNotOptimize(data.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["kilobytes"] = static_cast<double>(text.size()) / 1024;
}
BENCHMARK(BM_SkeletonJsonLoad500KB)->Unit(benchmark::kMillisecond);

// Parses the very text the load benchmark reads, so their ratio gives the cost of a load in units
// of plain parsing.
void BM_SkeletonJsonParseOnly500KB(benchmark::State& state) {
    const std::string& text = bigSkeleton();
    for (auto _ : state) {
        auto tree = JsonTree::parse(text);
        benchmark::DoNotOptimize(tree.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SkeletonJsonParseOnly500KB)->Unit(benchmark::kMillisecond);

void BM_AtlasParse200Regions(benchmark::State& state) {
    const std::string text = atlasText(200);
    for (auto _ : state) {
        auto atlas = Atlas::createFromText(text, "pack");
        benchmark::DoNotOptimize(atlas.get());
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_AtlasParse200Regions)->Unit(benchmark::kMicrosecond);

void BM_SkeletonUpdateDraw100x50(benchmark::State& state) {
    Scene* scene = salon_bench::freshEngineScene();
    Loaded& l = texturedAtlas();
    SkeletonJsonReader reader(l.loader.get());
    // One animation instead of four, as only anim0 is played; all 100 nodes are created from this
    // data.
    RefPtr<SkeletonData> data = reader.readSkeletonData(skeletonJson(kBones, 1, 20));
    for (int i = 0; i < kNodes; ++i) {
        SkeletonNode* node = SkeletonNode::createWithData(data.get());
        // Ten columns by ten rows: node 37 goes to x = 480, y = 430.
        node->setPosition(static_cast<float>(60 + (i % 10) * 60), static_cast<float>(100 + (i / 10) * 110));
        node->setScale(0.2f);
        node->setAnimation(0, "anim0", true);
        // Needs the track entry made by setAnimation. Start times 0.013 apart spread the nodes
        // over different poses, up to 1.287 for the last, still within the keys, which end at 1.9.
        node->getState()->getCurrent(0)->setTrackTime(i * 0.013f);
        scene->addChild(node);
    }
    Director* director = Director::getInstance();
    // A fixed step advances the animation equally in each pass, however long the pass took.
    for (auto _ : state) director->step(1.0 / 60.0, true);
    state.SetItemsProcessed(state.iterations() * kNodes);
    salon_bench::check(state, Renderer::current()->getDrawnBatches() > 0, "the skeletons drew no batch");
    state.counters["draw_calls"] = static_cast<double>(Renderer::current()->getDrawnBatches());
    director->reset();
}
BENCHMARK(BM_SkeletonUpdateDraw100x50)->Unit(benchmark::kMicrosecond);

// As many sprites as the skeletons draw quads (100 x 50), on the same page texture.
void BM_SpritesAsManyQuads(benchmark::State& state) {
    Scene* scene = salon_bench::freshEngineScene();
    // Called for its effect: the page texture must be registered before the lookup by name. It
    // comes after the fresh scene, since uploading needs a GL context.
    texturedAtlas();
    RefPtr<Texture2D> page = _getSlotAttachmentTexture(kPage);
    for (int i = 0; i < kNodes * kBones; ++i) {
        Sprite* sprite = Sprite::createWithTexture(page.get(), Rect(0, 0, 8, 8));
        // The two strides repeat together only after 11 520 sprites, so no two of the 5000 share a
        // position.
        sprite->setPosition(static_cast<float>((i * 7) % 720), static_cast<float>((i * 13) % 1280));
        sprite->setRotation(static_cast<float>(i % 90));
        scene->addChild(sprite);
    }
    Director* director = Director::getInstance();
    for (auto _ : state) director->step(1.0 / 60.0, true);
    // Counts 100 per frame, as the skeleton benchmark does, so one item stands for 50 sprites
    // here.
    state.SetItemsProcessed(state.iterations() * kNodes);
    salon_bench::check(state, Renderer::current()->getDrawnBatches() > 0, "the sprites drew no batch");
    director->reset();
}
BENCHMARK(BM_SpritesAsManyQuads)->Unit(benchmark::kMicrosecond);

}  // namespace

SALON_RATIO(skeleton_json_load, "BM_SkeletonJsonLoad500KB", "BM_SkeletonJsonParseOnly500KB");
SALON_RATIO(skeletons_vs_sprites, "BM_SkeletonUpdateDraw100x50", "BM_SpritesAsManyQuads");
