/*
 * Fans two lists of buttons, one horizontal and one vertical, out from a main button and folds
 * them back to it. The lists hold tags, and each pass looks the buttons up anew, skipping tags
 * without a button and measuring from the main button's current position. A fixed button is in its
 * direction's list and also in a fixed list, which gives it a visible place while the menu is
 * folded. The public operations change the state through _openMenu and _closeMenu and add the
 * click notification on request.
 */
#include "kit/KXPopupMenu.h"

#include "framework/widgets/ZQButton.h"
#include "framework/utils/ZQUtils.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"

#include <algorithm>

using engine::Vec2;

namespace {

void eraseTag(std::vector<int>& tags, int tag) { tags.erase(std::remove(tags.begin(), tags.end(), tag), tags.end()); }

engine::Action* runMove(engine::Node* node, engine::FiniteTimeAction* move) {
    // Two moves on one button would compete for its position, so the earlier one is stopped.
    // Stopping by tag spares other actions, such as the delayed removal started by removeItem.
    node->stopAllActionsByTag(KXPopupMenu::kMoveActionTag);
    engine::Action* action = node->runAction(move);
    action->setTag(KXPopupMenu::kMoveActionTag);
    return action;
}

}  // namespace

KXPopupMenu* KXPopupMenu::create(const ClickFunction& onClick) { return engine::createWith<KXPopupMenu>(onClick); }

KXPopupMenu::KXPopupMenu() { setInvisibleBackKey(true); }

bool KXPopupMenu::init(const ClickFunction& onClick) {
    if (!KXToolbar::init(onClick)) return false;
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(false);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The touch area spans the window, so touches beside the buttons count too. The function below
    // is there for its side effect: with _autoClose it folds an open menu, while on a closed one
    // closeMenu returns at once and notifies nobody.
    setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
    setOnTouchAble([this](engine::Node*, ZQTouchEvent*) {
        if (_autoClose) closeMenu(true, false);
        return false;
    });
    return true;
}

void KXPopupMenu::onEnter() {
    KXToolbar::onEnter();
    // Gives the buttons added so far their folded places, since listed buttons are created at 0,
    // 0.
    foldBack(Direction::Horizontal, false);
    foldBack(Direction::Vertical, false);
}

// ---------------------------------------------------------------- buttons

ZQButton* KXPopupMenu::setMainButton(const char* file, float x, float y, int tag, float scale,
                                     const char* selectedSuffix, const char* selectedAlternative, int zOrder,
                                     int touchPriority) {
    _mainButtonTag = tag;
    // A null file is kept as an empty name, for which refreshMainItem leaves the picture alone.
    _mainButtonFile = file ? file : "";
    ZQButton* button = addButton(file, x, y, tag, scale, selectedSuffix, selectedAlternative, zOrder, touchPriority);
    if (button) {
        const engine::Size size = button->getContentSize();
        // The drawn size, from which stepOffset takes the distance between buttons: 120 wide at
        // scale 0.8 gives 96, and with a space of 10 the step is 106.
        _mainButtonSize = engine::Size(size.width * scale, size.height * scale);
    }
    return button;
}

ZQButton* KXPopupMenu::addListedButton(Direction direction, bool fixed, const char* file, int tag, float scale,
                                       const char* selectedSuffix, const char* selectedAlternative, int touchPriority) {
    // A fixed tag goes into both lists: its index in the direction's list sets its place when
    // fanned out, its index in the fixed list its place when folded.
    if (fixed) (direction == Direction::Horizontal ? _fixedHorizontalTags : _fixedVerticalTags).push_back(tag);
    tagsOf(direction).push_back(tag);
    // The position 0, 0 is provisional; the next fold or fan-out sets the real one.
    return addButton(file, 0, 0, tag, scale, selectedSuffix, selectedAlternative, 0, touchPriority);
}

ZQButton* KXPopupMenu::addHorizontalButton(const char* file, int tag, float scale, const char* selectedSuffix,
                                           const char* selectedAlternative, int touchPriority) {
    return addListedButton(Direction::Horizontal, false, file, tag, scale, selectedSuffix, selectedAlternative,
                           touchPriority);
}

ZQButton* KXPopupMenu::addVerticalButton(const char* file, int tag, float scale, const char* selectedSuffix,
                                         const char* selectedAlternative, int touchPriority) {
    return addListedButton(Direction::Vertical, false, file, tag, scale, selectedSuffix, selectedAlternative,
                           touchPriority);
}

