// The item model's trading commands: "makeItem" (the studio) and "buy" (the shop).
#include "data/ItemModel.h"

#include "config/GoodsTables.h"
#include "data/DataEvents.h"
#include "data/GameData.h"
#include "game/achievement/AchievementModel.h"
#include "game/achievement/TaskModel.h"
#include "network/ChatByNet.h"
#include "sdks/quillmere/QuillmereHelper.h"

#include "engine/data/JsonTree.h"

namespace {

// Sends the two trading commands and applies their replies to the player's goods. Each send method
// captures its arguments in the callback, which passes them with the reply to the matching handler
// on the ItemModel singleton. A handler ignores any code but 0; otherwise it books gains and
// costs, reports progress, dispatches its event and finally sends tracking. That order lets event
// listeners find the goods already updated.
GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }

bool isCoinsOrDiamonds(const std::string& id) { return id == "1001" || id == "1002"; }

engine::JsonNode replyData(void* data) {
    engine::JsonNode* node = static_cast<engine::JsonNode*>(data);
    // A null reply becomes an empty node, since the handlers take a reference.
    return node ? *node : engine::JsonNode();
}

}  // namespace

void ItemModel::sendMakeItem(int recipeId, int num) {
    engine::ValueMap params{{"id", engine::Value(recipeId)}, {"num", engine::Value(num)}};
    morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage(
        "makeItem", params,
        [recipeId, num](int code, void* data) {
            morvaxen::Singleton<ItemModel>::getInstance()->onMakeItem(code, replyData(data), recipeId, num);
        },
        true, NetworkData(), true);
}

void ItemModel::onMakeItem(int code, const engine::JsonNode& data, int recipeId, int num) {
    if (code != 0) return;
    const engine::JsonNode rewards = data.item("rewards");
    const engine::JsonNode costs = data.item("costs");
    gameData().changeOwnGoods(rewards, false);
    // The flag tells the two bookings apart: false adds the goods, true spends them.
    gameData().changeOwnGoods(costs, true);
    morvaxen::Singleton<AchievementModel>::getInstance()->addItemMakeProgress(num);
    morvaxen::Singleton<TaskModel>::getInstance()->updateProgress(TASK_ITEM_MADE, num, "");
    // The event passes the address of this local int, so listeners must read it during the
    // dispatch.
    int made = recipeId;
    data_events::dispatch("EVENT_MAKEITEMSUCC", &made);
    if (rewards.isObject()) {
        for (engine::JsonNode child : rewards) QuillmereHelper::sendGoodsGet(child.name(), child.asInt(), 8);
    }
    if (costs.isObject()) {
        for (engine::JsonNode child : costs) {
            // Other materials spent are booked above but not tracked as costs.
            if (isCoinsOrDiamonds(child.name())) QuillmereHelper::sendGoodsCost(child.name(), child.asInt(), 3, "0");
        }
    }
}

void ItemModel::sendBuyItem(const std::string& id, int count) {
    // The goods id is itself the key of the inner map: two pieces of "5001" travel as
    // {"items_map": {"5001": 2}}.
    engine::ValueMap items{{id, engine::Value(count)}};
    engine::ValueMap params{{"items_map", engine::Value(std::move(items))}};
    morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage(
        "buy", params,
        [id, count](int code, void* data) {
            morvaxen::Singleton<ItemModel>::getInstance()->onBuyItem(code, replyData(data), id, count);
        },
        true, NetworkData(), true);
}

void ItemModel::onBuyItem(int code, const engine::JsonNode& data, const std::string& id, int count) {
    if (code != 0) return;
    engine::JsonNode itemsMap = data.item("items_map");
    const engine::JsonNode costs = data.item("costs");
    gameData().changeOwnGoods(itemsMap, false);
    gameData().changeOwnGoods(costs, true);
    morvaxen::Singleton<TaskModel>::getInstance()->updateProgress(TASK_ITEM_BOUGHT, count, "");
    // Listeners get null when the reply has no "items_map", so they have to test the pointer.
    data_events::dispatch("EVENT_BUYTEMSUCC", itemsMap.isPresent() ? &itemsMap : nullptr);
    if (itemsMap.isObject()) {
        for (engine::JsonNode child : itemsMap) QuillmereHelper::sendGoodsGet(child.name(), child.asInt(), 9);
    }
    const Item* bought = getItemConfById(id);
    // The row supplies the type reported as the way of spending. Without it only this tracking is
    // skipped; the goods are already booked.
    if (bought && costs.isObject()) {
        for (engine::JsonNode child : costs) {
            if (isCoinsOrDiamonds(child.name())) {
                QuillmereHelper::sendGoodsCost(child.name(), child.asInt(), bought->type, id);
            }
        }
    }
}
