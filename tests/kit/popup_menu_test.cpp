// The popup menu on the virtual clock: the fan-out direction by the main button's quarter of
// the window, fixed buttons next to a closed menu, the opened picture, auto-close letting the
// touch through, and removal while open.
#include "kit/KXPopupMenu.h"

#include "framework/widgets/ZQButton.h"

#include "support/ShellFixture.h"

#include "engine/events/InputInjector.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vec2;

namespace {

// The buttons are looked up and the clicks recorded by tag, so the tags in one menu have to
// differ.
constexpr int kMain = KXPopupMenu::kDefaultMainButtonTag;
constexpr int kHorizontal = 21;
constexpr int kVertical = 31;
constexpr int kFixedA = 32;
constexpr int kFixedB = 33;
// The pack's menu buttons are 64 x 64; with the spacing of 10 a step is 74.
constexpr float kStep = 74;

// Builds a small menu in a running scene and records each click the menu reports, so that tests
// can compare positions, visibility and reports at chosen moments of the virtual clock.
class PopupMenuTest : public salon_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        scene = runScene();
    }
    // A menu with its main button at p, one horizontal and one vertical button.
    KXPopupMenu* menuAt(const Vec2& p) {
        KXPopupMenu* menu = KXPopupMenu::create([this](engine::Node* node, ZQTouchEvent* event) {
            // A click without a node is recorded as -1. Of the event only its presence is kept,
            // since that is what separates a real touch from a close made by the menu.
            clicks.push_back({node ? node->getTag() : -1, event != nullptr});
        });
        menu->setMainButton("button/menu.png", p.x, p.y, kMain, 1, nullptr, nullptr, 100, 0);
        menu->addHorizontalButton("button/home.png", kHorizontal, 1, nullptr, nullptr, 0);
        menu->addVerticalButton("button/camera.png", kVertical, 1, nullptr, nullptr, 0);
        scene->addChild(menu, 1);
        step();
        return menu;
    }
    static Vec2 at(KXPopupMenu* menu, int tag) { return menu->getButtonByTag(tag)->getPosition(); }
    void openAndSettle(KXPopupMenu* menu) {
        menu->openMenu(false);
        // The extra 0.05 s carries the clock past the end of the movement, so the positions
        // compared afterwards are final and not somewhere on the way.
        runFor(KXPopupMenu::kMoveDuration + 0.05);
    }

    struct Click {
        int tag;
        bool withTouch;
    };
    engine::Scene* scene = nullptr;
    std::vector<Click> clicks;
};

TEST_F(PopupMenuTest, ButtonsFanOutTowardsTheMiddleOfTheWindow) {
    struct Case {
        Vec2 main;
        Vec2 horizontalStep;
        Vec2 verticalStep;
    };
    // The window is 720 x 1280 with its middle at (360, 640). A main button at (620, 1180) lies
    // beyond it on both axes, so both steps are negative: the horizontal button lands at (546,
    // 1180) and the vertical one at (620, 1106).
    const Case cases[] = {
        {Vec2(100, 100), Vec2(kStep, 0), Vec2(0, kStep)},     // lower left: right and up
        {Vec2(620, 1180), Vec2(-kStep, 0), Vec2(0, -kStep)},  // upper right: left and down
        {Vec2(100, 1180), Vec2(kStep, 0), Vec2(0, -kStep)},   // upper left: right and down
        {Vec2(620, 100), Vec2(-kStep, 0), Vec2(0, kStep)},    // lower right: left and up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "main button at " << c.main.x << ", " << c.main.y);
        KXPopupMenu* menu = menuAt(c.main);
        EXPECT_FALSE(menu->getButtonByTag(kHorizontal)->isVisible()) << "a closed menu hides its buttons";
        // A closed menu keeps its ordinary buttons stacked on the main button, which is where they
        // start when it opens and where they return.
        EXPECT_EQ(at(menu, kVertical), c.main);
        openAndSettle(menu);
        EXPECT_TRUE(menu->isOpened());
        EXPECT_TRUE(menu->getButtonByTag(kHorizontal)->isVisible());
        EXPECT_EQ(at(menu, kHorizontal), c.main + c.horizontalStep);
        EXPECT_EQ(at(menu, kVertical), c.main + c.verticalStep);
        menu->closeMenu(false, false);
        // The buttons are checked as hidden only after the way back has ended.
        runFor(KXPopupMenu::kMoveDuration + 0.05);
        EXPECT_FALSE(menu->getButtonByTag(kVertical)->isVisible());
        EXPECT_EQ(at(menu, kVertical), c.main);
        // Leaves the scene with one menu at a time, so the next case looks at its own buttons
        // only.
        menu->removeFromParent();
    }
}

