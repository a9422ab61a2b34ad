// The two clients nothing creates (account and data) and the request queue.
#include "network/LoginHelper.h"
#include "network/NetworkDataHelper.h"
#include "network/NetworkMsgQueue.h"

#include "NetworkTestSupport.h"
#include "game/common/DialogFixture.h"
#include "game/common/TipPops.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/network/FakeHttpTransport.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/JavaBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using engine::JavaBridge;

// Drives the account client and the data client against a fake HTTP transport, then the request
// queue by itself. A command is called with a recording callback, the request is read back from
// the transport and decrypted, and step() lets the answer reach the callback. Device values come
// from a faked Java method whose answers a test can swap. Both clients are singletons, so they are
// destroyed after each test. The queue test calls NetworkMsgQueue directly and watches reference
// counts to see when entries are retained and released.
class HelpersTest : public salon_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Action 105 answers with nothing, so the "ifa" value has to come from action 112 with its
        // dashes removed: "f-a-l-l" turns into the "fall" expected in the tables below.
        answerDevice({{66, "aa:bb"}, {67, "udid-1"}, {105, ""}, {112, "f-a-l-l"}});
    }
    void TearDown() override {
        // The clients go before the base fixture is torn down, which also aborts requests still
        // outstanding, so none can call back into a finished test.
        LoginHelper::destroyInstance();
        NetworkDataHelper::destroyInstance();
        DialogTest::TearDown();
    }
    // Defining the method again replaces the earlier answers, which lets a test change the device
    // halfway. The map is captured by value because the handler outlives this call; an action not
    // listed answers with an empty string.
    static void answerDevice(std::map<int, std::string> answers) {
        JavaBridge::defineStaticMethod(JavaBridge::kUtilsClass, JavaBridge::kActionRetString,
                                       JavaBridge::kActionRetStringSignature, [answers](const JavaBridge::Args& args) {
                                           int action = std::get<int>(args.at(0));
                                           auto it = answers.find(action);
                                           return it == answers.end() ? std::string() : it->second;
                                       });
    }
    NetworkHelper::Callback record() {
        // A call without data is stored as the code times 1000, so a plain -1 shows up as -1000.
        // Code 0 is stored as 0 in both cases. The lambda holds the fixture's pointer and must not
        // run after the test ends.
        return [this](int code, void* data) { codes.push_back(data ? code : code * 1000); };
    }
    // Cuts the "data" member out of the nth request as raw text, so that member order and number
    // forms are compared too. The 8 is the length of {"data": and the value ends where
    // ,"response-auth" begins; an index beyond the sent requests throws.
    std::string data(size_t n) {
        auto tree = salon_test::envelopeOf(_http->sent().at(n));
        std::string plain = salon_test::plainOf(_http->sent().at(n).body);
        size_t end = plain.find(",\"response-auth\"");
        return plain.substr(8, end - 8);
    }
    std::vector<int> codes;
};

