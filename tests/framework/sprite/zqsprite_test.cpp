/*
 * Exercises one sprite class through its whole life: lazy and background loading, swapping
 * pictures for pressed, selected and disabled states, drawing order, grey mode, fading and
 * cloning. The fixture writes small images to a test folder and starts a scene, then the tests
 * load them by name and compare the sprite's texture pointer with the one the cache returns for
 * that file. Background loads finish only when the test pumps the main thread, so what is checked
 * between the call and the pump is the pending state. Reference counts are checked around loads to
 * show that a request gives back its hold on the sprite.
 */
#include "framework/widgets/ZQScrollLayer.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteShaderGray.h"

#include "support/GLTest.h"
#include "support/ImageFolder.h"
#include "support/MainThreadPump.h"
#include "support/ZQTouchReset.h"

#include "engine/events/InputInjector.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>

using engine::Color4B;
using engine::Size;
using engine::Vec2;
using salon_test::pixelNear;
using salon_test::renderToImage;
namespace input = engine::input;

namespace {

// Each picture has its own size, so a content size tells which of them a sprite has taken over.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

class ZQSpriteTest : public salon_test::GLNodeTest {
protected:
    // The base fixture comes first, and the images are on disk before a test body asks for them.
    // The names follow the suffix scheme: "_s" or "_d" goes in front of the extension, so btn.png
    // pairs with btn_s.png and btn_d.png.
    void SetUp() override {
        GLNodeTest::SetUp();
        files.writePng("img/btn.png", 8, 8, kRed);
        files.writePng("img/btn_s.png", 4, 4, kGreen);
        files.writePng("img/btn_d.png", 6, 6, kBlue);
        files.writePng("img/other.png", 2, 10, kBlue);
        scene = runScene();
    }
    // Loads at once, unlike the sprite's background path. Comparing its result with a sprite's
    // texture works because the cache hands out the same object for the same file.
    static engine::Texture2D* texture(const char* file) { return engine::TextureCache::getInstance()->addImage(file); }
    // Gives false if requests are still pending when the pumping stops, so callers assert on it
    // before they look at the outcome.
    static bool pumpUntilNoLoads() {
        return salon_test::pumpMainThreadUntil(
            [] { return engine::TextureCache::getInstance()->getPendingAsyncCount() == 0; });
    }
    // A sprite of the file, lower-left corner at the origin, in the scene.
    ZQSprite* placed(ZQSprite* sprite) {
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(Vec2::ZERO);
        scene->addChild(sprite);
        return sprite;
    }

    salon_test::ImageFolder files;
    salon_test::ZQTouchReset touches;
    engine::Scene* scene = nullptr;
};

}  // namespace

// A sprite made without loading already knows its file name but shows the placeholder. The anchor
// is set to an unusual value to show that neither loading nor unloading puts it back to a default.
TEST_F(ZQSpriteTest, LazySpriteShowsThePlaceholderUntilLoaded) {
    ZQSprite* sprite = ZQSprite::spriteWithoutLoad("img/btn.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getTexture(), texture("base/none.png"));
    EXPECT_EQ(sprite->getSpriteFileName(), "img/btn.png");
    sprite->setAnchorPoint(Vec2(0.2f, 0.7f));
    sprite->loadSpriteTexture(false);
    EXPECT_TRUE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getTexture(), texture("img/btn.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.2f, 0.7f));

    sprite->unloadSpriteTexture();
    EXPECT_FALSE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getTexture(), texture("base/none.png"));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.2f, 0.7f));
}

// The sprite counts as loaded from the moment the request starts, and this is what turns the
// second call into a no-op, so one request is pending and not two. Colour, opacity and flip are
// set before the picture arrives and must outlast the texture swap.
TEST_F(ZQSpriteTest, BackgroundLoadStartsOnceAndKeepsTheLook) {
    ZQSprite* sprite = ZQSprite::spriteWithoutLoad("img/btn.png");
    sprite->setColor(engine::Color3B(10, 20, 30));
    sprite->setOpacity(77);
    sprite->setFlippedX(true);
    sprite->loadSpriteTexture(true);
    sprite->loadSpriteTexture(true);
    EXPECT_EQ(engine::TextureCache::getInstance()->getPendingAsyncCount(), 1u);
    EXPECT_TRUE(sprite->isSpriteLoaded()) << "counts as loaded once the load started";
    ASSERT_TRUE(pumpUntilNoLoads());
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
    EXPECT_EQ(sprite->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(sprite->getOpacity(), 77);
    EXPECT_TRUE(sprite->isFlippedX());
}

// The file does not exist yet, which creating the sprite does not notice. When the load fails the
// loaded mark has to be taken back, or the retry would be skipped as already done.
TEST_F(ZQSpriteTest, AFailedBackgroundLoadCanBeRetried) {
    ZQSprite* sprite = ZQSprite::spriteWithoutLoad("img/late.png");
    sprite->loadSpriteTexture(true);
    ASSERT_TRUE(pumpUntilNoLoads());
    EXPECT_FALSE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getTexture(), texture("base/none.png"));
    EXPECT_EQ(sprite->getReferenceCount(), 1u) << "the load's retain was given back";

    // Writing the file now also shows that the earlier failure is not remembered: the same name
    // loads and gives the 3 x 3 picture.
    files.writePng("img/late.png", 3, 3, kGreen);
    sprite->loadSpriteTexture(true);
    ASSERT_TRUE(pumpUntilNoLoads());
    EXPECT_TRUE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getContentSize(), Size(3, 3));
}

