/*
 * Checks Texture2D against real GL storage: creation from images and raw bytes, partial and whole
 * updates, wrap and filter settings, release of the GL name, and the record of whether every pixel
 * is opaque. A typical test builds a plain picture, uploads it with textureOf, changes the texture
 * and reads the result back with storage, comparing exact values. Refused calls must return false,
 * and several tests also look for the logged message. Reading back attaches a framebuffer, which
 * ends a texture's opaque state, so isOpaque has to be asked first.
 */
#include "engine/base/RefPtr.h"
#include "engine/platform/Log.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GLContext.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using salon_test::colorNear;
using salon_test::GLTargetTest;
using salon_test::kTargetSize;
using salon_test::newSolidImage;
using salon_test::pixelAt;
using salon_test::pixelNear;

namespace {

// The returned RefPtr owns the image. Used as a temporary in an argument list, as in solid(2, 2,
// {}).get(), it lives until the end of the whole statement, long enough for the call that reads
// it.
RefPtr<Image> solid(int width, int height, const Color4B& color) {
    return RefPtr<Image>::adopt(newSolidImage(width, height, color));
}

// Gives null when the upload is refused, and the unused texture goes with its RefPtr. Tests that
// use the result unchecked count on the upload succeeding.
RefPtr<Texture2D> textureOf(Image* image) {
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithImage(image)) return nullptr;
    return texture;
}

// The texture's storage, row 0 first.
RefPtr<Image> storage(Texture2D* texture) {
    // OpenGL ES has no call that reads a texture's pixels, so the texture is attached to a
    // framebuffer and read from there. That is not free of effects: the texture no longer counts
    // as opaque afterwards, as the DrawnIntoThroughAFramebuffer case expects.
    RefPtr<FrameBuffer> frame = FrameBuffer::createWithTexture(texture, FrameBuffer::DepthStencil::NONE);
    return RefPtr<Image>::adopt(frame->newImage(false));
}

using TextureTest = GLTargetTest;

// One update of an 8 x 8 texture: the rectangle, how far the byte count is off, and whether the
// call must be accepted. A refused update must also leave every pixel as it was.
struct SubImageCase {
    const char* name;
    int x, y, width, height;
    int lengthDelta;  // bytes more or fewer than width * height * 4
    bool accepted;
};

class SubImageTest : public GLTargetTest, public ::testing::WithParamInterface<SubImageCase> {};

}  // namespace

TEST_F(TextureTest, FromAnImage) {
    RefPtr<Image> image = solid(6, 3, {1, 2, 3, 4});
    RefPtr<Texture2D> texture = textureOf(image.get());
    ASSERT_TRUE(texture);
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(texture->getPixelsWide(), 6);
    EXPECT_EQ(texture->getPixelsHigh(), 3);
    EXPECT_EQ(texture->getContentSize(), Size(6, 3));
    EXPECT_EQ(texture->getContentSizeInPixels(), Size(6, 3));
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getPixelFormat(), Texture2D::PixelFormat::RGBA8888);
    // (5, 2) is the last pixel of a 6 x 3 picture, so it also shows that the whole size was
    // stored. A tolerance of 0 means the colours were not multiplied by the low alpha of 4 on the
    // way.
    EXPECT_TRUE(colorNear(pixelAt(*storage(texture.get()), 5, 2), {1, 2, 3, 4}, 0));

    Image premultiplied;
    // The same bytes, now marked as premultiplied: the texture takes the flag from the image and
    // does not derive it from the pixels.
    premultiplied.initWithRawData(image->getData(), image->getDataLen(), 6, 3, 8, true);
    EXPECT_TRUE(textureOf(&premultiplied)->hasPremultipliedAlpha());
}