TEST_F(HelpersTest, AccountCommandsAndTheirFields) {
    LoginHelper* login = LoginHelper::getInstance();
    const std::string base = NetworkHelper::s_server;
    struct Row {
        std::function<void(LoginHelper&, const NetworkHelper::Callback&)> send;
        std::string path;
        std::string data;
        bool token;
    };
    const std::string device = R"("ifa":"fall","mac":"aa:bb","udid":"udid-1")";
    // The expected members stand in key order, not in the order of the arguments. The flag says
    // whether the envelope carries a token: logging in and registering go without one, while
    // binding, changing and password commands need it.
    const Row rows[] = {
        {[](LoginHelper& c, auto cb) { c.checkVersion(cb); }, "/checkversion", R"({"channel":"GOOGLE_PLAY"})", false},
        {[](LoginHelper& c, auto cb) { c.checkAccount("d1", cb); }, "/reslogin", R"({"deviceid":"d1"})", false},
        {[](LoginHelper& c, auto cb) { c.validateOstrelAccount("z", cb); }, "/checkzt", R"({"zt":"z"})", true},
        {[](LoginHelper& c, auto cb) { c.bindOstrelAccount("z", "p", cb); }, "/bindzt", R"({"code":-1,"pw":"p","zt":"z"})", true},
        {[](LoginHelper& c, auto cb) { c.changeOstrelAccount("z", "p", cb); }, "/changezt", R"({"code":-1,"pw":"p","zt":"z"})", true},
        {[](LoginHelper& c, auto cb) { c.getPreToken(cb); }, "/getatoken", "{" + device + "}", false},
        {[](LoginHelper& c, auto cb) { c.registerAppUser(cb); }, "/aregist", R"({"atoken":0,)" + device + "}", false},
        {[](LoginHelper& c, auto cb) { c.loginAppUser(cb); }, "/alogin",
         R"({"atoken":0,"code":0,"ifa":"fall","mac":"aa:bb","pw":"guestpwd","udid":"udid-1"})", false},
        {[](LoginHelper& c, auto cb) { c.registerOstrelUser("z", "p", cb); }, "/uregist",
         R"({"atoken":0,"ifa":"fall","mac":"aa:bb","pw":"p","udid":"udid-1","zt":"z"})", false},
        {[](LoginHelper& c, auto cb) { c.loginOstrelUser("z", "p", cb); }, "/ulogin",
         R"({"atoken":0,"ifa":"fall","mac":"aa:bb","pw":"p","udid":"udid-1","zt":"z"})", false},
        {[](LoginHelper& c, auto cb) { c.createAndBindOstrelAccount("z", "p", cb); }, "/createbindzt",
         R"({"code":-1,"ifa":"fall","mac":"aa:bb","pw":"p","udid":"udid-1","zt":"z"})", true},
        {[](LoginHelper& c, auto cb) { c.createAndChangeOstrelAccount("z", "p", cb); }, "/createchangezt",
         R"({"code":-1,"ifa":"fall","mac":"aa:bb","pw":"p","udid":"udid-1","zt":"z"})", true},
        {[](LoginHelper& c, auto cb) { c.updatePassword("z", "o", "n", cb); }, "/changeztpw",
         R"({"code":-1,"ifa":"fall","mac":"aa:bb","newpw":"n","oldpw":"o","udid":"udid-1","zt":"z"})", true},
    };
    for (const Row& row : rows) {
        // Taken before the call, this is the index the new request will have, and the check after
        // the call proves that one command sends exactly one request.
        size_t n = _http->sent().size();
        row.send(*login, record());
        ASSERT_EQ(_http->sent().size(), n + 1);
        EXPECT_EQ(_http->sent()[n].url, base + row.path);
        EXPECT_EQ(data(n), row.data) << row.path;
        // Index 2 is the version line of the header list.
        EXPECT_EQ(_http->sent()[n].headers.at(2), "AVS:0.9.600");
        std::string plain = salon_test::plainOf(_http->sent()[n].body);
        // Compared with the flag in both directions, so a token sent without need fails just as a
        // missing one does.
        EXPECT_EQ(plain.find("\"token\":") != std::string::npos, row.token) << row.path;
    }
    login->getSeverUrlReq(record());
    EXPECT_EQ(data(_http->sent().size() - 1), R"({"version":"0.9.600"})");
    // The 13 rows above plus this request make 14. Nothing has been answered yet, so they must all
    // still be listed.
    EXPECT_EQ(login->normalCount(), 14u) << "each request is listed until its answer";
    step();
    EXPECT_EQ(login->normalCount(), 0u);
    // No answer was queued for the transport, so each request fails with -1 and no data, recorded
    // as -1000.
    EXPECT_EQ(codes, std::vector<int>(14, -1000));
}

TEST_F(HelpersTest, DeviceInfoNeverOverwritesAndIfaFallsBack) {
    // A "udid" given by the caller must survive, while the missing "mac" and "ifa" are filled in
    // from the device.
    engine::ValueMap params{{"udid", engine::Value("mine")}};
    LoginHelper::appendDeviceInfo(params);
    EXPECT_EQ(params.at("udid"), engine::Value("mine"));
    EXPECT_EQ(params.at("mac"), engine::Value("aa:bb"));
    EXPECT_EQ(params.at("ifa"), engine::Value("fall"));
    // With a value for action 105 the fallback isn't used; dashes are stripped from this source
    // too. With neither source the result is empty text.
    answerDevice({{105, "a-b-c"}});
    EXPECT_EQ(LoginHelper::getIFA(), "abc");
    answerDevice({});
    EXPECT_EQ(LoginHelper::getIFA(), "");
    // The strings are joined with a comma and a space and are not put in quotes.
    EXPECT_EQ(LoginHelper::printStringVectorToJsonArray({"a", "b"}), "[a, b]");
    EXPECT_EQ(LoginHelper::printStringVectorToJsonArray({}), "[]");
}

