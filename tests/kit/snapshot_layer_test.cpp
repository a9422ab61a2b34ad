// The screenshot dialogs on the virtual clock. The layout-driven one: its timeline's steps
// (the mask only after "aniFlash", shown at the last frame of "aniShow", removed 0.1 s after
// "aniClose"), every close reported once through the button callback, the picture keeping its
// proportions, the controls unsqueezed and the fit to the visible area. The code-laid one: the
// button row under the picture, the back key and the camera flash.
#include "kit/KXSnapshotLayer.h"
#include "kit/KXSnapshotLayerJson.h"

#include "framework/widgets/ZQButton.h"
#include "framework/layout/ZQLayerJson.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/ZQUtils.h"

#include "support/ConfigTestScope.h"
#include "support/ImageFolder.h"
#include "support/ShellFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/events/InputInjector.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using engine::EventKeyboard;
using engine::Node;
using engine::Vec2;

namespace {

// Ranges of the fixture: "aniFlash" 0.1 s, "aniShow" 0.2 s, "aniClose" 0.2 s.
constexpr double kFlash = 0.1;
// These must match the fixture's timeline; the tests add them up to land just before or after a
// step.
constexpr double kShow = 0.2;
constexpr double kClose = 0.2;
// One step of a 60 Hz clock, the margin used around an expected moment.
constexpr double kFrame = 1.0 / 60;

// Dialogs opened here write their button reports into pressed and withTouch, which stay index for
// index in step. A test that opens several dialogs has to clear both in between.
class SnapshotTest : public salon_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The image folder lives in an optional, so it is made after the shell is set up and
        // removed before it is torn down.
        images.emplace();
        scene = runScene();
        step(1);  // past the back-key debounce of earlier presses
    }
    void TearDown() override {
        images.reset();
        ShellTest::TearDown();
    }
    static std::string fixture() { return salon_test::testDataRoot("kit") + "/snapshot_square.json"; }
    engine::Texture2D* picture(int width, int height) {
        return ZQUtils::captureScreenFromFile(
            images->writePng("shot.png", width, height, engine::Color4B(0, 128, 255, 255)).c_str());
    }
    // Returns null when snapShow does; the callback is attached only to a real dialog.
    KXSnapshotLayerJson* open(const std::string& layout, int width = 100, int height = 50) {
        KXSnapshotLayerJson* dialog = KXSnapshotLayerJson::snapShow(layout, picture(width, height), nullptr, 0);
        if (dialog) {
            dialog->setOnButtonClick([this](Node* node, ZQTouchEvent* event) {
                pressed.push_back(node ? node->getName() : "");
                withTouch.push_back(event != nullptr);
            });
        }
        return dialog;
    }
    // getPosition is in the parent's space, so it is the parent that has to convert it.
    static Vec2 worldOf(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

    std::optional<salon_test::ImageFolder> images;
    engine::Scene* scene = nullptr;
    std::vector<std::string> pressed;
    std::vector<bool> withTouch;
};

TEST_F(SnapshotTest, TheMaskWaitsForTheFlashAndTheDialogIsShownAtTheEndOfItsShowAnimation) {
    KXSnapshotLayerJson* dialog = open(fixture());
    ASSERT_NE(dialog, nullptr);
    int shown = 0;
    dialog->setOnDialogShown([&shown](KXModalDialog*) { ++shown; });
    EXPECT_TRUE(dialog->getLayerJson()->isVisible());
    // Stops one frame short of the flash's end; the two frames after the check carry the clock one
    // frame past it.
    runFor(kFlash - kFrame);
    EXPECT_EQ(dialog->getMaskLayer()->getOpacity(), 0) << "no mask during the flash";
    runFor(2 * kFrame);
    EXPECT_FLOAT_EQ(dialog->getMaskDuration(), kShow) << "the mask fades in over the show animation";
    EXPECT_FALSE(dialog->isShown());
    runFor(kShow / 2);
    EXPECT_GT(dialog->getMaskLayer()->getOpacity(), 0);
    EXPECT_FALSE(dialog->isShown());
    // Brings the clock to about 0.333 s, just over the 0.3 s that flash and show take together.
    runFor(kShow / 2 + kFrame);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dialog->getMaskLayer()->getOpacity(), dialog->getMaskOpacity());
}

