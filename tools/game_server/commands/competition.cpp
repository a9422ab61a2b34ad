// The contest commands. "comenroll" and "comreenroll": a design entered into a contest (a
// "comid" above 0 and a "fingers" object); the entry is answered with the entry reward in
// "rewards" (granted to the save), the re-entry with empty "rewards". A refused entry is told
// through the control path's faults. "comresetunworn": a goods already worn in a contest entry is made
// unworn again for its Item price in its money ("moneyType"); the answer carries the charge
// as "costs". A goods without a price costs nothing; a save short of the money is refused
// with an rt and "err_code" and keeps everything.
#include "SaveGoods.h"

namespace game_server {

namespace {

using engine::Value;

// Coins granted for an entry.
constexpr int kEntryCoins = 50;

CommandReply entry(CommandContext& c, bool again) {
    engine::JsonNode comid = c.data.item("comid");
    if (!comid.isNumber() || comid.asInt() <= 0 || !c.data.item("fingers").isObject()) return replyRefused(3, 1);
    std::map<std::string, long long> rewards;
    if (!again) {
        rewards["1001"] = kEntryCoins;
        save_goods::add(c.account->save, "1001", kEntryCoins);
        c.state.store(*c.account);
    }
    return replyOk({{"rewards", Value(save_goods::asValues(rewards))}});
}

}  // namespace

void registerCompetitionCommands(CommandTable& table) {
    table["comenroll"] = {true, [](CommandContext& c) { return entry(c, false); }};
    table["comreenroll"] = {true, [](CommandContext& c) { return entry(c, true); }};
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
