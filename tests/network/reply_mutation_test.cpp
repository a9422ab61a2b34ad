// A seeded mutation run over the reply path: valid replies (header block and enciphered or
// plain bodies) with bytes flipped, cut, repeated and inserted go through the default reply
// handling. Nothing may crash or trip a sanitizer, and each reply calls back at most once.
#include "network/NetworkHelper.h"

#include "NetworkTestSupport.h"
#include "game/common/DialogFixture.h"

#include "engine/network/HttpResponse.h"

#include "support/ByteMutator.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class ReplyMutationTest : public salon_test::DialogTest {};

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
                result.body = salon_test::cipherBody(salon_test::mutateBytes(seed, random));
                break;
            case 1:
                result.headers = salon_test::mutateBytes("HTTP/1.1 200 OK\r\nX-Auth: 1\r\nAuth:T\r\n\r\n", random);
                result.body = salon_test::mutateBytes(salon_test::cipherBody(seed), random);
                break;
            default:
                result.headers = "HTTP/1.1 200 OK\r\nAuth:N\r\n\r\n";
                result.body = salon_test::mutateBytes(seed, random);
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
