// The item model's lookups and lists.
#include "data/ItemModel.h"

#include "config/GoodsTables.h"
#include "config/NailDesignTables.h"
#include "data/GameData.h"
#include "game/chapter/ChapterModel.h"
#include "utils/AnyValue.h"
#include "utils/StringUtils4Me.h"

#include <algorithm>
#include <cstdint>

namespace {

// Answers questions about goods from the config tables, the player's data and the new marks, and
// builds the ordered lists for studio and shop. A shop list is made in two stages: shopRowsOf
// joins offers with their items and keeps the result until a table is reloaded, then orderShopRows
// filters, ranks and fills in what a page shows. getShopEntries decides whether the kept order
// still holds by comparing revisions and asking stage locks again. The new marks feed that check
// through _newRevision, so every change of _newState has to raise it.
GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }

// Every wanted entry is one of the ";" entries of the list, which holds at least as many.
bool holdsAll(const std::string& list, const std::vector<std::string>& wanted) {
    if (wanted.empty()) return true;
    const std::vector<std::string> entries = StringUtils4Me::split(list, ";");
    // The count is compared before the search, so repeated wanted entries matter: wanting "3"
    // twice fails against a list with the single entry "3".
    if (entries.size() < wanted.size()) return false;
    for (const std::string& one : wanted) {
        if (std::find(entries.begin(), entries.end(), one) == entries.end()) return false;
    }
    return true;
}

}  // namespace

const Item* ItemModel::getItemConfById(const std::string& id) const { return ConfigDataTemplateXml<Item>::find(id); }

bool ItemModel::isNailComponent(const std::string& id) const {
    const Item* item = getItemConfById(id);
    return item && Item::isNailComponent(item->type);
}

bool ItemModel::isPaster(const std::string& id) const {
    const Item* item = getItemConfById(id);
    return item && item->type == ITEM_STICKER;
}

DrawingType ItemModel::getDrawingType(const ItemMake& recipe) const {
    const Item* made = getItemConfById(recipe.itemId);
    if (made && made->type == ITEM_STICKER) return DRAWING_STICKER;
    if (made && made->type == ITEM_JEWEL) return DRAWING_JEWEL;
    // Every other type, and a recipe whose item has no row, lands on the pattern page.
    return DRAWING_PATTERN;
}

int ItemModel::getItemPrice(const std::string& id) const {
    const ItemBuy* row = ConfigDataTemplateXml<ItemBuy>::find(id);
    return row ? row->price : 0;
}

std::vector<std::pair<std::string, int>> ItemModel::getDrawingMaterial(const std::string& recipeId) const {
    std::vector<std::pair<std::string, int>> list;
    const ItemMake* recipe = ConfigDataTemplateXml<ItemMake>::find(recipeId);
    if (!recipe) return list;
    const std::pair<const std::string*, int> slots[] = {{&recipe->materialId1, recipe->materialNum1},
                                                        {&recipe->materialId2, recipe->materialNum2},
                                                        {&recipe->materialId3, recipe->materialNum3},
                                                        {&recipe->materialId4, recipe->materialNum4}};
    for (const auto& slot : slots) {
        if (*slot.first != "0") list.emplace_back(*slot.first, slot.second);
    }
    return list;
}

const Property* ItemModel::getItemProp(const std::string& id) const { return Property::ofGoods(id); }

int ItemModel::getStyleScore(const std::string& id, const std::string& style) const {
    const Property* row = ConfigDataTemplateXml<Property>::find(id);
    // The substring search only rejects early. Style "1" passes it for "12;3", but the whole-entry
    // comparison below then finds nothing and gives 0.
    if (!row || row->style.find(style) == std::string::npos) return 0;
    const std::vector<std::string> styles = StringUtils4Me::split(row->style, ";");
    const std::vector<std::string> scores = StringUtils4Me::split(row->styleNum, ";");
    for (size_t i = 0; i < styles.size(); ++i) {
        // Style and score are paired by position: with "3;5" and "10;20", style "5" scores 20. A
        // score list that is too short gives 0.
        if (styles[i] == style) return i < scores.size() ? AnyValue(scores[i]).asInt() : 0;
    }
    return 0;
}

int ItemModel::getUnwornStar(const std::string& id) const {
    if (gameData().isUsed(id)) return 0;
    const Property* row = ConfigDataTemplateXml<Property>::find(id);
    return row ? row->starLevel : 0;
}

engine::Color4B ItemModel::getStyleColor(const std::string& styleId) const { return AttributeColor::colorOf(styleId); }

void ItemModel::setItemNewState(const std::string& id, bool isNew) {
    _newState[id] = isNew;
    // Raised even when the mark keeps its value, which costs at most one reordering of a kept
    // list.
    ++_newRevision;
}

