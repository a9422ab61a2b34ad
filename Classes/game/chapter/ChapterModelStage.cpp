// The stage commands of ChapterModel: senders, reply handlers and the first-clear steps.
#include "game/chapter/ChapterModel.h"

#include "config/ChapterTables.h"
#include "data/DataEvents.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "game/achievement/TaskModel.h"
#include "game/chapter/FunctionOpen.h"
#include "game/manager/IapManager.h"
#include "network/ChatByNet.h"
#include "sdks/quillmere/QuillmereHelper.h"

#include "engine/data/JsonTree.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

constexpr int kWayStage = 6;  // goods won in a story stage (clear or sweep)

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }
ChapterModel& model() { return *morvaxen::Singleton<ChapterModel>::getInstance(); }

// The integer value of a stage id text ("stage" of the commands); 0 without digits.
int stageNumber(const std::string& stageId) {
    // strtol stops at the first character that is not a digit, so "10102" gives 10102 and "" gives
    // 0. The clamp comes before the cast because long can be wider than int, and a huge id then
    // ends at INT_MAX instead of wrapping.
    char* end = nullptr;
    const long value = std::strtol(stageId.c_str(), &end, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// Turns a null reply into a default node, so the handlers can read "rewards", "stamina" or "star"
// without a null check of their own. Events still get the original pointer through dispatchData.
engine::JsonNode dataOf(const engine::JsonNode* data) { return data ? *data : engine::JsonNode(); }

// An event whose user data is the reply's "data" node (null when the reply had none).
void dispatchData(const char* name, const engine::JsonNode* data) {
    data_events::dispatch(name, const_cast<engine::JsonNode*>(data));
}

// Reports the whole reward list, unlike reportRewardsToThreeStar, which stops at one particular
// entry.
void reportAll(const engine::JsonNode& rewards) {
    if (!rewards.isObject()) return;
    for (const engine::JsonNode reward : rewards) QuillmereHelper::sendGoodsGet(reward.name(), reward.asInt(), kWayStage);
}

}  // namespace

// The stage text is rebuilt from the number, and records are looked up by exact text. An id with a
// leading zero would therefore not be found again: "0101" is sent as 101 and comes back as "101".
void ChapterModel::remember(const std::string& chapterId, int stage) {
    _playNodeId = std::to_string(stage);
    _playChapterId = chapterId;
}

void ChapterModel::sendBound(const std::string& command, engine::ValueMap& params, const std::string& chapterId,
                             int stage, ReplyHandler handler) {
    // The reply arrives after the sender has returned, so the callback captures chapter, stage and
    // handler by value. A reference to any of them would dangle by then.
    morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage(
        command, params,
        [chapterId, stage, handler](int rt, void* data) {
            ChapterModel& chapters = model();
            // The answer belongs to the stage it was sent for, whatever was sent since.
            if (rt == 0) chapters.remember(chapterId, stage);
            // The handler also runs for a failed command, with the play ids left as they are, so
            // each handler has to return by itself when rt is not 0.
            handler(chapters, rt, static_cast<const engine::JsonNode*>(data));
        },
        true, NetworkData(), true);  // the default options: "tranid", error tips, the time now
}

void ChapterModel::sendStageSweep(const std::string& chapterId, int stage, int sweepCount) {
    remember(chapterId, stage);
    engine::ValueMap params{{"stage", engine::Value(stage)}, {"sweepnum", engine::Value(sweepCount)}};
    // The sweep count travels in the closure because the handler takes it from the request, not
    // from the reply.
    sendBound("stagesweep", params, chapterId, stage, [sweepCount](ChapterModel& m, int rt, const engine::JsonNode* d) {
        m.onStageSweep(rt, d, sweepCount);
    });
}

void ChapterModel::sendStagePlayClear(const std::string& chapterId, int stage) {
    remember(chapterId, stage);
    engine::ValueMap params{{"stage", engine::Value(stage)}};
    sendBound("stageplayclear", params, chapterId, stage,
              [](ChapterModel& m, int rt, const engine::JsonNode* d) { m.onStagePlayClear(rt, d); });
}

void ChapterModel::sendStageProClear(const std::string& chapterId, int stage, const engine::ValueMap& proItems,
                                     const std::string& collection) {
    remember(chapterId, stage);
    engine::ValueMap params{{"stage", engine::Value(stage)},
                            {"pro_items_map", engine::Value(proItems)},
                            {"collection", engine::Value(collection)}};
    sendBound("stageproclear", params, chapterId, stage,
              [](ChapterModel& m, int rt, const engine::JsonNode* d) { m.onStageProClear(rt, d); });
}

void ChapterModel::sendStagePicClear(const std::string& chapterId, int stage, const engine::ValueMap& fingers,
                                     const engine::ValueMap& sticks, const engine::ValueMap& jewels,
                                     const std::string& collection) {
    remember(chapterId, stage);
    engine::ValueMap params{{"stage", engine::Value(stage)},
                            {"fingers", engine::Value(fingers)},
                            {"sticks", engine::Value(sticks)},
                            {"jewels", engine::Value(jewels)},
                            {"collection", engine::Value(collection)}};
    sendBound("stagepicclear", params, chapterId, stage,
              [](ChapterModel& m, int rt, const engine::JsonNode* d) { m.onStagePicClear(rt, d); });
}

void ChapterModel::passNodeByGm(const std::string& chapterId, const std::string& stageId) {
    ChapterNodeData* node = getChapterNodeData(chapterId, stageId);
    // An unknown stage or one already passed ends here, before anything is sent, so a second call
    // for the same stage does nothing.
    if (!node || node->star >= 1) return;
    // Set before the event and the unlock walk, since both work on the record: if this is the
    // chapter's last stage, checkChapterOpen can move past it only once it has stars.
    node->star = 3;
    data_events::dispatch("EVENT_STAGEPLAYCLEAR", node);
    morvaxen::Singleton<ItemModel>::getInstance()->checkUnlockItemByChapter(stageId);
    checkChapterOpen(false);
    const int stage = stageNumber(stageId);
    IapManager::getInstance()->checkPackageActivite(stage);
    engine::ValueMap params{{"stage", engine::Value(stage)}};
    // Sent directly rather than through sendBound, so the play ids keep naming the stage of the
    // last real command.
    morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage("gm_stage_clear", params, [](int, void*) {}, true,
                                                               NetworkData(), true);
}

// Call only after the record's stars were raised. The walk in checkChapterOpen reads them from the
// list and would stop at this chapter if its last stage still had 0.
void ChapterModel::firstClearSteps(const std::string& stageId) {
    morvaxen::Singleton<FunctionOpen>::getInstance()->checkNewOpenFun(stageId);
    morvaxen::Singleton<ItemModel>::getInstance()->checkUnlockItemByChapter(stageId);
    checkChapterOpen(false);
    IapManager::getInstance()->checkPackageActivite(stageNumber(stageId));
}

void ChapterModel::applyGoodsAndEnergy(const engine::JsonNode& data) {
    // Goods go first and the energy last, so the server's number is what remains whatever the
    // goods did. A walk started by these goods still sees the old stars, which is why
    // firstClearSteps walks again later.
    gameData().changeOwnGoods(data.item("rewards"), false);
    // The energy after the command is set, not added; a reply without a number for it keeps
    // the energy the player has.
    const engine::JsonNode stamina = data.item("stamina");
    if (stamina.isNumber()) gameData().setEnergy(std::max(0, stamina.asInt()));
}

int ChapterModel::reportRewardsToThreeStar(const engine::JsonNode& rewards) const {
    if (!rewards.isObject()) return 0;
    const ChapterNode* row = getChapterNodeConf(_playNodeId);
    // With rewards a 5, b 2, c 1 and ranPfRewardId1 "b", a and b are reported, c is not, and the
    // result is 2. If the row is missing or its reward is not in the list, all three are reported
    // and the result is 0.
    for (const engine::JsonNode reward : rewards) {
        QuillmereHelper::sendGoodsGet(reward.name(), reward.asInt(), kWayStage);
        if (row && row->ranPfRewardId1 == reward.name()) return reward.asInt();
    }
    return 0;
}

std::string ChapterModel::kindScoreText(const engine::JsonNode& kindScore) {
    std::string text;
    if (!kindScore.isObject()) return text;
    // Children "a" 10 and "b" 5 give "a.10;b.5;", with a separator after the last pair too.
    for (const engine::JsonNode kind : kindScore) {
        text += kind.name();
        text += '.';
        text += std::to_string(kind.asInt());
        text += ';';
    }
    return text;
}

void ChapterModel::onStageSweep(int rt, const engine::JsonNode* data, int sweepCount) {
    if (rt != 0) return;
    const engine::JsonNode reply = dataOf(data);
    applyGoodsAndEnergy(reply);
    dispatchData("EVENT_ONSTAGESWEEP", data);
    morvaxen::Singleton<TaskModel>::getInstance()->updateProgress(TASK_STAGE_PLAYED, sweepCount, "3");
    // Looks up the row by _playNodeId, which sendBound has just set back to the swept stage.
    const int threeStar = reportRewardsToThreeStar(reply.item("rewards"));
    QuillmereHelper::trackSingleEvent({"levelDetail", _playNodeId, "", "", std::to_string(threeStar)});
}

void ChapterModel::onStagePlayClear(int rt, const engine::JsonNode* data) {
    if (rt != 0) return;
    const engine::JsonNode reply = dataOf(data);
    applyGoodsAndEnergy(reply);
    if (ChapterNodeData* node = getChapterNodeData(_playChapterId, _playNodeId)) {
        // Kept before the raise, because afterwards a first clear could not be told from a replay.
        const int oldStar = node->star;
        // Held to 0..3 and never lowered: a stored 2 with a reply of 1 stays 2, and a reply of 5
        // counts as 3.
        node->star = std::max(node->star, std::clamp(reply.getInt("star"), 0, 3));
        data_events::dispatch("EVENT_STAGEPLAYCLEAR", node);
        if (oldStar == 0 && node->star > 0) firstClearSteps(_playNodeId);
    }
    // Outside the record check, so the result event goes out even when the stage has no record.
    dispatchData("EVENT_SHOWNAILPLOTRESULT", data);
    reportAll(reply.item("rewards"));
}

void ChapterModel::onStageProClear(int rt, const engine::JsonNode* data) { onDesignClear(rt, data); }

void ChapterModel::onStagePicClear(int rt, const engine::JsonNode* data) { onDesignClear(rt, data); }

void ChapterModel::onDesignClear(int rt, const engine::JsonNode* data) {
    if (rt != 0) return;
    const engine::JsonNode reply = dataOf(data);
    // The stars of this attempt, kept apart from the record's best: the task and the tracking
    // below use this value, so a replay with 1 star on a 3 star stage counts as 1.
    const int star = std::clamp(reply.getInt("star"), 0, 3);
    applyGoodsAndEnergy(reply);
    if (ChapterNodeData* node = getChapterNodeData(_playChapterId, _playNodeId)) {
        const int oldStar = node->star;
        node->star = std::max(node->star, star);
        // The inner max turns a negative score into 0, the outer one keeps the better of old and
        // new.
        node->score = std::max(node->score, std::max(0, reply.getInt("score")));
        if (oldStar == 0 && node->star > 0) firstClearSteps(_playNodeId);
    }
    morvaxen::Singleton<TaskModel>::getInstance()->updateProgress(TASK_STAGE_PLAYED, 1, std::to_string(star));
    dispatchData("EVENT_SHOWNAILRESULT", data);
    const int threeStar = reportRewardsToThreeStar(reply.item("rewards"));
    const std::string kinds = kindScoreText(reply.item("kind_score"));
    // Read after the rewards, the energy and the first-clear steps, so "levelEnd" carries the
    // balances as they stand after the clear.
    const GameData& player = gameData();
    QuillmereHelper::trackSingleEvent({"levelEnd", _playNodeId, std::to_string(player.getEnergy()),
                                       std::to_string(player.getGold()), std::to_string(player.getDiamond()), "0",
                                       star >= 1 ? "1" : "0", std::to_string(star), kinds});
    QuillmereHelper::trackSingleEvent(
        {"levelDetail", _playNodeId, _fightGoodsKinds, _fightTipPresses, std::to_string(threeStar)});
    // Must stay last: listeners can rely on the record, goods, energy and unlocks all being up to
    // date.
    data_events::dispatch("ChapterDataSendSuccess");
}
