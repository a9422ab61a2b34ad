#pragma once
// The daily sign-in board ("game/json/Nailsign.json"): fifteen cells "day1".."day15" showing
// the block of SignInTemplate days that holds SignModel's dailyDay d (cell K is day
// ((d - 1) / 15) * 15 + K), a stamp on the days before d, and day d claimable with a pulsing
// copy "ani" of its "new" once the clock has reached dailyNextTime. A 1.0 s tick ("showCD")
// counts down ("timeLab", "%02d:%02d:%02d") and, at 0, makes today claimable once; when the
// day to sign lies in another block than the one shown (day 15 signed, 16 next), the cells are
// built again for its block. Registered with the tutorial as "SignDailyView" from onEnter to
// onExit. Main thread only.
//
// The board tap (once shown, anywhere; the common click, then debounce "SIGN_BACK" 500 ms)
// signs the claimable day, else closes: the tutorial registration goes, the first-entry
// sequence moves on (showNextPop) and the dialog closes (animation 2). After a refused or lost
// "dailysign" ("EVENT_SIGNREFUSED" 2) the next board tap closes, so the board can always be
// left; the cell itself still signs on its own tap.
//
// A day without a SignInTemplate row leaves its cell's icon and amount hidden (one warning).
#include "game/sign/SignBoardKit.h"
#include "kit/KXModalDialogEx.h"

namespace engine {
class EventCustom;
class Label;
}  // namespace engine
class ZQLayerJsonEx;
class ZQSprite;

class SignDailyView : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailsign.json";
    static constexpr int kBlock = 15;

    // Made, added to the current scene at z 1 and shown (animation 2, mask; the back key does
    // not close it); null when there is no current scene or the layout does not load.
    static SignDailyView* showView();
    static SignDailyView* create();

    // The first day of the block that holds the day (days below 1 count as 1): 0, 15, 30...
    static int blockBase(int day);
    // The cell number (1..15) of the day.
    static int cellNumber(int day);

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // The board tap.
    void onSignClicked();
    void showCD();

    int getClaimableDay() const { return _claimableDay; }
    int getShownBase() const { return _base; }
    // Cell "day<number>" (1..15), or null.
    ZQSprite* getCell(int number) const;
    // The cell that signs now, or null.
    ZQSprite* getClaimableCell() const;
    engine::Label* getTimeLabel() const { return _timeLab; }
    engine::Label* getLoginLabel() const { return _login; }
    ZQLayerJsonEx* getLayout() const { return _layout; }

private:
    void initJson(const char* file);
    void initView();
    void buildCells();
    void makeClaimable(int day);
    void onDailySigned(engine::EventCustom* event);

    ZQLayerJsonEx* _layout = nullptr;
    engine::Label* _timeHead = nullptr;
    engine::Label* _timeLab = nullptr;
    engine::Label* _login = nullptr;
    ZQSprite* _stamp = nullptr;
    int _claimableDay = -1;
    int _base = 0;
    bool _closeOnNextTap = false;
    sign_board::Listeners _listeners;  // onEnter to onExit
};
