// The player commands: the questionnaire, the energy sync, buying and making goods. Prices
// come from the pack's ItemBuy and ItemMake tables; a save short of the goods is refused
// with an rt and "err_code" and keeps everything.
#include "../GameServer.h"

#include <climits>

namespace game_server {

namespace {

using engine::Value;
using engine::ValueMap;

constexpr int kMaxPieces = 999;
constexpr int kQuestionnaireDiamonds = 10;

CommandReply ok(ValueMap data = {}) { return replyOk(std::move(data)); }
CommandReply refused(int rt, int errCode) { return replyRefused(rt, errCode); }

// The error row of a goods the save lacks.
int lackCode(const std::string& id) {
    if (id == "1001") return 4;
    if (id == "1002") return 5;
    if (id == "1004") return 3;
    if (id == "1006") return 6;
    return 8;
}

int owned(const Save& save, const std::string& id) {
    auto it = save.goods.find(id);
    return it == save.goods.end() ? 0 : it->second;
}

void add(Save& save, const std::string& id, long long n) {
    long long total = static_cast<long long>(owned(save, id)) + n;
    save.goods[id] = static_cast<int>(std::max(0LL, std::min<long long>(total, INT_MAX)));
}

// Applies costs and gains when the save holds every cost; otherwise the refusal.
bool pay(Save& save, const std::map<std::string, long long>& costs, int& errCode) {
    for (const auto& [id, n] : costs) {
        if (owned(save, id) < n) {
            errCode = lackCode(id);
            return false;
        }
    }
    for (const auto& [id, n] : costs) add(save, id, -n);
    return true;
}

ValueMap asValues(const std::map<std::string, long long>& counts) {
    ValueMap out;
    for (const auto& [id, n] : counts) out.emplace(id, Value(static_cast<int>(n)));
    return out;
}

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
