// The purchase commands: the store purchases' validations ("cashbuyg", "cashbuya" for a
// product, "cashgiftg", "cashgifta" for a real-money package) and the currency packages
// ("giftbuy"). A receipt (the store's purchase token) is granted once per account; a second
// validation of it is refused (rt 3, err_code 9). The "sandbox" control mark makes every
// validation answer "sandbox": 1 (a test purchase the client does not track).
#include "SaveGoods.h"

#include <tinyxml2.h>

namespace game_server {

namespace {

using engine::Value;
using engine::ValueMap;

// Sums entries that share an id, because a product may list the same goods twice, as item and as
// bonus: {"1001", 5} and {"1001", 3} give "1001": 8. A plain emplace would keep only the 5.
ValueMap goodsValue(const std::vector<std::pair<std::string, int>>& goods) {
    ValueMap out;
    for (const auto& [id, n] : goods) {
        auto it = out.find(id);
        const int before = it == out.end() ? 0 : it->second.asInt();
        out[id] = Value(before + n);
    }
    return out;
}

// Adds pair by pair, so repeated ids add up in the save just as goodsValue adds them up in the
// reply.
void grant(Save& save, const std::vector<std::pair<std::string, int>>& goods) {
    for (const auto& [id, n] : goods) save_goods::add(save, id, n);
}

// A validation's checks: the receipt is new, the store key is the product's.
bool receiptTaken(Save& save, const std::string& receipt) {
    // Not a pure test: a new receipt is recorded by the insert itself. Call it last, after every
    // check that can refuse, or a refused request would use up the receipt. An empty receipt
    // counts as taken.
    return receipt.empty() || !save.purchaseTokens.insert(receipt).second;
}

// The last step of both validations, reached only once the receipt is recorded. The single store
// writes the receipt, any package count and the goods together; the energy in the reply is read
// after the grant.
CommandReply validated(CommandContext& c, const std::vector<std::pair<std::string, int>>& goods) {
    grant(c.account->save, goods);
    c.state.store(*c.account);
    return replyOk({{"rewards", Value(goodsValue(goods))},
                    {"sandbox", Value(c.server.sandbox() ? 1 : 0)},
                    {"stamina", Value(save_goods::owned(c.account->save, "1004"))}});
}

// Checks run from the cheapest to the one with an effect: "pid" is a number, the product exists
// under that key, the client's "product" equals its store key, and only then is the receipt taken.
CommandReply validateProduct(CommandContext& c) {
    const engine::JsonNode pid = c.data.item("pid");
    if (!pid.isNumber()) return replyRefused(3, 1);
    const auto product = c.server.prices().products.find(std::to_string(pid.asInt()));
    if (product == c.server.prices().products.end() || c.data.getString("product") != product->second.storeKey)
        return replyRefused(3, 8);
    if (receiptTaken(c.account->save, c.data.getString("receipt"))) return replyRefused(3, 9);
    return validated(c, product->second.goods);
}

// Follows the same order as validateProduct, with a purchase limit added. Only packages of price
// type 3 pass here; "giftbuy" takes the others.
CommandReply validatePackage(CommandContext& c) {
    const engine::JsonNode gid = c.data.item("gid");
    if (!gid.isNumber()) return replyRefused(3, 1);
    const std::string key = std::to_string(gid.asInt());
    const auto package = c.server.prices().packages.find(key);
    if (package == c.server.prices().packages.end() || package->second.priceType != 3 ||
        c.data.getString("product") != package->second.storeKey)
        return replyRefused(3, 8);
    Save& save = c.account->save;
    // A limit of 0 means unlimited. With a limit of 2, counts 0 and 1 pass and 2 is refused. This
    // stands before the receipt check, so a refusal for the limit leaves the receipt unused.
    if (package->second.limit > 0 && save.packagesBought[key] >= package->second.limit) return replyRefused(3, 8);
    if (receiptTaken(save, c.data.getString("receipt"))) return replyRefused(3, 9);
    save.packagesBought[key] += 1;
    return validated(c, package->second.goods);
}

}  // namespace

// Fills the product and package tables from the pack's two XML files. Each file is handled on its
// own: one that fails to load adds nothing and does not stop the other. A repeated key replaces
// the earlier row.
void loadStore(const std::string& resourcesDir, Prices& prices) {
    if (resourcesDir.empty()) return;
    tinyxml2::XMLDocument iap;
    if (iap.LoadFile((resourcesDir + "/configXml/IAP.xml").c_str()) == tinyxml2::XML_SUCCESS) {
        for (auto* row = iap.RootElement() ? iap.RootElement()->FirstChildElement("IAP") : nullptr; row;
             row = row->NextSiblingElement("IAP")) {
            const char* key = row->Attribute("Key");
            const char* store = row->Attribute("IapId");
            // Rows without a store id cannot be matched to a store purchase, so they never become
            // products.
            if (!key || !store || !*store) continue;
            Prices::Product product;
            product.storeKey = store;
            // The loop builds the attribute names ItemId, ItemNum, BonusId and BonusNum. A pair
            // counts only when both numbers are above 0, so a product may end up with one entry,
            // two or none.
            for (const char* which : {"Item", "Bonus"}) {
                const int id = row->IntAttribute((std::string(which) + "Id").c_str(), 0);
                const int num = row->IntAttribute((std::string(which) + "Num").c_str(), 0);
                if (id > 0 && num > 0) product.goods.push_back({std::to_string(id), num});
            }
            prices.products[key] = std::move(product);
        }
    }
    tinyxml2::XMLDocument packs;
    if (packs.LoadFile((resourcesDir + "/configXml/PackageTemplate.xml").c_str()) == tinyxml2::XML_SUCCESS) {
        for (auto* row = packs.RootElement() ? packs.RootElement()->FirstChildElement("PackageTemplate") : nullptr; row;
             row = row->NextSiblingElement("PackageTemplate")) {
            const char* key = row->Attribute("Key");
            if (!key) continue;
            // The limit stays 0, meaning unlimited, whenever LimitType is 0, whatever LimitTimes
            // says. A missing IapId1 leaves the store key empty, but the package is kept because
            // currency packages do not need one.
            Prices::Package package;
            const char* store = row->Attribute("IapId1");
            package.storeKey = store ? store : "";
            package.priceType = row->IntAttribute("PriceType", 0);
            package.price = std::max(0, row->IntAttribute("Price", 0));
            package.limit = row->IntAttribute("LimitType", 0) == 0 ? 0 : std::max(0, row->IntAttribute("LimitTimes", 0));
            // Slots run from ItemId1 to ItemId12. An empty slot is skipped rather than ending the
            // list, so gaps between filled slots do no harm.
            for (int i = 1; i <= 12; ++i) {
                const int id = row->IntAttribute(("ItemId" + std::to_string(i)).c_str(), 0);
                const int num = row->IntAttribute(("ItemNum" + std::to_string(i)).c_str(), 0);
                if (id > 0 && num > 0) package.goods.push_back({std::to_string(id), num});
            }
            prices.packages[key] = std::move(package);
        }
    }
}

void registerPurchaseCommands(CommandTable& table) {
    table["cashbuyg"] = {true, validateProduct};
    table["cashbuya"] = {true, validateProduct};
    table["cashgiftg"] = {true, validatePackage};
    table["cashgifta"] = {true, validatePackage};
    table["giftbuy"] = {true, [](CommandContext& c) {
        const engine::JsonNode gid = c.data.item("gid");
        if (!gid.isNumber()) return replyRefused(3, 1);
        const std::string key = std::to_string(gid.asInt());
        const auto package = c.server.prices().packages.find(key);
        // Price type 3 must be refused here, since this command asks for no receipt and would
        // otherwise charge game currency for a real-money package.
        if (package == c.server.prices().packages.end() || package->second.priceType == 3) return replyRefused(3, 8);
        Save& save = c.account->save;
        if (package->second.limit > 0 && save.packagesBought[key] >= package->second.limit) return replyRefused(3, 8);
        // Type 2 is charged in "1002"; every other type that gets this far is charged in "1001".
        const std::string money = package->second.priceType == 2 ? "1002" : "1001";
        std::map<std::string, long long> costs{{money, package->second.price}};
        int errCode = 0;
        // Payment comes before the count and the grant, so a player who is short gets neither
        // goods nor a used-up purchase.
        if (!save_goods::pay(save, costs, errCode)) return replyRefused(2, errCode);
        save.packagesBought[key] += 1;
        grant(save, package->second.goods);
        c.state.store(*c.account);
        return replyOk({{"rewards", Value(goodsValue(package->second.goods))},
                        {"costs", Value(save_goods::asValues(costs))},
                        {"stamina", Value(save_goods::owned(save, "1004"))}});
    }};
}

}  // namespace game_server
