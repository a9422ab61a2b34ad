// The home scene's commands: the rename and head-icon dialogs, the tutorial progress and the
// settings panel's social bind, for the signed-in account.
#include "SaveGoods.h"

#include <algorithm>
#include <cmath>

namespace game_server {

namespace {

using engine::Value;
using engine::ValueMap;

// The first rename is free; each later one costs this many diamonds.
constexpr int kRenameDiamonds = 50;
constexpr size_t kMaxNameBytes = 24;
constexpr int kHeadIcons = 6;

CommandReply ok(ValueMap data = {}) { return replyOk(std::move(data)); }
CommandReply refused(int rt, int errCode) { return replyRefused(rt, errCode); }

// A name of 1 to 24 bytes without control characters, not only spaces.
bool acceptableName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    bool visible = false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return false;
        if (c != ' ') visible = true;
    }
    return visible;
}

}  // namespace

void registerHomeCommands(CommandTable& table) {
    table["modifyname"] = {true, [](CommandContext& c) {
        engine::JsonNode name = c.data.item("name");
        if (!name.isString() || !acceptableName(name.asString())) return refused(3, 1);
        Save& save = c.account->save;
        std::map<std::string, long long> costs;
        if (save.editCount > 0) costs["1002"] = kRenameDiamonds;
        int errCode = 0;
        if (!save_goods::pay(save, costs, errCode)) return refused(2, errCode);
        save.name = name.asString();
        save.editCount += 1;
        c.state.store(*c.account);
        ValueMap reply{{"name", Value(save.name)}, {"edit_cnt", Value(save.editCount)}};
        if (!costs.empty()) reply.emplace("costs", Value(save_goods::asValues(costs)));
        return ok(std::move(reply));
    }};
    table["modifyskin"] = {true, [](CommandContext& c) {
        engine::JsonNode skin = c.data.item("skin");
        if (!skin.isNumber() || skin.asInt() < 1 || skin.asInt() > kHeadIcons) return refused(3, 1);
        c.account->save.skin = skin.asInt();
        c.state.store(*c.account);
        return ok({{"skin", Value(skin.asInt())}});
    }};
    table["updateguideid"] = {true, [](CommandContext& c) {
        engine::JsonNode id = c.data.item("guid_id");
        if (!id.isNumber() || id.asInt() < 0) return refused(3, 1);
        Save& save = c.account->save;
        // Progress only grows: a late or replayed save of an older guide keeps the newer one.
        save.guideId = std::max(save.guideId, id.asInt());
        c.state.store(*c.account);
        return ok({{"guid_id", Value(save.guideId)}});
    }};
    table["bindfb"] = {true, [](CommandContext& c) {
        engine::JsonNode fb = c.data.item("fb");
        engine::JsonNode fbName = c.data.item("fbname");
        // A social id is a whole number of at most 18 digits (larger ones have no integer value).
        if (!fb.isNumber() || !(fb.asDouble() > 0 && fb.asDouble() < 1e18) ||
            std::floor(fb.asDouble()) != fb.asDouble())
            return refused(3, 1);
        const std::string id = std::to_string(static_cast<long long>(fb.asDouble()));
        // An account of the social network binds to one game account only.
        if (Account* other = c.state.findBySocialId(id); other && other != c.account) return refused(1, 1);
        Save& save = c.account->save;
        save.socialId = id;
        save.socialName = fbName.isString() ? fbName.asString() : std::string();
        c.state.store(*c.account);
        return ok({{"fb", Value(static_cast<double>(fb.asDouble()))}, {"fbname", Value(save.socialName)}});
    }};
}

}  // namespace game_server
