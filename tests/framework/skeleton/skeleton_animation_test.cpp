/*
 * Checks the skeleton node by numbers worked out from three small skeletons. Nodes come from
 * create(), which goes through the shared data cache, or from bustInScene() where a test needs a
 * parent and world coordinates. Playback and fade tests call update() with chosen seconds, so that
 * track times and alphas can be predicted; lifetime and binding tests run whole frames with
 * step(). Picture tests render a node into a 64 x 64 image and read single pixels. A removed node
 * needs a step() before the cache is purged, because its hold on the data ends with the frame.
 */
#include "engine/events/Touch.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/SkeletalAnimation.h"
#include "engine/skeleton/SkeletonTextures.h"
#include "framework/skeleton/ZQSkeletonAnimation.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"

#include "support/ZQSkeletonTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Color4B;
using engine::RefPtr;
using engine::Vec2;
using salon_test::kBustSkeleton;
using salon_test::kGlowSkeleton;
using salon_test::kStarSkeleton;
using salon_test::pixelNear;
using salon_test::renderToImage;

namespace {

// Adds shortcuts to the skeleton test base. The nodes it hands out are not owned by the test: they
// live through the frame's pool or through a parent, so a test that steps must first add them to
// the scene.
class SkeletonAnimationTest : public salon_test::ZQSkeletonTest {
protected:
    ZQSkeletonDataCache* cache() const { return ZQSkeletonDataCache::getInstance(); }
    // A failed load is reported here with the file name but does not stop the test, since a gtest
    // ASSERT cannot be used in a function that returns a value. Callers therefore assert on the
    // pointer before using it.
    ZQSkeletonAnimation* create(const salon_test::PackSkeleton& skeleton) {
        ZQSkeletonAnimation* node = ZQSkeletonAnimation::createWithFile(skeleton.json, skeleton.atlas);
        EXPECT_NE(node, nullptr) << skeleton.json;
        return node;
    }
    // The character bust at (100, 200) in a running scene.
    ZQSkeletonAnimation* bustInScene() {
        // The scene is started first so that later step() calls reach the bust. With the node at
        // (100, 200) and unscaled, a world position is the skeleton position plus that offset.
        engine::Scene* scene = runScene();
        ZQSkeletonAnimation* bust = create(kBustSkeleton);
        if (!bust) return nullptr;
        bust->setPosition(100, 200);
        scene->addChild(bust);
        return bust;
    }
};

// ---------------------------------------------------------------- data lifetime

TEST_F(SkeletonAnimationTest, CacheEntryLivesWhileANodeHoldsIt) {
    engine::Scene* scene = runScene();
    ZQSkeletonAnimation* node = create(kStarSkeleton);
    ASSERT_NE(node, nullptr);
    scene->addChild(node);
    ZQSkeletonData* entry = cache()->getSkeletonData(kStarSkeleton.json);
    EXPECT_EQ(node->getSharedSkeletonData(), entry);
    EXPECT_FALSE(node->isOwnsSkeletonData());
    step();
    // The purge drops entries that only the cache refers to. The node in the scene counts as a
    // second holder, so the same entry must still be found afterwards.
    cache()->removeUnusedSkeletonData();
    EXPECT_EQ(cache()->getSkeletonData(kStarSkeleton.json), entry);
    node->removeFromParent();
    step();  // the node is freed with the frame's pool
    cache()->removeUnusedSkeletonData();
    EXPECT_EQ(cache()->getSkeletonData(kStarSkeleton.json), nullptr);
}

// A node made on the bare skeleton data holds the data's cache entry as well.
TEST_F(SkeletonAnimationTest, NodeOnBareDataHoldsItsCacheEntry) {
    engine::Scene* scene = runScene();
    ZQSkeletonData* entry = cache()->addSkeletonData(kGlowSkeleton.json, kGlowSkeleton.atlas);
    ASSERT_NE(entry, nullptr);
    // Only the inner data pointer is passed, not the entry. The node has to get from that pointer
    // back to the entry and hold it, or the purge below would free the data under the node.
    ZQSkeletonAnimation* node = ZQSkeletonAnimation::createWithData(entry->getSkeletonData());
    ASSERT_NE(node, nullptr);
    scene->addChild(node);
    step();
    cache()->removeUnusedSkeletonData();
    ASSERT_EQ(cache()->getSkeletonData(kGlowSkeleton.json), entry);
    // Reads through the node after the purge, which would touch freed memory if the entry had not
    // been held.
    EXPECT_NE(node->getSkeletonData()->findAnimation("loop"), nullptr);
    node->removeFromParent();
    step();
    cache()->removeUnusedSkeletonData();
    EXPECT_EQ(cache()->getSkeletonData(kGlowSkeleton.json), nullptr);
}

TEST_F(SkeletonAnimationTest, CreationForms) {
    EXPECT_EQ(ZQSkeletonAnimation::createWithFile("game/skeleton/none", 1.0f), nullptr);
    // The name has no extension and stands for both files. It must lead to the same cache key as
    // the full json path, which the comparison with the glow entry shows.
    ZQSkeletonAnimation* byName = ZQSkeletonAnimation::createWithFile("game/skeleton/UI_Glow/UI_Glow", 1.0f);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getSharedSkeletonData(), cache()->getSkeletonData(kGlowSkeleton.json));
    EXPECT_TRUE(byName->getSkeletonDataFile().empty()) << "the file names are not recorded";
    EXPECT_EQ(byName->getZQInstanceType(), ZQBase::kInstanceSkeleton);
    EXPECT_EQ(ZQBase::convertToZQBase(byName), static_cast<ZQBase*>(byName));

