#pragma once
// The achievement model (morvaxen::Singleton<AchievementModel>). For now it counts the items
// made in the studio (task type 2901); the achievements issue grows it.
class AchievementModel {
public:
    // Adds n to the progress of the items-made achievement.
    void addItemMakeProgress(int n) { _itemsMade += n; }
    int getItemMakeProgress() const { return _itemsMade; }
    // A reached achievement waits for its reward (the home scene's achievement red dot).
    bool isExistCompleteAchievement() const { return _completeAchievement; }
    void setExistCompleteAchievement(bool on) { _completeAchievement = on; }

private:
    int _itemsMade = 0;
    bool _completeAchievement = false;
};
