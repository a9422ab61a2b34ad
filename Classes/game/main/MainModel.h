#pragma once
// What the home scene shows besides its layout (morvaxen::Singleton<MainModel>): the red dots
// of its buttons by id (1 the seven-day button, 2 the daily button, 10001 the achievement
// button), set by "EVENT_SHOWREDPOINT" and "EVENT_HIDEREDPOINT" (int user data) while the
// scene is on stage and kept across its entries, and the banner of the running contests. The
// scene reads it on entry and on every change (the "MainModelChanged" event). Main thread only.
#include <map>
#include <string>
#include <vector>

class MainModel {
public:
    static constexpr int kSevenDayDot = 1;
    static constexpr int kDailyDot = 2;
    static constexpr int kAchievementDot = 10001;
    static constexpr const char* kChanged = "MainModelChanged";

    void setRedPoint(int id, bool shown);
    bool isRedPoint(int id) const;
    // The contests whose banner shows (their summaries), from the contest model.
    void refreshBanner();
    const std::vector<std::string>& getBanner() const { return _banner; }

private:
    std::map<int, bool> _redPoints;
    std::vector<std::string> _banner;
};
