// The nail views' drawing helpers, checked by reading pixels back: render texture sizes, the
// clipping mask's alpha threshold (through a target with a stencil buffer), drawing a render
// texture into another, the slider rule that places a pattern, and sprite copies.
#include "game/nail/NailDrawing.h"

#include "config/NailDesignTables.h"
#include "support/GLTest.h"

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Color4B;

// Draws solid textures a few pixels wide through the morvaxen helpers and reads single pixels
// back, so each expected colour tells where an image landed or whether it was clipped. Render
// textures are read with read(), while the clipping tests draw a node into an image directly, with
// or without a stencil buffer. Pixel rows count from the top of the image although nodes are
// placed from the bottom left, which matters in all checks of a lower or upper half. The pattern
// and sprite copy tests need no pixels and compare node properties.
const Color4B kRed(255, 0, 0, 255);
const Color4B kClear(0, 0, 0, 0);

class NailDrawingTest : public salon_test::GLNodeTest {
protected:
    // newImage hands over a new image, and adopt takes that reference without adding another, so
    // the image is freed with the RefPtr. The argument true flips the rows, which puts the top of
    // the picture at row 0.
    engine::RefPtr<engine::Image> read(engine::RenderTexture* texture) {
        return engine::RefPtr<engine::Image>::adopt(texture->newImage(true));
    }
};

TEST_F(NailDrawingTest, RenderTextureSizeDropsFractions) {
    engine::RenderTexture* texture = morvaxen::createRenderTexture(engine::Size(120.9f, 80.2f));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getTexture()->getPixelsWide(), 120);
    EXPECT_EQ(texture->getTexture()->getPixelsHigh(), 80);
    EXPECT_EQ(texture->getSprite()->getAnchorPoint(), engine::Vec2::ZERO);
    // A width of 0.9 is cut to 0, and a texture without width is refused with null, so callers
    // have to check the result.
    EXPECT_EQ(morvaxen::createRenderTexture(engine::Size(0.9f, 10)), nullptr);
}

// A 4 x 4 stencil of one alpha over a red child: the child shows only where the alpha reaches
// the threshold 0.5.
TEST_F(NailDrawingTest, ClippingNodeShowsFromHalfAlpha) {
    // The alphas sit just either side of the threshold: 130 / 255 is about 0.51 and shows the
    // child, 125 / 255 is about 0.49 and hides it.
    const struct {
        uint8_t alpha;
        bool shown;
    } cases[] = {{130, true}, {125, false}, {255, true}, {0, false}};  // 0.51, 0.49
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alpha));
        engine::RefPtr<engine::Texture2D> stencilTexture =
            salon_test::newSolidTexture(Color4B(255, 255, 255, c.alpha), 4, 4);
        engine::ClippingNode* clip = morvaxen::createClippingNode(engine::Sprite::createWithTexture(stencilTexture.get()));
        ASSERT_NE(clip, nullptr);
        // The helper moves the stencil's anchor to its bottom left corner. With a sprite's usual
        // centre anchor the stencil would cover only a quarter of the 4 x 4 target.
        EXPECT_EQ(clip->getStencil()->getAnchorPoint(), engine::Vec2::ZERO);
        engine::Sprite* sticker = engine::Sprite::createWithTexture(salon_test::newSolidTexture(kRed, 4, 4).get());
        sticker->setAnchorPoint(engine::Vec2::ZERO);
        clip->addChild(sticker);
        // The node is in no running scene, so the test enters and leaves it by hand around the
        // drawing.
        clip->onEnter();
        auto image = salon_test::renderToImageWithStencil(clip, 4, 4);
        clip->onExit();
        ASSERT_TRUE(image);
        EXPECT_TRUE(salon_test::pixelNear(*image, 1, 1, c.shown ? kRed : kClear));
    }
}

