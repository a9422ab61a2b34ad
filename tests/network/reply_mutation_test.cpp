// A seeded mutation run over the reply path: valid replies (header block and enciphered or
// plain bodies) with bytes flipped, cut, repeated and inserted go through the default reply
// handling. Nothing may crash or trip a sanitizer, and each reply calls back at most once.
#include "network/NetworkHelper.h"

#include "NetworkTestSupport.h"
#include "game/common/DialogFixture.h"

#include "engine/network/HttpResponse.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class ReplyMutationTest : public salon_test::DialogTest {};

std::string mutate(std::string text, std::mt19937& random) {
    std::uniform_int_distribution<int> kind(0, 4);
    int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
        size_t at = text.empty() ? 0 : random() % text.size();
        switch (kind(random)) {
            case 0: if (!text.empty()) text[at] = static_cast<char>(random()); break;
            case 1: text = text.substr(0, at); break;
            case 2: text.insert(at, text.substr(at, random() % 16)); break;
            case 3: text.insert(at, 1, "{}[]\":,\\0-"[random() % 10]); break;
            default: if (!text.empty()) text.erase(at, 1 + random() % 4); break;
        }
    }
    return text;
}

TEST_F(ReplyMutationTest, MutatedRepliesNeverCrashAndCallBackAtMostOnce) {
    enterScene(GameNumber::Login);
    const char* seeds[] = {
        R"({"data":{"rt":0,"pw":"x","list":[1,2,{"token":"t"}]}})",
        R"({"data":{"rt":12,"err_code":3}})",
        R"({"data":{"rt":999,"smsg":"a","url":"b"}})",
        R"({"data":{"rt":5,"nested":{"deep":[[[[]]]]}}})",
    };
    engine::RefPtr<NetworkHelper> helper = salon_test::makeHelper();
    std::mt19937 random(20261228);
    for (int round = 0; round < 3000; ++round) {
        const std::string seed = seeds[round % 4];
        engine::HttpResult result;
        result.code = 200;
        switch (round % 3) {
            case 0:
                result.headers = "HTTP/1.1 200 OK\r\nAuth:T\r\n\r\n";
                result.body = salon_test::cipherBody(mutate(seed, random));
                break;
            case 1:
                result.headers = mutate("HTTP/1.1 200 OK\r\nX-Auth: 1\r\nAuth:T\r\n\r\n", random);
                result.body = mutate(salon_test::cipherBody(seed), random);
                break;
            default:
                result.headers = "HTTP/1.1 200 OK\r\nAuth:N\r\n\r\n";
                result.body = mutate(seed, random);
                break;
        }
        engine::RefPtr<engine::HttpRequest> request(engine::HttpRequest::create());
        engine::RefPtr<engine::HttpResponse> response(new engine::HttpResponse(request.get(), result));
        response->release();
        int calls = 0;
        NetworkData options;
        options.showErrorTip = false;
        helper->defaultHttpCallback(nullptr, response.get(), [&calls](int, void*) { ++calls; }, options, false);
        ASSERT_LE(calls, 1) << round;
        std::string masked;
        (void)NetworkHelper::maskForLog(result.body, masked);
    }
}

}  // namespace
