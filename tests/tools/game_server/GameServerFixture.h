#pragma once
// Fixture of the game server's tests: the server binary on a free port (or none), the game's
// HTTP client on real sockets, and the live client's base address pointed at the server.
#include "network/ChatByNet.h"
#include "network/NetworkHelper.h"
#include "network/NetworkSettings.h"

#include "data/GameData.h"
#include "data/SystemData.h"
#include "game/chapter/ChapterModel.h"
#include "game/manager/ScheduleManager.h"
#include "game/common/DialogFixture.h"
#include "network/NetworkTestSupport.h"
#include "support/GameServerProcess.h"
#include "support/MainThreadPump.h"

#include "game/common/TipPops.h"

#include "engine/base/MainThread.h"
#include "engine/data/Base64.h"
#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpResponse.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace salon_test {

struct Reply {
    bool done = false;
    int code = -9;
};

class GameServerTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        engine::HttpClient::getInstance()->setTransport(nullptr);
    }
    void TearDown() override {
        server.reset();
        DialogTest::TearDown();
    }
    void startServer(std::vector<std::string> args = {}) {
        args.push_back("--resources");
        args.push_back(samplePackRoot());
        server.emplace(SALON_GAME_SERVER_TOOL, args);
        ASSERT_TRUE(server->started());
        // As the host's --server-url does: both built-in bases name this server.
        ASSERT_TRUE(NetworkSettings::overrideBases(server->url()));
        ASSERT_TRUE(gameData().getSystemData().setUrl(server->url()));
    }
    static ChatByNet& chat() { return *morvaxen::Singleton<ChatByNet>::getInstance(); }

    // A callback that keeps the code and a copy of "data"; wait() pumps until it ran.
    ChatByNet::Callback into(Reply& reply, std::function<void(const engine::JsonNode&)> read = nullptr) {
        return [&reply, read](int code, void* data) {
            reply.done = true;
            reply.code = code;
            if (data && read) read(*static_cast<engine::JsonNode*>(data));
        };
    }
    static bool wait(const Reply& reply) {
        return pumpMainThreadUntil([&] { return reply.done; });
    }
    // Pumps until every request sent so far has been answered and its answer handled. Two
    // requests travel on separate connections, so a later one's answer may come first: a
    // reply to a later request is no fence for an earlier one.
    static bool settle() {
        return pumpMainThreadUntil([] {
            engine::HttpClient* http = engine::HttpClient::peekInstance();
            // Pending as well as unposted: a send not yet handed to the transport counts too.
            return (!http || (http->getUnpostedCount() == 0 && http->getPendingCount() == 0)) &&
                   engine::main_thread_queue::pending() == 0;
        });
    }

    // One raw exchange through the transport base: the code, raw headers and body.
    engine::HttpResult raw(const std::string& path, std::vector<std::string> headers, const std::string& body) {
        engine::RefPtr<NetworkHelper> helper = salon_test::makeHelper();
        engine::HttpResult got;
        bool done = false;
        helper->sendRequest(server->url() + path, [&](engine::HttpClient*, engine::HttpResponse* r) {
            got.code = r->getResponseCode();
            got.headers = r->getResponseHeader();
            got.body = r->getResponseData();
            done = true;
        }, headers, body, false);
        EXPECT_TRUE(salon_test::pumpMainThreadUntil([&] { return done; }));
        return got;
    }
    int control(const std::string& what, const std::string& json) {
        return raw("/_control/" + what, {"Content-Type:application/json"}, json).code;
    }

    // The sign-in chain as the login scene runs it; false at the first step that fails.
    bool signIn() {
        Reply addr, atoken, reg, login, init, save;
        std::string address;
        chat().getAddr(into(addr, [&](const engine::JsonNode& d) { address = d.getString("addr"); }));
        if (!wait(addr) || addr.code != 0 || !gameData().getSystemData().setUrl(address)) return false;
        int token = 0;
        int64_t time = 0;
        chat().getAToken(into(atoken, [&](const engine::JsonNode& d) {
            token = d.getInt("atoken");
            time = static_cast<int64_t>(d.getDouble("time"));
        }));
        if (!wait(atoken) || atoken.code != 0) return false;
        gameData().getSystemData().getScheduleManager()->setServerTime(time);
        if (gameData().getSystemData().userCode == 0) {
            chat().regist(token, into(reg, [&](const engine::JsonNode& d) {
                gameData().getSystemData().userCode = d.getInt("code");
                gameData().setPassword(d.getString("pw"));
            }));
            if (!wait(reg) || reg.code != 0) return false;
        }
        chat().login(token, into(login, [&](const engine::JsonNode& d) { gameData().setToken(d.getString("token")); }));
        if (!wait(login) || login.code != 0) return false;
        chat().initSave(gameData().getSystemData().userCode, into(init));
        if (!wait(init) || init.code != 0) return false;
        chat().getSave(into(save, [&](const engine::JsonNode& d) {
            morvaxen::Singleton<ChapterModel>::getInstance()->initChapterInfo(d.item("save"));
            gameData().initOwnGoods(d.item("save"));
            gameData().initPlayerData(d.item("save").item("summary"));
        }));
        return wait(save) && save.code == 0;
    }

    std::optional<GameServerProcess> server;
};

}  // namespace salon_test
