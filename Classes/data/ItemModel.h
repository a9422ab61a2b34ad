#pragma once
// The item model (morvaxen::Singleton<ItemModel>): every question about a goods item that the
// nail scene, the shop and the studio ask (its rows, kind, unlock and new state, price,
// style score, the style-and-tag filter), the ordered shop and studio lists, and the two
// trading commands "makeItem" and "buy" with their replies.
//
//   ItemModel& items = *morvaxen::Singleton<ItemModel>::getInstance();
//   if (items.isUnLock(id) && items.filterProp(id, filter)) ...
//
// Lookups never insert rows into the tables: a missing row gives false, null, 0, locked, or
// is skipped by the lists. Events: "EVENT_MAKEITEMSUCC" (int* recipe id, typed) after a
// successful "makeItem", "EVENT_BUYTEMSUCC" (engine::JsonNode* the reply's "items_map",
// typed) after a successful "buy". Main thread only.
#include "engine/base/Types.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class Item;
class ItemBuy;
class ItemMake;
class Property;

namespace engine {
class JsonNode;
}  // namespace engine

// The Item table's "type".
enum ItemType {
    ITEM_PLAIN_POLISH = 10,
    ITEM_GRADIENT_POLISH = 11,
    ITEM_TEXTURE_POLISH = 12,
    ITEM_WHOLE_HAND = 14,
    ITEM_PATTERN = 20,
    ITEM_STICKER = 30,
    ITEM_JEWEL = 40,
    // A design crafted in the studio; its goods id is the key of its ItemMake recipe.
    ITEM_DRAWING = 80,
};

// The studio page of a recipe, by the kind of the item it is drawn from.
enum DrawingType { DRAWING_PATTERN = 1, DRAWING_STICKER = 2, DRAWING_JEWEL = 3 };

// The style-and-tag filter: (wanted styles, wanted tags).
using ItemFilter = std::pair<std::vector<std::string>, std::vector<std::string>>;

// One shop row as ItemModel::getShopEntries ordered it, with what the order was made of: the
// goods' Item row (never null), its new and unlock state and the count the player owns; and
// what a page shows of it: the price, the currency's Item row (null without one) and where
// the goods' icon name lies in its list's names (ShopEntries::icon). Borrowed from the
// tables: valid until they are released.
struct ShopListEntry {
    const ItemBuy* offer = nullptr;
    const Item* item = nullptr;
    bool isNew = false;
    bool unlocked = false;
    int owned = 0;
    int price = 0;
    const Item* currency = nullptr;
    uint32_t iconAt = 0;
    uint32_t iconSize = 0;
};

// An ordered shop list and its stamp: a number no other list built in the process had, so
// that a page still showing the list of a stamp can tell the list has not changed. The
// goods' icon names are copied one after another into one text, which a page reads in
// order instead of visiting each goods' Item row.
struct ShopEntries {
    std::vector<ShopListEntry> list;
    std::string icons;
    uint64_t stamp = 0;
    std::string_view icon(const ShopListEntry& entry) const {
        return std::string_view(icons).substr(entry.iconAt, entry.iconSize);
    }
};

class ItemModel {
public:
    ItemModel() = default;

    const Item* getItemConfById(const std::string& id) const;
    // Types 10, 11, 12, 20, 30, 40.
    bool isNailComponent(const std::string& id) const;
    // Type 30.
    bool isPaster(const std::string& id) const;
    DrawingType getDrawingType(const ItemMake& recipe) const;
    // ItemBuy "price"; 0 without a row.
    int getItemPrice(const std::string& id) const;
    // The recipe's material slots 1 to 4 in order, slots "0" skipped; empty without a recipe.
    std::vector<std::pair<std::string, int>> getDrawingMaterial(const std::string& recipeId) const;
    // The item's Property row; for a type-80 item without one, its recipe's "itemId" row.
    const Property* getItemProp(const std::string& id) const;
    // The "styleNum" entry at the first position whose "style" entry equals the style; 0
    // when the style is not in the row (a substring is no match) or the row is missing.
    int getStyleScore(const std::string& id, const std::string& style) const;
    // Property "starLevel" while the item was never used in a contest entry; else 0.
    int getUnwornStar(const std::string& id) const;
    // The style's AttributeColor, opaque; opaque black without a row.
    engine::Color4B getStyleColor(const std::string& styleId) const;

