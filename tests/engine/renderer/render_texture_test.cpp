/*
 * Draws small solid-coloured sprites into render textures and reads the pixels back, to pin down
 * when storage is made, when queued drawing takes effect and how images are laid out. Content is
 * read in two ways: storedNow looks at the framebuffer as it stands, while contentOf goes through
 * the render texture, which runs the queued commands first. A test about timing therefore has to
 * use storedNow before contentOf. Blocks are placed with y counted from the bottom, but the images
 * read by both helpers have row 0 at the top, so y flips between drawing and checking.
 */
#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/MatrixStack.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace engine;
using salon_test::GLNodeTest;
using salon_test::pixelNear;

namespace {

const Color4B kClear(0, 0, 0, 0), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

// A sprite of one colour covering (x, y, width, height) of a target.
Sprite* block(const Color4B& color, float x, float y, float width, float height) {
    // The texture region is 2 x 2, so the scale is half the wanted size: a width of 6 gives a
    // scale of 3, and 2 x 3 covers 6 pixels. With the anchor at zero, (x, y) is the lower left
    // corner.
    Sprite* sprite = Sprite::createWithTexture(salon_test::newSolidTexture(color).get(), Rect(0, 0, 2, 2));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(x, y);
    sprite->setScale(width / 2, height / 2);
    return sprite;
}

// The content as stored now, without running the renderer.
RefPtr<Image> storedNow(RenderTexture* texture) {
    // adopt takes over the reference that newImage hands out, so the image is freed with the
    // RefPtr and needs no release.
    return RefPtr<Image>::adopt(texture->getFrameBuffer()->newImage(true));
}

RefPtr<Image> contentOf(RenderTexture* texture) { return RefPtr<Image>::adopt(texture->newImage(true)); }

using RenderTextureTest = GLNodeTest;

}  // namespace

TEST_F(RenderTextureTest, Creation) {
    RefPtr<RenderTexture> plain = RenderTexture::create(12, 7);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getTexture()->getPixelsWide(), 12);
    EXPECT_EQ(plain->getTexture()->getPixelsHigh(), 7);
    EXPECT_FALSE(plain->getFrameBuffer()->hasStencil());
    // The node itself has no size of its own; the 12 x 7 pixels belong to the texture.
    EXPECT_EQ(plain->getContentSize(), Size::ZERO);
    EXPECT_EQ(plain->getSprite()->getTexture(), plain->getTexture());
    // GL stores the bottom row first, so the sprite is flipped to show the content upright.
    EXPECT_TRUE(plain->getSprite()->isFlippedY());
    EXPECT_EQ(plain->getSprite()->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(plain->isQueueRenderMode());
    RefPtr<RenderTexture> deep =
        RenderTexture::create(8, 8, Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES);
    ASSERT_TRUE(deep);
    EXPECT_TRUE(deep->getFrameBuffer()->hasStencil());
    EXPECT_TRUE(deep->getFrameBuffer()->hasDepth());
    LogCapture capture;
    // Both refusals come back as null: a side of zero, and a format with stencil but no depth.
    EXPECT_FALSE(RenderTexture::create(0, 8));
    EXPECT_FALSE(RenderTexture::create(8, 8, Texture2D::PixelFormat::RGBA8888, GL_STENCIL_INDEX8));
}

// New storage reads clear everywhere, also when made while a scissor is on (which a clear
// obeys) and just after a target of its size drawn red was released.
TEST_F(RenderTextureTest, NewStorageIsClearEverywhereWhileAScissorIsOn) {
    for (bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "deferred" : "made at once");
        {
            // Released at the end of the scope, not autoreleased: the driver may give its
            // storage to the next target.
            auto old = RefPtr<RenderTexture>::adopt(new RenderTexture());
            ASSERT_TRUE(old->initWithWidthAndHeight(16, 8, Texture2D::PixelFormat::RGBA8888, 0));
            old->beginWithClear(1, 0, 0, 1);
            old->end();
            // Reading also runs the queued clear, so the red is really in the storage before it is
            // released. The pixel checked lies outside the scissor box set below.
            ASSERT_TRUE(pixelNear(*contentOf(old.get()), 12, 6, kRed));
        }
        gl::setScissorEnabled(true);
        // The box covers 4 of the 128 pixels. A clear that obeyed it would leave the other 124
        // with whatever the storage held before.
        gl::setScissorBox(0, 0, 2, 2);
        RenderTexture* made = deferred ? RenderTexture::createDeferred(16, 8, false) : RenderTexture::create(16, 8);
        RefPtr<RenderTexture> fresh = made;
        ASSERT_TRUE(fresh);
        // For the deferred target this is the first use, so its storage is made here, while the
        // scissor is still on.
        RefPtr<Image> content = storedNow(fresh.get());
        // Switched off before the content is checked, since a failing ASSERT leaves the test at
        // once and would leave the scissor on.
        gl::setScissorEnabled(false);
        ASSERT_TRUE(content);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_TRUE(pixelNear(*content, x, y, kClear)) << x << "," << y;
    }
}

