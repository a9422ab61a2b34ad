/*
 * Plays frame animations on a sprite and checks which picture it shows at chosen moments. The
 * fixture builds the sprite and four single-colour frames, animation() packs them with a delay, a
 * loop count and a restore flag, and shownFrame() turns the sprite's state back into an index to
 * compare. Several tests let the director's steps drive the action, while the progress test calls
 * update() by hand. An action changes nothing until it is stepped, so a zero-length step comes
 * first where time 0 matters.
 */
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Animate.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/renderer/Texture2D.h"

#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using salon_test::GLNodeTest;

namespace {

const Color4B kOriginalColour(255, 255, 255, 255);
const Color4B kFrameColours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

// A sprite on a white 4x4 picture, in the running scene, and four frames of 2x2 pictures in
// red, green, blue and yellow.
class AnimateTest : public GLNodeTest {
protected:
    void SetUp() override {
        GLNodeTest::SetUp();
        runScene();
        original = salon_test::newSolidTexture(kOriginalColour, 4, 4);
        sprite = Sprite::createWithTexture(original.get());
        director()->getRunningScene()->addChild(sprite);
        for (const Color4B& colour : kFrameColours) {
            textures.push_back(salon_test::newSolidTexture(colour));
            frames.pushBack(SpriteFrame::createWithTexture(textures.back().get(), Rect(0, 0, 2, 2)));
        }
    }

    // The four frames, delay seconds each.
    Animation* animation(float delay = 0.25f, unsigned int loops = 1, bool restore = false) const {
        // With the defaults the run lasts 4 x 0.25 = 1 second, so elapsed seconds equal the
        // progress t, and the frame is floor(4t), held at 3.
        Animation* result = Animation::createWithSpriteFrames(frames, delay, loops);
        result->setRestoreOriginalFrame(restore);
        return result;
    }

    // The index of the frame the sprite shows, -1 for its own picture, -2 for anything else.
    int shownFrame() const {
        for (size_t i = 0; i < frames.size(); ++i) {
            if (sprite->isFrameDisplayed(frames.at(i))) return static_cast<int>(i);
        }
        // Texture, rectangle and size must all be back: a sprite with its own texture but still a
        // 2x2 rectangle gives -2, so a half-done restore is caught.
        const bool own = sprite->getTexture() == original.get() && sprite->getTextureRect().equals(Rect(0, 0, 4, 4)) &&
                         sprite->getContentSize() == Size(4, 4);
        return own ? -1 : -2;
    }

    RefPtr<Texture2D> original;
    Sprite* sprite = nullptr;
    // These references keep the textures alive for the whole test; the frames are built from raw
    // pointers to them.
    std::vector<RefPtr<Texture2D>> textures;
    Vector<SpriteFrame*> frames;
};

TEST_F(AnimateTest, FramesAtStartMiddleAndEndOfTheTimeLine) {
    sprite->runAction(Animate::create(animation()));
    EXPECT_EQ(shownFrame(), -1) << "nothing changes before the first step";
    step(0);
    EXPECT_EQ(shownFrame(), 0);
    runFor(0.5);
    EXPECT_EQ(shownFrame(), 2) << "t = 1/2 is exactly the start of the third frame";
    // With anchor and position at zero the 2x2 frame fills the 2x2 image, so pixel (1, 1) must be
    // blue. This checks what is drawn, not just what the sprite reports.
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(Vec2::ZERO);
    RefPtr<Image> image = salon_test::renderToImage(sprite, 2, 2);
    EXPECT_TRUE(salon_test::pixelNear(*image, 1, 1, kFrameColours[2]));
    runFor(0.5);
    EXPECT_EQ(shownFrame(), 3);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shownFrame(), 3) << "without the restore flag the last frame stays";
}

TEST_F(AnimateTest, ProgressPicksTheFrameForwardAndReversed) {
    struct Case {
        float t;
        int forward;
    };
    // The values sit on both sides of the frame borders: 0.2499 x 4 = 0.9996 still gives frame 0,
    // and 0.25 x 4 gives 1. At 1.0 the product is 4, one past the last index, so it has to be held
    // at 3.
    const Case cases[] = {{0.0f, 0}, {0.2499f, 0}, {0.25f, 1}, {0.5f, 2}, {0.74f, 2}, {0.99f, 3}, {1.0f, 3}};
    Animate* forward = Animate::create(animation());
    Animate* backward = forward->reverse();
    ASSERT_NE(backward, nullptr);
    for (const Case& c : cases) {
        forward->startWithTarget(sprite);
        forward->update(c.t);
        EXPECT_EQ(shownFrame(), c.forward) << "forward at " << c.t;
        backward->startWithTarget(sprite);
        backward->update(c.t);
        // The reversed copy picks by the same rule from the opposite order: at 0.25 it takes its
        // index 1, which is source frame 3 - 1 = 2.
        EXPECT_EQ(shownFrame(), 3 - c.forward) << "reversed at " << c.t;
    }
}

