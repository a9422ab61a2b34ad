// The whole-hand view's drawing, read back from small fixtures: a 64 x 64 hand with five
// 16 x 24 nails (opaque core, transparent 3 x 3 corners), the thumb in its clip whose shade
// lets only the left half of the nail show; paint cut to the nail, patterns cut to pattern and
// nail, the plain pattern colour's enlargement, the shape change redrawing every finger and
// rebuilding the ten clips, the copy dialog's layer moves and the copy, and the finger numbers
// outside 0-4.
#include "game/nail/AllHandHand.h"

#include "framework/sprite/ZQSprite.h"
#include "game/nail/CopyDrawNail.h"
#include "game/nail/NailDrawing.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/NailShow.h"
#include "support/GLTest.h"
#include "support/ImageFolder.h"
#include "support/NailRenderFixture.h"

#include "engine/events/EventDispatcher.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using engine::Color4B;
using morvaxen_Nail::NailDecorationEvent;
using morvaxen_Nail::NailPattern;
using salon_test::kNailH;
using salon_test::kNailW;
using salon_test::pixelNear;

// Builds a tiny hand out of generated pictures, puts the whole-hand view on it, and reads single
// pixels back from the view's paint and pattern textures. Changes go in through the model's
// setters, through events or through direct calls on the view, and the view answers by redrawing
// the finger concerned. The picture files must exist before the sprites are made, and the hand
// must be complete before the view is built on it. Colours differ per source, so a pixel tells
// which layer drew it and where it was cut.
const Color4B kClear(0, 0, 0, 0);
const Color4B kBlue(0, 0, 255, 255);
// The thumb's corner on the hand (bottom-up).
constexpr int kThumbX = 24;
constexpr int kThumbY = 4;

// The view works on a raw pointer to the hand, which the fixture owns, so the fixture also decides
// the order in which the two go away.
class WholeHandViewTest : public salon_test::NailRenderFixture {
protected:
    void SetUp() override {
        NailRenderFixture::SetUp();
        const std::string scratch = _tables->scratchPath();
        // The hand and the highlight pictures are fully transparent, so they add no colour to the
        // pixels read back.
        writePicture("hand/hand.png", 64, 64, kClear);
        writePicture("game/nail/nailform_iphone/highlight_shade01.png", kNailW, kNailH, kClear);
        writePicture("game/nail/nailform_iphone/highlights02.png", kNailW, kNailH, kClear);
        writePicture("game/nail/nailform_iphone/highlight_shade02.png", kNailW, kNailH, kClear);
        // Shape 2: the whole rectangle; its shade the whole rectangle too.
        writePicture("game/nail/nailform_iphone/nailform002.png", kNailW, kNailH, Color4B(255, 255, 255, 255));
        writePicture("game/nail/nailform_iphone/shade02.png", kNailW, kNailH, Color4B(0, 0, 0, 255));
        // Shade 1 lets the left half of the thumb show.
        salon_test::writePngFile(scratch + "game/nail/nailform_iphone/shade01.png", kNailW, kNailH,
                                 [](int x, int) { return Color4B(0, 0, 0, x < kNailW / 2 ? 255 : 0); });
        // One texture per finger, in finger order, because modelPaint() and the drawing code find
        // a finger's strokes by index.
        for (int i = 0; i < AllHandHand::kNailCount; ++i)
            model()->getDrawRenders().emplace_back(morvaxen::createRenderTexture(engine::Size(kNailW, kNailH)));

        _hand = ZQSprite::create("hand/hand.png");
        // With the anchor at the lower left, positions on the hand equal pixels of the 64 x 64
        // picture, counted from the bottom.
        _hand->setAnchorPoint(engine::Vec2::ZERO);
        for (int n = 1; n <= 4; ++n) {
            ZQSprite* nail = newNail();
            nail->setName("hand00" + std::to_string(n));
            // The centres fall at x 8, 24, 40 and 56, so the four 16-pixel nails fill the width
            // without overlapping. They cover heights 38 to 62, clear of the thumb, which ends at
            // 28.
            nail->setPosition(8 + 16 * (n - 1), 50);
            _hand->addChild(nail);
        }
        ZQSprite* thumb = newNail();
        thumb->setName("hand005");
        thumb->setAnchorPoint(engine::Vec2::ZERO);
        thumb->setPosition(kThumbX, kThumbY);
        _hand->addChild(thumb);
        ZQSprite* mask = ZQSprite::create("game/nail/nailform_iphone/shade01.png");
        mask->setName("hand006");
        mask->setVisible(false);
        _hand->addChild(mask);
        // The layer stands on the thumb's own corner, so the thumb can move into the clip at (0,
        // 0) and stay where it was on the hand.
        engine::Node* layer = engine::Node::create();
        layer->setName("hand_layer");
        layer->setPosition(kThumbX, kThumbY);
        _hand->addChild(layer);
        _view = std::make_unique<AllHandHand>(scene(), _hand.get(), nullptr);
        _view->onEnter();
    }
    void TearDown() override {
        // The view goes first, while the hand it points to and the scene it was built with still
        // exist.
        _view.reset();
        _hand = nullptr;
        NailRenderFixture::TearDown();
    }
    engine::RenderTexture* paintOf(int f) const { return _view->getLayers(f).paintTexture; }
    engine::RenderTexture* patternOf(int f) const { return _view->getLayers(f).patternTexture; }
    engine::RenderTexture* modelPaint(int f) const { return model()->getDrawRenders()[f].get(); }
    // Colours the whole texture including the corners, so a cut to the nail's form shows up as a
    // corner that stays clear.
    static void fill(engine::RenderTexture* texture, const Color4B& c) {
        texture->clear(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }
    ZQSprite* sticker() const {
        ZQSprite* sprite = ZQSprite::create("swatch/red.png");
        sprite->setUserString(salon_test::kStickerId);
        // The middle of a 16 x 24 nail. The user string carries the goods id, which is how a
        // sprite tells what it shows.
        sprite->setPosition(8, 12);
        return sprite;
    }
    template <class T>
    static void send(const char* name, T* data) {
        // Events are handled before the call returns, so the tests can pass addresses of local
        // variables.
        engine::Director::getInstance()->getEventDispatcher()->dispatchTypedCustomEvent(name, data);
    }
    static void send(const char* name) { engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name); }

