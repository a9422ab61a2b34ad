// The modal dialog's states against show, close, the back key and taps outside, on the
// virtual clock: hidden 0.6 s and removed 0.7 s after a close.
#include "kit/KXModalDialog.h"
#include "kit/KXToolbar.h"

#include "framework/widgets/ZQButton.h"
#include "framework/widgets/ZQLayer.h"
#include "framework/sprite/ZQSprite.h"

#include "support/GLUtilsFixture.h"
#include "support/ImageFolder.h"
#include "support/ZQTouchReset.h"

#include "engine/events/InputInjector.h"
#include "engine/nodes/LayerColor.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::EventKeyboard;
using engine::Vec2;
namespace input = engine::input;

namespace {

const Vec2 kInside(360, 640);  // the middle of the content's panel, on screen
// The panel is 300 x 200 at scale 0.8, so it covers 240 x 160 around the middle: x from 240 to 480
// and y from 560 to 720. This point is well clear of it.
const Vec2 kOutside(60, 60);

// Each test puts a dialog above a layer that fills in for the game's screen, then drives both with
// taps, back key presses and exact waits. Everything that reacts to a tap writes to the one list
// taps: "under" for the layer below, a button's tag, or "outside". The list therefore shows both
// who got a tap and whether it was swallowed.
class ModalDialogTest : public salon_test::GLUtilsTest {
protected:
    void SetUp() override {
        GLUtilsTest::SetUp();
        // The images must exist before content() or addButton() creates sprites from them.
        files.writePng("dlg/panel.png", 300, 200, engine::Color4B(255, 255, 255, 255));
        files.writePng("dlg/btn.png", 40, 40, engine::Color4B(255, 0, 0, 255));
        scene = runScene();
        under = ZQLayer::create();
        under->setOnClick([this](engine::Node*, ZQTouchEvent*) { taps.push_back("under"); });
        // At order 0, below the dialogs at order 1, so it gets only the taps that a dialog lets
        // through.
        scene->addChild(under, 0);
        step(1);  // past the back-key debounce of earlier presses
    }

    // A layout-like content at scale 0.8 (about its origin) with a 300 x 200 panel that shows
    // in the middle of the window.
    ZQLayer* content() {
        ZQLayer* layer = ZQLayer::create();
        ZQSprite* panel = ZQSprite::create("dlg/panel.png");
        // The layer's scale applies to the position as well: (450, 800) times 0.8 lands at (360,
        // 640).
        panel->setPosition(kInside / 0.8f);
        layer->addChild(panel);
        layer->setScale(0.8f);
        return layer;
    }
    // Expects a layer made by content(), whose first child is the panel. The corner position keeps
    // the button away from kInside, so a tap there meets the panel and not the button.
    ZQButton* addButton(ZQLayer* layer, int tag, bool withHandler) {
        ZQButton* button = ZQButton::create("dlg/btn.png");
        button->setPosition(Vec2(280, 180));  // the panel's top right corner
        button->setTag(tag);
        if (withHandler) {
            button->setOnClick([this, tag](engine::Node*, ZQTouchEvent*) { taps.push_back(std::to_string(tag)); });
        }
        layer->getChildren().at(0)->addChild(button);  // below the panel, as layouts nest
        return button;
    }
    // The dialog takes the content as it is now, so a test sets scale, buttons and their enabled
    // states before this call.
    KXModalDialog* dialog(ZQLayer* layer, bool removeOnClose = true) {
        KXModalDialog* d = KXModalDialog::create(layer, removeOnClose);
        scene->addChild(d, 1);
        return d;
    }
    static void back() { input::keyPress(EventKeyboard::KeyCode::KEY_BACK); }
    // Exactly this long, in one frame.
    void wait(double seconds) { step(seconds); }

