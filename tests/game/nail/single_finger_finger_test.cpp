// The single-finger view on a hand-built finger (the nail form of the fixtures, shown at twice
// its size), with injected touches on the virtual clock and pixels read back: the brush and
// its pens, a stroke staying on the finger, the paint and pattern cuts, and the decorations'
// move steps.
#include "game/nail/SingleFingerFinger.h"

#include "framework/paint/ZQCanvas.h"
#include "framework/paint/ZQPen.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQLayer.h"
#include "game/nail/NailDrawing.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/StepController.h"
#include "support/NailRenderFixture.h"
#include "support/ZQTouchReset.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/InputInjector.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

using engine::Color4B;
using engine::Vec2;
using morvaxen_Nail::NailSceneModel;
using salon_test::kNailH;
using salon_test::kNailW;

const Color4B kClear(0, 0, 0, 0);
// The nail's origin on screen and its scale.
const Vec2 kNailOrigin(210, 310);
constexpr float kNailScale = 2.0f;

class PatternChangedCounter {
public:
    PatternChangedCounter() {
        _listener = engine::EventListenerCustom::create("PatternChanged", [this](engine::EventCustom*) { ++count; });
        dispatcher()->addEventListenerWithFixedPriority(_listener, -1);
    }
    ~PatternChangedCounter() { dispatcher()->removeEventListener(_listener); }
    int count = 0;

private:
    static engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
    engine::EventListenerCustom* _listener;
};

class SingleFingerTest : public salon_test::NailRenderFixture {
protected:
    void SetUp() override {
        NailRenderFixture::SetUp();
        engine::Scene* running = runScene();
        root = ZQSprite::create();
        root->setPosition(200, 300);
        ZQSprite* nail = newNail();
        nail->setName("nail");
        nail->setAnchorPoint(Vec2::ZERO);
        nail->setPosition(10, 10);
        nail->setScale(kNailScale);
        root->addChild(nail);
        for (const char* name : {"nail_layer", "draw_layer"}) {
            ZQLayer* layer = ZQLayer::create();
            layer->setName(name);
            layer->setContentSize(engine::Size(kNailW, kNailH));
            nail->addChild(layer, 20);
        }
        ZQLayer* box = ZQLayer::create();
        box->setName("change_layer");
        root->addChild(box);
        running->addChild(root);
        model()->setCurPage(morvaxen_Nail::kPageSingleFinger);
        finger = std::make_unique<SingleFingerFinger>(scene(), root);
        finger->onEnter();
        model()->setFingerNum(0);
    }
    void TearDown() override {
        finger.reset();
        NailRenderFixture::TearDown();
    }

    static Vec2 onScreen(float x, float y) { return kNailOrigin + Vec2(x, y) * kNailScale; }
    void brushMode() {
        model()->setSingleFingerSelectedMenuOne(morvaxen_Nail::kMenuPolish);
        model()->setCurDrawNailPolishState(morvaxen_Nail::kDrawBrush);
    }
    // A stroke along the nail's row y (nail pixels, from the bottom) from x0 to x1.
    void stroke(float y, float x0, float x1) {
        engine::input::touchBegan(1, onScreen(x0, y));
        step(1 / 60.0);
        for (float x = x0 + 1; x <= x1; x += 1) {
            engine::input::touchMoved(1, onScreen(x, y));
            step(1 / 60.0);
        }
        engine::input::touchEnded(1, onScreen(x1, y));
        step(1 / 60.0);
    }
    engine::RefPtr<engine::Image> polishOf(int n) { return read(model()->getDrawRenders()[n].get()); }
    engine::RefPtr<engine::Image> paint() { return read(finger->getShow().paintTexture); }
    // Top-down row of a nail pixel row counted from the bottom.
    static int row(int y) { return kNailH - 1 - y; }

    salon_test::ZQTouchReset touchReset;
    ZQSprite* root = nullptr;
    std::unique_ptr<SingleFingerFinger> finger;
};

