// The animated modal dialog: show and close animations of every type on the virtual clock,
// the mask of show(type, withMask), the opening and closing sounds under the player's sound
// switch, the buttons' pop-in and the close-done callback.
#include "kit/KXModalDialogEx.h"

#include "Common.h"
#include "data/GameData.h"
#include "framework/layout/ZQLayerJson.h"
#include "framework/sprite/ZQSprite.h"

#include "support/ConfigTestScope.h"
#include "support/GLUtilsFixture.h"
#include "support/ZQTouchReset.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/LayerColor.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using engine::Vec2;

namespace {

// The scale differs from 1 and the place below differs from the origin, so a test can tell an
// animation that returns to the content's own values from one that ends at the defaults.
const float kScale = 0.8f;  // the content's own scale, which every animation returns to
const Vec2 kPlace(40, 30);  // and its own position

// Each test wraps the kit's button layout in a dialog, puts it in a running scene and moves the
// virtual clock with step(), so durations are checked to 0.01 s without real waiting. Sounds are
// checked through the calls the audio engine records, and ends of close animations through
// closeDone.
class ModalDialogExTest : public salon_test::GLUtilsTest {
protected:
    // The scope is an optional so that it can be made after the base has set up and dropped before
    // the base tears down.
    void SetUp() override {
        GLUtilsTest::SetUp();
        scope.emplace();
        scene = runScene();
    }
    void TearDown() override {
        // The game data and Common::sound outlive the fixture: a switch left off or a sound slot
        // left behind would change what later tests see.
        morvaxen::Singleton<GameData>::getInstance()->getSetting().flags[1] = true;
        Common::sound.clearAllExcept(nullptr);
        scope.reset();
        GLUtilsTest::TearDown();
    }

    // Scale and position are set before a dialog gets the content, because they are the values its
    // animations must come back to.
    ZQLayerJson* layout() {
        ZQLayerJson* content = ZQLayerJson::create((salon_test::testDataRoot("kit") + "/dialog_buttons.json").c_str());
        content->setScale(kScale);
        content->setPosition(kPlace);
        return content;
    }
    // The scene holds the dialog. A test that shows it again, or looks at it after the removal
    // time, passes false for removeOnClose or keeps a reference of its own.
    KXModalDialogEx* dialog(ZQBase* content, bool removeOnClose = true) {
        KXModalDialogEx* d = KXModalDialogEx::create(content, removeOnClose);
        d->setOnDialogCloseDone([this](KXModalDialog*) { ++closeDone; });
        scene->addChild(d);
        return d;
    }
    // Counts the recorded calls that start with "play " and contain the file name, so a "stop"
    // record never counts. The record covers everything since the last clearCalls().
    static int played(const std::string& file) {
        const std::vector<std::string> calls = engine::AudioEngine::calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.rfind("play ", 0) == 0 && call.find(file) != std::string::npos;
        }));
    }
    static void soundSwitch(bool on) { morvaxen::Singleton<GameData>::getInstance()->getSetting().flags[1] = on; }

    std::optional<salon_test::ConfigTestScope> scope;
    salon_test::ZQTouchReset touches;
    engine::Scene* scene = nullptr;
    int closeDone = 0;
};