    ZQSkeletonData* entry = cache()->getSkeletonData(kGlowSkeleton.json);
    // Passing an atlas object instead of an atlas file loads a private copy of the skeleton data
    // outside the cache: the node owns it and has no shared entry. The atlas still belongs to the
    // cached entry, which byName keeps alive here.
    ZQSkeletonAnimation* own = ZQSkeletonAnimation::createWithFile(kGlowSkeleton.json, entry->getAtlas(), 2.0f);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isOwnsSkeletonData());
    EXPECT_EQ(own->getSharedSkeletonData(), nullptr);
    EXPECT_NE(own->getSkeletonData(), entry->getSkeletonData());
    EXPECT_EQ(ZQSkeletonAnimation::createWithFile("none.json", entry->getAtlas(), 1.0f), nullptr);
}

// ---------------------------------------------------------------- animation control

TEST_F(SkeletonAnimationTest, ReversePlayStartsJustBeforeTheEnd) {
    ZQSkeletonAnimation* glow = create(kGlowSkeleton);  // "loop" lasts 2 s
    ASSERT_NE(glow, nullptr);
    engine::TrackEntry* once = glow->playAnimationReverse("loop", false);
    ASSERT_NE(once, nullptr);
    // The start lies 0.01 s before the end: 2 - 0.01 = 1.99. The direction comes from the node's
    // time scale of -1, so an update of 0.5 s takes the track down to 1.49.
    EXPECT_NEAR(once->getTrackTime(), 1.99f, 1e-4);
    EXPECT_FLOAT_EQ(glow->getTimeScale(), -1);
    glow->update(0.5f);
    EXPECT_NEAR(once->getTrackTime(), 1.49f, 1e-4) << "runs backwards";

    engine::TrackEntry* looping = glow->playAnimationReverse("loop", true);
    ASSERT_NE(looping, nullptr);
    // A loop played backwards needs time to run down, so it starts 10000 passes in: 10000 * 2 -
    // 0.01 = 19999.99. The tolerance is wider than above because floats of this size are about
    // 0.002 apart.
    EXPECT_NEAR(looping->getTrackTime(), 19999.99f, 0.01);
    EXPECT_EQ(glow->playAnimationReverse("none", false), nullptr);

    // The next play runs forwards again.
    engine::TrackEntry* forwards = glow->playAnimation("loop", false, 0);
    // The scale of -1 belongs to the whole node and outlives the reversed track, so a forward play
    // has to set it back to 1 or the new track would run below zero.
    EXPECT_FLOAT_EQ(glow->getTimeScale(), 1);
    glow->update(0.5f);
    EXPECT_NEAR(forwards->getTrackTime(), 0.5f, 1e-4);
}

