/*
 * Sends made-up touches to menus in a running scene and checks which item callbacks run, and how
 * items look and are placed. The fixture's item function creates text items that append their id
 * to clicks, so that list shows which items were activated, in what order and how often. Menus are
 * put at the origin before touches are sent, which makes an item's position the same as the touch
 * point that hits it.
 */
#include "engine/nodes/Menu.h"
#include "engine/events/InputInjector.h"
#include "engine/nodes/Label.h"

#include "support/EngineFixture.h"
#include "support/PackScope.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class MenuTest : public salon_test::EngineTest {
protected:
    salon_test::PackScope pack;
    // Grows through a whole test and is not cleared between steps, so each check includes the
    // earlier activations.
    std::vector<int> clicks;

    MenuItemFont* item(int id, const Vec2& position) {
        // The id is captured by value because the parameter is gone when a tap arrives. The
        // captured this means that an item must not be activated after its test has ended.
        MenuItemFont* made = MenuItemFont::create("Item", [this, id](Ref*) { clicks.push_back(id); });
        made->setPosition(position);
        return made;
    }
};

TEST_F(MenuTest, TextItemsUseTheDefaultItemFontAndSize) {
    EXPECT_EQ(MenuItemFont::getFontSize(), 32);
    EXPECT_EQ(MenuItemFont::getFontName(), "DejaVu Sans");
    // The size is shared by the whole class and is read when an item is created. It is set back to
    // 32 right after, so later tests see the default, while the item made in between keeps 28.
    MenuItemFont::setFontSize(28);
    MenuItemFont* font = MenuItemFont::create("Back");
    MenuItemFont::setFontSize(32);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getFontSizeObj(), 28);
    auto* label = dynamic_cast<Label*>(font->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::Type::SYSTEM_FONT);
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 28);
    EXPECT_EQ(font->getContentSize(), label->getContentSize());
    // The item's size must be taken again from its label when the text changes, or its touch area
    // would keep the old width.
    font->setString("A much longer text");
    EXPECT_EQ(font->getContentSize(), label->getContentSize());
}

TEST_F(MenuTest, TapsActivateTheItemUnderTheFinger) {
    Scene* scene = runScene();
    MenuItemFont* first = item(1, Vec2(100, 100));
    MenuItemFont* second = item(2, Vec2(400, 100));
    MenuItemFont* disabled = item(3, Vec2(100, 400));
    disabled->setEnabled(false);
    Menu* menu = Menu::create(first, second, disabled);
    menu->setPosition(Vec2::ZERO);
    scene->addChild(menu);
    step();

    input::tap(0, Vec2(100, 100));
    input::tap(0, Vec2(400, 100));
    input::tap(0, Vec2(100, 400));  // disabled
    input::tap(0, Vec2(250, 700));  // on nothing
    // Only the two enabled items have added their ids; the disabled one and the empty spot leave
    // no trace.
    EXPECT_EQ(clicks, (std::vector<int>{1, 2}));

    // Down on one item, released after moving onto another: the second one is chosen.
    input::touchBegan(0, Vec2(100, 100));
    // The item under the finger is enlarged to 1.2 and returns to 1 as soon as the finger leaves
    // it, before any release.
    EXPECT_TRUE(first->isSelected());
    EXPECT_FLOAT_EQ(first->getScale(), 1.2f);
    input::touchMoved(0, Vec2(400, 100));
    EXPECT_FALSE(first->isSelected());
    EXPECT_FLOAT_EQ(first->getScale(), 1.0f);
    input::touchEnded(0, Vec2(400, 100));
    // Moved off every item, then released: nothing.
    input::touchBegan(0, Vec2(100, 100));
    input::touchMoved(0, Vec2(250, 700));
    input::touchEnded(0, Vec2(250, 700));
    // Cancelled: nothing.
    input::touchBegan(0, Vec2(100, 100));
    input::touchCancelled(0, Vec2(100, 100));
    // Of the three gestures only the drag onto the second item counts, which adds one more 2.
    EXPECT_EQ(clicks, (std::vector<int>{1, 2, 2}));

    menu->setEnabled(false);
    input::tap(0, Vec2(100, 100));
    // Enabled again before hiding, so that being invisible is the only reason the next tap is
    // ignored.
    menu->setEnabled(true);
    menu->setVisible(false);
    input::tap(0, Vec2(100, 100));
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(MenuTest, AnItemMayRemoveTheMenuFromItsCallback) {
    Scene* scene = runScene();
    Menu* menu = Menu::create();
    // The callback needs the menu's pointer, so the menu is created empty and the item added
    // afterwards. It removes the menu while the menu is still handling the touch, so the menu and
    // the item must outlive that call.
    MenuItemFont* closing = MenuItemFont::create("Close", [&](Ref*) { menu->removeFromParent(); });
    closing->setPosition(Vec2(200, 200));
    menu->addChild(closing);
    menu->setPosition(Vec2::ZERO);
    scene->addChild(menu);
    step();
    input::tap(0, Vec2(200, 200));
    // Runs one more frame after the removal, to show that nothing still tries to use the menu.
    step();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(MenuTest, AlignsItemsAroundItsOrigin) {
    MenuItemFont* a = MenuItemFont::create("A");
    MenuItemFont* b = MenuItemFont::create("B");
    Menu* menu = Menu::create(a, b);
    menu->alignItemsVerticallyWithPadding(10);
    const float h = a->getContentSize().height;
    // The padding is shared by the two sides of the origin. With a height of 40 the centres are at
    // 25 and -25, which leaves 10 between the items; the first item is the upper one.
    EXPECT_FLOAT_EQ(a->getPositionY(), h / 2 + 5);
    EXPECT_FLOAT_EQ(b->getPositionY(), -(h / 2 + 5));
    EXPECT_FLOAT_EQ(a->getPositionX(), 0);
}

}  // namespace
