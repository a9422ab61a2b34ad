/*
 * Checks sprites cut into nine parts, whose corners keep their size while the edges and the centre
 * stretch. The test texture gives each part its own colour, so a single rendered pixel tells which
 * part was drawn there. ninePartTexture paints that picture, ninePart makes a sized sprite from
 * it, and the tests compare rendered pixels at the borders between parts. Further tests cover the
 * grey state, tint, blending and loading from files.
 */
#include "engine/nodes/Scale9Sprite.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"

#include "support/GLTest.h"
#include "support/NodeTestSupport.h"
#include "support/PackScope.h"

#include <gtest/gtest.h>

using namespace engine;
using salon_test::GLNodeTest;
using salon_test::pixelAt;
using salon_test::pixelNear;
using salon_test::renderToImage;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kYellow(255, 255, 0, 255),
    kTop(255, 0, 255, 255), kBottom(0, 255, 255, 255), kLeft(128, 0, 0, 255), kRight(0, 128, 0, 255),
    kCentre(255, 255, 255, 255);

// None of the nine parts uses this colour, so finding it in a rendering means that texels outside
// the sprite's rectangle were sampled.
const Color4B kAround(128, 0, 128, 255);

// 6 x 6: 2 x 2 corners red (top-left), green (top-right), blue (bottom-left), yellow
// (bottom-right); 2-wide edges and a 2 x 2 centre of their own colours; placed at `at` in
// a picture of `size` whose other pixels are kAround, as a frame of a sheet is.
RefPtr<Texture2D> ninePartTexture(const Vec2& at, const Size& size) {
    const Color4B parts[3][3] = {{kRed, kTop, kGreen}, {kLeft, kCentre, kRight}, {kBlue, kBottom, kYellow}};
    const int left = static_cast<int>(at.x), top = static_cast<int>(at.y);
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    std::vector<Color4B> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= left && x < left + 6 && y >= top && y < top + 6;
            // Halving the offset turns 0 to 5 into part 0 to 2: offset 3 gives 1, the middle. The
            // table is read only inside the rectangle, so the index stays in range.
            pixels.push_back(inside ? parts[(y - top) / 2][(x - left) / 2] : kAround);
        }
    return salon_test::textureFromPixels(pixels, width, height);
}

// The nine parts as a sprite's texture rectangle at `at` (top-left) in a picture of
// `picture`; by default the picture is just the nine parts.
Scale9Sprite* ninePart(const Rect& insets, const Size& size, const Vec2& at = Vec2::ZERO,
                       const Size& picture = Size(6, 6)) {
    RefPtr<Texture2D> texture = ninePartTexture(at, picture);
    Scale9Sprite* sprite = Scale9Sprite::create();
    EXPECT_TRUE(sprite->initWithSprite(Sprite::createWithTexture(texture.get(), Rect(at, Size(6, 6)), false), insets));
    sprite->setAnchorPoint(Vec2::ZERO);
    // Set last, because initialising can replace the content size: loading from a file sets it to
    // the original size, as the last test checks.
    sprite->setContentSize(size);
    return sprite;
}

using Scale9Test = GLNodeTest;