TEST_F(SkeletonAnimationTest, StartedNameStaysAfterTheTrackIsCleared) {
    ZQSkeletonAnimation* star = create(kStarSkeleton);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getAnimationName(0), "");
    EXPECT_TRUE(star->isSkeletonAniCompleted(0)) << "an empty track";
    star->playAnimation("idle", true, 0);
    star->playAnimation("show", false, 1);
    star->update(0);
    EXPECT_EQ(star->getAnimationName(0), "idle");
    EXPECT_EQ(star->getAnimationName(1), "show");
    EXPECT_EQ(star->getPlayingAnimationName(1), "show");
    EXPECT_TRUE(star->isAnimationLoop(0));
    EXPECT_FALSE(star->isAnimationLoop(1));
    // A track number that was never used answers false like a track that does not loop.
    EXPECT_FALSE(star->isAnimationLoop(5));
    // Two names are kept apart here: getAnimationName() remembers what was last started on the
    // track, while getPlayingAnimationName() reports what is on it now and turns empty once the
    // track is stopped.
    star->stopAnimation(1);
    EXPECT_EQ(star->getAnimationName(1), "show");
    EXPECT_EQ(star->getPlayingAnimationName(1), "");
    star->stopAllAnimation();
    EXPECT_EQ(star->getAnimationName(0), "idle");
    EXPECT_EQ(star->getPlayingAnimationName(0), "");
}

TEST_F(SkeletonAnimationTest, CompletionPauseAndSeek) {
    ZQSkeletonAnimation* star = create(kStarSkeleton);  // "idle" lasts 1 s and loops
    ASSERT_NE(star, nullptr);
    engine::TrackEntry* idle = star->playAnimation("idle", true, 0);
    star->update(0.6f);
    EXPECT_FALSE(star->isSkeletonAniCompleted(0));
    // Pausing one entry freezes its time although the node is still updated: a full second passes
    // and the track stays at 0.6.
    star->pauseAnimation(idle);
    star->update(1.0f);
    EXPECT_NEAR(idle->getTrackTime(), 0.6f, 1e-5);
    // Resuming sets the entry's own speed to 2, so 0.25 s of node time adds 0.5 s: 0.6 + 0.5 =
    // 1.1, just past the 1 s pass.
    star->resumeAnimation(idle, 2.0f);
    star->update(0.25f);
    EXPECT_NEAR(idle->getTrackTime(), 1.1f, 1e-5);
    EXPECT_TRUE(star->isSkeletonAniCompleted(0)) << "a loop is complete after its first pass";
    // Completion follows the current track time and is not remembered: going back to 0.2 makes the
    // same entry incomplete again.
    star->seekAnimation(idle, 0.2f);
    EXPECT_FALSE(star->isSkeletonAniCompleted(0));
    star->pauseAllAnimation();
    star->update(1.0f);
    EXPECT_NEAR(idle->getTrackTime(), 0.2f, 1e-5);
    // The node's speed and the entry's speed multiply. With 1 for the node and 2 for the entry,
    // 0.1 s adds 0.2 s to the 0.2 s reached by the seek.
    star->resumeAllAnimation(1.0f);
    star->update(0.1f);
    EXPECT_NEAR(idle->getTrackTime(), 0.4f, 1e-5) << "the entry keeps its own time scale of 2";
}

TEST_F(SkeletonAnimationTest, MixOfThreeNamesSetsSixPairs) {
    ZQSkeletonAnimation* star = create(kStarSkeleton);
    ASSERT_NE(star, nullptr);
    const char* names[] = {"show", "idle", "fail"};
    // Each ordered pair of different names gets the mix time, so three names give 3 * 2 = 6 pairs,
    // with "show" to "idle" and "idle" to "show" counted separately.
    star->setAnimationMix(names, 3, 0.2f);
    const engine::AnimationState* state = star->getState();
    int mixes = 0;
    for (const char* from : names) {
        for (const char* to : names) {
            const float mix = state->getMix(star->getAnimation(from), star->getAnimation(to));
            // Comparing the pointers is enough, since both loops walk the same array. An animation
            // mixed with itself keeps the default of 0.
            if (from == to) {
                EXPECT_FLOAT_EQ(mix, 0) << from;
            } else {
                EXPECT_FLOAT_EQ(mix, 0.2f) << from << " to " << to;
                ++mixes;
            }
        }
    }
    EXPECT_EQ(mixes, 6);
}

