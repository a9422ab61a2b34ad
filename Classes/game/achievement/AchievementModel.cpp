/*
 * Keeps one record per configured achievement, works out its progress and claims its steps.
 * initData builds the records from the tables and the given status and notes the player's counters
 * at that moment; later progress is the stored number plus what the counters have gained since.
 * Questions about records go through a Reading, which fetches each counter and the level at most
 * once, so a pass over many records should share one. A claim remembers the step it was sent for,
 * and a successful reply moves the record on only if it still stands at that step.
 */
#include "game/achievement/AchievementModel.h"

#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/achievement/ClaimCommand.h"
#include "game/chapter/ChapterModel.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "utils/StringUtils4Me.h"

#include "engine/data/JsonTree.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// A type's place here is also its index in _snapshot and in a Reading's _counters. The loops run
// to kCounters, so the table must have that many entries, and each needs a case in counter(), or
// it reads as 0.
const int kCountedTypes[] = {2301, 2401, 2501, 2601, 2701, 2702, 2703, 2704};

// A number as AnyValue(text).asInt() reads it (leading digits, held to int), without the copy.
int toInt(const std::string& text) {
    // "12abc" gives 12, "abc" gives 0, and "99999999999" is held to INT_MAX.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// Callers add up in long long first, so a sum cannot overflow before it is clamped.
int clampToInt(long long n) { return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX)); }

}  // namespace

int AchievementModel::counterIndex(int type) {
    for (int i = 0; i < kCounters; ++i) {
        if (kCountedTypes[i] == type) return i;
    }
    return -1;
}

int AchievementModel::counter(int type) {
    const GameData& player = *morvaxen::Singleton<GameData>::getInstance();
    switch (type) {
        case 2301: return player.getAddGoodsById("1001");
        case 2401: return player.getCostGoodsById("1001");
        case 2501: return player.getAddGoodsById("1002");
        case 2601: return player.getCostGoodsById("1002");
        case 2701:
            // Casting the first operand makes both additions run in long long.
            return clampToInt(static_cast<long long>(player.getAddGoodsByType(10)) + player.getAddGoodsByType(11) +
                              player.getAddGoodsByType(12));
        case 2702: return player.getAddGoodsByType(30);
        case 2703: return player.getAddGoodsByType(40);
        case 2704: return player.getAddGoodsByType(20);
        default: return 0;
    }
}

// Loads or refreshes the step table once, because stepOf, which the methods below call directly,
// does not do it.
AchievementModel::Reading::Reading(const AchievementModel& model) : _model(model) { AchievementCondition::InitData(); }

int AchievementModel::Reading::target(const AchievementData& record) const {
    // Called for its side effect too: it fills record.step, whose num is read on the next line.
    if (!stepOf(record)) return 0;
    return isChapterAchievement(record.taskType) ? 1 : record.step.num;
}

int AchievementModel::Reading::target(const AchievementData& record, const AchievementCondition& step) const {
    if (isChapterAchievement(record.taskType)) return 1;
    // The row is compared by address. The current step's number is already parsed in the memo;
    // another step's text is parsed here.
    return &step == stepOf(record) ? record.step.num : toInt(step.num);
}

int AchievementModel::Reading::counter(int type) const {
    const int i = counterIndex(type);
    if (i < 0) return 0;
    // Read on first use and then kept, so a Reading does not see later changes in the player's
    // state. Make a new one for fresh values.
    if (!_read[i]) {
        _counters[i] = AchievementModel::counter(type);
        _read[i] = true;
    }
    return _counters[i];
}

