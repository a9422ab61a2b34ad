#pragma once
// The sign-in model: the seven-day event and the daily sign-in, as deadlines on the clock of
// ScheduleManager::distanceTime() (seconds since the server clock was set at login). One
// instance (morvaxen::Singleton<SignModel>).
//
// The login fills it (initDailySign, init7DaySign); until then every number is 0. This is
// the model's small form: the seven-day state fetch ("getsevensign") with its reply, and the
// deadlines the first-entry pop-up sequence reads. Main thread only.
#include "engine/data/JsonTree.h"

#include <array>

class SignModel {
public:
    SignModel() = default;

    // Login: the save's "sign_id" and "sign_cd".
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

private:
    int _dailyDay = 0;
    int _dailyNextTime = 0;
    int _sevenEndTime = 0;
    int _sevenDay = 0;
    int _sevenNextTime = 0;
    int _supplementFlag = 0;
    std::array<bool, 7> _sevenClaimed{};
};
