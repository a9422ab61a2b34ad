/*
 * Builds a centred row of game names with a back item below it, and shows it in a modal dialog on
 * the running scene. A click on a name goes to that game through Loading; the back item closes the
 * dialog, which it finds as the menu's parent.
 */
#include "kit/TestGameMenu.h"

#include "Common.h"
#include "kit/KXModalDialog.h"
#include "kit/Loading.h"
#include "framework/utils/GameLog.h"

#include "engine/base/Vector.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using engine::MenuItemFont;

KXModalDialog* TestGameMenu::show() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    TestGameMenu* menu = create();
    if (!scene || !menu) {
        game_log::error(__func__, "the test menu cannot be shown");
        return nullptr;
    }
    KXModalDialog* dialog = KXModalDialog::create(menu, true);
    if (!dialog) return nullptr;
    scene->addChild(dialog);
    dialog->show(KXModalDialogAnimationBackOut);
    return dialog;
}

TestGameMenu* TestGameMenu::create() { return engine::createWith<TestGameMenu>(); }

bool TestGameMenu::init() {
    if (!ZQLayer::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Label* title =
        engine::Label::createWithSystemFont("Test Menu", MenuItemFont::getFontName(), kTitleFontSize);
    title->setPosition(win.width / 2, win.height / 2 + 130);
    addChild(title);

    engine::Vector<engine::MenuItem*> items;
    const float y = win.height / 2 + 30;
    for (int i = kFirstGame; i <= kLastGame; ++i) {
        const auto number = static_cast<GameNumber>(i);
        MenuItemFont* item = MenuItemFont::create(
            Common::getGameName(number), [this, number](engine::Ref* sender) { onMenuItemClick(sender, number); });
        // Four columns of 250 centred in the window: at a width of 1280 the items sit at x 265,
        // 515, 765 and 1015. More games would need a wider row than 1000.
        item->setPosition((win.width - 1000) / 2 + 125 + 250 * (i - 1), y);
        items.pushBack(item);
    }
    MenuItemFont* back = MenuItemFont::create("Back", [this](engine::Ref* sender) { onMenuItemBackClick(sender); });
    back->setPosition(win.width / 2, y - 100);
    items.pushBack(back);
    _menu = engine::Menu::createWithArray(items);
    // Keeps the menu's origin on the layer's, since the items were placed in window coordinates.
    _menu->setPosition(0, 0);
    addChild(_menu);
    return true;
}

void TestGameMenu::onMenuItemClick(engine::Ref*, GameNumber number) {
    // Asking for the loader first avoids the error that gotoScene logs for a number without one.
    if (PLoader::getLoader(number)) Loading::gotoScene(number, nullptr);
}

void TestGameMenu::onMenuItemBackClick(engine::Ref*) {
    // The cast gives null when the menu was added to something other than a dialog, and the click
    // then does nothing.
    if (auto* dialog = dynamic_cast<KXModalDialog*>(getParent())) dialog->close(KXModalDialogAnimationShownType);
}
