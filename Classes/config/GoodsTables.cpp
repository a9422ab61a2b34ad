/*
 * Describes the goods tables and answers questions about them: what is unlocked, where goods come
 * from, what they cost and what they are made of. Single rows are found by key in the shared table
 * cache, while questions about another column scan all rows. Some answers join tables: unlocking
 * looks from Item to ChapterNode, and a recipe's page depends on the Item it makes. Returned row
 * pointers are borrowed from the cache and must not be kept across a release of the table.
 */
#include "config/GoodsTables.h"

#include "framework/utils/GameLog.h"
#include "utils/StringUtils4Me.h"

#include <algorithm>
#include <climits>

namespace {
// Id 0 marks an unused slot and becomes the empty id; 1001 becomes "1001".
std::string goodsText(int id) { return id == 0 ? std::string() : std::to_string(id); }
}  // namespace

const ConfigTable<Item>& Item::table() {
    static const ConfigTable<Item> table{"Item",
                                         {{"name", &Item::name},
                                          {"type", &Item::type},
                                          {"limit", &Item::limit},
                                          {"flag", &Item::flag},
                                          {"unlockGrade", &Item::unlockGrade},
                                          {"unlockChapter", &Item::unlockChapter},
                                          {"icon", &Item::icon},
                                          {"picture", &Item::picture},
                                          {"address", &Item::address},
                                          {"moneyType", &Item::moneyType},
                                          {"price", &Item::price}}};
    return table;
}

void Item::InitData() { ConfigDataTemplateXml<Item>::load(table()); }

bool Item::isNailComponent(int type) {
    return isPolish(type) || type == kPattern || type == kSticker || type == kJewel;
}

// The slots run from 0 to 5. Other types give -1, so test the result before using it as an index.
int Item::newGoodsSlot(int type) {
    switch (type) {
        case kPlainPolish: return 0;
        case kGradientPolish: return 1;
        case kTexturePolish: return 2;
        case kPattern: return 3;
        case kSticker: return 4;
        case kJewel: return 5;
        default: return -1;
    }
}

// Both conditions must hold, the level and the stage. An unknown goods id counts as locked.
bool Item::isUnlocked(const std::string& goodsId, int level, const StagePassed& stageOpen) {
    const Item* item = ConfigDataTemplateXml<Item>::find(goodsId);
    if (!item) return false;
    // An unlockGrade of -1 means no level limit; a level equal to the grade is enough.
    if (item->unlockGrade != -1 && item->unlockGrade > level) return false;
    // Only the exact text "-1" lifts the stage condition; any other value is looked up as a stage
    // key.
    if (item->unlockChapter == "-1") return true;
    // A stage without a ChapterNode row keeps the goods locked, and stageOpen is not called for
    // it.
    return ConfigDataTemplateXml<ChapterNode>::find(item->unlockChapter) && stageOpen(item->unlockChapter);
}

std::vector<std::string> Item::unlockedAtLevel(int level) {
    std::vector<std::string> ids;
    // Rows without a level limit hold -1, so without this line a query for -1 would list all of
    // them.
    if (level == -1) return ids;
    for (const auto& entry : ConfigDataTemplateXml<Item>::all()) {
        // Looks at the level alone; goods listed here may still wait for their stage, which
        // isUnlocked() checks.
        if (entry.second->unlockGrade == level) ids.push_back(entry.first);
    }
    return ids;
}

std::vector<std::string> Item::unlockedByStage(const std::string& stageKey) {
    std::vector<std::string> ids;
    for (const auto& entry : ConfigDataTemplateXml<Item>::all()) {
        // Looks at the stage alone, so a level limit may still apply to the goods returned.
        if (entry.second->unlockChapter == stageKey) ids.push_back(entry.first);
    }
    return ids;
}

const ConfigTable<ItemAddress>& ItemAddress::table() {
    static const ConfigTable<ItemAddress> table{
        "ItemAddress", {{"address", &ItemAddress::address}}, &ItemAddress::checkRow};
    return table;
}

