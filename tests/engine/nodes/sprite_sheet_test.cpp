/*
 * Loads a small sheet into the shared frame cache and follows its frames from the property list to
 * the drawn pixels and on to their release. Sprites take frames from the cache by name, and a
 * frame holds the sheet's texture, so a texture can go only after its frames. The caches outlive a
 * single test, which is why the fixture empties them around it. Tests about release first clear
 * the autorelease pool, since references waiting there count as use.
 */
#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/renderer/TextureCache.h"

#include "support/GLTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace engine;
using salon_test::GLNodeTest;
using salon_test::pixelNear;
using salon_test::renderToImage;
using salon_test::testDataPath;
using salon_test::TempDir;

namespace {

class SpriteSheetTest : public GLNodeTest {
protected:
    void SetUp() override {
        GLNodeTest::SetUp();
        FileUtils::getInstance()->setSearchPaths({testDataPath("renderer")});
        // Frames left by an earlier test would upset the frame counts below, as the cache is one
        // object for the whole program.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
    void TearDown() override {
        // The frames go first because they hold textures. The base fixture is taken down last, so
        // that the textures are dropped while its GL set-up still stands.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->setSearchPaths({});
        GLNodeTest::TearDown();
    }
    SpriteFrameCache* frames() const { return SpriteFrameCache::getInstance(); }
};

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kClear(0, 0, 0, 0);

}  // namespace

TEST_F(SpriteSheetTest, ReadsTheFramesOfASheet) {
    LogCapture capture;
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_TRUE(frames()->isSpriteFramesWithFileLoaded("sheet.plist"));
    // The sheet has a third entry, which is skipped with a log message; one bad entry doesn't fail
    // the whole sheet.
    EXPECT_EQ(frames()->getSpriteFrameCount(), 2u);
    EXPECT_TRUE(capture.contains("has no rectangle"));  // "broken.png" is skipped
    SpriteFrame* red = frames()->getSpriteFrameByName("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getRect(), Rect(0, 0, 4, 4));
    EXPECT_EQ(red->getOffset(), Vec2(1, 0));
    // The size before trimming: the 4 x 4 rectangle was cut from a picture 6 wide and 4 high.
    EXPECT_EQ(red->getOriginalSize(), Size(6, 4));
    EXPECT_FALSE(red->isRotated());
    EXPECT_EQ(red->getTexture(), TextureCache::getInstance()->getTextureForKey("sheet.png"));
    EXPECT_TRUE(frames()->getSpriteFrameByName("pair.png")->isRotated());
    EXPECT_EQ(frames()->getSpriteFrameByName("missing.png"), nullptr);
}

TEST_F(SpriteSheetTest, SpritesByFrameName) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("sheet.plist"));
    Sprite* red = Sprite::createWithSpriteFrameName("red.png");
    ASSERT_NE(red, nullptr);
    // A sprite takes the untrimmed size, so trimming a picture doesn't change how it is laid out.
    EXPECT_EQ(red->getContentSize(), Size(6, 4));
    red->setAnchorPoint(Vec2::ZERO);
    RefPtr<Image> image = renderToImage(red, 6, 4);
    // The left edge is at (6 - 4) / 2 + 1 = 2, so columns 0 and 1 stay clear and columns 2 to 5
    // are red.
    EXPECT_TRUE(pixelNear(*image, 0, 0, kClear));  // trimmed: the picture sits 1 right of centre
    EXPECT_TRUE(pixelNear(*image, 2, 2, kRed));
    EXPECT_TRUE(pixelNear(*image, 5, 2, kRed));

    Sprite* pair = Sprite::createWithSpriteFrameName("pair.png");
    ASSERT_NE(pair, nullptr);
    // The size of the upright picture, although the frame is stored turned in the sheet.
    EXPECT_EQ(pair->getContentSize(), Size(2, 1));
    pair->setAnchorPoint(Vec2::ZERO);
    image = renderToImage(pair, 2, 1);
    EXPECT_TRUE(pixelNear(*image, 0, 0, kGreen));
    EXPECT_TRUE(pixelNear(*image, 1, 0, kBlue));