TEST_F(SingleFingerTest, BuildsTheLayersTexturesAndCanvas) {
    const NailShow& show = finger->getShow();
    ASSERT_TRUE(show.paintTexture && show.patternTexture && show.stickerClip && show.topLayer && show.jewelClip);
    ASSERT_EQ(model()->getDrawRenders().size(), 5u);
    for (const auto& texture : model()->getDrawRenders()) EXPECT_EQ(texture->getTexture()->getPixelsWide(), kNailW);
    ZQCanvas* canvas = finger->getCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(canvas->isVisible());
    EXPECT_FALSE(canvas->isTouchDrawEnabled());
    EXPECT_EQ(canvas->getCanvasSize(), engine::Size(kNailW, kNailH));
    EXPECT_EQ(finger->getStrokePreview()->getLocalZOrder(), show.paintTexture->getLocalZOrder());
    EXPECT_FALSE(finger->getStrokePreview()->isVisible());
    EXPECT_FALSE(finger->getDrawLayer()->isEnabled());
}

// The draw layer takes touches only in draw state 12 on the polish tab.
TEST_F(SingleFingerTest, DrawLayerOnlyForTheBrushOnThePolishTab) {
    const struct {
        int menu, state;
        bool enabled;
    } cases[] = {{morvaxen_Nail::kMenuPolish, morvaxen_Nail::kDrawBrush, true},
                 {morvaxen_Nail::kMenuPolish, morvaxen_Nail::kDrawFill, false},
                 {morvaxen_Nail::kMenuPattern, morvaxen_Nail::kDrawBrush, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu * 100 + c.state);
        model()->setSingleFingerSelectedMenuOne(c.menu);
        model()->setCurDrawNailPolishState(c.state);
        EXPECT_EQ(finger->getDrawLayer()->isEnabled(), c.enabled);
        engine::input::touchBegan(1, onScreen(8, 12));
        step(1 / 60.0);
        EXPECT_EQ(finger->getStrokePreview()->isVisible(), c.enabled);
        engine::input::touchEnded(1, onScreen(8, 12));
        step(1 / 60.0);
    }
}

TEST_F(SingleFingerTest, PenBySizeAndPolishGroup) {
    const struct {
        int group;
        float penSize;
        float stamp;
        int drawStep;
    } cases[] = {
        {morvaxen_Nail::kPolishGroupPlain, 0.0f, 0.5f, 1},      {morvaxen_Nail::kPolishGroupPlain, 0.5f, 1.25f, 1},
        {morvaxen_Nail::kPolishGroupPlain, 1.0f, 2.0f, 1},      {morvaxen_Nail::kPolishGroupGradient, 0.0f, 1.5f, 15},
        {morvaxen_Nail::kPolishGroupGradient, 0.5f, 5.25f, 29}, {morvaxen_Nail::kPolishGroupGradient, 1.0f, 9.0f, 44},
    };
    model()->setDrawColor(salon_test::kGradientId);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group * 10 + c.penSize);
        model()->setSingleFingerSelectedNailPolish(c.group);
        model()->setPenSize(c.penSize);
        brushMode();
        engine::input::touchBegan(1, onScreen(8, 12));
        step(1 / 60.0);
        ZQPen* pen = finger->getCanvas()->getPen();
        ASSERT_NE(pen, nullptr);
        EXPECT_FLOAT_EQ(pen->getPenSize(), c.stamp);
        EXPECT_EQ(pen->getDrawStep(), c.drawStep);
        engine::input::touchEnded(1, onScreen(8, 12));
        step(1 / 60.0);
    }
}

// The paint layer is the polish cut to the nail: only where the nail's alpha is above 0, with
// the nail's soft edge.
TEST_F(SingleFingerTest, PaintLayerIsThePolishCutToTheNail) {
    model()->setCurNailPolish(salon_test::kPlainId, false);
    auto image = paint();
    EXPECT_TRUE(salon_test::pixelNear(*image, 8, 12, salon_test::kRed));
    EXPECT_TRUE(salon_test::pixelNear(*image, 0, 12, Color4B(salon_test::kNailEdge, 0, 0, salon_test::kNailEdge)));
    EXPECT_TRUE(salon_test::pixelNear(*image, 0, 0, kClear));
    EXPECT_TRUE(salon_test::pixelNear(*polishOf(0), 0, 0, salon_test::kRed));  // the polish itself is not cut
}