int AchievementModel::Reading::progress(const AchievementData& record, const std::string* conditionId) const {
    const int type = record.taskType;
    if (isChapterAchievement(type)) {
        // conditionId matters only for chapter achievements; the other kinds have one running
        // number for all their steps and ignore it.
        const AchievementCondition* step = conditionId ? getAchievementCondition(*conditionId) : stepOf(record);
        if (!step) return 0;
        const ChapterModel& chapters = *morvaxen::Singleton<ChapterModel>::getInstance();
        const bool passed = type == ACHIEVEMENT_CHAPTER_PASSED ? chapters.isPassChapter(step->num)
                                                               : chapters.isPass(step->num);
        return passed ? 1 : 0;
    }
    if (type == ACHIEVEMENT_LEVEL_REACHED) {
        if (!_levelRead) {
            _level = morvaxen::Singleton<GameData>::getInstance()->getLevel();
            _levelRead = true;
        }
        return _level;
    }
    // No player counter stands behind this kind: the record holds the whole count, raised by
    // addItemMakeProgress.
    if (type == ACHIEVEMENT_ITEMS_MADE) return record.progress;
    const int i = counterIndex(type);
    if (i < 0) return 0;
    // With 30 stored, a snapshot of 100 and a counter now at 112, progress is 30 + 112 - 100 = 42.
    return clampToInt(static_cast<long long>(record.progress) + counter(type) - _model._snapshot[i]);
}

bool AchievementModel::Reading::isAchieve(const AchievementData& record) const {
    const AchievementCondition* step = stepOf(record);
    if (!step) return false;
    const int reached = progress(record);
    if (isChapterAchievement(record.taskType)) return reached == 1;
    const int target = record.step.num;
    // A step whose number is zero, negative or unreadable counts as reached at once, unlike a
    // record without a step, which is refused above.
    return target <= 0 || reached >= target;
}

float AchievementModel::Reading::ratio(const AchievementData& record) const {
    const int target = this->target(record);
    // Also guards the division below. A record without a current step has target 0 and so shows as
    // full. Otherwise 42 of 60 gives 0.7.
    if (target <= 0) return 1.0f;
    return std::clamp(static_cast<float>(progress(record)) / static_cast<float>(target), 0.0f, 1.0f);
}

void AchievementModel::initData(const engine::JsonNode& status) {
    ++_logins;
    clearData();
    Achievement::InitData();
    AchievementCondition::InitData();
    // Taken together with the status, so that gains made before this point are not added on top of
    // the stored progress.
    for (int i = 0; i < kCounters; ++i) _snapshot[i] = counter(kCountedTypes[i]);
    for (const auto& entry : ConfigDataTemplateXml<Achievement>::all()) {
        auto* record = new AchievementData;
        record->id = entry.first;
        record->taskType = entry.second->taskType;
        for (const std::string& key : StringUtils4Me::split(entry.second->subTaskList, ';')) {
            // Keys without a row are left out of the chain: "101;102;103" with no row 102 leaves
            // 101 and 103, and advance goes straight from one to the other.
            if (getAchievementCondition(key)) record->conditions.emplace_back(key);
        }
        // A record with no state in the status keeps the defaults of AchievementData.
        const engine::JsonNode state = status.isObject() ? status.item(entry.first) : engine::JsonNode();
        if (state.isObject()) {
            record->conditionId = std::to_string(state.getInt("con_id"));
            record->progress = state.getInt("num");
        }
        // _records owns the record; _byId holds the same pointer for lookup only, so both are
        // cleared together.
        _records.push_back(record);
        _byId.emplace(record->id, record);
    }
}

void AchievementModel::clearData() {
    // Record pointers handed out earlier dangle once the loop below has run; the raised version
    // marks that change.
    ++_recordsVersion;
    for (AchievementData* record : _records) delete record;
    _records.clear();
    _byId.clear();
}

AchievementData* AchievementModel::getDataById(const std::string& id) const {
    auto found = _byId.find(id);
    return found == _byId.end() ? nullptr : found->second;
}

// Returns the first match in the current order of _records, which getAchievementList rearranges,
// so with several records of one type the answer can change.
AchievementData* AchievementModel::getDataByType(int type) const {
    for (AchievementData* record : _records) {
        if (record->taskType == type) return record;
    }
    return nullptr;
}