TEST_F(HelpersTest, AccountRepliesThroughTheQueueAndItsEvents) {
    enterScene();
    std::vector<std::string> events;
    // The event's user data points to a Value holding text. Name and text are stored together, so
    // a single comparison covers which event fired, its content and the order.
    auto listen = [&](const char* name) {
        return director()->getEventDispatcher()->addCustomEventListener(name, [&events, name](engine::EventCustom* e) {
            events.push_back(std::string(name) + ":" + static_cast<engine::Value*>(e->getUserData())->asString());
        });
    };
    auto* a = listen("kxServerMaintenance");
    auto* b = listen("kxServerLogout");
    LoginHelper* login = LoginHelper::getInstance();
    // 0 and 5 are ordinary codes for the callback. 999 raises the maintenance event instead, with
    // message and address joined by "|||", or the message alone when there is no address. 700
    // raises the logout event with a fixed text.
    const char* replies[] = {
        R"({"data":{"rt":0}})",
        R"({"data":{"rt":5,"err_code":1}})",
        R"({"data":{"rt":999,"smsg":"A","url":"B"}})",
        R"({"data":{"rt":999,"smsg":"A"}})",
        R"({"data":{"rt":700}})",
    };
    for (const char* reply : replies) {
        // Answers are handed out in the order queued, so each must be queued before the request it
        // belongs to is sent.
        _http->queueAnswer(salon_test::okReply(reply));
        login->checkVersion(record());
    }
    step();
    // The listeners write to the local vector by reference, so they have to be removed before it
    // goes out of scope.
    director()->getEventDispatcher()->removeEventListener(a);
    director()->getEventDispatcher()->removeEventListener(b);
    EXPECT_EQ(codes, (std::vector<int>{0, 5}));
    EXPECT_EQ(events, (std::vector<std::string>{"kxServerMaintenance:A|||B", "kxServerMaintenance:A",
                                                "kxServerLogout:Force Upgrade"}));
    EXPECT_EQ(login->normalCount(), 0u) << "999 and 700 still leave the list";
    EXPECT_TRUE(viewsOf<OnlyOneBtnTipPop>().empty()) << "no tip from this client";
    EXPECT_TRUE(viewsOf<DoubleBtnsTipPop>().empty()) << "no dialog from this client";
}

TEST_F(HelpersTest, DestroyingAClientWithARequestOutstandingRunsNoHandler) {
    // Holding keeps both requests waiting in the transport, which leaves time to destroy their
    // clients first.
    _http->setHolding(true);
    LoginHelper::getInstance()->checkVersion(record());
    NetworkDataHelper::getInstance()->getSave(record());
    ASSERT_EQ(_http->waiting().size(), 2u);
    LoginHelper::destroyInstance();
    NetworkDataHelper::destroyInstance();
    EXPECT_EQ(_http->aborted().size(), 2u);
    // Delivering after the clients are gone must not reach their handlers: the callbacks stay
    // silent even when more time passes.
    _http->deliverAll();
    runFor(0.2);
    EXPECT_TRUE(codes.empty());
}

TEST_F(HelpersTest, DataCommandsAndTheirFields) {
    NetworkDataHelper* dataHelper = NetworkDataHelper::getInstance();
    struct Row {
        std::function<void(NetworkDataHelper&, const NetworkHelper::Callback&)> send;
        std::string path;
        const char* data;
    };
    // Values differ within a call so that swapped arguments show up: dyeingItem(7, 9) must send 7
    // as "nitem" and 9 as "oitem". The commands send "code" as -1, except getSave, which sends 0.
    const Row rows[] = {
        {[](NetworkDataHelper& c, auto cb) { c.initSave("N", 2, cb); }, "/initsave", R"({"code":-1,"name":"N","skin":2})"},
        {[](NetworkDataHelper& c, auto cb) { c.getSave(cb); }, "/getsave", R"({"code":0})"},
        {[](NetworkDataHelper& c, auto cb) { c.getOnetimeReward(3, cb); }, "/getonetimereward", R"({"code":-1,"stage":3,"stamina":0})"},
        {[](NetworkDataHelper& c, auto cb) { c.buyItem(4, cb); }, "/buy", R"({"code":-1,"item":4})"},
        {[](NetworkDataHelper& c, auto cb) { c.makeItem(5, cb); }, "/makeitem", R"({"code":-1,"design":5})"},
        {[](NetworkDataHelper& c, auto cb) { c.makeFreeItem(6, cb); }, "/makefreeitem", R"({"code":-1,"design":6})"},
        {[](NetworkDataHelper& c, auto cb) { c.lotteryDraw(1, 2, cb); }, "/draw", R"({"code":-1,"drawid":1,"drawtype":2})"},
        {[](NetworkDataHelper& c, auto cb) { c.tokenBuy(7, cb); }, "/tokenbuy", R"({"code":-1,"item":7})"},
        {[](NetworkDataHelper& c, auto cb) { c.tokenSynthesize(cb); }, "/synthesize", R"({"code":-1})"},
        {[](NetworkDataHelper& c, auto cb) { c.buyDailyPass(1, 2, cb); }, "/buysd", R"({"code":-1,"stage":1,"type":2})"},
        {[](NetworkDataHelper& c, auto cb) { c.getOutfitReward(8, cb); }, "/getsuitreward", R"({"code":-1,"suit":8})"},
        {[](NetworkDataHelper& c, auto cb) { c.dyeingItem(7, 9, cb); }, "/dye", R"({"code":-1,"nitem":7,"oitem":9})"},
    };
    enterScene();
    for (const Row& row : rows) {
        size_t n = _http->sent().size();
        row.send(*dataHelper, record());
        ASSERT_EQ(_http->sent().size(), n + 1);
        EXPECT_EQ(_http->sent()[n].url, NetworkHelper::s_server + row.path);
        EXPECT_EQ(data(n), row.data) << row.path;
        EXPECT_NE(salon_test::plainOf(_http->sent()[n].body).find("\"token\":"), std::string::npos);
    }
    step();
    // The 12 rows fail for want of an answer. This client reports the failure straight to the
    // callback and neither asks the player nor sends again.
    EXPECT_EQ(codes, std::vector<int>(12, -1000));
    EXPECT_TRUE(viewsOf<DoubleBtnsTipPop>().empty()) << "no reconnect dialog: no retry";
    // These three calls neither send a request nor run their callback, so both counts below stay
    // at 12 even after time has passed.
    dataHelper->iapPurchase("p", {}, record());
    dataHelper->internalPurchase("1", 1, record());
    dataHelper->internalPackagePurchase("1", 1, record());
    runFor(0.2);
    EXPECT_EQ(_http->sent().size(), 12u);
    EXPECT_EQ(codes.size(), 12u);
    // A failing code with "err_code" shows the tip first; 0 with "err_code" does not.
    _http->queueAnswer(salon_test::okReply(R"({"data":{"rt":0,"err_code":1}})"));
    _http->queueAnswer(salon_test::okReply(R"({"data":{"rt":4,"err_code":1}})"));
    dataHelper->getSave(record());
    dataHelper->getSave(record());
    step();
    // Two requests were answered, yet just one tip is open: rt 4 opened it, and rt 0 did not
    // despite its "err_code".
    EXPECT_EQ(viewsOf<OnlyOneBtnTipPop>().size(), 1u);
}

