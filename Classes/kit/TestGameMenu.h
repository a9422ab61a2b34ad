#pragma once
// The kit's debug menu: a modal list of the template scenes 1 to 4, each entered through the
// loading scene, and "Back". The scene base's popup menu opens it from its more-games button
// in debug builds.
//
//   TestGameMenu::show();
//
// A number without a registered scene does nothing. Main thread only.
#include "PLoader.h"
#include "framework/widgets/ZQLayer.h"

namespace engine {
class Menu;
class Ref;
}  // namespace engine
class KXModalDialog;

class TestGameMenu : public ZQLayer {
public:
    static constexpr int kFirstGame = 1;
    static constexpr int kLastGame = 4;
    static constexpr float kTitleFontSize = 28;

    // The menu in a dialog on the running scene (removed once closed); null without a
    // running scene.
    static KXModalDialog* show();
    static TestGameMenu* create();

    TestGameMenu() = default;

    bool init() override;
    void onMenuItemClick(engine::Ref* sender, GameNumber number);
    // Closes the dialog the menu is in.
    void onMenuItemBackClick(engine::Ref* sender);

    engine::Menu* getMenu() const { return _menu; }

private:
    engine::Menu* _menu = nullptr;  // a child
};
