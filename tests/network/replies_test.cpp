// The reply check and the default reply handling: statuses and bodies, the cipher letter of
// the header block, the error tip, the maintenance and forced-upgrade answers, the logout.
#include "network/ChatByNet.h"

#include "NetworkTestSupport.h"
#include "game/common/DialogFixture.h"
#include "game/common/MsgBox.h"
#include "game/common/TipPops.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "support/LoopbackServer.h"

#include "engine/base/Value.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/network/FakeHttpTransport.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

namespace {

using engine::HttpResult;

// Sends commands through the live chat client and checks what becomes of the answer: which code
// and data the callback gets, what is logged, and which events, dialogs or scene changes follow.
// Most tests queue one prepared result, send one command and compare the recorded answers, and
// they enter a scene first because the handling depends on it. Some answers never reach the
// callback, so an empty list of answers is itself a result. The last test replaces the fake
// transport with a real socket to check the bytes sent.
struct Answer {
    int code;
    int rt;  // "rt" read from the data handed over; -2 without data
};

class RepliesTest : public salon_test::DialogTest {
protected:
    // One client is shared by the whole process, so tests must not count on it being freshly made.
    ChatByNet& chat() { return *morvaxen::Singleton<ChatByNet>::getInstance(); }

    // Sends one command through the live client and answers it with the result.
    void sendAnswered(const HttpResult& result, NetworkData options = NetworkData()) {
        // The result has to be waiting in the transport before the command goes out, or the
        // request would be answered with a failure.
        _http->queueAnswer(result);
        engine::ValueMap params;
        chat().sendMessage("cmd", params, [this](int code, void* data) {
            auto* node = static_cast<engine::JsonNode*>(data);
            // The node is read while the callback runs, and just the number is kept. -3 stands for
            // data without an "rt" and -2 for no data at all, so the two can't be confused in a
            // check.
            answers.push_back({code, node ? node->getInt("rt", -3) : -2});
        }, false, std::move(options), true);
        // The callback runs during this step, not inside sendMessage.
        step();
    }

    std::vector<Answer> answers;
};

TEST_F(RepliesTest, StatusesAndBodies) {
    enterScene();
    struct Case {
        HttpResult result;
        int code;
        const char* logged;  // "" for nothing logged by the check
    };
    HttpResult notJson = salon_test::okReply("not json");
    HttpResult plainNoAuth = salon_test::statusReply(200);
    // The body is valid JSON, but the reply is expected to be refused all the same: without an
    // Auth line there is no telling how to read it, and the log calls it invalid JSON.
    plainNoAuth.body = R"({"data":{"rt":0}})";
    // An "rt" of -1 counts as missing, since -1 is the code for a failed reply, and so does "0" as
    // a string. An array has no "data" member and fails one check earlier. Status 302 fails too,
    // but without a log line.
    const Case cases[] = {
        {salon_test::okReply(R"({"data":{"rt":0}})"), 0, ""},
        {salon_test::okReply(R"({"data":{"rt":12}})"), 12, ""},
        {salon_test::statusReply(-1), -1, "checkReponseCode: Error Code -1, Dosen't Get a Response."},
        {salon_test::statusReply(400), -1, "checkReponseCode: Error Code 400 or 404."},
        {salon_test::statusReply(404), -1, "checkReponseCode: Error Code 400 or 404."},
        {salon_test::statusReply(500), -1, "checkReponseCode: Error Code 500 or 503."},
        {salon_test::statusReply(503), -1, "checkReponseCode: Error Code 500 or 503."},
        {salon_test::statusReply(302), -1, ""},
        {notJson, -1, "checkReponseCode: Response data not in valid Json format. "},
        {plainNoAuth, -1, "checkReponseCode: Response data not in valid Json format. "},
        {salon_test::okReply(R"({"rt":0})"), -1, "checkReponseCode: No data node in response Json"},
        {salon_test::okReply(R"({"data":{}})"), -1, "checkReponseCode: Response Json dosesn't have the RTCode field."},
        {salon_test::okReply(R"({"data":{"rt":-1}})"), -1, "checkReponseCode: Response Json dosesn't have the RTCode field."},
        {salon_test::okReply(R"({"data":{"rt":"0"}})"), -1, "checkReponseCode: Response Json dosesn't have the RTCode field."},
        {salon_test::okReply(R"([1,2])"), -1, "checkReponseCode: No data node in response Json"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that a message from an earlier reply can't satisfy or
        // spoil the check.
        engine::LogCapture capture;
        answers.clear();
        NetworkData noRetry;
        sendAnswered(c.result, noRetry);
        ASSERT_EQ(answers.size(), 1u) << c.logged;
        EXPECT_EQ(answers[0].code, c.code) << c.result.body;
        if (c.code == -1) {
            // With -1 the callback receives a null pointer, so callers have to look at the code
            // before they use the data.
            EXPECT_EQ(answers[0].rt, -2) << "no data with -1";
        }
        if (*c.logged) {
            EXPECT_TRUE(capture.contains(c.logged, "ZQUtils")) << c.logged;
        } else {
            EXPECT_FALSE(capture.contains("checkReponseCode")) << c.result.code;
        }
    }
}

TEST_F(RepliesTest, TheHeaderBlockChoosesTheCipher) {
    enterScene();
    const std::string json = R"({"data":{"rt":0}})";
    struct Case {
        const char* headers;
        std::string body;
        int code;
    };
    // "Auth: T" has a space where the letter should be and is read as unencrypted, so the cipher
    // text is taken for JSON and refused. Without a usable Auth line even plain JSON is refused.
    // Headers whose name or value merely contains "Auth" must not hide the real line after them.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nAuth:T\r\n\r\n", salon_test::cipherBody(json, 2), 0},
        {"HTTP/1.1 200 OK\r\nAuth:C\r\n\r\n", salon_test::cipherBody(json, 1), 0},
        {"HTTP/1.1 200 OK\r\nAuth:N\r\n\r\n", json, 0},
        {"HTTP/1.1 200 OK\r\nAuth: T\r\n\r\n", salon_test::cipherBody(json, 2), -1},
        {"HTTP/1.1 200 OK\r\n\r\n", json, -1},
        {"HTTP/1.1 200 OK\r\nX-Auth-Id: 7\r\nAuth:T\r\n\r\n", salon_test::cipherBody(json, 2), 0},
        {"HTTP/1.1 200 OK\r\nSet-Cookie: Auth=1\r\nAuth:T\r\n\r\n", salon_test::cipherBody(json, 2), 0},
        {"HTTP/1.1 200 OK\r\nAuth", json, -1},
    };
    for (const Case& c : cases) {
        answers.clear();
        HttpResult result;
        result.code = 200;
        result.headers = c.headers;
        result.body = c.body;
        sendAnswered(result);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].code, c.code) << c.headers;
    }
}

