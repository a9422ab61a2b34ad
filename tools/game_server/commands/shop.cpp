// The shop's commands: buying goods ("buy", the shop and the drawings) and making a
// decoration from a drawing ("makeItem", the studio). Prices come from the pack's ItemBuy and
// ItemMake tables, never from the request, and are charged against the goods the server keeps
// in the save: a save short of any cost is refused whole with an rt and "err_code" and keeps
// everything.
#include "SaveGoods.h"

namespace game_server {

namespace {

using engine::Value;
using engine::ValueMap;
using save_goods::add;
using save_goods::asValues;
using save_goods::owned;
using save_goods::pay;

// The most pieces one request buys or makes.
constexpr int kMaxPieces = 999;

CommandReply ok(ValueMap data = {}) { return replyOk(std::move(data)); }
CommandReply refused(int rt, int errCode) { return replyRefused(rt, errCode); }

}  // namespace

void registerShopCommands(CommandTable& table) {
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
        const std::string drawing = std::to_string(id.asInt());
        auto recipe = c.server.prices().make.find(drawing);
        int pieces = num.asInt();
        if (recipe == c.server.prices().make.end() || pieces < 1 || pieces > kMaxPieces) return refused(3, 8);
        Save& save = c.account->save;
        // Only a player who owns the drawing makes from it.
        if (owned(save, drawing) < 1) return refused(3, 8);
        std::map<std::string, long long> costs;
        for (const auto& [good, n] : recipe->second.costs) costs[good] += static_cast<long long>(n) * pieces;
        int errCode = 0;
        if (!pay(save, costs, errCode)) return refused(2, errCode);
        add(save, recipe->second.item, pieces);
        c.state.store(*c.account);
        return ok({{"rewards", Value(ValueMap{{recipe->second.item, Value(pieces)}})},
                   {"costs", Value(asValues(costs))}});
    }};
}

}  // namespace game_server
