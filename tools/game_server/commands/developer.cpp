// The developer panel's commands: goods, energy and a level for the signed-in account.
#include "../GameServer.h"

#include <algorithm>
#include <climits>

namespace game_server {

namespace {

using engine::Value;
using engine::ValueMap;

CommandReply ok(ValueMap data = {}) { return replyOk(std::move(data)); }
CommandReply refused(int rt, int errCode) { return replyRefused(rt, errCode); }

// An id the save does not hold yet is added with a count of 0, so callers can read and write it
// directly.
int& goods(Save& save, const std::string& id) { return save.goods[id]; }

}  // namespace

void registerDeveloperCommands(CommandTable& table) {
    table["gm_getitem"] = {true, [](CommandContext& c) {
        engine::JsonNode item = c.data.item("item");
        engine::JsonNode quantity = c.data.item("quantity");
        if (!item.isNumber() || !quantity.isNumber() || item.asInt() <= 0 || quantity.asInt() < 1 ||
            quantity.asInt() > 1000000) {
            return refused(3, 1);
        }
        std::string id = std::to_string(item.asInt());
        int& count = goods(c.account->save, id);
        // The sum is made in long long and capped at INT_MAX, since an int would overflow:
        // 2147483000 + 1000 is kept as 2147483647. The reply still names the quantity asked for.
        count = static_cast<int>(std::min<long long>(static_cast<long long>(count) + quantity.asInt(), INT_MAX));
        c.state.store(*c.account);
        return ok({{"rewards", Value(ValueMap{{id, Value(quantity.asInt())}})}});
    }};
    table["gm_addstamina"] = {true, [](CommandContext& c) {
        Save& save = c.account->save;
        // Energy is kept among the goods as id "1004". It is set to the maximum, not added to, so
        // a count above staminaMax comes down to it.
        goods(save, "1004") = save.staminaMax;
        c.state.store(*c.account);
        return ok({{"stamina", Value(save.staminaMax)}});
    }};
    table["gm_getlevel"] = {true, [](CommandContext& c) {
        engine::JsonNode level = c.data.item("level");
        if (!level.isNumber() || level.asInt() < 1 || level.asInt() > 999) return refused(3, 1);
        c.account->save.level = level.asInt();
        // Experience starts again from 0, so none gathered at the old level carries over to the
        // new one.
        c.account->save.exp = 0;
        c.state.store(*c.account);
        return ok({{"level", Value(level.asInt())}});
    }};
}

}  // namespace game_server
