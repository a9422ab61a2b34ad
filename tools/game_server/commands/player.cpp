// The player commands: the questionnaire, the energy sync, buying and making goods. Prices
// come from the pack's ItemBuy and ItemMake tables; a save short of the goods is refused
// with an rt and "err_code" and keeps everything.
#include "SaveGoods.h"

#include <climits>

namespace game_server {

namespace {

using engine::Value;
using engine::ValueMap;
using save_goods::add;
using save_goods::asValues;
using save_goods::owned;
using save_goods::pay;

constexpr int kMaxPieces = 999;
constexpr int kQuestionnaireDiamonds = 10;

CommandReply ok(ValueMap data = {}) { return replyOk(std::move(data)); }
CommandReply refused(int rt, int errCode) { return replyRefused(rt, errCode); }

}  // namespace

void registerPlayerCommands(CommandTable& table) {
    table["questionnaire"] = {true, [](CommandContext& c) {
        engine::JsonNode age = c.data.item("age");
        if (!age.isNumber() || age.asInt() < 1 || age.asInt() > 150) return refused(3, 1);
        Save& save = c.account->save;
        save.age = age.asInt();
        ValueMap reward;
        if (!save.questionnaireDone) {
            save.questionnaireDone = true;
            add(save, "1002", kQuestionnaireDiamonds);
            reward.emplace("1002", Value(kQuestionnaireDiamonds));
        }
        c.state.store(*c.account);
        return ok({{"reward", Value(std::move(reward))}});
    }};
    table["updatestamin"] = {true, [](CommandContext& c) {
        return ok({{"stamina", Value(owned(c.account->save, "1004"))}});
    }};
    table["buy"] = {true, [](CommandContext& c) {
        engine::JsonNode items = c.data.item("items_map");
        if (!items.isObject() || items.size() == 0) return refused(3, 1);
        std::map<std::string, long long> costs, gains;
        for (engine::JsonNode item : items) {
            auto price = c.server.prices().buy.find(item.name());
            int pieces = item.isNumber() ? item.asInt() : 0;
            if (price == c.server.prices().buy.end() || pieces < 1 || pieces > kMaxPieces) return refused(3, 8);
            costs[price->second.money] += static_cast<long long>(price->second.price) * pieces;
            gains[item.name()] += pieces;
        }
        Save& save = c.account->save;
        int errCode = 0;
        if (!pay(save, costs, errCode)) return refused(2, errCode);
        for (const auto& [id, n] : gains) add(save, id, n);
        c.state.store(*c.account);
        return ok({{"items_map", Value(asValues(gains))}, {"costs", Value(asValues(costs))}});
    }};
    table["makeItem"] = {true, [](CommandContext& c) {
        engine::JsonNode id = c.data.item("id");
        engine::JsonNode num = c.data.item("num");
        if (!id.isNumber() || !num.isNumber()) return refused(3, 1);
        auto recipe = c.server.prices().make.find(std::to_string(id.asInt()));
        int pieces = num.asInt();
        if (recipe == c.server.prices().make.end() || pieces < 1 || pieces > kMaxPieces) return refused(3, 8);
        std::map<std::string, long long> costs;
        for (const auto& [good, n] : recipe->second.costs) costs[good] += static_cast<long long>(n) * pieces;
        Save& save = c.account->save;
        int errCode = 0;
        if (!pay(save, costs, errCode)) return refused(2, errCode);
        add(save, recipe->second.item, pieces);
        c.state.store(*c.account);
        return ok({{"rewards", Value(ValueMap{{recipe->second.item, Value(pieces)}})},
                   {"costs", Value(asValues(costs))}});
    }};
}

}  // namespace game_server