TEST_F(RepliesTest, TheErrorTipComesBeforeTheCallbackOnlyForAFailingCodeWithErrCode) {
    enterScene();
    struct Case {
        const char* json;
        bool tip;
        bool shown;
        int code;
    };
    // A tip needs three things at once: the option switched on, a code other than 0, and an
    // "err_code" in the data. The first case has them and each later one lacks exactly one. The
    // callback gets its code either way.
    const Case cases[] = {
        {R"({"data":{"rt":12,"err_code":5}})", true, true, 12},
        {R"({"data":{"rt":12,"err_code":5}})", false, false, 12},
        {R"({"data":{"rt":12}})", true, false, 12},
        {R"({"data":{"rt":0,"err_code":5}})", true, false, 0},
    };
    for (const Case& c : cases) {
        answers.clear();
        // Tips opened by earlier cases may still be on screen, so only the increase is compared.
        size_t before = viewsOf<OnlyOneBtnTipPop>().size();
        NetworkData options;
        options.showErrorTip = c.tip;
        sendAnswered(salon_test::okReply(c.json), options);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].code, c.code);
        EXPECT_EQ(viewsOf<OnlyOneBtnTipPop>().size(), before + (c.shown ? 1 : 0)) << c.json << " " << c.tip;
    }
}

TEST_F(RepliesTest, LogoutStatusesDispatchTheirReasonThenMinusOne) {
    enterScene(GameNumber::Login);
    std::vector<std::string> reasons;
    auto* listener = director()->getEventDispatcher()->addCustomEventListener("kxServerLogout", [&](engine::EventCustom* e) {
        reasons.push_back(static_cast<engine::Value*>(e->getUserData())->asString());
    });
    // Status 409 gives the reason for a login on another device and 203 the one for a session that
    // has run out. Each dispatches its event and also answers the callback with -1.
    sendAnswered(salon_test::statusReply(409));
    sendAnswered(salon_test::statusReply(203));
    // The listener writes to the local vector by reference and must be gone before that vector is.
    director()->getEventDispatcher()->removeEventListener(listener);
    EXPECT_EQ(reasons, (std::vector<std::string>{"Other Device Login", "Login Session TimeOut"}));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].code, -1);
    EXPECT_EQ(answers[1].code, -1);
}

