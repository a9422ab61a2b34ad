// The contest commands. "comresetunworn": a goods already worn in a contest entry is made
// unworn again for its Item price in its money ("moneyType"); the answer carries the charge
// as "costs". A goods without a price costs nothing; a save short of the money is refused
// with an rt and "err_code" and keeps everything.
#include "SaveGoods.h"

namespace game_server {

namespace {

using engine::Value;

}  // namespace

void registerCompetitionCommands(CommandTable& table) {
    table["comresetunworn"] = {true, [](CommandContext& c) {
        engine::JsonNode item = c.data.item("item");
        if (!item.isNumber() || item.asInt() <= 0) return replyRefused(3, 1);
        std::map<std::string, long long> costs;
        auto price = c.server.prices().item.find(std::to_string(item.asInt()));
        if (price != c.server.prices().item.end()) costs[price->second.money] = price->second.price;
        Save& save = c.account->save;
        int errCode = 0;
        if (!save_goods::pay(save, costs, errCode)) return replyRefused(2, errCode);
        c.state.store(*c.account);
        return replyOk({{"costs", Value(save_goods::asValues(costs))}});
    }};
}

}  // namespace game_server
