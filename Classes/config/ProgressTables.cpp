#include "config/ProgressTables.h"

#include "config/CellValue.h"
#include "config/ChapterTables.h"
#include "utils/TextFormat.h"

void Experience::InitData() {
    static const ConfigFields<Experience> fields = {
        {"exp", &Experience::exp},
        {"energy", &Experience::energy},
        {"reward", &Experience::reward}};
    ConfigDataTemplateXml<Experience>::load("Experience", fields);
}

int Experience::maxLevel() { return int(ConfigDataTemplateXml<Experience>::size()); }

const Experience* Experience::forLevel(int level) {
    return ConfigDataTemplateXml<Experience>::find(std::to_string(level));
}

void AchievementCondition::InitData() {
    static const ConfigFields<AchievementCondition> fields = {
        {"num", &AchievementCondition::num},
        {"rewardId", &AchievementCondition::rewardId},
        {"rewardNum", &AchievementCondition::rewardNum}};
    ConfigDataTemplateXml<AchievementCondition>::load("AchievementCondition", fields);
}

GoodsCount AchievementCondition::reward() const { return {rewardId, cell_value::toInt(rewardNum)}; }

void Achievement::InitData() {
    static const ConfigFields<Achievement> fields = {
        {"taskType", &Achievement::taskType},
        {"subTaskList", &Achievement::subTaskList},
        {"desc", &Achievement::desc}};
    ConfigDataTemplateXml<Achievement>::load("Achievement", fields);
}

std::vector<std::string> Achievement::conditionKeys() const { return config_lists::entries(subTaskList); }

std::vector<const AchievementCondition*> Achievement::conditions() const {
    std::vector<const AchievementCondition*> steps;
    for (const std::string& key : conditionKeys()) {
        if (const AchievementCondition* step = ConfigDataTemplateXml<AchievementCondition>::find(key)) {
            steps.push_back(step);
        }
    }
    return steps;
}

std::string Achievement::describe(const AchievementCondition& step) const {
    std::string target = step.num;
    if (taskType == kChapterPassed) {
        if (const Chapter* chapter = ConfigDataTemplateXml<Chapter>::find(step.num)) target = chapter->name;
    } else if (taskType == kStagePassed) {
        if (const ChapterNode* stage = ConfigDataTemplateXml<ChapterNode>::find(step.num)) target = stage->name;
    }
    return TextFormat::format(desc, {target});
}

void Task::InitData() {
    static const ConfigFields<Task> fields = {
        {"taskType", &Task::taskType},
        {"arg", &Task::arg},
        {"num", &Task::num},
        {"rewardId", &Task::rewardId},
        {"rewardNum", &Task::rewardNum},
        {"desc", &Task::desc}};
    ConfigDataTemplateXml<Task>::load("Task", fields);
}

bool Task::countsEvent(const std::string& parameter) const {
    return arg.empty() || config_lists::contains(arg, parameter);
}

GoodsCount Task::reward() const { return {rewardId, cell_value::toInt(rewardNum)}; }

void SevendaySignin::InitData() {
    static const ConfigFields<SevendaySignin> fields = {
        {"itemId", &SevendaySignin::itemId},
        {"itemNum", &SevendaySignin::itemNum},
        {"needId", &SevendaySignin::needId},
        {"needNum", &SevendaySignin::needNum}};
    ConfigDataTemplateXml<SevendaySignin>::load("SevendaySignin", fields);
}

std::vector<GoodsCount> SevendaySignin::rewards() const { return config_lists::pairs(itemId, itemNum); }

GoodsCount SevendaySignin::makeUpCost() const { return {needId, cell_value::toInt(needNum)}; }

void SignInTemplate::InitData() {
    static const ConfigFields<SignInTemplate> fields = {
        {"itemId", &SignInTemplate::itemId},
        {"itemNum", &SignInTemplate::itemNum}};
    ConfigDataTemplateXml<SignInTemplate>::load("SignInTemplate", fields);
}
