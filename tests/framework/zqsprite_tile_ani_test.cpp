// The tiled sprite and the frame-sequence sprite.
#include "framework/ZQSpriteTile.h"

#include "support/GLTest.h"
#include "support/ImageFolder.h"
#include "support/ZQTouchReset.h"

#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Color4B;
using engine::Rect;
using engine::Vec2;
using salon_test::pixelNear;

namespace {

// Checks a sprite that fills a rectangle by repeating its picture. The picture has a different
// colour in each quarter, so sampling all four shows both that a copy is present and that it is
// upright. The last part of the drawing test relies on the tile having been made first, because
// the repeat setting belongs to the texture that both sprites share.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kYellow(255, 255, 0, 255);

class SpriteVariantsTest : public salon_test::GLNodeTest {
protected:
    // A side x side picture in four quarters: red top-left, blue top-right, green bottom-left,
    // yellow bottom-right.
    std::string quarters(const std::string& name, int side) const {
        // Pixels go in as four bytes each, top row first. With side 16, rows 0 to 7 are the top
        // half and 8 to 15 the bottom.
        std::vector<unsigned char> pixels;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const bool top = y < side / 2, left = x < side / 2;
                const Color4B c = top ? (left ? kRed : kBlue) : (left ? kGreen : kYellow);
                pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
            }
        }
        engine::Image image;
        image.initWithRawData(pixels.data(), pixels.size(), side, side);
        const std::string path = files.path() + "/" + name;
        image.saveToFile(path, false);
        return name;
    }

    salon_test::ImageFolder files;
    salon_test::ZQTouchReset touches;
};

TEST_F(SpriteVariantsTest, ATileLargerThanItsPictureRepeatsIt) {
    const std::string file = quarters("quarters.png", 16);
    ZQSpriteTile* tile = ZQSpriteTile::create(file.c_str(), Rect(0, 0, 64, 64));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->getContentSize(), engine::Size(64, 64));
    // The 64-pixel rectangle reads four times past the 16-pixel picture; without repeat wrapping
    // the edge pixels would be stretched instead.
    EXPECT_EQ(tile->getTexture()->getTexParameters().wrapS, static_cast<GLuint>(GL_REPEAT));
    EXPECT_EQ(tile->getTexture()->getTexParameters().wrapT, static_cast<GLuint>(GL_REPEAT));
    EXPECT_EQ(tile->getTexture()->getTexParameters().minFilter, static_cast<GLuint>(GL_LINEAR));

    tile->setAnchorPoint(Vec2::ZERO);
    engine::RefPtr<engine::Image> image = salon_test::renderToImage(tile, 64, 64);
    // Four pictures across and four down, each upright.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Offsets 4 and 12 are the middles of the 8-pixel quarters, away from the borders
            // where linear filtering may blend colours. For i = 1, j = 2 the red sample is at (20,
            // 36).
            const int x = 16 * i, y = 16 * j;
            EXPECT_TRUE(pixelNear(*image, x + 4, y + 4, kRed)) << i << "," << j;
            EXPECT_TRUE(pixelNear(*image, x + 12, y + 4, kBlue)) << i << "," << j;
            EXPECT_TRUE(pixelNear(*image, x + 4, y + 12, kGreen)) << i << "," << j;
            EXPECT_TRUE(pixelNear(*image, x + 12, y + 12, kYellow)) << i << "," << j;
        }
    }

    // The texture is shared: a plain sprite of the picture repeats as well.
    engine::Sprite* plain = engine::Sprite::create(file, Rect(0, 0, 32, 16));
    plain->setAnchorPoint(Vec2::ZERO);
    engine::RefPtr<engine::Image> shared = salon_test::renderToImage(plain, 32, 16);
    // x = 20 is 4 pixels into a second copy, hence red; a clamped texture would show the blue
    // right edge here.
    EXPECT_TRUE(pixelNear(*shared, 20, 4, kRed));
}

TEST_F(SpriteVariantsTest, AMissingPictureMakesNoTile) {
    EXPECT_EQ(ZQSpriteTile::create("missing.png", Rect(0, 0, 64, 64)), nullptr);
}

}  // namespace
