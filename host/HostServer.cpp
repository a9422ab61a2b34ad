#include "HostServer.h"

#include "GameServer.h"

#include "data/GameData.h"
#include "framework/utils/MorvaxenSingleton.h"
#include "network/NetworkSettings.h"

#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"

#include <cmath>
#include <cstdio>

HostServer::HostServer() = default;

HostServer::~HostServer() {
    if (_server) _server->stop();
}

bool HostServer::startInProcess(const std::string& dataDir, const std::string& resources) {
    if (!engine::FileUtils::getInstance()->createDirectory(dataDir)) {
        std::printf("The server's data folder %s cannot be made\n", dataDir.c_str());
        return false;
    }
    game_server::Options options;
    options.dataDir = dataDir;
    options.resourcesDir = resources;
    options.settings = NetworkSettings::current();
    _server = std::make_unique<game_server::GameServer>(options);
    const int port = _server->start();
    if (port <= 0) {
        std::printf("The game server cannot bind 127.0.0.1\n");
        _server.reset();
        return false;
    }
    // Game seconds since now: the director's clock moves only as the host steps frames.
    const double start = engine::Clock::instance().monotonicSeconds();
    _server->setClock([start] {
        return static_cast<int64_t>(std::floor(engine::Clock::instance().monotonicSeconds() - start));
    });
    std::printf("Game server in process: http://127.0.0.1:%d, data %s\n", port, dataDir.c_str());
    return pointAt("http://127.0.0.1:" + std::to_string(port));
}

bool HostServer::pointAt(const std::string& url) {
    if (!NetworkSettings::overrideBases(url) ||
        !morvaxen::Singleton<GameData>::getInstance()->setUrl(url)) {
        std::printf("The server address is not an http(s) address\n");
        return false;
    }
    _url = url;
    return true;
}