TEST_F(PopupMenuTest, FixedButtonsStayNextToTheClosedMenuInTheirOrder) {
    const Vec2 p(100, 100);
    KXPopupMenu* menu = menuAt(p);
    menu->addFixedVerticalButton("button/rate.png", kFixedA, 1, nullptr, nullptr, 0);
    menu->setVerticalMoreGameButton("button/moregame.png", kFixedB, 1, nullptr, nullptr, 7, 0);
    // No time runs between this call and the checks, so the fixed buttons have to be in place as
    // soon as it returns.
    menu->closeMenu(false, true);
    EXPECT_EQ(at(menu, kFixedA), p + Vec2(0, kStep));
    // The camera button does not count while the menu is closed: the fixed ones take steps one and
    // two, at y 174 and 248.
    EXPECT_EQ(at(menu, kFixedB), p + Vec2(0, 2 * kStep)) << "second in the fixed list";
    EXPECT_TRUE(menu->getButtonByTag(kFixedB)->isVisible());
    // The lower order puts the fixed button behind the main button where the two overlap.
    EXPECT_LT(menu->getButtonByTag(kFixedB)->getLocalZOrder(), menu->getButtonByTag(kMain)->getLocalZOrder());

    // Open, the camera button takes the first step at y 174, which moves the fixed buttons one
    // step out, to 248 and 322. Closing brings them back by one step, still visible.
    openAndSettle(menu);  // in the vertical list after the camera button
    EXPECT_EQ(at(menu, kFixedA), p + Vec2(0, 2 * kStep));
    EXPECT_EQ(at(menu, kFixedB), p + Vec2(0, 3 * kStep));
    menu->closeMenu(false, false);
    runFor(KXPopupMenu::kMoveDuration + 0.05);
    EXPECT_EQ(at(menu, kFixedB), p + Vec2(0, 2 * kStep));
    EXPECT_TRUE(menu->getButtonByTag(kFixedB)->isVisible());
}

TEST_F(PopupMenuTest, TheMainButtonTogglesAndShowsItsOpenedPicture) {
    KXPopupMenu* menu = menuAt(Vec2(100, 100));
    ZQButton* main = menu->getButtonByTag(kMain);
    // Taps go through the input system here, so the recorded click must carry a touch.
    engine::input::tap(1, Vec2(100, 100));
    EXPECT_TRUE(menu->isOpened());
    EXPECT_EQ(main->getSpriteFileName(), "button/menu_opened.png");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].tag, kMain);
    EXPECT_TRUE(clicks[0].withTouch);
    // Lets the opening movement pass before the second tap closes the menu.
    runFor(0.5);
    engine::input::tap(1, Vec2(100, 100));
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(main->getSpriteFileName(), "button/menu.png");
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(PopupMenuTest, AutoCloseFoldsAnOpenMenuAndTheTouchGoesOnBelow) {
    int below = 0;
    // This layer covers the window below the menu, which is added at order 1, and counts the
    // touches that the menu lets through.
    ZQLayer* under = ZQLayer::create();
    under->setContentSize(engine::Size(720, 1280));
    under->setOnClick([&below](engine::Node*, ZQTouchEvent*) { ++below; });
    scene->addChild(under, 0);
    KXPopupMenu* menu = menuAt(Vec2(100, 100));
    menu->setAutoCloseMenu(true);

    engine::input::tap(1, Vec2(360, 640));
    EXPECT_EQ(below, 1);
    EXPECT_TRUE(clicks.empty()) << "a closed menu has nothing to report";

    // Opening by a call reports no click: the one click found further down comes from the
    // automatic close.
    openAndSettle(menu);
    engine::input::tap(1, Vec2(360, 640));
    EXPECT_FALSE(menu->isOpened());
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].tag, kMain);
    EXPECT_FALSE(clicks[0].withTouch) << "reported as a main-button click without a touch";
    EXPECT_EQ(below, 2);
    runFor(KXPopupMenu::kMoveDuration + 0.05);
    EXPECT_FALSE(menu->getButtonByTag(kHorizontal)->isVisible());
}

TEST_F(PopupMenuTest, RemovingAButtonOfAnOpenMenuFoldsItAndRemovesTheButtonAfterwards) {
    KXPopupMenu* menu = menuAt(Vec2(100, 100));
    openAndSettle(menu);
    // Two things happen at different times: the button leaves the count at once, while its node
    // stays until the menu has folded, so that it can still move back.
    menu->removeItem(kVertical);
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(menu->getVerticalButtonCount(), 0);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].tag, kMain);
    // Together with the next wait this brackets the removal: the node is still there after 0.45 s
    // and gone after 0.55 s.
    runFor(0.45);
    EXPECT_NE(menu->getButtonByTag(kVertical), nullptr);
    runFor(0.1);
    EXPECT_EQ(menu->getButtonByTag(kVertical), nullptr);

    menu->removeItem(kHorizontal);  // closed: at once
    EXPECT_EQ(menu->getButtonByTag(kHorizontal), nullptr);
    EXPECT_EQ(menu->getHorizontalButtonCount(), 0);
}

}  // namespace
