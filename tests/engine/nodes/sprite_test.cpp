/*
 * Draws sprites from tiny textures made in memory and compares pixels, vertices and shared state
 * with values worked out by hand. The helpers turn a list of colours into a texture and put a
 * sprite's corner at the origin; renderToImage then gives a picture whose row 0 is the top. Tables
 * cover the blend functions and the flips, and the other tests take one property at a time. The
 * last one draws several together and compares them with a stored picture.
 */
#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using salon_test::colorNear;
using salon_test::GLNodeTest;
using salon_test::pixelAt;
using salon_test::pixelNear;
using salon_test::renderToImage;

namespace {

// Takes the pixels row by row from the top. The premultiplied flag only says how the colours are
// meant; they are not converted here, so the caller has to pass them in the matching form.
RefPtr<Texture2D> textureFrom(const std::vector<Color4B>& pixels, int width, int height, bool premultiplied) {
    std::vector<unsigned char> bytes;
    for (const Color4B& c : pixels) bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    Image image;
    image.initWithRawData(bytes.data(), bytes.size(), width, height, 8, premultiplied);
    // adopt takes over the reference that new starts with. Adding another instead would leave the
    // texture alive for good.
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    texture->initWithImage(&image);
    return texture;
}

// With four equal texels the result doesn't depend on where or with what filter the texture is
// sampled.
RefPtr<Texture2D> solid(const Color4B& color, bool premultiplied = true) {
    return textureFrom(std::vector<Color4B>(4, color), 2, 2, premultiplied);
}

// All opaque, so their values are the same whether read as premultiplied or not.
const Color4B R(255, 0, 0, 255), G(0, 255, 0, 255), B(0, 0, 255, 255), W(255, 255, 255, 255);

// 4x4 picture in quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
RefPtr<Texture2D> quadrants() {
    std::vector<Color4B> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) pixels.push_back(y < 2 ? (x < 2 ? R : G) : (x < 2 ? B : W));
    return textureFrom(pixels, 4, 4, true);
}

// With the anchor at zero, the position is the sprite's bottom-left corner and its pixels start at
// the target's edge. Returns the sprite so that a create call can be wrapped in it.
Sprite* atOrigin(Sprite* sprite) {
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(Vec2::ZERO);
    return sprite;
}

struct BlendCase {
    const char* name;
    BlendFunc blend;
    Color4B source;       // the sprite's (premultiplied) texel
    Color4F destination;  // what the target holds
    Color4B expected;
};

class SpriteBlendTest : public GLNodeTest, public ::testing::WithParamInterface<BlendCase> {};

using SpriteTest = GLNodeTest;

}  // namespace

TEST_P(SpriteBlendTest, OverAKnownDestination) {
    const BlendCase& c = GetParam();
    RefPtr<Texture2D> texture = solid(c.source);
    Sprite* sprite = atOrigin(Sprite::createWithTexture(texture.get()));
    // Two texels scaled by 4 fill the 8 x 8 target, so the probe in the middle is well inside the
    // sprite.
    sprite->setScale(4);
    sprite->setBlendFunc(c.blend);
    RefPtr<Image> image = renderToImage(sprite, 8, 8, c.destination);
    EXPECT_TRUE(pixelNear(*image, 4, 4, c.expected));
}

