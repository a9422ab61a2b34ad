#pragma once
// The daily-task model (morvaxen::Singleton<TaskModel>). For now it records the progress
// reports it gets; the achievements issue grows it over the Task table.
#include <string>

namespace engine {
class JsonNode;
}  // namespace engine
#include <vector>

// Task kinds ("taskType" of the Task table) reported by the player state.
enum TaskType { TASK_ITEM_BOUGHT = 10001, TASK_STAGE_PLAYED = 10002, TASK_ITEM_MADE = 10006 };

class TaskModel {
public:
    struct Report {
        int type;
        int n;
        std::string parameter;
    };

    // For each daily task of the type whose "arg" list is empty or holds the parameter,
    // adds n to its progress.
    void updateProgress(TaskType type, int n, const std::string& parameter) { _reports.push_back({type, n, parameter}); }
    const std::vector<Report>& getReports() const { return _reports; }
    // A finished daily task waits for its reward (the home scene's achievement red dot).
    bool isExistCompleteTask() const { return _completeTask; }
    void setExistCompleteTask(bool on) { _completeTask = on; }
    // Login: the save (its "dailytasklist"); this form only counts the logins it was given.
    void initData(const engine::JsonNode&) { ++_logins; }
    int getLoginCount() const { return _logins; }

    // The daily reset (05:00 UTC): every task's progress and claim back to the day's start.
    // Counted, so the clock's tests can see each reset once.
    void resetData() {
        _reports.clear();
        _completeTask = false;
        ++_resetCount;
    }
    int getResetCount() const { return _resetCount; }

private:
    int _logins = 0;
    std::vector<Report> _reports;
    bool _completeTask = false;
    int _resetCount = 0;
};
