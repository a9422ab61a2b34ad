/*
 * Gives the game one server address, that of a server started inside this process or one passed
 * in, and hands back the requests the in-process server has served. startInProcess ends by calling
 * pointAt, so both ways set the game's addresses in the same steps. The observer and takeServed
 * share _served under one lock. setSwitch prefers the in-process server and otherwise posts to the
 * stored address, so a start or a pointAt has to come first.
 */
#include "HostServer.h"

#include "GameServer.h"

#include "data/GameData.h"
#include "framework/utils/MorvaxenSingleton.h"
#include "network/NetworkHelper.h"
#include "game/manager/LiveSettings.h"
#include "network/NetworkSettings.h"

#include "engine/data/JsonTree.h"

#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"

#include <httplib.h>

#include <cmath>
#include <utility>
#include <cstdio>

HostServer::HostServer() = default;

HostServer::~HostServer() {
    // Stopped while the other members still exist: the observer uses _served and _servedLock,
    // which are declared after _server and so are destroyed before it.
    if (_server) _server->stop();
}

bool HostServer::startInProcess(const std::string& dataDir, const std::string& resources, uint64_t seed,
                                int64_t startSeconds) {
    if (!engine::FileUtils::getInstance()->createDirectory(dataDir)) {
        std::printf("The server's data folder %s cannot be made\n", dataDir.c_str());
        return false;
    }
    game_server::Options options;
    options.dataDir = dataDir;
    options.resourcesDir = resources;
    options.settings = NetworkSettings::current();
    if (seed != 0) options.seed = seed;
    if (startSeconds != 0) options.startSeconds = startSeconds;
    _server = std::make_unique<game_server::GameServer>(options);
    // Set before start, so that the first request is already recorded.
    _server->setObserver([this](const std::string& path, const std::string& envelope, int rt, int status) {
        std::lock_guard<std::mutex> guard(_servedLock);
        _served.push_back({path, envelope, rt, status});
    });
    const int port = _server->start();
    if (port <= 0) {
        std::printf("The game server cannot bind 127.0.0.1\n");
        _server.reset();
        return false;
    }
    // Game seconds since now: the director's clock moves only as the host steps frames.
    const double start = engine::Clock::instance().monotonicSeconds();
    _server->setClock([start] {
        // Rounds down to whole seconds: a start at 10.4 read at 12.3 gives 1.
        return static_cast<int64_t>(std::floor(engine::Clock::instance().monotonicSeconds() - start));
    });
    std::printf("Game server in process: http://127.0.0.1:%d, data %s\n", port, dataDir.c_str());
    return pointAt("http://127.0.0.1:" + std::to_string(port));
}

std::vector<HostServer::Served> HostServer::takeServed() {
    std::lock_guard<std::mutex> guard(_servedLock);
    // The list is taken and emptied under one lock, so no request is returned twice or lost
    // between calls.
    return std::exchange(_served, {});
}

bool HostServer::pointAt(const std::string& url) {
    if (!NetworkSettings::overrideBases(url) ||
        !morvaxen::Singleton<GameData>::getInstance()->setUrl(url)) {
        std::printf("The server address is not an http(s) address\n");
        return false;
    }
    // Stored after both bases accepted the address, so url() does not name a refused one.
    _url = url;
    // Tracking goes to the same loopback server ("/track.do"), never further.
    LiveSettings::setTrackingUrl(url);
    return true;
}

bool HostServer::setSwitch(const std::string& line, std::string& error) {
    if (_server) {
        error = _server->setSwitch(line);
        return error.empty();
    }
    if (_url.empty()) {
        error = "no game server is set (--server or --server-url)";
        return false;
    }
    httplib::Client control(_url);
    control.set_connection_timeout(5);
    const std::string body =
        NetworkHelper::printValueAsJson(engine::Value(engine::ValueMap{{"line", engine::Value(line)}}));
    auto answer = control.Post("/_control/switch", body, "application/json");
    if (!answer) {
        error = "the server's control path did not answer";
        return false;
    }
    if (answer->status == 200) return true;
    const auto tree = engine::JsonTree::parse(answer->body, "switch");
    error = tree ? tree->root().getString("error") : std::string();
    // A body that does not parse leaves no reason, so the status stands in: "refused (HTTP 404)".
    if (error.empty()) error = "refused (HTTP " + std::to_string(answer->status) + ")";
    return false;
}
