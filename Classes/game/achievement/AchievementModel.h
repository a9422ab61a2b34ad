#pragma once
// The achievement model (morvaxen::Singleton<AchievementModel>). For now it counts the items
// made in the studio (task type 2901); the achievements issue grows it.
namespace engine {
class JsonNode;
}  // namespace engine

class AchievementModel {
public:
    // Adds n to the progress of the items-made achievement.
    void addItemMakeProgress(int n) { _itemsMade += n; }
    int getItemMakeProgress() const { return _itemsMade; }
    // A reached achievement waits for its reward (the home scene's achievement red dot).
    bool isExistCompleteAchievement() const { return _completeAchievement; }
    void setExistCompleteAchievement(bool on) { _completeAchievement = on; }
    // Login: the save's "chievement_task_status"; this form only counts the logins it was given.
    void initData(const engine::JsonNode&) { ++_logins; }
    int getLoginCount() const { return _logins; }

private:
    int _itemsMade = 0;
    bool _completeAchievement = false;
    int _logins = 0;
};
