#pragma once
// The animated modal dialog, base of every pop-up of the game: the modal dialog with a show
// that chooses the mask, the show and close animations of types 3 to 10 besides 1 and 2, the
// opening and closing sounds ("Common:05", "Common:06", played only while the player's sound
// switch is on), a staggered pop-in of named buttons and a callback at the end of the close
// animation.
//
//   class MessageBox : public KXModalDialogEx {
//       bool init() { return KXModalDialogEx::init(ZQLayerJsonEx::create("game/json/Nailpopup.json"), true); }
//   };
//   box->show(KXModalDialogAnimationBackOut, true);  // mask at 180, no back key
//   box->close(-1);                                  // close-done about 0.5 s later
//
// show(type, withMask) removes the back-key node: these dialogs ignore the back key unless
// the caller turns it on again. Without a mask the mask layer stays hidden for good.
// Main thread only.
#include "kit/KXModalDialog.h"

#include <string>
#include <vector>

class KXModalDialogEx : public KXModalDialog {
public:
    // The mask opacity of show(type, true).
    static constexpr uint8_t kShowMaskOpacity = 180;
    // Sound-table keys of the opening and closing sounds.
    static constexpr const char* kOpenSound = "Common:05";
    static constexpr const char* kCloseSound = "Common:06";
    // The key the instant close type stops (not the closing sound it has just played).
    static constexpr const char* kInstantCloseStopSound = "Common:close";

    // Null when init fails; the button interval is 0.2 s.
    static KXModalDialogEx* create(ZQBase* content, bool removeOnClose);

    KXModalDialogEx() = default;

    void doShowAnimation(int type) override;
    void doCloseAnimation(int type) override;
    bool init(ZQBase* content, bool removeOnClose) override;
    using KXModalDialog::init;
    using KXModalDialog::show;
    // The modal dialog's show, then the back-key node removed and the mask faded to 180 (or
    // hidden for good); these two steps also run when the dialog is visible already.
    virtual void show(int type, bool withMask);
    // Runs the close-done callback; the end of every close animation of types 1 to 10.
    virtual void onDialogClosedDone();

    void setOnDialogCloseDone(const DialogCallback& callback) { _onCloseDone = callback; }
    // Extra delay per listed button of the pop-in.
    void setAddButtonInterval(float seconds) { _buttonInterval = seconds; }
    float getAddButtonInterval() const { return _buttonInterval; }
    // A sprite of the content (a layout) that pops in after the show animation starts.
    void addAniButton(const std::string& name) { _aniButtons.push_back(name); }
    // Each listed sprite from scale 0, after 0.2 s plus its index times the interval, over
    // 1.1 times to its saved scale. Names that find no sprite are skipped.
    void playButtonShowAni();

private:
    // The show animation of types 3 to 10; nothing for other types.
    void showSteps(int type);
    // The close animation of types 3 to 10, then done; nothing for other types.
    void closeSteps(int type, engine::FiniteTimeAction* done);

    std::vector<std::string> _aniButtons;
    float _buttonInterval = 0;
    DialogCallback _onCloseDone;
};
