// The whole-hand view's nail-shape change, beside a minimal raw GL program making the same
// draws, blends and stencil passes (bench/support/NailHandBenchRaw.h).
//
// nail_render: the shape of a decorated hand (every finger with the plain polish, a pattern
// filled with it, two stickers and a jewel) changes between shapes 1 and 2 through the model's
// "NailShapeChanged" and AllHandHand: five polish renders, five masked paint copies, five
// patterns, ten clips rebuilt with their decorations and the thumb's shade; then one frame of
// the hand into a target with a stencil buffer. Both sides check that the frame shows a sticker
// and the thumb's jewel and that a paint layer holds the polish.
#include "framework/sprite/ZQSprite.h"
#include "game/nail/AllHandHand.h"
#include "game/nail/NailDrawing.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"

#include "support/EngineBench.h"
#include "support/NailHandBenchRaw.h"
#include "support/Ratio.h"

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace engine;

namespace {

// The whole hand as the layout builds it, unturned, with the view on it and the design.
struct HandPage {
    RefPtr<NailMainScene> scene;
    RefPtr<ZQSprite> hand;
    std::unique_ptr<AllHandHand> view;

    HandPage() {
        salon_bench::freshEngineScene();
        salon_bench::useNailBenchPack();
        scene = RefPtr<NailMainScene>::adopt(new NailMainScene());
        hand = ZQSprite::create(salon_bench::kHand);
        hand->setAnchorPoint(Vec2::ZERO);
        for (int n = 1; n <= 4; ++n) hand->addChild(nail(n, salon_bench::kHandNailCentres[n - 1], Vec2(0.5f, 0.5f)));
        hand->addChild(nail(5, salon_bench::kThumbCorner, Vec2::ZERO));
        ZQSprite* mask = ZQSprite::create(morvaxen::shadePath(1).c_str());
        mask->setName("hand006");
        mask->setVisible(false);
        hand->addChild(mask);
        Node* layer = Node::create();
        layer->setName("hand_layer");
        layer->setPosition(salon_bench::kThumbCorner);
        layer->setScale(salon_bench::kHandNailScale);
        hand->addChild(layer);
        const Size size = TextureCache::getInstance()->addImage(salon_bench::kNailForm)->getContentSize();
        for (int f = 0; f < salon_bench::kHandNails; ++f) model()->getDrawRenders().emplace_back(morvaxen::createRenderTexture(size));
        view = std::make_unique<AllHandHand>(scene.get(), hand.get(), nullptr);
        view->onEnter();
        for (int f = 0; f < salon_bench::kHandNails; ++f) {
            model()->setNailPolish(f, salon_bench::kBenchColourId);
            model()->setNailPattern(f, {salon_bench::kBenchPatternId, salon_bench::kBenchColourId, 0.5f});
            for (int i = 0; i < salon_bench::kHandStickers; ++i)
                model()->addStickers(f, decoration(salon_bench::kStickerPicture, salon_bench::stickerPosition(i)));
            model()->addJewelry(f, decoration(salon_bench::kJewelPicture, salon_bench::jewelPosition(0)));
        }
        Renderer::current()->render();
    }
    ~HandPage() {
        view.reset();
        hand = nullptr;
        scene = nullptr;
        Director::getInstance()->reset();
    }
    static ZQSprite* nail(int n, const Vec2& at, const Vec2& anchor) {
        ZQSprite* nail = ZQSprite::create(salon_bench::kNailForm);
        nail->setName("hand00" + std::to_string(n));
        nail->setAnchorPoint(anchor);
        nail->setPosition(at);
        nail->setScale(salon_bench::kHandNailScale);
        return nail;
    }
    static ZQSprite* decoration(const char* picture, const Vec2& at) {
        ZQSprite* sprite = ZQSprite::create(picture);
        sprite->setPosition(at);
        return sprite;
    }
    morvaxen_Nail::NailSceneModel* model() const { return scene->getModel().get(); }
};

void BM_NailShapeChange(benchmark::State& state) {
    HandPage page;
    const Size size = page.hand->getContentSize();
    RefPtr<RenderTexture> frame = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                                                        Texture2D::PixelFormat::RGBA8888, RenderTexture::kDepth24Stencil8);
    // Both shapes' pictures and the clips' programs made once before the timing.
    auto change = [&page, &frame](int shape) {
        AutoreleasePool pool;  // the drawing's temporary sprites go with each change  // the drawing's temporary sprites go with each change
        page.model()->setNailShape(shape);
        frame->beginWithClear(0, 0, 0, 0);
        page.hand->visit();
        frame->end();
        Renderer::current()->render();
        glFinish();
    };
    change(2);
    change(1);
    int shape = 1;
    for (auto _ : state) {
        shape = 3 - shape;
        change(shape);
    }
    RefPtr<Image> image = RefPtr<Image>::adopt(frame->newImage(false));
    RefPtr<Image> paint = RefPtr<Image>::adopt(page.view->getLayers(3).paintTexture->newImage(false));
    const Vec2 sticker = salon_bench::handPoint(0, salon_bench::stickerPosition(1));
    const Vec2 jewel = salon_bench::handPoint(4, salon_bench::jewelPosition(0));
    const Size nail = TextureCache::getInstance()->addImage(salon_bench::kNailForm)->getContentSize();
    salon_bench::check(state,
                       image && paint && salon_bench::isStickerColour(*image, static_cast<int>(sticker.x), static_cast<int>(sticker.y)) &&
                           salon_bench::isJewelColour(*image, static_cast<int>(jewel.x), static_cast<int>(jewel.y)) &&
                           salon_bench::isBenchColour(*paint, static_cast<int>(nail.width / 2), static_cast<int>(nail.height / 2)),
                       "the hand does not show its design");
}
BENCHMARK(BM_NailShapeChange)->Unit(benchmark::kMillisecond);

void BM_NailShapeChangeRaw(benchmark::State& state) {
    salon_bench::freshEngineScene();
    salon_bench::useNailBenchPack();
    salon_bench::RawHandShapeChange raw;
    raw.change(2);
    raw.change(1);
    glFinish();
    int shape = 1;
    for (auto _ : state) {
        shape = 3 - shape;
        raw.change(shape);
        glFinish();
    }
    salon_bench::check(state, raw.showsTheDesign(), "the hand does not show its design");
    raw.release();
    Director::getInstance()->reset();
}
BENCHMARK(BM_NailShapeChangeRaw)->Unit(benchmark::kMillisecond);

}  // namespace

SALON_RATIO(nail_render, "BM_NailShapeChange", "BM_NailShapeChangeRaw");