void AchievementModel::addItemMakeProgress(int n) {
    // Without a record of this kind the call has no effect.
    if (AchievementData* record = getDataByType(ACHIEVEMENT_ITEMS_MADE)) {
        record->progress = clampToInt(static_cast<long long>(record->progress) + n);
    }
}

int AchievementModel::getItemMakeProgress() const {
    const AchievementData* record = getDataByType(ACHIEVEMENT_ITEMS_MADE);
    return record ? record->progress : 0;
}

const AchievementCondition* AchievementModel::getAchievementCondition(const std::string& id) {
    return ConfigDataTemplateXml<AchievementCondition>::find(id);
}

const AchievementCondition* AchievementModel::currentCondition(const AchievementData& record) {
    // The table is made current first (a language change loads it again), so its generation
    // tells whether the memo's row is still the table's.
    AchievementCondition::InitData();
    return stepOf(record);
}

const AchievementCondition* AchievementModel::stepOf(const AchievementData& record) {
    AchievementData::StepMemo& memo = record.step;
    const unsigned tables = ConfigDataTemplateXml<AchievementCondition>::generation();
    // The memo holds only while both the table generation and the record's step are unchanged. A
    // reload therefore cannot leave a stale row in use, and code that changes conditionId need not
    // reset anything. A null row is remembered as well.
    if (memo.tables == tables && memo.conditionId == record.conditionId) return memo.row;
    const AchievementCondition* row = nullptr;
    // Kept apart from row, so that a step found in the chain with a null row is not looked up a
    // second time.
    bool inChain = false;
    for (const ConfigRef<AchievementCondition>& step : record.conditions) {
        if (step.key() != record.conditionId) continue;
        row = step.get();
        inChain = true;
        break;
    }
    // A step outside the chain is still resolved from the table, but advance will not move a
    // record that stands on one.
    if (!inChain) row = getAchievementCondition(record.conditionId);
    memo.conditionId = record.conditionId;
    memo.tables = tables;
    memo.row = row;
    memo.num = row ? toInt(row->num) : 0;
    return row;
}

int AchievementModel::getProgress(const AchievementData& record, const std::string* conditionId) const {
    return Reading(*this).progress(record, conditionId);
}

// Needs no Reading, as no player state is involved. currentCondition refreshes the table and fills
// record.step before num is read.
int AchievementModel::getTarget(const AchievementData& record) {
    const AchievementCondition* step = currentCondition(record);
    if (!step) return 0;
    return isChapterAchievement(record.taskType) ? 1 : record.step.num;
}

float AchievementModel::getRatio(const AchievementData& record) const { return Reading(*this).ratio(record); }

bool AchievementModel::isAchieve(const AchievementData& record) const { return Reading(*this).isAchieve(record); }

bool AchievementModel::isExistCompleteAchievement() const {
    // One Reading serves the whole search, so a counter shared by several records is fetched once.
    const Reading now(*this);
    return std::any_of(_records.begin(), _records.end(),
                       [&now](const AchievementData* record) { return now.isAchieve(*record); });
}

std::vector<AchievementData*>& AchievementModel::getAchievementList() {
    // Claimability and the id's number are computed once per record, not per comparison: the
    // first reads the player state (once for all records), the second parses text.
    struct Key {
        bool claimable;
        int id;
        AchievementData* record;
    };
    const Reading now(*this);
    std::vector<Key> keys;
    keys.reserve(_records.size());
    for (AchievementData* record : _records) keys.push_back({now.isAchieve(*record), toInt(record->id), record});
    // Claimable records come first, then ids in numeric order, so that 2 precedes 10, which a text
    // comparison would reverse.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.claimable != b.claimable) return a.claimable;
        return a.id < b.id;
    });
    // The model's own list is reordered and returned by reference. _byId is unaffected, since the
    // records themselves do not move.
    for (size_t i = 0; i < keys.size(); ++i) _records[i] = keys[i].record;
    return _records;
}

