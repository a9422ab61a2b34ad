/*
 * Binds the columns of the six progress tables to their record members and turns the raw text
 * cells into goods counts, key lists and display text. Each table() builds its binding once,
 * InitData() hands it to the shared loader, and the accessors read rows back by string key.
 * References between tables, such as an achievement's steps or the chapter a step names, are
 * resolved on every call rather than while loading.
 */
#include "config/ProgressTables.h"

#include "config/CellValue.h"
#include "config/ChapterTables.h"
#include "utils/TextFormat.h"

const ConfigTable<Experience>& Experience::table() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The quoted names are matched to members by hand: a new column needs both a member and
    // an entry here.
    static const ConfigTable<Experience> table{
        "Experience", {{"exp", &Experience::exp}, {"energy", &Experience::energy}, {"reward", &Experience::reward}}};
    return table;
}

void Experience::InitData() { ConfigDataTemplateXml<Experience>::load(table()); }

// The row count equals the highest level only while the keys run from "1" without gaps: rows "1"
// to "60" give 60, and an empty table gives 0.
int Experience::maxLevel() { return int(ConfigDataTemplateXml<Experience>::size()); }

// The key is the plain decimal text of the level, so level 7 looks up "7"; a row keyed "07" would
// not match.
const Experience* Experience::forLevel(int level) {
    return ConfigDataTemplateXml<Experience>::find(std::to_string(level));
}

const ConfigTable<AchievementCondition>& AchievementCondition::table() {
    // "num" stays text because describe() may use it as a chapter or stage key instead of a
    // number.
    static const ConfigTable<AchievementCondition> table{"AchievementCondition",
                                                         {{"num", &AchievementCondition::num},
                                                          {"rewardId", &AchievementCondition::rewardId},
                                                          {"rewardNum", &AchievementCondition::rewardNum}}};
    return table;
}

void AchievementCondition::InitData() { ConfigDataTemplateXml<AchievementCondition>::load(table()); }

// The count cell is text and is converted on each call; the id is passed on without a check that
// such goods exist.
GoodsCount AchievementCondition::reward() const { return {rewardId, cell_value::toInt(rewardNum)}; }

const ConfigTable<Achievement>& Achievement::table() {
    static const ConfigTable<Achievement> table{"Achievement",
                                                {{"taskType", &Achievement::taskType},
                                                 {"subTaskList", &Achievement::subTaskList},
                                                 {"desc", &Achievement::desc}}};
    return table;
}

void Achievement::InitData() { ConfigDataTemplateXml<Achievement>::load(table()); }

std::vector<std::string> Achievement::conditionKeys() const { return config_lists::entries(subTaskList); }

std::vector<const AchievementCondition*> Achievement::conditions() const {
    std::vector<const AchievementCondition*> steps;
    for (const std::string& key : conditionKeys()) {
        // A skipped key shifts the later steps: with keys 1, 2, 3 and no row for 2, index 1 holds
        // step 3. Don't use an index from this list on conditionKeys().
        if (const AchievementCondition* step = ConfigDataTemplateXml<AchievementCondition>::find(key)) {
            steps.push_back(step);
        }
    }
    return steps;
}

std::string Achievement::describe(const AchievementCondition& step) const {
    // Starting from the raw "num" covers both the kinds that show it directly and a failed lookup
    // below. With "num" 5, kind 2101 shows the name of chapter "5", while kind 2901 shows "5".
    std::string target = step.num;
    if (taskType == kChapterPassed) {
        if (const Chapter* chapter = ConfigDataTemplateXml<Chapter>::find(step.num)) target = chapter->name;
    } else if (taskType == kStagePassed) {
        if (const ChapterNode* stage = ConfigDataTemplateXml<ChapterNode>::find(step.num)) target = stage->name;
    }
    return TextFormat::format(desc, {target});
}

const ConfigTable<Task>& Task::table() {
    static const ConfigTable<Task> table{"Task",
                                         {{"taskType", &Task::taskType},
                                          {"arg", &Task::arg},
                                          {"num", &Task::num},
                                          {"rewardId", &Task::rewardId},
                                          {"rewardNum", &Task::rewardNum},
                                          {"desc", &Task::desc}}};
    return table;
}

void Task::InitData() { ConfigDataTemplateXml<Task>::load(table()); }

// Only the parameter is tested here; the caller has to match "taskType" first. The empty check
// must stay, since an empty list has no entry that could match.
bool Task::countsEvent(const std::string& parameter) const {
    return arg.empty() || config_lists::contains(arg, parameter);
}

GoodsCount Task::reward() const { return {rewardId, cell_value::toInt(rewardNum)}; }

const ConfigTable<SevendaySignin>& SevendaySignin::table() {
    static const ConfigTable<SevendaySignin> table{"SevendaySignin",
                                                   {{"itemId", &SevendaySignin::itemId},
                                                    {"itemNum", &SevendaySignin::itemNum},
                                                    {"needId", &SevendaySignin::needId},
                                                    {"needNum", &SevendaySignin::needNum}}};
    return table;
}

void SevendaySignin::InitData() { ConfigDataTemplateXml<SevendaySignin>::load(table()); }

std::vector<GoodsCount> SevendaySignin::rewards() const { return config_lists::pairs(itemId, itemNum); }

// Unlike rewards(), the cost is one goods id with one count, so neither cell is read as a list.
GoodsCount SevendaySignin::makeUpCost() const { return {needId, cell_value::toInt(needNum)}; }

const ConfigTable<SignInTemplate>& SignInTemplate::table() {
    static const ConfigTable<SignInTemplate> table{
        "SignInTemplate", {{"itemId", &SignInTemplate::itemId}, {"itemNum", &SignInTemplate::itemNum}}};
    return table;
}

void SignInTemplate::InitData() { ConfigDataTemplateXml<SignInTemplate>::load(table()); }