TEST_F(AnimateTest, TheOriginalFrameComesBackAtTheEndAndWhenStoppedEarly) {
    sprite->runAction(Animate::create(animation(0.25f, 1, true)));
    // 0.9 s is still in the last frame's slot (0.75 to 1.0), so nothing is restored yet; the next
    // 0.1 s finishes the action.
    runFor(0.9);
    EXPECT_EQ(shownFrame(), 3);
    runFor(0.1);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shownFrame(), -1);

    Animate* early = Animate::create(animation(0.25f, 1, true));
    // The tag lets the action be stopped by number. Stopping at 0.3 s must restore too, so the
    // restore cannot depend on reaching the end of the run.
    early->setTag(1331);
    sprite->runAction(early);
    runFor(0.3);
    EXPECT_EQ(shownFrame(), 1);
    sprite->stopActionByTag(1331);
    EXPECT_EQ(shownFrame(), -1);
}

TEST_F(AnimateTest, LoopsRunTheFramesAgainWithinOneAction) {
    Animate* animate = Animate::create(animation(0.25f, 3));
    EXPECT_FLOAT_EQ(animate->getDuration(), 3.0f);
    EXPECT_EQ(animate->getDurationUs(), 3000000);
    sprite->runAction(animate);
    // The first number is the time to add, not the time since the start: the checks fall at 0.9,
    // 1.0, 2.3 and 3.0 s. At 1.0 the second loop is on frame 0, 2.3 is 0.3 s into the third loop,
    // and 3.0 stays on the last frame instead of wrapping to 0.
    const std::vector<std::pair<double, int>> timeline = {{0.9, 3}, {0.1, 0}, {1.3, 1}, {0.7, 3}};
    double at = 0;
    for (const auto& [seconds, frame] : timeline) {
        runFor(seconds);
        at += seconds;
        EXPECT_EQ(shownFrame(), frame) << "at " << at << " s";
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, InsideASequenceTheFramesStartWhenTheirPartDoes) {
    bool finished = false;
    sprite->runAction(Sequence::create(DelayTime::create(0.1f), Animate::create(animation()),
                                       CallFunc::create([&finished] { finished = true; }), nullptr));
    // 0.35 s less the 0.1 s delay leaves 0.25 s, exactly the start of the second frame. Another
    // 0.75 s completes the 1.1 s sequence, so the callback must have run.
    runFor(0.35);
    EXPECT_EQ(shownFrame(), 1);
    runFor(0.75);
    EXPECT_EQ(shownFrame(), 3);
    EXPECT_TRUE(finished);
}

TEST_F(AnimateTest, LengthZeroAndNoFramesEndInOneStep) {
    struct Case {
        const char* name;
        float delay;
        unsigned int loops;
        bool noFrames;
        int expected;
    };
    // A delay or loop count that gives no playing time yields length 0, and one step then goes
    // straight to the last frame. Without frames the sprite keeps its own picture.
    const Case cases[] = {
        {"no delay", 0.0f, 1, false, 3},
        {"negative delay", -1.0f, 1, false, 3},
        {"no loops", 0.25f, 0, false, 3},
        {"no frames", 0.25f, 1, true, -1},
    };
    for (const Case& c : cases) {
        // The case before may have left a frame on the sprite; texture and rectangle both go back
        // so that -1 can be expected again.
        sprite->setTexture(original.get());
        sprite->setTextureRect(Rect(0, 0, 4, 4));
        Animation* made = c.noFrames ? Animation::createWithSpriteFrames({}, c.delay, c.loops)
                                     : animation(c.delay, c.loops);
        Animate* animate = Animate::create(made);
        ASSERT_NE(animate, nullptr) << c.name;
        EXPECT_EQ(animate->getDurationUs(), 0) << c.name;
        sprite->runAction(animate);
        step();
        EXPECT_EQ(shownFrame(), c.expected) << c.name;
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u) << c.name;
    }
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, ATaggedRepeatForeverIsReplacedByASecondOne) {
    auto forever = [this](bool reversed) {
        Animate* animate = Animate::create(animation());
        Action* action = RepeatForever::create(reversed ? animate->reverse() : animate);
        action->setTag(1331);
        return action;
    };
    sprite->runAction(forever(false));
    runFor(2.6);
    EXPECT_EQ(shownFrame(), 2) << "third loop, third frame";

    // Both actions carry the same tag, so the first is stopped before the second starts; otherwise
    // the lookup by tag could find the wrong one.
    sprite->stopActionByTag(1331);
    Action* second = forever(true);
    sprite->runAction(second);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(sprite->getActionByTag(1331), second);
    // The reversed order is 3, 2, 1, 0. The checks fall at 0.1, 1.1 and 1.9 s, the last being 0.9
    // s into the second loop.
    runFor(0.1);
    EXPECT_EQ(shownFrame(), 3);
    runFor(1.0);
    EXPECT_EQ(shownFrame(), 3) << "the second loop starts on its first frame again";
    runFor(0.8);
    EXPECT_EQ(shownFrame(), 0) << "and ends on its last";
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
}

