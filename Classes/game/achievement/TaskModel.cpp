/*
 * Keeps the daily tasks from login to claim. initData builds the records from the Task table and
 * the save, updateProgress adds to them, and a claim goes out through sendGetTaskReward and comes
 * back in onGetTaskReward, which marks the record before the shared claim code looks for anything
 * left to claim. The model owns the records through raw pointers, so a pointer taken from a getter
 * dies at the next initData or clearData.
 */
#include "game/achievement/TaskModel.h"

#include "data/DataEvents.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/achievement/AchievementModel.h"
#include "game/achievement/ClaimCommand.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "utils/AnyValue.h"

#include "engine/base/Value.h"
#include "engine/data/JsonTree.h"

#include <algorithm>

int TaskData::target() const {
    const Task* task = row.get();
    return task ? task->num : 0;
}

bool TaskData::isComplete() const {
    const Task* task = row.get();
    return task && progress >= task->num;
}

void TaskModel::initData(const engine::JsonNode& save) {
    ++_logins;
    clearData();
    Task::InitData();
    const engine::JsonNode saved = save.item("dailytasklist");
    for (const auto& entry : ConfigDataTemplateXml<Task>::all()) {
        auto* task = new TaskData;
        task->id = entry.first;
        task->row = ConfigRef<Task>(entry.first);
        const engine::JsonNode state = saved.isObject() ? saved.item(entry.first) : engine::JsonNode();
        if (state.isObject()) {
            task->progress = state.getInt("progress");
            task->status = state.getInt("status");
        }
        _tasks.push_back(task);
    }
}

void TaskModel::clearData() {
    for (TaskData* task : _tasks) delete task;
    _tasks.clear();
}

void TaskModel::resetData() {
    ++_resetCount;
    for (TaskData* task : _tasks) {
        task->progress = 0;
        task->status = 0;
    }
}

std::vector<TaskData*>& TaskModel::getTaskList() {
    // Sorts _tasks itself, so tasks() shows the new order too, and an index kept from an earlier
    // call may name another task.
    std::sort(_tasks.begin(), _tasks.end(), [](const TaskData* a, const TaskData* b) {
        if (a->status != b->status) return a->status < b->status;
        const bool aDone = a->isComplete();
        const bool bDone = b->isComplete();
        if (aDone != bDone) return aDone;
        // Compared as numbers, id 9 comes before 10; as text "10" would come first.
        return AnyValue(a->id).asInt() < AnyValue(b->id).asInt();
    });
    return _tasks;
}

TaskData* TaskModel::getTaskById(const std::string& id) const {
    for (TaskData* task : _tasks) {
        if (task->id == id) return task;
    }
    return nullptr;
}

bool TaskModel::isExistCompleteTask() const {
    return std::any_of(_tasks.begin(), _tasks.end(),
                       [](const TaskData* task) { return task->status == 0 && task->isComplete(); });
}

void TaskModel::updateProgress(TaskType type, int n, const std::string& parameter) {
    // The oldest report goes before a new one is added, so the size stays at 256 or below. A
    // report is kept even when no task counts it.
    if (_reports.size() >= kReportsKept) _reports.erase(_reports.begin());
    _reports.push_back({type, n, parameter});
    for (TaskData* task : _tasks) {
        const Task* row = task->row.get();
        if (!row || row->taskType != type || !row->countsEvent(parameter)) continue;
        // Held to the int range: a long run of large reports must not wrap to negative.
        const long long sum = static_cast<long long>(task->progress) + n;
        task->progress = static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
    }
}

void TaskModel::sendGetTaskReward(int id) {
    claim_command::send("gettaskreward", {{"id", engine::Value(id)}},
                        [id](int rt, const engine::JsonNode* data) {
                            morvaxen::Singleton<TaskModel>::getInstance()->onGetTaskReward(rt, data, id);
                        });
}

void TaskModel::onGetTaskReward(int rt, const engine::JsonNode* data, int id) {
    // A refused claim changes nothing, so the task can be claimed again.
    if (rt != 0) return;
    const std::string key = std::to_string(id);
    if (TaskData* task = getTaskById(key)) {
        // Set before applyReward, whose red-dot check and event listeners would otherwise still
        // find this task unclaimed.
        task->status = 1;
    } else {
        // An unknown id skips the mark alone: the rewards are still applied and tracked below.
        game_log::warn("TaskModel", "a reward reply for task " + key + ", which has no record");
    }
    claim_command::applyReward(data, "EVENT_TASKMODEL_GETAWARD");
    QuillmereHelper::trackSingleEvent({"dailyGoal", key, "0"});
    claim_command::trackRewards(data, kRewardWay);
}