void ItemAddress::InitData() { ConfigDataTemplateXml<ItemAddress>::load(table()); }

std::vector<ItemSource> ItemAddress::sources() const {
    std::vector<ItemSource> out;
    for (const std::string& entry : config_lists::entries(address)) {
        std::vector<std::string> parts = StringUtils4Me::split(entry, "|");
        // Pads short entries with empty fields, so that parts[0] to parts[2] exist; fields after
        // the third are ignored. "2|shop" becomes kind 2, text "shop", an empty argument and the
        // raw kind "2".
        parts.resize(std::max<size_t>(parts.size(), 3));
        out.push_back({cell_value::toInt(parts[0]), parts[1], parts[2], parts[0]});
    }
    return out;
}

void ItemAddress::checkRow(const ItemAddress& row) {
    for (const std::string& entry : config_lists::entries(row.address)) {
        // Uses the same split as sources(), so it warns about just those entries that sources()
        // has to pad. One row can give several warnings, and it stays loaded.
        if (StringUtils4Me::split(entry, "|").size() < 3) {
            game_log::warn("ItemAddress::InitData", "row \"" + row.Key + "\": source \"" + entry +
                                                    "\" lacks fields (kind|text|argument); they read as empty");
        }
    }
}

const ConfigTable<ItemBuy>& ItemBuy::table() {
    static const ConfigTable<ItemBuy> table{"ItemBuy",
                                            {{"name", &ItemBuy::name},
                                             {"shopType", &ItemBuy::shopType},
                                             {"moneyType", &ItemBuy::moneyType},
                                             {"price", &ItemBuy::price},
                                             {"isNew", &ItemBuy::isNew},
                                             {"sortID", &ItemBuy::sortID}}};
    return table;
}

void ItemBuy::InitData() { ConfigDataTemplateXml<ItemBuy>::load(table()); }

// Widened before the product: 50000 pieces at 50000 make 2500000000, which an int cannot hold.
long long ItemBuy::cost(int pieces) const { return (long long)pieces * price; }

int ItemBuy::priceOf(const std::string& goodsId) {
    const ItemBuy* row = ConfigDataTemplateXml<ItemBuy>::find(goodsId);
    // 0 stands both for goods without a row and for a price of 0; callers that need the difference
    // must look up the row themselves.
    return row ? row->price : 0;
}

const ConfigTable<ItemMake>& ItemMake::table() {
    static const ConfigTable<ItemMake> table{"ItemMake",
                                             {{"itemId", &ItemMake::itemId},
                                              {"patterntype", &ItemMake::patterntype},
                                              {"moneyId", &ItemMake::moneyId},
                                              {"moneyNum", &ItemMake::moneyNum},
                                              {"materialId1", &ItemMake::materialId1},
                                              {"materialNum1", &ItemMake::materialNum1},
                                              {"materialId2", &ItemMake::materialId2},
                                              {"materialNum2", &ItemMake::materialNum2},
                                              {"materialId3", &ItemMake::materialId3},
                                              {"materialNum3", &ItemMake::materialNum3},
                                              {"materialId4", &ItemMake::materialId4},
                                              {"materialNum4", &ItemMake::materialNum4}}};
    return table;
}

void ItemMake::InitData() { ConfigDataTemplateXml<ItemMake>::load(table()); }

std::vector<GoodsCount> ItemMake::materials() const {
    std::vector<GoodsCount> list;
    // Points at the id members instead of copying them; the pointers are used only within this
    // call.
    const std::pair<const std::string*, int> slots[] = {{&materialId1, materialNum1},
                                                        {&materialId2, materialNum2},
                                                        {&materialId3, materialNum3},
                                                        {&materialId4, materialNum4}};
    for (const auto& slot : slots) {
        // Unused slots are left out and the rest move up: ids "2001", "0", "2003" and "" give two
        // entries, so a position in the result is not a slot number. The count is not tested, so a
        // material with count 0 stays in the list.
        if (!slot.first->empty() && *slot.first != "0") list.push_back({*slot.first, slot.second});
    }
    return list;
}