    salon_test::ImageFolder files;
    salon_test::ZQTouchReset touches;
    engine::Scene* scene = nullptr;
    ZQLayer* under = nullptr;
    std::vector<std::string> taps;
};

TEST_F(ModalDialogTest, ShowAndCloseWalkThroughTheStatesOnTime) {
    ZQLayer* layer = content();
    KXModalDialog* d = dialog(layer);
    int closes = 0, shows = 0;
    // Adds 1 only if the callback is given this very dialog, so the count checks the argument too.
    d->setOnDialogClose([&](KXModalDialog* which) { closes += which == d; });
    d->setOnDialogShown([&](KXModalDialog* which) { shows += which == d; });
    // Keeps the dialog alive past its removal from the scene, so that its state can still be read
    // at the end.
    d->retain();

    EXPECT_FALSE(d->isShowing());
    EXPECT_FALSE(layer->isEnabled()) << "created: content disabled";
    EXPECT_EQ(d->getMaskLayer()->getOpacity(), 0);
    EXPECT_TRUE(d->isKeyEscapeClose());

    d->show(KXModalDialogAnimationBackOut);
    EXPECT_TRUE(d->isShowing());
    EXPECT_FALSE(d->isShown());
    EXPECT_TRUE(layer->isEnabled());
    EXPECT_FLOAT_EQ(layer->getScale(), 0.4f) << "half the saved scale";
    EXPECT_EQ(d->getMaskLayer()->getContentSize(), engine::Size(720, 1280));
    EXPECT_EQ(d->getMaskLayer()->getPosition(), Vec2::ZERO);
    wait(0.25);
    EXPECT_FALSE(d->isShown());
    wait(0.25);
    EXPECT_TRUE(d->isShown());
    EXPECT_EQ(shows, 1);
    EXPECT_FLOAT_EQ(layer->getScale(), 0.8f);
    EXPECT_EQ(d->getMaskLayer()->getOpacity(), 150);

    // With -1 the close uses the type of the show, here type 2 with its 0.5 s.
    d->close(-1);
    EXPECT_EQ(closes, 1) << "the close callback runs when the close starts";
    EXPECT_FALSE(layer->isEnabled());
    EXPECT_TRUE(d->isShowing());
    wait(0.5);
    EXPECT_FALSE(layer->isVisible()) << "the type 2 close animation has ended";
    EXPECT_EQ(d->getMaskLayer()->getOpacity(), 0);
    // 0.5 + 0.099 is 0.599 s after the close, and the next millisecond reaches the 0.6 s of the
    // hide.
    wait(0.099);
    EXPECT_TRUE(d->isShowing());
    wait(0.001);
    EXPECT_FALSE(d->isShowing()) << "hidden 0.6 s after the close";
    EXPECT_EQ(d->getParent(), scene);
    wait(0.1);
    EXPECT_EQ(d->getParent(), nullptr) << "removed 0.7 s after the close";
    // Only the retain() above is left: the scene has let go, and so has anything that held the
    // dialog for the delayed steps.
    EXPECT_EQ(d->getReferenceCount(), 1u);
    d->release();
}

TEST_F(ModalDialogTest, CloseAndShowAreIgnoredOutsideTheirStates) {
    ZQLayer* layer = content();
    KXModalDialog* d = dialog(layer, false);
    // The dialog is created but not showing, and a close is accepted only from a showing one.
    d->close(-1);
    EXPECT_FALSE(d->isShowing());
    EXPECT_FALSE(layer->isEnabled()) << "close before any show does nothing";

    d->show(KXModalDialogAnimationBounce);
    // The dialog counts as showing from the first call on, not just from the end of the animation,
    // so a second type can't replace the first halfway.
    d->show(KXModalDialogAnimationBackOut);
    EXPECT_EQ(d->getShownType(), KXModalDialogAnimationBounce) << "the second show does nothing";
    wait(0.4);
    EXPECT_TRUE(d->isShown());
    EXPECT_FLOAT_EQ(layer->getScale(), 0.8f) << "1.2, 0.8, then the saved scale";

    int closes = 0;
    d->setOnDialogClose([&](KXModalDialog*) { ++closes; });
    // The first close repeats type 1 from the show. The callback runs at the start of a close, so
    // a second accepted close would count at once.
    d->close(-1);
    d->close(2);
    EXPECT_EQ(closes, 1) << "a second close is ignored";
    // The saved scale is 0.8, and a tenth of it is 0.08.
    wait(0.4);
    EXPECT_FLOAT_EQ(layer->getScale(), 0.08f) << "the type 1 close: 1.3, then 0.1 of the saved scale";
    EXPECT_FALSE(layer->isVisible());
    // Now 0.7 s after the close, past both the hide and the time at which a dialog with remove on
    // close would leave the scene.
    wait(0.3);
    EXPECT_FALSE(d->isShowing());
    EXPECT_EQ(d->getParent(), scene) << "kept without remove on close";

    // A hidden dialog shows again.
    d->show(KXModalDialogAnimationBackOut);
    EXPECT_TRUE(d->isShowing());
    EXPECT_TRUE(layer->isEnabled());
}

// Times count from the close: the show at 0.3 s is ignored, the hide comes at 0.6 s, and the show
// at 0.65 s falls between the hide and the removal at 0.7 s. At 1.15 s the dialog is still in the
// scene, so the accepted show must have cancelled that removal.
TEST_F(ModalDialogTest, AShowWithinTheFirstTenthsIsIgnoredAndAfterTheHideKeepsTheDialog) {
    ZQLayer* layer = content();
    KXModalDialog* d = dialog(layer);
    d->show(2);
    wait(0.5);
    d->close(-1);
    wait(0.3);
    d->show(1);
    EXPECT_FALSE(layer->isEnabled()) << "still visible: the show is ignored";
    wait(0.35);
    ASSERT_FALSE(d->isShowing());
    d->show(2);
    EXPECT_TRUE(d->isShowing());
    wait(0.5);
    EXPECT_EQ(d->getParent(), scene) << "the show cancelled the pending removal";
    EXPECT_TRUE(d->isShown());
}

// Type 5 has no animation in this class. The show still prepares the content, halving its scale
// from 0.8 to 0.4 and hiding it, and with no animation to finish, the dialog stays showing but
// never shown.
TEST_F(ModalDialogTest, AnUnanimatedTypeLeavesTheContentHidden) {
    ZQLayer* layer = content();
    KXModalDialog* d = dialog(layer);
    d->show(5);
    wait(2);
    EXPECT_TRUE(d->isShowing());
    EXPECT_FALSE(d->isShown());
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FLOAT_EQ(layer->getScale(), 0.4f);
}

TEST_F(ModalDialogTest, EveryShowRestoresTheEnabledStatesOfInit) {
    ZQLayer* layer = content();
    ZQButton* on = addButton(layer, 1, true);
    ZQButton* off = addButton(layer, 2, true);
    // Switched off before the dialog is made, so this is the state that init saves and every show
    // brings back.
    off->setEnabled(false);
    KXModalDialog* d = dialog(layer, false);
    // Init has saved the states and then disabled the content's buttons until a show.
    EXPECT_FALSE(on->isEnabled());
    d->show(2);
    EXPECT_TRUE(on->isEnabled());
    EXPECT_FALSE(off->isEnabled());
    wait(0.5);
    // A change after init is not saved, so the next show undoes it. A button that must stay off
    // has to be disabled again after each show.
    on->setEnabled(false);
    d->close(-1);
    wait(0.7);
    d->show(2);
    EXPECT_TRUE(on->isEnabled()) << "disabled after init, enabled again by the show";
    EXPECT_FALSE(off->isEnabled());
}

// There are three settings for a tap outside: never set swallows it, false lets it through to what
// lies below, and true closes the dialog and swallows the tap.
TEST_F(ModalDialogTest, TapsOutsideAreSwallowedUntilAHandlerDecides) {
    KXModalDialog* d = dialog(content());
    d->show(2);
    wait(0.5);
    input::tap(1, kOutside);
    EXPECT_TRUE(taps.empty()) << "no outside handler: swallowed";
    EXPECT_TRUE(d->isShown());
    input::tap(1, kInside);
    EXPECT_TRUE(taps.empty()) << "the content takes its own touches";

    // Not the same as leaving it unset, where the tap was swallowed above.
    d->setClickOutsideClose(false);
    input::tap(1, kOutside);
    EXPECT_EQ(taps, std::vector<std::string>{"under"});

    d->setClickOutsideClose(true);
    // The list keeps its one entry, so the tap that closes the dialog does not also reach the
    // layer below.
    input::tap(1, kOutside);
    EXPECT_EQ(taps.size(), 1u);
    EXPECT_FALSE(d->getContent()->isEnabled()) << "the tap outside closed the dialog";

    // While closing the content declines, and so does the dialog inside the content's area.
    input::tap(1, kInside);
    EXPECT_EQ(taps, (std::vector<std::string>{"under", "under"}));
    input::tap(1, kOutside);
    EXPECT_EQ(taps.size(), 2u) << "outside it still swallows while visible";
    // Past the removal at 0.7 s. The scene has dropped the dialog, so only the list is looked at
    // from here on.
    wait(0.7);
    input::tap(1, kOutside);
    EXPECT_EQ(taps.size(), 3u) << "gone";
}

TEST_F(ModalDialogTest, AnOutsideHandlerGetsTheTap) {
    KXModalDialog* d = dialog(content());
    d->setOnClickOutside([this](engine::Node*, ZQTouchEvent*) { taps.push_back("outside"); });
    d->show(2);
    // No wait after the show: the outside handler already works while the animation runs.
    input::tap(1, kOutside);
    EXPECT_EQ(taps, std::vector<std::string>{"outside"});
    // Clearing the handler does not bring back the swallowing of a new dialog: the next tap goes
    // through to the layer below.
    d->setOnClickOutside(nullptr);
    input::tap(1, kOutside);
    EXPECT_EQ(taps, (std::vector<std::string>{"outside", "under"}));
}

// What the back key and a tap outside do with the content's close and back buttons.
TEST_F(ModalDialogTest, BackKeyAndTapOutsidePressTheCloseButton) {
    struct Case {
        const char* name;
        int tag;       // of the content's button, 0 for none
        bool handler;  // the button has a click handler
        bool enabled;
        bool visible;
        const char* tapped;  // what the button's handler recorded, "" for nothing
        bool closes;
    };
    // A working button takes the press and the dialog itself stays open, leaving the close to the
    // button's handler. With no button, or one without a handler, the dialog closes. A disabled or
    // hidden close button blocks both: nothing is pressed and nothing closes.
    const Case cases[] = {
        {"no button", 0, false, true, true, "", true},
        {"close button", KXModalDialog::kTagCloseButton, true, true, true, "3103", false},
        {"back button", KXModalDialog::kTagBackButton, true, true, true, "3104", false},
        {"close button without handler", KXModalDialog::kTagCloseButton, false, true, true, "", true},
        {"disabled close button", KXModalDialog::kTagCloseButton, true, false, true, "", false},
        {"hidden close button", KXModalDialog::kTagCloseButton, true, true, false, "", false},
    };
    // The back key and the tap outside must give the same result for every row, so both run
    // through one table.
    for (const bool byBackKey : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byBackKey ? " / back key" : " / tap outside"));
            taps.clear();
            ZQLayer* layer = content();
            if (c.tag) {
                ZQButton* button = addButton(layer, c.tag, c.handler);
                // Set before the dialog is made, because the show restores the states found at
                // init.
                button->setEnabled(c.enabled);
                button->setVisible(c.visible);
            }
            KXModalDialog* d = dialog(layer);
            d->setClickOutsideClose(true);
            d->show(2);
            wait(0.5);
            if (byBackKey)
                back();
            else
                input::tap(1, kOutside);
            // An empty list also proves that a tap outside did not reach the layer below, which
            // would have added "under".
            EXPECT_EQ(taps, c.tapped[0] ? std::vector<std::string>{c.tapped} : std::vector<std::string>{});
            // A close disables the content at once, so this tells whether one has started without
            // waiting for its animation.
            EXPECT_EQ(!layer->isEnabled(), c.closes);
            d->removeFromParent();
            // Lets the back key's debounce run out, or the next case's press could be dropped.
            wait(1);
        }
    }
}

