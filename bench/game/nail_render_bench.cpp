// The single-finger view's drawing, beside minimal raw GL programs making the same draws with
// the same blends, stencil passes and framebuffers.
//
// nail_stroke: a 200-move brush stroke of 2 px moves across the enlarged nail (the pack's nail
// form, 96 x 128) through SingleFingerFinger and injected touches: per move the canvas
// segment, the stroke texture (canvas with blending off, the plain colour through the stroke's
// alpha), the preview cut to the nail and a flush; at the end the preview into the paint layer,
// the stroke into the finger's polish and the paint layer redrawn from it. The reference draws
// the same quads into the same kinds of targets. Both check the colour landed on the polish.
//
// nail_frame: one frame of the finger with a decorated nail (skin, nail, polish, pattern, three
// stickers and two jewels each in their stencil clip, highlight) into a 720 x 1280 target with
// a stencil buffer, beside the same quads and the two stencil passes in raw GL. Both check the
// frame shows a sticker and a jewel.
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQLayer.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/SingleFingerFinger.h"

#include "support/EngineBench.h"
#include "support/NailBenchRaw.h"
#include "support/Ratio.h"

#include "engine/base/RefPtr.h"
#include "engine/events/InputInjector.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int kMoves = 200;
constexpr float kMoveLength = 2;
constexpr float kStrokeY = 64;
using salon_bench::kFingerPosition;
using salon_bench::kNailInFinger;
using salon_bench::kNailScale;

// The finger page as the layout builds it, with the view on it and a brush colour.
struct FingerPage {
    RefPtr<NailMainScene> scene;
    ZQSprite* root = nullptr;
    std::unique_ptr<SingleFingerFinger> finger;

    FingerPage() {
        Scene* running = salon_bench::freshEngineScene();
        salon_bench::useNailBenchPack();
        scene = RefPtr<NailMainScene>::adopt(new NailMainScene());
        root = ZQSprite::create(salon_bench::kFinger);
        root->setPosition(kFingerPosition);
        ZQSprite* nail = ZQSprite::create(salon_bench::kNailForm);
        nail->setName("nail");
        nail->setPosition(kNailInFinger);
        nail->setScale(kNailScale);
        root->addChild(nail);
        for (const char* name : {"nail_layer", "draw_layer"}) {
            ZQLayer* layer = ZQLayer::create();
            layer->setName(name);
            layer->setContentSize(nail->getContentSize());
            nail->addChild(layer, 20);
        }
        ZQLayer* box = ZQLayer::create();
        box->setName("change_layer");
        root->addChild(box);
        running->addChild(root);
        model()->setCurPage(morvaxen_Nail::kPageSingleFinger);
        finger = std::make_unique<SingleFingerFinger>(scene.get(), root);
        finger->onEnter();
        model()->setFingerNum(0);
        model()->setPenSize(0.5f);
        model()->setDrawColor(salon_bench::kBenchColourId);
        model()->setSingleFingerSelectedMenuOne(morvaxen_Nail::kMenuPolish);
        model()->setCurDrawNailPolishState(morvaxen_Nail::kDrawBrush);
        Director::getInstance()->step(0);
    }
    ~FingerPage() {
        finger.reset();
        scene = nullptr;
        Director::getInstance()->reset();
    }
    morvaxen_Nail::NailSceneModel* model() const { return scene->getModel().get(); }
    // A nail pixel on screen.
    Vec2 onScreen(float x, float y) const { return root->getChildByName("nail")->convertToWorldSpace(Vec2(x, y)); }
};

float strokeX(int move) {
    // Back and forth between x 12 and 84 of the nail.
    const float span = 72;
    float t = static_cast<float>(move) * kMoveLength;
    t = t - 2 * span * static_cast<float>(static_cast<int>(t / (2 * span)));
    return 12 + (t <= span ? t : 2 * span - t);
}