// Worked in 255ths. "Premultiplied" keeps 127/255 of the blue and adds the source: red 128, blue
// 127. "DestinationAlphaCut" scales the source by the target's alpha and drops the old colour: 200
// * 128 / 255 is about 100. "Additive" sums, 100 + 50 = 150, and the alpha stops at 255. "Eraser"
// only shrinks what is there by 1 - 191/255: 200 becomes 50 and the alpha 64.
INSTANTIATE_TEST_SUITE_P(
    Table, SpriteBlendTest,
    ::testing::Values(
        BlendCase{"Premultiplied", BlendFunc::ALPHA_PREMULTIPLIED, {128, 0, 0, 128}, {0, 0, 1, 1}, {128, 0, 127, 255}},
        BlendCase{"Off", BlendFunc::DISABLE, {128, 0, 0, 128}, {0, 0, 1, 1}, {128, 0, 0, 128}},
        BlendCase{"DestinationAlphaCut", BlendFunc::DESTINATION_ALPHA, {200, 100, 0, 255}, {0, 0, 1, 128 / 255.0f},
                  {100, 50, 0, 128}},
        BlendCase{"Additive", BlendFunc::ADDITIVE_PREMULTIPLIED, {100, 50, 0, 255},
                  {50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1}, {150, 100, 50, 255}},
        BlendCase{"Eraser", BlendFunc::ERASER, {0, 0, 0, 191}, {200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1},
                  {50, 50, 50, 64}}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

TEST_F(SpriteTest, BlendFollowsTheTexture) {
    // The temporary reference ends with this statement, so from here on the texture lives only
    // through the sprite.
    Sprite* premultiplied = Sprite::createWithTexture(solid(R, true).get());
    Sprite* plain = Sprite::createWithTexture(solid(R, false).get());
    EXPECT_EQ(premultiplied->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    // Premultiplied colours have to be scaled by the opacity along with the alpha, so this setting
    // goes with the texture's form, just as the blend function does.
    EXPECT_TRUE(premultiplied->isOpacityModifyRGB());
    EXPECT_EQ(plain->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(plain->isOpacityModifyRGB());
}

namespace {
struct FlipCase {
    const char* name;
    bool flipX, flipY;
    // Two opposite corners are enough, because each of the four flip combinations gives them a
    // different pair of colours.
    Color4B topLeft, bottomRight;
};
class SpriteFlipTest : public GLNodeTest, public ::testing::WithParamInterface<FlipCase> {};
}  // namespace

TEST_P(SpriteFlipTest, MirrorsThePicture) {
    RefPtr<Texture2D> texture = quadrants();
    Sprite* sprite = atOrigin(Sprite::createWithTexture(texture.get()));
    sprite->setFlippedX(GetParam().flipX);
    sprite->setFlippedY(GetParam().flipY);
    EXPECT_EQ(sprite->isFlippedX(), GetParam().flipX);
    // Drawn at one texel per pixel, so each corner pixel shows exactly one quadrant.
    RefPtr<Image> image = renderToImage(sprite, 4, 4);
    EXPECT_TRUE(pixelNear(*image, 0, 0, GetParam().topLeft));
    EXPECT_TRUE(pixelNear(*image, 3, 3, GetParam().bottomRight));
}

// Flipped in x, the top-left corner shows what was top-right (green) and the bottom-right what was
// bottom-left (blue). Flipped in both, red and white change places.
INSTANTIATE_TEST_SUITE_P(Table, SpriteFlipTest,
                         ::testing::Values(FlipCase{"None", false, false, R, W}, FlipCase{"X", true, false, G, B},
                                           FlipCase{"Y", false, true, B, G}, FlipCase{"Both", true, true, W, R}),
                         [](const ::testing::TestParamInfo<FlipCase>& info) { return std::string(info.param.name); });

TEST_F(SpriteTest, ARectangleLargerThanARepeatingTextureTilesIt) {
    RefPtr<Texture2D> texture = quadrants();
    // Repeating is what makes coordinates beyond 1 start the picture again, and nearest sampling
    // keeps the quadrants' edges sharp enough to probe.
    texture->setTexParameters({GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT});
    Sprite* sprite = atOrigin(Sprite::createWithTexture(texture.get(), Rect(0, 0, 16, 16)));
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
    RefPtr<Image> image = renderToImage(sprite, 16, 16);
    // Follows the diagonal through tiles starting at 0, 4, 8 and 12. If the edge were clamped
    // instead of repeated, pixel (4, 4) would be white and not red.
    for (int tile = 0; tile < 4; ++tile) {
        EXPECT_TRUE(pixelNear(*image, tile * 4, tile * 4, R)) << tile;
        EXPECT_TRUE(pixelNear(*image, tile * 4 + 3, tile * 4, G)) << tile;
        EXPECT_TRUE(pixelNear(*image, tile * 4 + 3, tile * 4 + 3, W)) << tile;
    }
}

TEST_F(SpriteTest, TextureRectShowsPartOfThePicture) {
    RefPtr<Texture2D> texture = quadrants();
    // The rectangle counts from the picture's top left in texels, so (2, 2) begins the white
    // quadrant.
    Sprite* sprite = atOrigin(Sprite::createWithTexture(texture.get(), Rect(2, 2, 2, 2)));
    EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
    RefPtr<Image> image = renderToImage(sprite, 2, 2);
    EXPECT_TRUE(pixelNear(*image, 0, 0, W));
    EXPECT_TRUE(pixelNear(*image, 1, 1, W));
}

TEST_F(SpriteTest, ColourAndOpacityTint) {
    RefPtr<Texture2D> texture = solid(W);
    Sprite* sprite = atOrigin(Sprite::createWithTexture(texture.get()));
    sprite->setColor(Color3B(255, 0, 0));
    sprite->setOpacity(128);
    EXPECT_TRUE(colorNear(sprite->getQuad().tl.colors, {128, 0, 0, 128}, 1));  // colour times opacity
    // Now the colour stays whole at 255 and only the alpha carries the opacity.
    sprite->setOpacityModifyRGB(false);
    EXPECT_TRUE(colorNear(sprite->getQuad().br.colors, {255, 0, 0, 128}, 0));
    // Has to be on again before drawing: the texture is premultiplied, and with unscaled colours
    // the red would come out as 255 and not 128.
    sprite->setOpacityModifyRGB(true);
    RefPtr<Image> image = renderToImage(sprite, 2, 2);
    EXPECT_TRUE(pixelNear(*image, 1, 1, {128, 0, 0, 128}));
}

TEST_F(SpriteTest, TheQuadIsInNodeSpaceWith24ByteVertices) {
    Sprite* sprite = Sprite::createWithTexture(solid(W).get(), Rect(0, 0, 2, 2));
    // Neither the position nor the scale may show up in the quad, whose corners stay at 0 and 2.
    sprite->setPosition(100, 100);
    sprite->setScale(3);
    const V3F_C4B_T2F_Quad& q = sprite->getQuad();
    EXPECT_EQ(q.bl.vertices, Vec3(0, 0, 0));
    EXPECT_EQ(q.tr.vertices, Vec3(2, 2, 0));
    // Position 12 bytes, colour 4 and texture coordinates 8. The bottom-left vertex has to follow
    // the top-left one directly, with no padding.
    EXPECT_EQ(reinterpret_cast<const char*>(&q.bl) - reinterpret_cast<const char*>(&q.tl), 24);
    // Texture rows start at the picture's top, so v is 0 at the top corner and 1 at the bottom
    // one.
    EXPECT_EQ(q.tl.texCoords.v, 0.0f);
    EXPECT_EQ(q.bl.texCoords.v, 1.0f);
}

TEST_F(SpriteTest, FramesAndTheirOffsets) {
    RefPtr<Texture2D> texture = quadrants();
    // The white quadrant, trimmed from an 8x8 original and sitting 1 unit right of its centre.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture.get(), Rect(2, 2, 2, 2), false, Vec2(1, 0), Size(8, 8));
    Sprite* sprite = atOrigin(Sprite::createWithSpriteFrame(frame));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
    // The 2 x 2 piece centred in 8 x 8 would start at (3, 3), and the frame's offset moves it to
    // (4, 3).
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(4, 3));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    RefPtr<Image> image = renderToImage(sprite, 8, 8);
    EXPECT_TRUE(pixelNear(*image, 4, 3, W));
    // The pixel just left of the piece, which would be white if the offset were ignored.
    EXPECT_TRUE(pixelNear(*image, 3, 3, {0, 0, 0, 0}));
    // A null frame gives a null sprite, not an empty one.
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(SpriteTest, ARotatedFrameShowsUpright) {
    // The frame is 2 wide, 1 high (red then green) and stored turned clockwise: a 1x2 column,
    // red on top.
    RefPtr<Texture2D> texture = textureFrom({R, G}, 1, 2, true);
    // The rectangle gives the upright size, 2 x 1, although the texture area it stands for is 1
    // wide and 2 high.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture.get(), Rect(0, 0, 2, 1), true, Vec2::ZERO, Size(2, 1));
    Sprite* sprite = atOrigin(Sprite::createWithSpriteFrame(frame));
    RefPtr<Image> image = renderToImage(sprite, 2, 1);
    EXPECT_TRUE(pixelNear(*image, 0, 0, R));
    EXPECT_TRUE(pixelNear(*image, 1, 0, G));
}

TEST_F(SpriteTest, AnEmptySpriteAndOneWithoutTextureDrawTheirColour) {
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), Size::ZERO);
    EXPECT_NE(empty->getTexture(), nullptr);
    // An empty sprite has no size, so it needs a rectangle before it covers anything.
    atOrigin(empty)->setTextureRect(Rect(0, 0, 3, 3));
    empty->setColor(Color3B(0, 255, 0));
    RefPtr<Image> image = renderToImage(empty, 4, 4);
    EXPECT_TRUE(pixelNear(*image, 1, 2, G));
    // The square covers columns 0 to 2 and the lower three rows of the 4 x 4 target, so the
    // top-right corner stays clear.
    EXPECT_TRUE(pixelNear(*image, 3, 0, {0, 0, 0, 0}));
}

TEST_F(SpriteTest, FromFiles) {
    FileUtils::getInstance()->setSearchPaths({salon_test::testDataPath("renderer")});
    Sprite* whole = Sprite::create("rgb.png");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getContentSize(), Size(4, 4));
    EXPECT_EQ(whole->getAnchorPoint(), Vec2(0.5f, 0.5f));
    Sprite* part = Sprite::create("rgba.png", Rect(0, 0, 4, 1));
    ASSERT_NE(part, nullptr);
    RefPtr<Image> image = renderToImage(atOrigin(part), 4, 1);
    EXPECT_TRUE(pixelNear(*image, 2, 0, R));  // the picture's top row
    LogCapture capture;
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    // An unknown frame name gives null, as a picture that can't be found does.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no such frame"), nullptr);
    // The search paths are shared by the whole program, and this fixture doesn't put them back by
    // itself.
    FileUtils::getInstance()->setSearchPaths({});
}

TEST_F(SpriteTest, ATemporarySpriteOutsideTheGraphSurvivesThePoolDrain) {
    RefPtr<RenderTexture> target = RenderTexture::create(4, 4);
    target->beginWithClear(0, 0, 0, 0);
    {
        // The block ends before the target does, so the test's own reference to the texture is
        // gone by the time end() runs.
        RefPtr<Texture2D> texture = solid(B);
        Sprite* temporary = atOrigin(Sprite::createWithTexture(texture.get()));
        temporary->setScale(2);
        // Visited directly and never added to a parent, so nothing in a scene keeps the sprite
        // alive.
        temporary->visit();
    }
    target->end();
    AutoreleasePool::current().clear();  // the sprite and its texture are gone but for the queue
    // newImage hands its reference to the caller, so it is adopted. The pixels are read only after
    // the pool is cleared, when the sprite can no longer supply anything.
    RefPtr<Image> image = RefPtr<Image>::adopt(target->newImage(true));
    EXPECT_TRUE(pixelNear(*image, 1, 1, B));
}

TEST_F(SpriteTest, TwoSpritesWithOneEffectProgramShareIt) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR);
    Sprite* a = Sprite::createWithTexture(solid(R).get());
    Sprite* b = Sprite::createWithTexture(solid(G).get());
    a->setGLProgram(program);
    b->setGLProgram(program);
    // Compares pointers: both sprites use one state object, so a value set on it through one
    // sprite holds for the other as well.
    EXPECT_EQ(a->getGLProgramState(), b->getGLProgramState());
    EXPECT_EQ(a->getGLProgram(), program);
    // Plain sprites share the default program's state.
    Sprite* c = Sprite::createWithTexture(solid(B).get());
    Sprite* d = Sprite::createWithTexture(solid(W).get());
    EXPECT_EQ(c->getGLProgramState(), d->getGLProgramState());
    EXPECT_EQ(c->getGLProgram(),
              GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP));
}

