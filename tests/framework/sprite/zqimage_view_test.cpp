/*
 * Checks how an image view sizes, scales, greys, loads and clones the nine-slice sprite inside it.
 * The fixture writes small solid or two-coloured PNG files, the tests load them by name, and the
 * results are read from the view, from its inner sprite or from rendered pixels. The view's
 * content size and the inner sprite's own size are compared separately, since they differ when
 * slicing is off.
 */
#include "framework/sprite/ZQSpriteImageView.h"

#include "support/GLTest.h"
#include "support/ImageFolder.h"

#include "engine/nodes/Scale9Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Color4B;
using engine::Size;
using engine::Vec2;
using salon_test::pixelNear;
using salon_test::renderToImage;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255);

class ZQImageViewTest : public salon_test::GLNodeTest {
protected:
    // The "_s" variant differs from wide.png in both size and colour, so a test can tell which of
    // the two is loaded.
    void SetUp() override {
        GLNodeTest::SetUp();
        files.writePng("wide.png", 100, 40, kRed);
        files.writePng("wide_s.png", 10, 10, kGreen);
        writeHalves("halves.png");
    }
    // 4 x 2 pixels: red on the left half, green on the right.
    void writeHalves(const std::string& name) const {
        // Four bytes a pixel, row by row, 4 x 2 x 4 = 32 in all. Columns 0 and 1 are red, 2 and 3
        // green.
        std::vector<unsigned char> bytes;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                const Color4B& c = x < 2 ? kRed : kGreen;
                bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
            }
        engine::Image image;
        image.initWithRawData(bytes.data(), bytes.size(), 4, 2);
        image.saveToFile(files.path() + "/" + name, false);
        // Drops what the file utilities remember about paths, so the file just written is looked
        // up afresh.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // With the anchor at zero the view's lower left corner lies on the origin, so the view fills
    // the rendered picture exactly.
    static ZQSpriteImageView* atOrigin(ZQSpriteImageView* view) {
        view->setAnchorPoint(Vec2::ZERO);
        return view;
    }

    salon_test::ImageFolder files;
};

}  // namespace

TEST_F(ZQImageViewTest, KeptContentSizeStretchesTheImage) {
    for (bool sliced : {false, true}) {
        ZQSpriteImageView* view = ZQSpriteImageView::create("wide.png");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getContentSize(), Size(100, 40));
        view->setScale9Enabled(sliced);
        // The first size set after this call is the one kept: 300 x 40 holds and the later 50 x 50
        // is ignored. The 100 x 40 the view already had from its image does not count as that
        // first size.
        view->keepContentSize(true);
        view->setContentSize(Size(300, 40));
        view->setContentSize(Size(50, 50));
        EXPECT_EQ(view->getContentSize(), Size(300, 40)) << sliced;
        engine::Scale9Sprite* inner = view->getScale9Sprite();
        // Sliced, the inner sprite itself is resized and its scale stays 1. Unsliced, it keeps the
        // image's 100 x 40 and is scaled by 300 / 100 = 3 across and 40 / 40 = 1 down.
        if (sliced) {
            EXPECT_EQ(inner->getContentSize(), Size(300, 40));
            EXPECT_EQ(inner->getScaleX(), 1);
        } else {
            EXPECT_EQ(inner->getContentSize(), Size(100, 40));
            EXPECT_FLOAT_EQ(inner->getScaleX(), 3);
            EXPECT_FLOAT_EQ(inner->getScaleY(), 1);
        }
        // A variant of another size keeps the kept size.
        view->loadSpriteTextureAddSuffix("_s", "", false);
        // The suffix goes in before the extension. The variant is only 10 x 10, yet the view stays
        // at 300 x 40.
        EXPECT_EQ(view->getSpriteFileName(), "wide_s.png");
        EXPECT_EQ(view->getContentSize(), Size(300, 40));
    }
}