    engine::RefPtr<ZQSprite> _hand;
    std::unique_ptr<AllHandHand> _view;
};

TEST_F(WholeHandViewTest, PaintShowsOnlyInsideTheNailsOpaqueArea) {
    // Nothing is called on the view here: the model's setter alone has to make it redraw the
    // finger.
    for (int f = 0; f < AllHandHand::kNailCount; ++f) model()->setNailPolish(f, salon_test::kPlainId);
    for (int f = 0; f < AllHandHand::kNailCount; ++f) {
        auto image = read(paintOf(f));
        EXPECT_TRUE(pixelNear(*image, 8, 12, salon_test::kRed)) << "finger " << f;
        EXPECT_TRUE(pixelNear(*image, 0, 0, kClear)) << "finger " << f << ": the nail form's corner";
    }
    // A painted stroke (no polish id) comes over on the way back from the single finger.
    fill(modelPaint(2), kBlue);
    // beforeRotateHandBack() takes its finger from the model. The stroke was filled straight into
    // the model's texture without a setter, so the view has not heard of it until that call.
    model()->setFingerNum(2);
    _view->beforeRotateHandBack();
    auto image = read(paintOf(2));
    EXPECT_TRUE(pixelNear(*image, 8, 12, kBlue));
    EXPECT_TRUE(pixelNear(*image, 0, 23, kClear));
}