// A stroke colours the finger's polish along its path and stays there: after the stroke end
// (the polish id becomes empty, the texture is kept), after a finger change and back, and in a
// copy to another finger; its undo brings the previous polish back.
TEST_F(SingleFingerTest, StrokeStaysOnTheFinger) {
    model()->setCurNailPolish(salon_test::kPlainId, false);
    model()->setDrawColor(salon_test::kPatternColourId);  // plain yellow
    model()->setPenSize(1.0f);
    brushMode();
    const size_t stepsBefore = scene()->getStepController().size();
    stroke(12, 3, 12);

    const Color4B yellow = salon_test::kYellow;
    auto polish = polishOf(0);
    for (int x = 3; x <= 12; ++x) EXPECT_TRUE(salon_test::pixelNear(*polish, x, row(12), yellow)) << x;
    EXPECT_TRUE(salon_test::pixelNear(*polishOf(0), 8, row(3), salon_test::kRed));  // off the path
    EXPECT_TRUE(salon_test::pixelNear(*paint(), 8, row(12), yellow));
    EXPECT_FALSE(finger->getStrokePreview()->isVisible());
    EXPECT_EQ(model()->getCurNailPolish(), "");
    EXPECT_EQ(scene()->getStepController().size(), stepsBefore + 1);

    model()->setFingerNum(1);
    EXPECT_TRUE(salon_test::pixelNear(*paint(), 8, row(12), kClear));
    model()->setFingerNum(0);
    EXPECT_TRUE(salon_test::pixelNear(*paint(), 8, row(12), yellow));

    // A copy to finger 2, as the copy dialog makes it: the polish id, then the texture.
    model()->setNailPolish(2, model()->getNailPolishArr()[0]);
    morvaxen::renderRenderTexture(model()->getDrawRenders()[2].get(), model()->getDrawRenders()[0].get());
    model()->setFingerNum(2);
    EXPECT_TRUE(salon_test::pixelNear(*paint(), 8, row(12), yellow));
    EXPECT_TRUE(salon_test::pixelNear(*paint(), 8, row(3), salon_test::kRed));

    // Undo on the finger the stroke was painted on.
    model()->setFingerNum(0);
    model()->setCurNailPolish(salon_test::kPlainId, false);
    model()->setCurDrawNailPolishState(morvaxen_Nail::kDrawBrush);
    stroke(12, 3, 12);
    ASSERT_FALSE(scene()->getStepController().empty());
    scene()->getStepController().popStep();
    EXPECT_EQ(model()->getCurNailPolish(), salon_test::kPlainId);
    EXPECT_TRUE(salon_test::pixelNear(*polishOf(0), 8, row(12), salon_test::kRed));
}

// A draw colour without an Item row leaves the stroke transparent, and the gradient brush then
// paints with the solid brush.
TEST_F(SingleFingerTest, DrawColourWithoutItemRow) {
    model()->setDrawColor("99999999");
    for (int group : {morvaxen_Nail::kPolishGroupPlain, morvaxen_Nail::kPolishGroupGradient}) {
        SCOPED_TRACE(group);
        model()->setSingleFingerSelectedNailPolish(group);
        brushMode();
        stroke(12, 3, 12);
        EXPECT_EQ(finger->getCanvas()->getPen()->getDrawStep(), 1);
        if (group == morvaxen_Nail::kPolishGroupPlain) {
            EXPECT_TRUE(salon_test::pixelNear(*polishOf(0), 8, row(12), kClear));
        }
    }
}

// The pattern image is the shape, the colour fills it, both cut to the nail.
TEST_F(SingleFingerTest, PatternInItsColourCutToPatternAndNail) {
    PatternChangedCounter changed;
    model()->setCurPatternId(salon_test::kPatternId, false);
    EXPECT_EQ(changed.count, 0);  // no colour yet
    model()->setCurPatternColorId(salon_test::kPatternColourId, false);
    EXPECT_EQ(changed.count, 1);
    auto image = read(finger->getShow().patternTexture);
    // The 4 x 4 pattern at the nail's centre (8, 12): scale 0.5 moves it by -1 + 0.5 * 2 = 0.
    EXPECT_TRUE(salon_test::pixelNear(*image, 8, row(12), salon_test::kYellow));
    EXPECT_TRUE(salon_test::pixelNear(*image, 8, row(4), kClear));
    EXPECT_TRUE(salon_test::pixelNear(*image, 1, row(12), kClear));

    // The slider on the pattern tab moves it: at 1 by +1 pixel.
    model()->setSingleFingerSelectedMenuOne(morvaxen_Nail::kMenuPattern);
    float value = 1.0f;
    engine::Director::getInstance()->getEventDispatcher()->dispatchTypedCustomEvent("NailControllerPercentChanged", &value);
    EXPECT_FLOAT_EQ(model()->getCurNailPattern().scale, 1.0f);
    EXPECT_FLOAT_EQ(finger->getPatternSprite()->getPositionX(), kNailW / 2 + 1);
    EXPECT_EQ(changed.count, 2);
}