void ItemModel::clearNewItem() {
    // Marks set to false go too, so a later unlock can mark those goods new again.
    _newState.clear();
    ++_newRevision;
}

bool ItemModel::isNew(const std::string& id) const {
    auto it = _newState.find(id);
    return it != _newState.end() && it->second;
}

void ItemModel::checkUnlockItemByLv(int level) {
    for (const std::string& id : Item::unlockedAtLevel(level)) markNew(id);
}

void ItemModel::checkUnlockItemByChapter(const std::string& stageId) {
    for (const std::string& id : Item::unlockedByStage(stageId)) markNew(id);
}

bool ItemModel::isUnLock(const std::string& id) const {
    const Item* item = getItemConfById(id);
    return item && isUnLock(*item);
}

bool ItemModel::isUnLock(const Item& item) const {
    // The level is tested first: with an "unlockGrade" of 5 a level 4 player is refused whatever
    // the stage says.
    if (item.unlockGrade != -1 && item.unlockGrade > gameData().getLevel()) return false;
    if (item.unlockChapter == "-1") return true;
    const ChapterModel& chapters = *morvaxen::Singleton<ChapterModel>::getInstance();
    const ChapterNode* stage = chapters.getChapterNodeConf(item.unlockChapter);
    // A stage name without a config row keeps the item locked.
    return stage && chapters.checkNodeOpen(stage->chapterId, item.unlockChapter);
}

bool ItemModel::filterProp(const std::string& id, const ItemFilter& filter) const {
    if (filter.first.empty() && filter.second.empty()) return true;
    const Property* row = getItemProp(id);
    // Goods without a Property row pass even a filter that wants something.
    if (!row) return true;
    return holdsAll(row->style, filter.first) && holdsAll(row->tags, filter.second);
}

std::vector<const ItemMake*> ItemModel::getDrawingListByType(DrawingType kind, const ItemFilter& filter) const {
    // Ownership and unlock state are asked once per recipe here, so the sort compares stored flags
    // instead of repeating the lookups.
    struct Entry {
        const ItemMake* row;
        bool owned;
        bool unlocked;
    };
    std::vector<Entry> kept;
    for (const auto& entry : ConfigDataTemplateXml<ItemMake>::all()) {
        const ItemMake& recipe = *entry.second;
        // Page and filter go by the item the recipe is drawn from, while ownership and unlock
        // state go by the recipe's own key.
        if (getDrawingType(recipe) != kind || !filterProp(recipe.itemId, filter)) continue;
        kept.push_back({&recipe, gameData().ownGoods(recipe.Key), isUnLock(recipe.Key)});
    }
    std::sort(kept.begin(), kept.end(), [](const Entry& a, const Entry& b) {
        if (a.owned != b.owned) return a.owned;
        if (a.unlocked != b.unlocked) return a.unlocked;
        // Keys compare as text, so "10" comes before "9".
        return a.row->Key < b.row->Key;
    });
    std::vector<const ItemMake*> list;
    list.reserve(kept.size());
    for (const Entry& entry : kept) list.push_back(entry.row);
    return list;
}

std::vector<const ItemBuy*> ItemModel::getShopListByType(ItemType type, const ItemFilter& filter, int shopType) const {
    // Copied into a list of its own, so the result outlives the next getShopEntries call, though
    // its pointers still belong to the tables.
    const std::vector<ShopListEntry>& entries = getShopEntries(type, filter, shopType).list;
    std::vector<const ItemBuy*> list;
    list.reserve(entries.size());
    for (const ShopListEntry& entry : entries) list.push_back(entry.offer);
    return list;
}

ItemModel::ShopRows& ItemModel::shopRowsOf(ItemType type, int shopType) const {
    const auto& offers = ConfigDataTemplateXml<ItemBuy>::all();
    const auto& goods = ConfigDataTemplateXml<Item>::all();
    // A pair asked for the first time gets an empty entry with built false. Map entries stay in
    // place when others are added, so the returned reference survives that.
    ShopRows& kept = _shopRows[{static_cast<int>(type), shopType}];
    const unsigned offerGeneration = ConfigDataTemplateXml<ItemBuy>::generation();
    const unsigned itemGeneration = ConfigDataTemplateXml<Item>::generation();
    if (kept.built && kept.offerGeneration == offerGeneration && kept.itemGeneration == itemGeneration) return kept;
    kept.rows.clear();
    // The kept order points into the old table rows, so it has to be dropped with them.
    kept.ordered = false;
    // Both tables are keyed by the goods id and walked in key order: the Item row of a shop
    // row is mostly the one after the last found, tried before a search.
    auto next = goods.end();
    for (const auto& row : offers) {
        const ItemBuy& offer = *row.second;
        if (offer.shopType != shopType) continue;
        if (next == goods.end() || next->first != offer.Key) next = goods.find(offer.Key);
        if (next == goods.end()) continue;
        const Item& item = *next->second;
        // Stepping on before the type test keeps both walks aligned for goods of other types too.
        // With items a, b, c and offers a, c, the step from a reaches b, which does not match, so
        // c is searched.
        ++next;
        if (item.type == type) kept.rows.emplace_back(&offer, &item);
    }
    kept.built = true;
    kept.offerGeneration = offerGeneration;
    kept.itemGeneration = itemGeneration;
    return kept;
}

