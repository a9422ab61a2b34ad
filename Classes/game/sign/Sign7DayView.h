#pragma once
// The seven-day sign-in board ("game/json/Nailsevenday.json"), opened by the home scene on
// "EVENT_SHOW7SIGN". It draws SignModel's state and sends its commands; every change comes
// back through the model's events. Registered with the tutorial as "Sign7DayView" while it is
// in a scene (onEnter to onExit). Main thread only.
//
// Cells "day1".."day6" and the three day-7 cells "reward1".."reward3" each show the day's
// reward (SevendaySignin; day 2 the picture "item_2day.png") and one of the ItemStates below,
// decided from the model's day F ("daily"), its next-day deadline and the claimed days:
//   day d < F    Claimed when signed, Missed while make-up is blocked (supplementFlag), else
//                Supply (a tap asks to make it up for its "needNum" of "needId")
//   day d = F    Claimed while the deadline lies ahead, else Today (a tap signs it)
//   day d > F    Next for F + 1 while today is signed, else Locked
// Day 7 is Today when F = 7 is open, Claimed past it, Next when F = 6 is claimed.
// The award box "item_layer" shows today's reward (tomorrow's once today is signed) over the
// "UI_Halo" skeleton; "Text_1"/"Text_2" count down to the deadline every 1.0 s ("showCD",
// "%02d:%02d:%02d"); at 0 the tick stops itself and asks for a refresh once.
//
// The board tap (once shown, anywhere; debounce "SIGN_BACK" 500 ms) signs the claimable day
// when there is one, else closes the board: the tutorial registration goes, the first-entry
// sequence moves on (showNextPop) and the dialog closes (animation 2). After a refused or
// lost sign-in or make-up ("EVENT_SIGNREFUSED" 1) the state is asked again and the next board
// tap closes, so the board can always be left.
//
// Missing table rows (a day's SevendaySignin row, fewer than three day-7 rewards) leave that
// cell's icon and amount hidden, with one warning each.
#include "game/sign/SignBoardKit.h"
#include "kit/KXModalDialogEx.h"

#include <string>

namespace engine {
class Label;
}  // namespace engine
class SevendaySignin;
class ZQLayerJsonEx;
class ZQSprite;

class Sign7DayView : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailsevenday.json";
    static constexpr const char* kHaloSkeleton = "game/skeleton/UI_Halo/UI_Halo.json";
    static constexpr const char* kHaloAtlas = "game/skeleton/UI_Halo/UI_Halo.atlas";
    static constexpr const char* kDay2Picture = "game/ui/new_item/item_2day.png";
    static constexpr const char* kDay2AwardPicture = "game/ui/new_item/item_2day2.png";
    static constexpr const char* kDay7Picture = "game/ui/new_item/item_seven.png";

    enum class ItemState { Claimed = 1, Today = 2, Locked = 3, Supply = 4, Missed = 5, Next = 6 };

    // Made, added to the current scene at z 1 and shown (animation 2, mask; the back key does
    // not close it); null when there is no current scene or the layout does not load.
    static Sign7DayView* showView();
    static Sign7DayView* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // The board tap (the layout's click once the show animation ended).
    void onSignClicked();

    void refreshItem(int day);
    void refreshAward();
    void showCD();
    void showTime(int seconds);

    int getClaimableDay() const { return _claimableDay; }
    // Cell "day<d>" for d 1..6; for d 7 the part-th of "reward1".."reward3". Null when absent.
    ZQSprite* getCell(int day, int part = 1) const;
    // The cell that a tap signs now (day 7: its first cell), or null.
    ZQSprite* getClaimableCell() const;
    ZQLayerJsonEx* getLayout() const { return _layout; }

private:
    void initJson(const char* file);
    void initView();
    void refreshDays();
    void refreshState(ZQSprite* cell, ItemState state);
    void showAni(ZQSprite* cell);
    void onMakeUpClicked(int day, const SevendaySignin& row);
    // showTime for the time left, and the tick while it is positive.
    void restartCountdown();

    ZQLayerJsonEx* _layout = nullptr;
    engine::Label* _caption = nullptr;
    engine::Label* _countdown = nullptr;
    ZQSprite* _claimedTemplate = nullptr;
    ZQSprite* _supplyTemplate = nullptr;
    int _claimableDay = -1;
    bool _closeOnNextTap = false;
    sign_board::Listeners _listeners;  // onEnter to onExit
};
