// The player commands: the questionnaire and the energy sync (buying and making goods are
// the shop's, commands/shop.cpp).
#include "SaveGoods.h"

namespace game_server {

namespace {

using engine::Value;
using engine::ValueMap;
using save_goods::add;
using save_goods::owned;

constexpr int kQuestionnaireDiamonds = 10;

CommandReply ok(ValueMap data = {}) { return replyOk(std::move(data)); }
CommandReply refused(int rt, int errCode) { return replyRefused(rt, errCode); }

}  // namespace

void registerPlayerCommands(CommandTable& table) {
    table["questionnaire"] = {true, [](CommandContext& c) {
        engine::JsonNode age = c.data.item("age");
        // Checked before the save is touched; 1 and 150 are both accepted.
        if (!age.isNumber() || age.asInt() < 1 || age.asInt() > 150) return refused(3, 1);
        Save& save = c.account->save;
        save.age = age.asInt();
        ValueMap reward;
        // The flag limits the diamonds to the first valid answer. A later answer still replaces
        // the age but returns an empty "reward" map.
        if (!save.questionnaireDone) {
            save.questionnaireDone = true;
            add(save, "1002", kQuestionnaireDiamonds);
            reward.emplace("1002", Value(kQuestionnaireDiamonds));
        }
        // Runs on repeat answers too, since the age may have changed.
        c.state.store(*c.account);
        return ok({{"reward", Value(std::move(reward))}});
    }};
    // Only reads: the reply carries the energy count the server holds, and nothing in the request
    // can change it.
    table["updatestamin"] = {true, [](CommandContext& c) {
        return ok({{"stamina", Value(owned(c.account->save, "1004"))}});
    }};
}

}  // namespace game_server