const ShopEntries& ItemModel::getShopEntries(ItemType type, const ItemFilter& filter, int shopType) const {
    ShopRows& rows = shopRowsOf(type, shopType);
    if (!filter.first.empty() || !filter.second.empty()) {
        // All filtered lists share one buffer, so the next filtered call overwrites this one.
        // Nothing is kept for checking, hence no stage places.
        orderShopRows(rows, type, filter, _filteredEntries, nullptr);
        return _filteredEntries;
    }
    const uint64_t playerRevision = gameData().getGoodsAndLevelRevision();
    // The stored places below index the kept list, so they are read only while it is ordered and
    // both revisions match.
    bool holds = rows.ordered && rows.playerRevision == playerRevision && rows.newRevision == _newRevision;
    // A stage opening changes no revision: the goods a stage locks are asked again.
    for (size_t k = 0; holds && k < rows.stageLocked.size(); ++k) {
        const ShopListEntry& entry = rows.entries.list[rows.stageLocked[k]];
        // A single changed state, in either direction, is enough to order the list again.
        holds = isUnLock(*entry.item) == entry.unlocked;
    }
    if (holds) return rows.entries;
    orderShopRows(rows, type, filter, rows.entries, &rows.stageLocked);
    rows.ordered = true;
    rows.playerRevision = playerRevision;
    rows.newRevision = _newRevision;
    return rows.entries;
}

void ItemModel::orderShopRows(const ShopRows& rows, ItemType type, const ItemFilter& filter, ShopEntries& into,
                              std::vector<size_t>* stageLocked) const {
    // Shared by all lists and raised before use, so an ordered list never has stamp 0, the value
    // of a fresh ShopEntries.
    static uint64_t stamps = 0;
    const GameData& player = gameData();
    // The order's first four criteria packed into one number, compared before the keys.
    struct Ranked {
        uint64_t rank;
        ShopListEntry entry;
    };
    std::vector<Ranked> kept;
    kept.reserve(rows.rows.size());
    for (const auto& [offer, item] : rows.rows) {
        if (!filterProp(offer->Key, filter)) continue;
        const int owned = player.getGoodsNumById(offer->Key);
        if (type == ITEM_DRAWING && owned != 0) continue;
        const ShopListEntry entry{offer, item, isNew(offer->Key), isUnLock(*item), owned};
        // New first, unlocked first, not owned first, then by sortID (its sign bit flipped so
        // that the unsigned order is the signed one).
        const uint64_t flags = (entry.isNew ? 0u : 4u) | (entry.unlocked ? 0u : 2u) | (owned != 0 ? 1u : 0u);
        // With the flip, sortID -1 becomes 0x7FFFFFFF and 0 becomes 0x80000000, so negative values
        // stay in front.
        const uint32_t sortId = static_cast<uint32_t>(offer->sortID) ^ 0x80000000u;
        kept.push_back({flags << 32 | sortId, entry});
    }
    std::sort(kept.begin(), kept.end(), [](const Ranked& a, const Ranked& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.entry.offer->Key < b.entry.offer->Key;
    });
    into.list.clear();
    into.list.reserve(kept.size());
    into.icons.clear();
    if (stageLocked) stageLocked->clear();
    // The currency of consecutive goods is mostly the same: looked up once per change.
    const Item* currency = nullptr;
    for (Ranked& ranked : kept) {
        ShopListEntry& entry = ranked.entry;
        // The size before the push is the place the entry is about to take. Goods with "-1" depend
        // on the level alone, which the player revision covers.
        if (stageLocked && entry.item->unlockChapter != "-1") stageLocked->push_back(into.list.size());
        entry.price = entry.offer->price;
        if (!currency || currency->Key != entry.offer->moneyType) currency = getItemConfById(entry.offer->moneyType);
        entry.currency = currency;
        // An offset is stored because the text may move while it grows. Icons of 2 and 3
        // characters lie at 0 and 2.
        entry.iconAt = static_cast<uint32_t>(into.icons.size());
        entry.iconSize = static_cast<uint32_t>(entry.item->icon.size());
        into.icons += entry.item->icon;
        into.list.push_back(entry);
    }
    into.stamp = ++stamps;
}
