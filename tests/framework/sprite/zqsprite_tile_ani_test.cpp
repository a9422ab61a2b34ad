// The tiled sprite and the frame-sequence sprite.
#include "framework/sprite/ZQSpriteAni.h"
#include "framework/sprite/ZQSpriteTile.h"

#include "support/GLTest.h"
#include "support/ImageFolder.h"
#include "support/ZQTouchReset.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Animation.h"
#include "engine/platform/Log.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Color4B;
using engine::Rect;
using engine::Vec2;
using salon_test::colorNear;
using salon_test::pixelNear;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kYellow(255, 255, 0, 255);

// Pictures are written to disk and then loaded by name through the sprite classes, so the tests
// cover loading as well as drawing. SpriteAniTest builds on the same folder.
class SpriteVariantsTest : public salon_test::GLNodeTest {
protected:
    // A side x side picture in four quarters: red top-left, blue top-right, green bottom-left,
    // yellow bottom-right.
    std::string quarters(const std::string& name, int side) const {
        std::vector<unsigned char> pixels;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Row 0 is the top of the picture. With side 16, rows and columns 0 to 7 count as
                // top and left, 8 to 15 as bottom and right.
                const bool top = y < side / 2, left = x < side / 2;
                const Color4B c = top ? (left ? kRed : kBlue) : (left ? kGreen : kYellow);
                pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
            }
        }
        engine::Image image;
        // The length is in bytes, four to a pixel: a side of 16 gives 16 * 16 * 4 = 1024.
        image.initWithRawData(pixels.data(), pixels.size(), side, side);
        const std::string path = files.path() + "/" + name;
        image.saveToFile(path, false);
        // The bare name goes back, not the path, because the tests hand it straight to create().
        return name;
    }

    salon_test::ImageFolder files;
    salon_test::ZQTouchReset touches;
};

TEST_F(SpriteVariantsTest, ATileLargerThanItsPictureRepeatsIt) {
    const std::string file = quarters("quarters.png", 16);
    // The rectangle is larger than the 16 x 16 picture on purpose: 64 / 16 makes four copies along
    // each axis.
    ZQSpriteTile* tile = ZQSpriteTile::create(file.c_str(), Rect(0, 0, 64, 64));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->getContentSize(), engine::Size(64, 64));
    // Repeat wrapping is what draws the copies. Texture coordinates run up to 4 here, and with
    // clamping everything past 1 would show the edge pixels.
    EXPECT_EQ(tile->getTexture()->getTexParameters().wrapS, static_cast<GLuint>(GL_REPEAT));
    EXPECT_EQ(tile->getTexture()->getTexParameters().wrapT, static_cast<GLuint>(GL_REPEAT));
    EXPECT_EQ(tile->getTexture()->getTexParameters().minFilter, static_cast<GLuint>(GL_LINEAR));

    // With the anchor in the corner the whole tile falls inside the 64 x 64 rendering.
    tile->setAnchorPoint(Vec2::ZERO);
    engine::RefPtr<engine::Image> image = salon_test::renderToImage(tile, 64, 64);
    // Four pictures across and four down, each upright.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const int x = 16 * i, y = 16 * j;
            // Offsets 4 and 12 are the middles of the 8-pixel quarters, away from the borders
            // where linear filtering blends two colours.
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
    // Column 20 is 4 pixels into the second copy, so it is red. With clamping it would repeat the
    // right edge, which is blue in this row.
    EXPECT_TRUE(pixelNear(*shared, 20, 4, kRed));
}

TEST_F(SpriteVariantsTest, AMissingPictureMakesNoTile) {
    EXPECT_EQ(ZQSpriteTile::create("missing.png", Rect(0, 0, 64, 64)), nullptr);
}

class SpriteAniTest : public SpriteVariantsTest {
protected:
    void SetUp() override {
        SpriteVariantsTest::SetUp();
        // The own picture differs from the frames in size, 6 against 4, as well as in colour, so a
        // test can tell from the content size which one is set.
        files.writePng("ani/own.png", 6, 6, kYellow);
        files.writePng("ani/run01.png", 4, 4, kRed);
        files.writePng("ani/run02.png", 4, 4, kGreen);
        files.writePng("ani/run03.png", 4, 4, kBlue);
        scene = runScene();
        sprite = ZQSpriteAni::create("ani/own.png");
        ASSERT_TRUE(sprite);
        // Anchored in the corner, both the 4 x 4 frames and the 6 x 6 own picture cover pixel (1,
        // 7) of the 8 x 8 rendering, the one shown() reads.
        sprite->setAnchorPoint(Vec2::ZERO);
        scene->addChild(sprite);
    }
    // The colour the sprite shows now.
    Color4B shown() const { return salon_test::pixelAt(*salon_test::renderToImage(sprite, 8, 8), 1, 7); }
    // Traces each frame back to its file through the texture cache and cuts off the directory.
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole string.
    static std::vector<std::string> frameFiles(engine::Animation* animation) {
        std::vector<std::string> names;
        for (engine::SpriteFrame* frame : animation->getFrames()) {
            const std::string path = engine::TextureCache::getInstance()->getTextureFilePath(frame->getTexture());
            names.push_back(path.substr(path.rfind('/') + 1));
        }
        return names;
    }

