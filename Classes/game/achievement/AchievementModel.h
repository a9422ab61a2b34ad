#pragma once
// The achievement model (morvaxen::Singleton<AchievementModel>). For now it counts the items
// made in the studio (task type 2901); the achievements issue grows it.
class AchievementModel {
public:
    // Adds n to the progress of the items-made achievement.
    void addItemMakeProgress(int n) { _itemsMade += n; }
    int getItemMakeProgress() const { return _itemsMade; }

private:
    int _itemsMade = 0;
};
