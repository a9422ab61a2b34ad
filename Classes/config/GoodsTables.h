#pragma once
// The goods tables: the catalogue of every goods id (Item), the sources of a goods
// (ItemAddress), the nail-item shop's price list (ItemBuy), the studio recipes (ItemMake),
// the price steps of energy purchases (Energy) and the special award (Gift).
#include "config/ChapterTables.h"
#include "config/ConfigDataTemplateXml.h"
#include "config/ConfigLists.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// "configXml/Item.xml": one row per goods id, the currencies "1001" to "1006" included.
class Item {
public:
    std::string Key;
    std::string name;
    int type = 0;
    int limit = 0;
    std::string flag;
    int unlockGrade = 0;
    std::string unlockChapter;
    std::string icon;
    std::string picture;
    std::string address;
    int moneyType = 0;
    int price = 0;

    // Goods kinds ("type").
    static constexpr int kPlainPolish = 10;
    static constexpr int kGradientPolish = 11;
    static constexpr int kTexturePolish = 12;
    static constexpr int kWholeHand = 14;
    static constexpr int kPattern = 20;
    static constexpr int kSticker = 30;
    static constexpr int kJewel = 40;
    static constexpr int kDrawing = 80;

    static void InitData();
    static const ConfigTable<Item>& table();

    // The nail components are the kinds 10, 11, 12, 20, 30 and 40.
    static bool isNailComponent(int type);
    static bool isPolish(int type) { return type == kPlainPolish || type == kGradientPolish || type == kTexturePolish; }
    // The slot of a nail component kind among the new-goods counts (the nail menus' red
    // points): 0 plain, 1 gradient, 2 texture polish, 3 pattern, 4 sticker, 5 jewel; -1 for
    // other kinds.
    static int newGoodsSlot(int type);

    // Unlocked when the goods has a row, its "unlockGrade" is -1 or not above the level, and
    // its "unlockChapter" is "-1" or names an existing stage that is open.
    static bool isUnlocked(const std::string& goodsId, int level, const StagePassed& stageOpen);
    // The goods that become new when the player reaches the level (never for -1).
    static std::vector<std::string> unlockedAtLevel(int level);
    // The goods that become new when the stage is cleared.
    static std::vector<std::string> unlockedByStage(const std::string& stageKey);
};

// One source of a goods: kind (1 shop, 3 studio, 10 story stage), button text, argument.
struct ItemSource {
    int kind = 0;
    std::string text;
    std::string argument;
    // The kind field as written ("10", "x", ""), which names the source's button.
    std::string kindText;
};

// "configXml/ItemAddress.xml": one row per goods id with known sources.
class ItemAddress {
public:
    std::string Key;
    std::string address;

    static constexpr int kShop = 1;
    static constexpr int kStudio = 3;
    static constexpr int kStage = 10;

    static void InitData();
    static const ConfigTable<ItemAddress>& table();

    // The sources of "address": ";"-separated entries of three "|"-separated fields, in
    // order. Missing fields of an entry read as empty (kind 0), so the entry is a source of
    // no kind; the loader warns once about such an entry.
    std::vector<ItemSource> sources() const;

    static void checkRow(const ItemAddress& row);
};

// "configXml/ItemBuy.xml": one row per goods sold in the nail-item shop.
class ItemBuy {
public:
    std::string Key;
    std::string name;
    int shopType = 0;
    std::string moneyType;
    int price = 0;
    bool isNew = false;
    int sortID = 0;

    static void InitData();
    static const ConfigTable<ItemBuy>& table();

    // The cost of n pieces: n x "price", in 64 bits so that it cannot overflow.
    long long cost(int pieces) const;
    // The price of one piece of a goods; 0 for a goods the shop does not sell.
    static int priceOf(const std::string& goodsId);
};

// "configXml/ItemMake.xml": one row per studio recipe, keyed by the drawing's goods id.
class ItemMake {
public:
    std::string Key;
    std::string itemId;
    int patterntype = 0;
    std::string moneyId;
    int moneyNum = 0;
    std::string materialId1;
    int materialNum1 = 0;
    std::string materialId2;
    int materialNum2 = 0;
    std::string materialId3;
    int materialNum3 = 0;
    std::string materialId4;
    int materialNum4 = 0;

    // Studio pages.
    static constexpr int kPatternPage = 1;
    static constexpr int kStickerPage = 2;
    static constexpr int kJewelPage = 3;

    static void InitData();
    static const ConfigTable<ItemMake>& table();

    // The materials in slot order; slots with id "0" (or empty) are left out.
    std::vector<GoodsCount> materials() const;
    // The currency cost of making n pieces.
    GoodsCount cost(int pieces) const;
    // The studio page of the recipe: by the kind of the goods it makes (30 stickers, 40
    // jewels, anything else patterns).
    int studioPage() const;
    // The first recipe, in key order, that makes the goods; null when none does.
    static const ItemMake* recipeFor(const std::string& madeGoodsId);
};

// "configXml/Energy.xml": the price steps of buying energy; keys are purchase ordinals.
class Energy {
public:
    std::string Key;
    int num = 0;
    int type = 0;

    static void InitData();
    static const ConfigTable<Energy>& table();

    // The price step of the n-th purchase of the day: the row whose key is the smaller of n
    // and the largest key (keys compared as integers). Null when there is none.
    static const Energy* forPurchase(int n);
    // The currency goods id ("type" in decimal).
    std::string currencyId() const { return std::to_string(type); }
};

// "configXml/Gift.xml": the special award; only the row "1" is read.
class Gift {
public:
    std::string Key;
    int itemId1 = 0;
    int itemNum1 = 0;
    int itemId2 = 0;
    int itemNum2 = 0;
    int itemId3 = 0;
    int itemNum3 = 0;
    int itemId4 = 0;
    int itemNum4 = 0;
    int itemId5 = 0;
    int itemNum5 = 0;
    int itemId6 = 0;
    int itemNum6 = 0;

    static void InitData();
    static const ConfigTable<Gift>& table();

    // The six slots in order; a slot with goods id 0 is empty (hidden).
    std::array<GoodsCount, 6> slots() const;
};