// In a chain of 101 and 102, 101 leads to 102 and 102 to "0", which marks the achievement as
// finished. The first test makes a late or repeated reply harmless to a record that has already
// moved on.
void AchievementModel::advance(AchievementData& record, const std::string& conditionId) {
    if (record.conditionId != conditionId) return;
    for (size_t i = 0; i < record.conditions.size(); ++i) {
        if (record.conditions[i].key() != conditionId) continue;
        record.conditionId = i + 1 < record.conditions.size() ? record.conditions[i + 1].key() : "0";
        return;
    }
}

void AchievementModel::sendgetAward(const std::string& id) {
    const AchievementData* record = getDataById(id);
    if (!record || record->conditionId == "0") return;
    // Copied, because the record may advance or be rebuilt before the reply. For the same reason
    // the callback carries the id and looks the record up again instead of holding a pointer.
    const std::string conditionId = record->conditionId;
    engine::ValueMap taskMap{{id, engine::Value(toInt(conditionId))}};
    claim_command::send("rvchrw", {{"task_map", engine::Value(std::move(taskMap))}},
                        [id, conditionId](int rt, const engine::JsonNode* data) {
                            morvaxen::Singleton<AchievementModel>::getInstance()->ongetAward(rt, data, id, conditionId);
                        });
}

void AchievementModel::ongetAward(int rt, const engine::JsonNode* data, const std::string& id,
                                  const std::string& conditionId) {
    // On failure the step is left as it was, so it can be claimed again.
    if (rt != 0) return;
    // The record may be gone after clearData; the reward below is applied regardless.
    if (AchievementData* record = getDataById(id)) {
        QuillmereHelper::trackSingleEvent({"achievements", conditionId, "0"});
        advance(*record, conditionId);
    }
    claim_command::applyReward(data, "EVENT_GETACHIEVEMENTAWARD");
    claim_command::trackRewards(data, kRewardWay);
}

void AchievementModel::sendgetAllAward() {
    engine::ValueMap taskMap;
    std::map<std::string, std::string> sent;
    for (const AchievementData* record : _records) {
        // Passes over records whose current step is not in their chain, such as those finished
        // with "0". Ids are compared as numbers, the form in which they are sent.
        const bool inChain = std::any_of(record->conditions.begin(), record->conditions.end(),
                                         [record](const ConfigRef<AchievementCondition>& step) {
                                             return toInt(step.key()) == toInt(record->conditionId);
                                         });
        if (!inChain || !isAchieve(*record)) continue;
        taskMap.emplace(record->id, engine::Value(toInt(record->conditionId)));
        // The request carries numbers, while advance compares text, so the original ids are kept
        // for the reply.
        sent.emplace(record->id, record->conditionId);
    }
    // With nothing to claim, no request goes out and no reward event follows.
    if (sent.empty()) return;
    claim_command::send("rvchrw", {{"task_map", engine::Value(std::move(taskMap))}},
                        [sent](int rt, const engine::JsonNode* data) {
                            morvaxen::Singleton<AchievementModel>::getInstance()->ongetAllAward(rt, data, sent);
                        });
}

void AchievementModel::ongetAllAward(int rt, const engine::JsonNode* data,
                                     const std::map<std::string, std::string>& sent) {
    if (rt != 0) return;
    for (const auto& [id, conditionId] : sent) {
        // Each record is checked on its own: one that is gone or has moved on since the request is
        // skipped, and the others still advance.
        if (AchievementData* record = getDataById(id)) advance(*record, conditionId);
    }
    // Applied once for the whole batch, not per record.
    claim_command::applyReward(data, "EVENT_GETACHIEVEMENTAWARD");
    claim_command::trackRewards(data, kRewardWay);
}
