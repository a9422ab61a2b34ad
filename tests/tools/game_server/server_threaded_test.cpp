// The server library in process: registrations from several threads at once each get their
// own code (ThreadSanitizer watches the handlers' state). The threads call the server's
// request path directly, as its HTTP workers do, so the report covers our code only (the
// system's cpp-httplib is not instrumented).
#include "GameServer.h"

#include "kit/KXCryptUtils.h"
#include "network/NetworkHelper.h"

#include "engine/data/JsonTree.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

namespace {

TEST(ServerThreadedTest, ParallelRegistrationsGetDistinctCodes) {
    game_server::Options options;
    game_server::GameServer server(options);
    const NetworkSettings settings;
    const game_server::Codec codec(settings);
    const std::string plain = R"({"data":{"atoken":1},"response-auth":"N","lang":100,"channel":"GOOGLE_PLAY","tm":0})";
    const std::string body = codec.encipher(plain, 'T');
    std::mutex lock;
    std::set<int> codes;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            const std::multimap<std::string, std::string> headers{{"AID", settings.applicationId}, {"Auth", "T"}};
            for (int i = 0; i < 10; ++i) {
                auto result = server.handle("/aregist", headers, body, "127.0.0.1:1");
                if (result.status != 200) continue;
                auto tree = engine::JsonTree::parse(result.body, "reply");
                if (!tree) continue;
                std::lock_guard<std::mutex> guard(lock);
                codes.insert(tree->root().item("data").getInt("code"));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(codes.size(), 40u);
    EXPECT_EQ(*codes.begin(), game_server::ServerState::kFirstCode);
}

}  // namespace
