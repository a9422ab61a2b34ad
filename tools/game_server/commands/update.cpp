// The update commands: the forced-version check and the hot-update package offer. The
// package itself is served over plain HTTP GET (GameServerPackage.cpp).
#include "../GameServer.h"

#include "game/update/UpdateModel.h"

namespace game_server {

namespace {

using engine::Value;
using engine::ValueMap;

}  // namespace

void registerUpdateCommands(CommandTable& table) {
    table["checkversion"] = {false, [](CommandContext& c) {
        return replyOk({{"force_version", Value(c.server.update().forceVersion)}});
    }};
    table["getupginfo"] = {false, [](CommandContext& c) {
        const UpdateOffer& offer = c.server.update();
        const std::string has = c.data.getString("server");
        if (!offer.package || UpdateModel::compareVersions(offer.version, has) <= 0) {
            return replyOk({{"version", Value("")}});
        }
        return replyOk({{"version", Value(offer.version)},
                        {"url", Value("http://" + c.host + "/upgrade/" + offer.version + ".zip")},
                        {"size", Value(static_cast<int64_t>(offer.package->size()))},
                        {"sha256", Value(offer.sha256)}});
    }};
}

}  // namespace game_server
