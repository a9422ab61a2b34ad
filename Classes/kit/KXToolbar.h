#pragma once
// The kit's button bar and the one place where the device's back and menu keys are handled.
//
// A toolbar is a layer that listens to the keyboard (scene-graph priority: the front-most
// toolbar hears a key first). Its buttons carry tags; the back key acts as a click on the
// first of the well-known tagged buttons: kTagClose (3103), else kTagHome (3105), else
// kTagBack (3104), so that it behaves like the visible close, home or back button. Without
// such a button the back key runs the back-key function. The back-key function also runs
// after a button press by the back key.
//
// One debounce time per key, shared by every toolbar: a press is handled when more than
// 800 ms passed since the last handled press of that key, on the monotonic clock. The first
// listener that handles a press stores the time, so one press acts once however many
// toolbars are on screen: a dialog's toolbar above the scene's back-key node takes the press
// and the scene ignores it. Hidden toolbars (or toolbars under a hidden parent) ignore keys.
//
//   auto backKey = KXToolbar::createBackKey([this] { onBack(); });  // invisible, no buttons
//   scene->addChild(backKey);
//
// The music button (kTagMusic, 3102) toggles music and effects mute together and shows the
// music on or off picture. The menu key sends the shell action 16. Main thread only.
#include "framework/widgets/ZQLayer.h"

#include "engine/events/Event.h"

#include <cstdint>
#include <functional>
#include <string>

class ZQButton;

class KXToolbar : public ZQLayer {
public:
    using ClickFunction = std::function<void(engine::Node*, ZQTouchEvent*)>;
    using BackKeyFunction = std::function<void()>;

    static constexpr int kTagMusic = 3102;
    static constexpr int kTagClose = 3103;
    static constexpr int kTagBack = 3104;
    static constexpr int kTagHome = 3105;
    // A key press is handled when more than this passed since the last handled one.
    static constexpr int64_t kKeyDebounceMs = 800;
    // The shell action the menu key sends.
    static constexpr int kMenuKeyAction = 16;

    // Null when init fails.
    static KXToolbar* create(const ClickFunction& onClick);
    // A toolbar without buttons or click function whose back key runs f; the caller adds it.
    static KXToolbar* createBackKey(const BackKeyFunction& f);

    KXToolbar() = default;

    // The layer's entry, then musicButtonStatus().
    void onEnter() override;
    void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;
    // A click on one of the toolbar's buttons (event null when the back key pressed it): the
    // music button toggles the mute first; then the click function runs.
    virtual void onMenuButtonClick(engine::Node* node, ZQTouchEvent* event);
    // The layer, a keyboard listener at this node's scene-graph priority, the click function.
    virtual bool init(const ClickFunction& onClick);
    using ZQLayer::init;

    // A button from the file at (x, y), scaled, tagged, with the selected-picture suffixes,
    // swallowing touches at the touch priority, clicking through onMenuButtonClick, added at
    // zOrder. Null (logged) when the file does not load.
    ZQButton* addButton(const char* file, float x, float y, int tag, float scale, const char* suffix1,
                        const char* suffix2, int zOrder, int touchPriority);
    // The direct child with the tag when it is a button, else null.
    ZQButton* getButtonByTag(int tag) const;

    // The pictures of the music button while music plays and while it is muted; an empty one
    // falls back to the default picture.
    void setMusicButtonFile(const char* onFile, const char* offFile);
    // Loads the picture that matches the music mute into the music button, if there is one.
    void musicButtonStatus();
    void resetMusicButtonStatus() { musicButtonStatus(); }

    void setOnBackKey(const BackKeyFunction& f) { _onBackKey = f; }
    // When set, the back key presses a tagged button even while the button is hidden.
    void setInvisibleBackKey(bool on) { _invisibleBackKey = on; }
    bool isInvisibleBackKey() const { return _invisibleBackKey; }

    // Switches the back key off (and on) for every toolbar at once.
    static void setBackKeyEnabled(bool enabled) { s_backKeyEnabled = enabled; }
    static bool isBackKeyEnabled() { return s_backKeyEnabled; }

private:
    void onMenuKey();
    void onBackKey();
    // The button the back key presses: tag 3103, else 3105, else 3104; null for none.
    ZQButton* backKeyButton() const;
    // True (and the time stored) when more than the debounce time passed since lastMs.
    static bool takeKeyPress(int64_t& lastMs);

    static bool s_backKeyEnabled;
    static int64_t s_keyBackClickedTime;
    static int64_t s_keyMenuClickedTime;

    std::string _musicOnFile;
    std::string _musicOffFile;
    ClickFunction _onClick;
    BackKeyFunction _onBackKey;
    bool _invisibleBackKey = false;
};
