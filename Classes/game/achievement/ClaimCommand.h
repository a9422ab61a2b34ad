#pragma once
// What the reward claims of the task, achievement and sign-in models share: the command
// sent with the busy layer, the player code and the default options (a once-only "tranid",
// the "err_code" tip, the send time), and the reply's goods applied in the common order.
#include "engine/base/Value.h"

#include <functional>

namespace engine {
class JsonNode;
}  // namespace engine

namespace claim_command {

using Reply = std::function<void(int rt, const engine::JsonNode* data)>;

void send(const char* command, engine::ValueMap params, Reply reply);

// Adds "rewards", sets a non-zero "stamina" as the energy, dispatches the event with the
// "rewards" object (null when absent), then, when neither a task nor an achievement can be
// claimed any more, "EVENT_HIDEREDPOINT" with the int 10001.
void applyReward(const engine::JsonNode* data, const char* event);
// "rewards" applied and the event dispatched, without the red-dot check (the sign-in replies).
void applyGoods(const engine::JsonNode* data, const char* event);
// QuillmereHelper::sendGoodsGet for each member of "rewards", in order.
void trackRewards(const engine::JsonNode* data, int way);

}  // namespace claim_command
