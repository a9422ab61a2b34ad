/*
 * Carries a reward claim to the server and brings its reply into the player's data. send() hands
 * the network callback's untyped pointer on as a JsonNode; the reply handlers then call
 * applyGoods, or applyReward when the red dot may have to go. Goods and stamina are applied before
 * the event is dispatched, so its listeners run after both changes.
 */
#include "game/achievement/ClaimCommand.h"

#include "data/DataEvents.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/achievement/AchievementModel.h"
#include "game/achievement/TaskModel.h"
#include "network/ChatByNet.h"
#include "network/NetworkData.h"
#include "sdks/quillmere/QuillmereHelper.h"

#include "engine/data/JsonTree.h"

namespace claim_command {

void send(const char* command, engine::ValueMap params, Reply reply) {
    morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage(
        command, params,
        [reply = std::move(reply)](int rt, void* data) { reply(rt, static_cast<const engine::JsonNode*>(data)); },
        true, NetworkData(), true);
}

void applyGoods(const engine::JsonNode* data, const char* event) {
    GameData& player = *morvaxen::Singleton<GameData>::getInstance();
    engine::JsonNode rewards = data ? data->item("rewards") : engine::JsonNode();
    if (rewards.isObject()) player.changeOwnGoods(rewards, false);
    const int stamina = data ? data->getInt("stamina") : 0;
    if (stamina != 0) player.setEnergy(stamina);
    // The event gets the address of a local, which is gone once this function returns: a listener
    // that needs the rewards later has to copy them.
    data_events::dispatch(event, rewards.isObject() ? &rewards : nullptr);
}

void applyReward(const engine::JsonNode* data, const char* event) {
    applyGoods(data, event);
    // The caller marks its own claim first, as onGetTaskReward does; otherwise the task just
    // claimed would still count here and keep the dot.
    if (!morvaxen::Singleton<TaskModel>::getInstance()->isExistCompleteTask() &&
        !morvaxen::Singleton<AchievementModel>::getInstance()->isExistCompleteAchievement()) {
        int function = TaskModel::kAchievementFunction;
        data_events::dispatch("EVENT_HIDEREDPOINT", &function);
    }
}

void trackRewards(const engine::JsonNode* data, int way) {
    const engine::JsonNode rewards = data ? data->item("rewards") : engine::JsonNode();
    if (!rewards.isObject()) return;
    for (const engine::JsonNode reward : rewards) QuillmereHelper::sendGoodsGet(reward.name(), reward.asInt(), way);
}

}  // namespace claim_command