TEST_F(ZQSpriteTest, ABackgroundLoadALaterLoadOvertookIsDropped) {
    // A list cell refilled while its old picture still loads: the later picture stays.
    ZQSprite* sprite = ZQSprite::spriteWithoutLoad("img/btn.png");
    sprite->loadSpriteTexture(true);
    // This load is immediate and finishes while the first request is still pending. The answer for
    // btn.png comes later, during the pump, and must not replace the newer picture.
    sprite->loadSpriteTexture("img/other.png", false, true);
    EXPECT_EQ(sprite->getTexture(), texture("img/other.png"));
    ASSERT_TRUE(pumpUntilNoLoads());
    EXPECT_EQ(sprite->getTexture(), texture("img/other.png")) << "the overtaken load is dropped";
    EXPECT_EQ(sprite->getReferenceCount(), 1u) << "its retain was given back";
    // Two background loads: only the second answers.
    sprite->loadSpriteTexture("img/btn_s.png", true, true);
    // The order of the calls decides which picture wins, not the order in which the answers
    // arrive.
    sprite->loadSpriteTexture("img/btn_d.png", true, true);
    ASSERT_TRUE(pumpUntilNoLoads());
    EXPECT_EQ(sprite->getTexture(), texture("img/btn_d.png"));
    EXPECT_EQ(sprite->getReferenceCount(), 1u);
}

// The director's reset drops every pending request unanswered: the sprite the request held is
// given back all the same (a hold taken by hand and given back only by an answer stayed).
TEST_F(ZQSpriteTest, ABackgroundLoadDroppedUnansweredGivesTheSpriteBack) {
    ZQSprite* sprite = ZQSprite::spriteWithoutLoad("img/btn.png");
    sprite->retain();  // kept across the reset, which empties the autorelease pool
    // The count is 2 here: one reference belongs to the autorelease pool and one to the test. The
    // pending request adds to that, and the reset takes away both the pool's share and the
    // request's, which leaves 1.
    const unsigned before = sprite->getReferenceCount();
    sprite->loadSpriteTexture(true);
    EXPECT_GT(sprite->getReferenceCount(), before) << "the pending request holds the sprite";
    engine::Director::getInstance()->reset();
    EXPECT_EQ(sprite->getReferenceCount(), 1u) << "only this test's hold is left";
    // Gives back the last reference, so the sprite must not be used after this.
    sprite->release();
}

TEST_F(ZQSpriteTest, PressShowsTheSuffixVariantAndReleaseRevertsIt) {
    ZQSprite* sprite = placed(ZQSprite::create("img/btn.png"));
    // At scale 20 the 8 x 8 picture covers 160 x 160 and the 4 x 4 pressed one 80 x 80. The point
    // (40, 40) is therefore inside both, and the release still lands on the sprite after the swap.
    sprite->setScale(20);
    sprite->setOnClick([](engine::Node*, ZQTouchEvent*) {});
    {
        // The node keeps its own copy of the suffix.
        std::string suffix = "_s";
        sprite->setSelectedSpriteSuffix(suffix.c_str());
        // Overwriting the string and then leaving its block means that a stored pointer to the
        // characters would no longer read "_s" when the touch arrives.
        suffix.assign(40, 'x');
    }
    input::touchBegan(1, Vec2(40, 40));
    EXPECT_EQ(sprite->getSpriteFileName(), "img/btn_s.png");
    EXPECT_EQ(sprite->getTexture(), texture("img/btn_s.png"));
    input::touchEnded(1, Vec2(40, 40));
    EXPECT_EQ(sprite->getSpriteFileName(), "img/btn.png");
    EXPECT_EQ(sprite->getTexture(), texture("img/btn.png"));

    // Whole files.
    sprite->setSelectedFileName("img/other.png");
    sprite->setNormalFileName("img/btn.png");
    // The pressed picture is 2 wide, or 40 at scale 20, so the touch moves to x = 30 to stay
    // inside it rather than on its edge.
    input::touchBegan(1, Vec2(30, 30));
    EXPECT_EQ(sprite->getTexture(), texture("img/other.png"));
    input::touchEnded(1, Vec2(30, 30));
    EXPECT_EQ(sprite->getTexture(), texture("img/btn.png"));
}