TEST_F(SnapshotTest, EveryCloseReachesTheButtonCallbackOnceWithTheCloseSprite) {
    enum class How { CloseSprite, BackKey, Code };
    for (How how : {How::CloseSprite, How::BackKey, How::Code}) {
        SCOPED_TRACE(static_cast<int>(how));
        pressed.clear();
        withTouch.clear();
        // Holds a reference, so the dialog can still be asked for its parent after it has been
        // removed from the scene.
        engine::RefPtr<KXSnapshotLayerJson> dialog(open(fixture()));
        ASSERT_TRUE(dialog);
        runFor(kFlash + kShow + 0.05);
        Node* close = dialog->getLayerJson()->getSubNode("close");
        EXPECT_EQ(close->getTag(), KXModalDialog::kTagBackButton);
        if (how == How::CloseSprite) {
            engine::input::tap(1, worldOf(close));
        } else if (how == How::BackKey) {
            engine::input::keyPress(EventKeyboard::KeyCode::KEY_BACK);
        } else {
            dialog->close(KXModalDialogAnimationShownType);
        }
        // Checked before any time passes: the report comes as the close begins, not when the
        // dialog is gone.
        ASSERT_EQ(pressed, std::vector<std::string>{"close"});
        // No touch event is passed, even for a tap on the close sprite; an ordinary button does
        // pass one.
        EXPECT_FALSE(withTouch[0]);
        EXPECT_FLOAT_EQ(dialog->getMaskDuration(), kClose) << "the mask fades out over the close animation";
        runFor(kClose + kFrame);
        EXPECT_TRUE(dialog->isVisible()) << "closing does not hide the dialog by itself";
        EXPECT_NE(dialog->getParent(), nullptr);
        // Brings the time since the close to about 0.333 s, past 0.2 s of animation and 0.1 s of
        // delay.
        runFor(0.1 + kFrame);
        EXPECT_EQ(dialog->getParent(), nullptr) << "removed 0.1 s after the close animation";
        // Removal must not report the close a second time.
        EXPECT_EQ(pressed.size(), 1u);
        step(1);  // past the back-key debounce
    }
}

TEST_F(SnapshotTest, TheBodyKeepsThePictureProportionsWithoutSqueezingItsControls) {
    // A 100 x 50 picture on the square "pic" of 200: x scale 2, y scale 4.
    KXSnapshotLayerJson* dialog = open(fixture(), 100, 50);
    ASSERT_NE(dialog, nullptr);
    ZQLayerJson* layout = dialog->getLayerJson();
    ZQSprite* shot = dialog->getPictureSprite();
    EXPECT_FLOAT_EQ(shot->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(shot->getScaleY(), 4.0f);
    EXPECT_EQ(shot->getParent(), layout->getSubNode("pic"));
    EXPECT_EQ(shot->getBlendFunc(), engine::BlendFunc::DISABLE);
    Node* body = layout->getSubNode("mainLayer");
    EXPECT_FLOAT_EQ(body->getScaleX(), 1.0f) << "a square area leaves the x scale alone";
    // Halving the height undoes the stretch: 4 x 0.5 equals the x scale of 2, so the 100 x 50
    // picture shows as 200 x 100.
    EXPECT_FLOAT_EQ(body->getScaleY(), 0.5f);
    // The controls lie under the squeezed body, so they need a scale of their own to cancel the
    // 0.5.
    for (const char* control : {"button1", "close"}) {
        SCOPED_TRACE(control);
        const Vec2 world = ZQUtils::getNodeToWorldScale(layout->getSubNode(control));
        EXPECT_FLOAT_EQ(world.x, world.y) << "drawn in its own proportions";
    }
    const Vec2 picture = ZQUtils::getNodeToWorldScale(shot);
    EXPECT_FLOAT_EQ(picture.x, picture.y) << "the picture keeps its proportions on screen";
}

TEST_F(SnapshotTest, ABodyWiderThanTheVisibleAreaIsScaledDownToIt) {
    // The fixture with a background of 900 on a 720 wide screen (the first of two "Scale" keys
    // is the one read).
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(fixture());
    // The new key goes in straight after the name, ahead of the one the fixture already has. If
    // the name were not found, the layout would stay unchanged and the test would measure the
    // wrong thing, hence the assertion.
    const std::string from = "\"Name\": \"bg\"";
    ASSERT_TRUE(
        ZQUtils::replace(text, from.c_str(), (from + ", \"Scale\": {\"ScaleX\": 2.25, \"ScaleY\": 1}").c_str()));
    const std::string wide = images->path() + "/snapshot_wide.json";
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(text, wide));
    // A square picture needs no change of proportions, so the factor comes from the width alone:
    // 720 / 900 = 0.8 on both axes.
    KXSnapshotLayerJson* dialog = open(wide, 200, 200);
    ASSERT_NE(dialog, nullptr);
    Node* body = dialog->getLayerJson()->getSubNode("mainLayer");
    EXPECT_NEAR(body->getScaleX(), 0.8f, 1e-4);
    EXPECT_NEAR(body->getScaleY(), 0.8f, 1e-4);
}

