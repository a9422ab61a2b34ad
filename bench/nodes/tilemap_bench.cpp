// A 64 x 64 tiled map of two layers (a full floor and a decor layer over a third of it, on the
// sample pack's tileset) drawn by the director each frame, beside a node that hands the same
// quads, prebuilt, straight to the renderer's batch. Both draw the 720 x 1280 frame and wait
// for the driver; at set-up the two frames are checked to be the same picture.
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/FrameCapture.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "support/EngineBench.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kSide = 64;
// The map is 64 * 32 = 2,048 units on each side. Scaling by 0.3516 across and 0.625 up makes it
// fill the 720 x 1280 frame exactly.
constexpr float kScaleX = 720.0f / (kSide * 32), kScaleY = 1280.0f / (kSide * 32);

// A checkerboard of gids 1 and 2, with no empty cell.
int floorGid(int column, int row) { return 1 + (column + row) % 2; }
// The row's part, row * 3, drops out modulo 3, so the filled cells are whole columns: 0, 3, 6 up
// to 63. Their gids run from 3 to 8; column 3, row 2 gets 3 + 7 % 6 = 4. Elsewhere the 0 stands
// for an empty cell.
int decorGid(int column, int row) { return (column * 7 + row * 3) % 3 == 0 ? 3 + (column + 2 * row) % 6 : 0; }

// Writes the map from the same two gid functions that RawQuads builds its quads from, so a change
// to either function reaches both sides.
std::string mapText() {
    std::string floor, decor;
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            // The comma is left out only after the very last cell; the other rows end in a comma
            // before their line break.
            const char* comma = row + 1 == kSide && column + 1 == kSide ? "" : ",";
            floor += std::to_string(floorGid(column, row)) + comma;
            decor += std::to_string(decorGid(column, row)) + comma;
        }
        floor += "\n";
        decor += "\n";
    }
    const std::string side = std::to_string(kSide);
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width=")" + side + R"(" height=")" + side +
           R"(" tilewidth="32" tileheight="32">
 <tileset firstgid="1" source="game/map/salon_tiles.tsx"/>
 <layer name="floor" width=")" + side + R"(" height=")" + side + R"("><data encoding="csv">)" + floor +
           R"(</data></layer>
 <layer name="decor" width=")" + side + R"(" height=")" + side + R"("><data encoding="csv">)" + decor +
           R"(</data></layer>
</map>
)";
}

// The reference: the map's quads built once, handed to the renderer as they are.
class RawQuads : public Node {
public:
    static RawQuads* create(const TMXTiledMap& map) {
        auto* node = new RawQuads();
        node->init();
        node->autorelease();
        node->build(map);
        return node;
    }
    // The floor is handed over before the decor, which therefore lies on top. The quads stay in
    // map units and the node's transform goes with them, so nothing is rebuilt per frame.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t) override {
        for (const auto& layer : _layers)
            renderer->addQuads(_globalZOrder, _texture.get(), _glProgramState, _blend, layer.data(), layer.size(),
                               transform);
    }

private:
    void build(const TMXTiledMap& map) {
        setGLProgramState(
            GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP));
        const TMXTilesetInfo& tileset = map.getTilesets().at(0);
        _texture = TextureCache::getInstance()->addImage(tileset.imagePath);
        // The blending follows how the texture's alpha is stored; the wrong choice would change
        // the edges of translucent tiles and fail the comparison in setup().
        _blend = _texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
        const float w = static_cast<float>(_texture->getPixelsWide()), h = static_cast<float>(_texture->getPixelsHigh());
        const Color4B white(255, 255, 255, 255);
        // The order of the two functions is the order of the layers, and so the order in which
        // they are drawn.
        for (int (*gidAt)(int, int) : {floorGid, decorGid}) {
            std::vector<V3F_C4B_T2F_Quad> quads;
            for (int row = 0; row < kSide; ++row) {
                for (int column = 0; column < kSide; ++column) {
                    const int gid = gidAt(column, row);
                    // Empty cells get no quad, so the floor has 4,096 quads and the decor 22 * 64
                    // = 1,408.
                    if (gid == 0) continue;
                    const Rect r = tileset.rectForLocalId(static_cast<uint32_t>(gid) - tileset.firstGid);
                    // Map rows count from the top while y grows upwards, so row 0 lies at y = 63 *
                    // 32 = 2,016 and row 63 at 0.
                    const float x = column * 32.0f, y = (kSide - row - 1) * 32.0f;
                    // Divides the tile's pixel rectangle by the texture's size. v0 is the upper
                    // edge of the tile in the image, so it goes with the corners at y + 32.
                    const float u0 = r.origin.x / w, u1 = r.getMaxX() / w, v0 = r.origin.y / h, v1 = r.getMaxY() / h;
                    // The corners go in the order top left, bottom left, top right, bottom right,
                    // which has to match the members of the quad struct.
                    quads.push_back(V3F_C4B_T2F_Quad{{Vec3(x, y + 32, 0), white, Tex2F(u0, v0)},
                                                     {Vec3(x, y, 0), white, Tex2F(u0, v1)},
                                                     {Vec3(x + 32, y + 32, 0), white, Tex2F(u1, v0)},
                                                     {Vec3(x + 32, y, 0), white, Tex2F(u1, v1)}});
                }
            }
            _layers.push_back(std::move(quads));
        }
    }

    RefPtr<Texture2D> _texture;
    BlendFunc _blend;
    std::vector<std::vector<V3F_C4B_T2F_Quad>> _layers;
};

