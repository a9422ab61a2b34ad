#pragma once
// The daily-task model (morvaxen::Singleton<TaskModel>): one TaskData per row of the Task
// table with the progress made since the last daily reset and whether its reward was
// claimed. Filled from the login save (initData), counted by the replies that confirm an
// action (updateProgress), ordered for the task tab (getTaskList), claimed through
// "gettaskreward" and cleared by the schedule manager's 05:00 UTC reset (resetData). The
// server keeps the truth; this is the client's copy for display and red dots. Main thread only.
//
//   TaskModel& tasks = *morvaxen::Singleton<TaskModel>::getInstance();
//   tasks.initData(save);                       // the "save" object of "getsave"
//   tasks.updateProgress(TASK_STAGE_PLAYED, 1, "3");
//   if (tasks.isExistCompleteTask()) showDot();
#include "config/ConfigDataTemplateXml.h"
#include "config/ProgressTables.h"

#include <string>
#include <vector>

namespace engine {
class JsonNode;
}  // namespace engine

// Task kinds ("taskType" of the Task table) and who reports them.
enum TaskType {
    TASK_ITEM_BOUGHT = 10001,    // shop "buy": the count bought, ""
    TASK_STAGE_PLAYED = 10002,   // stage clears: 1 and the stars; sweeps: the count and "3"
    TASK_CONTEST_ENTERED = 10003,
    TASK_VOTE_CAST = 10004,
    TASK_MALL_BOUGHT = 10005,    // the IAP row's key
    TASK_ITEM_MADE = 10006,      // studio "makeItem": the count made, ""
};

// One daily task. The row is held by its key, so a reload of the tables leaves it valid
// (a missing row reads as null: the task is never complete and is not counted).
struct TaskData {
    std::string id;
    int progress = 0;  // since the last reset; not capped, grows after the claim too
    int status = 0;    // 0 not claimed, 1 claimed (other saved values kept, sorted after 1)
    ConfigRef<Task> row;

    // The row's "num", or 0 without a row.
    int target() const;
    // progress >= "num" (a target of 0 or less is complete at once); false without a row.
    bool isComplete() const;
};

class TaskModel {
public:
    static constexpr int kAchievementFunction = 10001;  // "EVENT_HIDEREDPOINT" user data
    static constexpr int kRewardWay = 13;               // goods tracking way of a task reward

    struct Report {
        int type;
        int n;
        std::string parameter;
    };

    TaskModel() = default;
    TaskModel(const TaskModel&) = delete;
    TaskModel& operator=(const TaskModel&) = delete;
    ~TaskModel() { clearData(); }

    // Rebuilds one task per Task row in ascending key order, progress and status from the
    // save's "dailytasklist" (missing: 0 and 0).
    void initData(const engine::JsonNode& save);
    void clearData();
    // The daily reset (05:00 UTC): every task back to progress 0, not claimed. Dispatches
    // nothing. Counted, so the clock's tests can see each reset once.
    void resetData();
    int getResetCount() const { return _resetCount; }

    // Sorts the list into display order (unclaimed first, then complete first, then by id as
    // a number) and returns it.
    std::vector<TaskData*>& getTaskList();
    TaskData* getTaskById(const std::string& id) const;
    // Some task not claimed with progress >= its target.
    bool isExistCompleteTask() const;

    // Adds n to every task of the type whose "arg" is empty or holds the parameter, claimed
    // or not. The report is also kept in getReports() (the last kReportsKept).
    void updateProgress(TaskType type, int n, const std::string& parameter);
    const std::vector<Report>& getReports() const { return _reports; }

    // Claims a task's reward ("gettaskreward"); nothing changes until the reply.
    void sendGetTaskReward(int id);
    // A reply: on rt 0 marks the task claimed, applies "rewards" and "stamina", dispatches
    // "EVENT_TASKMODEL_GETAWARD" (the rewards object or null), hides the achievement red dot
    // when nothing is left to claim and tracks last.
    void onGetTaskReward(int rt, const engine::JsonNode* data, int id);

    int getLoginCount() const { return _logins; }
    const std::vector<TaskData*>& tasks() const { return _tasks; }

private:
    static constexpr size_t kReportsKept = 256;

    std::vector<TaskData*> _tasks;
    std::vector<Report> _reports;
    int _logins = 0;
    int _resetCount = 0;
};