TEST_F(ModalDialogExTest, EveryShowTypeEndsAtTheContentsOwnPlaceAndScaleOnTime) {
    struct Case {
        int type;
        float maskDuration;  // after the show
        double length;       // of the show animation
    };
    // The mask's fade and the content's animation have separate lengths: type 1 moves the content
    // for 0.4 s while its mask takes 0.5 s, and type 10 has no content animation but still a 0.5 s
    // fade.
    const Case cases[] = {{1, 0.5f, 0.4}, {2, 0.5f, 0.5}, {3, 0.3f, 0.3}, {4, 0.5f, 0.5}, {5, 0.2f, 0.2},
                          {6, 0.5f, 0.5}, {7, 0.5f, 0.5}, {8, 0.4f, 0.4}, {9, 0.5f, 0.5}, {10, 0.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        ZQLayerJson* content = layout();
        KXModalDialogEx* d = dialog(content);
        int shown = 0;
        d->setOnDialogShown([&](KXModalDialog*) { ++shown; });
        d->show(c.type, true);
        EXPECT_FLOAT_EQ(d->getMaskDuration(), c.maskDuration);
        // Type 10 has length 0, and subtracting 0.01 would give a negative step. For type 2 the
        // clock goes to 0.49 s, still not shown, and then to 0.5 s, shown.
        if (c.length > 0) {
            step(c.length - 0.01);
            EXPECT_FALSE(d->isShown());
        }
        step(0.01);
        EXPECT_TRUE(d->isShown());
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(content->isVisible());
        EXPECT_NEAR(content->getScaleX(), kScale, 1e-5);
        EXPECT_NEAR(content->getScaleY(), kScale, 1e-5);
        EXPECT_NEAR(content->getPositionX(), kPlace.x, 1e-3);
        EXPECT_NEAR(content->getPositionY(), kPlace.y, 1e-3);
        // The loop shares one scene, so each dialog leaves it before the next case adds its own.
        d->removeFromParent();
    }
}

TEST_F(ModalDialogExTest, TheDropAndRiseTypesEnterFromOutsideTheWindow) {
    ZQLayerJson* content = layout();
    KXModalDialogEx* d = dialog(content);
    d->show(KXModalDialogAnimationFromTop, true);
    // 1280 + 640 + 10 gives 1930, set by the show call itself before any frame runs.
    EXPECT_FLOAT_EQ(content->getPositionY(), 1280 + 1280 / 2 + 10) << "just above the top edge";
    step(0.3);
    // The place is y = 30, so the content has dropped to -20 here and comes back up in the rest of
    // the animation.
    EXPECT_NEAR(content->getPositionY(), kPlace.y - 50, 1e-3) << "past its place by 50";
    // Brings the clock to 0.8 s, past the 0.5 s show, so the close starts from a settled dialog.
    step(0.5);
    d->close(KXModalDialogAnimationFromBottom);
    step(0.2);
    // The close first lifts the content, from 30 to 80, and then drops it to -650.
    EXPECT_NEAR(content->getPositionY(), kPlace.y + 50, 1e-3);
    step(0.3);
    EXPECT_FLOAT_EQ(content->getPositionY(), -1280 / 2 - 10) << "just below the bottom edge";
    EXPECT_TRUE(content->isVisible()) << "not hidden: it has left the window";
}

TEST_F(ModalDialogExTest, EveryCloseTypeEndsWithTheCloseDoneCallbackOnTime) {
    struct Case {
        int type;
        double length;  // of the close animation
        bool hides;     // the content node
    };
    const Case cases[] = {{1, 0.4, true},  {2, 0.5, true},  {3, 0.3, true},  {4, 0.3, true}, {5, 0.2, true},
                          {6, 0.5, false}, {7, 0.5, false}, {8, 0.4, false}, {9, 0.5, true}, {10, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        // The counter belongs to the fixture and would otherwise carry over from the case before.
        closeDone = 0;
        ZQLayerJson* content = layout();
        KXModalDialogEx* d = dialog(content);
        // Every case opens with type 2 and waits its full 0.5 s, so only the close type varies.
        d->show(2, true);
        step(0.5);
        d->close(c.type);
        if (c.length > 0) {
            step(c.length - 0.01);
            EXPECT_EQ(closeDone, 0);
        }
        step(0.01);
        EXPECT_EQ(closeDone, 1);
        EXPECT_EQ(content->isVisible(), !c.hides);
        EXPECT_TRUE(d->isShowing()) << "the dialog itself is hidden 0.6 s after the close";
        // The removal drops the scene's reference, and without this one the getParent() call below
        // could reach a deleted dialog.
        engine::RefPtr<KXModalDialogEx> keep(d);
        step(0.7);
        EXPECT_EQ(d->getParent(), nullptr) << "removed 0.7 s after the close";
    }
}

TEST_F(ModalDialogExTest, AnUnknownTypeSoundsButNeverAnimates) {
    ZQLayerJson* content = layout();
    KXModalDialogEx* d = dialog(content, false);
    d->show(12, true);
    step(1);
    EXPECT_EQ(played("dialog_open.wav"), 1);
    EXPECT_FALSE(d->isShown());
    EXPECT_FALSE(content->isVisible());
    // The close-done callback belongs to the end of a close animation, so it never comes here. The
    // hiding runs on its own delay and still happens within the second.
    d->close(12);
    step(1);
    EXPECT_EQ(played("dialog_close.wav"), 1);
    EXPECT_EQ(closeDone, 0);
    EXPECT_FALSE(d->isShowing());
}

TEST_F(ModalDialogExTest, ShowWithMaskDropsTheBackKeyAndFadesTheMaskTo180EvenWhenVisible) {
    ZQLayerJson* content = layout();
    KXModalDialogEx* d = dialog(content);
    EXPECT_TRUE(d->isKeyEscapeClose());
    d->show(2, true);
    EXPECT_FALSE(d->isKeyEscapeClose());
    step(0.5);
    EXPECT_EQ(d->getMaskLayer()->getOpacity(), 180);

    // Both values are put back by hand, so that whatever the second show changes can be seen.
    d->setKeyEscapeClose(true);
    d->getMaskLayer()->setOpacity(0);
    d->show(2, true);
    EXPECT_FALSE(d->isKeyEscapeClose()) << "removed again although the show itself did nothing";
    EXPECT_NEAR(content->getScaleX(), kScale, 1e-5) << "the content animation is not restarted";
    // Half of the 0.5 s fade of type 2, from 0 towards 180, gives 90.
    step(0.25);
    EXPECT_EQ(d->getMaskLayer()->getOpacity(), 90) << "the mask fades again";
}

TEST_F(ModalDialogExTest, WithoutAMaskTheMaskStaysHiddenForGood) {
    KXModalDialogEx* d = dialog(layout(), false);
    d->show(2, false);
    EXPECT_FALSE(d->getMaskLayer()->isVisible());
    step(0.5);
    // With -1 the dialog closes with the type it was shown with, here 2. The 0.7 s that follow
    // pass the hide at 0.6 s, since a show before it would be ignored.
    d->close(-1);
    step(0.7);
    d->show(2, true);
    // The second show asks for a mask and its opacity does reach 180, but the earlier show without
    // one has left the layer invisible.
    step(0.5);
    EXPECT_FALSE(d->getMaskLayer()->isVisible());
    EXPECT_EQ(d->getMaskLayer()->getOpacity(), 180);
}

TEST_F(ModalDialogExTest, ThePlainShowKeepsTheBackKeyAndTheDialogsMask) {
    KXModalDialogEx* d = dialog(layout());
    d->show(2);
    step(0.5);
    EXPECT_TRUE(d->isKeyEscapeClose());
    // The plain show fades to 150, where show with a mask goes to 180.
    EXPECT_EQ(d->getMaskLayer()->getOpacity(), 150);
}

TEST_F(ModalDialogExTest, SoundsFollowThePlayersSoundSwitch) {
    KXModalDialogEx* d = dialog(layout(), false);
    d->show(2, true);
    step(0.5);
    d->close(2);
    step(0.7);
    EXPECT_EQ(played("dialog_open.wav"), 1);
    EXPECT_EQ(played("dialog_close.wav"), 1);

    soundSwitch(false);
    // Without clearing, the two plays of the first round would still be counted below.
    engine::AudioEngine::clearCalls();
    d->show(2, true);
    step(0.5);
    d->close(2);
    step(0.7);
    EXPECT_EQ(played("dialog_open.wav"), 0);
    EXPECT_EQ(played("dialog_close.wav"), 0);
}

TEST_F(ModalDialogExTest, TheInstantTypeStopsItsSoundEvenWithTheSwitchOff) {
    // Played while the switch is on, so that the sound has a slot and an id for the show to stop.
    Common::sound.play(KXModalDialogEx::kOpenSound);
    ConParam* open = Common::sound.findConParam(KXModalDialogEx::kOpenSound);
    ASSERT_NE(open, nullptr);
    const int openId = open->id;
    // Set by hand so that the show can be seen to clear it.
    open->loop = true;
    soundSwitch(false);
    engine::AudioEngine::clearCalls();

    KXModalDialogEx* d = dialog(layout(), false);
    d->show(KXModalDialogAnimationInstant, true);
    EXPECT_FALSE(open->loop);
    EXPECT_EQ(open->state, ConParam::Started);
    const std::vector<std::string> calls = engine::AudioEngine::calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "stop " + std::to_string(openId)), calls.end());

    // The close stops "Common:close", which has no slot: nothing happens.
    step(0.1);
    d->close(KXModalDialogAnimationInstant);
    EXPECT_EQ(Common::sound.findConParam(KXModalDialogEx::kInstantCloseStopSound), nullptr);
    step(0.1);
    EXPECT_EQ(closeDone, 1);
}

