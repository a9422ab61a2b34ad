// The story-stage commands: a design or story clear, a sweep of a three-star stage and the
// developer pass. Each play takes the stage's "eng" of energy; a design's score follows the
// rule in PROTOCOL.md, its stars the stage's "starScore1".."starScore3".
#include "../GameServer.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace game_server {

namespace {

using engine::Value;
using engine::ValueMap;

constexpr int kMaxSweeps = 10;
constexpr int kPointsPerItem = 10;
constexpr int kTotalScore = 100;

int& goods(Save& save, const std::string& id) { return save.goods[id]; }

void grant(Save& save, ValueMap& rewards, const std::string& id, int num) {
    if (id == "1003") {
        save.exp = static_cast<int>(std::min<long long>(static_cast<long long>(save.exp) + num, INT_MAX));
    } else {
        int& count = goods(save, id);
        count = static_cast<int>(std::min<long long>(static_cast<long long>(count) + num, INT_MAX));
    }
    auto it = rewards.find(id);
    if (it == rewards.end()) {
        rewards.emplace(id, Value(num));
    } else {
        it->second = Value(it->second.asInt() + num);
    }
}

// One play's pay: the fixed rewards, each random reward by its chance, the three-star
// reward by its chance when the play has three stars.
void pay(GameServer& server, Save& save, const StageRow& stage, int star, ValueMap& rewards) {
    for (const auto& [id, num] : stage.fixed) grant(save, rewards, id, num);
    for (const StageRow::Chance& chance : stage.random) {
        if (server.roll(chance.percent)) grant(save, rewards, chance.id, chance.num);
    }
    if (star >= 3 && !stage.threeStar.id.empty() && server.roll(stage.threeStar.percent)) {
        grant(save, rewards, stage.threeStar.id, stage.threeStar.num);
    }
}

// The stage named by "stage" (an int), or null.
const StageRow* stageOf(CommandContext& c, std::string& id) {
    engine::JsonNode stage = c.data.item("stage");
    if (!stage.isNumber() || stage.asInt() <= 0) return nullptr;
    id = std::to_string(stage.asInt());
    const auto& stages = c.server.prices().stages;
    const auto it = stages.find(id);
    return it == stages.end() ? nullptr : &it->second;
}

bool isItem(const engine::JsonNode& value) {
    return (value.isString() && *value.asCString("")) || (value.isNumber() && value.asDouble() != 0);
}

// Items of a design map: members whose value is a non-empty text or a number other than 0,
// and in members that are the game's records the goods they name: a finger's polish
// ("nailcolor") and pattern ("textureid"; its colour and the nail shape are no goods of their
// own), a sticker's or jewel's "itemid", a theme entry's "item_id".
int designItems(const engine::JsonNode& map) {
    static const char* const kGoodsKeys[] = {"nailcolor", "textureid", "itemid", "item_id"};
    int items = 0;
    for (engine::JsonNode member : map) {
        if (member.isObject()) {
            for (const char* key : kGoodsKeys) items += isItem(member.item(key)) ? 1 : 0;
        } else if (isItem(member)) {
            ++items;
        }
    }
    return items;
}

int starsOf(const StageRow& stage, int score) {
    int star = 0;
    for (int i = 0; i < 3; ++i) {
        if (score >= stage.starScore[i]) star = i + 1;
    }
    return star;
}

// Takes the play's energy; false when the save lacks it.
bool takeEnergy(Save& save, int eng) {
    int& energy = goods(save, "1004");
    if (energy < eng) return false;
    energy -= eng;
    return true;
}

CommandReply designClear(CommandContext& c, int fightType, int items) {
    std::string id;
    const StageRow* stage = stageOf(c, id);
    if (!stage || stage->fightType != fightType || !c.data.item("collection").isString()) {
        return replyRefused(3, 1);
    }
    Save& save = c.account->save;
    if (!takeEnergy(save, stage->eng)) return replyRefused(2, 3);
    const int score = std::min(kTotalScore, items * kPointsPerItem);
    const int star = starsOf(*stage, score);
    ValueMap kinds;
    if (stage->styles.empty()) {
        kinds.emplace("picture", Value(score));
    } else {
        for (const auto& [style, coe] : stage->styles) kinds.emplace(style, Value(static_cast<int>(std::lround(score * coe))));
    }
    ValueMap rewards;
    if (star > 0) pay(c.server, save, *stage, star, rewards);
    Save::Stage& record = save.stages[id];
    record.star = std::max(record.star, star);
    std::string& best = save.bestDesigns[id];
    if (score >= record.score || best.empty()) best = c.data.item("collection").asString("");
    record.score = std::max(record.score, score);
    c.state.store(*c.account);
    return replyOk({{"star", Value(star)},
                    {"score", Value(score)},
                    {"total_score", Value(kTotalScore)},
                    {"kind_score", Value(std::move(kinds))},
                    {"stamina", Value(goods(save, "1004"))},
                    {"rewards", Value(std::move(rewards))}});
}

}  // namespace