// Without a stencil buffer the clipping node cannot clip: the plain readback shows the child.
TEST_F(NailDrawingTest, PlainReadbackDrawsClippingUnclipped) {
    // A wholly transparent stencil lets nothing through, so a red pixel can only mean that no
    // clipping took place.
    engine::Sprite* stencil = engine::Sprite::createWithTexture(salon_test::newSolidTexture(kClear, 4, 4).get());
    engine::ClippingNode* clip = morvaxen::createClippingNode(stencil);
    engine::Sprite* sticker = engine::Sprite::createWithTexture(salon_test::newSolidTexture(kRed, 4, 4).get());
    sticker->setAnchorPoint(engine::Vec2::ZERO);
    clip->addChild(sticker);
    clip->onEnter();
    auto plain = salon_test::renderToImage(clip, 4, 4);
    auto clipped = salon_test::renderToImageWithStencil(clip, 4, 4);
    clip->onExit();
    EXPECT_TRUE(salon_test::pixelNear(*plain, 1, 1, kRed));
    EXPECT_TRUE(salon_test::pixelNear(*clipped, 1, 1, kClear));
}

// A render texture placed away from the world origin is drawn from the target's origin with
// the blend asked for; its own blend comes back and it is left at (0, 0).
TEST_F(NailDrawingTest, VisitRenderTextureRestoresBlendAndLeavesTextureAtOrigin) {
    engine::RefPtr<engine::Node> parent = engine::Node::create();
    // Together with the source's own (7, 9) this puts it at (37, 49) in the world, outside the 8 x
    // 8 target. Red appears in the target only if the helper ignores both offsets.
    parent->setPosition(30, 40);
    engine::RenderTexture* source = morvaxen::createRenderTexture(engine::Size(4, 4));
    parent->addChild(source);
    source->setPosition(7, 9);
    source->clear(1, 0, 0, 1);
    const engine::BlendFunc before = source->getSprite()->getBlendFunc();

    engine::RenderTexture* target = morvaxen::createRenderTexture(engine::Size(8, 8));
    target->beginWithClear(0, 0, 1, 1);
    morvaxen::visitRenderTexture(source, engine::BlendFunc::DISABLE);
    target->end();
    // Runs the queued draws, so the checks below see the source as it is after drawing and not
    // just after queueing.
    engine::Renderer::current()->render();

    EXPECT_EQ(source->getSprite()->getBlendFunc(), before);
    EXPECT_EQ(source->getPosition(), engine::Vec2::ZERO);
    auto image = read(target);
    // The 4 x 4 source fills columns 0 to 3 and the lowest four rows, which are rows 4 to 7 from
    // the top. So (1, 6) lies inside it, and (6, 1) keeps the blue of the clear.
    EXPECT_TRUE(salon_test::pixelNear(*image, 1, 6, kRed));                    // bottom-left quarter
    EXPECT_TRUE(salon_test::pixelNear(*image, 6, 1, Color4B(0, 0, 255, 255)));  // top-right untouched
}

// visitSprite with flipY draws a render texture's image upright; renderRenderTexture copies
// one render texture into another, clearing the target first.
TEST_F(NailDrawingTest, VisitSpriteFlipsRenderTextureImages) {
    engine::RenderTexture* source = morvaxen::createRenderTexture(engine::Size(4, 4));
    source->beginWithClear(0, 0, 0, 0);
    // Only the lower two of the four rows become red, so the image differs from its mirror image
    // and a wrong flip shows up.
    engine::Sprite* bottom = engine::Sprite::createWithTexture(salon_test::newSolidTexture(kRed, 4, 2).get());
    bottom->setAnchorPoint(engine::Vec2::ZERO);
    bottom->visit();
    source->end();
    engine::Renderer::current()->render();

    engine::RenderTexture* target = morvaxen::createRenderTexture(engine::Size(4, 4));
    for (bool flip : {true, false}) {
        // Both passes share one target. Without this clear, red left by the flipped pass would
        // still be in row 3 when the second pass expects it empty.
        target->beginWithClear(0, 0, 0, 0);
        morvaxen::visitSprite(source->getSprite(), engine::BlendFunc::DISABLE, flip);
        target->end();
        auto image = read(target);
        // Flipped, the red half is back at the bottom, in row 3; unflipped, the picture is upside
        // down and the red is in row 0.
        EXPECT_TRUE(salon_test::pixelNear(*image, 1, flip ? 3 : 0, kRed)) << flip;
        EXPECT_TRUE(salon_test::pixelNear(*image, 1, flip ? 0 : 3, kClear)) << flip;
    }

    engine::RenderTexture* copy = morvaxen::createRenderTexture(engine::Size(4, 4));
    // Blue beforehand, so that the transparent pixel expected in row 0 proves the helper cleared
    // the target and did not just draw over it.
    copy->clear(0, 0, 1, 1);
    morvaxen::renderRenderTexture(copy, source);
    auto image = read(copy);
    EXPECT_TRUE(salon_test::pixelNear(*image, 1, 3, kRed));
    EXPECT_TRUE(salon_test::pixelNear(*image, 1, 0, kClear));
}

