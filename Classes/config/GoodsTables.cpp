#include "config/GoodsTables.h"

#include "config/ConfigLog.h"
#include "utils/StringUtils4Me.h"

#include <algorithm>
#include <climits>

namespace {
std::string goodsText(int id) { return id == 0 ? std::string() : std::to_string(id); }
}  // namespace

void Item::InitData() {
    static const ConfigFields<Item> fields = {
        {"name", &Item::name},
        {"type", &Item::type},
        {"limit", &Item::limit},
        {"flag", &Item::flag},
        {"unlockGrade", &Item::unlockGrade},
        {"unlockChapter", &Item::unlockChapter},
        {"icon", &Item::icon},
        {"picture", &Item::picture},
        {"address", &Item::address},
        {"moneyType", &Item::moneyType},
        {"price", &Item::price}};
    ConfigDataTemplateXml<Item>::load("Item", fields);
}

bool Item::isNailComponent(int type) {
    return isPolish(type) || type == kPattern || type == kSticker || type == kJewel;
}

bool Item::isUnlocked(const std::string& goodsId, int level, const StagePassed& stageOpen) {
    const Item* item = ConfigDataTemplateXml<Item>::find(goodsId);
    if (!item) return false;
    if (item->unlockGrade != -1 && item->unlockGrade > level) return false;
    if (item->unlockChapter == "-1") return true;
    return ConfigDataTemplateXml<ChapterNode>::find(item->unlockChapter) && stageOpen(item->unlockChapter);
}

std::vector<std::string> Item::unlockedAtLevel(int level) {
    std::vector<std::string> ids;
    if (level == -1) return ids;
    for (const auto& entry : ConfigDataTemplateXml<Item>::all()) {
        if (entry.second->unlockGrade == level) ids.push_back(entry.first);
    }
    return ids;
}

std::vector<std::string> Item::unlockedByStage(const std::string& stageKey) {
    std::vector<std::string> ids;
    for (const auto& entry : ConfigDataTemplateXml<Item>::all()) {
        if (entry.second->unlockChapter == stageKey) ids.push_back(entry.first);
    }
    return ids;
}

void ItemAddress::InitData() {
    static const ConfigFields<ItemAddress> fields = {
        {"address", &ItemAddress::address}};
    ConfigDataTemplateXml<ItemAddress>::load("ItemAddress", fields, &ItemAddress::checkRow);
}

std::vector<ItemSource> ItemAddress::sources() const {
    std::vector<ItemSource> out;
    for (const std::string& entry : config_lists::entries(address)) {
        std::vector<std::string> parts = StringUtils4Me::split(entry, "|");
        parts.resize(std::max<size_t>(parts.size(), 3));
        out.push_back({cell_value::toInt(parts[0]), parts[1], parts[2]});
    }
    return out;
}

void ItemAddress::checkRow(const ItemAddress& row) {
    for (const std::string& entry : config_lists::entries(row.address)) {
        if (StringUtils4Me::split(entry, "|").size() < 3) {
            configWarn("ItemAddress::InitData",
                       "row \"" + row.Key + "\": source \"" + entry + "\" lacks fields (kind|text|argument); they read as empty");
        }
    }
}

void ItemBuy::InitData() {
    static const ConfigFields<ItemBuy> fields = {
        {"name", &ItemBuy::name},
        {"shopType", &ItemBuy::shopType},
        {"moneyType", &ItemBuy::moneyType},
        {"price", &ItemBuy::price},
        {"isNew", &ItemBuy::isNew},
        {"sortID", &ItemBuy::sortID}};
    ConfigDataTemplateXml<ItemBuy>::load("ItemBuy", fields);
}

long long ItemBuy::cost(int pieces) const { return (long long)pieces * price; }

int ItemBuy::priceOf(const std::string& goodsId) {
    const ItemBuy* row = ConfigDataTemplateXml<ItemBuy>::find(goodsId);
    return row ? row->price : 0;
}

void ItemMake::InitData() {
    static const ConfigFields<ItemMake> fields = {
        {"itemId", &ItemMake::itemId},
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
        {"materialNum4", &ItemMake::materialNum4}};
    ConfigDataTemplateXml<ItemMake>::load("ItemMake", fields);
}

std::vector<GoodsCount> ItemMake::materials() const {
    std::vector<GoodsCount> list;
    const std::pair<const std::string*, int> slots[] = {
        {&materialId1, materialNum1}, {&materialId2, materialNum2}, {&materialId3, materialNum3}, {&materialId4, materialNum4}};
    for (const auto& slot : slots) {
        if (!slot.first->empty() && *slot.first != "0") list.push_back({*slot.first, slot.second});
    }
    return list;
}

GoodsCount ItemMake::cost(int pieces) const {
    long long total = (long long)pieces * moneyNum;
    return {moneyId, int(std::clamp<long long>(total, INT_MIN, INT_MAX))};
}

int ItemMake::studioPage() const {
    const Item* made = ConfigDataTemplateXml<Item>::find(itemId);
    int kind = made ? made->type : 0;
    if (kind == Item::kSticker) return kStickerPage;
    if (kind == Item::kJewel) return kJewelPage;
    return kPatternPage;
}

const ItemMake* ItemMake::recipeFor(const std::string& madeGoodsId) {
    for (const auto& entry : ConfigDataTemplateXml<ItemMake>::all()) {
        if (entry.second->itemId == madeGoodsId) return entry.second.get();
    }
    return nullptr;
}

void Energy::InitData() {
    static const ConfigFields<Energy> fields = {
        {"num", &Energy::num},
        {"type", &Energy::type}};
    ConfigDataTemplateXml<Energy>::load("Energy", fields);
}

const Energy* Energy::forPurchase(int n) {
    const Energy* last = nullptr;
    int lastOrdinal = INT_MIN;
    for (const auto& entry : ConfigDataTemplateXml<Energy>::all()) {
        int ordinal = cell_value::toInt(entry.first);
        if (ordinal == n) return entry.second.get();
        if (ordinal > lastOrdinal) {
            lastOrdinal = ordinal;
            last = entry.second.get();
        }
    }
    return (last && n > lastOrdinal) ? last : nullptr;
}

void Gift::InitData() {
    static const ConfigFields<Gift> fields = {
        {"itemId1", &Gift::itemId1},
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
        {"itemNum6", &Gift::itemNum6}};
    ConfigDataTemplateXml<Gift>::load("Gift", fields);
}

std::array<GoodsCount, 6> Gift::slots() const {
    return {GoodsCount{goodsText(itemId1), itemNum1}, GoodsCount{goodsText(itemId2), itemNum2},
            GoodsCount{goodsText(itemId3), itemNum3}, GoodsCount{goodsText(itemId4), itemNum4},
            GoodsCount{goodsText(itemId5), itemNum5}, GoodsCount{goodsText(itemId6), itemNum6}};
}