TEST_F(TextureTest, RefusesBadStorage) {
    LogCapture capture;
    Texture2D texture;
    // 4 x 4 RGBA pixels need 4 * 4 * 4 = 64 bytes. Without a check of the length, an upload from
    // these 16 would read past the end of the buffer.
    const std::vector<unsigned char> bytes(16, 0);
    EXPECT_FALSE(texture.initWithData(bytes.data(), bytes.size(), Texture2D::PixelFormat::RGBA8888, 4, 4, Size(4, 4)));
    // The limit depends on the driver, so it is asked for and exceeded by one. With null data no
    // byte count can be wrong, which leaves the size as the reason to refuse.
    const int limit = GLContext::getInstance()->getCapabilities().maxTextureSize;
    EXPECT_FALSE(texture.initWithData(nullptr, 0, Texture2D::PixelFormat::RGBA8888, limit + 1, 1, Size(1, 1)));
    EXPECT_FALSE(texture.initWithData(nullptr, 0, Texture2D::PixelFormat::RGBA8888, 0, 4, Size()));
    EXPECT_FALSE(texture.initWithImage(nullptr));
    // An image that was never given pixels must be refused like a null one.
    Image empty;
    EXPECT_FALSE(texture.initWithImage(&empty));
    EXPECT_TRUE(capture.contains("Texture2D:"));
}

TEST_P(SubImageTest, ChecksFormatRectangleAndLength) {
    const SubImageCase& c = GetParam();
    RefPtr<Texture2D> texture = textureOf(solid(8, 8, {0, 0, 0, 255}).get());
    // The length the call is told: TooFewBytes gives 2 * 2 * 4 - 4 = 12, Empty gives 0. The max
    // keeps a negative sum from wrapping to a huge size_t.
    const size_t length = static_cast<size_t>(std::max(0, c.width * c.height * 4 + c.lengthDelta));
    // The 64 spare bytes keep data() non-null even for the Empty row with its length of 0. Null
    // data has a meaning of its own, filling the rectangle with transparency.
    const std::vector<unsigned char> bytes(length + 64, 200);
    LogCapture capture;
    EXPECT_EQ(texture->updateSubImage(c.x, c.y, c.width, c.height, bytes.data(), length), c.accepted);
    RefPtr<Image> after = storage(texture.get());
    if (c.accepted) {
        // The two opposite corners of the rectangle: the Inside row covers x 2..5 and y 3..4, so
        // (2, 3) and (5, 4) are read.
        EXPECT_TRUE(colorNear(pixelAt(*after, c.x, c.y), {200, 200, 200, 200}, 0));
        EXPECT_TRUE(colorNear(pixelAt(*after, c.x + c.width - 1, c.y + c.height - 1), {200, 200, 200, 200}, 0));
    } else {
        EXPECT_TRUE(capture.contains("refused"));
        // All 64 pixels are compared, because an update clipped to the texture would be wrong too:
        // for PastTheRightEdge it would still change columns 6 and 7.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) ASSERT_TRUE(colorNear(pixelAt(*after, x, y), {0, 0, 0, 255}, 0));
    }
}

// The last valid index is 7 both ways: WholeTexture ends exactly on it, PastTheRightEdge reaches x
// = 9 and PastTheTop y = 8. The last two rows have a valid rectangle, but one pixel's bytes too
// few or too many.
INSTANTIATE_TEST_SUITE_P(Cases, SubImageTest,
                         ::testing::Values(SubImageCase{"Inside", 2, 3, 4, 2, 0, true},
                                           SubImageCase{"WholeTexture", 0, 0, 8, 8, 0, true},
                                           SubImageCase{"PastTheRightEdge", 6, 0, 4, 2, 0, false},
                                           SubImageCase{"PastTheTop", 0, 7, 2, 2, 0, false},
                                           SubImageCase{"NegativeOrigin", -1, 0, 2, 2, 0, false},
                                           SubImageCase{"Empty", 0, 0, 0, 2, 0, false},
                                           SubImageCase{"TooFewBytes", 0, 0, 2, 2, -4, false},
                                           SubImageCase{"TooManyBytes", 0, 0, 2, 2, 4, false}),
                         [](const ::testing::TestParamInfo<SubImageCase>& info) {
                             // The name becomes part of the test's name, where googletest accepts
                             // only letters, digits and underscores and wants no duplicates.
                             return std::string(info.param.name);
                         });

