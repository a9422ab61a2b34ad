// The toolbar and the device keys: the back key presses the first tagged button or runs the
// back-key function, one debounce shared by every toolbar, the menu key, the music button.
#include "kit/KXToolbar.h"

#include "framework/widgets/ZQButton.h"
#include "framework/utils/ZQUtils.h"

#include "support/GLUtilsFixture.h"
#include "support/ImageFolder.h"
#include "support/ZQTouchReset.h"

#include "engine/events/InputInjector.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::EventKeyboard;
namespace input = engine::input;

namespace {

// Button clicks and back-key calls go into one log, so a test can check their order as well as
// which of them ran.
class ToolbarTest : public salon_test::GLUtilsTest {
protected:
    void SetUp() override {
        GLUtilsTest::SetUp();
        // The picture must exist before a button is made, since addButton returns null when it
        // cannot load its file.
        files.writePng("tb/btn.png", 40, 40, engine::Color4B(255, 0, 0, 255));
        scene = runScene();
    }
    void TearDown() override {
        KXToolbar::setBackKeyEnabled(true);
        GLUtilsTest::TearDown();
    }

    // A toolbar in the scene that records its clicks (by tag, -1 for the back-key function).
    KXToolbar* toolbar(int z = 0) {
        KXToolbar* t = KXToolbar::create([this](engine::Node* node, ZQTouchEvent*) { log.push_back(node->getTag()); });
        t->setOnBackKey([this] { log.push_back(-1); });
        scene->addChild(t, z);
        return t;
    }
    // Buttons made here share one spot, (100, 100), and differ by tag, which is what the key
    // handling looks for.
    ZQButton* button(KXToolbar* t, int tag) {
        return t->addButton("tb/btn.png", 100, 100, tag, 1, "_s", nullptr, 0, 0);
    }
    static void back() { input::keyPress(EventKeyboard::KeyCode::KEY_BACK); }
    static void menu() { input::keyPress(EventKeyboard::KeyCode::KEY_MENU); }
    // Past the debounce of the last press.
    void later() { step(0.9); }

