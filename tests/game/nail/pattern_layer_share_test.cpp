// Pattern layers drawn just as one still shown share its storage, by readback: the shared
// pixels are those of the same design drawn alone, and stay when the first nail goes; designs
// or nails that differ in anything drawn (colour, size, pattern, nail shape, the nail picture's
// texels or filters since, a nail picture a framebuffer draws into) draw their own, with the
// pixels they have alone; a layer nothing else holds any more is not taken.
#include "NailSceneFixture.h"

#include "framework/sprite/ZQSprite.h"
#include "game/nail/BlueprintData.h"
#include "game/nail/NailDrawing.h"
#include "game/nail/PatternLayerCache.h"

#include "engine/platform/FileUtils.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

#include <cstring>
#include <functional>
#include <memory>

namespace {

using engine::Image;
using engine::RefPtr;

class PatternLayerShareTest : public salon_test::NailSceneTest {
protected:
    static RefPtr<ZQSprite> nail(int shape = 1) {
        RefPtr<ZQSprite> made = ZQSprite::create(morvaxen::nailFormPath(shape).c_str(), true);
        made->setAnchorPoint(engine::Vec2::ZERO);
        return made;
    }
    // A nail of shape 1 on a texture of its own (not the cache's), free to change.
    static RefPtr<ZQSprite> nailOnOwnTexture() {
        RefPtr<ZQSprite> made = nail();
        auto image = RefPtr<Image>::adopt(new Image());
        const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(morvaxen::nailFormPath(1));
        if (!image->initWithImageFile(path)) return nullptr;
        auto texture = RefPtr<engine::Texture2D>::adopt(new engine::Texture2D());
        if (!texture->initWithImage(image.get())) return nullptr;
        made->setTexture(texture.get());
        return made;
    }
    static PictureSingle design(const char* pattern = "20401004", const char* colour = "20101007", float size = 0.5f) {
        PictureSingle row;
        row.textureId = pattern;
        row.textureColor = colour;
        row.textureSize = size;
        return row;
    }
    static RefPtr<Image> imageOf(const BlueprintData& data) {
        engine::Renderer::current()->render();
        return RefPtr<Image>::adopt(data.getPatternLayer()->newImage(true));
    }
    static engine::FrameBuffer* storage(const BlueprintData& data) {
        engine::RenderTexture* layer = data.getPatternLayer();
        return layer && layer->hasStorage() ? layer->getFrameBuffer() : nullptr;
    }
    static ::testing::AssertionResult samePixels(const RefPtr<Image>& a, const RefPtr<Image>& b) {
        if (!a || !b) return ::testing::AssertionFailure() << "no image";
        if (a->getWidth() != b->getWidth() || a->getHeight() != b->getHeight() || a->getDataLen() != b->getDataLen())
            return ::testing::AssertionFailure() << "sizes differ";
        if (std::memcmp(a->getData(), b->getData(), a->getDataLen()) != 0)
            return ::testing::AssertionFailure() << "pixels differ";
        bool drawn = false;
        for (size_t i = 3; i < a->getDataLen() && !drawn; i += 4) drawn = a->getData()[i] != 0;
        if (!drawn) return ::testing::AssertionFailure() << "the layer is clear";
        return ::testing::AssertionSuccess();
    }
    // The pattern layer of the design drawn with no equal layer held anywhere; its layers are
    // gone when it returns (their own release pool).
    static RefPtr<Image> alone(const RefPtr<ZQSprite>& on, const PictureSingle& row) {
        engine::AutoreleasePool pool;
        BlueprintData data(on.get(), row);
        EXPECT_NE(storage(data), nullptr);
        RefPtr<Image> image = imageOf(data);
        on->removeAllChildren();
        return image;
    }
};

TEST_F(PatternLayerShareTest, EqualDesignsShowOneStorageWithThePixelsOfOneDrawnAlone) {
    const RefPtr<Image> expected = alone(nail(), design());
    RefPtr<ZQSprite> second = nail();
    second->setPosition(300, 40);  // where the nail stands does not change its layer
    std::unique_ptr<BlueprintData> b;
    {
        engine::AutoreleasePool pool;
        RefPtr<ZQSprite> first = nail();
        BlueprintData a(first.get(), design());
        b = std::make_unique<BlueprintData>(second.get(), design());
        ASSERT_NE(storage(a), nullptr);
        EXPECT_EQ(storage(*b), storage(a));
        // Both show the one copy of it that is never a render target.
        engine::Texture2D* shown = a.getPatternLayer()->getSprite()->getTexture();
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(shown->isDrawnInto());
        EXPECT_EQ(b->getPatternLayer()->getSprite()->getTexture(), shown);
        EXPECT_TRUE(samePixels(imageOf(a), expected));
        EXPECT_TRUE(samePixels(imageOf(*b), expected));
        first->removeAllChildren();
    }
    // The first nail and its layers are gone: the second still shows the pixels.
    EXPECT_TRUE(samePixels(imageOf(*b), expected));
}

TEST_F(PatternLayerShareTest, DesignsOrNailsThatDifferDrawTheirOwnLayer) {
    const struct {
        const char* what;
        int shape;
        PictureSingle row;
    } cases[] = {
        {"another colour", 1, design("20401004", "20101002")},
        {"another size", 1, design("20401004", "20101007", 0.8f)},
        {"another pattern", 1, design("20401002")},
        {"another nail shape", 2, design()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::AutoreleasePool pool;
        const RefPtr<Image> expected = alone(nail(c.shape), c.row);
        RefPtr<ZQSprite> first = nail();
        RefPtr<ZQSprite> second = nail(c.shape);
        BlueprintData a(first.get(), design());
        BlueprintData b(second.get(), c.row);
        ASSERT_NE(storage(a), nullptr);
        ASSERT_NE(storage(b), nullptr);
        EXPECT_NE(storage(b), storage(a));
        EXPECT_TRUE(samePixels(imageOf(b), expected));
        first->removeAllChildren();
        second->removeAllChildren();
    }
}

TEST_F(PatternLayerShareTest, ANailPictureChangedSinceOrDrawnIntoIsNotMatched) {
    const struct {
        const char* what;
        std::function<void(engine::Texture2D*)> change;
    } cases[] = {
        {"texels replaced", [](engine::Texture2D* t) { t->updateSubImage(0, 0, 8, 8, nullptr, 8 * 8 * 4); }},
        {"filters changed", [](engine::Texture2D* t) { t->setAliasTexParameters(); }},
        {"a framebuffer over it", [](engine::Texture2D* t) {
             RefPtr<engine::FrameBuffer> over =
                 engine::FrameBuffer::createWithTexture(t, engine::FrameBuffer::DepthStencil::NONE);
             EXPECT_NE(over, nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::AutoreleasePool pool;
        RefPtr<ZQSprite> first = nailOnOwnTexture();
        ASSERT_NE(first, nullptr);
        BlueprintData a(first.get(), design());
        const RefPtr<Image> before = imageOf(a);
        c.change(first->getTexture());
        RefPtr<ZQSprite> second = nail();
        second->setTexture(first->getTexture());
        const RefPtr<Image> expected = alone(second, design());
        BlueprintData b(second.get(), design());
        ASSERT_NE(storage(b), nullptr);
        EXPECT_NE(storage(b), storage(a));
        EXPECT_TRUE(samePixels(imageOf(b), expected));
        EXPECT_TRUE(samePixels(imageOf(a), before)) << "the first layer keeps what it drew";
        first->removeAllChildren();
        second->removeAllChildren();
    }
}

TEST_F(PatternLayerShareTest, ALayerNothingElseHoldsIsNotTakenAndThePurgeDropsIt) {
    engine::FrameBuffer* gone = nullptr;
    {
        engine::AutoreleasePool pool;
        RefPtr<ZQSprite> first = nail();
        BlueprintData a(first.get(), design());
        gone = storage(a);
        ASSERT_NE(gone, nullptr);
        imageOf(a);
        first->removeAllChildren();
    }
    {
        // Only the cache holds the first layer now: a new equal design draws its own.
        engine::AutoreleasePool pool;
        RefPtr<ZQSprite> second = nail();
        BlueprintData b(second.get(), design());
        ASSERT_NE(storage(b), nullptr);
        EXPECT_NE(storage(b), gone);
        imageOf(b);
        second->removeAllChildren();
    }
    EXPECT_GT(pattern_layer_cache::size(), 0u);
    engine::Director::getInstance()->purgeCachedData();
    EXPECT_EQ(pattern_layer_cache::size(), 0u);
}

}  // namespace