    bool isNew(const std::string& id) const;
    void setItemNewState(const std::string& id, bool isNew);
    void clearNewItem();
    // Marks new (unless already marked either way) the items the level / stage unlocks.
    void checkUnlockItemByLv(int level);
    void checkUnlockItemByChapter(const std::string& stageId);

    // Has an Item row, the player's level reaches its "unlockGrade" (-1: none), and its
    // "unlockChapter" is "-1" or names an existing stage that is open.
    bool isUnLock(const std::string& id) const;
    // The same for an Item row already found.
    bool isUnLock(const Item& item) const;
    // Passes when both lists are empty or the item has no Property row; else every wanted
    // style is one of the row's "style" entries and every wanted tag one of its "tags".
    bool filterProp(const std::string& id, const ItemFilter& filter) const;
    // The recipes of the kind whose item passes the filter: owned first, unlocked first,
    // then by key as text.
    std::vector<const ItemMake*> getDrawingListByType(DrawingType kind, const ItemFilter& filter) const;
    // The shop rows of the shop type whose item has the type and passes the filter (an owned
    // type-80 item left out): new first, unlocked first, not owned first, by "sortID", by key.
    std::vector<const ItemBuy*> getShopListByType(ItemType type, const ItemFilter& filter, int shopType) const;
    // The same rows in the same order, each with the state its place was decided by, so that
    // a page shows them without looking each goods up again. Valid until the next call. An
    // unfiltered list is kept, and given again with its stamp, while nothing it was made of
    // changed: the Item and ItemBuy tables, the player's goods and level
    // (GameData::getGoodsAndLevelRevision), the new marks, and the unlock state of each
    // goods locked by a stage (asked again on every call).
    const ShopEntries& getShopEntries(ItemType type, const ItemFilter& filter, int shopType) const;

    // "makeItem" {"id", "num"}; the reply goes to onMakeItem.
    void sendMakeItem(int recipeId, int num);
    // On code 0: "rewards" gained, "costs" spent, achievement and task progress,
    // "EVENT_MAKEITEMSUCC", then the tracking of goods got (way 8) and of coins and diamonds
    // spent (way 3). Other codes change nothing.
    void onMakeItem(int code, const engine::JsonNode& data, int recipeId, int num);
    // "buy" {"items_map": {id: count}}; the reply goes to onBuyItem.
    void sendBuyItem(const std::string& id, int count);
    // On code 0: "items_map" gained, "costs" spent, task progress, "EVENT_BUYTEMSUCC", then
    // the tracking of goods got (way 9) and, for an item with a row, of coins and diamonds
    // spent (way: the item's type, detail: its id). Other codes change nothing.
    void onBuyItem(int code, const engine::JsonNode& data, const std::string& id, int count);

private:
    void markNew(const std::string& id) {
        if (_newState.emplace(id, true).second) ++_newRevision;
    }
    struct ShopRows {
        bool built = false;
        unsigned offerGeneration = 0;
        unsigned itemGeneration = 0;
        std::vector<std::pair<const ItemBuy*, const Item*>> rows;
        // The ordered list without a filter, valid while its revisions hold (reset with rows).
        bool ordered = false;
        uint64_t playerRevision = 0;
        uint64_t newRevision = 0;
        ShopEntries entries;
        std::vector<size_t> stageLocked;  // places in entries of goods with an "unlockChapter"
    };
    // The shop rows of the shop type whose Item row has the type, with that row, in key
    // order: the part of a shop list that only the tables decide, made again (and its
    // ordered list dropped) when either table was reloaded.
    ShopRows& shopRowsOf(ItemType type, int shopType) const;
    // Orders the rows that pass the filter into the list.
    void orderShopRows(const ShopRows& rows, ItemType type, const ItemFilter& filter, ShopEntries& into,
                       std::vector<size_t>* stageLocked) const;

    std::unordered_map<std::string, bool> _newState;
    uint64_t _newRevision = 0;  // counts changes of _newState
    mutable std::map<std::pair<int, int>, ShopRows> _shopRows;  // by (type, shop type)
    mutable ShopEntries _filteredEntries;                       // the last filtered list
};