TEST_F(ZQSpriteTest, ScrollItemsGetTheLayersOwnCopyOfTheSelectedSuffix) {
    ZQHScrollLayer* layer = ZQHScrollLayer::create();
    {
        std::string selected = "_s", unselected = "";
        // The suffix is handed to the layer before it has items, and the strings are overwritten
        // before the items arrive. The layer must have copied the text by then to apply it to a
        // sprite added later.
        layer->setSpriteItemSelectedSuffix(selected.c_str(), unselected.c_str());
        selected.assign(40, 'x');
        unselected.assign(40, 'y');
    }
    ZQSprite* sprite = ZQSprite::create("img/btn.png");
    engine::Vector<ZQScrollItem*> items;
    items.pushBack(ZQScrollItem::create(sprite, 8, 8));
    layer->initWithItems(items, engine::Rect(0, 0, 300, 100), nullptr, false, 255, engine::Color3B::WHITE, true,
                         false, false, 0, 0);
    scene->addChild(layer);
    layer->setSelectedItem(0);
    EXPECT_EQ(sprite->getSpriteFileName(), "img/btn_s.png");
    // Index -1 selects no item, so the one selected before goes back to its normal picture.
    layer->setSelectedItem(-1);
    EXPECT_EQ(sprite->getSpriteFileName(), "img/btn.png");
}

TEST_F(ZQSpriteTest, SuffixThatIsAlreadyThereLoadsNothing) {
    ZQSprite* sprite = ZQSprite::create("img/btn_s.png");
    sprite->setAnchorPoint(Vec2(0, 1));
    // The name already ends in "_s" before its extension, so adding the suffix must not lead to a
    // btn_s_s.png. Removing it afterwards does change the name and loads btn.png.
    sprite->loadSpriteTextureAddSuffix("_s", "", false);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 1)) << "no reload";
    EXPECT_EQ(sprite->getSpriteFileName(), "img/btn_s.png");
    sprite->loadSpriteTextureRemoveSuffix("_s", false);
    EXPECT_EQ(sprite->getTexture(), texture("img/btn.png"));
}

// Disabling swaps img/btn.png for img/btn_d.png, and enabling takes the suffix off again, so the
// cycle ends on the picture it began with.
TEST_F(ZQSpriteTest, DisabledVariant) {
    ZQSprite* sprite = ZQSprite::create("img/btn.png");
    sprite->setDisabledSpriteSuffix("_d");
    sprite->setEnabled(false);
    EXPECT_EQ(sprite->getTexture(), texture("img/btn_d.png"));
    sprite->setEnabled(true);
    EXPECT_EQ(sprite->getTexture(), texture("img/btn.png"));
}

// Creation reports a missing file or frame by returning null. A sprite that already has a picture
// is treated differently: a failed immediate load leaves both its texture and its loaded mark as
// they were.
TEST_F(ZQSpriteTest, MissingFilesAndFrames) {
    EXPECT_EQ(ZQSprite::create("img/none-such.png"), nullptr);
    EXPECT_EQ(ZQSprite::createWithSpriteFrameName("no-frame"), nullptr);
    ZQSprite* sprite = ZQSprite::create("img/btn.png");
    sprite->loadSpriteTexture("img/none-such.png", false, true);
    EXPECT_TRUE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getTexture(), texture("img/btn.png")) << "keeps its image";
}