void registerStageCommands(CommandTable& table) {
    table["stagepicclear"] = {true, [](CommandContext& c) {
        if (!c.data.item("fingers").isObject()) return replyRefused(3, 1);
        const int items = designItems(c.data.item("fingers")) + designItems(c.data.item("sticks")) +
                          designItems(c.data.item("jewels"));
        return designClear(c, 1, items);
    }};
    table["stageproclear"] = {true, [](CommandContext& c) {
        if (!c.data.item("pro_items_map").isObject()) return replyRefused(3, 1);
        return designClear(c, 2, designItems(c.data.item("pro_items_map")));
    }};
    // The best design the server holds for the stage ("" before any design clear).
    table["getbestsuit"] = {true, [](CommandContext& c) {
        std::string id;
        if (!stageOf(c, id)) return replyRefused(3, 1);
        const auto best = c.account->save.bestDesigns.find(id);
        const std::string collection = best == c.account->save.bestDesigns.end() ? "" : best->second;
        return replyOk({{"collection", Value(collection)}});
    }};
    table["stageplayclear"] = {true, [](CommandContext& c) {
        std::string id;
        const StageRow* stage = stageOf(c, id);
        if (!stage || stage->stageType != 3) return replyRefused(3, 1);
        Save& save = c.account->save;
        if (!takeEnergy(save, stage->eng)) return replyRefused(2, 3);
        ValueMap rewards;
        pay(c.server, save, *stage, 3, rewards);
        save.stages[id].star = 3;
        c.state.store(*c.account);
        return replyOk({{"star", Value(3)},
                        {"stamina", Value(goods(save, "1004"))},
                        {"rewards", Value(std::move(rewards))}});
    }};
    table["stagesweep"] = {true, [](CommandContext& c) {
        std::string id;
        const StageRow* stage = stageOf(c, id);
        engine::JsonNode sweeps = c.data.item("sweepnum");
        if (!stage || !sweeps.isNumber() || sweeps.asInt() < 1 || sweeps.asInt() > kMaxSweeps) {
            return replyRefused(3, 1);
        }
        Save& save = c.account->save;
        const auto record = save.stages.find(id);
        if (record == save.stages.end() || record->second.star < 3) return replyRefused(3, 1);
        const int count = sweeps.asInt();
        if (!takeEnergy(save, stage->eng * count)) return replyRefused(2, 3);
        ValueMap rewards;
        for (int i = 0; i < count; ++i) pay(c.server, save, *stage, 3, rewards);
        c.state.store(*c.account);
        return replyOk({{"stamina", Value(goods(save, "1004"))}, {"rewards", Value(std::move(rewards))}});
    }};
    table["gm_stage_clear"] = {true, [](CommandContext& c) {
        std::string id;
        const StageRow* stage = stageOf(c, id);
        if (!c.server.developerMode() || !stage) return replyRefused(3, 1);
        Save::Stage& record = c.account->save.stages[id];
        if (record.star < 1) record.star = 3;
        c.state.store(*c.account);
        return replyOk();
    }};
}

}  // namespace game_server