TEST_F(SnapshotTest, AButtonTakesTouchesOverItsFirstChildToo) {
    KXSnapshotLayerJson* dialog = open(fixture(), 200, 200);
    ASSERT_NE(dialog, nullptr);
    runFor(kFlash + kShow + 0.05);
    ZQLayerJson* layout = dialog->getLayerJson();
    ZQBase* button = layout->getSubBase("button1");
    EXPECT_EQ(button->getEffectOpacity(), KXSnapshotLayerJson::kButtonEffectOpacity);
    // The caption stands above the 100 x 40 button, from y 45 to 75 of the button's space.
    const engine::Rect rect = button->getCustomizeTouchRect();
    // The rectangle is the union of button and caption: the caption reaches 10 past each side,
    // which gives -10 to 110, and its top gives 75. The button's own bottom keeps the lower edge
    // at 0.
    EXPECT_FLOAT_EQ(rect.getMinX(), -10);
    EXPECT_FLOAT_EQ(rect.getMinY(), 0);
    EXPECT_FLOAT_EQ(rect.getMaxX(), 110);
    EXPECT_FLOAT_EQ(rect.getMaxY(), 75);
    Node* caption = layout->getSubNode("text1");
    // The point lies in the caption, 30 above the top edge of the 40 high button, so only the
    // widened rectangle can catch the tap.
    engine::input::tap(1, caption->getParent()->convertToWorldSpace(Vec2(50, 70)));
    EXPECT_EQ(pressed, std::vector<std::string>{"button1"});
    EXPECT_TRUE(withTouch[0]);
    dialog->setButtonLabelString("text1", "Teilen");
    EXPECT_EQ(layout->getSubLabel("text1")->getString(), "Teilen");
}