TEST_F(WholeHandViewTest, PatternShowsInsidePatternAndNailAndThePlainColourIsEnlargedByTheHandler) {
    NailPattern square{salon_test::kPatternId, salon_test::kPatternColourId, 0.0f};
    model()->setNailPattern(1, square);
    _view->changePattern(1);
    // Centred on the nail, the square would cover x 6-9, so x 6 lies inside in both cases and x 12
    // lies well outside.
    auto image = read(patternOf(1));
    // The slider value 0 moves the 4 x 4 square one pixel left: x 5-8, rows 10-13.
    EXPECT_TRUE(pixelNear(*image, 6, 11, salon_test::kYellow));
    EXPECT_TRUE(pixelNear(*image, 12, 11, kClear)) << "outside the pattern's shape";
    EXPECT_TRUE(pixelNear(*image, 0, 0, kClear));

    // A 2 x 2 plain colour over a pattern covering the nail: 20 times by "PatternChanged2"
    // reaches row 1, 10 times by changePattern does not.
    NailPattern full{salon_test::kFullPatternId, salon_test::kSmallColourId, 0.5f};
    model()->setNailPattern(3, full);
    image = read(patternOf(3));
    // 2 pixels times 20 make 40, more than the nail's 24 rows, so the colour covers row 1.
    EXPECT_TRUE(pixelNear(*image, 8, 1, salon_test::kYellow)) << "PatternChanged2";
    _view->changePattern(3);
    image = read(patternOf(3));
    // 2 times 10 make 20, which centred on 24 rows covers rows 2 to 21. Row 1 therefore keeps the
    // pattern's own green, while row 12 is yellow.
    EXPECT_TRUE(pixelNear(*image, 8, 1, salon_test::kGreen)) << "changePattern: the colour ends short of row 1";
    EXPECT_TRUE(pixelNear(*image, 8, 12, salon_test::kYellow));

    // An incomplete pattern: changePattern clears, the handler leaves the layer; ClearPattern
    // clears.
    model()->setNailPattern(3, NailPattern{salon_test::kFullPatternId, "", 0.5f});
    EXPECT_TRUE(pixelNear(*read(patternOf(3)), 8, 12, salon_test::kYellow));
    _view->changePattern(3);
    EXPECT_TRUE(pixelNear(*read(patternOf(3)), 8, 12, kClear));
    // Draws the square again so that there is something to clear; emptying the pattern id
    // afterwards must wipe the layer through the model's event.
    model()->setNailPattern(1, square);
    model()->setNailPatternId(1, "");
    EXPECT_TRUE(pixelNear(*read(patternOf(1)), 6, 11, kClear));
}

TEST_F(WholeHandViewTest, TheFifthNailIsMaskedByItsShade) {
    ASSERT_NE(_view->getFifthNailClip(), nullptr);
    engine::Node* thumb = _view->getNail(4)->nodeInstance();
    EXPECT_EQ(thumb->getParent(), _view->getFifthNailClip());
    EXPECT_EQ(thumb->getPosition(), engine::Vec2::ZERO);
    model()->setNailPolish(4, salon_test::kPlainId);
    model()->setNailPolish(0, salon_test::kPlainId);
    // Clipping nodes cut by means of the stencil buffer, so this picture needs a render target
    // that has one.
    auto image = salon_test::renderToImageWithStencil(_hand.get(), 64, 64);
    // Nodes count from the bottom and image rows from the top: height 4 + 12 = 16 becomes row 63 -
    // 16 = 47. The two points below lie at x 28 and x 36, either side of the thumb's middle at 32.
    const int row = 63 - (kThumbY + 12);
    EXPECT_TRUE(pixelNear(*image, kThumbX + 4, row, salon_test::kRed)) << "left half: under the shade";
    EXPECT_TRUE(pixelNear(*image, kThumbX + 12, row, kClear)) << "right half: masked";
    // x 12 is in the right half of the first nail, the same half that is hidden on the thumb, so a
    // mask applied to the wrong nail would show here.
    EXPECT_TRUE(pixelNear(*image, 8 + 4, 63 - 50, salon_test::kRed)) << "the first nail is not masked";
}

