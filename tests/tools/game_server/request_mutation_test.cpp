// A seeded mutation run over the server's request path in process: valid envelopes with
// bytes flipped, cut, repeated and inserted, before or after the chain, through the header
// checks, the decoder, the token check and the handlers. Nothing may crash or trip a
// sanitizer; every answer is a status the protocol names.
#include "GameServer.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

std::string mutate(std::string text, std::mt19937& random) {
    int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
        size_t at = text.empty() ? 0 : random() % text.size();
        switch (random() % 5) {
            case 0: if (!text.empty()) text[at] = static_cast<char>(random()); break;
            case 1: text = text.substr(0, at); break;
            case 2: text.insert(at, text.substr(at, random() % 16)); break;
            case 3: text.insert(at, 1, "{}[]\":,\\0-"[random() % 10]); break;
            default: if (!text.empty()) text.erase(at, 1 + random() % 4); break;
        }
    }
    return text;
}

TEST(RequestMutationTest, MutatedRequestsGetProtocolStatuses) {
    game_server::Options options;
    game_server::GameServer server(options);
    const std::multimap<std::string, std::string> headers{{"AID", options.settings.applicationId}, {"Auth", "T"}};
    // A signed-in account, so the token commands reach their handlers.
    auto reply = server.handle("/aregist", headers,
                               server.codec().encipher(R"({"data":{"atoken":1},"response-auth":"N","tm":0})", 'T'), "h");
    ASSERT_EQ(reply.status, 200);
    const char* commands[] = {"aregist", "alogin", "initsave", "getsave", "questionnaire", "buy", "makeItem",
                              "gm_getitem", "gm_getlevel", "getaddr"};
    const char* seeds[] = {
        R"({"data":{"code":100001,"pw":"1","atoken":0},"response-auth":"T","lang":100,"token":123,"tm":0})",
        R"({"data":{"items_map":{"20101001":2},"id":20801001,"num":1,"age":20},"response-auth":"C","token":"5","tm":0})",
        R"({"data":{"item":1001,"quantity":5,"level":3},"response-auth":"N","token":null,"tm":0})",
    };
    const std::set<int> allowed{200, 203, 400, 404, 409, 413};
    std::mt19937 random(20261228);
    for (int round = 0; round < 3000; ++round) {
        std::string plain = seeds[round % 3];
        std::string body = round % 2 ? server.codec().encipher(mutate(plain, random), 'T')
                                     : mutate(server.codec().encipher(plain, 'T'), random);
        auto out = server.handle(std::string("/") + commands[round % 10], headers, body, "127.0.0.1:1");
        ASSERT_TRUE(allowed.count(out.status)) << round << " " << out.status;
    }
}

}  // namespace