// The search goes through the whole content for a close button first and turns to the back button
// only if there is none. Depth and order of adding don't matter: the close button here is nested
// deeper and added later, and still wins.
TEST_F(ModalDialogTest, TheBackButtonCountsOnlyWithoutACloseButtonAnywhere) {
    ZQLayer* layer = content();
    addButton(layer, KXModalDialog::kTagBackButton, true);
    ZQLayer* nested = ZQLayer::create();
    layer->addChild(nested);
    ZQButton* close = ZQButton::create("dlg/btn.png");
    close->setTag(KXModalDialog::kTagCloseButton);
    close->setPosition(Vec2(100, 100));
    nested->addChild(close);  // deeper than the back button, and without a handler
    KXModalDialog* d = dialog(layer);
    d->show(2);
    // Called directly, with no key press or tap, and before the show animation has ended.
    d->invokeOrClose();
    EXPECT_TRUE(taps.empty());
    EXPECT_FALSE(layer->isEnabled()) << "the close button has no handler: the dialog closes";
}

TEST_F(ModalDialogTest, TheDialogTakesTheBackKeyBeforeTheScene) {
    int sceneBacks = 0;
    // The scene's own back key node stands at order 0, below the dialog at order 1, and counts the
    // presses that get past the dialog.
    scene->addChild(KXToolbar::createBackKey([&] { ++sceneBacks; }), 0);
    ZQLayer* layer = content();
    KXModalDialog* d = dialog(layer);
    d->show(2);
    wait(0.5);
    back();
    EXPECT_FALSE(layer->isEnabled()) << "the dialog closes";
    EXPECT_EQ(sceneBacks, 0) << "and the scene does not hear the press";

    // One second covers both the removal at 0.7 s and the key's debounce, so the second press is
    // heard and finds no dialog.
    wait(1);
    back();
    EXPECT_EQ(sceneBacks, 1) << "a closed dialog leaves the key to the scene";
}