TEST_F(ZQImageViewTest, WithoutNineSliceTheImageScalesWithTheView) {
    ZQSpriteImageView* view = atOrigin(ZQSpriteImageView::create("halves.png"));
    // Twice the image's width, so red covers columns 0 to 3 and green 4 to 7. Columns 3 and 4
    // touch the seam and are not sampled.
    view->setContentSize(Size(8, 2));
    engine::RefPtr<engine::Image> image = renderToImage(view, 8, 2);
    // Away from the filtered seam in the middle.
    EXPECT_TRUE(pixelNear(*image, 0, 0, kRed));
    EXPECT_TRUE(pixelNear(*image, 2, 1, kRed));
    EXPECT_TRUE(pixelNear(*image, 5, 0, kGreen));
    EXPECT_TRUE(pixelNear(*image, 7, 1, kGreen));
}

TEST_F(ZQImageViewTest, GreyReachesTheInnerSprite) {
    ZQSpriteImageView* view = atOrigin(ZQSpriteImageView::create("halves.png"));
    view->setGrayEnabled(true);
    EXPECT_EQ(view->getScale9Sprite()->getState(), engine::Scale9Sprite::State::GRAY);
    engine::RefPtr<engine::Image> image = renderToImage(view, 4, 2);
    // Pure red comes out with three equal channels, and its alpha stays at 255.
    EXPECT_TRUE(pixelNear(*image, 0, 0, Color4B(76, 76, 76, 255)));
    // A variant loaded while grey stays grey.
    files.writePng("halves_s.png", 4, 2, kGreen);
    view->loadSpriteTextureAddSuffix("_s", "", false);
    EXPECT_EQ(view->getScale9Sprite()->getState(), engine::Scale9Sprite::State::GRAY);
    view->setGrayEnabled(false);
    image = renderToImage(view, 4, 2);
    // The corner was red in the first image, so green shows both that the grey is gone and that
    // the variant was really loaded.
    EXPECT_TRUE(pixelNear(*image, 0, 0, kGreen));
}

TEST_F(ZQImageViewTest, LazyViewAndMissingFiles) {
    EXPECT_EQ(ZQSpriteImageView::create("missing.png"), nullptr);
    ZQSpriteImageView* view = ZQSpriteImageView::create();
    view->setSpriteFileName("wide.png");
    // The lazy call leaves the view unloaded at its placeholder size. The name set before is kept,
    // and the explicit load below uses it.
    view->loadLazySpriteTexture();
    EXPECT_FALSE(view->isSpriteLoaded());
    EXPECT_EQ(view->getContentSize(), Size(2, 2)) << "the placeholder's size";
    view->loadSpriteTexture(true);
    EXPECT_TRUE(view->isSpriteLoaded()) << "image views load at once";
    EXPECT_EQ(view->getContentSize(), Size(100, 40));

    view->loadSpriteTexture("missing.png", false, true);
    EXPECT_EQ(view->getScale9Sprite()->getOriginalSize(), Size(100, 40)) << "the image shown stays";
}

TEST_F(ZQImageViewTest, CloneTakesTheImageSizeAndSettings) {
    ZQSpriteImageView* view = ZQSpriteImageView::create("wide.png");
    view->setScale9Enabled(true);
    view->setCapInsets(engine::Rect(10, 10, 80, 20));
    view->setContentSize(Size(200, 50));
    view->setBlendFunc(engine::BlendFunc::ADDITIVE);
    auto* copy = dynamic_cast<ZQSpriteImageView*>(view->clone(false, false)->nodeInstance());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isSpriteLoaded());
    EXPECT_EQ(copy->getContentSize(), Size(200, 50));
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getCapInsets(), engine::Rect(10, 10, 80, 20));
    EXPECT_EQ(copy->getBlendFunc(), engine::BlendFunc::ADDITIVE);
    EXPECT_EQ(copy->getScale9Sprite()->getContentSize(), Size(200, 50));

    // A clone of an unloaded view is unloaded too but carries the file name, so it can load later
    // without being given one. The original size is then the image's 100 x 40, not the view's 200
    // x 50.
    view->unloadSpriteTexture();
    auto* unloaded = dynamic_cast<ZQSpriteImageView*>(view->clone(false, false)->nodeInstance());
    EXPECT_FALSE(unloaded->isSpriteLoaded());
    unloaded->loadSpriteTexture(false);
    EXPECT_EQ(unloaded->getScale9Sprite()->getOriginalSize(), Size(100, 40));
}
