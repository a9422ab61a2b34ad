/*
 * Draws small sprites with each effect into an offscreen image and compares single pixels with
 * colours worked out by hand or by plain arithmetic on the CPU. The blend effects that take a mask
 * run through one table-driven test; tint, blurs, mosaic, program sharing and blend equation have
 * tests of their own. A typical test makes solid textures, creates the sprite from one, sets its
 * parameters, renders and then reads pixels. Sprites are raw pointers, while the textures and
 * images made here sit in RefPtr locals that last until the test ends.
 */
#include "framework/paint/ZQGraphics.h"
#include "framework/sprite/ZQSpriteBlendEquation.h"
#include "framework/sprite/ZQSpriteShaderEffects.h"

#include "support/GLTest.h"

#include "engine/nodes/Sprite.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using engine::Color4B;
using engine::RefPtr;
using engine::Texture2D;
using engine::Vec2;
using salon_test::pixelNear;
using salon_test::renderToImage;

namespace {

// The three channels differ, and 200 lies above half while 100 and 50 lie below, so Overlay goes
// through both of its branches. In HSL terms the colour has saturation 0.6 and lightness 0.49,
// which the tint test relies on.
const Color4B kSample(200, 100, 50, 255);

RefPtr<Texture2D> solid(const Color4B& colour, int size = 4) { return salon_test::newSolidTexture(colour, size, size); }

// A size x size texture of black with one white texel at the centre, sampled without filtering.
RefPtr<Texture2D> dot(int size) {
    std::vector<unsigned char> bytes;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Integer division puts the white texel at index 4 for size 9, with four black texels
            // on every side. An even size has no middle texel, so the spread would no longer be
            // symmetric.
            const unsigned char v = x == size / 2 && y == size / 2 ? 255 : 0;
            bytes.insert(bytes.end(), {v, v, v, 255});
        }
    engine::Image image;
    image.initWithRawData(bytes.data(), bytes.size(), size, size, 8, true);
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    texture->initWithImage(&image);
    // Nearest sampling keeps the white from leaking into neighbouring texels. The blur test
    // expects exact zeros between sample positions, and linear filtering could turn those grey.
    texture->setAliasTexParameters();
    return texture;
}

// Puts the lower-left corner at (0, 0), so a sprite as large as the image fills it exactly.
// Returning the same pointer type lets a create call be wrapped and the effect's own setters still
// be used on the result.
template <typename T>
T* atOrigin(T* sprite) {
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(Vec2::ZERO);
    return sprite;
}

// Clamps to 0..1 before scaling, so a formula that strays slightly outside cannot wrap around in
// the cast. Halves round up: 0.5 gives 127.5 and so 128.
uint8_t byte(double v) { return static_cast<uint8_t>(std::lround(std::min(std::max(v, 0.0), 1.0) * 255)); }

// The expected colour of a per-channel blend of kSample with a mask colour.
Color4B blendOf(const Color4B& mask, const std::function<double(double, double)>& f) {
    // Works on one channel at a time with both inputs scaled to 0..1. For Multiply the red channel
    // is 200/255 x 128/255, which comes back as 100.
    auto channel = [&](uint8_t t, uint8_t m) { return byte(f(t / 255.0, m / 255.0)); };
    return Color4B(channel(kSample.r, mask.r), channel(kSample.g, mask.g), channel(kSample.b, mask.b), 255);
}

// One row of the mask table. It holds a factory and plain colours rather than sprites or textures,
// because gtest builds the table while registering tests, before a fixture has set anything up.
struct MaskCase {
    const char* name;
    std::function<ZQSpriteShader*(Texture2D*)> make;
    Color4B texture, mask, expected;
};

class ZQShaderMaskTest : public salon_test::GLNodeTest, public ::testing::WithParamInterface<MaskCase> {};
using ZQShaderTest = salon_test::GLNodeTest;

// Covers a middle value and both extremes: 255 leaves a channel unchanged under Multiply and 0
// clears it. With kSample, Multiply gives (100, 100, 0), Screen (228, 255, 50) and Overlay (200,
// 200, 0).
const Color4B kMask(128, 255, 0, 255);

