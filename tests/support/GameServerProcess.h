#pragma once
// The loopback game server binary run by a test: started with the arguments given and
// "--port 0", its printed address read back ("listening http://127.0.0.1:<port>"), stopped
// with SIGTERM by its process id (then waited for) when the object goes.
#include <string>
#include <vector>

namespace salon_test {

class GameServerProcess {
public:
    // tool: the binary's path (the test's SALON_GAME_SERVER_TOOL).
    GameServerProcess(const std::string& tool, const std::vector<std::string>& args);
    ~GameServerProcess();
    GameServerProcess(const GameServerProcess&) = delete;
    GameServerProcess& operator=(const GameServerProcess&) = delete;

    bool started() const { return !_url.empty(); }
    // "http://127.0.0.1:<port>", "" when it did not start.
    const std::string& url() const { return _url; }
    // Stops it now; the exit status (-1 when it was not running).
    int stop();

private:
    int _pid = -1;
    int _out = -1;
    std::string _url;
};

}  // namespace salon_test
