#pragma once
// The story progress of the signed-in player: the chapters in play order, each with its
// stages, every stage's best score and stars, which chapters are open, and what the last
// stage command was sent for. One instance (morvaxen::Singleton<ChapterModel>), created empty.
//
//   ChapterModel& chapters = *morvaxen::Singleton<ChapterModel>::getInstance();
//   chapters.initChapterInfo(save);                 // at login, before the owned goods load
//   if (chapters.isPass("10102")) ...               // passed at least once, in an open chapter
//
// Chapter and stage ids are decimal texts (table keys) compared as exact texts; only the
// chapter list's order uses their integer value. Lookups of unknown ids answer null, false,
// 0 or "" and insert nothing. Record pointers stay valid until the next initChapterInfo or
// clearData. Between logins stars and scores only rise (the developer pass sets 3) and
// chapters only open. Main thread only.
//
// Unlock rules: a chapter opens when every chapter before it is finished (its last stage
// has stars; a chapter without stages counts as finished) and each of its conditions holds
// (UnlockChapter row: saved "con_status" progress plus GameData::getAddGoodsById of the
// row's goods reaches "num"; a condition without a row holds). checkChapterOpen(false) runs
// after every goods gain (GameData::updateAddGoods) and every first clear; an opening made
// then sets lastOpenChapterId, dispatches "EVENT_OPENNEWCHAPTER" (user data: the
// ChapterData*, whose first member is its id) and adds one of the chapter's NailAll design
// goods. That addition re-enters the walk, which stops at the chapter just opened, so each
// opening happens once.
//
// Stage commands ("stagesweep", "stageplayclear", "stageproclear", "stagepicclear",
// "gm_stage_clear") go through ChatByNet with the busy layer, the player code and a
// "tranid". Each callback carries the chapter and stage it was sent for and sets
// playChapterId / playNodeId back to them before its handler runs, so a later command (or the
// reconnect resend) cannot move an answer onto another stage. Result code not 0: nothing
// changes and nothing is dispatched. Events of the replies, in order:
//   sweep        goods, energy, "EVENT_ONSTAGESWEEP" (data), task 10002 x count "3", tracking
//   story clear  goods, energy, stars, "EVENT_STAGEPLAYCLEAR" (ChapterNodeData*), first-clear
//                steps, "EVENT_SHOWNAILPLOTRESULT" (data), tracking
//   design clear goods, energy, stars and score, first-clear steps, task 10002 x 1 "<star>",
//                "EVENT_SHOWNAILRESULT" (data), tracking "levelEnd" / "levelDetail",
//                "ChapterDataSendSuccess" (none) last
// "data" user data is the engine::JsonNode* of the reply's "data", valid during the dispatch.
// First-clear steps (stars 0 -> above 0): FunctionOpen::checkNewOpenFun, item unlocks,
// checkChapterOpen(false), package offers. A reply without a numeric "stamina" leaves the
// energy as it is.
#include "engine/base/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class Chapter;
class ChapterNode;

namespace engine {
class JsonNode;
}  // namespace engine

// One stage of a chapter.
struct ChapterNodeData {
    std::string id;  // the ChapterNode "Key"; first member
    int32_t score = 0;
    int32_t star = 0;  // 0 to 3; 0: not passed
    const ChapterNode* config = nullptr;  // the table row (not owned)
};

// One chapter with its stages in play order.
struct ChapterData {
    std::string id;  // the Chapter "Key"; first member
    bool isOpen = false;
    std::map<std::string, int32_t> conditionStatus;  // condition id -> progress saved by the server
    std::vector<ChapterNodeData> nodeList;  // filled once per build, so record pointers hold
    const Chapter* config = nullptr;  // the table row (not owned)
    std::vector<std::string> conditionIds;  // "conId" split on ";"; none for "0"

    // The last stage; null without stages.
    const ChapterNodeData* lastNode() const { return nodeList.empty() ? nullptr : &nodeList.back(); }
    // Every stage has stars (true without stages).
    bool isFinished() const;
};

class ChapterModel {
public:
    using ChapterList = std::vector<std::unique_ptr<ChapterData>>;
    using AwardList = std::vector<std::pair<std::string, int32_t>>;

    // Stage id -> its story dialogue has been shown in this run (the stage pop-up and the map
    // skip a shown one). Never cleared.
    std::unordered_map<std::string, bool> dialogueShown;
    // The chapter opened last by a non-silent unlock walk; "" after a login. The map empties
    // it once it has shown the new-chapter effect.
    std::string lastOpenChapterId;

    ChapterModel() = default;
    ~ChapterModel();
    ChapterModel(const ChapterModel&) = delete;
    ChapterModel& operator=(const ChapterModel&) = delete;

    // --- Building -------------------------------------------------------------------------
    // Builds the list from the login reply's "save" ("chapter" / id / "con_status",
    // "stage" / id / "score", "star"; each level may be missing), every chapter closed, then
    // the silent unlock walk. Empties lastOpenChapterId. Saved stars are held to 0..3 and
    // scores to 0 and above.
    void initChapterInfo(const engine::JsonNode& save);
    // Deletes every record; the other members keep their values.
    void clearData();

