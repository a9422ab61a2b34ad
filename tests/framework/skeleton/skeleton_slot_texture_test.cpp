/*
 * Checks how one texture is wrapped as an atlas with a single page and a single region, whose
 * attachment can then fill a skeleton slot. The first test compares the generated atlas text
 * directly. The others call ZQSlotAttachment::create, either with the key of a texture registered
 * just before or with a file path, and inspect the page and the attachment that come out.
 * Registration has to come before create, and the fixture takes the key out again after each test.
 */
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/SkeletonTextures.h"
#include "framework/skeleton/ZQSlotAttachment.h"

#include "support/ZQSkeletonTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::RefPtr;
using engine::RegionAttachment;

TEST(SlotAttachmentAtlasTest, TextOfA64By32PictureByteForByte) {
    const std::string head =
        "\n_slotTextureKey_\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nzqattachment\n"
        "  rotate: false\n  xy: 0, 0\n  size: 64.000000, 32.000000\n";
    EXPECT_EQ(ZQSlotAttachment::atlasText("_slotTextureKey_", "RGBA8888", 64, 32, false),
              head + "  orig: 64.000000, 32.000000\n  offset: 0, 0\n  index: -1\n");
    // Flipping turns the original height and the y offset into -32 but leaves size at 64 x 32,
    // which is why both expectations can share head. The comparison is exact, so the mix of
    // six-decimal numbers and bare zeros matters too.
    EXPECT_EQ(ZQSlotAttachment::atlasText("_slotTextureKey_", "RGBA8888", 64, 32, true),
              head + "  orig: 64.000000, -32.000000\n  offset: 0, -32.000000\n  index: -1\n");
}

class SlotAttachmentTest : public salon_test::ZQSkeletonTest {
protected:
    // GoogleTest runs this even when an ASSERT ended the test early, so the "picture" key does not
    // leak into the next test.
    void TearDown() override {
        engine::_removeSlotAttachmentTexture("picture");
        salon_test::ZQSkeletonTest::TearDown();
    }
};

TEST_F(SlotAttachmentTest, RegisteredTextureBecomesTheOnlyPageWithThePlacementCopied) {
    RefPtr<engine::Texture2D> texture = salon_test::newSolidTexture(engine::Color4B(255, 0, 0, 255), 64, 32);
    ASSERT_TRUE(engine::_addSlotAttachmentTexture("picture", texture.get()));
    // The name differs from the region's, so the name check below shows that only the placement's
    // numbers are copied. Those seven numbers all differ, so two swapped fields would be noticed.
    RegionAttachment placement("setup", "setup");
    placement.setPosition(5, 6);
    placement.setScale(2, 3);
    placement.setRotation(30);
    placement.setSize(20, 10);
    std::unique_ptr<ZQSlotAttachment> slot = ZQSlotAttachment::create("picture", "RGBA8888", false, &placement);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->getAtlas()->getPages().size(), 1u);
    EXPECT_EQ(slot->getAtlas()->getPages()[0]->texture, texture);
    RegionAttachment* attachment = slot->getAttachment();
    EXPECT_EQ(attachment->getName(), "zqattachment");
    EXPECT_EQ(attachment->getPage(), slot->getAtlas()->getPages()[0]);
    EXPECT_EQ(
        (std::vector<float>{attachment->getX(), attachment->getY(), attachment->getScaleX(), attachment->getScaleY(),
                            attachment->getRotation(), attachment->getWidth(), attachment->getHeight()}),
        (std::vector<float>{5, 6, 2, 3, 30, 20, 10}));
    // The corners follow the placement: a 20 x 10 quad scaled, turned and moved.
    RegionAttachment expected("expected", "zqattachment");
    // The region and the placement must be set before updateOffset, which computes the four
    // corners, eight floats, from them.
    expected.setRegion(*slot->getAtlas()->findRegion("zqattachment"));
    expected.setPosition(5, 6);
    expected.setScale(2, 3);
    expected.setRotation(30);
    expected.setSize(20, 10);
    expected.updateOffset();
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(attachment->getOffset()[i], expected.getOffset()[i]) << i;
}

TEST_F(SlotAttachmentTest, FlipMirrorsTheQuadAndWithoutPlacementThePictureKeepsItsSize) {
    RefPtr<engine::Texture2D> texture = salon_test::newSolidTexture(engine::Color4B(0, 0, 255, 255), 64, 32);
    ASSERT_TRUE(engine::_addSlotAttachmentTexture("picture", texture.get()));
    auto plain = ZQSlotAttachment::create("picture", "RGBA8888", false, nullptr);
    auto flipped = ZQSlotAttachment::create("picture", "RGBA8888", true, nullptr);
    ASSERT_TRUE(plain && flipped);
    EXPECT_FLOAT_EQ(plain->getAttachment()->getWidth(), 64);
    EXPECT_FLOAT_EQ(plain->getAttachment()->getHeight(), 32);
    const float* a = plain->getAttachment()->getOffset();
    const float* b = flipped->getAttachment()->getOffset();
    // The offsets are x, y pairs, hence the step of 2. A flipped corner keeps its x and negates
    // its y, so one at y = -16 is expected at 16.
    for (int i = 0; i < 8; i += 2) {
        EXPECT_FLOAT_EQ(b[i], a[i]) << i;
        EXPECT_FLOAT_EQ(b[i + 1], -a[i + 1]) << i;
    }
}

TEST_F(SlotAttachmentTest, TextureFileFromTheCacheOrNone) {
    auto fromFile = ZQSlotAttachment::create("game/skeleton/UI_Glow/UI_Glow.png", "RGBA8888", false, nullptr);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_FLOAT_EQ(fromFile->getAttachment()->getWidth(), 64);
    // The page must hold the very texture object the cache has under this path, not a second copy
    // of it.
    EXPECT_EQ(fromFile->getAtlas()->getPages()[0]->texture,
              engine::TextureCache::getInstance()->findTexture("game/skeleton/UI_Glow/UI_Glow.png"));
    EXPECT_EQ(ZQSlotAttachment::create("game/none.png", "RGBA8888", false, nullptr), nullptr);
}

}  // namespace