TEST_F(SpriteTest, ACompositionMatchesItsGolden) {
    RefPtr<Texture2D> picture = quadrants();
    // Nearest sampling keeps the edges between the quadrants hard when the picture is scaled and
    // turned.
    picture->setAliasTexParameters();
    Node* root = Node::create();
    Sprite* turned = Sprite::createWithTexture(picture.get());
    turned->setScale(4);
    turned->setRotation(90);
    turned->setPosition(8, 24);
    root->addChild(turned);
    Sprite* tinted = Sprite::createWithTexture(picture.get());
    tinted->setScale(3);
    tinted->setFlippedX(true);
    tinted->setColor(Color3B(255, 128, 0));
    tinted->setOpacity(160);
    tinted->setPosition(22, 10);
    root->addChild(tinted);
    Sprite* cut = Sprite::createWithTexture(solid(B).get(), Rect(0, 0, 2, 2));
    cut->setScale(5);
    // The only sprite here whose colour depends on the target's alpha. It covers 1 to 11 both
    // ways, touching neither of the others, so it meets only the clear colour's alpha of 0.5 and
    // its blue comes out at about half.
    cut->setBlendFunc(BlendFunc::DESTINATION_ALPHA);
    cut->setPosition(6, 6);
    root->addChild(cut);
    // The three sprites lie apart in the 32 x 32 picture: the turned one at x 0..16, y 16..32 and
    // the tinted one at x 16..28, y 4..16, with y up. Moving or scaling one of them needs a new
    // stored picture.
    RefPtr<Image> image = renderToImage(root, 32, 32, Color4F(0.1f, 0.1f, 0.1f, 0.5f));
    EXPECT_TRUE(salon_test::matchesGolden(*image, "nodes/sprite_composition.png"));
}