// The pieces all start at the lower-left corner and shrink with drawing order, so each pixel shows
// the topmost one there: green up to 2, blue up to 4, red beyond. Image rows count from the top,
// which makes (0, 7) the bottom-left pixel and (3, 4) a point three rows above the bottom.
TEST_F(ZQSpriteTest, ProtectedNodeDrawsBetweenNegativeAndOtherChildren) {
    engine::RefPtr<engine::Texture2D> red = salon_test::newSolidTexture(kRed, 8, 8);
    engine::RefPtr<engine::Texture2D> green = salon_test::newSolidTexture(kGreen, 4, 4);
    engine::RefPtr<engine::Texture2D> blue = salon_test::newSolidTexture(kBlue, 2, 2);
    ZQSprite* sprite = ZQSprite::createWithTexture(red.get());
    sprite->setAnchorPoint(Vec2::ZERO);
    engine::Sprite* under = engine::Sprite::createWithTexture(green.get());
    under->setAnchorPoint(Vec2::ZERO);
    sprite->addChild(under, -1);
    engine::Sprite* shielded = engine::Sprite::createWithTexture(blue.get());
    shielded->setAnchorPoint(Vec2::ZERO);
    shielded->setScale(2);  // (0,0)-(4,4), over the green one
    sprite->getProtectedNode()->addChild(shielded);
    engine::Sprite* over = engine::Sprite::createWithTexture(green.get());
    over->setAnchorPoint(Vec2::ZERO);
    over->setScale(0.5f);  // (0,0)-(2,2)
    sprite->addChild(over, 1);

    engine::RefPtr<engine::Image> image = renderToImage(sprite, 8, 8);
    EXPECT_TRUE(pixelNear(*image, 0, 7, kGreen)) << "a z-1 child is covered, the z 1 child covers";
    EXPECT_TRUE(pixelNear(*image, 3, 4, kBlue)) << "the protected node is over the red sprite";
    EXPECT_TRUE(pixelNear(*image, 6, 1, kRed));
}

TEST_F(ZQSpriteTest, GreyProgramDrawsTheLuminance) {
    engine::RefPtr<engine::Texture2D> colour = salon_test::newSolidTexture(Color4B(200, 100, 50, 255), 4, 4);
    ZQSprite* sprite = ZQSprite::createWithTexture(colour.get());
    sprite->setAnchorPoint(Vec2::ZERO);
    engine::Sprite* plain = engine::Sprite::createWithTexture(colour.get());
    sprite->addChild(plain);
    // The second argument carries the change to children, including a plain engine sprite that has
    // no grey mode of its own. The common luma weights give 0.299 x 200 + 0.587 x 100 + 0.114 x
    // 50, about 124.
    sprite->setGrayEnabled(true, true);
    EXPECT_EQ(sprite->getGLProgram(), ZQSpriteShaderGray::getShader());
    EXPECT_EQ(plain->getGLProgram(), ZQSpriteShaderGray::getShader());
    engine::RefPtr<engine::Image> image = renderToImage(sprite, 4, 4);
    EXPECT_TRUE(pixelNear(*image, 1, 1, Color4B(124, 124, 124, 255)));

    sprite->setGrayEnabled(false, true);
    EXPECT_NE(plain->getGLProgram(), ZQSpriteShaderGray::getShader());
    image = renderToImage(sprite, 4, 4);
    EXPECT_TRUE(pixelNear(*image, 1, 1, Color4B(200, 100, 50, 255)));

    // This class starts out grey, with no call to switch it on.
    ZQSpriteShaderGray* grey = ZQSpriteShaderGray::create("img/btn.png");
    ASSERT_NE(grey, nullptr);
    EXPECT_TRUE(grey->isGrayEnabled());
}

// With cascading off, the parent's opacity does not reach its children, so the fade has to act on
// them directly. The ZQSprite stops at its saved 128, while a plain sprite goes up to 255.
TEST_F(ZQSpriteTest, PlainChildrenOfANonCascadingSpriteFadeToFull) {
    ZQSprite* sprite = placed(ZQSprite::create("img/btn.png"));
    sprite->setCascadeOpacityEnabled(false);
    sprite->setSavedOpacity(128);
    engine::Sprite* plain = engine::Sprite::createWithTexture(texture("img/btn.png"));
    sprite->addChild(plain);
    sprite->runActionFadeInSavedOpacity(0.2f);
    // Runs past the 0.2 second fade so that the end values are checked, not a step on the way.
    runFor(0.3);
    EXPECT_EQ(sprite->getOpacity(), 128);
    EXPECT_EQ(plain->getOpacity(), 255);
}