struct Setup {
    TMXTiledMap* map = nullptr;
    RawQuads* raw = nullptr;
};

// Only one of the two nodes is visible while the frame is drawn, so the captured picture belongs
// to that node alone. Both nodes have to be in the running scene already.
RefPtr<Image> frameOf(Node* shown, Node* hidden) {
    shown->setVisible(true);
    hidden->setVisible(false);
    Director::getInstance()->drawScene();
    return RefPtr<Image>::adopt(captureFrame());
}

// Runs once, at the first call, and both benchmarks then share the scene and its nodes. The calls
// are made as arguments to drawFrames, so this work falls outside the timed loop. A map that does
// not load or a differing picture ends the whole process.
Setup& setup() {
    static Setup* s = [] {
        auto* s = new Setup();
        Scene* scene = salon_bench::freshEngineScene();
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "salon_tilemap_bench";
        std::filesystem::create_directories(folder);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the map is read from it.
        std::ofstream(folder / "bench.tmx") << mapText();
        FileUtils* files = FileUtils::getInstance();
        files->setResourceRoot(std::string(SALON_SOURCE_DIR) + "/Resources");
        // The temporary folder comes first, so that the map just written is found by its bare
        // name.
        files->setSearchPaths({folder.string() + "/", ""});
        files->purgeCachedEntries();
        s->map = TMXTiledMap::create("bench.tmx");
        if (!s->map) {
            std::fprintf(stderr, "tilemap bench: the map does not load\n");
            std::exit(1);
        }
        // Needs the loaded map, because the quads take the image path and the tile rectangles from
        // its tileset.
        s->raw = RawQuads::create(*s->map);
        // Both nodes get the same scale, without which their frames could not match. The casts
        // give the braced list a single element type, which the loop needs.
        for (Node* node : {static_cast<Node*>(s->map), static_cast<Node*>(s->raw)}) {
            node->setScale(kScaleX, kScaleY);
            scene->addChild(node);
        }
        const RefPtr<Image> ours = frameOf(s->map, s->raw), reference = frameOf(s->raw, s->map);
        // The lengths are compared before the bytes, so that memcmp cannot read past the end of a
        // smaller picture.
        if (!ours || !reference || ours->getDataLen() != reference->getDataLen() ||
            std::memcmp(ours->getData(), reference->getData(), ours->getDataLen()) != 0) {
            std::fprintf(stderr, "tilemap bench: the map and the raw quads draw different frames\n");
            std::exit(1);
        }
        return s;
    }();
    return *s;
}

void drawFrames(benchmark::State& state, Node* shown, Node* hidden) {
    // Set anew for every benchmark: the comparison in setup() leaves the raw quads shown and the
    // map hidden, and the other benchmark may have run before.
    shown->setVisible(true);
    hidden->setVisible(false);
    Director* director = Director::getInstance();
    for (auto _ : state) {
        director->drawScene();
        glFinish();
    }
    // Read once after the loop, so the counter is not a sum over the iterations.
    state.counters["draw_calls"] = static_cast<double>(Renderer::current()->getDrawnBatches());
}

void BM_TileMap64x64(benchmark::State& state) { drawFrames(state, setup().map, setup().raw); }
BENCHMARK(BM_TileMap64x64)->Unit(benchmark::kMicrosecond);

void BM_TileMapRawBatch(benchmark::State& state) { drawFrames(state, setup().raw, setup().map); }
BENCHMARK(BM_TileMapRawBatch)->Unit(benchmark::kMicrosecond);

}  // namespace

SALON_RATIO(tilemap_draw, "BM_TileMap64x64", "BM_TileMapRawBatch");
