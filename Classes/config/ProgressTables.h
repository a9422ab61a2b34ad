#pragma once
// The player progress tables: levels (Experience), achievements (Achievement with its
// successive AchievementCondition steps), daily tasks (Task) and the sign-in rewards
// (SevendaySignin, SignInTemplate).
#include "config/ConfigDataTemplateXml.h"
#include "config/ConfigLists.h"

#include <string>
#include <vector>

// "configXml/Experience.xml": one row per player level, "1" upward.
class Experience {
public:
    std::string Key;
    int exp = 0;
    int energy = 0;
    int reward = 0;

    static void InitData();
    static const ConfigTable<Experience>& table();

    // The highest level: the number of rows.
    static int maxLevel();
    static const Experience* forLevel(int level);
};

// "configXml/AchievementCondition.xml": one row per step of an achievement.
class AchievementCondition {
public:
    std::string Key;
    std::string num;
    std::string rewardId;
    std::string rewardNum;

    static void InitData();
    static const ConfigTable<AchievementCondition>& table();

    GoodsCount reward() const;
};

// "configXml/Achievement.xml": one row per achievement.
class Achievement {
public:
    std::string Key;
    int taskType = 0;
    std::string subTaskList;
    std::string desc;

    static constexpr int kChapterPassed = 2101;
    static constexpr int kStagePassed = 2201;
    static constexpr int kItemsMade = 2901;

    static void InitData();
    static const ConfigTable<Achievement>& table();

    // The keys of "subTaskList", in order.
    std::vector<std::string> conditionKeys() const;
    // The condition rows of "subTaskList" in order; keys without a row are left out.
    // Borrowed records.
    std::vector<const AchievementCondition*> conditions() const;
    // "desc" with its placeholder filled for a step: the step's "num", or for the chapter
    // and stage kinds the name of the chapter or stage that "num" names ("num" itself when
    // that row is missing).
    std::string describe(const AchievementCondition& step) const;
};

// "configXml/Task.xml": one row per daily task.
class Task {
public:
    std::string Key;
    int taskType = 0;
    std::string arg;
    int num = 0;
    std::string rewardId;
    std::string rewardNum;
    std::string desc;

    static void InitData();
    static const ConfigTable<Task>& table();

    // Whether an event of the task's type with this parameter advances it: every event when
    // "arg" is empty, else the events whose parameter is one of its ";" entries.
    bool countsEvent(const std::string& parameter) const;
    GoodsCount reward() const;
};

// "configXml/SevendaySignin.xml": one row per day, "1" to "7".
class SevendaySignin {
public:
    std::string Key;
    std::string itemId;
    std::string itemNum;
    std::string needId;
    std::string needNum;

    static void InitData();
    static const ConfigTable<SevendaySignin>& table();

    // The day's rewards: "itemId" and "itemNum" paired entry by entry (day 7 lists several).
    std::vector<GoodsCount> rewards() const;
    // The cost of signing the day afterwards.
    GoodsCount makeUpCost() const;
};

// "configXml/SignInTemplate.xml": one row per day of the daily sign-in.
class SignInTemplate {
public:
    std::string Key;
    std::string itemId;
    int itemNum = 0;

    static void InitData();
    static const ConfigTable<SignInTemplate>& table();

    GoodsCount reward() const { return {itemId, itemNum}; }
};