TEST_F(ZQSpriteTest, CloneKeepsTheImageAndCopiesPlainChildren) {
    ZQSprite* sprite = ZQSprite::create("img/btn.png");
    sprite->setFlippedY(true);
    sprite->setOpacity(60);
    engine::Sprite* plain = engine::Sprite::createWithTexture(texture("img/btn_s.png"));
    plain->setBlendFunc(engine::BlendFunc::ADDITIVE);
    plain->setPosition(Vec2(3, 4));
    // The tags 77 to 80 are how each child's copy is found again, so they must be copied along
    // with the look and differ from each other.
    sprite->addChild(plain, 2, 77);
    sprite->addChild(engine::LayerColor::create(Color4B(1, 2, 3, 40), 5, 6), 0, 78);
    engine::Scale9Sprite* nine = engine::Scale9Sprite::create("img/btn.png", engine::Rect(2, 2, 4, 4));
    nine->setContentSize(Size(30, 20));
    sprite->addChild(nine, 0, 79);
    sprite->addChild(engine::Node::create(), 0, 80);  // a kind that is not copied
    // The second argument asks for the children to be copied; the last check passes false there
    // and gets none. The casts confirm that each copy has the right class and is not just a bare
    // node with the same tag.
    auto* copy = dynamic_cast<ZQSprite*>(sprite->clone(false, true)->nodeInstance());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTexture(), sprite->getTexture());
    EXPECT_EQ(copy->getSpriteFileName(), "img/btn.png");
    EXPECT_TRUE(copy->isFlippedY());
    EXPECT_EQ(copy->getOpacity(), 60);
    auto* plainCopy = dynamic_cast<engine::Sprite*>(copy->getChildByTag(77));
    ASSERT_NE(plainCopy, nullptr);
    EXPECT_EQ(plainCopy->getBlendFunc(), engine::BlendFunc::ADDITIVE);
    EXPECT_EQ(plainCopy->getPosition(), Vec2(3, 4));
    EXPECT_EQ(plainCopy->getLocalZOrder(), 2);
    auto* colourCopy = dynamic_cast<engine::LayerColor*>(copy->getChildByTag(78));
    ASSERT_NE(colourCopy, nullptr);
    // The layer was made from one four-part colour but reports it in two: (1, 2, 3) as colour and
    // 40 as opacity. Both have to survive the copy.
    EXPECT_EQ(colourCopy->getColor(), engine::Color3B(1, 2, 3));
    EXPECT_EQ(colourCopy->getOpacity(), 40);
    EXPECT_EQ(colourCopy->getContentSize(), Size(5, 6));
    auto* nineCopy = dynamic_cast<engine::Scale9Sprite*>(copy->getChildByTag(79));
    ASSERT_NE(nineCopy, nullptr);
    EXPECT_EQ(nineCopy->getTexture(), nine->getTexture());
    // The size of 30 x 20 is not the image's own 8 x 8, so a copy that only reloaded the picture
    // would fail. The cap insets must match too, or the copy would stretch differently.
    EXPECT_EQ(nineCopy->getCapInsets(), engine::Rect(2, 2, 4, 4));
    EXPECT_EQ(nineCopy->getContentSize(), Size(30, 20));
    EXPECT_EQ(copy->getChildByTag(80), nullptr);
    EXPECT_EQ(sprite->clone(false, false)->nodeInstance()->getChildrenCount(), 0u);
}

TEST_F(ZQSpriteTest, SpriteFrameNamesLoadAndSwitchLikeFiles) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    // The frame covers only half of the 8 x 8 image. A content size of 8 x 4 therefore proves that
    // the frame was used and not the whole file.
    frames->addSpriteFrame(engine::SpriteFrame::createWithTexture(texture("img/btn.png"), engine::Rect(0, 0, 8, 4)),
                           "ui/btn.png");
    frames->addSpriteFrame(engine::SpriteFrame::createWithTexture(texture("img/btn_s.png"), engine::Rect(0, 0, 4, 4)),
                           "ui/btn_s.png");
    ZQSprite* sprite = ZQSprite::createWithSpriteFrameName("ui/btn.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isSpriteFrameName());
    EXPECT_EQ(sprite->getSpriteFileName(), "ui/btn.png");
    EXPECT_EQ(sprite->getContentSize(), Size(8, 4));

    sprite->setOpacity(90);
    // After unloading, the sprite still has to remember that its name refers to a frame, because
    // the reload looks up "ui/btn.png" in the frame cache and not on disk.
    sprite->unloadSpriteTexture();
    EXPECT_EQ(sprite->getTexture(), texture("base/none.png"));
    sprite->loadSpriteTexture(false);
    EXPECT_EQ(sprite->getContentSize(), Size(8, 4));
    EXPECT_EQ(sprite->getOpacity(), 90);

    sprite->loadSpriteTextureAddSuffix("_s", "", false);
    EXPECT_EQ(sprite->getTexture(), texture("img/btn_s.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(4, 4));
    // The frame cache is shared by the whole process, so the names added here are taken out again
    // to keep them from later tests.
    frames->removeSpriteFrameByName("ui/btn.png");
    frames->removeSpriteFrameByName("ui/btn_s.png");
}