TEST_F(SingleFingerTest, IncompletePatternStaysTransparent) {
    const struct {
        const char* pattern;
        const char* colour;
        const char* what;
    } cases[] = {{"", salon_test::kPatternColourId, "a colour without a pattern"},
                 {salon_test::kPatternWithoutRowId, salon_test::kPatternColourId, "no PatternTemplate row"},
                 {"99999999", salon_test::kPatternColourId, "no Item row"},
                 {salon_test::kPatternId, "99999999", "a colour without Item row"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        finger->getShow().patternTexture->clear(1, 0, 1, 1);
        PatternChangedCounter changed;
        model()->setCurPatternColorId(c.colour, false);
        model()->setCurPatternId(c.pattern, false);
        EXPECT_EQ(changed.count, 0);
        EXPECT_TRUE(salon_test::pixelNear(*read(finger->getShow().patternTexture), 8, row(12), kClear));
    }
}

// The slider while the sticker tab is open and no requirement filter is on changes nothing.
TEST_F(SingleFingerTest, SliderOnTheStickerTabChangesNothing) {
    model()->setSingleFingerSelectedMenuOne(morvaxen_Nail::kMenuSticker);
    model()->setPenSize(0.5f);
    const float scale = model()->getCurNailPattern().scale;
    float value = 0.9f;
    engine::Director::getInstance()->getEventDispatcher()->dispatchTypedCustomEvent("NailControllerPercentChanged", &value);
    EXPECT_FLOAT_EQ(model()->getPenSize(), 0.5f);
    EXPECT_FLOAT_EQ(model()->getCurNailPattern().scale, scale);
    model()->setSingleFingerSelectedMenuOne(morvaxen_Nail::kMenuPolish);
    engine::Director::getInstance()->getEventDispatcher()->dispatchTypedCustomEvent("NailControllerPercentChanged", &value);
    EXPECT_FLOAT_EQ(model()->getPenSize(), 0.9f);
}

ZQSprite* decoration(const char* goodsId) {
    ZQSprite* sprite = ZQSprite::create("swatch/red.png");
    sprite->setUserString(goodsId);
    sprite->setPosition(8, 12);
    return sprite;
}

// An unmoved tap on a sticker records nothing; a jewel drag records one move of goods kind 1.
TEST_F(SingleFingerTest, DecorationMoveSteps) {
    ZQSprite* sticker = decoration(salon_test::kStickerId);
    model()->addStickers(sticker, false);
    ASSERT_EQ(sticker->getParent(), finger->getShow().stickerClip);
    ZQSprite* jewel = decoration(salon_test::kJewelId);
    model()->addJewelry(jewel, false);
    ASSERT_EQ(jewel->getParent(), finger->getShow().jewelClip);
    step(1 / 60.0);
    StepController& steps = scene()->getStepController();

    // The jewel lies over the sticker; move the sticker away first by hand.
    sticker->setPosition(4, 4);
    const size_t before = steps.size();
    engine::input::tap(1, onScreen(4, 4));
    step(1 / 60.0);
    EXPECT_EQ(steps.size(), before);

    engine::input::touchBegan(1, onScreen(8, 12));
    step(1 / 60.0);
    for (float dx = 1; dx <= 6; ++dx) {
        engine::input::touchMoved(1, onScreen(8 + dx, 12));
        step(1 / 60.0);
    }
    engine::input::touchEnded(1, onScreen(14, 12));
    step(1 / 60.0);
    ASSERT_EQ(steps.size(), before + 1);
    EXPECT_NE(jewel->getPosition(), Vec2(8, 12));
    const auto* moved = dynamic_cast<const StickerAndJewelryStepController*>(steps.newest());
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->getGoodsType(), StickerAndJewelryStepController::Jewelry);
    EXPECT_EQ(moved->getChangeType(), StickerAndJewelryStepController::Moved);
    steps.popStep();
    EXPECT_EQ(jewel->getPosition(), Vec2(8, 12));
}

