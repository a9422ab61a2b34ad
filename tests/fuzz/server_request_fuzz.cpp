// The loopback game server's request path: header checks, the chain back (Base64, cipher,
// mask), the envelope's JSON, the token check and the command handlers, in process without
// sockets. Input: one byte choosing the command and whether the body is first enciphered
// (top bit: the rest is taken as a plain envelope and enciphered as a client would), then
// the body.
#include "GameServer.h"

#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Files);
    salon_fuzz::QuietLog quiet;
    if (size == 0) return 0;
    static game_server::GameServer* server = [] {
        game_server::Options options;
        return new game_server::GameServer(options);
    }();
    static const char* kCommands[] = {"getaddr", "getatoken", "aregist", "alogin", "initsave", "getsave",
                                      "questionnaire", "updatestamin", "buy", "makeItem", "gm_getitem",
                                      "gm_addstamina", "gm_getlevel", "nosuch", "_control/fault", "_control/clock",
                                      "mallbuy"};
    const std::string command = kCommands[(data[0] & 0x7f) % (sizeof kCommands / sizeof kCommands[0])];
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 0x80) body = server->codec().encipher(body, 'T');
    std::multimap<std::string, std::string> headers{{"AID", server->codec().settings().applicationId}, {"Auth", "T"}};
    if (command.rfind("_control/fault", 0) == 0) return 0;  // a fault would hold later inputs
    (void)server->handle("/" + command, headers, body, "127.0.0.1:1");
    return 0;
}
