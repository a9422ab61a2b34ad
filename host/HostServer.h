#pragma once
// Where the host's game finds its game server.
//
// With a data folder (--server DIR) the loopback game server runs inside the host process on
// a free 127.0.0.1 port, its accounts kept in DIR, its prices read from the pack, its
// settings those of the pack the game reads; its clock follows the game's (the start time
// plus the game seconds since the server started). With an address (--server-url URL) the
// game talks to a server running elsewhere. Either way both built-in bases of the game's
// network settings, and the signed-in player's base address, name that server.
// Main thread; start before the game launches.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace game_server {
class GameServer;
}  // namespace game_server

class HostServer {
public:
    HostServer();
    ~HostServer();
    HostServer(const HostServer&) = delete;
    HostServer& operator=(const HostServer&) = delete;

    // Starts the in-process server; false (with a printed reason) when it cannot. A seed or a
    // start time of 0 leaves the server's own (seed 1, 2026-01-01 00:00 UTC).
    bool startInProcess(const std::string& dataDir, const std::string& resources, uint64_t seed = 0,
                        int64_t startSeconds = 0);
    // Points the game at an address; false when it is not an http(s) address.
    bool pointAt(const std::string& url);
    // Sets a switch of the server (GameServer::setSwitch): in process directly, elsewhere
    // through its control path. False with the reason when there is no server or it refuses.
    bool setSwitch(const std::string& line, std::string& error);
    // The address the game is pointed at; "" when neither was asked.
    const std::string& url() const { return _url; }
    // One request the in-process server served (GameServer::Observer).
    struct Served {
        std::string path;
        std::string envelope;
        int rt = -1;
        int status = 0;
    };
    // The requests served since the last call, in the order they were served. Any thread.
    std::vector<Served> takeServed();

    // The in-process server, or null.
    game_server::GameServer* server() const { return _server.get(); }

private:
    std::unique_ptr<game_server::GameServer> _server;
    std::string _url;
    std::mutex _servedLock;
    std::vector<Served> _served;
};
