#pragma once
// The kit's expandable corner menu: one main button that, when clicked, fans out a row of
// horizontal buttons and a column of vertical buttons from its own place, and folds them back
// when clicked again or, with auto-close on, when the player touches anywhere else (the touch
// still goes on to what lies below).
//
//   KXPopupMenu* menu = KXPopupMenu::create([](engine::Node* node, ZQTouchEvent*) { ... });
//   menu->setMainButton("button/menu.png", 60, 1220, 3101, 1, nullptr, nullptr, 100, 0);
//   menu->addHorizontalButton("button/home.png", 3105, 1, nullptr, nullptr, 0);
//   menu->addVerticalButton("button/camera.png", 109, 1, nullptr, nullptr, 0);
//   scene->addChild(menu);
//
// The buttons fan out towards the middle of the window: to the right when the main button
// lies left of the window centre, upwards when it lies below it; each step is the main
// button's scaled size plus the spacing. Fixed buttons (addFixed...) stay out next to the
// main button, in their fixed list's order, while the menu is closed. While open, the main
// button shows its picture with "_opened" before the extension.
//
// It is a toolbar: its buttons are the toolbar's (lookup by tag, the music button, the click
// function, the back key, which here also presses hidden buttons). Main thread only.
#include "kit/KXToolbar.h"

#include <string>
#include <vector>

class KXPopupMenu : public KXToolbar {
public:
    static constexpr int kDefaultMainButtonTag = 3101;
    // The fan-out and fold-back moves.
    static constexpr int kMoveActionTag = 9681;
    static constexpr float kMoveDuration = 0.2f;
    // A button removed while the menu is open goes after the fold-back.
    static constexpr float kRemoveDelay = 0.5f;
    static constexpr const char* kOpenedSuffix = "_opened";

    // Null when init fails.
    static KXPopupMenu* create(const ClickFunction& onClick);

    KXPopupMenu();

    // The toolbar with the click function; the layer takes touches over the whole window
    // without swallowing them, to close an auto-closing menu.
    bool init(const ClickFunction& onClick) override;
    using KXToolbar::init;
    // The toolbar's entry, then both lists fold back at once.
    void onEnter() override;
    // A click on the main button toggles the menu; then the toolbar's handling.
    void onMenuButtonClick(engine::Node* node, ZQTouchEvent* event) override;

    ZQButton* setMainButton(const char* file, float x, float y, int tag, float scale, const char* selectedSuffix,
                            const char* selectedAlternative, int zOrder, int touchPriority);
    ZQButton* addHorizontalButton(const char* file, int tag, float scale, const char* selectedSuffix,
                                  const char* selectedAlternative, int touchPriority);
    ZQButton* addVerticalButton(const char* file, int tag, float scale, const char* selectedSuffix,
                                const char* selectedAlternative, int touchPriority);
    ZQButton* addFixedHorizontalButton(const char* file, int tag, float scale, const char* selectedSuffix,
                                       const char* selectedAlternative, int touchPriority);
    ZQButton* addFixedVerticalButton(const char* file, int tag, float scale, const char* selectedSuffix,
                                     const char* selectedAlternative, int touchPriority);
    // addFixedVerticalButton; the int before the touch priority is not used.
    ZQButton* setVerticalMoreGameButton(const char* file, int tag, float scale, const char* selectedSuffix,
                                        const char* selectedAlternative, int unused, int touchPriority);

    // Replace a list and fold it back at once.
    void setHorizontalButtonTags(const std::vector<int>& tags);
    void setVerticalButtonTags(const std::vector<int>& tags);
    // Stores the tag and folds both lists back at once.
    void setMainButtonTag(int tag);
    int getMainButtonTag() const { return _mainButtonTag; }

    int getHorizontalButtonCount() const { return static_cast<int>(_horizontalTags.size()); }
    int getVerticalButtonCount() const { return static_cast<int>(_verticalTags.size()); }
    int getButtonSpace() const { return _buttonSpace; }
    void setButtonSpace(int space) { _buttonSpace = space; }
    void setAutoCloseMenu(bool on) { _autoClose = on; }
    bool isAutoCloseMenu() const { return _autoClose; }
    bool isOpened() const { return _opened; }
    // The tag's index in the list, -1 when absent.
    static int getTagIndex(const std::vector<int>& tags, int tag);

    // notify: the click function then sees a main-button click without a touch event.
    void openMenu(bool notify);
    // Acts when immediately is set or the menu is open.
    void closeMenu(bool notify, bool immediately);
    void toggleMenu(bool notify);
    // Folds an open menu first (notifying) and removes the button after the fold-back.
    void removeItem(int tag);

private:
    enum class Direction { Horizontal, Vertical };

    ZQButton* addListedButton(Direction direction, bool fixed, const char* file, int tag, float scale,
                              const char* selectedSuffix, const char* selectedAlternative, int touchPriority);
    ZQButton* mainButton() const { return getButtonByTag(_mainButtonTag); }
    // One step of the fan-out in the direction: towards the window's middle.
    engine::Vec2 stepOffset(Direction direction) const;
    std::vector<int>& tagsOf(Direction direction) {
        return direction == Direction::Horizontal ? _horizontalTags : _verticalTags;
    }
    const std::vector<int>& fixedTagsOf(Direction direction) const {
        return direction == Direction::Horizontal ? _fixedHorizontalTags : _fixedVerticalTags;
    }
    void _openMenu();
    void _closeMenu(bool animated);
    void fanOut(Direction direction);
    void foldBack(Direction direction, bool animated);
    void refreshMainItem();
    void notifyMainButtonClick();

    int _mainButtonTag = kDefaultMainButtonTag;
    engine::Size _mainButtonSize;
    std::string _mainButtonFile;
    std::vector<int> _horizontalTags;
    std::vector<int> _verticalTags;
    std::vector<int> _fixedHorizontalTags;
    std::vector<int> _fixedVerticalTags;
    bool _opened = false;
    int _buttonSpace = 10;
    bool _autoClose = false;
};
