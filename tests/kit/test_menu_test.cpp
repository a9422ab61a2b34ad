// The test menu: its items where the layout puts them on a 720 wide window (partly outside the
// screen), numbers without a scene doing nothing, a registered number going through the
// loading scene, and "Back" closing the menu's dialog.
#include "kit/TestGameMenu.h"

#include "kit/KXModalDialog.h"
#include "kit/KXToolbar.h"
#include "kit/Loading.h"

#include "support/ShellFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/events/InputInjector.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Must be the number behind the menu's fourth entry, item(3), because the registration below uses
// it and the loading test presses that entry.
constexpr int kRegistered = 4;

// The name is how the loading test recognises this layer once the loading scene has given way to
// it, so it must equal the string compared there.
engine::Node* makeScene(void*) {
    engine::Layer* layer = engine::Layer::create();
    layer->setName("template scene 4");
    return layer;
}

// Constructing this object ties makeScene to the number. It sits at namespace scope, so the
// registration is in place before the fixture opens a menu.
const PLoader s_loader(static_cast<GameNumber>(kRegistered), makeScene, nullptr);

class TestMenuTest : public salon_test::ShellTest {
protected:
    // A scene has to be running before show(), because the dialog attaches itself to the running
    // scene.
    void SetUp() override {
        ShellTest::SetUp();
        Loading::s_isLoading = false;
        start = runScene();
        dialog = TestGameMenu::show();
        step();
    }
    // The loading flag and the back-key switch are static and outlive the fixture, so a value left
    // by one test would reach the next.
    void TearDown() override {
        director()->reset();
        Loading::s_isLoading = false;
        KXToolbar::setBackKeyEnabled(true);
        ShellTest::TearDown();
    }
    TestGameMenu* menu() const { return static_cast<TestGameMenu*>(dialog->getContentNode()); }
    // The casts are unchecked: the index has to be 0 to 4, in the order in which the menu's
    // entries were added.
    engine::MenuItemLabel* item(size_t index) const {
        return static_cast<engine::MenuItemLabel*>(menu()->getMenu()->getChildren().at(index));
    }
    static std::string text(engine::MenuItemLabel* item) {
        return static_cast<engine::Label*>(item->getLabel())->getString();
    }

    engine::Scene* start = nullptr;
    // Holds a reference, so the dialog can still be asked for its parent after it has left the
    // scene.
    engine::RefPtr<KXModalDialog> dialog;
};

// The row is spaced by 250 and centred on 360, the middle of the 720 window: -15 + 3 * 250 = 735.
// The first and last centres therefore fall outside the window.
TEST_F(TestMenuTest, TheFourGamesLieInARowAcrossAndBeyondTheWindow) {
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getParent(), start);
    ASSERT_EQ(menu()->getMenu()->getChildrenCount(), 5u);
    const float xs[] = {-15, 235, 485, 735};
    const char* names[] = {"P001Welcome", "P002SelectPet", "P003Box2d", "P004"};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(item(i)->getPosition(), engine::Vec2(xs[i], 670));
        EXPECT_EQ(text(item(i)), names[i]);
    }
    EXPECT_EQ(item(4)->getPosition(), engine::Vec2(360, 570));
    EXPECT_EQ(text(item(4)), "Back");
}

TEST_F(TestMenuTest, NumbersWithoutASceneDoNothingAndARegisteredOneGoesThroughTheLoadingScene) {
    for (size_t i = 0; i < 3; ++i) item(i)->activate();
    EXPECT_FALSE(Loading::s_isLoading);
    // Gives a delayed scene change time to show itself before the running scene is compared.
    runFor(1);
    EXPECT_EQ(director()->getRunningScene(), start);

    // The flag is up as soon as activate() returns, before a frame has run; it falls again once
    // the new scene has taken over.
    item(3)->activate();
    EXPECT_TRUE(Loading::s_isLoading);
    runFor(3);
    EXPECT_FALSE(Loading::s_isLoading);
    ASSERT_NE(runningSceneNode(), nullptr);
    EXPECT_EQ(runningSceneNode()->getName(), "template scene 4");
}

TEST_F(TestMenuTest, BackClosesTheMenu) {
    runFor(0.6);
    engine::input::tap(1, engine::Vec2(360, 570));
    // Closing has two stages: the tap disables the content at once, and the dialog leaves its
    // parent after kRemoveDelay. The extra 0.05 s below carries the test past that moment.
    EXPECT_FALSE(dialog->getContent()->isEnabled()) << "closing";
    runFor(KXModalDialog::kRemoveDelay + 0.05);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

}  // namespace
