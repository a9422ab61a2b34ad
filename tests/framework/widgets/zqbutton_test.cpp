/*
 * Injected touches go to real buttons in a running scene, and the clock is advanced by hand so
 * that each animation can be checked at a chosen moment. Clicks are counted by a callback and
 * sounds by reading the audio engine's call log, so a tap that is dropped shows up in both. The
 * remaining cases look at the state a button keeps beside its touches: idle animation, title
 * label, image and size.
 */
#include "framework/widgets/ZQButton.h"
#include "framework/utils/ZQUtils.h"

#include "support/GLUtilsFixture.h"
#include "support/ImageFolder.h"
#include "support/ZQTouchReset.h"

#include "engine/audio/AudioEngine.h"
#include "engine/events/InputInjector.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using engine::Size;
using engine::Vec2;
namespace input = engine::input;

namespace {

// Buttons hear clicks, play sounds (the utilities' rest state) and draw with GL.
class ZQButtonTest : public salon_test::GLUtilsTest {
protected:
    void SetUp() override {
        GLUtilsTest::SetUp();
        files.writePng("btn.png", 200, 80, engine::Color4B(255, 0, 0, 255));
        // Much smaller than the normal image, so a button that took its size from the selected
        // picture would be noticed.
        files.writePng("btn_s.png", 20, 20, engine::Color4B(0, 255, 0, 255));
        ZQUtils::addEffect("click", soundFile("click.mp3").c_str());
        // Cleared after the effect is registered, so that the log holds only what the test itself
        // causes.
        engine::AudioEngine::clearCalls();
        scene = runScene();
    }
    // A 200 x 80 button with its lower-left corner at the origin, in the scene, clicks counted.
    ZQButton* button(ZQButton::ClickAniType type) {
        // The tests tap (100, 40), the middle of the button when its corner is at the origin.
        ZQButton* b = ZQButton::create("btn.png");
        b->setAnchorPoint(Vec2::ZERO);
        b->setClickAniType(type);
        b->setClickSoundName("click");
        b->setOnClick([this](engine::Node*, ZQTouchEvent*) { ++clicks; });
        scene->addChild(b);
        return b;
    }
    static long sounds() {
        const std::vector<std::string> calls = engine::AudioEngine::calls();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: entries for other audio calls are not counted.
        return std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("play ", 0) == 0; });
    }

    salon_test::ImageFolder files;
    salon_test::ZQTouchReset touches;
    engine::Scene* scene = nullptr;
    int clicks = 0;
};

}  // namespace

TEST_F(ZQButtonTest, ASecondTapDuringTheBounceIsDropped) {
    ZQButton* b = button(ZQButton::kClickAniScale);
    input::tap(1, Vec2(100, 40));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds(), 1);
    EXPECT_NE(b->getActionByTag(ZQButton::kTagClickScale), nullptr);
    // The second tap comes at 0.3 s, halfway through the bounce. It must not restart it either: at
    // 0.7 s the scale is 1 again and the third tap counts.
    runFor(0.3);
    EXPECT_GT(b->getScale(), 1.0f);
    input::tap(1, Vec2(100, 40));
    EXPECT_EQ(clicks, 1) << "inside the 0.6 s bounce";
    EXPECT_EQ(sounds(), 1);
    runFor(0.4);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    input::tap(1, Vec2(100, 40));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(sounds(), 2);
}

TEST_F(ZQButtonTest, NoSoundWithoutASoundName) {
    ZQButton* b = button(ZQButton::kClickAniNone);
    b->setClickSoundName("");
    // The click and its sound are separate: a silent button still reports the tap.
    input::tap(1, Vec2(100, 40));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds(), 0);
}