TEST_F(TextureTest, SubImageFromAnImageMustMatchTheRectangle) {
    RefPtr<Texture2D> texture = textureOf(solid(8, 8, {0, 0, 0, 255}).get());
    LogCapture capture;
    // A 3 x 2 picture for a 2 x 2 rectangle is refused, not cropped.
    EXPECT_FALSE(texture->updateSubImage(0, 0, 2, 2, solid(3, 2, {9, 9, 9, 9}).get()));
    // The cast makes this a null image, which is refused. Null bytes with length 0, as in the last
    // update of this test, are accepted and clear the rectangle.
    EXPECT_FALSE(texture->updateSubImage(0, 0, 2, 2, static_cast<const Image*>(nullptr)));
    // A 2 x 2 rectangle at (6, 6) ends on the texture's last pixel, (7, 7), which is the one read
    // back.
    EXPECT_TRUE(texture->updateSubImage(6, 6, 2, 2, solid(2, 2, {9, 9, 9, 9}).get()));
    EXPECT_TRUE(colorNear(pixelAt(*storage(texture.get()), 7, 7), {9, 9, 9, 9}, 0));
    EXPECT_TRUE(texture->updateSubImage(6, 6, 2, 2, nullptr, 0));  // no data: transparent
    EXPECT_TRUE(colorNear(pixelAt(*storage(texture.get()), 7, 7), {0, 0, 0, 0}, 0));
}

TEST_F(TextureTest, ReplaceFromAnImageOfTheSameSize) {
    RefPtr<Texture2D> texture = textureOf(solid(4, 4, {10, 10, 10, 255}).get());
    const GLuint name = texture->getName();
    RefPtr<Image> replacement = solid(4, 4, {0, 90, 0, 90});
    Image premultiplied;
    // Images from solid are not marked as premultiplied. This one is, which shows that the
    // texture's flag follows the new picture instead of keeping the old value.
    premultiplied.initWithRawData(replacement->getData(), replacement->getDataLen(), 4, 4, 8, true);
    ASSERT_TRUE(texture->zq_replaceTextureFromImage(&premultiplied));
    // With the size unchanged the GL name must stay too, so whatever refers to the texture by name
    // goes on seeing it.
    EXPECT_EQ(texture->getName(), name);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_TRUE(colorNear(pixelAt(*storage(texture.get()), 3, 3), {0, 90, 0, 90}, 0));
}

TEST_F(TextureTest, ReplaceFromAnImageOfAnotherSize) {
    RefPtr<Texture2D> texture = textureOf(solid(4, 4, {10, 10, 10, 255}).get());
    // From 4 x 4 to 6 x 2 the width grows and the height shrinks, so an old value left in either
    // would show.
    ASSERT_TRUE(texture->zq_replaceTextureFromImage(solid(6, 2, {5, 6, 7, 8}).get()));
    EXPECT_EQ(texture->getPixelsWide(), 6);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    EXPECT_EQ(texture->getContentSize(), Size(6, 2));
    EXPECT_TRUE(colorNear(pixelAt(*storage(texture.get()), 5, 1), {5, 6, 7, 8}, 0));
    LogCapture capture;
    Image empty;
    EXPECT_FALSE(texture->zq_replaceTextureFromImage(&empty));
    EXPECT_FALSE(texture->zq_replaceTextureFromImage(nullptr));
    // The refused replacements must leave the texture as the last good one made it.
    EXPECT_EQ(texture->getPixelsWide(), 6);
}

TEST_F(TextureTest, RepeatTilesAFourByFourPicture) {
    // Left half red, right half blue; texture coordinates 0..4 repeat it four times.
    std::vector<unsigned char> pixels(4 * 4 * 4);
    for (int i = 0; i < 16; ++i) {
        // i % 4 is the column: i = 6 is column 2 of row 1, hence blue. Green is not written, since
        // the vector starts out as zeros.
        const bool left = (i % 4) < 2;
        pixels[i * 4] = left ? 255 : 0;
        pixels[i * 4 + 2] = left ? 0 : 255;
        pixels[i * 4 + 3] = 255;
    }
    Image image;
    image.initWithRawData(pixels.data(), pixels.size(), 4, 4);
    RefPtr<Texture2D> texture = textureOf(&image);
    // Nearest filtering keeps red and blue from mixing where they meet, so the probes below can
    // expect pure colours.
    texture->setTexParameters({GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT});
    V3F_C4B_T2F_Quad q = salon_test::makeQuad(Rect(0, 0, kTargetSize, kTargetSize), {255, 255, 255, 255});
    // Only the right corners get u = 4 and the lower ones v = 4. Under GL_REPEAT the whole part of
    // a coordinate is dropped, so each step of 1 shows the picture once more.
    q.tr.texCoords.u = q.br.texCoords.u = 4;
    q.bl.texCoords.v = q.br.texCoords.v = 4;
    renderer.addQuads(0, texture.get(), textureState, BlendFunc::DISABLE, &q, 1, Mat4::IDENTITY);
    renderer.render();
    RefPtr<Image> out = read();
    // A tile is 4 pixels wide here, columns 0 and 1 red, 2 and 3 blue. Tile 2 is therefore probed
    // at x = 8 for red and at x = 11 for blue.
    for (int tile = 0; tile < 4; ++tile) {
        EXPECT_TRUE(pixelNear(*out, tile * 4 + 0, 5, {255, 0, 0, 255})) << "tile " << tile;
        EXPECT_TRUE(pixelNear(*out, tile * 4 + 3, 5, {0, 0, 255, 255})) << "tile " << tile;
    }
}