TEST_F(WholeHandViewTest, AShapeChangeRedrawsAllFiveNailsAndRebuildsTheTenClipsWithTheirDecorations) {
    std::vector<engine::ClippingNode*> before;
    for (int f = 0; f < AllHandHand::kNailCount; ++f) {
        model()->setNailPolish(f, salon_test::kPlainId);
        model()->setNailPattern(f, NailPattern{salon_test::kFullPatternId, salon_test::kPatternColourId, 0.5f});
        model()->addStickers(f, sticker());
        ZQSprite* jewel = sticker();
        jewel->setUserString(salon_test::kJewelId);
        model()->addJewelry(f, jewel);
        // Two clips per finger make ten addresses. They are used for comparison and not followed,
        // since the clips behind them may be gone after the shape change.
        before.push_back(_view->getLayers(f).stickerClip);
        before.push_back(_view->getLayers(f).jewelClip);
        // Shape 1 leaves this corner clear, so the red found there later can only come from a
        // redraw with shape 2.
        EXPECT_TRUE(pixelNear(*read(paintOf(f)), 0, 0, kClear));
    }
    model()->setNailShape(2);
    // The cache hands out one texture per picture, so comparing pointers is enough to tell which
    // picture a nail or stencil uses.
    engine::Texture2D* shape2 = engine::TextureCache::getInstance()->addImage("game/nail/nailform_iphone/nailform002.png");
    for (int f = 0; f < AllHandHand::kNailCount; ++f) {
        const NailShow& layers = _view->getLayers(f);
        EXPECT_EQ(static_cast<ZQSprite*>(_view->getNail(f))->getTexture(), shape2);
        // The corner lies inside shape 2: paint and pattern were drawn again.
        EXPECT_TRUE(pixelNear(*read(paintOf(f)), 0, 0, salon_test::kRed)) << "finger " << f;
        EXPECT_TRUE(pixelNear(*read(patternOf(f)), 0, 0, salon_test::kYellow)) << "finger " << f;
        for (engine::ClippingNode* clip : {layers.stickerClip, layers.jewelClip}) {
            ASSERT_NE(clip, nullptr);
            EXPECT_EQ(std::count(before.begin(), before.end(), clip), 0) << "a new clip, finger " << f;
            EXPECT_EQ(clip->getParent(), _view->getNail(f)->nodeInstance());
            EXPECT_EQ(clip->getChildrenCount(), 1u) << "its decoration kept, finger " << f;
            EXPECT_EQ(static_cast<engine::Sprite*>(clip->getStencil())->getTexture(), shape2);
        }
        EXPECT_EQ(layers.stickerClip->getLocalZOrder(), NailShow::kStickerZ);
        EXPECT_EQ(layers.jewelClip->getLocalZOrder(), NailShow::kJewelZ);
    }
    // The thumb's mask belongs to the shape as well: had it stayed on shade 1, the right half of
    // the new form would still be hidden.
    auto* stencil = static_cast<engine::Sprite*>(_view->getFifthNailClip()->getStencil());
    EXPECT_EQ(stencil->getTexture(), engine::TextureCache::getInstance()->addImage("game/nail/nailform_iphone/shade02.png"));
}