TEST_F(HelpersTest, TheQueueDeliversOnlyListedRequests) {
    NetworkMsgQueue queue;
    engine::RefPtr<engine::HttpRequest> one(engine::HttpRequest::create());
    engine::RefPtr<engine::HttpRequest> two(engine::HttpRequest::create());
    std::vector<int> got;
    auto cb = [&got](int code, void*) { got.push_back(code); };
    // Being listed is what entitles a request to its callback, so this delivery is dropped and 1
    // never appears in the results.
    queue.executeResponse(one.get(), cb, 1, nullptr, false);  // never pushed
    queue.pushRequest(one.get(), true);
    // The last argument selects the list. The request was pushed to the auto list, so looking in
    // the normal one finds nothing and leaves the entry where it is.
    queue.executeResponse(one.get(), cb, 2, nullptr, false);  // the other list
    queue.pushRequest(nullptr, false);
    EXPECT_EQ(queue.normalCount(), 0u);
    // Measured instead of assumed, since the RefPtr may not be the only holder; the later checks
    // look only at the difference.
    const unsigned held = two->getReferenceCount();
    queue.pushRequest(two.get(), false);
    queue.pushRequest(two.get(), false);
    EXPECT_EQ(two->getReferenceCount(), held + 2) << "listed twice, retained twice";
    // Each delivery removes one entry and gives back one reference, even if the same request is
    // listed twice. Codes 3 and 4 use up the two entries, so 5 finds none.
    queue.executeResponse(two.get(), cb, 3, nullptr, false);
    EXPECT_EQ(two->getReferenceCount(), held + 1);
    queue.executeResponse(two.get(), cb, 4, nullptr, false);
    queue.executeResponse(two.get(), cb, 5, nullptr, false);
    EXPECT_EQ(got, (std::vector<int>{3, 4}));
    // A callback may push again: it runs unlocked.
    queue.pushRequest(two.get(), false);
    // The entry is taken off the list before the callback runs, so the push from inside it leaves
    // exactly one entry, not two.
    queue.executeResponse(two.get(), [&](int, void*) { queue.pushRequest(two.get(), false); }, 0, nullptr, false);
    EXPECT_EQ(queue.normalCount(), 1u);
    // Clearing drops the normal list's entry without calling back and releases it, so 6 is not
    // delivered and the count returns to its start. The auto list is untouched: the request pushed
    // there at the beginning still gets 7.
    queue.clearQueue();
    queue.executeResponse(two.get(), cb, 6, nullptr, false);
    queue.executeAutoResponse(one.get(), cb, 7, nullptr);
    EXPECT_EQ(got, (std::vector<int>{3, 4, 7}));
    EXPECT_EQ(two->getReferenceCount(), held);
}

}  // namespace
