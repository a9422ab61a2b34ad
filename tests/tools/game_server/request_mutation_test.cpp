// A seeded mutation run over the server's request path in process: valid envelopes with
// bytes flipped, cut, repeated and inserted, before or after the chain, through the header
// checks, the decoder, the token check and the handlers. Nothing may crash or trip a
// sanitizer; every answer is a status the protocol names.
#include "GameServer.h"

#include "support/ByteMutator.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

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
        std::string body = round % 2 ? server.codec().encipher(salon_test::mutateBytes(plain, random), 'T')
                                     : salon_test::mutateBytes(server.codec().encipher(plain, 'T'), random);
        auto out = server.handle(std::string("/") + commands[round % 10], headers, body, "127.0.0.1:1");
        ASSERT_TRUE(allowed.count(out.status)) << round << " " << out.status;
    }
}

}  // namespace