TEST_F(ZQButtonTest, PressSquashFollowsTheFingerAndNeverClicksOnceDraggedAway) {
    ZQButton* b = button(ZQButton::kClickAniPress);
    EXPECT_TRUE(b->isMoveAble());
    input::touchBegan(1, Vec2(100, 40));
    // The squash is animated and reaches its full shape, wider and flatter, within 0.1 s.
    runFor(0.1);
    EXPECT_FLOAT_EQ(b->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(b->getScaleY(), 0.8f);
    input::touchMoved(1, Vec2(100, 120));  // out of the button, 80 points away
    EXPECT_NE(b->getActionByTag(ZQButton::kTagRelease), nullptr);
    EXPECT_EQ(b->getPosition(), Vec2::ZERO) << "a pressed button never moves";
    // Long enough for the release bounce to end, so that a second one started by the lift would be
    // seen.
    runFor(0.7);
    EXPECT_EQ(b->getActionByTag(ZQButton::kTagRelease), nullptr);
    input::touchEnded(1, Vec2(100, 120));
    EXPECT_EQ(b->getActionByTag(ZQButton::kTagRelease), nullptr) << "the bounce played when the finger left";
    EXPECT_EQ(clicks, 0);

    // Leaving by less than 15 points and lifting outside still clicks.
    input::touchBegan(1, Vec2(100, 75));
    // Only 10 points of travel, but y = 85 is above the 80-point button: the distance moved
    // decides, not where the finger lifts.
    input::touchMoved(1, Vec2(100, 85));
    input::touchEnded(1, Vec2(100, 85));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ZQButtonTest, IdleAnimationStartsWhenTheButtonEnters) {
    ZQButton* b = ZQButton::create("btn.png");
    // Scale and animation are set before the button joins the scene, because entering saves the
    // scale and starts the animation from it. The breath goes down to 0.8 of the saved scale, 2 *
    // 0.8 = 1.6, in one second and back in the next.
    b->setScale(2);
    b->setNormalAniType(ZQButton::kNormalAniBreath);
    scene->addChild(b);
    EXPECT_FLOAT_EQ(b->getSavedScale(), 2);
    EXPECT_NE(b->getActionByTag(ZQButton::kTagNormal), nullptr);
    runFor(1);
    EXPECT_FLOAT_EQ(b->getScale(), 1.6f);
    runFor(1);
    EXPECT_FLOAT_EQ(b->getScale(), 2);
}

TEST_F(ZQButtonTest, Titles) {
    ZQButton* b = button(ZQButton::kClickAniNone);
    b->setTitle("Play", "fonts/DejaVuSans.ttf", 20, engine::Color3B(0, 0, 255));
    engine::Label* title = b->getTitleControl();
    ASSERT_NE(title, nullptr);
    // The title sits in the middle of the 200 x 80 button and hangs under the protected node,
    // apart from the ordinary children.
    EXPECT_EQ(title->getPosition(), Vec2(100, 40));
    EXPECT_EQ(title->getTextColor(), engine::Color4B(0, 0, 255, 255));
    EXPECT_EQ(title->getParent(), b->getProtectedNode());

    b->setTitle("Other", "fonts/DejaVuSans.ttf", 30, engine::Color3B(0, 0, 0));
    EXPECT_EQ(b->getTitleControl(), title);
    EXPECT_EQ(title->getString(), "Play") << "a second font title changes nothing";
    b->setTitle("Stop");
    EXPECT_EQ(title->getString(), "Stop");
    EXPECT_TRUE(title->isVisible());
    // A TTF size is cut to a whole number, not rounded: 31.8 gives 31.
    b->setTitleFontSize(31.8f);
    EXPECT_EQ(title->getTTFConfig().fontSize, 31);
    // Null and empty text both hide the label; it is kept, not removed.
    b->setTitle(nullptr);
    EXPECT_FALSE(title->isVisible());
    b->setTitle("");
    EXPECT_FALSE(title->isVisible());

    ZQButton* plain = button(ZQButton::kClickAniNone);
    // Setting a size first creates the label, hidden until there is a text. Without a font file it
    // uses the system font, whose size is read through another getter.
    plain->setTitleFontSize(18);
    ASSERT_NE(plain->getTitleControl(), nullptr);
    EXPECT_FALSE(plain->getTitleControl()->isVisible());
    EXPECT_FLOAT_EQ(plain->getTitleControl()->getSystemFontSize(), 18);
}

TEST_F(ZQButtonTest, KeepsItsSizeThroughSuffixVariants) {
    ZQButton* b = button(ZQButton::kClickAniNone);
    b->setSelectedSpriteSuffix("_s");
    EXPECT_EQ(b->getContentSize(), Size(200, 80));
    b->setContentSize(Size(200, 80));
    input::touchBegan(1, Vec2(100, 40));
    // The suffix goes before the extension. The 20 x 20 image replaces the 200 x 80 one while the
    // finger is down, but the size stays, and the lift restores the first file.
    EXPECT_EQ(b->getSpriteFileName(), "btn_s.png");
    EXPECT_EQ(b->getContentSize(), Size(200, 80));
    input::touchEnded(1, Vec2(100, 40));
    EXPECT_EQ(b->getSpriteFileName(), "btn.png");
    EXPECT_EQ(clicks, 1);
}