std::vector<MaskCase> maskCases() {
    // Each lambda returns the base class pointer, so a single test body can set the mask and
    // render without knowing which effect it holds.
    auto multiply = [](Texture2D* t) -> ZQSpriteShader* { return ZQSpriteShaderMultiply::createWithTexture(t); };
    auto screen = [](Texture2D* t) -> ZQSpriteShader* { return ZQSpriteShaderScreen::createWithTexture(t); };
    auto overlay = [](Texture2D* t) -> ZQSpriteShader* { return ZQSpriteShaderOverlay::createWithTexture(t); };
    auto hue = [](Texture2D* t) -> ZQSpriteShader* { return ZQSpriteShaderHue::createWithTexture(t); };
    auto saturation = [](Texture2D* t) -> ZQSpriteShader* { return ZQSpriteShaderSaturation::createWithTexture(t); };
    auto color = [](Texture2D* t) -> ZQSpriteShader* { return ZQSpriteShaderColor::createWithTexture(t); };
    auto luminosity = [](Texture2D* t) -> ZQSpriteShader* { return ZQSpriteShaderLuminosity::createWithTexture(t); };
    // Pure red and green have saturation 1 and lightness 0.5, and a grey has saturation 0, which
    // makes the HSL rows easy to check. Color on grey 128 keeps lightness 128/255: the high
    // channel reaches 255 and the low ones are 2 x 128 - 255 = 1. Luminosity from dark 64 doubles
    // to 128 in red and leaves 0 elsewhere.
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), grey(128, 128, 128, 255), dark(64, 64, 64, 255);
    // Alpha 0 marks a place the mask does not cover. The four HSL effects must then give back the
    // sprite's own colour instead of taking hue or lightness from transparent black.
    const Color4B clear(0, 0, 0, 0);
    return {
        {"Multiply", multiply, kSample, kMask, blendOf(kMask, [](double t, double m) { return t * m; })},
        {"Screen", screen, kSample, kMask, blendOf(kMask, [](double t, double m) { return 1 - (1 - t) * (1 - m); })},
        {"Overlay", overlay, kSample, kMask,
         blendOf(kMask, [](double t, double m) { return t < 0.5 ? 2 * t * m : 1 - 2 * (1 - t) * (1 - m); })},
        {"HueTakesTheMasksHue", hue, red, green, green},
        {"SaturationTakesTheMasksSaturation", saturation, red, grey, Color4B(128, 128, 128, 255)},
        {"ColorKeepsTheLightness", color, grey, red, Color4B(255, 1, 1, 255)},
        {"LuminosityTakesTheMasksLightness", luminosity, red, dark, Color4B(128, 0, 0, 255)},
        {"HueWhereTheMaskIsClear", hue, kSample, clear, kSample},
        {"ColorWhereTheMaskIsClear", color, kSample, clear, kSample},
        {"SaturationWhereTheMaskIsClear", saturation, kSample, clear, kSample},
        {"LuminosityWhereTheMaskIsClear", luminosity, kSample, clear, kSample},
    };
}

}  // namespace

// Both textures are one flat colour, so a single pixel away from the border stands for the whole
// picture, whatever the filtering or orientation.
TEST_P(ZQShaderMaskTest, BlendsWithTheMask) {
    const MaskCase& c = GetParam();
    RefPtr<Texture2D> texture = solid(c.texture);
    RefPtr<Texture2D> mask = solid(c.mask);
    ZQSpriteShader* sprite = atOrigin(c.make(texture.get()));
    ASSERT_NE(sprite, nullptr);
    sprite->setMaskTexture(mask.get());
    RefPtr<engine::Image> image = renderToImage(sprite, 4, 4);
    EXPECT_TRUE(pixelNear(*image, 1, 2, c.expected));
}

