// The loopback game server binary: its refusals, the raw Auth line, the sign-in chain, the
// data folder across a restart, tokens, determinism, unknown commands and control faults.
#include "GameServerFixture.h"

#include "network/NetworkSettings.h"
#include "support/TempDir.h"

#include "engine/platform/Log.h"

namespace {

using salon_test::Reply;

// Requests are built by the client's own helper with cipher type 2, so a test can send a correct
// one or spoil a single part of it and know what the server objected to.
class ServerTest : public salon_test::GameServerTest {
protected:
    std::string envelope() { return salon_test::makeHelper()->generateRequestData({}, 2, false, false); }
    std::vector<std::string> headers() { return salon_test::makeHelper()->generateHeaders(2); }
};

TEST_F(ServerTest, TheReplyAuthLineBeginsWithTheLetterAfterTheColon) {
    startServer();
    engine::RefPtr<NetworkHelper> helper = salon_test::makeHelper();
    engine::HttpResult got = raw("/getatoken", headers(), helper->encryptRequestData(2, envelope()));
    EXPECT_EQ(got.code, 200);
    // The search text includes the line break before the name and no space after the colon, so an
    // "Auth: T" would not pass. The client's parser then has to read the same headers as type 2.
    EXPECT_NE(got.headers.find("\r\nAuth:T"), std::string::npos) << got.headers;
    EXPECT_EQ(NetworkHelper::replyCipherType(got.headers), 2);
}

TEST_F(ServerTest, RefusalsOfHeadersBodiesAndSize) {
    startServer();
    engine::RefPtr<NetworkHelper> helper = salon_test::makeHelper();
    const std::string good = helper->encryptRequestData(2, envelope());
    std::vector<std::string> wrongAid = headers();
    // Indexes 0 and 3 are the places of AID and Auth in the list from generateHeaders; a change of
    // order there has to be followed here.
    wrongAid[0] = "AID:WRONG00000";
    std::vector<std::string> wrongAuth = headers();
    wrongAuth[3] = "Auth:X";
    struct Case {
        std::vector<std::string> headers;
        std::string body;
        long status;
    };
    // The first case is the control, and each later one changes a single thing. Cutting four
    // characters keeps whole base64 groups but shortens the ciphertext, and the 32 bytes of 'x'
    // are valid base64 that was never enciphered. The last body is 1048576 + 8 characters, a
    // multiple of four, so it is its size that gets it refused.
    const Case cases[] = {
        {headers(), good, 200},
        {wrongAid, good, 400},
        {wrongAuth, good, 400},
        {headers(), "not base64!", 400},
        {headers(), good.substr(0, good.size() - 4), 400},
        {headers(), engine::base64Encode(std::string(32, 'x')), 400},
        {headers(), std::string((1 << 20) + 8, 'A'), 413},
    };
    for (const Case& c : cases) EXPECT_EQ(raw("/getatoken", c.headers, c.body).code, c.status) << c.body.size();
    // Headers and body are the ones accepted above, which leaves the command's name as the only
    // reason for the 404.
    EXPECT_EQ(raw("/nosuchcommand", headers(), good).code, 404);
}

TEST_F(ServerTest, TheSignInChainFillsTheGoods) {
    startServer();
    ASSERT_TRUE(signIn());
    EXPECT_EQ(gameData().getSystemData().userCode, 100001);
    EXPECT_EQ(gameData().getGold(), 1000);
    EXPECT_EQ(gameData().getDiamond(), 50);
    EXPECT_EQ(gameData().getEnergy(), 30);
    // The server's default start, as no "--start" is passed here.
    EXPECT_EQ(gameData().getSystemData().getScheduleManager()->getStartTime(), 1767225600);
}

TEST_F(ServerTest, ARestartOnTheDataFolderKeepsTheAccount) {
    salon_test::TempDir data;
    startServer({"--data", data.path()});
    ASSERT_TRUE(signIn());
    const int code = gameData().getSystemData().userCode;
    Reply buy;
    engine::ValueMap params{{"items_map", engine::Value(engine::ValueMap{{"20101001", engine::Value(1)}})}};
    chat().sendMessage("buy", params, into(buy), false, NetworkData(), true);
    ASSERT_TRUE(wait(buy));
    ASSERT_EQ(buy.code, 0);
    // The first server is stopped before the second opens the same folder, so what the second
    // knows of the account can only come from there.
    server.reset();
    startServer({"--data", data.path()});
    ASSERT_TRUE(signIn()) << "the same code and password log in again";
    EXPECT_EQ(gameData().getSystemData().userCode, code);
    // 1000 gold less the 200 paid for one polish before the restart.
    EXPECT_EQ(gameData().getGold(), 800);
    EXPECT_EQ(gameData().getGoodsNumById("20101001"), 2) << "the new save's starter polish and the one bought";
}

// What getsave does not report survives a restart too: the waiting mails (read or not, a
// claimed one gone) with their ids going on above the last, the store receipts granted (never
// twice) and the packages bought (none past the limit, reported as "gift_status").
TEST_F(ServerTest, ARestartKeepsTheMailsTheReceiptsAndThePackagesBought) {
    salon_test::TempDir data;
    startServer({"--data", data.path()});
    ASSERT_TRUE(signIn());
    const std::string code = std::to_string(gameData().getSystemData().userCode);
    // The welcome mail already has id 1, so the notice becomes 2 and the gift 3; the calls below
    // use these numbers.
    ASSERT_EQ(control("mail", "{\"code\":" + code + R"(,"type":1,"title":"Notice","content":"Hello"})"), 200);
    ASSERT_EQ(control("mail", "{\"code\":" + code + R"(,"type":2,"title":"Gift","rewards":{"1001":7}})"), 200);
    // Sends one command, waits for its reply and returns the result code. The optional reader sees
    // the reply's data before that.
    auto send = [&](const char* command, engine::ValueMap params, std::function<void(const engine::JsonNode&)> read = nullptr) {
        Reply reply;
        chat().sendMessage(command, params, into(reply, read), false, NetworkData(), true);
        EXPECT_TRUE(wait(reply)) << command;
        return reply.code;
    };
    using engine::Value;
    EXPECT_EQ(send("maildetail", {{"id", Value(1)}, {"type", Value(2)}}), 0) << "the welcome mail read";
    EXPECT_EQ(send("getmailreward", {{"id", Value(3)}, {"type", Value(2)}}), 0) << "the gift claimed";
    // Kept as a constant because exactly the same receipt is presented again after the restart.
    const engine::ValueMap receipt{{"gid", Value(100001)}, {"product", Value("com.nailsalon.pack.starter")},
                                   {"receipt", Value("tok-kept")}};
    ASSERT_EQ(send("cashgiftg", receipt), 0);

    server.reset();
    startServer({"--data", data.path()});
    ASSERT_TRUE(signIn());
    std::vector<std::string> mails;
    EXPECT_EQ(send("maillist", {{"lastnotifyid", Value(0)}, {"lastmailid", Value(0)}, {"lastcomid", Value(0)}},
                   [&](const engine::JsonNode& d) {
                       for (const engine::JsonNode& m : d.item("mails")) {
                           mails.push_back(std::to_string(m.getInt("id")) + " " + m.getString("title") + " read " +
                                           std::to_string(m.getInt("read")));
                       }
                   }),
              0);
    // The gift, id 3, is gone since it was claimed, and the read marks of the other two are as
    // they were left.
    EXPECT_EQ(mails, (std::vector<std::string>{"1 Welcome to the salon read 1", "2 Notice read 0"}));
    ASSERT_EQ(control("mail", "{\"code\":" + code + R"(,"type":2,"title":"Later"})"), 200);
    int later = 0;
    // The cursors name the highest id already seen of each kind, 2 for the notice and 1 for the
    // welcome mail, so the new mail is what remains to be listed.
    send("maillist", {{"lastnotifyid", Value(2)}, {"lastmailid", Value(1)}, {"lastcomid", Value(0)}},
         [&](const engine::JsonNode& d) {
             for (const engine::JsonNode& m : d.item("mails")) later = m.getInt("id");
         });
    // The highest mail still waiting is 2, so numbering from the waiting mails alone would hand
    // out 3 again.
    EXPECT_EQ(later, 4) << "a new mail's id stays above the claimed one's";

    EXPECT_EQ(send("cashgiftg", receipt), 3) << "the receipt is not granted twice";
    // A fresh receipt for the same package separates the two rules: the one above fails on its
    // token, this one on the package's limit.
    const engine::ValueMap another{{"gid", Value(100001)}, {"product", Value("com.nailsalon.pack.starter")},
                                   {"receipt", Value("tok-other")}};
    EXPECT_EQ(send("cashgiftg", another), 3) << "the one purchase the package allows is made";
    // Both this start value and the default below are -1, so a missing entry cannot pass for a
    // count.
    int bought = -1;
    EXPECT_EQ(send("getsave", {{"code", Value(std::stoi(code))}},
                   [&](const engine::JsonNode& d) { bought = d.item("save").item("gift_status").getInt("100001", -1); }),
              0);
    EXPECT_EQ(bought, 1);
}

TEST_F(ServerTest, AReplacedTokenGives409AndAnUnknownOne203) {
    startServer();
    ASSERT_TRUE(signIn());
    const std::string first = gameData().getSystemData().getToken();
    Reply again;
    // The second login makes the server issue a new token, which replaces the first one for this
    // account.
    chat().login(0, into(again, [&](const engine::JsonNode& d) { gameData().setToken(d.getString("token")); }));
    ASSERT_TRUE(wait(again));
    // Without two different tokens the next request would be an ordinary valid one and prove
    // nothing.
    ASSERT_NE(gameData().getSystemData().getToken(), first);
    std::vector<std::string> reasons;
    auto* listener = director()->getEventDispatcher()->addCustomEventListener("kxServerLogout", [&](engine::EventCustom* e) {
        reasons.push_back(static_cast<engine::Value*>(e->getUserData())->asString());
    });
    // Going back to the first token puts the client in the place of the device that was logged
    // out.
    gameData().setToken(first);
    Reply replaced, unknown;
    chat().getSave(into(replaced));
    ASSERT_TRUE(wait(replaced));
    gameData().setToken("123");
    chat().getSave(into(unknown));
    ASSERT_TRUE(wait(unknown));
    director()->getEventDispatcher()->removeEventListener(listener);
    // Both callers get the same -1; only the reason in the logout event tells a replaced token
    // from an unknown one, in the order the requests were made.
    EXPECT_EQ(replaced.code, -1);
    EXPECT_EQ(unknown.code, -1);
    EXPECT_EQ(reasons, (std::vector<std::string>{"Other Device Login", "Login Session TimeOut"}));
}

TEST_F(ServerTest, TheSameOptionsGiveTheSameReplies) {
    std::vector<std::string> seen;
    for (int run = 0; run < 2; ++run) {
        // Seed and start time are both fixed, since the replies compared below may depend on
        // either.
        startServer({"--seed", "7", "--start", "1700000000"});
        std::string text;
        Reply a, r;
        chat().getAToken(into(a, [&](const engine::JsonNode& d) { text += std::to_string(d.getInt("atoken")) + "/"; }));
        ASSERT_TRUE(wait(a));
        chat().regist(0, into(r, [&](const engine::JsonNode& d) {
            text += std::to_string(d.getInt("code")) + "/" + d.getString("pw");
        }));
        ASSERT_TRUE(wait(r));
        // One string per run, in the form atoken/code/password, so a single comparison covers all
        // three.
        seen.push_back(text);
        // The second run must begin with a new server, not go on with the first one's account.
        server.reset();
    }
    EXPECT_EQ(seen[0], seen[1]);
}

TEST_F(ServerTest, ControlFaultsReachTheClientAsTheTablesSay) {
    startServer();
    ASSERT_TRUE(signIn());
    struct Case {
        const char* fault;
        int code;
        bool dialog;
    };
    // Replies that are lost or cannot be read give -1, while a readable one gives the server's own
    // "rt", such as 12 or 999. The cipher_c reply is in another cipher but still readable, so it
    // gives 0. Only the closed connection brings up a dialog.
    const Case cases[] = {
        {R"({"kind":"close"})", -1, true},
        {R"({"kind":"status","status":503})", -1, false},
        {R"({"kind":"not_json"})", -1, false},
        {R"({"kind":"no_data"})", -1, false},
        {R"({"kind":"no_rt"})", -1, false},
        {R"({"kind":"bad_base64"})", -1, false},
        {R"({"kind":"bad_padding"})", -1, false},
        {R"({"kind":"err","rt":12,"err_code":4})", 12, false},
        {R"({"kind":"cipher_c"})", 0, false},
        {R"({"kind":"rt","rt":999,"smsg":"down","command":"updatestamin"})", 999, false},
    };
    enterScene(GameNumber::Login);
    for (const Case& c : cases) {
        ASSERT_EQ(control("fault", c.fault), 200) << c.fault;
        // Dialogs from earlier cases may still be open, so each case is judged by the increase and
        // not by the total.
        size_t dialogs = viewsOf<DoubleBtnsTipPop>().size();
        Reply reply;
        engine::ValueMap params;
        chat().sendMessage("updatestamin", params, into(reply), false, NetworkData(), true);
        ASSERT_TRUE(wait(reply)) << c.fault;
        EXPECT_EQ(reply.code, c.code) << c.fault;
        EXPECT_EQ(viewsOf<DoubleBtnsTipPop>().size(), dialogs + (c.dialog ? 1 : 0)) << c.fault;
    }
    // Left by the last case, whose reply carried the "smsg" text "down".
    EXPECT_EQ(gameData().getProvisionalData(), "down=");
    // Held until released.
    ASSERT_EQ(control("fault", R"({"kind":"hold"})"), 200);
    Reply held;
    chat().sendUpdatestamin(into(held));
    // Here the timeout is the expected result: 200 ms of pumping must not bring the held answer.
    EXPECT_FALSE(salon_test::pumpMainThreadUntil([&] { return held.done; }, std::chrono::milliseconds(200)));
    ASSERT_EQ(control("release", "{}"), 200);
    ASSERT_TRUE(wait(held));
    EXPECT_EQ(held.code, 0);
    // An unknown kind is refused, so a misspelt fault in a test shows up at once where it is set.
    EXPECT_EQ(control("fault", R"({"kind":"nonsense"})"), 400);
}

}  // namespace