    // --- Lookups --------------------------------------------------------------------------
    ChapterData* getChapterData(const std::string& chapterId) const;
    ChapterNodeData* getChapterNodeData(const ChapterData* chapter, const std::string& stageId) const;
    ChapterNodeData* getChapterNodeData(const std::string& chapterId, const std::string& stageId) const;
    // Sorted by the integer value of the id (text without digits: 0), then by the id text.
    const ChapterList& getChapterList() const { return _chapterList; }
    // Table rows by key; null when absent. getChapterNodeConf is the program-wide way to read
    // a stage row.
    const Chapter* getChapterConf(const std::string& chapterId) const;
    const ChapterNode* getChapterNodeConf(const std::string& stageId) const;
    // The stage row's "chapterId"; "" without a row.
    std::string getChapterIdByNodeId(const std::string& stageId) const;
    std::string getPlayChapterId() const { return _playChapterId; }
    std::string getPlayNodeId() const { return _playNodeId; }
    // The design submission's statistics, sent with "levelDetail": distinct goods of the
    // design and goods-tip presses, as decimal texts.
    void cacheFightStatisticsData(const std::string& goodsKinds, const std::string& tipPresses);
    const std::string& getFightGoodsKinds() const { return _fightGoodsKinds; }
    const std::string& getFightTipPresses() const { return _fightTipPresses; }

    // --- Progress questions ---------------------------------------------------------------
    // The chapter exists and is open, holds the stage, and the stage has stars.
    bool isPass(const std::string& chapterId, const std::string& stageId) const;
    bool isPass(const std::string& stageId) const;
    // The chapter exists, is open and every stage has stars (an open chapter without stages
    // counts as passed).
    bool isPassChapter(const std::string& chapterId) const;
    bool isPassChapterFirstNode(const std::string& chapterId) const;
    // Whether the stage may be played: the chapter is open and the stage is its first, has
    // stars, or follows a stage with stars. A stage not in the chapter: false.
    bool checkNodeOpen(const ChapterData* chapter, const std::string& stageId) const;
    bool checkNodeOpen(const std::string& chapterId, const std::string& stageId) const;
    // The last chapter of the leading run of open chapters; null when the list is empty or
    // the first chapter is closed.
    ChapterData* getMaxOpenChapter() const;
    // The frontier stage: in getMaxOpenChapter(), the first stage without stars, or the last
    // stage when all have stars; "" without a frontier chapter or without stages.
    std::string getMaxOpenNode() const;
    // Passed stages in percent (integer division); 0 for null or a chapter without stages.
    int getChapterProgress(const ChapterData* chapter) const;
    int getChapterProgress(const std::string& chapterId) const;
    // What a stage can pay, ids "0" left out: ("ranPfRewardId1"), ("ranRewardId1"),
    // ("ranRewardId2"), then with withFixed ("rewardId1"), ("rewardId2"). Empty for an
    // unknown stage.
    AwardList getNodeAwardList(const std::string& stageId, bool withFixed) const;
    // Overwrites score and stars of an existing record (stars held to 0..3); null otherwise.
    ChapterNodeData* updateNodeData(const std::string& chapterId, const std::string& stageId, int score, int star);

    // --- Unlock rules ---------------------------------------------------------------------
    // Every condition of the chapter holds; false for null.
    bool checkConditions(const ChapterData* chapter) const;
    // Opens the chapters that may open, in list order (see the file comment). Silent: no
    // event, no goods, lastOpenChapterId untouched.
    void checkChapterOpen(bool silent);

    // --- Stage commands -------------------------------------------------------------------
    // The four real senders remember the stage (playNodeId = decimal text of stage,
    // playChapterId = chapterId) and send; no result.
    void sendStageSweep(const std::string& chapterId, int stage, int sweepCount);
    void sendStagePlayClear(const std::string& chapterId, int stage);
    // "pro_items_map" / "fingers", "sticks", "jewels" and "collection" travel unchanged.
    void sendStageProClear(const std::string& chapterId, int stage, const engine::ValueMap& proItems,
                           const std::string& collection);
    void sendStagePicClear(const std::string& chapterId, int stage, const engine::ValueMap& fingers,
                           const engine::ValueMap& sticks, const engine::ValueMap& jewels,
                           const std::string& collection);
    // The hidden developer pass, only for a known stage below one star: 3 stars,
    // "EVENT_STAGEPLAYCLEAR", item unlocks, the non-silent walk, package offers (not the
    // feature gate's new-feature record), then "gm_stage_clear" whose answer changes nothing.
    void passNodeByGm(const std::string& chapterId, const std::string& stageId);

    // The stage the reply handlers act on (each sender sets it, and its reply sets it back).
    void setPlayStage(const std::string& chapterId, const std::string& stageId) {
        _playChapterId = chapterId;
        _playNodeId = stageId;
    }
    // Reply handlers, acting on getPlayChapterId() / getPlayNodeId(). data: the reply's
    // "data" (null or absent reads as an empty reply).
    void onStageSweep(int rt, const engine::JsonNode* data, int sweepCount);
    void onStagePlayClear(int rt, const engine::JsonNode* data);
    void onStageProClear(int rt, const engine::JsonNode* data);
    void onStagePicClear(int rt, const engine::JsonNode* data);

    // "kind_score" as tracking text: "name.value;" per child in order; "" when absent.
    static std::string kindScoreText(const engine::JsonNode& kindScore);

private:
    using ReplyHandler = std::function<void(ChapterModel&, int rt, const engine::JsonNode* data)>;
    // Sends with the stage options; the reply first puts the play ids back to the stage it
    // was sent for.
    void sendBound(const std::string& command, engine::ValueMap& params, const std::string& chapterId, int stage,
                   ReplyHandler handler);
    void remember(const std::string& chapterId, int stage);
    void onDesignClear(int rt, const engine::JsonNode* data);
    void firstClearSteps(const std::string& stageId);
    // Grants "rewards" and sets the energy from a numeric "stamina".
    void applyGoodsAndEnergy(const engine::JsonNode& data);
    // Reports the rewards (way 6) up to and including the three-star reward; its count.
    int reportRewardsToThreeStar(const engine::JsonNode& rewards) const;

    ChapterList _chapterList;
    std::string _playNodeId;
    std::string _playChapterId;
    std::string _fightGoodsKinds;
    std::string _fightTipPresses;
};
