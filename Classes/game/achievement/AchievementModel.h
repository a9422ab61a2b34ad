#pragma once
// The achievement model (morvaxen::Singleton<AchievementModel>): one AchievementData per row
// of the Achievement table, each a chain of AchievementCondition steps claimed one after
// another. Progress is computed by type from the player state (goods gained or spent since
// the login, items collected, level, chapters and stages passed, items made), the current
// step is claimed through "rvchrw", and the reply moves the chain on. Main thread only.
//
//   AchievementModel& model = *morvaxen::Singleton<AchievementModel>::getInstance();
//   model.initData(save.item("chievement_task_status"));   // absent: no chain started
//   for (AchievementData* a : model.getAchievementList()) if (model.isAchieve(*a)) ...
//   model.sendgetAward(a->id);
#include "config/ConfigDataTemplateXml.h"
#include "config/ProgressTables.h"

#include <map>
#include <unordered_map>
#include <string>
#include <vector>

namespace engine {
class JsonNode;
}  // namespace engine

enum AchievementType {
    ACHIEVEMENT_CHAPTER_PASSED = 2101,
    ACHIEVEMENT_STAGE_PASSED = 2201,
    ACHIEVEMENT_GOLD_GAINED = 2301,
    ACHIEVEMENT_GOLD_SPENT = 2401,
    ACHIEVEMENT_DIAMONDS_GAINED = 2501,
    ACHIEVEMENT_DIAMONDS_SPENT = 2601,
    ACHIEVEMENT_POLISH_COLLECTED = 2701,
    ACHIEVEMENT_STICKERS_COLLECTED = 2702,
    ACHIEVEMENT_JEWELS_COLLECTED = 2703,
    ACHIEVEMENT_PATTERNS_COLLECTED = 2704,
    ACHIEVEMENT_LEVEL_REACHED = 2801,
    ACHIEVEMENT_ITEMS_MADE = 2901,
};

// One achievement. Rows are held by key, so a reload of the tables leaves none dangling.
struct AchievementData {
    std::string id;
    std::string conditionId = "0";  // the step worked on; "0": none (all claimed or no state)
    int progress = 0;               // the saved base; for 2901 also the running count
    int taskType = 0;
    std::vector<ConfigRef<AchievementCondition>> conditions;  // "subTaskList" order, known rows only

    // AchievementModel::currentCondition's memo of the current step's row and its "num" read as
    // an int; it holds while conditionId and the condition table's load are the ones it was
    // taken for, so the record's fields stay free to change.
    struct StepMemo {
        std::string conditionId;
        unsigned tables = 0;  // ConfigDataTemplateXml<AchievementCondition>::generation(); 0: none
        const AchievementCondition* row = nullptr;
        int num = 0;
    };
    mutable StepMemo step;
};

class AchievementModel {
    // The types counted from the goods gained or spent: 2301, 2401, 2501, 2601, 2701 to 2704.
    static constexpr int kCounters = 8;

public:
    static constexpr int kRewardWay = 3;  // goods tracking way of an achievement reward

    // The player state as one pass over many records reads it: each counter a type counts
    // (some sum over every goods gained) and the level are read once, on first use. Judges
    // records as getProgress / isAchieve / getRatio do; make one per pass and drop it, it does
    // not follow later changes of the player state.
    class Reading {
    public:
        // Makes the condition table current once for the pass.
        explicit Reading(const AchievementModel& model);
        // As currentCondition and getTarget.
        const AchievementCondition* step(const AchievementData& record) const { return stepOf(record); }
        int target(const AchievementData& record) const;
        // The target of one of the record's steps: 1 for the chapter kinds, else its "num".
        int target(const AchievementData& record, const AchievementCondition& step) const;
        int progress(const AchievementData& record, const std::string* conditionId = nullptr) const;
        bool isAchieve(const AchievementData& record) const;
        float ratio(const AchievementData& record) const;

    private:
        int counter(int type) const;

        const AchievementModel& _model;
        mutable int _counters[kCounters] = {};
        mutable bool _read[kCounters] = {};
        mutable int _level = 0;
        mutable bool _levelRead = false;
    };

    AchievementModel() = default;
    AchievementModel(const AchievementModel&) = delete;
    AchievementModel& operator=(const AchievementModel&) = delete;
    ~AchievementModel() { clearData(); }

    // Rebuilds the records from the save's "chievement_task_status" (may be absent) and takes
    // a snapshot of the player's goods counters: the counted types add only what was gained
    // or spent after it, so a second login in the same run counts nothing twice.
    void initData(const engine::JsonNode& status);
    void clearData();

    AchievementData* getDataById(const std::string& id) const;
    // Changes whenever the records are deleted (clearData, initData): a record pointer taken
    // from the model stays valid while this is unchanged.
    unsigned getRecordsVersion() const { return _recordsVersion; }
    AchievementData* getDataByType(int type) const;
    // Adds n to the first items-made record (type 2901); nothing without one.
    void addItemMakeProgress(int n);
    // The progress of the first items-made record (0 without one).
    int getItemMakeProgress() const;

    static bool isChapterAchievement(int type) { return type == 2101 || type == 2201; }
    static const AchievementCondition* getAchievementCondition(const std::string& id);
    // The record's current step: getAchievementCondition(current condition id), found through
    // the record's own chain when the step is in it (null for "0" or an unknown id).
    static const AchievementCondition* currentCondition(const AchievementData& record);
    // Progress by type; the condition id (null: the current one) matters to 2101 and 2201 only.
    int getProgress(const AchievementData& record, const std::string* conditionId = nullptr) const;
    // The current step's target: its "num" as an int, 1 for the chapter kinds, 0 without a step
    // (and, like currentCondition, no table lookup while the step is unchanged).
    static int getTarget(const AchievementData& record);
    // progress / target held to 0..1; 1 for a target of 0 or less (never NaN).
    float getRatio(const AchievementData& record) const;
    // Whether the current step can be claimed. A target of 0 or less is claimable at once.
    bool isAchieve(const AchievementData& record) const;
    bool isExistCompleteAchievement() const;
    // Sorts into display order (claimable first, then by id as a number) and returns the list.
    std::vector<AchievementData*>& getAchievementList();

    // Claims an achievement's current step; nothing without a record or a step.
    void sendgetAward(const std::string& id);
    // A single claim's reply; conditionId is the step that was sent. On rt 0 the chain moves
    // on once, and only while that step is still the current one.
    void ongetAward(int rt, const engine::JsonNode* data, const std::string& id, const std::string& conditionId);
    // Claims the current step of every claimable achievement in one command (none: nothing sent).
    void sendgetAllAward();
    // The reply moves on only the achievements it was sent for, each while still at its step.
    void ongetAllAward(int rt, const engine::JsonNode* data, const std::map<std::string, std::string>& sent);

    // Moves the record from the step to the next one ("0" after the last); nothing when the
    // step is not the current one or is not in the chain.
    static void advance(AchievementData& record, const std::string& conditionId);

    int getLoginCount() const { return _logins; }

private:
    // currentCondition with the condition table taken as current (the memo, else the lookup).
    static const AchievementCondition* stepOf(const AchievementData& record);
    // The counted types' place in the snapshot and a Reading's counters; -1 for the others.
    static int counterIndex(int type);
    static int counter(int type);

    std::vector<AchievementData*> _records;
    std::unordered_map<std::string, AchievementData*> _byId;  // the same records by id
    int _snapshot[kCounters] = {};  // each counted type's counter at initData
    int _logins = 0;
    unsigned _recordsVersion = 1;
};