void BM_NailStroke(benchmark::State& state) {
    FingerPage page;
    RenderTexture* polish = page.model()->getDrawRenders()[0].get();
    for (auto _ : state) {
        input::touchBegan(1, page.onScreen(strokeX(0), kStrokeY));
        for (int i = 1; i <= kMoves; ++i) input::touchMoved(1, page.onScreen(strokeX(i), kStrokeY));
        input::touchEnded(1, page.onScreen(strokeX(kMoves), kStrokeY));
        glFinish();
    }
    RefPtr<Image> image = RefPtr<Image>::adopt(polish->newImage(false));
    salon_bench::check(state, image && salon_bench::isBenchColour(*image, 48, 64), "the stroke did not colour the polish");
}
BENCHMARK(BM_NailStroke)->Unit(benchmark::kMillisecond);

void BM_NailStrokeRaw(benchmark::State& state) {
    salon_bench::freshEngineScene();
    salon_bench::useNailBenchPack();
    salon_bench::RawStroke raw;
    std::vector<Vec2> points;
    for (int i = 0; i <= kMoves; ++i) points.emplace_back(strokeX(i), kStrokeY);
    for (auto _ : state) {
        raw.stroke(points);
        glFinish();
    }
    salon_bench::check(state, raw.polishIsColoured(48, 64), "the stroke did not colour the polish");
    raw.release();
    Director::getInstance()->reset();
}
BENCHMARK(BM_NailStrokeRaw)->Unit(benchmark::kMillisecond);

// Three stickers and two jewels on the finger's nail, the polish and a pattern filled.
void decorate(FingerPage& page) {
    RenderTexture* polish = page.model()->getDrawRenders()[0].get();
    polish->clear(0.9f, 0.2f, 0.3f, 1);
    page.finger->refreshNailPolishByRenderTexture();
    page.finger->getShow().patternTexture->clear(0.2f, 0.2f, 0.8f, 0.5f);
    for (int i = 0; i < salon_bench::kStickers; ++i) {
        ZQSprite* sticker = ZQSprite::create(salon_bench::kStickerPicture);
        sticker->setPosition(salon_bench::stickerPosition(i));
        page.model()->addStickers(sticker, true);
    }
    for (int i = 0; i < salon_bench::kJewels; ++i) {
        ZQSprite* jewel = ZQSprite::create(salon_bench::kJewelPicture);
        jewel->setPosition(salon_bench::jewelPosition(i));
        page.model()->addJewelry(jewel, true);
    }
    Renderer::current()->render();
}

void BM_NailFrame(benchmark::State& state) {
    FingerPage page;
    decorate(page);
    RefPtr<RenderTexture> frame = RenderTexture::create(720, 1280, Texture2D::PixelFormat::RGBA8888,
                                                        RenderTexture::kDepth24Stencil8);
    for (auto _ : state) {
        frame->beginWithClear(0, 0, 0, 1);
        page.root->visit();
        frame->end();
        Renderer::current()->render();
        glFinish();
    }
    RefPtr<Image> image = RefPtr<Image>::adopt(frame->newImage(false));
    salon_bench::check(state, image && salon_bench::frameShowsDecorations(*image), "the frame lacks a decoration");
}
BENCHMARK(BM_NailFrame)->Unit(benchmark::kMicrosecond);

void BM_NailFrameRaw(benchmark::State& state) {
    salon_bench::freshEngineScene();
    salon_bench::useNailBenchPack();
    salon_bench::RawFrame raw;
    for (auto _ : state) {
        raw.draw();
        glFinish();
    }
    salon_bench::check(state, raw.showsDecorations(), "the frame lacks a decoration");
    raw.release();
    Director::getInstance()->reset();
}
BENCHMARK(BM_NailFrameRaw)->Unit(benchmark::kMicrosecond);

}  // namespace

SALON_RATIO(nail_stroke, "BM_NailStroke", "BM_NailStrokeRaw");
SALON_RATIO(nail_frame, "BM_NailFrame", "BM_NailFrameRaw");
