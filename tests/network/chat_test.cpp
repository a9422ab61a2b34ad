// The live command client: sendMessage's code, transaction id, busy layer and reconnect, and
// one table driving the fixed senders.
#include "network/ChatByNet.h"

#include "NetworkTestSupport.h"
#include "data/SystemData.h"
#include "game/common/DialogFixture.h"
#include "game/common/TipPops.h"
#include "framework/sprite/ZQSprite.h"
#include "game/manager/FacebookPersonalMsg.h"
#include "game/manager/ScheduleManager.h"
#include "game/update/UpdateModel.h"

#include "engine/base/Clock.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/network/FakeHttpTransport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::Value;
using engine::ValueMap;

// Three records tell what the client did: the fake transport's sent transfers, the codes handed to
// the callback, and the busy-layer events in the order they came.
class ChatTest : public salon_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        engine::Clock::instance().setWallClockMs(1600000000000);
        gameData().getSystemData().userCode = 42;
        // The server time becomes the first half of a transaction id, hence the "100-" in the
        // expected ids.
        gameData().getSystemData().getScheduleManager()->setServerTime(100);
        // The event carries a pointer to a bool, true for show and false for hide; the value is
        // copied while the event is being handled.
        _loading = director()->getEventDispatcher()->addCustomEventListener("SmallLoading", [this](engine::EventCustom* e) {
            loading.push_back(*static_cast<bool*>(e->getUserData()));
        });
    }
    void TearDown() override {
        // The listener captures this fixture, so it must be gone before the fixture is destroyed.
        director()->getEventDispatcher()->removeEventListener(_loading);
        DialogTest::TearDown();
    }
    ChatByNet& chat() { return *morvaxen::Singleton<ChatByNet>::getInstance(); }
    // Records the result code and ignores the data pointer, so the tests see how often and with
    // what result the callback ran.
    ChatByNet::Callback record() {
        return [this](int code, void*) { codes.push_back(code); };
    }
    // The decoded envelope of the nth transfer.
    std::string envelope(size_t n) { return salon_test::plainOf(_http->sent().at(n).body); }
    std::string url(size_t n) { return _http->sent().at(n).url; }

    std::vector<int> codes;
    std::vector<bool> loading;
    engine::EventListenerCustom* _loading = nullptr;
};

TEST_F(ChatTest, CodeAndTransactionIdGoIntoTheCallersMap) {
    enterScene();
    // Set again right before sending, because the envelope compared below carries exactly this
    // time as "tm".
    engine::Clock::instance().setWallClockMs(1600000000000);
    ValueMap params;
    // The map is passed by reference and filled in by the call. The first flag shows the busy
    // layer; the last one asks for the user code to be added.
    chat().sendMessage("cmd", params, record(), true, NetworkData(), true);
    EXPECT_EQ(loading, std::vector<bool>{true});
    EXPECT_EQ(params.at("code"), Value(42));
    // Server time 100, then the number of ids handed out so far: the first request gets "100-0"
    // and the next one "100-1".
    EXPECT_EQ(params.at("tranid"), Value("100-0"));
    EXPECT_EQ(envelope(0), R"({"data":{"code":42,"tranid":"100-0"},"response-auth":"T","lang":100,)"
                           R"("channel":"GOOGLE_PLAY","token":null,"tm":1600000000000})");
    EXPECT_EQ(url(0), SystemData::builtInUrl() + "/cmd");

    ValueMap second{{"code", Value(7)}};
    chat().sendMessage("cmd", second, record(), false, NetworkData(), true);
    EXPECT_EQ(second.at("code"), Value(7)) << "an existing code stays";
    EXPECT_EQ(second.at("tranid"), Value("100-1"));

    ValueMap third;
    NetworkData noId;
    noId.addTranid = false;
    noId.zeroTime = true;
    chat().sendMessage("cmd", third, record(), false, noId, false);
    EXPECT_EQ(third.count("tranid"), 0u);
    EXPECT_EQ(third.count("code"), 0u);
    // The third request took no id, so it did not move the counter either.
    EXPECT_EQ(ChatByNet::transactionCount(), 2);
    EXPECT_NE(envelope(2).find(R"("data":{},)"), std::string::npos);
    // zeroTime puts 0 in the envelope although the clock is set.
    EXPECT_NE(envelope(2).find(R"("tm":0})"), std::string::npos);
}