// A sliding pattern moves by -MinMove + p * (MinMove + MaxMove) from where it stands. From x = 100
// with 20 and 30, p = 0 gives 80, p = 0.5 gives 105 and p = 1 gives 130. A scaling pattern instead
// has its scale set to MinScale + p * (MaxScale - MinScale).
TEST_F(NailDrawingTest, PatternPercentSlidesOrScales) {
    PatternTemplate slide;
    slide.IsMove = 1;
    slide.IsMove4X = 1;
    slide.MinMove = 20;
    slide.MaxMove = 30;
    const struct {
        float p, x;
    } slides[] = {{0.0f, 80}, {0.5f, 105}, {1.0f, 130}};
    for (const auto& c : slides) {
        // Each case needs a new sprite at the start position, since the move adds to the current
        // one.
        engine::Sprite* sprite = engine::Sprite::create();
        sprite->setPosition(100, 50);
        morvaxen::refreshPatternPercent(slide, sprite, c.p);
        EXPECT_FLOAT_EQ(sprite->getPositionX(), c.x) << c.p;
        EXPECT_FLOAT_EQ(sprite->getPositionY(), 50);
        EXPECT_FLOAT_EQ(sprite->getScaleX(), 1);
    }
    engine::Sprite* twice = engine::Sprite::create();
    twice->setPosition(100, 50);
    morvaxen::refreshPatternPercent(slide, twice, 0.5f);
    morvaxen::refreshPatternPercent(slide, twice, 0.5f);
    // Each call at 0.5 adds 5, so x goes from 100 to 105 to 110. A caller following a slider has
    // to restore the start position before each call.
    EXPECT_FLOAT_EQ(twice->getPositionX(), 110);  // moved again from where it was

    PatternTemplate scale;
    scale.IsScale4X = 1;
    scale.IsScale4Y = 1;
    scale.MinScale = 0.5f;
    scale.MaxScale = 1.5f;
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setPosition(100, 50);
    morvaxen::refreshPatternPercent(scale, sprite, 0.5f);
    // Halfway between 0.5 and 1.5 is 1, and the position stays put because no move flag is set.
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 1);
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(100, 50));
    scale.IsScale4Y = 2;  // only the value 1 sets a flag
    sprite->setScale(3);
    morvaxen::refreshPatternPercent(scale, sprite, 1.0f);
    // The scale is replaced, not multiplied: x goes from 3 to 1.5, while y, whose flag is 2, keeps
    // its 3.
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 3);
}

TEST_F(NailDrawingTest, SpriteCopyKeepsPlacement) {
    engine::RefPtr<engine::Texture2D> texture = salon_test::newSolidTexture(kRed, 4, 4);
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture.get());
    // The values set here differ from a new sprite's defaults, so a property the copy leaves out
    // fails its check.
    sprite->setAnchorPoint(engine::Vec2(0.25f, 1));
    sprite->setPosition(12, -3);
    sprite->setLocalZOrder(7);
    sprite->setRotation(33);
    sprite->setScale(1.75f);
    engine::Sprite* copy = morvaxen::createSpriteBySprite(sprite);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, sprite);
    // The copy shares the texture object; the pixels are not duplicated.
    EXPECT_EQ(copy->getTexture(), texture.get());
    EXPECT_EQ(copy->getAnchorPoint(), sprite->getAnchorPoint());
    EXPECT_EQ(copy->getPosition(), sprite->getPosition());
    EXPECT_EQ(copy->getLocalZOrder(), 7);
    EXPECT_FLOAT_EQ(copy->getRotation(), 33);
    EXPECT_FLOAT_EQ(copy->getScale(), 1.75f);
    EXPECT_EQ(morvaxen::createSpriteBySprite(nullptr), nullptr);
}

}  // namespace
