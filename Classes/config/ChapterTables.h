#pragma once
// The story tables: chapters (Chapter), their stages (ChapterNode), the conditions that open
// a chapter (UnlockChapter), the features that passing a stage opens (UnlockFuction), the
// story dialogues (Dialogue), the story texts of the stage requirement dialog (FindDialogue)
// and the whole-hand designs that come with the chapters (NailAll).
#include "config/ConfigDataTemplateXml.h"
#include "config/ConfigLists.h"

#include <functional>
#include <string>
#include <vector>

// Answers about the player that the unlock rules need, given by the caller.
using StagePassed = std::function<bool(const std::string& stageKey)>;
using GoodsAmount = std::function<int(const std::string& key)>;

class ChapterNode;
class NailAll;

// "configXml/Chapter.xml": one row per chapter; the key is the chapter id in decimal.
class Chapter {
public:
    std::string Key;
    std::string name;
    std::string Chaptername;
    std::string conId;
    std::string startNodeId;
    std::string chapterImg;
    std::string chapterImg2;

    static void InitData();
    static const ConfigTable<Chapter>& table();

    // The UnlockChapter keys of "conId"; none for "0".
    std::vector<std::string> conditionIds() const;
    // Whether every condition with a row holds (conditions without a row are skipped):
    // `gained` is the player's cumulative gained amount of a goods id, `saved` the chapter's
    // saved progress of a condition key.
    bool conditionsHold(const GoodsAmount& gained, const GoodsAmount& saved) const;
    // The chapter's stages in order: from "startNodeId" along "next" until "0", a key without
    // a row or a key already visited. Borrowed records.
    std::vector<const ChapterNode*> stages() const;
    // The whole-hand design row that comes with this chapter (keyed chapter id minus one).
    const NailAll* nailAll() const;
};

// "configXml/ChapterNode.xml": one row per stage; the key is the stage id in decimal.
class ChapterNode {
public:
    std::string Key;
    std::string name;
    int stageType = 0;
    std::string chapterId;
    int eng = 0;
    std::string dialogueId;
    std::string dialogueId2;
    std::string rewardId1;
    int rewardNum1 = 0;
    std::string rewardId2;
    int rewardNum2 = 0;
    std::string ranRewardId1;
    int ranRewardNum1 = 0;
    int chance1 = 0;
    std::string ranRewardId2;
    int ranRewardNum2 = 0;
    int chance2 = 0;
    std::string ranPfRewardId1;
    int ranPfRewardNum1 = 0;
    int chancePf1 = 0;
    int starScore1 = 0;
    int starScore2 = 0;
    int starScore3 = 0;
    std::string next;
    int fightType = 0;
    int itemsAll = 0;
    int itemsFinger = 0;
    std::string attrs;
    std::string attrsCoe;
    std::string ProgressScore;
    std::string tags;
    int picId = 0;
    std::string description;
    int RecommendCount = 0;
    std::string conditionId;

    static constexpr int kStoryStage = 3;
    enum FightType { kStory = 0, kPicture = 1, kTheme = 2 };

    static void InitData();
    static const ConfigTable<ChapterNode>& table();

    // The stage's rewards in the order "ranPfRewardId1", "ranRewardId1", "ranRewardId2",
    // then, with `withFixed`, "rewardId1", "rewardId2"; ids "0" (and empty ids) are left out.
    std::vector<GoodsCount> rewards(bool withFixed) const;
    // The score for star 1, 2 or 3: "starScoreN" x totalScore / 100 (integer division), or
    // "starScoreN" itself when totalScore is not above 0. 0 for another star number.
    int starThreshold(int star, int totalScore) const;
    bool isStoryStage() const { return stageType == kStoryStage; }
    // The style names of "attrs" and the Condition keys of "conditionId".
    std::vector<std::string> styles() const;
    std::vector<std::string> conditionIds() const;
};

// "configXml/UnlockChapter.xml": one row per chapter-opening condition.
class UnlockChapter {
public:
    std::string Key;
    std::string name;
    int type = 0;
    std::string conId;
    int num = 0;

    static void InitData();
    static const ConfigTable<UnlockChapter>& table();

    // Holds when the gained amount of "conId" plus the chapter's saved progress of this
    // condition is at least "num".
    bool holds(const GoodsAmount& gained, const GoodsAmount& saved) const;
};

// "configXml/UnlockFuction.xml": one row per feature (10000 shop, 10002 studio, 10003
// contest, ...) that passing a stage opens.
class UnlockFuction {
public:
    std::string Key;
    std::string name;
    std::string trigger_type;
    std::string description;

    static void InitData();
    static const ConfigTable<UnlockFuction>& table();

    // A feature without a row is open; otherwise open once its trigger stage is passed.
    static bool isOpen(int featureId, const StagePassed& passed);
    // The features that passing the stage opens (rows whose "trigger_type" is the stage).
    static std::vector<std::string> openedBy(const std::string& stageKey);
    // "description" with its "%s" filled with the trigger stage's name; unchanged when the
    // stage has no row.
    std::string closedMessage() const;
};

// "configXml/Dialogue.xml": one row per line of a story dialogue.
class Dialogue {
public:
    std::string Key;
    std::string name;
    std::string npcId;
    std::string npcEmoji;
    std::string npcEmoji2;
    std::string npcEmoji3;
    std::string nailPictrue;
    std::string content;
    std::string nextId;
    int location = 0;
    std::string bg;

    static void InitData();
    static const ConfigTable<Dialogue>& table();

    // The lines from `first` along "nextId" until "0", a missing line or a line already
    // visited. Borrowed records.
    static std::vector<const Dialogue*> lines(const std::string& first);
};

// "configXml/FindDialogue.xml": the story text of a stage requirement dialog.
class FindDialogue {
public:
    std::string Key;
    std::string content;
    std::string nextId;

    static void InitData();
    static const ConfigTable<FindDialogue>& table();

    // The paragraphs from `first` (a stage's "dialogueId") along "nextId". Borrowed records.
    static std::vector<const FindDialogue*> paragraphs(const std::string& first);
    // "content" with its "lg&;" and "rg&;" turned back into markup brackets.
    std::string markup() const;
};

// "configXml/NailAll.xml": one row per whole-hand design that comes with a chapter; the row
// keyed N belongs to chapter N + 1.
class NailAll {
public:
    std::string Key;
    std::string id;
    std::string need;

    static void InitData();
    static const ConfigTable<NailAll>& table();

    // The row of a chapter: the key chapter id minus one.
    static const NailAll* forChapter(const std::string& chapterId);
    // The goods ids of "need".
    std::vector<std::string> needIds() const;
    // Listed in the whole-hand menu while every "need" goods is owned (always when empty).
    bool isListed(const std::function<bool(const std::string& goodsId)>& owns) const;
};