TEST_F(ChatTest, AReconnectSendsTheSameIdsWithANewTimeAndOffersTheDialogAgain) {
    enterScene();
    ValueMap params;
    // Queued before the send, since it is the answer that the transport will give to it. The code
    // -1 stands for a lost connection.
    _http->queueAnswer(salon_test::statusReply(-1));
    chat().sendMessage("cmd", params, record(), true, NetworkData(), true);
    step();
    EXPECT_EQ(codes, std::vector<int>{-1});
    std::vector<DoubleBtnsTipPop*> dialogs = viewsOf<DoubleBtnsTipPop>();
    ASSERT_EQ(dialogs.size(), 1u);
    runFor(0.6);
    _http->queueAnswer(salon_test::statusReply(-1));
    // The dialog's button is what sends the request again; the loss alone does not repeat it.
    tapNode(dialogs[0]->getSingleButton());
    step();
    ASSERT_EQ(_http->sent().size(), 2u);
    // Both envelopes are compared: the data is kept from the first attempt, id included, while
    // "tm" is read anew for each send.
    auto first = salon_test::envelopeOf(_http->sent()[0]);
    auto again = salon_test::envelopeOf(_http->sent()[1]);
    EXPECT_EQ(again->root().item("data").getString("tranid"), "100-0");
    EXPECT_EQ(again->root().item("data").getInt("code"), 42);
    EXPECT_GT(again->root().getDouble("tm"), first->root().getDouble("tm"));
    EXPECT_EQ(ChatByNet::transactionCount(), 1) << "a retry makes no new id";
    EXPECT_EQ(codes, (std::vector<int>{-1, -1}));
    // Looked up again because the retry opens a new dialog. The last one is tapped, so an earlier
    // dialog still in the tree would not matter.
    dialogs = viewsOf<DoubleBtnsTipPop>();
    ASSERT_FALSE(dialogs.empty()) << "a second loss offers the dialog again";
    runFor(0.6);
    _http->queueAnswer(salon_test::okReply(R"({"data":{"rt":0}})"));
    tapNode(dialogs.back()->getSingleButton());
    step();
    EXPECT_EQ(codes, (std::vector<int>{-1, -1, 0})) << "-1 for each loss, then 0";
    // Each of the three attempts shows the busy layer and hides it again, so a retry keeps the
    // flag of the first call.
    EXPECT_EQ(loading, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(ChatTest, TheBusyLayerGoesWithTheLastRequestThatShowedIt) {
    enterScene();
    // While holding, the transport keeps the requests back, and deliver() can then finish them in
    // an order chosen by the test.
    _http->setHolding(true);
    ValueMap a, b;
    chat().sendMessage("one", a, record(), true, NetworkData(), true);
    chat().sendMessage("two", b, record(), true, NetworkData(), true);
    chat().getSave(record());
    std::vector<uint64_t> ids = _http->waiting();
    ASSERT_EQ(ids.size(), 3u);
    _http->setHolding(false);
    // Three requests are out but two show events came: getSave does not ask for the layer.
    EXPECT_EQ(loading, (std::vector<bool>{true, true}));
    // Answers: the fixed sender's, then the first, then the second.
    auto answer = [&](uint64_t id) {
        _http->queueAnswer(salon_test::okReply(R"({"data":{"rt":0}})"));
        (void)id;
    };
    (void)answer;
    // The count covers requests that asked for the busy layer, so getSave is not in it. The layer
    // is hidden when this count falls back to 0, not at the first reply.
    EXPECT_EQ(NetworkHelper::busyCount(), 2);
    _http->deliver(ids[2]);
    step();
    EXPECT_EQ(loading, (std::vector<bool>{true, true})) << "a reply to a request that did not show it hides nothing";
    _http->deliver(ids[0]);
    // One of the two counted requests is still open, so no hide event may come yet.
    step();
    EXPECT_EQ(loading, (std::vector<bool>{true, true}));
    _http->deliver(ids[1]);
    step();
    EXPECT_EQ(loading, (std::vector<bool>{true, true, false}));
    // The callbacks do not depend on the busy layer: each request reported its end.
    EXPECT_EQ(codes.size(), 3u);
}

TEST_F(ChatTest, TheFixedSenders) {
    gameData().setPassword("secretpw");
    // The two versions are joined with an underscore to "1.2_7", which appears in the AVS header
    // and in the data of "getaddr".
    UpdateModel::getInstance()->setForceVersion("1.2");
    UpdateModel::getInstance()->setResVersion("7");
    gameData().setToken("98765");
    // Moves the live address away from the built-in one, so the table can tell which senders use
    // which. "getaddr" stays on the built-in address, and "getupginfo" goes to the address passed
    // in.
    ASSERT_TRUE(gameData().getSystemData().setUrl("http://10.1.2.3:77"));
    FacebookPersonalMsg fb;
    // 2^53 + 1 = 9007199254740993 is the first whole number a double cannot hold. Had the id
    // passed through a double, it would arrive as 9007199254740992.
    fb.id = (int64_t(1) << 53) + 1;
    fb.name = "Ann";
    fb.timeToken = 55;
    const std::string live = "http://10.1.2.3:77/";
    // One expected request. The three flags say whether the token is sent, whether "tm" is 0, and
    // whether a lost connection opens the reconnect dialog.
    struct Row {
        std::function<void(ChatByNet&, const ChatByNet::Callback&)> send;
        std::string url;
        // The exact JSON text of the data object, keys in order, as it is compared as text.
        const char* data;
        bool token;
        bool zeroTm;
        bool retry;
    };
    // To cover a new sender, add a row here and raise the count checked at the end of the test.
    // The name with a quote in it checks that text is escaped on its way into the JSON.
    const Row rows[] = {
        {[](ChatByNet& c, auto cb) { c.getAToken(cb); }, live + "getatoken", "{}", false, false, false},
        {[](ChatByNet& c, auto cb) { c.regist(3, cb); }, live + "aregist", R"({"atoken":3})", false, false, false},
        {[](ChatByNet& c, auto cb) { c.login(4, cb); }, live + "alogin", R"({"atoken":4,"code":42,"pw":"secretpw"})", false, false, false},
        {[](ChatByNet& c, auto cb) { c.initSave(9, cb); }, live + "initsave", R"({"code":9,"name":""})", true, false, false},
        {[](ChatByNet& c, auto cb) { c.getSave(cb); }, live + "getsave", R"({"code":42})", true, false, false},
        {[](ChatByNet& c, auto cb) { c.getAddr(cb); }, SystemData::builtInUrl() + "/getaddr", R"({"version":"1.2_7"})", false, false, false},
        {[](ChatByNet& c, auto cb) { c.checkVersion(cb); }, live + "checkversion", R"({"channel":"GOOGLE_PLAY"})", false, false, false},
        {[](ChatByNet& c, auto cb) { c.getUpgradeInfo("http://up.example", "s1", cb); }, "http://up.example/getupginfo",
         R"({"channel":"GOOGLE_PLAY","jump":"0","server":"s1"})", false, false, false},
        {[&fb](ChatByNet& c, auto cb) { c.fbLogin(fb, cb); }, live + "fblogin",
         R"({"atoken":55,"fb":9007199254740993,"fbname":"Ann"})", false, false, false},
        {[&fb](ChatByNet& c, auto cb) { c.fbBind(fb, cb); }, live + "bindfb",
         R"({"code":42,"fb":9007199254740993,"fbname":"Ann"})", true, false, true},
        {[](ChatByNet& c, auto cb) { c.getMailListReq(5, 9, 3, cb); }, live + "maillist",
         R"({"code":42,"lastcomid":3,"lastfmid":0,"lastmailid":9,"lastnotifyid":5})", true, true, false},
        {[](ChatByNet& c, auto cb) { c.sendUpdatestamin(cb); }, live + "updatestamin", R"({"code":42})", true, true, false},
        {[](ChatByNet& c, auto cb) { c.GMController(1001, 5, cb); }, live + "gm_getitem", R"({"code":42,"item":1001,"quantity":5})", true, false, false},
        {[](ChatByNet& c, auto cb) { c.rename("Bo\"b", cb); }, live + "modifyname", R"({"code":42,"name":"Bo\"b"})", true, false, false},
        {[](ChatByNet& c, auto cb) { c.getRewardList(cb); }, live + "maillist", R"({"code":42})", true, false, false},
        {[](ChatByNet& c, auto cb) { c.changeSkin(2, cb); }, live + "modifyskin", R"({"code":42,"skin":2})", true, false, false},
        {[&fb](ChatByNet& c, auto cb) { c.fbUnbind(fb, cb); }, live + "unbindfb", R"({"code":42,"fb":9007199254740993})", true, false, false},
        {[](ChatByNet& c, auto cb) { c.getMailDetailReq(8, 1, cb); }, live + "maildetail", R"({"code":42,"id":8,"type":1})", true, false, false},
        {[](ChatByNet& c, auto cb) { c.getMailRewardReq(8, 1, cb); }, live + "getmailreward",
         R"({"code":42,"id":8,"stamina":0,"type":1})", false, false, false},
        {[](ChatByNet& c, auto cb) { c.saveNewGuideId(12, cb); }, live + "updateguideid", R"({"code":42,"guid_id":12})", true, false, false},
        {[](ChatByNet& c, auto cb) { c.getTaskSchedule(cb); }, live + "getwtstatus", R"({"code":42})", true, false, false},
        {[](ChatByNet& c, auto cb) { c.finishTaskByMoney(1, 2, 3, cb); }, live + "accwt",
         R"({"code":42,"con_id":3,"mb_type":1,"tid":2})", true, false, false},
        {[](ChatByNet& c, auto cb) { c.setTaskIsNotNew(1, 2, cb); }, live + "updatetaskstatus", R"({"code":42,"mb_type":1,"tid":2})", true, false, false},
        {[](ChatByNet& c, auto cb) { c.setOpenState(4, cb); }, live + "setlevellockstatus", R"({"code":42,"type":4})", true, false, false},
    };
    enterScene();
    for (const Row& row : rows) {
        size_t before = _http->sent().size();
        codes.clear();
        // Each request is answered with a loss, because that is what makes the retry column
        // visible.
        _http->queueAnswer(salon_test::statusReply(-1));
        row.send(chat(), record());
        ASSERT_EQ(_http->sent().size(), before + 1) << row.url;
        const engine::HttpTransfer& t = _http->sent().back();
        EXPECT_EQ(t.url, row.url);
        // Read by position, so adding a header in front of this one would break the check.
        EXPECT_EQ(t.headers.at(2), "AVS:1.2_7");
        std::string plain = salon_test::plainOf(t.body);
        // rfind with start 0 can match at the very beginning only, so this is a prefix test. It
        // leaves the rest of the envelope to the checks below.
        EXPECT_EQ(plain.rfind(std::string("{\"data\":") + row.data + ",\"response-auth\":\"T\"", 0), 0u) << plain;
        // Comparing the search result with the flag tests both directions: the token is present
        // where the row says so and absent elsewhere.
        EXPECT_EQ(plain.find(",\"token\":98765,") != std::string::npos, row.token) << row.url;
        EXPECT_EQ(plain.find(",\"tm\":0}") != std::string::npos, row.zeroTm) << row.url;
        // Fixed senders carry no transaction id, unlike a default sendMessage call.
        EXPECT_EQ(plain.find("tranid"), std::string::npos);
        // Counted before the reply is handled, because a dialog opened by an earlier row may still
        // be there; the row is judged by the difference.
        size_t dialogs = viewsOf<DoubleBtnsTipPop>().size();
        step();
        EXPECT_EQ(codes, std::vector<int>{-1}) << row.url;
        EXPECT_EQ(viewsOf<DoubleBtnsTipPop>().size(), dialogs + (row.retry ? 1 : 0)) << row.url;
    }
    EXPECT_TRUE(loading.empty()) << "the fixed senders show no busy layer";
    EXPECT_EQ(rows[0].url, live + "getatoken");
    // Catches a row lost or added by accident.
    EXPECT_EQ(sizeof rows / sizeof rows[0], 24u);
}

TEST_F(ChatTest, TheFixedSendersTipColumn) {
    enterScene();
    // "getsave" shows the tip, "getatoken" does not.
    _http->queueAnswer(salon_test::okReply(R"({"data":{"rt":3,"err_code":1}})"));
    // The same refusal goes to two senders, so a difference in the tip comes from the sender and
    // not from the reply.
    chat().getAToken(record());
    step();
    EXPECT_TRUE(viewsOf<OnlyOneBtnTipPop>().empty());
    _http->queueAnswer(salon_test::okReply(R"({"data":{"rt":3,"err_code":1}})"));
    chat().getSave(record());
    step();
    EXPECT_EQ(viewsOf<OnlyOneBtnTipPop>().size(), 1u);
    // The callback gets the server's "rt" value whether or not a tip is shown.
    EXPECT_EQ(codes, (std::vector<int>{3, 3}));
}

TEST_F(ChatTest, BuyThingAndSignedGiftSendNothingAndNeverCallBack) {
    chat().buyThing({"1"}, record());
    chat().signedAndGetGift(record());
    // Leaves time for a delayed request or callback to turn up before the two empty checks.
    runFor(0.5);
    EXPECT_TRUE(_http->sent().empty());
    EXPECT_TRUE(codes.empty());
}

// With neither version set, the two halves around the separator are empty. Callers get this text
// and not an empty string.
TEST_F(ChatTest, BeforeTheVersionsAreReadTheVersionTextIsAnUnderscore) {
    EXPECT_EQ(chat().getApplicationVersionNumber(), "_");
}

}  // namespace