ZQButton* KXPopupMenu::addFixedHorizontalButton(const char* file, int tag, float scale, const char* selectedSuffix,
                                                const char* selectedAlternative, int touchPriority) {
    return addListedButton(Direction::Horizontal, true, file, tag, scale, selectedSuffix, selectedAlternative,
                           touchPriority);
}

ZQButton* KXPopupMenu::addFixedVerticalButton(const char* file, int tag, float scale, const char* selectedSuffix,
                                              const char* selectedAlternative, int touchPriority) {
    return addListedButton(Direction::Vertical, true, file, tag, scale, selectedSuffix, selectedAlternative,
                           touchPriority);
}

ZQButton* KXPopupMenu::setVerticalMoreGameButton(const char* file, int tag, float scale, const char* selectedSuffix,
                                                 const char* selectedAlternative, int, int touchPriority) {
    // The unnamed int parameter has no effect.
    return addFixedVerticalButton(file, tag, scale, selectedSuffix, selectedAlternative, touchPriority);
}

void KXPopupMenu::setHorizontalButtonTags(const std::vector<int>& tags) {
    // Replaces the list but not the fixed list. A fixed button missing from the new tags is no
    // longer moved, because folding and fanning out go through this list.
    _horizontalTags = tags;
    foldBack(Direction::Horizontal, false);
}

void KXPopupMenu::setVerticalButtonTags(const std::vector<int>& tags) {
    _verticalTags = tags;
    foldBack(Direction::Vertical, false);
}

void KXPopupMenu::setMainButtonTag(int tag) {
    _mainButtonTag = tag;
    // Folded places are measured from the main button, so both directions are laid out again.
    foldBack(Direction::Horizontal, false);
    foldBack(Direction::Vertical, false);
}

int KXPopupMenu::getTagIndex(const std::vector<int>& tags, int tag) {
    const auto it = std::find(tags.begin(), tags.end(), tag);
    return it == tags.end() ? -1 : static_cast<int>(it - tags.begin());
}

// ---------------------------------------------------------------- fan-out and fold-back

Vec2 KXPopupMenu::stepOffset(Direction direction) const {
    ZQButton* main = mainButton();
    // World coordinates tell which half of the window the button is in, wherever its parent
    // stands. The step leads towards the other half: in a window 1024 wide, a main button at 900
    // fans out to the left and one at 100 to the right. Exactly in the middle it goes right, or
    // up.
    const Vec2 world = main ? main->getPositionWorld() : Vec2::ZERO;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (direction == Direction::Horizontal) {
        const float step = _buttonSpace + _mainButtonSize.width;
        return Vec2(world.x > win.width / 2 ? -step : step, 0);
    }
    const float step = _buttonSpace + _mainButtonSize.height;
    return Vec2(0, world.y > win.height / 2 ? -step : step);
}

void KXPopupMenu::fanOut(Direction direction) {
    ZQButton* main = mainButton();
    if (!main) return;
    const Vec2 offset = stepOffset(direction);
    Vec2 position = main->getPosition();
    for (int tag : tagsOf(direction)) {
        ZQButton* button = getButtonByTag(tag);
        if (!button) continue;
        // Advanced only for buttons that exist, so a missing one leaves no gap. From x 100 with a
        // step of 106 the buttons go to 206, 312 and so on.
        position += offset;
        runMove(button,
                engine::Sequence::create(engine::Show::create(),
                                         engine::EaseBackOut::create(engine::MoveTo::create(kMoveDuration, position))));
    }
}