    salon_test::ImageFolder files;
    salon_test::ZQTouchReset touches;
    engine::Scene* scene = nullptr;
    std::vector<int> log;
};

// The limit itself is still blocked: a second press 0.8 s after the first is dropped, and one
// after 0.801 s runs.
TEST_F(ToolbarTest, BackPressesAreDebouncedOnTheMonotonicClock) {
    struct Case {
        double gap;
        int runs;
    };
    const Case cases[] = {{0.5, 1}, {0.8, 1}, {0.801, 2}, {0.9, 2}};
    for (const Case& c : cases) {
        log.clear();
        // The debounce time outlives a toolbar, so without this wait the last press of one case
        // could swallow the first press of the next.
        later();
        KXToolbar* t = KXToolbar::createBackKey([this] { log.push_back(-1); });
        scene->addChild(t);
        back();
        step(c.gap);
        back();
        EXPECT_EQ(static_cast<int>(log.size()), c.runs) << "presses " << c.gap << " s apart";
        // Taken out so that the next case has a single toolbar competing for the press.
        t->removeFromParent();
    }
}

// The toolbar with the higher z order is asked first. Once it has acted, the press goes no
// further, so 1 is missing from the log.
TEST_F(ToolbarTest, TheFrontToolbarTakesThePressAndTheOthersIgnoreIt) {
    KXToolbar* sceneKey = KXToolbar::createBackKey([this] { log.push_back(1); });
    scene->addChild(sceneKey, 0);
    KXToolbar* dialogKey = KXToolbar::createBackKey([this] { log.push_back(2); });
    scene->addChild(dialogKey, 1);
    later();
    back();
    EXPECT_EQ(log, std::vector<int>{2});

    // A hidden toolbar hears nothing, so the next press reaches the one behind it.
    later();
    dialogKey->setVisible(false);
    back();
    EXPECT_EQ(log, (std::vector<int>{2, 1}));

    // A toolbar under a hidden parent is hidden too.
    later();
    // removeFromParent drops the scene's reference, which may be the last one. The retain keeps
    // the toolbar alive until its new parent holds it.
    sceneKey->retain();
    sceneKey->removeFromParent();
    engine::Node* parent = engine::Node::create();
    parent->addChild(sceneKey);
    sceneKey->release();
    parent->setVisible(false);
    scene->addChild(parent);
    back();
    // Both toolbars are out of play now, one hidden itself and one through its parent, so the log
    // keeps its two earlier entries.
    EXPECT_EQ(log.size(), 2u);
}

// The buttons pile up on one toolbar, and each new one takes precedence: home over back, then
// close over both. One press clicks a single button, however many are present, and then calls the
// back-key function.
TEST_F(ToolbarTest, TheBackKeyPressesCloseThenHomeThenBack) {
    KXToolbar* t = toolbar();
    button(t, KXToolbar::kTagBack);
    later();
    back();
    EXPECT_EQ(log, (std::vector<int>{KXToolbar::kTagBack, -1})) << "the press, then the back-key function";

    button(t, KXToolbar::kTagHome);
    log.clear();
    later();
    back();
    EXPECT_EQ(log, (std::vector<int>{KXToolbar::kTagHome, -1}));

    ZQButton* close = button(t, KXToolbar::kTagClose);
    log.clear();
    later();
    back();
    EXPECT_EQ(log, (std::vector<int>{KXToolbar::kTagClose, -1}));

    // A disabled close button is still the one found: only the back-key function runs.
    close->setEnabled(false);
    log.clear();
    later();
    back();
    // Home and back are still enabled here but are not pressed instead: the search ends at the
    // close button even when that button cannot be clicked.
    EXPECT_EQ(log, std::vector<int>{-1});

    // A hidden one is pressed only with the invisible-back-key flag.
    close->setEnabled(true);
    close->setVisible(false);
    log.clear();
    later();
    back();
    // A hidden close button also ends the search, so the visible home button gets no click.
    EXPECT_EQ(log, std::vector<int>{-1});
    t->setInvisibleBackKey(true);
    log.clear();
    later();
    back();
    EXPECT_EQ(log, (std::vector<int>{KXToolbar::kTagClose, -1}));
}

TEST_F(ToolbarTest, AButtonPressIsDebouncedToo) {
    KXToolbar* t = toolbar();
    // With the function gone, the log holds button clicks alone. The second press comes 0.5 s
    // after the first, inside the 0.8 s limit, and leaves no entry.
    t->setOnBackKey(nullptr);
    button(t, KXToolbar::kTagClose);
    later();
    back();
    step(0.5);
    back();
    EXPECT_EQ(log, std::vector<int>{KXToolbar::kTagClose});
}

// A toolbar with nothing to run passes the press on although it lies in front. An unused toolbar
// therefore does not block the back key for the one behind it.
TEST_F(ToolbarTest, WithoutButtonOrFunctionThePressIsNotTakenFromOthers) {
    KXToolbar* behind = KXToolbar::createBackKey([this] { log.push_back(1); });
    scene->addChild(behind, 0);
    scene->addChild(KXToolbar::create(nullptr), 1);  // no button, no back-key function
    later();
    back();
    EXPECT_EQ(log, std::vector<int>{1});
}

TEST_F(ToolbarTest, BackKeySwitchedOffEverywhereWhileTheMenuKeyStillWorks) {
    toolbar();
    later();
    // The switch is static and acts on toolbars that already exist; it covers the back key and
    // leaves the menu key alone.
    KXToolbar::setBackKeyEnabled(false);
    back();
    EXPECT_TRUE(log.empty());
    menu();
    EXPECT_EQ(sent(KXToolbar::kMenuKeyAction), std::vector<std::string>{""});
    step(0.5);
    menu();
    EXPECT_EQ(sent(KXToolbar::kMenuKeyAction).size(), 1u) << "debounced";
    step(0.4);
    menu();
    // This press comes 0.9 s after the accepted one but 0.4 s after the ignored one. A gap of 0.5
    // s was blocked above, so an ignored press does not restart the wait.
    EXPECT_EQ(sent(KXToolbar::kMenuKeyAction).size(), 2u);

    KXToolbar::setBackKeyEnabled(true);
    // Sent straight after a menu press without any wait; a debounce time common to both keys would
    // have dropped it.
    back();
    EXPECT_EQ(log, std::vector<int>{-1}) << "the menu key has its own debounce time";
}

TEST_F(ToolbarTest, AHiddenToolbarIgnoresTheMenuKey) {
    toolbar()->setVisible(false);
    later();
    menu();
    EXPECT_TRUE(sent(KXToolbar::kMenuKeyAction).empty());
}

TEST_F(ToolbarTest, TheMusicButtonTogglesMusicAndEffectsAndSwapsItsPicture) {
    KXToolbar* t = toolbar();
    ZQButton* music = button(t, KXToolbar::kTagMusic);
    // Called by hand because the toolbar entered the scene before it had this button, so the
    // refresh on entry could not reach it.
    t->musicButtonStatus();
    EXPECT_EQ(music->getSpriteFileName(), "button/music_def_on.png") << "no pictures set: the defaults";
    EXPECT_TRUE(music->isSpriteLoaded());

    t->onMenuButtonClick(music, nullptr);
    EXPECT_TRUE(ZQUtils::getIsBGMusicMute());
    EXPECT_TRUE(ZQUtils::getIsEffectMute());
    EXPECT_EQ(music->getSpriteFileName(), "button/music_def_off.png");
    EXPECT_EQ(log, std::vector<int>{KXToolbar::kTagMusic}) << "the click function runs after the toggle";

    files.writePng("tb/on.png", 40, 40, engine::Color4B(0, 255, 0, 255));
    files.writePng("tb/off.png", 40, 40, engine::Color4B(0, 0, 255, 255));
    t->setMusicButtonFile("tb/on.png", "tb/off.png");
    // Leaves the two mutes different: music muted, effects not. After the click both are off, so
    // the effects take over the new music state. Flipping each on its own would have muted the
    // effects.
    ZQUtils::setIsEffectMute(false);
    t->onMenuButtonClick(music, nullptr);
    EXPECT_FALSE(ZQUtils::getIsBGMusicMute());
    EXPECT_FALSE(ZQUtils::getIsEffectMute());
    EXPECT_EQ(music->getSpriteFileName(), "tb/on.png");
}

TEST_F(ToolbarTest, EntryShowsTheMusicPictureOfTheStoredMute) {
    // The order matters: the mute is stored and the button added before the toolbar enters the
    // scene, because entering is what picks the picture.
    ZQUtils::setIsBGMusicMute(true);
    KXToolbar* t = KXToolbar::create(nullptr);
    ZQButton* music = button(t, KXToolbar::kTagMusic);
    scene->addChild(t);
    EXPECT_EQ(music->getSpriteFileName(), "button/music_def_off.png");
}

TEST_F(ToolbarTest, AButtonIsPlacedTaggedAndClicksThroughTheToolbar) {
    KXToolbar* t = toolbar();
    // The numbers after the file are position (200, 300), tag 7 and scale 2; the 5 further on is
    // the z order.
    ZQButton* b = t->addButton("tb/btn.png", 200, 300, 7, 2, "_s", nullptr, 5, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getPosition(), engine::Vec2(200, 300));
    EXPECT_FLOAT_EQ(b->getScale(), 2);
    EXPECT_EQ(b->getLocalZOrder(), 5);
    EXPECT_TRUE(b->isTouchSwallowsTouches());
    EXPECT_EQ(t->getButtonByTag(7), b);
    input::tap(1, engine::Vec2(200, 300));
    EXPECT_EQ(log, std::vector<int>{7});

    engine::Node* plain = engine::Node::create();
    // The child carries the tag asked for, so the null below shows that the lookup checks the type
    // of the node as well as its tag.
    t->addChild(plain, 0, 8);
    EXPECT_EQ(t->getButtonByTag(8), nullptr) << "not a button";

    // Has to exist before the failing call in order to catch its log line.
    engine::LogCapture capture;
    EXPECT_EQ(t->addButton("tb/missing.png", 0, 0, 9, 1, "_s", nullptr, 0, 0), nullptr);
    EXPECT_TRUE(capture.contains("addButton", "ZQUtils"));
}

}  // namespace