TEST_F(SingleFingerTest, AddStickersOnTheWholeHandPageAddsNothing) {
    model()->setCurPage(morvaxen_Nail::kPageAllHand);
    ZQSprite* sticker = decoration(salon_test::kStickerId);
    model()->addStickers(sticker, false);
    EXPECT_EQ(sticker->getParent(), nullptr);
    EXPECT_EQ(finger->getShow().stickerClip->getChildrenCount(), 0u);
    // Back on the finger page, a finger change shows the finger's stickers.
    model()->setCurPage(morvaxen_Nail::kPageSingleFinger);
    model()->setFingerNum(0);
    EXPECT_EQ(sticker->getParent(), finger->getShow().stickerClip);
}

}  // namespace

namespace {

// A new nail shape: the nail and its highlight load the shape's pictures and both clipping
// nodes are made again on the nail's new texture (they start empty).
TEST_F(SingleFingerTest, NailShapeReplacesTheStencils) {
    model()->addStickers(decoration(salon_test::kStickerId), false);
    engine::ClippingNode* oldClip = finger->getShow().stickerClip;
    model()->setNailShape(2);
    const NailShow& show = finger->getShow();
    EXPECT_NE(show.stickerClip, oldClip);
    EXPECT_EQ(show.stickerClip->getParent(), finger->getNail());
    EXPECT_EQ(show.stickerClip->getLocalZOrder(), 9);
    EXPECT_EQ(show.jewelClip->getLocalZOrder(), 11);
    EXPECT_EQ(show.stickerClip->getChildrenCount(), 0u);
    EXPECT_EQ(finger->getNail()->getSpriteFileName(), "game/nail/nailform_iphone/nailform002.png");
    EXPECT_EQ(static_cast<ZQSprite*>(show.topLayer)->getSpriteFileName(), "game/nail/nailform_iphone/highlights02.png");
    EXPECT_EQ(static_cast<engine::Sprite*>(show.stickerClip->getStencil())->getTexture(), finger->getNail()->getTexture());
    model()->setFingerNum(0);
    EXPECT_EQ(show.stickerClip->getChildrenCount(), 1u);
}

TEST_F(SingleFingerTest, HandSkinLoadsTheFinger) {
    model()->setSkin(2);
    EXPECT_EQ(root->getSpriteFileName(), "game/nail/hand_iphone/finger02.png");
}

// A polish snapshot sent back replaces the finger's polish texture and the paint layer.
TEST_F(SingleFingerTest, PolishStepBackDrawsTheSnapshot) {
    engine::RenderTexture* snapshot = morvaxen::createRenderTexture(engine::Size(kNailW, kNailH));
    snapshot->clear(0, 0, 1, 1);
    engine::Director::getInstance()->getEventDispatcher()->dispatchTypedCustomEvent("NailPolishStepBackListener", snapshot);
    EXPECT_TRUE(salon_test::pixelNear(*polishOf(0), 8, row(12), salon_test::kBlue));
    EXPECT_TRUE(salon_test::pixelNear(*paint(), 8, row(12), salon_test::kBlue));
    EXPECT_TRUE(salon_test::pixelNear(*paint(), 0, 0, kClear));
}

// A finger change shows the new finger's polish and pattern: finger 1 has none, so its
// pattern layer is transparent; back on finger 0 the stored pattern is drawn again.
TEST_F(SingleFingerTest, FingerChangeShowsTheFingersPattern) {
    model()->setCurPatternId(salon_test::kPatternId, false);
    model()->setCurPatternColorId(salon_test::kPatternColourId, false);
    ASSERT_TRUE(salon_test::pixelNear(*read(finger->getShow().patternTexture), 8, row(12), salon_test::kYellow));
    PatternChangedCounter changed;
    model()->setFingerNum(1);
    EXPECT_TRUE(salon_test::pixelNear(*read(finger->getShow().patternTexture), 8, row(12), kClear));
    EXPECT_EQ(changed.count, 0);
    model()->setFingerNum(0);
    EXPECT_TRUE(salon_test::pixelNear(*read(finger->getShow().patternTexture), 8, row(12), salon_test::kYellow));
    EXPECT_EQ(changed.count, 2);  // the colour completes it, the scale places it again
}

}  // namespace