void KXPopupMenu::foldBack(Direction direction, bool animated) {
    ZQButton* main = mainButton();
    if (!main) return;
    const Vec2 home = main->getPosition();
    const Vec2 offset = stepOffset(direction);
    const std::vector<int>& tags = tagsOf(direction);
    for (size_t i = 0; i < tags.size(); ++i) {
        ZQButton* button = getButtonByTag(tags[i]);
        if (!button) continue;
        // getTagIndex gives -1 for a tag that is not fixed, so k is 0 there and otherwise the
        // number of steps from the main button. With tags 5, 7, 9 and only 7 fixed, 5 and 9 go
        // home and are hidden, while 7 returns from step 2 to step 1.
        const int k = getTagIndex(fixedTagsOf(direction), tags[i]) + 1;
        if (k == 0) {
            if (animated) {
                // Hidden only after the move, so that the button is seen sliding home.
                runMove(button,
                        engine::Sequence::create(engine::MoveTo::create(kMoveDuration, home), engine::Hide::create()));
            } else {
                // A move still running would otherwise carry the button away from home again.
                button->stopAllActionsByTag(kMoveActionTag);
                button->setVisible(false);
                button->setPosition(home);
            }
        } else {
            const Vec2 place = home + offset * static_cast<float>(k);
            if (animated) {
                runMove(button, engine::MoveTo::create(kMoveDuration, place));
            } else {
                button->stopAllActionsByTag(kMoveActionTag);
                button->setPosition(place);
            }
        }
        // Under the main button, in list order.
        if (!animated) button->setLocalZOrder(main->getLocalZOrder() - static_cast<int>(i + 1));
    }
}

void KXPopupMenu::_openMenu() {
    if (_opened || !mainButton()) return;
    // Set before refreshMainItem, which picks the main button's picture by it. Without a main
    // button the menu stays closed.
    _opened = true;
    fanOut(Direction::Horizontal);
    fanOut(Direction::Vertical);
    refreshMainItem();
}

void KXPopupMenu::_closeMenu(bool animated) {
    _opened = false;
    foldBack(Direction::Horizontal, animated);
    foldBack(Direction::Vertical, animated);
    refreshMainItem();
}

void KXPopupMenu::refreshMainItem() {
    ZQButton* main = mainButton();
    if (!main || _mainButtonFile.empty()) return;
    // The suffix is always added to the stored base name, so repeated opening does not pile it up.
    const std::string file = _opened ? ZQUtils::addFileSuffix(_mainButtonFile.c_str(), kOpenedSuffix) : _mainButtonFile;
    main->loadSpriteTexture(file.c_str(), false, true);
}

// ---------------------------------------------------------------- operations

void KXPopupMenu::notifyMainButtonClick() { KXToolbar::onMenuButtonClick(mainButton(), nullptr); }

void KXPopupMenu::openMenu(bool notify) {
    if (!_opened) _openMenu();
    // Goes straight to the base class's click handling with a null event; this class's own
    // onMenuButtonClick would toggle the menu again. It also runs when the menu was open already.
    if (notify) notifyMainButtonClick();
}

void KXPopupMenu::closeMenu(bool notify, bool immediately) {
    // An immediate close goes on even with the menu closed: it cuts short a fold still sliding and
    // puts the buttons in their places.
    if (!immediately && !_opened) return;
    _closeMenu(!immediately);
    if (notify) notifyMainButtonClick();
}

void KXPopupMenu::toggleMenu(bool notify) {
    if (_opened) {
        _closeMenu(true);
    } else {
        _openMenu();
    }
    if (notify) notifyMainButtonClick();
}

void KXPopupMenu::onMenuButtonClick(engine::Node* node, ZQTouchEvent* event) {
    // The click function may remove the menu.
    engine::RefPtr<KXPopupMenu> keep(this);
    // Passes false because the base call below reports the click; with true it would be reported
    // twice. Toggling first means the click function finds the menu in its new state.
    if (node && node->getTag() == _mainButtonTag) toggleMenu(false);
    KXToolbar::onMenuButtonClick(node, event);
}

void KXPopupMenu::removeItem(int tag) {
    if (ZQButton* button = getButtonByTag(tag)) {
        if (_opened) {
            // Must come before the tags are erased below, since the fold moves only listed buttons
            // and this one would be left standing out.
            closeMenu(true, false);
            // Removal waits because the button has only just begun to slide home.
            button->runAction(
                engine::Sequence::create(engine::DelayTime::create(kRemoveDelay), engine::RemoveSelf::create(true)));
        } else {
            button->removeFromParentAndCleanup(true);
        }
    }
    // Runs even when no button has the tag. The fixed buttons behind a removed one move up a step
    // only at the next fold: with 5 and 7 fixed, removing 5 takes 7 from step 2 to step 1.
    for (std::vector<int>* tags : {&_horizontalTags, &_verticalTags, &_fixedHorizontalTags, &_fixedVerticalTags})
        eraseTag(*tags, tag);
}
