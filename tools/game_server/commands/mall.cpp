// "mallbuy": one row of the mall's IAP table bought with game currency or a rewarded video,
// {"channel", "bid": the row key (an int), "stamina": the client's energy (not trusted)}.
//   "Kind" 2 (rewarded video, the key is the ad kind): at most three rewards per ad period;
//            the periods begin at 05:00, 13:00 and 21:00 UTC; a fourth is refused (rt 3,
//            err_code 8).
//   "Kind" 3 (energy): priced by the Energy tier of the day's purchase ordinal (days turn at
//            05:00 UTC; an ordinal past the last tier pays the last tier's price).
//   "Kind" 4 (other goods): "Price" in "1001" ("PriceType" 1) or "1002" (2); another
//            "PriceType" is refused (rt 3, err_code 8).
// The price is checked against the goods the server keeps for the player (short: rt 2 and
// the lacking goods' err_code, nothing changed). Answer: "rewards" and "costs" (goods id ->
// count), "stamina" (the energy now) and "stamina_cnt" (energy bought today). Gem packs
// ("Kind" 1) are store products and refused here.
#include "SaveGoods.h"

#include <tinyxml2.h>

#include <mutex>

namespace game_server {

namespace {

using engine::Value;
using engine::ValueMap;

constexpr int64_t kDayTurn = 5 * 3600;
constexpr int64_t kDaySeconds = 86400;
constexpr int64_t kAdPeriodSeconds = 8 * 3600;  // 05:00, 13:00, 21:00 UTC
constexpr int kAdViews = 3;

struct MallRow {
    int kind = 0;
    std::string goods;
    int num = 0;
    int priceType = 0;
    int price = 0;
};
struct EnergyTier {
    std::string money;
    int price = 0;
};
struct MallTables {
    std::map<std::string, MallRow> rows;
    std::map<int, EnergyTier> energy;  // by purchase ordinal
};

// Read once per pack folder (servers in one process may use different packs).
const MallTables& tablesOf(const std::string& resourcesDir) {
    static std::mutex lock;
    static std::map<std::string, MallTables> cache;
    std::lock_guard<std::mutex> guard(lock);
    auto found = cache.find(resourcesDir);
    if (found != cache.end()) return found->second;
    MallTables& tables = cache[resourcesDir];
    tinyxml2::XMLDocument iap;
    if (!resourcesDir.empty() &&
        iap.LoadFile((resourcesDir + "/configXml/IAP.xml").c_str()) == tinyxml2::XML_SUCCESS) {
        for (auto* row = iap.RootElement() ? iap.RootElement()->FirstChildElement("IAP") : nullptr; row;
             row = row->NextSiblingElement("IAP")) {
            const char* key = row->Attribute("Key");
            if (!key || !*key) continue;
            MallRow out;
            out.kind = row->IntAttribute("Kind", 0);
            const int goods = row->IntAttribute("ItemId", 0);
            out.goods = goods > 0 ? std::to_string(goods) : std::string();
            out.num = std::max(0, row->IntAttribute("ItemNum", 0));
            out.priceType = row->IntAttribute("PriceType", 0);
            out.price = std::max(0, row->IntAttribute("Price", 0));
            tables.rows[key] = out;
        }
    }
    tinyxml2::XMLDocument energy;
    if (!resourcesDir.empty() &&
        energy.LoadFile((resourcesDir + "/configXml/Energy.xml").c_str()) == tinyxml2::XML_SUCCESS) {
        for (auto* row = energy.RootElement() ? energy.RootElement()->FirstChildElement("Energy") : nullptr; row;
             row = row->NextSiblingElement("Energy")) {
            const int ordinal = row->IntAttribute("Key", 0);
            const int money = row->IntAttribute("type", 0);
            if (ordinal < 1 || money < 1) continue;
            tables.energy[ordinal] = {std::to_string(money), std::max(0, row->IntAttribute("num", 0))};
        }
    }
    return tables;
}

int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : (a - b + 1) / b; }

CommandReply answer(CommandContext& c, const std::map<std::string, long long>& gains,
                    const std::map<std::string, long long>& costs) {
    Save& save = c.account->save;
    for (const auto& [id, n] : gains) save_goods::add(save, id, n);
    c.state.store(*c.account);
    return replyOk({{"rewards", Value(save_goods::asValues(gains))},
                    {"costs", Value(save_goods::asValues(costs))},
                    {"stamina", Value(save_goods::owned(save, "1004"))},
                    {"stamina_cnt", Value(save.energyBought)}});
}

CommandReply mallBuy(CommandContext& c) {
    const engine::JsonNode bid = c.data.item("bid");
    if (!bid.isNumber()) return replyRefused(3, 1);
    const MallTables& tables = tablesOf(c.server.resourcesDir());
    const auto found = tables.rows.find(std::to_string(bid.asInt()));
    if (found == tables.rows.end() || found->second.goods.empty() || found->second.num < 1) return replyRefused(3, 8);
    const std::string& key = found->first;
    const MallRow& row = found->second;
    Save& save = c.account->save;
    const int64_t now = c.server.nowSeconds();
    std::map<std::string, long long> gains{{row.goods, row.num}}, costs;
    int errCode = 0;
    switch (row.kind) {
        case 2: {
            Save::AdViews& views = save.adViews[key];
            const int64_t period = floorDiv(now - kDayTurn, kAdPeriodSeconds);
            if (views.period != period) views = {period, 0};
            if (views.count >= kAdViews) return replyRefused(3, 8);
            ++views.count;
            return answer(c, gains, costs);
        }
        case 3: {
            if (tables.energy.empty()) return replyRefused(3, 8);
            const int64_t day = floorDiv(now - kDayTurn, kDaySeconds);
            if (save.energyDay != day) {
                save.energyDay = day;
                save.energyBought = 0;
            }
            const int ordinal = save.energyBought + 1;
            auto tier = tables.energy.upper_bound(ordinal);
            tier = tier == tables.energy.begin() ? tier : std::prev(tier);
            costs[tier->second.money] += tier->second.price;
            if (!save_goods::pay(save, costs, errCode)) return replyRefused(2, errCode);
            ++save.energyBought;
            return answer(c, gains, costs);
        }
        case 4: {
            if (row.priceType != 1 && row.priceType != 2) return replyRefused(3, 8);
            costs[row.priceType == 2 ? "1002" : "1001"] += row.price;
            if (!save_goods::pay(save, costs, errCode)) return replyRefused(2, errCode);
            return answer(c, gains, costs);
        }
        default:
            return replyRefused(3, 8);
    }
}

}  // namespace

void registerMallCommands(CommandTable& table) { table["mallbuy"] = {true, mallBuy}; }

}  // namespace game_server
