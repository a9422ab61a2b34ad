// The task and achievement models' readers of server data: the login save ("dailytasklist"
// and "chievement_task_status") and the claim replies of "gettaskreward" and "rvchrw" (one and
// all), from one JSON document {"save": ..., "reply": ..., "rt": n, "task": id, "achievement":
// id, "step": id, "sent": {achievement id: step}}, against the sample pack's tables. Whatever
// the numbers, a bar's ratio stays within 0..1 and the display orders hold every record once.
#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/achievement/AchievementModel.h"
#include "game/achievement/TaskModel.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "support/FuzzSupport.h"

#include "engine/data/JsonTree.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Engine)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::QuietLog quiet;
    std::unique_ptr<engine::JsonTree> tree =
        engine::JsonTree::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz progress");
    if (!tree) return 0;
    const engine::JsonNode root = tree->root();
    const engine::JsonNode save = root.item("save");
    TaskModel& tasks = *morvaxen::Singleton<TaskModel>::getInstance();
    AchievementModel& achievements = *morvaxen::Singleton<AchievementModel>::getInstance();
    achievements.initData(save.item("chievement_task_status"));
    tasks.initData(save);

    const engine::JsonNode reply = root.item("reply");
    const int rt = root.getInt("rt", 0);
    tasks.onGetTaskReward(rt, &reply, root.getInt("task"));
    achievements.ongetAward(rt, &reply, root.getString("achievement"), root.getString("step"));
    std::map<std::string, std::string> sent;
    for (const engine::JsonNode member : root.item("sent")) {
        if (member.name()) sent[member.name()] = std::to_string(member.asInt());
    }
    achievements.ongetAllAward(rt, &reply, sent);
    achievements.addItemMakeProgress(root.getInt("made"));
    // The game reports only its own task types; the input picks one of them.
    constexpr TaskType kTypes[] = {TASK_ITEM_BOUGHT, TASK_STAGE_PLAYED, TASK_CONTEST_ENTERED,
                                   TASK_VOTE_CAST,   TASK_MALL_BOUGHT,  TASK_ITEM_MADE};
    const unsigned pick = static_cast<unsigned>(root.getInt("type", 0)) % (sizeof kTypes / sizeof kTypes[0]);
    tasks.updateProgress(kTypes[pick], root.getInt("n"), root.getString("parameter"));

    const size_t records = achievements.getAchievementList().size();
    for (AchievementData* record : achievements.getAchievementList()) {
        const float ratio = achievements.getRatio(*record);
        if (std::isnan(ratio) || ratio < 0.0f || ratio > 1.0f) std::abort();
        (void)achievements.isAchieve(*record);
    }
    if (achievements.getAchievementList().size() != records) std::abort();
    for (TaskData* task : tasks.getTaskList()) {
        if (task->target() > 0 && task->isComplete() && task->progress < task->target()) std::abort();
    }
    (void)tasks.isExistCompleteTask();
    (void)achievements.isExistCompleteAchievement();
    QuillmereHelper::clearRecordedCalls();
    return 0;
}