TEST_F(WholeHandViewTest, CopyDialogBorrowsTheLayersAndACopySkipsTheCurrentFingerAndCarriesTheStrokes) {
    // The event carries plain pointers, so the nails are owned by the list beside it, which has to
    // live until the layers have been handed back.
    CopyHandNails nodes{};
    std::vector<engine::RefPtr<ZQSprite>> held;
    for (int i = 0; i < AllHandHand::kNailCount; ++i) {
        held.emplace_back(newNail());
        nodes[i] = held.back().get();
    }
    send("AllHand2CopyHand", &nodes);
    for (int i = 0; i < AllHandHand::kNailCount; ++i) {
        // The layers are moved and not copied: the big nail is left without children, and its
        // paint texture now hangs under the dialog's nail.
        EXPECT_EQ(_view->getNail(i)->nodeInstance()->getChildrenCount(), 0u) << "finger " << i;
        EXPECT_EQ(_view->getLayers(i).paintTexture->getParent(), nodes[i]);
    }
    // A stroke on finger 1 (no polish id), a pattern and a sticker; fingers 1 and 3 marked.
    model()->setFingerNum(1);
    fill(modelPaint(1), kBlue);
    model()->setNailPattern(1, NailPattern{salon_test::kFullPatternId, salon_test::kPatternColourId, 0.5f});
    model()->addStickers(1, sticker());
    // Finger 1 is both the source and marked, so the copy has to leave it out by itself.
    model()->setSelectedStateInCopyLayer(1, true);
    model()->setSelectedStateInCopyLayer(3, true);
    // Sent while the layers are still with the dialog, so the copy must reach the textures through
    // the view's records and not through the big nails' children.
    send("CopyDataStart");
    EXPECT_TRUE(pixelNear(*read(paintOf(3)), 8, 12, kBlue)) << "the stroke on the big hand";
    EXPECT_TRUE(pixelNear(*read(paintOf(3)), 0, 0, kClear));
    EXPECT_TRUE(pixelNear(*read(modelPaint(3)), 8, 12, kBlue)) << "and in the model";
    EXPECT_TRUE(pixelNear(*read(patternOf(3)), 8, 12, salon_test::kYellow));
    EXPECT_EQ(_view->getLayers(3).stickerClip->getChildrenCount(), 1u);
    // Copying a finger onto itself would leave two stickers here.
    EXPECT_EQ(model()->getStickersArr()[1].size(), 1u) << "the current finger is never a target";
    EXPECT_EQ(model()->getStickersArr()[3].size(), 1u);
    EXPECT_TRUE(pixelNear(*read(paintOf(0)), 8, 12, kClear)) << "an unmarked finger";

    send("CopyCopyLayerBack", &nodes);
    for (int i = 0; i < AllHandHand::kNailCount; ++i) {
        engine::Node* nail = _view->getNail(i)->nodeInstance();
        EXPECT_EQ(nodes[i]->getChildrenCount(), 0u);
        std::vector<int> z;
        for (engine::Node* child : nail->getChildren()) z.push_back(child->getLocalZOrder());
        // Sorted because the order of the children may change on the way there and back, while
        // their depths must not.
        std::sort(z.begin(), z.end());
        EXPECT_EQ(z, (std::vector<int>{1, 3, 9, 10, 11})) << "finger " << i;
    }
    // Sent without data, this must be ignored: moving the layers anyway would leave the nail with
    // fewer than its five children.
    send("AllHand2CopyHand");  // no nails: the layers stay
    EXPECT_EQ(_view->getNail(0)->nodeInstance()->getChildrenCount(), 5u);
}

TEST_F(WholeHandViewTest, FingerNumbersOutsideZeroToFourAreIgnored) {
    // Both textures start blue, so a handler that treated a bad number as finger 0 would clear or
    // repaint them and be noticed.
    fill(paintOf(0), kBlue);
    fill(patternOf(0), kBlue);
    ZQSprite* decoration = sticker();
    // -1 lies just below the range, 5 is the count itself and so the first index past the end, and
    // 7 lies further out.
    for (int finger : {-1, 5, 7}) {
        send("NailPolishChanged", &finger);
        send("ClearPattern", &finger);
        NailDecorationEvent added{decoration, finger};
        send("AddStickers", &added);
        send("AddJewelry", &added);
        morvaxen_Nail::NailPatternChangedEvent changed{finger, nullptr};
        send("PatternChanged2", &changed);
    }
    // These carry no data at all, so each handler has to test for that before it reads a finger
    // number.
    send("NailPolishChanged");
    send("ClearPattern");
    send("AddStickers");
    send("PatternChanged2");
    // "PatternChanged" carries a texture but no finger, so here the bad number comes from the
    // model, as it does for beforeRotateHandBack().
    model()->setFingerNum(-1);
    send("PatternChanged", paintOf(1));
    _view->beforeRotateHandBack();
    EXPECT_TRUE(pixelNear(*read(paintOf(0)), 8, 12, kBlue));
    EXPECT_TRUE(pixelNear(*read(patternOf(0)), 8, 12, kBlue));
    for (int f = 0; f < AllHandHand::kNailCount; ++f) {
        EXPECT_EQ(_view->getLayers(f).stickerClip->getChildrenCount(), 0u);
        EXPECT_EQ(_view->getLayers(f).jewelClip->getChildrenCount(), 0u);
    }
    EXPECT_EQ(_view->getNail(5), nullptr);
    EXPECT_EQ(_view->getNail(-1), nullptr);
}

}  // namespace