// Zero insets stand for the middle third, here 6 / 3 = 2 pixels, so the first two cases must look
// alike. At 18 x 18 the corners keep 2 pixels at each end and the middle takes the other 14,
// columns 2 to 15. The third case puts foreign pixels on all four sides of the rectangle.
TEST_F(Scale9Test, CornersStayUnscaledAtThreeTimesTheSize) {
    struct Case {
        const char* what;
        Rect insets;
        Vec2 at;
        Size picture;
    } cases[] = {
        {"insets", Rect(2, 2, 2, 2), Vec2::ZERO, Size(6, 6)},
        {"centre thirds", Rect::ZERO, Vec2::ZERO, Size(6, 6)},
        {"frame inside a larger picture", Rect(2, 2, 2, 2), Vec2(3, 2), Size(11, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scale9Sprite* sprite = ninePart(c.insets, Size(18, 18), c.at, c.picture);
        EXPECT_EQ(sprite->getOriginalSize(), Size(6, 6));
        auto image = renderToImage(sprite, 18, 18);
        struct Probe {
            int x, y;
            Color4B color;
        } probes[] = {
            {0, 0, kRed},      {1, 1, kRed},    {2, 0, kTop},     {15, 1, kTop},     {16, 0, kGreen},   {17, 1, kGreen},
            {0, 2, kLeft},     {1, 15, kLeft},  {0, 16, kBlue},   {1, 17, kBlue},    {9, 9, kCentre},   {2, 2, kCentre},
            {15, 15, kCentre}, {16, 9, kRight}, {9, 16, kBottom}, {16, 16, kYellow}, {17, 17, kYellow},
        };
        // The probes sit on both sides of the borders, at 1 and 2 and at 15 and 16, where a cap of
        // the wrong size shows first.
        for (const auto& p : probes) EXPECT_TRUE(pixelNear(*image, p.x, p.y, p.color)) << p.x << "," << p.y;
        int around = 0;  // pixels of the picture outside the sprite's rectangle
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) around += pixelNear(*image, x, y, kAround) ? 1 : 0;
        EXPECT_EQ(around, 0);
    }
}

TEST_F(Scale9Test, SmallerThanTheCapsShrinksThemAndOffStretchesTheWhole) {
    // The caps need 2 + 2 pixels but get 2, so each shrinks to 1 and nothing is left for the
    // middle.
    auto small = renderToImage(ninePart(Rect(2, 2, 2, 2), Size(2, 2)), 2, 2);
    EXPECT_TRUE(pixelNear(*small, 0, 0, kRed));
    EXPECT_TRUE(pixelNear(*small, 1, 1, kYellow));

    Scale9Sprite* whole = ninePart(Rect(2, 2, 2, 2), Size(12, 12));
    // Without the nine parts the picture doubles evenly, 6 to 12, so the red corner reaches pixel
    // 3. With them, pixel (3, 3) would belong to the centre.
    whole->setScale9Enabled(false);
    EXPECT_FALSE(whole->isScale9Enabled());
    auto stretched = renderToImage(whole, 12, 12);
    EXPECT_TRUE(pixelNear(*stretched, 3, 3, kRed));  // corners grow with the rest
    EXPECT_TRUE(pixelNear(*stretched, 4, 1, kTop));
    EXPECT_TRUE(pixelNear(*stretched, 5, 5, kCentre));
}

TEST_F(Scale9Test, GreyStateTintAndBlendReachTheParts) {
    Scale9Sprite* sprite = ninePart(Rect(2, 2, 2, 2), Size(6, 6));
    sprite->setState(Scale9Sprite::State::GRAY);
    EXPECT_EQ(sprite->getState(), Scale9Sprite::State::GRAY);
    auto grey = renderToImage(sprite, 6, 6);
    // 0.299 * 255 is about 76 for red, and 0.587 * 255 about 150 for green.
    EXPECT_TRUE(pixelNear(*grey, 0, 0, Color4B(76, 76, 76, 255)));     // red: 0.299
    EXPECT_TRUE(pixelNear(*grey, 5, 0, Color4B(150, 150, 150, 255)));  // green: 0.587
    sprite->setState(Scale9Sprite::State::NORMAL);
    // Returning to NORMAL must bring back the plain program; otherwise the tint below would be
    // drawn in grey.
    EXPECT_EQ(sprite->getSprite()->getGLProgram(),
              GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP));
    sprite->setColor(Color3B(0, 255, 255));
    sprite->setOpacity(128);
    auto tinted = renderToImage(sprite, 6, 6);
    // Yellow times cyan leaves only green, 255, and opacity 128 scales it to 128 in the
    // premultiplied result.
    EXPECT_TRUE(pixelNear(*tinted, 5, 5, Color4B(0, 128, 0, 128)));  // yellow tinted cyan, half opacity
    sprite->setBlendFunc(BlendFunc::DISABLE);
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::DISABLE);
    // The inner sprite must carry the blend function too, not just the outer node that reports it.
    EXPECT_EQ(sprite->getSprite()->getBlendFunc(), BlendFunc::DISABLE);
}

TEST_F(Scale9Test, FromFilesKeepsInsetsAndFailsCleanly) {
    salon_test::PackScope pack;
    Scale9Sprite* sprite = Scale9Sprite::create();
    // Insets are set before any picture exists. They must outlast the failed load as well as the
    // good one that follows.
    sprite->setCapInsets(Rect(1, 1, 1, 1));
    EXPECT_FALSE(sprite->initWithFile("nodes/missing.png"));
    EXPECT_EQ(Scale9Sprite::create("nodes/missing.png"), nullptr);
    EXPECT_TRUE(sprite->initWithFile("base/none.png"));
    EXPECT_EQ(sprite->getCapInsets(), Rect(1, 1, 1, 1));
    // With no size set by the caller, the sprite takes that of its picture.
    EXPECT_EQ(sprite->getContentSize(), sprite->getOriginalSize());
}

}  // namespace