TEST_F(ModalDialogExTest, ListedButtonsPopInOneAfterTheOther) {
    ZQLayerJson* content = layout();
    KXModalDialogEx* d = dialog(content);
    EXPECT_FLOAT_EQ(d->getAddButtonInterval(), 0.2f);
    d->addAniButton("btn_ok");
    // A name that is not in the layout still uses up index 1, so btn_cancel keeps index 2 and
    // starts at 0.6 s, not at 0.4 s.
    d->addAniButton("no_such_sprite");
    d->addAniButton("btn_cancel");
    ZQSprite* ok = content->getSubSprite("btn_ok");
    ZQSprite* cancel = content->getSubSprite("btn_cancel");
    d->show(2, true);
    EXPECT_EQ(ok->getScale(), 0);
    EXPECT_EQ(cancel->getScale(), 0);
    step(0.2);
    EXPECT_EQ(ok->getScale(), 0);
    // btn_ok has index 0 and starts at 0.2 s. It grows for 0.15 s to 2.2, then settles for 0.15 s
    // at its own scale of 2.
    step(0.15);
    EXPECT_NEAR(ok->getScale(), 2.2f, 1e-5) << "over 1.1 times its own scale";
    step(0.15);
    EXPECT_NEAR(ok->getScale(), 2.0f, 1e-5);
    EXPECT_EQ(cancel->getScale(), 0) << "its index 2 waits 0.2 + 2 x 0.2 s";
    // The clock is now at 0.9 s: the start at 0.6 s plus the same two steps of 0.15 s.
    step(0.4);
    EXPECT_NEAR(cancel->getScale(), 1.0f, 1e-5);
}

TEST_F(ModalDialogExTest, AShowAfterAShrinkingCloseStartsFromWhereTheCloseLeft) {
    ZQLayerJson* content = layout();
    KXModalDialogEx* d = dialog(content, false);
    d->show(2, true);
    step(0.5);
    d->close(KXModalDialogAnimationGrow);
    // Waits past the hide at 0.6 s, so that the next show is accepted.
    step(0.7);
    EXPECT_EQ(content->getScale(), 0);
    d->show(KXModalDialogAnimationSoftPop, true);
    EXPECT_EQ(content->getScale(), 0) << "type 3 does not set the scale first";
    step(0.3);
    EXPECT_NEAR(content->getScale(), kScale, 1e-5);
}

TEST_F(ModalDialogExTest, AContentThatIsNoLayoutShowsWithoutPopIns) {
    ZQLayer* content = ZQLayer::create();
    KXModalDialogEx* d = dialog(content);
    d->addAniButton("btn_ok");
    d->show(2, true);
    step(0.5);
    EXPECT_TRUE(d->isShown());
}

}  // namespace
