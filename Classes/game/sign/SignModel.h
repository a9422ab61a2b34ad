#pragma once
// The sign-in model: the seven-day event and the daily sign-in, as deadlines on the clock of
// ScheduleManager::distanceTime() (seconds since the server clock was set at login). One
// instance (morvaxen::Singleton<SignModel>).
//
// The login fills it (initDailySign, init7DaySign); until then every number is 0. The server
// owns the truth: the model sends "getsevensign", "sevensign", "sevensupplement" and
// "dailysign" (busy layer, player code, default options) and applies their replies, each
// only with rt 0 (goods, energy, the event, red dots, then tracking). Main thread only.
//
// Events: "EVENT_SHOW7SIGN", "EVENT_REFRESH7SIGN", "EVENT_ON7SIGN" / "EVENT_ONSUPPLEMENTSIGN"
// (the reply's "rewards" object or null), "EVENT_ONDAILYSIGN" (its "reward" object or null),
// "EVENT_SHOWREDPOINT" / "EVENT_HIDEREDPOINT" with an int* 1 (seven-day) or 2 (daily).
// A refused or lost "sevensign", "sevensupplement" or "dailysign" changes nothing and
// dispatches only kRefusedEvent with an int* 1 (the seven-day commands) or 2 (daily), so an
// open board can let the player leave instead of offering the same refused tap forever.
#include "engine/data/JsonTree.h"

#include <array>

class SignModel {
public:
    SignModel() = default;

    static constexpr int kSevenDayButton = 1;
    static constexpr int kDailyButton = 2;
    static constexpr const char* kRefusedEvent = "EVENT_SIGNREFUSED";

    // Login: the save's "sign_id" and "sign_cd". The day is held to 1..the SignInTemplate
    // rows (a warning when it was not), so the board always has a row to show.
    void initDailySign(int signId, int signCd);
    // Login: the save's "seven_task_status" object ("cd", "status" with "1".."7" set to 1
    // for a claimed day); an absent object reads as "cd" 0 with nothing claimed.
    void init7DaySign(const engine::JsonNode& sevenTaskStatus);

    // Sends "getsevensign" (busy layer shown, the player's code added, the default request
    // options); its reply goes to onGetSevenSign with the flag.
    void sendGetSevenSign(bool fromPopSequence);
    // The "getsevensign" reply. With rt 0: the day ("daily", default 1), the next-day
    // deadline ("cd") and "flag" are stored; then, from the pop-up sequence with today
    // already claimed, the sequence moves on, otherwise "EVENT_SHOW7SIGN" is dispatched.
    // Any other rt changes nothing, except that a fetch of the pop-up sequence moves the
    // sequence on: otherwise the sequence would wait on the seven-day step for the whole
    // login and the home scene's chapter entry would stay dead.
    void onGetSevenSign(int rt, const engine::JsonNode& data, bool fromPopSequence);

    // "getsevensign" for the open board; the reply stores the state and dispatches
    // "EVENT_REFRESH7SIGN" (and the red dot while today is open).
    void sendRefreshSevenSign();
    void onRefreshSevenSign(int rt, const engine::JsonNode& data);
    // "sevensign" with "sign_id" day. The reply marks the day that was sent (a day outside
    // 1..7 marks nothing), pays, sets the next-day deadline, dispatches "EVENT_ON7SIGN", hides
    // the seven-day dot when today is no longer open, and tracks (way 4).
    void sendSevenSignin(int day);
    void onSevenSignin(int rt, const engine::JsonNode& data, int day);
    // "sevensupplement" with "sign_id" day: making up a missed day for its price. The reply
    // sets the supplement flag, marks the day, pays and charges, dispatches
    // "EVENT_ONSUPPLEMENTSIGN" and tracks the rewards (way 4) and the costs in coins and
    // diamonds only (way 3).
    void sendSevenSupplement(int day);
    void onSevenSupplement(int rt, const engine::JsonNode& data, int day);
    // "dailysign" with "sign" day. The reply tracks "checkIn" with the old day, moves the day
    // on (back to 1 past the last row), pays, sets the next deadline, dispatches
    // "EVENT_ONDAILYSIGN" and hides the daily dot while the new deadline lies ahead.
    void sendDailySign(int day);
    void onDailySign(int rt, const engine::JsonNode& data);

    // Today's seven-day day is claimed.
    bool isSevenDayClaimed(int day) const;
    // The seven-day event runs, today's day is known and not claimed.
    bool isSevenOpenToday() const;

    int getDailyDay() const { return _dailyDay; }
    int getDailyNextTime() const { return _dailyNextTime; }
    int getSevenEndTime() const { return _sevenEndTime; }
    int getSevenDay() const { return _sevenDay; }
    int getSevenNextTime() const { return _sevenNextTime; }
    int getSupplementFlag() const { return _supplementFlag; }

    // Save data and test set-up: the deadlines as distanceTime() values.
    void setDailyNextTime(int deadline) { _dailyNextTime = deadline; }
    void setSevenEndTime(int deadline) { _sevenEndTime = deadline; }
    void setSevenDayClaimed(int day, bool claimed);
    void setSevenDay(int day) { _sevenDay = day; }
    void setDailyDay(int day) { _dailyDay = day; }

private:
    void storeSevenState(const engine::JsonNode& data);
    void showSevenDotIfOpen() const;

    int _dailyDay = 0;
    int _dailyNextTime = 0;
    int _sevenEndTime = 0;
    int _sevenDay = 0;
    int _sevenNextTime = 0;
    int _supplementFlag = 0;
    std::array<bool, 7> _sevenClaimed{};
};
