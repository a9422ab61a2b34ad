// Level and experience, and the questionnaire command.
#include "data/GameData.h"

#include "config/ProgressTables.h"
#include "data/DataEvents.h"
#include "data/ItemModel.h"
#include "network/ChatByNet.h"
#include "sdks/appsflyer/AppsflyerHelper.h"
#include "sdks/quillmere/QuillmereHelper.h"

#include "engine/data/JsonTree.h"

#include <algorithm>
#include <climits>

namespace {

// Moves the player through experience levels and handles the questionnaire exchange. The two
// walks, upward and downward, change nothing themselves: they return a level and the experience
// held in it. changeExp takes the upward result, hands a new level to changeLevel and then stores
// the experience, so both events go out from there. The questionnaire command sends an age, and
// the reply handler stores it and adds the reward. Sums are kept in long long and clamped only
// when returned, so a huge gain cannot wrap around.
int clampToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

}  // namespace

std::pair<int, int> GameData::getNewLevelAndExp(int n, int level) const {
    const int lastLevel = Experience::maxLevel();
    long long gain = n;
    int current = level;
    // Experience already collected in `current`: the player's own in the current level,
    // none in a level the walk enters.
    long long collected = 0;
    // Passing -1 or the player's own level counts the experience already held; a walk from another
    // level starts at zero.
    if (level == -1 || level == _player.level) {
        current = _player.level;
        collected = _player.exp;
    }
    while (true) {
        const Experience* row = Experience::forLevel(current);
        if (!row) {
            // No row for this level: the walk stops here and keeps what it holds.
            return {current, clampToInt(collected + gain)};
        }
        const long long rest = row->exp - collected;
        if (current >= lastLevel) {
            // The last level: the experience grows up to the level's "exp" and stays there.
            return {current, clampToInt(std::min<long long>(collected + gain, std::max(row->exp, 0)))};
        }
        // A gain equal to the rest still enters the next level. With 80 of 100 collected, a gain
        // of 50 leaves 30 for the next level, while a gain of 20 gives that level with 0.
        if (gain < rest) return {current, clampToInt(collected + gain)};
        gain -= rest;
        collected = 0;
        ++current;
    }
}

std::pair<int, int> GameData::getOldLevelAndExp(int n, int level) const {
    long long remaining = n;
    int current = level;
    long long held = 0;
    if (level == -1 || level == _player.level) {
        current = _player.level;
        held = _player.exp;
    } else {
        const Experience* row = Experience::forLevel(current);
        if (!row) return {current, clampToInt(-remaining)};
        // Another level is taken as full, so the walk down starts from the whole "exp" of its row.
        held = row->exp;
    }
    while (current > 1 && held < remaining) {
        const Experience* below = Experience::forLevel(current - 1);
        // A level below without a row: the walk stops where it is.
        if (!below) break;
        // Undoes the upward walk: with 30 held and 50 to take, 20 remain for the level below, and
        // if that one holds 100 the result is 80 there.
        remaining -= held;
        --current;
        held = below->exp;
    }
    return {current, clampToInt(held - remaining)};
}

void GameData::changeExp(int n) {
    const std::pair<int, int> reached = getNewLevelAndExp(n, -1);
    // The level goes first, so "LevelChanged" listeners still find the old experience;
    // "ExpChanged" follows once both values are stored.
    if (reached.first != _player.level) changeLevel(reached.first);
    _player.exp = reached.second;
    data_events::dispatch("ExpChanged");
}

void GameData::changeLevel(int level) {
    const int oldLevel = _player.level;
    touch();
    _player.level = level;
    morvaxen::Singleton<ItemModel>::getInstance()->checkUnlockItemByLv(level);
    // A level without a row leaves the energy limit as it was.
    if (const Experience* row = Experience::forLevel(level)) _systemData.energyMax = row->energy;
    QuillmereHelper::trackSingleEvent({"roleLevelUp", std::to_string(level)});
    AppsflyerHelper::trackLevelUpEvent(level);
    // The event carries the level that was left; the new one is already in the player data.
    data_events::dispatchNumber("LevelChanged", oldLevel);
}

void GameData::sendQuestionnaire(int age) {
    engine::ValueMap params{{"age", engine::Value(age)}};
    morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage(
        "questionnaire", params,
        [age](int code, void* data) {
            engine::JsonNode* reply = static_cast<engine::JsonNode*>(data);
            morvaxen::Singleton<GameData>::getInstance()->onQuestionnaire(code, reply ? *reply : engine::JsonNode(), age);
        },
        true, NetworkData(), true);
}

void GameData::onQuestionnaire(int code, const engine::JsonNode& data, int age) {
    if (code != 0) return;
    setAge(age);
    engine::JsonNode reward = data.item("reward");
    // Both the age and the goods are in place before the event, whose pointer refers to a local
    // node: a listener that needs the reward later has to copy it.
    changeOwnGoods(reward, false);
    data_events::dispatch("EVENT_QUESTIONNAIRESUCC", reward.isPresent() ? &reward : nullptr);
}