TEST_F(SkeletonAnimationTest, EventTimesByNameStringAndTimeline) {
    ZQSkeletonAnimation* star = create(kStarSkeleton);
    ASSERT_NE(star, nullptr);
    // "show": rotate and scale of "star" (0, 1), the colour of "shine" (2), the events (3).
    struct Case {
        const char* animation;
        // Null accepts the event whatever string it carries.
        const char* stringValue;
        // An index limits the search to that one timeline of the animation; -1 searches them all.
        int timeline;
        // Time of the event in seconds, or -1 when nothing matches.
        float expected;
    };
    // The event sits at 0.4 s with the string "star", so "moon" finds nothing. Timeline 3 holds
    // the events, 2 exists but is a colour timeline, and 4 is past the end; the last two both give
    // -1. An animation without the event and an unknown animation give -1 as well.
    const Case cases[] = {
        {"show", nullptr, -1, 0.4f}, {"show", "star", -1, 0.4f}, {"show", "moon", -1, -1},  {"show", nullptr, 3, 0.4f},
        {"show", nullptr, 2, -1},    {"show", nullptr, 4, -1},   {"idle", nullptr, -1, -1}, {"none", nullptr, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(star->getAnimationEventTime(c.animation, "landed", c.stringValue, c.timeline), c.expected)
            << c.animation << " " << (c.stringValue ? c.stringValue : "null") << " " << c.timeline;
    }
    EXPECT_NE(star->getEvent("landed"), nullptr);
    EXPECT_EQ(star->getEvent("none"), nullptr);
}

// ---------------------------------------------------------------- slot colour

TEST_F(SkeletonAnimationTest, SlotFadeReachesItsTargetAndEnds) {
    ZQSkeletonAnimation* star = create(kStarSkeleton);
    ASSERT_NE(star, nullptr);
    // This call and the one with no duration share the update below: had either left a fade
    // running, the alpha would no longer be 0 after it.
    star->slotFadeTo("star", 0.5f, 255);  // already opaque: nothing
    star->setSlotOpacity("star", 0);
    EXPECT_EQ(star->getSlotOpacity("star"), 0);
    star->slotFadeTo("star", 0, 255);  // no duration: nothing
    star->update(0.1f);
    EXPECT_EQ(star->getSlotOpacity("star"), 0);

    star->slotFadeIn("star", 0.5f);
    for (int i = 0; i < 3; ++i) star->update(0.1f);
    // Three steps of 0.1 s in a fade of 0.5 s from 0 to 1 give 0.3 / 0.5 = 0.6. Slot colours run
    // from 0 to 1, while the opacity calls use 0 to 255.
    EXPECT_NEAR(star->findSlot("star")->color.a, 0.6f, 1e-5);
    // Six steps make 0.6 s, more than the fade lasts, so the alpha has to stop at exactly 1 and
    // not overshoot.
    for (int i = 0; i < 3; ++i) star->update(0.1f);
    EXPECT_FLOAT_EQ(star->findSlot("star")->color.a, 1.0f);
    // The fade has ended: nothing moves the alpha any more.
    star->setSlotOpacity("star", 51);
    star->update(0.1f);
    EXPECT_EQ(star->getSlotOpacity("star"), 51);

    star->slotFadeOut("star", 1.0f);
    star->update(0.1f);
    star->stopSlotFadeTo("star");
    // The alpha is read after the stop and only compared with itself one update later. Stopping
    // leaves it wherever the fade had got to, neither restored nor taken to the target.
    const float stopped = star->findSlot("star")->color.a;
    star->update(0.1f);
    EXPECT_FLOAT_EQ(star->findSlot("star")->color.a, stopped);
    // An unknown slot counts as fully opaque.
    EXPECT_EQ(star->getSlotOpacity("none"), 255);
}

// ---------------------------------------------------------------- geometry and bound nodes

TEST_F(SkeletonAnimationTest, SlotAndBonePositions) {
    ZQSkeletonAnimation* bust = bustInScene();
    ASSERT_NE(bust, nullptr);
    // body y 32, neck +30, head +22.
    EXPECT_EQ(bust->getBonePosition("head"), Vec2(0, 84));
    // The slot position is that of its bone, 32 + 30 + 22 = 84, and not the centre of the picture.
    // Only the world variant adds the node's position: the neck is at 32 + 30 + 200 = 262.
    EXPECT_EQ(bust->getSlotPosition("mouth"), Vec2(0, 84));
    EXPECT_EQ(bust->getBoneWorldPosition("neck"), Vec2(100, 262));
    EXPECT_EQ(bust->getBonePosition("none"), Vec2::ZERO);
    // The mouth picture sits 12 below its bone: the bone is above the picture's centre.
    EXPECT_EQ(bust->getSlotAnchorPoint("mouth"), Vec2(0.5f, 0.5f + 12.0f / 8));
    // The anchor is the bone's place as a fraction of the picture, so it may lie outside 0..1. The
    // mouth, 8 high, gives 0.5 + 1.5 = 2; the hair, 32 high with its centre 14 above the bone,
    // gives 0.5 - 0.4375 = 0.0625.
    Vec2 anchor, position;
    engine::Size size;
    float rotation = 0;
    ASSERT_TRUE(bust->getSlotInfo("hair", &anchor, &position, &size, &rotation));
    EXPECT_EQ(anchor, Vec2(0.5f, 0.5f - 14.0f / 32));
    EXPECT_EQ(position, Vec2(100, 284));
    EXPECT_EQ(size, engine::Size(64, 32));
    EXPECT_FALSE(bust->getSlotInfo("none", &anchor, &position, &size, &rotation));
}

TEST_F(SkeletonAnimationTest, BoundNodesFollowAndAreDroppedWhenFreed) {
    ZQSkeletonAnimation* bust = bustInScene();
    ASSERT_NE(bust, nullptr);
    engine::Node* scene = bust->getParent();
    engine::Node* layer = engine::Node::create();
    // The layer is moved off the origin so that a followed position must be converted from world
    // space to the space of the bound node's own parent.
    layer->setPosition(10, 10);
    scene->addChild(layer);

    RefPtr<engine::Node> hat = engine::Node::create();  // kept over the frames it has no parent
    EXPECT_FALSE(bust->bindNodeToBone(hat.get(), "none"));
    ASSERT_TRUE(bust->bindNodeToBone(hat.get(), "head", Vec2(0, 5)));
    step();
    EXPECT_EQ(hat->getPosition(), Vec2::ZERO) << "a node without a parent stays";
    layer->addChild(hat.get());
    step();
    // The head is at (100, 284) in the world and the offset lifts that to 289. Taking off the
    // layer's (10, 10) leaves (90, 279).
    EXPECT_EQ(hat->getPosition(), Vec2(90, 279));

    engine::Node* mouthMark = engine::Node::create();
    layer->addChild(mouthMark);
    EXPECT_FALSE(bust->bindNodeToSlotAttachment(mouthMark, "none"));
    ASSERT_TRUE(bust->bindNodeToSlotAttachment(mouthMark, "mouth", true, true));
    bust->setScale(2);
    step();
    // A node bound to the attachment follows the picture's centre, not the bone: 84 - 12 = 72 in
    // skeleton space. Scaled by 2 and moved up by 200 that is 344, and 334 inside the layer.
    EXPECT_EQ(mouthMark->getPosition(), Vec2(90, 190 + 72 * 2));
    EXPECT_FLOAT_EQ(mouthMark->getScaleX(), 2);
    EXPECT_FLOAT_EQ(mouthMark->getRotation(), 0);

    // Freed without unbinding: the binding goes, nothing touches the freed node.
    mouthMark->removeFromParent();
    step();
    step();
    bust->removeBindNode(hat.get());
    // Any position away from the head will do: once unbound, the next frame must leave it alone.
    hat->setPosition(1, 1);
    step();
    EXPECT_EQ(hat->getPosition(), Vec2(1, 1));
}

// ---------------------------------------------------------------- touch and bounds

TEST_F(SkeletonAnimationTest, MirroredNodeKeepsItsOwnRectangleAndTakesTouches) {
    engine::Scene* scene = runScene();
    ZQSkeletonAnimation* star = create(kStarSkeleton);  // the star covers x -32..32, y 0..64
    ASSERT_NE(star, nullptr);
    star->setPosition(300, 400);
    scene->addChild(star);
    const engine::Rect own(-32, 0, 64, 64);
    // The same skeleton points are tested under each scale. For -1 the touch at x 320 maps to -20,
    // for -2 to -10, both inside -32..32; the second touch maps to 40 or -40 and misses. The last
    // round also mirrors y, so the picture hangs below 400 and the touch is taken at 370, again 30
    // in skeleton space.
    for (float scaleX : {1.0f, -1.0f, -2.0f}) {
        SCOPED_TRACE(scaleX);
        star->setScaleX(scaleX);
        star->setScaleY(scaleX < -1 ? -1 : 1);
        EXPECT_EQ(star->getContentRectInNode(), own);
        const engine::Rect box = star->getBoundingBox();
        // Sizes stay positive under a negative scale; a negative width would make the rectangle
        // useless for hit tests.
        EXPECT_FLOAT_EQ(box.size.width, 64 * std::abs(scaleX));
        EXPECT_EQ(star->getContentScaleSize(), box.size);
        EXPECT_EQ(star->getContentRectInWorld(), box) << "the scene is at the origin";
        // A touch on the mirrored picture, 20 points right of the position, lands 20 points
        // on the other side in skeleton space.
        engine::Touch touch;
        const float y = scaleX < -1 ? 400 - 30 : 400 + 30;
        touch.setTouchInfo(1, Vec2(), Vec2(300 + 20, y));
        EXPECT_TRUE(star->containsTouchLocation(&touch));
        touch.setTouchInfo(1, Vec2(), Vec2(300 + 40 * std::abs(scaleX), y));
        EXPECT_FALSE(star->containsTouchLocation(&touch));
    }
    // Both axes are still mirrored from the last round and have to be reset first.
    star->setScale(1);
    star->setAnchorPoint(Vec2(0.5f, 0));
    // The touchable size takes the place of the picture's rectangle. Anchored at its bottom centre
    // it covers x 200..400 and y 400..410, so (390, 405) hits although the picture ends at 332,
    // and (300, 430) misses although it lies on the picture.
    star->setTouchAbleSize(engine::Size(200, 10));
    engine::Touch touch;
    touch.setTouchInfo(1, Vec2(), Vec2(300 + 90, 405));
    EXPECT_TRUE(star->containsTouchLocation(&touch));
    touch.setTouchInfo(1, Vec2(), Vec2(300, 430));
    EXPECT_FALSE(star->containsTouchLocation(&touch));
}

// ---------------------------------------------------------------- copies

TEST_F(SkeletonAnimationTest, ClonesShareTheCacheEntry) {
    ZQSkeletonAnimation* star = create(kStarSkeleton);
    ASSERT_NE(star, nullptr);
    star->setPosition(5, 6);
    star->setOpacity(100);
    star->setColor(engine::Color3B(10, 20, 30));
    star->addChild(ZQSkeletonAnimation::createWithFile(kGlowSkeleton.json, kGlowSkeleton.atlas));
    auto* copy = dynamic_cast<ZQSkeletonAnimation*>(star->clone(false, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSharedSkeletonData(), star->getSharedSkeletonData());
    EXPECT_EQ(copy->getPosition(), Vec2(5, 6));
    EXPECT_EQ(copy->getOpacity(), 100);
    EXPECT_EQ(copy->getColor(), engine::Color3B(10, 20, 30));
    ASSERT_EQ(copy->getChildrenCount(), 1u);

    // This form makes a plain new node on the same data: it holds the cache entry too, but takes
    // over neither the child nor the opacity of 100.
    ZQSkeletonAnimation* bare = star->cloneWithSkeletonData(false, false);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getSkeletonData(), star->getSkeletonData());
    EXPECT_EQ(bare->getSharedSkeletonData(), star->getSharedSkeletonData());
    EXPECT_EQ(bare->getChildrenCount(), 0u);
    EXPECT_EQ(bare->getOpacity(), 255);
}

// ---------------------------------------------------------------- pictures in slots

class SlotTextureTest : public SkeletonAnimationTest {
protected:
    // The star drawn into a 64 x 64 picture: its bone (skeleton y 32) at the centre.
    RefPtr<engine::Image> draw(ZQSkeletonAnimation* star) {
        // The star covers x -32..32 and y 0..64 around its node, so this offset makes it fill the
        // image exactly.
        star->setPosition(32, 0);
        return renderToImage(star, 64, 64);
    }
};

TEST_F(SlotTextureTest, TexturePutIntoASlotReplacesTheEarlierOne) {
    ZQSkeletonAnimation* star = create(kStarSkeleton);
    ASSERT_NE(star, nullptr);
    // The textures are half as high as the star's 64 x 64 picture. Drawn at their own size around
    // the bone they would cover only y 16..48, so the later corner pixel shows that they are
    // stretched to the slot's picture.
    RefPtr<engine::Texture2D> red = salon_test::newSolidTexture(Color4B(255, 0, 0, 255), 64, 32);
    RefPtr<engine::Texture2D> blue = salon_test::newSolidTexture(Color4B(0, 0, 255, 255), 64, 32);
    star->setSlotTexture("star", red.get());
    // Nothing remains registered under the key once the call has returned.
    EXPECT_EQ(engine::_getSlotAttachmentTexture(ZQSkeletonAnimation::kSlotTextureKey), nullptr);
    EXPECT_EQ(red->getReferenceCount(), 2u) << "the picture's page holds it";
    EXPECT_TRUE(pixelNear(*draw(star), 32, 32, Color4B(255, 0, 0, 255)));
    // Read before the next texture goes in, because replacing the picture frees this attachment.
    const engine::Attachment* first = star->findSlot("star")->getAttachment();
    EXPECT_EQ(first->getName(), "zqattachment");
    // Placed like the setup picture: 64 x 64 around the bone, so the corners are covered.
    EXPECT_TRUE(pixelNear(*draw(star), 1, 1, Color4B(255, 0, 0, 255)));

    star->setSlotTexture("star", blue.get());
    EXPECT_EQ(red->getReferenceCount(), 1u) << "the first picture was freed";
    EXPECT_TRUE(pixelNear(*draw(star), 32, 32, Color4B(0, 0, 255, 255)));

    star->setSlotTexture("none", red.get());        // no such slot: nothing
    star->setSlotTexture("star", "game/none.png");  // no such texture: the slot keeps its picture
    EXPECT_TRUE(pixelNear(*draw(star), 32, 32, Color4B(0, 0, 255, 255)));

    star->clearSlotTexture("star");
    EXPECT_EQ(star->findSlot("star")->getAttachment(), nullptr);
    EXPECT_EQ(blue->getReferenceCount(), 1u);
    // This attachment comes from the skin, which still needs it, so clearing empties the slot but
    // leaves the attachment to be found by name.
    star->clearSlotTexture("shine");  // a skin attachment: only hidden
    EXPECT_EQ(star->findSlot("shine")->getAttachment(), nullptr);
    EXPECT_NE(star->getAttachment("shine", "shine"), nullptr);
}

TEST_F(SlotTextureTest, OverwrittenPixelsShowInEveryNodeOnTheAtlas) {
    ZQSkeletonAnimation* first = create(kStarSkeleton);
    ZQSkeletonAnimation* second = create(kStarSkeleton);
    ASSERT_TRUE(first && second);
    // The shine is hidden on both nodes so that the pixels read below come from the star alone.
    first->findSlot("shine")->setAttachment(nullptr);
    second->findSlot("shine")->setAttachment(nullptr);
    RefPtr<engine::Image> red = RefPtr<engine::Image>::adopt(salon_test::newSolidImage(64, 64, Color4B::RED));
    RefPtr<engine::Image> small = RefPtr<engine::Image>::adopt(salon_test::newSolidImage(32, 32, Color4B::RED));
    // The image has to match the size of the picture it overwrites, here 64 x 64; a 32 x 32 one is
    // refused.
    EXPECT_FALSE(first->setSlotAttachmentTexture("star", "star", small.get())) << "another size";
    EXPECT_FALSE(first->setSlotAttachmentTexture("none", nullptr, red.get()));
    EXPECT_FALSE(first->setSlotAttachmentTexture("star", nullptr, std::string("game/none.png")));
    // The pixels are written into the atlas texture that both nodes draw from, so the change made
    // through the first node is looked for in the second.
    ASSERT_TRUE(first->setSlotAttachmentTexture("star", "star", red.get()));
    EXPECT_TRUE(pixelNear(*draw(second), 2, 2, Color4B(255, 0, 0, 255)));
    // Without an attachment name the slot's current picture is meant, and without an image its
    // pixels become fully transparent.
    ASSERT_TRUE(first->setSlotAttachmentTexture("star", nullptr, nullptr));
    EXPECT_TRUE(pixelNear(*draw(second), 32, 32, Color4B(0, 0, 0, 0)));
    EXPECT_TRUE(pixelNear(*draw(first), 32, 32, Color4B(0, 0, 0, 0)));
}

}  // namespace