TEST_F(RenderTextureTest, DeferredStorageIsMadeOnFirstUseAndUntilThenDrawsNothing) {
    RenderTexture* idle = RenderTexture::createDeferred(8, 4, true);
    ASSERT_NE(idle, nullptr);
    EXPECT_FALSE(idle->hasStorage());
    // The sprite exists before the storage does, so callers can set it up early. The anchor and
    // blend given here are checked again once the storage is made.
    ASSERT_NE(idle->getSprite(), nullptr);
    idle->getSprite()->setAnchorPoint(Vec2::ZERO);
    idle->getSprite()->setBlendFunc(BlendFunc::ADDITIVE);
    // Drawn into a plain target over red: nothing of it shows, and it stays without storage.
    RefPtr<RenderTexture> target = RenderTexture::create(8, 4);
    target->beginWithClear(1, 0, 0, 1);
    idle->visit();
    target->end();
    EXPECT_TRUE(pixelNear(*contentOf(target.get()), 2, 2, kRed));
    EXPECT_FALSE(idle->hasStorage());
    // A zero side is refused at creation already, not at first use.
    EXPECT_EQ(RenderTexture::createDeferred(0, 4, false), nullptr);

    // First use: a clear 8 x 4 texture, the sprite keeping what was set on it.
    RefPtr<Image> clear = contentOf(idle);
    ASSERT_TRUE(clear);
    EXPECT_TRUE(idle->hasStorage());
    EXPECT_EQ(clear->getWidth(), 8);
    EXPECT_TRUE(pixelNear(*clear, 3, 1, kClear));
    EXPECT_EQ(idle->getSprite()->getTexture(), idle->getTexture());
    EXPECT_EQ(idle->getSprite()->getContentSize(), Size(8, 4));
    EXPECT_EQ(idle->getSprite()->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(idle->getSprite()->getBlendFunc(), BlendFunc::ADDITIVE);

    RenderTexture* drawn = RenderTexture::createDeferred(8, 4, false);
    drawn->beginWithClear(0, 1, 0, 1);
    drawn->end();
    EXPECT_TRUE(drawn->hasStorage()) << "a begin makes it";
    EXPECT_TRUE(pixelNear(*contentOf(drawn), 5, 2, kGreen));
}

TEST_F(RenderTextureTest, QueuedBeginClearEndHappenAtTheNextRender) {
    RefPtr<RenderTexture> texture = RenderTexture::create(4, 4);
    // A clear outside begin and end is queued as well. It fills the texture blue, and the begin
    // after it must keep that blue.
    texture->clear(0, 0, 1, 1);
    texture->begin();
    block(kRed, 0, 0, 2, 4)->visit();
    texture->end();
    // contentOf would run the queue and hide the delay, so the framebuffer is read directly here.
    EXPECT_TRUE(pixelNear(*storedNow(texture), 3, 0, kClear));
    Renderer::current()->render();
    RefPtr<Image> image = storedNow(texture);
    EXPECT_TRUE(pixelNear(*image, 0, 0, kRed));
    // Column 3 lies outside the red block, which covers columns 0 and 1, so the earlier clear
    // shows through.
    EXPECT_TRUE(pixelNear(*image, 3, 0, kBlue));
}

TEST_F(RenderTextureTest, ImmediateModeBindsAtOnce) {
    RefPtr<RenderTexture> texture = RenderTexture::create(4, 4);
    texture->setQueueRenderMode(false);
    texture->beginWithClear(0, 1, 0, 1);
    // Direct GL between begin and end lands in the texture.
    EXPECT_EQ(gl::getFramebufferBinding(), texture->getFrameBuffer()->getFBO());
    EXPECT_EQ(gl::getViewport(), Rect(0, 0, 4, 4));
    block(kRed, 0, 0, 4, 2)->visit();  // queued in between: drawn at end
    texture->end();
    RefPtr<Image> image = storedNow(texture);  // no render() ran
    // The block covers y 0 to 2 from the bottom, which is rows 2 and 3 of the image. Row 0 keeps
    // the green of the clear and row 3 is red.
    EXPECT_TRUE(pixelNear(*image, 1, 0, kGreen));
    EXPECT_TRUE(pixelNear(*image, 1, 3, kRed));
    EXPECT_NE(gl::getFramebufferBinding(), texture->getFrameBuffer()->getFBO());
    // The end has already drawn the block, so nothing is left for a later render.
    EXPECT_EQ(Renderer::current()->getQueuedCommandCount(), 0u);
}

TEST_F(RenderTextureTest, MismatchedBeginAndEndAreLoggedAndIgnored) {
    RefPtr<RenderTexture> texture = RenderTexture::create(4, 4);
    LogCapture capture;
    texture->end();
    EXPECT_TRUE(capture.contains("end without begin"));
    texture->begin();
    texture->begin();
    EXPECT_TRUE(capture.contains("already begun"));
    EXPECT_TRUE(texture->isBegun());
    // One end is enough after two begins, because the second begin was ignored. Had it counted, a
    // group would still be open below.
    texture->end();
    EXPECT_FALSE(texture->isBegun());
    EXPECT_EQ(Renderer::current()->getOpenGroupCount(), 0u);
}

TEST_F(RenderTextureTest, NewImageRowOrder) {
    RefPtr<RenderTexture> texture = RenderTexture::create(4, 4);
    texture->beginWithClear(0, 0, 0, 0);
    block(kRed, 0, 0, 4, 1)->visit();  // the bottom row
    texture->end();
    RefPtr<Image> upright = contentOf(texture);  // runs the renderer first
    RefPtr<Image> glOrder = RefPtr<Image>::adopt(texture->newImage(false));
    // With 4 rows, GL row 0 becomes row 4 - 1 - 0 = 3 in the upright image, while the GL order
    // image keeps it at row 0.
    EXPECT_TRUE(pixelNear(*upright, 2, 3, kRed));
    EXPECT_TRUE(pixelNear(*upright, 2, 0, kClear));
    EXPECT_TRUE(pixelNear(*glOrder, 2, 0, kRed));
    EXPECT_TRUE(pixelNear(*glOrder, 2, 3, kClear));
}

TEST_F(RenderTextureTest, ReadImageFillsAnImageOfTheSameSizeOnly) {
    RefPtr<RenderTexture> texture = RenderTexture::create(4, 4);
    texture->clear(1, 0, 0, 1);
    RefPtr<Image> same = RefPtr<Image>::adopt(salon_test::newSolidImage(4, 4, kClear));
    RefPtr<Image> other = RefPtr<Image>::adopt(salon_test::newSolidImage(4, 3, kClear));
    EXPECT_TRUE(texture->readImage(same.get()));  // the queued clear ran first
    EXPECT_TRUE(pixelNear(*same, 3, 3, kRed));
    LogCapture capture;
    EXPECT_FALSE(texture->readImage(other.get()));
    // The texture is red, so a pixel that is still clear shows that the refused call left the
    // image untouched.
    EXPECT_TRUE(pixelNear(*other, 0, 0, kClear));
    EXPECT_TRUE(capture.contains("readImage needs an image of 4x4"));
}

TEST_F(RenderTextureTest, UndoRoundTripThroughTheTexture) {
    RefPtr<RenderTexture> texture = RenderTexture::create(4, 4);
    texture->beginWithClear(0, 0, 0, 0);
    block(kRed, 0, 0, 2, 2)->visit();
    texture->end();
    RefPtr<Image> saved = RefPtr<Image>::adopt(texture->newImage(false));  // GL row order, as undo keeps it
    texture->beginWithClear(0, 1, 0, 1);
    texture->end();
    EXPECT_TRUE(pixelNear(*contentOf(texture), 0, 3, kGreen));
    // The saved bytes go straight into the texture, and the render texture is told afterwards. The
    // saved image has to be in GL row order, or the content would come back upside down.
    ASSERT_TRUE(texture->getTexture()->zq_replaceTextureFromImage(saved.get()));
    texture->getTexture()->setAntiAliasTexParameters();
    texture->zq_renderTextureChanged();
    RefPtr<Image> restored = contentOf(texture);
    // The red block of 2 x 2 at the lower left is columns 0 and 1 of rows 2 and 3, so (0, 3) is
    // red and (3, 0), the opposite corner, is clear.
    EXPECT_TRUE(pixelNear(*restored, 0, 3, kRed));
    EXPECT_TRUE(pixelNear(*restored, 3, 0, kClear));
    // Still a working target.
    texture->begin();
    block(kBlue, 3, 3, 1, 1)->visit();
    texture->end();
    EXPECT_TRUE(pixelNear(*contentOf(texture), 3, 0, kBlue));
}

TEST_F(RenderTextureTest, AReplacementOfAnotherSizeIsAttachedAgain) {
    // A depth and stencil buffer is asked for on purpose: OpenGL ES 2 needs all attachments of a
    // framebuffer to have one size, so a 4 x 4 buffer cannot stay beside a 6 x 2 texture.
    RefPtr<RenderTexture> texture = RenderTexture::create(4, 4, Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES);
    RefPtr<Image> larger = RefPtr<Image>::adopt(salon_test::newSolidImage(6, 2, kBlue));
    ASSERT_TRUE(texture->getTexture()->zq_replaceTextureFromImage(larger.get()));
    texture->zq_renderTextureChanged();
    EXPECT_EQ(texture->getSprite()->getContentSize(), Size(6, 2));
    texture->begin();
    // Column 5 is beyond the old width of 4, so the block lands only if the viewport and
    // projection follow the new size.
    block(kRed, 5, 0, 1, 2)->visit();
    texture->end();
    RefPtr<Image> image = contentOf(texture);
    ASSERT_EQ(image->getWidth(), 6);
    EXPECT_TRUE(pixelNear(*image, 5, 1, kRed));
    EXPECT_TRUE(pixelNear(*image, 0, 0, kBlue));
}

TEST_F(RenderTextureTest, DrawnIntoAnotherWithTheDestinationAlphaCut) {
    RefPtr<RenderTexture> paint = RenderTexture::create(4, 4);
    paint->clear(200 / 255.0f, 100 / 255.0f, 0, 1);
    RefPtr<RenderTexture> nail = RenderTexture::create(4, 4);
    nail->beginWithClear(0, 0, 0, 0);
    // Leaves alpha 1 in columns 0 and 1 and alpha 0 in columns 2 and 3; this alpha is what cuts
    // the paint.
    block({255, 255, 255, 255}, 0, 0, 2, 4)->visit();  // the nail shape: the left half opaque
    Sprite* copy = paint->getSprite();
    const BlendFunc saved = copy->getBlendFunc();
    copy->setBlendFunc(BlendFunc::DESTINATION_ALPHA);
    copy->setAnchorPoint(Vec2::ZERO);
    paint->visit();
    // The old blend can come back before anything is rendered, since the queued draw keeps the
    // blend it was visited with.
    copy->setBlendFunc(saved);
    nail->end();
    RefPtr<Image> image = contentOf(nail);
    // On the left the paint is multiplied by alpha 1 and arrives whole as 200, 100, 0. On the
    // right it is multiplied by 0, so neither colour nor alpha is added.
    EXPECT_TRUE(pixelNear(*image, 1, 1, {200, 100, 0, 255}));
    EXPECT_TRUE(pixelNear(*image, 3, 1, kClear));
}

TEST_F(RenderTextureTest, NestedTargetsRestoreTargetViewportAndProjection) {
    for (bool queued : {true, false}) {
        SCOPED_TRACE(queued ? "queued" : "immediate");
        RefPtr<RenderTexture> outer = RenderTexture::create(8, 8);
        RefPtr<RenderTexture> inner = RenderTexture::create(2, 2);
        outer->setQueueRenderMode(queued);
        inner->setQueueRenderMode(queued);
        outer->beginWithClear(0, 0, 0, 0);
        block(kRed, 0, 0, 2, 2)->visit();
        // The inner target is begun and ended while the outer one is still open, so its end has to
        // return to the outer target and not to the screen.
        inner->beginWithClear(0, 0, 1, 1);
        inner->end();
        // Under the inner 2 x 2 projection a block at (6, 6) would fall outside the view and leave
        // no green.
        block(kGreen, 6, 6, 2, 2)->visit();  // needs the outer projection and viewport again
        outer->end();
        RefPtr<Image> image = contentOf(outer);
        EXPECT_TRUE(pixelNear(*image, 0, 7, kRed));
        EXPECT_TRUE(pixelNear(*image, 7, 0, kGreen));
        EXPECT_TRUE(pixelNear(*image, 4, 4, kClear));
        EXPECT_TRUE(pixelNear(*contentOf(inner), 1, 1, kBlue));
        // A depth of 1 means that each projection pushed by a begin was popped by its end.
        EXPECT_EQ(matrix_stack::depth(MatrixStackType::PROJECTION), 1u);
    }
}

TEST_F(RenderTextureTest, ASceneChildShowsItsContentUpright) {
    Scene* scene = runScene();
    RenderTexture* texture = RenderTexture::create(4, 4);
    texture->beginWithClear(0, 0, 0, 0);
    block(kRed, 0, 2, 4, 2)->visit();  // the upper half
    texture->end();
    texture->setPosition(100, 100);  // its sprite is centred there
    scene->addChild(texture);
    director()->step(1.0 / 60, true);
    RefPtr<Image> frame = salon_test::captureFrame();
    ASSERT_TRUE(frame);
    // Frame rows are top-down: design y 101 is row 1280 - 1 - 101.
    EXPECT_TRUE(pixelNear(*frame, 99, 1279 - 101, kRed));
    EXPECT_TRUE(pixelNear(*frame, 99, 1279 - 98, {0, 0, 0, 255}));
}

TEST_F(RenderTextureTest, AnotherStorageUsedShowsItsContentAndTakesWhatIsDrawnInto) {
    RefPtr<RenderTexture> source = RenderTexture::create(4, 4);
    source->beginWithClear(0, 0, 0, 0);
    block(kRed, 0, 2, 4, 2)->visit();
    source->end();
    // A deferred one and one with storage of its own both take the source's: no storage of
    // their own is made, the sprite shows the source's texture, whole, with its blend kept.
    RefPtr<RenderTexture> deferred = RenderTexture::createDeferred(8, 8, true);
    // Differs from the default blend, so that a reset by useStorage would be noticed.
    deferred->getSprite()->setBlendFunc(BlendFunc::ADDITIVE);
    RefPtr<RenderTexture> own = RenderTexture::create(2, 2);
    for (RenderTexture* user : {deferred.get(), own.get()}) {
        ASSERT_TRUE(user->useStorage(source->getFrameBuffer()));
        EXPECT_EQ(user->getFrameBuffer(), source->getFrameBuffer());
        EXPECT_EQ(user->getSprite()->getTexture(), source->getTexture());
        EXPECT_EQ(user->getSprite()->getContentSize(), Size(4, 4));
        RefPtr<Image> content = contentOf(user);
        ASSERT_TRUE(content);
        EXPECT_TRUE(pixelNear(*content, 1, 0, kRed));
        EXPECT_TRUE(pixelNear(*content, 1, 3, kClear));
    }
    EXPECT_EQ(deferred->getSprite()->getBlendFunc(), BlendFunc::ADDITIVE);
    // Drawing into one shows in the other.
    own->begin();
    // Goes into the lower half, which was clear until now, and is then read through the source:
    // image row 3 turns blue.
    block(kBlue, 0, 0, 4, 2)->visit();
    own->end();
    EXPECT_TRUE(pixelNear(*contentOf(source.get()), 1, 3, kBlue));
    // Refused: no framebuffer, and while begun (nothing changes).
    EXPECT_FALSE(own->useStorage(nullptr));
    RefPtr<RenderTexture> other = RenderTexture::create(2, 2);
    other->begin();
    // Switching storage between begin and end would part the two, so the call is refused and the
    // framebuffer stays as it was.
    EXPECT_FALSE(other->useStorage(source->getFrameBuffer()));
    other->end();
    EXPECT_NE(other->getFrameBuffer(), source->getFrameBuffer());
}

// A render texture showing a copy: the sprite's texture is a plain one (never a render
// target), clear until the first end, then the content's bytes after every end; drawn, it
// gives the same pixels as the framebuffer's own texture.
TEST_F(RenderTextureTest, ACopyShownHoldsTheContentsBytesAfterEveryEnd) {
    RefPtr<RenderTexture> copied = RenderTexture::createDeferred(6, 4, true);
    copied->setShowsCopy(true);
    copied->getSprite()->setAnchorPoint(Vec2::ZERO);
    RefPtr<RenderTexture> plain = RenderTexture::createDeferred(6, 4, true);
    plain->getSprite()->setAnchorPoint(Vec2::ZERO);
    // What each one's sprite draws into a target of its own size.
    auto drawnSprite = [](RenderTexture* texture) {
        RefPtr<RenderTexture> target = RenderTexture::create(6, 4);
        target->beginWithClear(0, 0, 0, 0);
        // Visits the sprite alone, so the result depends only on the texture that sprite shows.
        texture->getSprite()->visit();
        target->end();
        return contentOf(target.get());
    };
    auto same = [](const RefPtr<Image>& a, const RefPtr<Image>& b) {
        // A missing image counts as a difference, and the lengths are compared first so that
        // memcmp stays inside both buffers.
        return a && b && a->getDataLen() == b->getDataLen() &&
               std::memcmp(a->getData(), b->getData(), a->getDataLen()) == 0;
    };
    // The storage is deferred, so the texture is asked for before looking at what the sprite
    // shows.
    ASSERT_NE(copied->getTexture(), nullptr);
    Texture2D* shown = copied->getSprite()->getTexture();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, copied->getTexture());
    EXPECT_FALSE(shown->isDrawnInto());
    EXPECT_EQ(shown->getTexParameters().minFilter, copied->getTexture()->getTexParameters().minFilter);
    EXPECT_TRUE(pixelNear(*drawnSprite(copied.get()), 2, 2, kClear)) << "clear before the first end";
    // The first round includes a half-transparent premultiplied green, to compare alpha as well as
    // colour. The second leaves the lower half clear, so anything kept from the first round would
    // show.
    const struct {
        Color4B upper, lower;
    } rounds[] = {{kRed, Color4B(0, 128, 0, 128)}, {kBlue, kClear}};
    for (const auto& round : rounds) {
        for (RenderTexture* texture : {copied.get(), plain.get()}) {
            texture->beginWithClear(0, 0, 0, 0);
            block(round.upper, 0, 2, 6, 2)->visit();
            // Covers columns 1 to 3 of 6, which is off centre, so a mirrored or shifted copy would
            // not match.
            block(round.lower, 1, 0, 3, 2)->visit();
            texture->end();
        }
        // The copy is refreshed inside the same texture object, so a pointer taken earlier still
        // shows the latest content.
        EXPECT_EQ(copied->getSprite()->getTexture(), shown);
        EXPECT_TRUE(same(drawnSprite(copied.get()), drawnSprite(plain.get())));
        EXPECT_TRUE(same(contentOf(copied.get()), contentOf(plain.get())));
    }
    // Another render texture taking the storage with the copy shows the copy.
    RefPtr<RenderTexture> user = RenderTexture::createDeferred(6, 4, true);
    // The second argument names the texture for the sprite to show; without it, the sprite shows
    // the framebuffer's own.
    ASSERT_TRUE(user->useStorage(copied->getFrameBuffer(), shown));
    EXPECT_EQ(user->getSprite()->getTexture(), shown);
    EXPECT_EQ(user->getFrameBuffer(), copied->getFrameBuffer());
}
