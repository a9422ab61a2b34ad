#pragma once
// The seven-day sign-in board, opened by the home scene on "EVENT_SHOW7SIGN". Registered with
// the tutorial as "Sign7DayView" while it is in a scene.
//
// Small form: the board shows its layout ("game/json/Nailsevenday.json") and offers no day
// to claim yet, so its one button ("button_sign", debounce "SIGN_BACK" 500 ms, common click)
// always ends the board: the tutorial registration goes, the first-entry sequence moves on
// and the board closes (animation 2). Main thread only.
#include "kit/KXModalDialogEx.h"

class Sign7DayView : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailsevenday.json";

    // Made, added to the current scene at z 1 and shown (animation 2, mask); null when there
    // is no current scene or the layout does not load.
    static Sign7DayView* showView();
    static Sign7DayView* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onSignClicked();
};