TEST_F(AnimateTest, ClonesAndReversesCopyTheAnimation) {
    // These values differ from the defaults of animation(), so a copy that dropped one of them
    // would be noticed.
    Animation* source = animation(0.1f, 2, true);
    Animate* animate = Animate::create(source);
    struct Case {
        const char* name;
        Animate* copy;
        std::vector<int> order;  // frame indexes of the source
    };
    const Case cases[] = {
        {"clone", animate->clone(), {0, 1, 2, 3}},
        {"reverse", animate->reverse(), {3, 2, 1, 0}},
        {"reverse of the reverse", animate->reverse()->reverse(), {0, 1, 2, 3}},
        {"clone of the reverse", animate->reverse()->clone(), {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.copy, nullptr) << c.name;
        Animation* copied = c.copy->getAnimation();
        EXPECT_NE(copied, source) << c.name;
        EXPECT_EQ(c.copy->getDurationUs(), animate->getDurationUs()) << c.name;
        EXPECT_FLOAT_EQ(copied->getDelayPerUnit(), 0.1f) << c.name;
        EXPECT_EQ(copied->getLoops(), 2u) << c.name;
        EXPECT_TRUE(copied->getRestoreOriginalFrame()) << c.name;
        ASSERT_EQ(copied->getFrames().size(), 4u) << c.name;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(copied->getFrames().at(i), frames.at(static_cast<size_t>(c.order[i]))) << c.name << " " << i;
        }
    }
    source->addSpriteFrame(frames.at(0));
    EXPECT_EQ(cases[0].copy->getAnimation()->getFrames().size(), 4u) << "a copy does not follow its source";
}

TEST_F(AnimateTest, TargetsThatAreNotSpritesOrAreFreedMeanwhileAreLeftAlone) {
    Node* plain = Node::create();
    director()->getRunningScene()->addChild(plain);
    plain->runAction(Animate::create(animation(0.25f, 1, true)));
    runFor(1.0);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);

    // The sprite is freed with the restoring animation still on it: nothing is drawn on it.
    Sprite* doomed = Sprite::createWithTexture(original.get());
    director()->getRunningScene()->addChild(doomed);
    // This reference keeps the action alive after the sprite is gone, so that its target can still
    // be asked for.
    RefPtr<Animate> animate = Animate::create(animation(0.25f, 1, true));
    doomed->runAction(animate.get());
    runFor(0.3);
    // Passing false skips the cleanup, so the action is still attached when the sprite goes.
    // doomed must not be used from here on.
    doomed->removeFromParentAndCleanup(false);
    step();
    EXPECT_EQ(animate->getTarget(), nullptr);
}

TEST_F(AnimateTest, FramesFromWholePictureFiles) {
    FileUtils::getInstance()->setSearchPaths({salon_test::testDataPath("renderer")});
    Animation* made = Animation::create();
    EXPECT_TRUE(made->addSpriteFrameWithFile("rgb.png"));
    {
        LogCapture capture;
        EXPECT_FALSE(made->addSpriteFrameWithFile("missing.png"));
    }
    // Neither the missing file nor a null frame adds an entry, so the count stays at 1.
    made->addSpriteFrame(nullptr);
    ASSERT_EQ(made->getFrames().size(), 1u);
    EXPECT_TRUE(made->getFrames().at(0)->getRect().equals(Rect(0, 0, 4, 4)));
    FileUtils::getInstance()->setSearchPaths({});
}

}  // namespace