    Sprite* switched = Sprite::create();
    switched->setSpriteFrame("pair.png");
    EXPECT_EQ(switched->getContentSize(), Size(2, 1));
}

TEST_F(SpriteSheetTest, BrokenSheetsFail) {
    TempDir dir;
    LogCapture capture;
    EXPECT_FALSE(frames()->addSpriteFramesWithFile("no-such-sheet.plist"));
    // A well-formed list, but with no frames in it and nothing that names the sheet's picture.
    const std::string noPicture = dir.writeFile("alone.plist",
                                                "<plist><dict><key>frames</key><dict/></dict></plist>");
    EXPECT_FALSE(frames()->addSpriteFramesWithFile(noPicture));
    EXPECT_TRUE(capture.contains("no picture"));
    EXPECT_FALSE(frames()->addSpriteFramesWithFile("sheet.png"));  // not a property list
    // A load that fails leaves no frames behind.
    EXPECT_EQ(frames()->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteSheetTest, RemoveUnusedFrames) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("sheet.plist", "sheet.png"));
    // Without this the pool's references would keep the frames in use, and
    // removeUnusedSpriteFrames would drop nothing.
    AutoreleasePool::current().clear();  // the end of the frame
    // The one reference from outside the cache: it keeps "red.png" while "pair.png" goes.
    RefPtr<SpriteFrame> held = frames()->getSpriteFrameByName("red.png");
    frames()->removeUnusedSpriteFrames();
    EXPECT_EQ(frames()->getSpriteFrameCount(), 1u);
    EXPECT_EQ(frames()->getSpriteFrameByName("red.png"), held.get());
    // A sheet stops counting as loaded once one of its frames has gone, even though another is
    // still there.
    EXPECT_FALSE(frames()->isSpriteFramesWithFileLoaded("sheet.plist"));
    held = nullptr;
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(frames()->getSpriteFrameCount(), 0u);
    // The sheet's picture was held only by those frames: the same purge drops it.
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("sheet.png"), nullptr);
}

// Whichever cache registered its purge first (the game makes textures before its first
// sheet), one purge drops the unused frames and the textures only they held.
TEST_F(SpriteSheetTest, APurgeDropsTheTexturesOfTheFramesItDrops) {
    TextureCache* textures = TextureCache::getInstance();
    // Registered again: after the texture cache's.
    Director::getInstance()->addPurgeHook(frames(),
                                          [] { SpriteFrameCache::getInstance()->removeUnusedSpriteFrames(); });
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("sheet.plist", "sheet.png"));
    AutoreleasePool::current().clear();
    // Shows that the texture was there before the purge; otherwise the last check would also pass
    // for one that never loaded.
    ASSERT_NE(textures->findTexture("sheet.png"), nullptr);
    // If the hooks simply ran once in the order of registration, the textures would be looked at
    // while the frames still held this one, and it would survive.
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(frames()->getSpriteFrameCount(), 0u);
    EXPECT_EQ(textures->findTexture("sheet.png"), nullptr);
}

TEST_F(SpriteSheetTest, BatchNodeChildrenDrawInOneCall) {
    SpriteBatchNode* batch = SpriteBatchNode::create("sheet.png", 29);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getCapacity(), 29u);
    for (int i = 0; i < 3; ++i) {
        // The children use the batch's own texture, which is what lets them be drawn together.
        Sprite* sprite = Sprite::createWithTexture(batch->getTexture(), Rect(0, 0, 4, 4));
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(4.0f * i, 0);
        batch->addChild(sprite);
    }
    // Set to zero just before drawing, so the counts below belong to this picture alone.
    renderer()->clearDrawStats();
    RefPtr<Image> image = renderToImage(batch, 12, 4);
    // Column 10 belongs to the third sprite, which covers 8 to 11.
    EXPECT_TRUE(pixelNear(*image, 10, 1, kRed));
    EXPECT_EQ(renderer()->getDrawnBatches(), 1u);
    // Three sprites of four corners each.
    EXPECT_EQ(renderer()->getDrawnVertices(), 12u);
    LogCapture capture;
    EXPECT_EQ(SpriteBatchNode::create("missing.png"), nullptr);
}
