/*
 * Checks that a texture keyframe changes a sprite's picture from an image file or from a frame in
 * the sprite frame cache. Two tracks, bound by action tag to a sprite and to a plain node, are
 * applied by pausing the timeline on their keyframes. The keys at 20 and 30 name pictures that
 * cannot be found, so the sprite must keep what frame 10 gave it.
 */
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/Log.h"
#include "engine/renderer/Image.h"
#include "engine/timeline/TimelineAction.h"
#include "support/GLTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace engine;

namespace {

class TextureFrameTest : public salon_test::GLNodeTest {};

TextureFrame* textureKey(int index, const std::string& name, bool spriteFrame) {
    TextureFrame* key = TextureFrame::create();
    key->setFrameIndex(index);
    key->setTextureName(name, spriteFrame);
    return key;
}

TEST_F(TextureFrameTest, FileOrSpriteFrameOnSpritesOnly) {
    salon_test::TempDir dir;
    RefPtr<Image> picture = RefPtr<Image>::adopt(salon_test::newSolidImage(6, 3, Color4B::RED));
    ASSERT_TRUE(picture->saveToFile(dir.file("six.png"), false));
    RefPtr<Texture2D> frameTexture = salon_test::newSolidTexture(Color4B::BLUE, 8, 8);
    // The frame covers 4x2 of an 8x8 texture, so the size check at frame 10 can tell the frame's
    // rect from the whole texture.
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::createWithTexture(frameTexture.get(), Rect(0, 0, 4, 2)), "timeline_test_frame");

    Node* root = Node::create();
    Sprite* sprite = Sprite::create();
    // The user data holds the action tag, which must match the tag set on the track meant for this
    // node.
    sprite->setUserData(reinterpret_cast<void*>(intptr_t(1)));
    Node* plain = Node::create();
    plain->setUserData(reinterpret_cast<void*>(intptr_t(2)));
    root->addChild(sprite);
    root->addChild(plain);

    Track* onSprite = Track::create();
    onSprite->setActionTag(1);
    onSprite->addKeyframe(textureKey(0, dir.file("six.png"), false));
    onSprite->addKeyframe(textureKey(10, "timeline_test_frame", true));
    onSprite->addKeyframe(textureKey(20, dir.file("missing.png"), false));
    onSprite->addKeyframe(textureKey(30, "no such frame", true));
    // Nothing is asserted on the plain node: frame 0 just has to pass without harm on a node that
    // is not a Sprite.
    Track* onPlain = Track::create();
    onPlain->setActionTag(2);
    onPlain->addKeyframe(textureKey(0, dir.file("six.png"), false));
    TimelineAction* timeline = TimelineAction::create();
    timeline->setDuration(40);
    timeline->addTrack(onSprite);
    timeline->addTrack(onPlain);
    timeline->startWithTarget(root);

    timeline->gotoFrameAndPause(0);
    EXPECT_EQ(sprite->getContentSize(), Size(6, 3));
    timeline->gotoFrameAndPause(10);
    EXPECT_EQ(sprite->getTexture(), frameTexture.get());
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    LogCapture quiet;
    timeline->gotoFrameAndPause(20);
    EXPECT_EQ(sprite->getTexture(), frameTexture.get()) << "a missing file keeps the picture";
    timeline->gotoFrameAndPause(30);
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    // The copy needs the flag as well as the name, since the name alone does not tell a file from
    // a cached frame.
    TextureFrame* copy = static_cast<TextureFrame*>(onSprite->getKeyframes().at(1)->clone());
    EXPECT_EQ(copy->getTextureName(), "timeline_test_frame");
    EXPECT_TRUE(copy->isSpriteFrameName());
    // The cache is shared by the whole process, so an entry left here would be visible to later
    // tests.
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("timeline_test_frame");
}

}  // namespace