// One size with the extension switched on or off by the test, and whether a request for GL_REPEAT
// survives or falls back to clamping.
struct RepeatCase {
    const char* name;
    int width, height;
    bool npotSupported;
    bool repeats;
};

class RepeatSupportTest : public GLTargetTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatSupportTest, RepeatOnNonPowerOfTwoNeedsTheExtension) {
    const RepeatCase& c = GetParam();
    GLContext* context = GLContext::getInstance();
    // Works on a copy, so that apart from npotRepeat the override matches what the context really
    // reports.
    GLCapabilities caps = context->getCapabilities();
    caps.npotRepeat = c.npotSupported;
    context->overrideCapabilities(caps);
    RefPtr<Texture2D> texture = textureOf(solid(c.width, c.height, {}).get());
    LogCapture capture;
    texture->setTexParameters({GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT});
    // The wrap was settled inside setTexParameters, so the override can go before the checks. It
    // sits in a singleton and would otherwise reach later tests.
    context->restoreCapabilities();
    const GLuint expected = c.repeats ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    EXPECT_EQ(texture->getTexParameters().wrapS, expected);
    EXPECT_EQ(texture->getTexParameters().wrapT, expected);
    // Ties the message to the fallback in both directions: logged when the repeat is lost, absent
    // when it is kept.
    EXPECT_EQ(capture.contains("needs GL_OES_texture_npot"), !c.repeats);
}

