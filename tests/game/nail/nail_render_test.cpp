// The nail layer stack and the polish renderers of CommonInNail, read back from small
// fixtures: a 16 x 24 nail form (opaque core, a one-pixel soft edge, transparent 3 x 3
// corners) and 4 x 4 swatches.
#include "game/nail/CommonInNail.h"

#include "framework/sprite/ZQSprite.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/StepController.h"
#include "game/nail/NailShow.h"
#include "support/ConfigTestScope.h"
#include "support/GLTest.h"
#include "support/ImageFolder.h"
#include "support/NailRenderFixture.h"

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/RenderTexture.h"

#include <gtest/gtest.h>

namespace {

using engine::Color4B;
using salon_test::kNailEdge;
using salon_test::kNailH;
using salon_test::kNailW;

const Color4B kMagenta(255, 0, 255, 255);
const Color4B kClear(0, 0, 0, 0);

class NailRenderTest : public salon_test::NailRenderFixture {
protected:
    engine::RenderTexture* filled(int width, int height, const Color4B& colour = kMagenta) {
        engine::RenderTexture* texture = engine::RenderTexture::create(width, height);
        texture->clear(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
        return texture;
    }
};

// Empty id keeps, unknown id clears, a whole-hand design (type 14) keeps; the three fills.
TEST_F(NailRenderTest, RenderNailPolishByItemType) {
    const struct {
        const char* id;
        const char* what;
        int x, y;  // top-down pixel of the 16 x 24 texture
        Color4B expected;
    } cases[] = {
        {"", "empty id keeps", 8, 12, kMagenta},
        {"99999999", "unknown id clears", 8, 12, kClear},
        {salon_test::kWholeHandId, "type 14 keeps", 8, 12, kMagenta},
        {salon_test::kPlainId, "plain fills", 8, 12, salon_test::kRed},
        {salon_test::kTextureId, "texture polish inside its picture", 8, 11, salon_test::kBlue},
        {salon_test::kTextureId, "texture polish transparent outside", 8, 2, kClear},
        {salon_test::kTextureId, "texture polish transparent in the corner", 0, 0, kClear},
        {salon_test::kGradientId, "gradient in the core", 8, 12, salon_test::kGreen},
        {salon_test::kGradientId, "gradient keeps the soft edge", 0, 12, Color4B(0, kNailEdge, 0, kNailEdge)},
        {salon_test::kGradientId, "no gradient in the corners", 0, 0, kClear},
        {salon_test::kBrokenPlainId, "a picture that does not load leaves it transparent", 8, 12, kClear},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::RenderTexture* texture = filled(kNailW, kNailH);
        common()->renderNailPolish(texture, c.id);
        auto image = read(texture);
        EXPECT_TRUE(salon_test::pixelNear(*image, c.x, c.y, c.expected));
    }
}

// The plain picture is scaled by 25 about its centre, left at the origin: it covers the
// texture from its origin up to 12.5 times its size (50 pixels for a 4 x 4 swatch).
TEST_F(NailRenderTest, PlainPolishFillsFromTheOrigin) {
    engine::RenderTexture* texture = filled(64, 64);
    common()->renderNailPolish(texture, salon_test::kPlainId);
    auto image = read(texture);
    EXPECT_TRUE(salon_test::pixelNear(*image, 48, 63 - 48, salon_test::kRed));
    EXPECT_TRUE(salon_test::pixelNear(*image, 52, 63 - 10, kClear));
    EXPECT_TRUE(salon_test::pixelNear(*image, 10, 63 - 52, kClear));
}

TEST_F(NailRenderTest, NailShowStacksFiveLayers) {
    for (bool withHighlight : {true, false}) {
        SCOPED_TRACE(withHighlight);
        ZQSprite* nail = newNail();
        NailShow show;
        common()->initNailShow(nail, show, withHighlight);
        ASSERT_TRUE(show.paintTexture && show.patternTexture && show.stickerClip && show.topLayer && show.jewelClip);
        EXPECT_EQ(show.paintTexture->getLocalZOrder(), 1);
        EXPECT_EQ(show.patternTexture->getLocalZOrder(), 3);
        EXPECT_EQ(show.stickerClip->getLocalZOrder(), 9);
        EXPECT_EQ(show.topLayer->getLocalZOrder(), 10);
        EXPECT_EQ(show.jewelClip->getLocalZOrder(), 11);
        for (engine::Node* layer : {static_cast<engine::Node*>(show.paintTexture),
                                    static_cast<engine::Node*>(show.patternTexture), show.topLayer})
            EXPECT_EQ(layer->getParent(), nail);
        // The textures take the big-nail template's size (here 16 x 24, the nail form's).
        EXPECT_EQ(show.paintTexture->getTexture()->getPixelsWide(), kNailW);
        EXPECT_EQ(show.patternTexture->getTexture()->getPixelsHigh(), kNailH);
        auto* stencil = dynamic_cast<engine::Sprite*>(show.stickerClip->getStencil());
        ASSERT_NE(stencil, nullptr);
        EXPECT_EQ(stencil->getTexture(), nail->getTexture());
        EXPECT_FLOAT_EQ(show.jewelClip->getAlphaThreshold(), 0.5f);
        auto* highlight = dynamic_cast<ZQSprite*>(show.topLayer);
        EXPECT_EQ(highlight != nullptr, withHighlight);
        if (highlight) {
            EXPECT_EQ(highlight->getSpriteFileName(), "game/nail/nailform_iphone/highlights01.png");
            EXPECT_EQ(highlight->getAnchorPoint(), engine::Vec2::ZERO);
        } else {
            EXPECT_NE(dynamic_cast<engine::RenderTexture*>(show.topLayer), nullptr);
        }
    }
}

// Stickers show only where the nail image is at least half opaque: the core, not the soft
// edge or the corners (through a target with a stencil buffer).
TEST_F(NailRenderTest, StickerClipFollowsTheNailForm) {
    ZQSprite* nail = newNail();
    nail->setAnchorPoint(engine::Vec2::ZERO);  // the clip is drawn where the nail puts it
    NailShow show;
    common()->initNailShow(nail, show, true);
    engine::Sprite* sticker = engine::Sprite::createWithTexture(salon_test::newSolidTexture(salon_test::kRed, 16, 24).get());
    sticker->setAnchorPoint(engine::Vec2::ZERO);
    show.stickerClip->addChild(sticker);
    show.stickerClip->onEnter();
    auto image = salon_test::renderToImageWithStencil(show.stickerClip, kNailW, kNailH);
    show.stickerClip->onExit();
    EXPECT_TRUE(salon_test::pixelNear(*image, 8, 12, salon_test::kRed));
    EXPECT_TRUE(salon_test::pixelNear(*image, 0, 12, kClear));  // soft edge, alpha 0.4
    EXPECT_TRUE(salon_test::pixelNear(*image, 0, 0, kClear));
}

TEST_F(NailRenderTest, MissingHighlightLeavesAnEmptyTopLayer) {
    model()->setNailShape(9);  // no highlight of shape 9 anywhere
    ZQSprite* nail = newNail();
    NailShow show;
    common()->initNailShow(nail, show, true);
    ASSERT_NE(show.topLayer, nullptr);
    auto image = salon_test::renderToImage(show.topLayer, kNailW, kNailH);
    EXPECT_TRUE(salon_test::pixelNear(*image, 8, 12, kClear));
}

}  // namespace

namespace {

// A finished brush stroke becomes the finger's polish without clearing its texture; the undo
// step it records brings the previous polish back.
TEST_F(NailRenderTest, PaintedStrokeKeepsTheFingersTexture) {
    for (int i = 0; i < 5; ++i)
        model()->getDrawRenders().emplace_back(engine::RenderTexture::create(kNailW, kNailH));
    model()->setFingerNum(0);
    model()->setCurNailPolish(salon_test::kPlainId, false);
    engine::RenderTexture* texture = model()->getDrawRenders()[0].get();
    texture->clear(0, 0, 1, 1);  // the stroke
    const size_t steps = scene()->getStepController().size();
    model()->setCurNailPolishPainted();
    EXPECT_EQ(model()->getCurNailPolish(), "");
    EXPECT_EQ(scene()->getStepController().size(), steps + 1);
    EXPECT_TRUE(salon_test::pixelNear(*read(texture), 8, 12, salon_test::kBlue));
    scene()->getStepController().popStep();
    EXPECT_EQ(model()->getCurNailPolish(), salon_test::kPlainId);
}

}  // namespace
