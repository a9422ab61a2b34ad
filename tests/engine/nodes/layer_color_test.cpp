/*
 * Draws plain and gradient colour layers into small images and compares single pixels with colours
 * worked out by hand or by lerp. The layers sit at the image's bottom-left corner, so low rows of
 * the layer are high row numbers in the image. Expected values combine the layer's colour, its
 * opacity, the blend function and what lies behind it.
 */
#include "engine/nodes/LayerColor.h"
#include "engine/renderer/Image.h"

#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using salon_test::GLNodeTest;
using salon_test::pixelNear;
using salon_test::renderToImage;

namespace {

using LayerColorTest = GLNodeTest;

// The difference b - a is worked out as an int, so it may be negative: lerp(255, 0, 0.25) is 255 -
// 63.75 = 191.25, rounded to 191. Keep t within 0 to 1, or the result no longer fits in eight
// bits.
uint8_t lerp(uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); }

TEST_F(LayerColorTest, FillsItsRectangleWithColourAndOpacity) {
    struct Case {
        const char* name;
        Color4B color;
        BlendFunc blend;
        // Red is 128 in both half-transparent cases: the opacity must weigh the colour once,
        // whichever blend function is set. Weighing it twice would give 64.
        Color4B expected;  // over opaque black
    } cases[] = {
        {"opaque", Color4B(10, 200, 30, 255), BlendFunc::ALPHA_PREMULTIPLIED, Color4B(10, 200, 30, 255)},
        {"half opacity", Color4B(255, 0, 0, 128), BlendFunc::ALPHA_PREMULTIPLIED, Color4B(128, 0, 0, 255)},
        // (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) also weights the alpha: 0.5 * 0.5 + 1 * 0.5
        {"straight blend", Color4B(255, 0, 0, 128), BlendFunc::ALPHA_NON_PREMULTIPLIED, Color4B(128, 0, 0, 191)},
        {"invisible", Color4B(255, 255, 255, 0), BlendFunc::ALPHA_PREMULTIPLIED, Color4B(0, 0, 0, 255)},
    };
    for (const auto& c : cases) {
        // Four wide and three high in an 8 by 8 image, the layer covers columns 0 to 3 and rows 5
        // to 7.
        LayerColor* layer = LayerColor::create(c.color, 4, 3);
        layer->setBlendFunc(c.blend);
        auto image = renderToImage(layer, 8, 8, Color4F(0, 0, 0, 1));
        EXPECT_TRUE(pixelNear(*image, 1, 6, c.expected)) << c.name;             // inside (bottom-left block)
        EXPECT_TRUE(pixelNear(*image, 5, 6, Color4B(0, 0, 0, 255))) << c.name;  // right of it
        EXPECT_TRUE(pixelNear(*image, 1, 3, Color4B(0, 0, 0, 255))) << c.name;  // above it
    }
}

TEST_F(LayerColorTest, WindowSizedByDefaultAndFollowsColourChanges) {
    // The alpha given at creation becomes the layer's opacity, and the other three channels its
    // colour.
    LayerColor* layer = LayerColor::create(Color4B(1, 2, 3, 4));
    EXPECT_EQ(layer->getContentSize(), director()->getWinSize());
    EXPECT_EQ(layer->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(layer->getOpacity(), 4);
    // The layer starts as large as the window and would fill the whole image, so it is shrunk to
    // leave the top-right corner empty.
    layer->changeWidthAndHeight(2, 2);
    layer->setColor(Color3B(0, 0, 255));
    layer->setOpacity(255);
    auto image = renderToImage(layer, 4, 4);
    EXPECT_TRUE(pixelNear(*image, 0, 3, Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(pixelNear(*image, 3, 0, Color4B(0, 0, 0, 0)));
}

TEST_F(LayerColorTest, GradientCornersFollowTheVector) {
    const Color4B start(255, 0, 0, 255), end(0, 0, 255, 255);
    const int size = 16;
    struct Case {
        const char* name;
        Vec2 vector;
        // The end colour's share at a pixel centre (x, y from the bottom-left, in 0..1).
        float (*share)(float x, float y);
    } cases[] = {
        {"down (default)", Vec2(0, -1), [](float, float y) { return 1 - y; }},
        {"right", Vec2(1, 0), [](float x, float) { return x; }},
        {"diagonal", Vec2(1, 1), [](float x, float y) { return (x + y) / 2; }},
    };
    for (const auto& c : cases) {
        // The vector points from the start colour towards the end colour with y up, so (0, -1)
        // puts the start colour at the top.
        LayerGradient* layer = LayerGradient::create(start, end, c.vector);
        layer->setContentSize(Size(size, size));
        auto image = renderToImage(layer, size, size);
        for (int py : {0, 7, 15}) {
            for (int px : {0, 8, 15}) {
                // Samples at the pixel's centre and turns the row upside down. For the downward
                // case at row 0, y is 15.5 / 16 = 0.96875 and t is 0.03125, which gives red 247
                // and blue 8.
                const float t = c.share((px + 0.5f) / size, (size - py - 0.5f) / size);
                EXPECT_TRUE(pixelNear(*image, px, py, Color4B(lerp(255, 0, t), 0, lerp(0, 255, t), 255)))
                    << c.name << " at " << px << "," << py;
            }
        }
    }
}

TEST_F(LayerColorTest, GradientOpacitiesMultiplyTheLayerOpacity) {
    LayerGradient* layer = LayerGradient::create(Color4B(255, 255, 255, 255), Color4B(255, 255, 255, 0), Vec2(1, 0));
    layer->setContentSize(Size(16, 1));
    // The opacities multiply. The first pixel's centre is 1/32 along, so its alpha is 128 * 31/32
    // = 124; the last is 128 * 1/32 = 4. White weighted by alpha gives the same number in all four
    // channels.
    layer->setOpacity(128);
    EXPECT_EQ(layer->getStartOpacity(), 255);
    EXPECT_EQ(layer->getEndOpacity(), 0);
    auto image = renderToImage(layer, 16, 1);
    EXPECT_TRUE(pixelNear(*image, 0, 0, Color4B(124, 124, 124, 124), 3));
    EXPECT_TRUE(pixelNear(*image, 15, 0, Color4B(4, 4, 4, 4), 3));
    // A zero vector has no direction, so it is ignored and the earlier one stays in force.
    layer->setVector(Vec2::ZERO);
    EXPECT_EQ(layer->getVector(), Vec2(1, 0));
}

}  // namespace
