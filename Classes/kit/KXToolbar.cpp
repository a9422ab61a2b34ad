/*
 * Builds tagged buttons and turns key releases into the same click path that touches use. A
 * released key passes the visibility test, then the shared debounce, and the back key ends in
 * onMenuButtonClick, in the back-key function or in both. The enabled flag and the two key times
 * are static, so toolbars on screen together act as one.
 */
#include "kit/KXToolbar.h"

#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQButton.h"
#include "framework/utils/ZQUtils.h"

#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"

using engine::EventKeyboard;

namespace {

const char* const kDefaultMusicOnFile = "button/music_def_on.png";
const char* const kDefaultMusicOffFile = "button/music_def_off.png";

}  // namespace

// Loading clears this while a scene switch is under way and sets it again at the end.
bool KXToolbar::s_backKeyEnabled = true;
int64_t KXToolbar::s_keyBackClickedTime = 0;
int64_t KXToolbar::s_keyMenuClickedTime = 0;

KXToolbar* KXToolbar::create(const ClickFunction& onClick) { return engine::createWith<KXToolbar>(onClick); }

KXToolbar* KXToolbar::createBackKey(const BackKeyFunction& f) {
    KXToolbar* toolbar = create(nullptr);
    if (toolbar) toolbar->setOnBackKey(f);
    return toolbar;
}

bool KXToolbar::init(const ClickFunction& onClick) {
    if (!ZQLayer::init()) return false;
    auto* listener = engine::EventListenerKeyboard::create();
    listener->onKeyReleased = [this](EventKeyboard::KeyCode key, engine::Event* event) { onKeyReleased(key, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    _onClick = onClick;
    return true;
}

void KXToolbar::onEnter() {
    ZQLayer::onEnter();
    // The mute may have changed while this toolbar was off the scene, so the picture is refreshed
    // on entry.
    musicButtonStatus();
}

// ---------------------------------------------------------------- buttons

ZQButton* KXToolbar::addButton(const char* file, float x, float y, int tag, float scale, const char* suffix1,
                               const char* suffix2, int zOrder, int touchPriority) {
    ZQButton* button = ZQButton::create(file);
    if (!button) {
        game_log::error("addButton", std::string("cannot load the button ") + (file ? file : ""));
        return nullptr;
    }
    button->setPosition(x, y);
    button->setScale(scale);
    button->setTag(tag);
    button->setSelectedSpriteSuffix(suffix1, suffix2, false);
    button->setTouchSwallowsTouches(true);
    button->setTouchPriority(touchPriority);
    // A music button added after onEnter keeps the picture from its file until musicButtonStatus
    // runs again.
    button->setOnClick([this](engine::Node* node, ZQTouchEvent* event) { onMenuButtonClick(node, event); });
    addChild(button, zOrder);
    return button;
}

ZQButton* KXToolbar::getButtonByTag(int tag) const { return dynamic_cast<ZQButton*>(getChildByTag(tag)); }

void KXToolbar::onMenuButtonClick(engine::Node* node, ZQTouchEvent* event) {
    if (node && node->getTag() == kTagMusic) {
        ZQUtils::setIsBGMusicMute(!ZQUtils::getIsBGMusicMute());
        // Effects copy the new music state instead of toggling their own, so the two agree after a
        // click even if they differed before. The click function below already sees the new state.
        ZQUtils::setIsEffectMute(ZQUtils::getIsBGMusicMute());
        resetMusicButtonStatus();
    }
    if (_onClick) _onClick(node, event);
}

void KXToolbar::setMusicButtonFile(const char* onFile, const char* offFile) {
    // This stores the names without loading them; the picture changes at the next
    // musicButtonStatus.
    _musicOnFile = onFile ? onFile : "";
    _musicOffFile = offFile ? offFile : "";
}

void KXToolbar::musicButtonStatus() {
    ZQButton* music = getButtonByTag(kTagMusic);
    if (!music) return;
    const bool muted = ZQUtils::getIsBGMusicMute();
    const std::string& file = muted ? _musicOffFile : _musicOnFile;
    const char* fallback = muted ? kDefaultMusicOffFile : kDefaultMusicOnFile;
    music->loadSpriteTexture(file.empty() ? fallback : file.c_str(), false, true);
}

// ---------------------------------------------------------------- keys

bool KXToolbar::takeKeyPress(int64_t& lastMs) {
    const int64_t now = engine::Clock::instance().monotonicMs();
    // With a last press at 10000 ms, one at 10800 is refused and one at 10801 is taken. A refused
    // press leaves the stored time alone, so repeated presses do not extend the wait.
    if (now - lastMs <= kKeyDebounceMs) return false;
    lastMs = now;
    return true;
}

void KXToolbar::onKeyReleased(EventKeyboard::KeyCode keyCode, engine::Event*) {
    if (!ZQUtils::isVisibleInParent(this)) return;
    if (keyCode == EventKeyboard::KeyCode::KEY_MENU)
        onMenuKey();
    else if (keyCode == EventKeyboard::KeyCode::KEY_BACK)
        onBackKey();
}

void KXToolbar::onMenuKey() {
    if (takeKeyPress(s_keyMenuClickedTime)) ZQUtils::callaction_void(kMenuKeyAction, "");
}

ZQButton* KXToolbar::backKeyButton() const {
    // Presence alone decides here; whether the button is enabled and visible is tested in
    // onBackKey.
    for (int tag : {kTagClose, kTagHome, kTagBack}) {
        if (ZQButton* button = getButtonByTag(tag)) return button;
    }
    return nullptr;
}

void KXToolbar::onBackKey() {
    ZQButton* button = backKeyButton();
    if (!s_backKeyEnabled) return;
    if (!button && !_onBackKey) return;
    // The debounce comes after the other tests because it uses up the press: a toolbar with
    // nothing to run must leave it for the next listener.
    if (!takeKeyPress(s_keyBackClickedTime)) return;
    // The handlers may remove this toolbar from the scene.
    engine::RefPtr<KXToolbar> keep(this);
    if (button && button->isEnabled() && (_invisibleBackKey || ZQUtils::isVisibleInParent(button)))
        onMenuButtonClick(button, nullptr);
    // The click above may already have taken the toolbar off the scene; the reference held here
    // keeps this member valid.
    if (_onBackKey) _onBackKey();
}