TEST_F(RepliesTest, MaintenanceInTheLoginSceneReachesTheCallback) {
    enterScene(GameNumber::Login);
    sendAnswered(salon_test::okReply(R"({"data":{"rt":999,"smsg":"closed","url":""}})"));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, 999);
    // Message and address are stored joined by "=", so an empty address leaves the sign at the
    // end.
    EXPECT_EQ(gameData().getProvisionalData(), "closed=");
}

TEST_F(RepliesTest, MaintenanceElsewhereEntersTheLoginSceneWithAStackResetAndNoCallback) {
    enterScene(GameNumber::Home);
    // The same answer as in the test before, but from the home scene: the message is stored again,
    // the login scene is entered, and the callback is dropped.
    sendAnswered(salon_test::okReply(R"({"data":{"rt":999,"smsg":"closed","url":"http://x/"}})"));
    step();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(gameData().getProvisionalData(), "closed=http://x/");
    auto* running = dynamic_cast<PBase*>(runningSceneNode());
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->getGameNumber(), GameNumber::Login);
    // A count of 1 shows that the scene stack was reset: the login scene isn't stacked on the home
    // scene.
    EXPECT_EQ(sceneManager().getCurSceneNum(), 1);
}

TEST_F(RepliesTest, ForcedUpgradeShowsTheBoxWhoseButtonEntersTheUpdateScene) {
    enterScene(GameNumber::Home);
    sendAnswered(salon_test::okReply(R"({"data":{"rt":700}})"));
    // The box takes the place of the callback, and the check at the end confirms that tapping its
    // button doesn't bring the callback back.
    EXPECT_TRUE(answers.empty());
    std::vector<MsgBox*> boxes = viewsOf<MsgBox>();
    ASSERT_EQ(boxes.size(), 1u);
    runFor(0.6);
    engine::Node* confirm = boxes[0]->getLayout()->getSubSprite("button_confirm2");
    ASSERT_NE(confirm, nullptr);
    tapNode(confirm);
    // The update scene comes next (and a frame after it showed hands over to the login scene).
    PBase* running = nullptr;
    // Steps one frame at a time, for up to 60 frames or one second, and stops at the first scene
    // other than home. A single long run could pass the short-lived update scene and find the
    // login scene already running.
    for (int frame = 0; frame < 60; ++frame) {
        runFor(1.0 / 60);
        running = dynamic_cast<PBase*>(runningSceneNode());
        if (running && running->getGameNumber() != GameNumber::Home) break;
    }
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->getGameNumber(), GameNumber::Update);
    EXPECT_TRUE(answers.empty());
}

TEST_F(RepliesTest, RepliesOverARealSocketThroughLibcurl) {
    enterScene();
    const std::string json = R"({"data":{"rt":0,"pw":"abc"}})";
    // The extra X-Auth-Id header comes before the real Auth line, so the header lookup is tried on
    // a reply that has crossed a socket. The length is taken from the encrypted body, as that is
    // what is sent.
    salon_test::LoopbackServer server([&](const salon_test::LoopbackRequest&) {
        return salon_test::LoopbackReply::raw("HTTP/1.1 200 OK\r\nX-Auth-Id: 1\r\nAuth:T\r\nContent-Length: " +
                                              std::to_string(salon_test::cipherBody(json).size()) +
                                              "\r\nConnection: close\r\n\r\n" + salon_test::cipherBody(json));
    });
    // Removes the fake transport, so the request below goes out over the network layer to the
    // loopback server.
    engine::HttpClient::getInstance()->setTransport(nullptr);
    // The command path is added to this base address, which is why "cmd" arrives as POST /cmd.
    ASSERT_TRUE(gameData().getSystemData().setUrl(server.url("")));
    engine::ValueMap params;
    chat().sendMessage("cmd", params, [this](int code, void*) { answers.push_back({code, 0}); }, true, NetworkData(), true);
    // The answer now arrives in its own time, so the main thread is pumped until the callback has
    // run; a fixed number of steps would not do.
    ASSERT_TRUE(salon_test::pumpMainThreadUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0].code, 0);
    ASSERT_EQ(server.requests().size(), 1u);
    const salon_test::LoopbackRequest request = server.requests()[0];
    // The six lines must appear next to each other and in this order. The live client sends "_" as
    // its version here, unlike the account client, which sends the real one.
    EXPECT_NE(request.raw.find("\r\nAID:SALON00001\r\nPF:G\r\nAVS:_\r\nAuth:T\r\nTF:1\r\nConnection:close\r\n"),
              std::string::npos)
        << request.raw;
    EXPECT_NE(request.raw.find("POST /cmd HTTP/1.1"), std::string::npos);
}

}  // namespace