TEST_F(ModalDialogTest, WithoutTheBackKeyNodeTheSceneGetsTheKey) {
    int sceneBacks = 0;
    scene->addChild(KXToolbar::createBackKey([&] { ++sceneBacks; }), 0);
    ZQLayer* layer = content();
    KXModalDialog* d = dialog(layer);
    // With its key node gone the dialog ignores the press and stays open, even while it is
    // showing, and the scene handles it.
    d->setKeyEscapeClose(false);
    EXPECT_FALSE(d->isKeyEscapeClose());
    d->show(2);
    back();
    EXPECT_TRUE(layer->isEnabled());
    EXPECT_EQ(sceneBacks, 1);
}

TEST_F(ModalDialogTest, ACloseCallbackMayRemoveTheDialog) {
    KXModalDialog* d = dialog(content());
    // The callback runs inside close(), so the dialog is taken out of the scene while its close is
    // still starting.
    d->setOnDialogClose([](KXModalDialog* which) { which->removeFromParent(); });
    d->show(2);
    d->close(-1);
    EXPECT_EQ(d->getParent(), nullptr);
    // Runs the clock past 0.6 and 0.7 s, when the hide and the removal would have been due.
    wait(1);
}

// Uses no fixture, so it resets the engine itself before and after, and the dialog is never added
// to a scene.
TEST(ModalDialogContent, WithoutContentTheDialogIsMadeAndNeverCloses) {
    salon_test::EngineTest::resetEngine();
    // Must be in place before create(), which is the call that logs the missing content.
    engine::LogCapture capture;
    KXModalDialog* d = KXModalDialog::create(nullptr, true);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(capture.contains("no content", "ZQUtils"));
    d->show(2);
    EXPECT_TRUE(d->isShowing());
    // Without content the close is ignored although the dialog is showing, and invokeOrClose()
    // must cope with having no content to search for buttons.
    d->close(-1);
    EXPECT_TRUE(d->isShowing());
    d->invokeOrClose();
    salon_test::EngineTest::resetEngine();
}

}  // namespace