GoodsCount ItemMake::cost(int pieces) const {
    long long total = (long long)pieces * moneyNum;
    // GoodsCount holds an int, so the total is limited to that range instead of wrapping: 3000000
    // pieces at 1000 give 2147483647, not 3000000000.
    return {moneyId, int(std::clamp<long long>(total, INT_MIN, INT_MAX))};
}

int ItemMake::studioPage() const {
    const Item* made = ConfigDataTemplateXml<Item>::find(itemId);
    // A recipe whose itemId has no Item row is treated as type 0.
    int kind = made ? made->type : 0;
    if (kind == Item::kSticker) return kStickerPage;
    if (kind == Item::kJewel) return kJewelPage;
    // Takes every type that is neither sticker nor jewel.
    return kPatternPage;
}

// Scans all rows, because itemId is a column and not the key. If several recipes make the same
// goods, the first one in the cache's order is returned; nullptr means there is none.
const ItemMake* ItemMake::recipeFor(const std::string& madeGoodsId) {
    for (const auto& entry : ConfigDataTemplateXml<ItemMake>::all()) {
        if (entry.second->itemId == madeGoodsId) return entry.second.get();
    }
    return nullptr;
}

const ConfigTable<Energy>& Energy::table() {
    static const ConfigTable<Energy> table{"Energy", {{"num", &Energy::num}, {"type", &Energy::type}}};
    return table;
}

void Energy::InitData() { ConfigDataTemplateXml<Energy>::load(table()); }

// Purchases beyond the highest row reuse that row. With keys 1, 2 and 3, n = 5 gives row 3 and n =
// 0 gives nullptr; with keys 1 and 3, n = 2 gives nullptr too, since gaps are not filled.
const Energy* Energy::forPurchase(int n) {
    const Energy* last = nullptr;
    int lastOrdinal = INT_MIN;
    for (const auto& entry : ConfigDataTemplateXml<Energy>::all()) {
        int ordinal = cell_value::toInt(entry.first);
        if (ordinal == n) return entry.second.get();
        // Tracks the highest key by its number, so the result does not depend on the order in
        // which the cache lists text keys such as "10" and "2".
        if (ordinal > lastOrdinal) {
            lastOrdinal = ordinal;
            last = entry.second.get();
        }
    }
    // last is still null when the table is empty.
    return (last && n > lastOrdinal) ? last : nullptr;
}

const ConfigTable<Gift>& Gift::table() {
    static const ConfigTable<Gift> table{"Gift",
                                         {{"itemId1", &Gift::itemId1},
                                          {"itemNum1", &Gift::itemNum1},
                                          {"itemId2", &Gift::itemId2},
                                          {"itemNum2", &Gift::itemNum2},
                                          {"itemId3", &Gift::itemId3},
                                          {"itemNum3", &Gift::itemNum3},
                                          {"itemId4", &Gift::itemId4},
                                          {"itemNum4", &Gift::itemNum4},
                                          {"itemId5", &Gift::itemId5},
                                          {"itemNum5", &Gift::itemNum5},
                                          {"itemId6", &Gift::itemId6},
                                          {"itemNum6", &Gift::itemNum6}}};
    return table;
}

void Gift::InitData() { ConfigDataTemplateXml<Gift>::load(table()); }

std::array<GoodsCount, 6> Gift::slots() const {
    // Keeps all six positions, unlike ItemMake::materials(): an unused slot stays in place with an
    // empty id, so index 0 is always itemId1.
    return {GoodsCount{goodsText(itemId1), itemNum1}, GoodsCount{goodsText(itemId2), itemNum2},
            GoodsCount{goodsText(itemId3), itemNum3}, GoodsCount{goodsText(itemId4), itemNum4},
            GoodsCount{goodsText(itemId5), itemNum5}, GoodsCount{goodsText(itemId6), itemNum6}};
}