TEST_F(SnapshotTest, ThePackLayoutShowsAScreenCapture) {
    engine::Texture2D* shot = ZQUtils::captureScreen(scene, true);
    ASSERT_NE(shot, nullptr);
    KXSnapshotLayerJson* dialog =
        KXSnapshotLayerJson::snapShow("game/json/snapshotNormal_portrait.json", shot, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    // Nodes are looked up by name, so one renamed in the pack's layout shows up here.
    for (const char* name : {"button1", "button2", "button3", "text1", "text2", "text3", "close", "bg"}) {
        EXPECT_NE(dialog->getLayerJson()->getSubNode(name), nullptr) << name;
    }
    // One second must cover the pack layout's own flash and show steps.
    runFor(1);
    EXPECT_TRUE(dialog->isShown());
}

// ---------------------------------------------------------------- the code-laid screen

class SnapshotLayerTest : public SnapshotTest {
protected:
    // Adds the close button and then the given number of others, tagged from 1. getButtons()
    // leaves out the close button, so index 0 is the first of the others. Here pressed holds tags
    // as text, not names, with -1 for no node.
    KXSnapshotLayer* layer(int buttons) {
        KXSnapshotLayer* snap = KXSnapshotLayer::create([this](Node* node, ZQTouchEvent* event) {
            pressed.push_back(std::to_string(node ? node->getTag() : -1));
            withTouch.push_back(event != nullptr);
        });
        const std::string button = images->writePng("snap/button.png", 100, 40, engine::Color4B(255, 0, 0, 255));
        snap->addButton(button.c_str(), KXSnapshotLayer::kTagClose, 1, 0, 0, nullptr, nullptr, 0);
        for (int i = 0; i < buttons; ++i) snap->addButton(button.c_str(), 1 + i, 1, 0, 0, nullptr, nullptr, 0);
        scene->addChild(snap, 10);
        step();
        return snap;
    }
    // Boxes are in the parent's space and can be compared only between nodes with the same parent.
    static engine::Rect box(Node* node) { return node->getBoundingBox(); }
};

TEST_F(SnapshotLayerTest, ASingleButtonSitsTwentyPointsInsideThePicturesRightEdge) {
    KXSnapshotLayer* snap = layer(1);
    EXPECT_FALSE(snap->isVisible());
    snap->show(picture(90, 160), false);
    EXPECT_TRUE(snap->isVisible());
    const engine::Rect shot = box(snap->getSnapshotSprite());
    // 80 % of the 720 wide screen is 576, so the 90 wide picture is enlarged 6.4 times.
    EXPECT_NEAR(shot.size.width, 720 * 0.8f, 1e-3);
    EXPECT_NEAR(box(snap->getButtons()[0]).getMaxX(), shot.getMaxX() - 20, 1e-3);
    const engine::Rect frame = box(snap->getFrameSprite());
    EXPECT_NEAR(frame.size.width, 720, 1e-3) << "the frame spans the visible width";
    EXPECT_NEAR(box(snap->getCloseButton()).getMaxX(), frame.getMaxX() - 5, 1e-3);
    EXPECT_NEAR(box(snap->getCloseButton()).getMaxY(), frame.getMaxY(), 1e-3);
    EXPECT_TRUE(snap->getButtons()[0]->isEnabled());
}

TEST_F(SnapshotLayerTest, SeveralButtonsShareThePictureWidthInEqualGaps) {
    KXSnapshotLayer* snap = layer(2);
    snap->show(picture(90, 160), false);
    const engine::Rect shot = box(snap->getSnapshotSprite());
    const engine::Rect a = box(snap->getButtons()[0]);
    const engine::Rect b = box(snap->getButtons()[1]);
    // Two buttons of 100 leave three gaps: (576 - 200) / 3 is about 125.3.
    const float gap = (shot.size.width - 200) / 3;
    EXPECT_NEAR(a.getMinX() - shot.getMinX(), gap, 1e-3);
    EXPECT_NEAR(b.getMinX() - a.getMaxX(), gap, 1e-3);
    EXPECT_NEAR(shot.getMaxX() - b.getMaxX(), gap, 1e-3);
    EXPECT_FLOAT_EQ(a.getMidY(), b.getMidY());
    EXPECT_LT(a.getMaxY(), shot.getMinY()) << "the row lies under the picture";
}

TEST_F(SnapshotLayerTest, TheFlashKeepsTheControlsOffUntilItIsOver) {
    KXSnapshotLayer* snap = layer(1);
    snap->show(picture(90, 160), true);
    ZQButton* button = snap->getButtons()[0];
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->isVisible());
    // Stops 0.05 s before the flash ends, and the next run goes 0.05 s past the end.
    runFor(KXSnapshotLayer::kFlashFade + KXSnapshotLayer::kFlashRest - 0.05);
    EXPECT_FALSE(button->isEnabled());
    runFor(0.1);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(snap->getSnapshotSprite()->isVisible());
}

TEST_F(SnapshotLayerTest, TheCloseButtonHidesQuietlyAndTheBackKeyReportsTheCloseButton) {
    KXSnapshotLayer* snap = layer(1);
    snap->show(picture(90, 160), false);
    // The click is sent straight to the button with no touch. A single entry in pressed means that
    // hiding adds no report of its own.
    snap->getCloseButton()->doEventClick(snap->getCloseButton(), nullptr);
    EXPECT_FALSE(snap->isVisible());
    EXPECT_EQ(pressed, std::vector<std::string>{"3104"}) << "only the click itself";

    pressed.clear();
    snap->show(picture(90, 160), false);
    engine::input::keyPress(EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_FALSE(snap->isVisible());
    EXPECT_FALSE(snap->getButtons()[0]->isEnabled());
    ASSERT_EQ(pressed, std::vector<std::string>{"3104"});
    EXPECT_FALSE(withTouch.back());
    pressed.clear();
    // Lets the back-key debounce run out; otherwise the second press could be dropped for that
    // reason and prove nothing about the hidden state.
    step(1);
    engine::input::keyPress(EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_TRUE(pressed.empty()) << "a hidden screen ignores the back key";
}

}  // namespace