// The row name becomes part of the test name, so it has to be unique in the table and made of
// letters and digits only, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Table, ZQShaderMaskTest, ::testing::ValuesIn(maskCases()),
                         [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

// With no mask colour set the tint is black, whose lightness of 0 multiplies everything down to
// black. Setting the luminosity scale to 0 later must give the same black even though the tint is
// red by then.
TEST_F(ZQShaderTest, TintDefaultsToBlackAndScalesApply) {
    RefPtr<Texture2D> texture = solid(kSample);
    ZQSpriteShaderColorHSL* sprite = atOrigin(ZQSpriteShaderColorHSL::createWithTexture(texture.get()));
    RefPtr<engine::Image> image = renderToImage(sprite, 4, 4);
    EXPECT_TRUE(pixelNear(*image, 1, 1, Color4B(0, 0, 0, 255)));

    // Red's hue, saturation 1 x 0.6 (the texture's), lightness 0.49 (the texture's) x 0.5
    // (red's): f2 = 0.245 x 1.6, f1 = 2 x 0.245 - f2.
    sprite->setMaskColor(engine::Color3B(255, 0, 0));
    image = renderToImage(sprite, 4, 4);
    EXPECT_TRUE(pixelNear(*image, 1, 1, Color4B(100, 25, 25, 255)));
    sprite->setLuminosityScale(0);
    image = renderToImage(sprite, 4, 4);
    EXPECT_TRUE(pixelNear(*image, 1, 1, Color4B(0, 0, 0, 255)));
}

// A radius of zero or less and a sample number of 1 are ignored, leaving the last good value in
// place. That leaves radius 6 and the default 3 samples, and so a step of 6 / 3 = 2 texels.
TEST_F(ZQShaderTest, BlurParameterGuardsAndSampleSpacing) {
    RefPtr<Texture2D> texture = dot(9);
    ZQSpriteShaderBlur* sprite = atOrigin(ZQSpriteShaderBlur::createWithTexture(texture.get()));
    EXPECT_FLOAT_EQ(sprite->getBlurRadius(), 5);
    EXPECT_FLOAT_EQ(sprite->getBlurSampleNum(), 3);
    sprite->setBlurRadius(6);
    sprite->setBlurSampleNum(1);
    sprite->setBlurRadius(0);
    sprite->setBlurRadius(-2);
    EXPECT_FLOAT_EQ(sprite->getBlurRadius(), 6);
    EXPECT_FLOAT_EQ(sprite->getBlurSampleNum(), 3);
    EXPECT_FLOAT_EQ(sprite->getBlurSampleStep(), 2);

    // Samples at -4, -2, 0, 2, 4 texels, weights (6 - |x|)(6 - |y|), 324 in all.
    RefPtr<engine::Image> image = renderToImage(sprite, 9, 9);
    const auto grey = [](double v) { return Color4B(byte(v), byte(v), byte(v), 255); };
    // The weights along one axis are 2, 4, 6, 4, 2, which add up to 18, and 18 x 18 = 324. The
    // centre pixel meets the dot at offset (0, 0), weight 6 x 6; pixel (6, 4) at two texels,
    // weight 4 x 6; pixel (2, 0) at two and four, weight 4 x 2.
    EXPECT_TRUE(pixelNear(*image, 4, 4, grey(36.0 / 324)));
    EXPECT_TRUE(pixelNear(*image, 6, 4, grey(24.0 / 324)));
    EXPECT_TRUE(pixelNear(*image, 2, 0, grey(8.0 / 324)));
    // One texel from the dot falls between the samples, which step by two, so nothing white is
    // picked up.
    EXPECT_TRUE(pixelNear(*image, 5, 4, grey(0)));
    EXPECT_TRUE(pixelNear(*image, 4, 3, grey(0)));

    // Many samples still reach both sides: the dot spreads 3 texels left and right.
    sprite->setBlurRadius(4);
    // Radius 4 over 40 samples makes a step of only 0.1 texel. Pixels 1 and 7 are three texels
    // from the dot at 4, so both light up only if sampling runs the full way in both directions.
    sprite->setBlurSampleNum(40);
    image = renderToImage(sprite, 9, 9);
    EXPECT_GT(ZQGraphics::getImagePointColor(image.get(), 1, 4).r, 0);
    EXPECT_GT(ZQGraphics::getImagePointColor(image.get(), 7, 4).r, 0);
}

// Averaging equal colours gives that colour back only when the weights add up to one; otherwise
// the pixel would come out darker or brighter.
TEST_F(ZQShaderTest, QuickBlurSpreadsASolidColourUnchanged) {
    RefPtr<Texture2D> texture = solid(kSample, 8);
    ZQSpriteShaderBlurQuick* sprite = atOrigin(ZQSpriteShaderBlurQuick::createWithTexture(texture.get()));
    RefPtr<engine::Image> image = renderToImage(sprite, 8, 8);
    EXPECT_TRUE(pixelNear(*image, 4, 4, kSample));
}

TEST_F(ZQShaderTest, MosaicIgnoresTheVertexColour) {
    RefPtr<Texture2D> texture = solid(kSample, 8);
    ZQSpriteShaderMosaic* sprite = atOrigin(ZQSpriteShaderMosaic::createWithTexture(texture.get()));
    // Zero is refused and the default of 12 stays.
    sprite->setMosaic(0);
    EXPECT_FLOAT_EQ(sprite->getMosaic(), 12);
    sprite->setMosaic(4);
    // Half opacity and a blue tint would change the picture of an ordinary sprite. The mosaic must
    // still show the plain texture colour at full alpha.
    sprite->setOpacity(128);
    sprite->setColor(engine::Color3B(0, 0, 255));
    RefPtr<engine::Image> image = renderToImage(sprite, 8, 8);
    EXPECT_TRUE(pixelNear(*image, 3, 3, kSample));
    EXPECT_TRUE(pixelNear(*image, 6, 6, kSample));

    // Cells wider than what one fragment samples, or of a fractional size, keep the colour.
    for (float cell : {80.0f, 2.5f}) {
        sprite->setMosaic(cell);
        image = renderToImage(sprite, 8, 8);
        EXPECT_TRUE(pixelNear(*image, 3, 3, kSample)) << cell;
    }
}

// Sharing covers the compiled program only. Were the program state shared as well, a mask or
// parameter set on one sprite would show up on the others.
TEST_F(ZQShaderTest, SpritesOfOneEffectShareOneProgram) {
    RefPtr<Texture2D> texture = solid(kSample);
    ZQSpriteShaderScreen* first = ZQSpriteShaderScreen::createWithTexture(texture.get());
    ZQSpriteShaderScreen* second = ZQSpriteShaderScreen::createWithTexture(texture.get());
    ZQSpriteShaderMultiply* other = ZQSpriteShaderMultiply::createWithTexture(texture.get());
    EXPECT_EQ(first->getGLProgram(), second->getGLProgram());
    EXPECT_EQ(first->getGLProgram(), ZQSpriteShader::getShader("screen"));
    EXPECT_EQ(ZQSpriteShaderScreen::getShader(), ZQSpriteShader::getShader("screen"));
    EXPECT_NE(first->getGLProgram(), other->getGLProgram());
    EXPECT_NE(first->getGLProgramState(), second->getGLProgramState()) << "each sprite has its own uniforms";
}

TEST_F(ZQShaderTest, EachSpriteKeepsItsOwnMask) {
    RefPtr<Texture2D> texture = solid(kSample);
    RefPtr<Texture2D> black = solid(Color4B(0, 0, 0, 255));
    RefPtr<Texture2D> white = solid(Color4B(255, 255, 255, 255));
    ZQSpriteShaderMultiply* dark = atOrigin(ZQSpriteShaderMultiply::createWithTexture(texture.get()));
    ZQSpriteShaderMultiply* light = ZQSpriteShaderMultiply::createWithTexture(texture.get());
    light->setAnchorPoint(Vec2::ZERO);
    light->setPosition(Vec2(4, 0));
    dark->setMaskTexture(black.get());
    light->setMaskTexture(white.get());
    // Both sprites are drawn in one pass with the same program, black mask first. Multiplying by
    // black gives 0 and by white leaves kSample, so a mask carried over from one sprite to the
    // other would show in one of the two pixels.
    engine::Node* both = engine::Node::create();
    both->addChild(dark);
    both->addChild(light);
    RefPtr<engine::Image> image = renderToImage(both, 8, 4);
    EXPECT_TRUE(pixelNear(*image, 1, 1, Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(pixelNear(*image, 5, 1, kSample));
}

// Reverse subtract takes the source away from what is already drawn. The background of 200 loses
// 50 to the sprite and 50 to its child, leaving 100; a child drawn in add mode would give 200
// instead. Alpha drops from 255 to 0 and is clamped there.
TEST_F(ZQShaderTest, ReverseSubtractAppliesToChildrenAndIsUndoneAfter) {
    RefPtr<Texture2D> texture = solid(Color4B(50, 50, 50, 255));
    auto* sprite = engine::autoreleased(new ZQSpriteBlendEquation());
    ASSERT_TRUE(sprite->initWithTexture(texture.get()));
    atOrigin(sprite);
    sprite->setBlendFunc(engine::BlendFunc::ADDITIVE_PREMULTIPLIED);
    engine::Sprite* child = atOrigin(engine::Sprite::createWithTexture(texture.get()));
    child->setBlendFunc(engine::BlendFunc::ADDITIVE_PREMULTIPLIED);
    sprite->addChild(child);
    sprite->setBlendGlFuncReverseSutract();
    const float grey = 200 / 255.0f;
    RefPtr<engine::Image> image = renderToImage(sprite, 4, 4, engine::Color4F(grey, grey, grey, 1));
    EXPECT_TRUE(pixelNear(*image, 1, 1, Color4B(100, 100, 100, 0)));
    EXPECT_EQ(engine::gl::getBlendEquation(), static_cast<GLenum>(GL_FUNC_ADD));

    sprite->setBlendGlFuncAdd();
    // Subtract is set by hand as a marker. If the sprite set or restored an equation in add mode,
    // the marker would be gone after the render.
    engine::gl::blendEquation(GL_FUNC_SUBTRACT);
    renderToImage(sprite, 4, 4);
    EXPECT_EQ(engine::gl::getBlendEquation(), static_cast<GLenum>(GL_FUNC_SUBTRACT)) << "add mode calls nothing";
    // The equation is global GL state, so it goes back to add before later tests draw.
    engine::gl::blendEquation(GL_FUNC_ADD);
}