// 8 and 4 are powers of two and repeat without the extension. In 6 x 4 a single side that is not a
// power of two is enough to need it.
INSTANTIATE_TEST_SUITE_P(Cases, RepeatSupportTest,
                         ::testing::Values(RepeatCase{"PowerOfTwo", 8, 4, false, true},
                                           RepeatCase{"NpotWithExtension", 6, 4, true, true},
                                           RepeatCase{"NpotWithout", 6, 4, false, false}),
                         [](const ::testing::TestParamInfo<RepeatCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TextureTest, FilterSwitchesKeepTheWrap) {
    RefPtr<Texture2D> texture = textureOf(solid(4, 4, {}).get());
    // The wraps differ on purpose: S is checked after the first switch and T after the second, so
    // a reset of both to one value would show.
    texture->setTexParameters({GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE});
    texture->setAliasTexParameters();
    EXPECT_EQ(texture->getTexParameters().minFilter, static_cast<GLuint>(GL_NEAREST));
    EXPECT_EQ(texture->getTexParameters().magFilter, static_cast<GLuint>(GL_NEAREST));
    EXPECT_EQ(texture->getTexParameters().wrapS, static_cast<GLuint>(GL_REPEAT));
    texture->setAntiAliasTexParameters();
    EXPECT_EQ(texture->getTexParameters().minFilter, static_cast<GLuint>(GL_LINEAR));
    EXPECT_EQ(texture->getTexParameters().wrapT, static_cast<GLuint>(GL_CLAMP_TO_EDGE));
}

TEST_F(TextureTest, TheNameIsFreedWithTheLastReference) {
    // Lives outside the block, because the name is tested after the texture and its only reference
    // are gone.
    GLuint name = 0;
    {
        RefPtr<Texture2D> texture = textureOf(solid(2, 2, {}).get());
        name = texture->getName();
        EXPECT_EQ(glIsTexture(name), GL_TRUE);
    }
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
}

namespace {

// An opaque 4 x 4 picture with one pixel of the given alpha at (1, 2).
RefPtr<Image> withAlphaAt(unsigned char alpha) {
    RefPtr<Image> image = solid(4, 4, {10, 20, 30, 255});
    // Pixel (1, 2) is number 2 * 4 + 1 = 9, and its alpha is byte 9 * 4 + 3 = 39.
    image->getData()[(2 * 4 + 1) * 4 + 3] = alpha;
    return image;
}

struct OpacityCase {
    const char* name;
    // A function and not a finished texture: the table is a global, initialised before a fixture
    // has set up GL, so the texture is made inside the test.
    std::function<RefPtr<Texture2D>()> make;
    bool opaque;
};

class TextureOpacityTest : public GLTargetTest, public ::testing::WithParamInterface<OpacityCase> {};

const OpacityCase kOpacityCases[] = {
    {"AnOpaquePicture", [] { return textureOf(withAlphaAt(255).get()); }, true},
    {"OnePixelJustShortOfOpaque", [] { return textureOf(withAlphaAt(254).get()); }, false},
    {"UninitialisedStorage",
     [] {
         RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
         // Null data reserves storage with undefined contents, so nothing is known about its
         // alpha.
         texture->initWithData(nullptr, 0, Texture2D::PixelFormat::RGBA8888, 4, 4, Size(4, 4));
         return texture;
     },
     false},
    {"AnOpaqueSubImage",
     [] {
         RefPtr<Texture2D> texture = textureOf(withAlphaAt(255).get());
         texture->updateSubImage(0, 0, 2, 2, solid(2, 2, {1, 2, 3, 255}).get());
         return texture;
     },
     true},
    {"ASubImageWithTransparency",
     [] {
         RefPtr<Texture2D> texture = textureOf(withAlphaAt(255).get());
         texture->updateSubImage(2, 2, 2, 2, solid(2, 2, {1, 2, 3, 0}).get());
         return texture;
     },
     false},
    {"AnOpaqueSubImageOverTransparency",  // the rest of the storage is still transparent
     [] {
         RefPtr<Texture2D> texture = textureOf(withAlphaAt(0).get());
         // The patch covers x 2..3 and y 2..3; the transparent pixel at (1, 2) lies just outside
         // it.
         texture->updateSubImage(2, 2, 2, 2, solid(2, 2, {1, 2, 3, 255}).get());
         return texture;
     },
     false},
    {"ReplacedByAnOpaquePictureOfTheSameSize",
     [] {
         RefPtr<Texture2D> texture = textureOf(withAlphaAt(0).get());
         // Every pixel is overwritten, so only the new picture counts and the earlier alpha of 0
         // is forgotten.
         texture->zq_replaceTextureFromImage(withAlphaAt(255).get());
         return texture;
     },
     true},
    {"ReplacedByALargerTransparentPicture",
     [] {
         RefPtr<Texture2D> texture = textureOf(withAlphaAt(255).get());
         texture->zq_replaceTextureFromImage(solid(8, 8, {1, 2, 3, 200}).get());
         return texture;
     },
     false},
    {"DrawnIntoThroughAFramebuffer",
     [] {
         RefPtr<Texture2D> texture = textureOf(withAlphaAt(255).get());
         // Nothing is drawn: being attached is enough, because drawing through the framebuffer
         // could write any alpha. The state must last although the framebuffer is released on
         // return.
         RefPtr<FrameBuffer> frame = FrameBuffer::createWithTexture(texture.get(), FrameBuffer::DepthStencil::NONE);
         return texture;
     },
     false},
};

}  // namespace

// What is drawn under a texture counted as opaque is left undrawn: a texture may count so
// only while every pixel it holds is known to be opaque.
TEST_P(TextureOpacityTest, OpaqueOnlyWhileEveryPixelIsKnownOpaque) {
    RefPtr<Texture2D> texture = GetParam().make();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->isOpaque(), GetParam().opaque);
    // Only a claim of opacity has to be proved by the pixels; the contents of uninitialised
    // storage could not be predicted anyway.
    if (!GetParam().opaque) return;
    RefPtr<Image> pixels = storage(texture.get());
    // Starting at byte 3 in steps of 4 visits the alpha of every RGBA pixel, 16 of them in a 4 x 4
    // picture.
    for (size_t i = 3; i < pixels->getDataLen(); i += 4) ASSERT_EQ(pixels->getData()[i], 255) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, TextureOpacityTest, ::testing::ValuesIn(kOpacityCases),
                         [](const ::testing::TestParamInfo<OpacityCase>& info) { return std::string(info.param.name); });