    engine::Scene* scene = nullptr;
    ZQSpriteAni* sprite = nullptr;
};

TEST_F(SpriteAniTest, FramesAreTheNumberedPicturesInOrder) {
    EXPECT_EQ(sprite->getAnimation(), nullptr);
    // Three pictures from number 1, written with two digits, give run01 to run03. The 2 after the
    // delay is the loop count, and true asks for the original frame at the end.
    sprite->initAni("ani/run", 3, 0.1f, 2, true, 1, 2);
    engine::Animation* animation = sprite->getAnimation();
    ASSERT_TRUE(animation);
    EXPECT_EQ(frameFiles(animation), (std::vector<std::string>{"run01.png", "run02.png", "run03.png"}));
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(animation->getLoops(), 2u);
    EXPECT_TRUE(animation->getRestoreOriginalFrame());
    EXPECT_EQ(animation->getFrames().at(0)->getRect(), Rect(0, 0, 4, 4));

    files.writePng("ani/p9.png", 2, 2, kRed);
    files.writePng("ani/p10.png", 2, 2, kRed);
    files.writePng("ani/p11.png", 2, 2, kRed);
    // The last argument is a minimum width: counting from 9 with one digit goes on to p10 and p11
    // without cutting the number.
    sprite->initAni("ani/p", 3, 0.1f, 1, false, 9, 1);
    EXPECT_EQ(frameFiles(sprite->getAnimation()), (std::vector<std::string>{"p9.png", "p10.png", "p11.png"}));
}

TEST_F(SpriteAniTest, AMissingPictureIsLeftOut) {
    engine::LogCapture log;
    // Four pictures from 0 ask for run00 to run03. The gap at the start is skipped and logged, and
    // the remaining ones still load in order.
    sprite->initAni("ani/run", 4, 0.1f, 1, false, 0, 2);  // run00 is missing
    EXPECT_EQ(frameFiles(sprite->getAnimation()), (std::vector<std::string>{"run01.png", "run02.png", "run03.png"}));
    EXPECT_TRUE(log.contains("cannot load the frame ani/run00.png", "ZQUtils"));
}

TEST_F(SpriteAniTest, PlayingShowsTheFramesInTimeAndStopRestoresTheOwnPicture) {
    sprite->initAni("ani/run", 3, 0.1f, 1, false, 1, 2);
    EXPECT_TRUE(colorNear(shown(), kYellow));
    sprite->playAni(true, false, false);
    // A step of no length lets the action start and put up its first frame; the 0.1 s of that
    // frame begin here.
    step(0);
    EXPECT_TRUE(colorNear(shown(), kRed));
    // 0.15 s is the middle of the second frame, so small timing errors cannot change the result.
    runFor(0.15);
    EXPECT_TRUE(colorNear(shown(), kGreen));
    runFor(0.2);  // 0.35 s: the loop is at its first frame again
    EXPECT_TRUE(colorNear(shown(), kRed));

    sprite->setColor(engine::Color3B(255, 255, 255));
    // Opacity and flip are moved off their defaults, so a stop that rebuilt the sprite from its
    // picture would be noticed.
    sprite->setOpacity(200);
    sprite->setFlippedX(true);
    sprite->stopAni(true);
    EXPECT_EQ(sprite->getActionByTag(ZQSpriteAni::kAnimationTag), nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(6, 6));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2::ZERO);  // the look is kept
    EXPECT_EQ(sprite->getOpacity(), 200);
    EXPECT_TRUE(sprite->isFlippedX());
    // A full round of 0.3 s passes; an action left running would have set a 4 x 4 frame by now.
    runFor(0.3);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(6, 6));
}

TEST_F(SpriteAniTest, PlayingAgainStopsTheFirstAnimation) {
    sprite->initAni("ani/run", 3, 0.1f, 1, false, 1, 2);
    sprite->playAni(true, false, false);
    sprite->playAni(true, false, false);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    ASSERT_TRUE(sprite->getActionByTag(ZQSpriteAni::kAnimationTag));

    auto* wait = engine::DelayTime::create(1);
    // This overload takes a ready action. It replaces the running animation and gets the same tag,
    // so stopping by tag finds it too.
    sprite->playAni(wait, false);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(sprite->getActionByTag(ZQSpriteAni::kAnimationTag), wait);
}

TEST_F(SpriteAniTest, ReversedAndOnceWithTheOriginalFrameRestored) {
    sprite->initAni("ani/run", 3, 0.1f, 1, true, 1, 2);
    sprite->playAni(false, false, true);
    // Played backwards, the first 0.1 s belong to run03, the blue picture.
    runFor(0.05);
    EXPECT_TRUE(colorNear(shown(), kBlue));
    runFor(0.1);
    EXPECT_TRUE(colorNear(shown(), kGreen));
    runFor(0.2);  // ended: the picture from before comes back
    EXPECT_TRUE(colorNear(shown(), kYellow));
    EXPECT_EQ(sprite->getActionByTag(ZQSpriteAni::kAnimationTag), nullptr);
}

TEST_F(SpriteAniTest, NothingPlaysBeforeTheAnimationIsMade) {
    // Without initAni() there is no animation to run, so the call must add no action.
    sprite->playAni(true, true, false);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(ZQSpriteAni::create("ani/missing.png"), nullptr);
}

}  // namespace
