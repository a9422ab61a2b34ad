// The tracking client's requests as exact bytes: the body member by member, the "level" and
// quoted members, JSON escaping, the goods events, the sign header over the posted bytes and
// the reply log; and the attribution and app-event texts sent through the Java bridge.
#include "sdks/appsflyer/AppsFlyerBridge.h"
#include "sdks/appsflyer/AppsflyerHelper.h"
#include "sdks/facebook/FBEventHelper.h"
#include "sdks/quillmere/QuillmereHelper.h"

#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/manager/LiveSettings.h"
#include "support/ChapterSave.h"
#include "support/PlayerStateFixture.h"

#include "engine/base/Clock.h"
#include "engine/network/FakeHttpTransport.h"
#include "engine/platform/JavaBridge.h"

#include <gtest/gtest.h>

namespace {

using engine::JavaBridge;

// The fixed start of a request body, up to the open "events" array; a test appends the events and
// "]}". The uid, ver and fbid are the values given in SetUp, so both places must change together.
constexpr const char* kHead =
    R"({"app":"1046","client":"Android","uid":"dev-1","confVersion":1,"ver":"1.2.3","fbid":"77","events":[)";

// Compares whole request texts, which works because SetUp pins everything that varies: the clock,
// the identifiers from the Java side, the user code and the tracking address. Requests end up in
// the list of _http, where a test reads the URL, the headers and the body. The attribution and
// app-event tests look at the Java bridge instead, either at the texts it recorded or at a method
// defined for the test.
class TrackingTest : public salon_test::PlayerStateTest {
protected:
    void SetUp() override {
        PlayerStateTest::SetUp();
        // The clock takes milliseconds, while the events carry seconds as a quoted text:
        // "1767225600".
        engine::Clock::instance().setWallClockMs(1767225600000LL);
        // The answer to action 105 becomes the "uid" of the body, and the answer to 18 its "ver".
        JavaBridge::setActionAnswer(105, "dev-1");
        JavaBridge::setActionAnswer(18, "1.2.3");
        gameData().getSystemData().userCode = 77;
        // A fatal failure here makes the framework skip the test body, so no test runs without an
        // address and mistakes that for a client that sends nothing.
        ASSERT_TRUE(LiveSettings::setTrackingUrl("http://127.0.0.1:9"));
    }
    void TearDown() override {
        // The bridge's answers are static and would otherwise carry over into the next test.
        JavaBridge::reset();
        PlayerStateTest::TearDown();
    }
    std::vector<std::string> bodies() const {
        std::vector<std::string> out;
        for (const auto& transfer : _http->sent()) out.push_back(transfer.body);
        return out;
    }
    // The order of the parameters counts: the first is written as "v1", the second as "v2".
    static QuillmereEvent event(const char* action, std::vector<std::string> params = {}) {
        QuillmereEvent e(action);
        for (const std::string& p : params) e.addParam(p);
        return e;
    }
};

TEST_F(TrackingTest, TheBodyIsWrittenMemberByMemberWithEveryStringEscaped) {
    struct Case {
        const char* what;
        std::vector<QuillmereEvent> events;
        std::string events_json;
    };
    const std::string ev0 = R"({"action":"login","level":10000,"time":"1767225600"})";
    const Case cases[] = {
        {"no parameters: the object ends after its time", {event("login")}, ev0},
        {"two parameters, quoted though digits", {event("vote", {"12", "x"})},
         R"({"action":"vote","level":10000,"time":"1767225600","v1":"12","v2":"x"})"},
        {"two events: one comma between", {event("login"), event("login")}, ev0 + "," + ev0},
        {"a quote, a backslash and a line break escaped", {event("say\"", {"a\\b", "c\nd"})},
         R"({"action":"say\"","level":10000,"time":"1767225600","v1":"a\\b","v2":"c\u000ad"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuillmereHelper::generateRequestData(c.events), std::string(kHead) + c.events_json + "]}") << c.what;
    }
}

TEST_F(TrackingTest, TheLevelIsTheFrontierStageAsANumberOnceChaptersAreKnown) {
    EXPECT_EQ(QuillmereHelper::currentLevel(), 10000) << "no chapters yet";
    // Opening the second chapter moves the level from 10000 to 10201.
    chapter_save::chapterTwoOpen();
    EXPECT_EQ(QuillmereHelper::currentLevel(), 10201);
    EXPECT_NE(event("x").printInJsonFormat().find(R"("level":10201,)"), std::string::npos) << "a bare number";
}

TEST_F(TrackingTest, TheSignHeaderIsTheDigestOfThePostedBytesAndTheKey) {
    QuillmereHelper::trackSingleEvent({"login"});
    ASSERT_EQ(_http->sent().size(), 1u);
    // A copy, because the first request is compared with a second one at the end of the test.
    const engine::HttpTransfer sent = _http->sent()[0];
    // The client appends "/track.do" to the address given in SetUp.
    EXPECT_EQ(sent.url, "http://127.0.0.1:9/track.do");
    EXPECT_EQ(sent.body, std::string(kHead) + R"({"action":"login","level":10000,"time":"1767225600"}]})");
    // md5(body + "3f9a0c7e51b2d684"), worked out apart from the client.
    EXPECT_EQ(sent.headers, (std::vector<std::string>{"Content-Type:application/json",
                                                      "sign:6a5327842627cb5ebc299e1b58ab9869"}));

    // One second later "time" becomes 1767225601. Nothing else in the body differs, and that is
    // enough for another digest.
    engine::Clock::instance().setWallClockMs(1767225601000LL);
    QuillmereHelper::trackSingleEvent({"login"});
    ASSERT_EQ(_http->sent().size(), 2u);
    EXPECT_NE(_http->sent()[1].headers[1], sent.headers[1]) << "another second, another body and sign";
}

TEST_F(TrackingTest, NothingIsPostedForAnEmptyBatchOrWithoutATrackingAddress) {
    QuillmereHelper::trackEvent(std::vector<QuillmereEvent>{});
    EXPECT_TRUE(_http->sent().empty());
    // An empty address is accepted and turns posting off, while an address of another scheme is
    // refused with false.
    ASSERT_TRUE(LiveSettings::setTrackingUrl(""));
    QuillmereHelper::trackSingleEvent({"login"});
    EXPECT_TRUE(_http->sent().empty());
    EXPECT_FALSE(LiveSettings::setTrackingUrl("file:///etc/passwd")) << "only http(s) bases";
}

TEST_F(TrackingTest, TheUidFallsBackToTheSecondIdentifier) {
    // The answer is there but empty, which must count as no identifier at all.
    JavaBridge::setActionAnswer(105, "");
    JavaBridge::setActionAnswer(112, "second-id");
    EXPECT_NE(QuillmereHelper::generateDefaultParams().find(R"("uid":"second-id")"), std::string::npos);
}

TEST_F(TrackingTest, GoodsEventsReportOnlyTheirGoodsWithTheBalanceAfterTheChange) {
    // These two balances, 150 and 12, come back as "v3" in the expected events below.
    gameData().changeOwnGoods("1001", 150);
    gameData().setEnergy(12);
    struct Case {
        const char* id;
        int count;
        bool received;
        const char* expected;  // the event's members after "time", "" when nothing is sent
    };
    // Tracking reads the balance and does not change it: the cost of 20 reports 150, not 130, so a
    // caller has to apply the change first. A count of 0 is still reported. For "1004" a gain is
    // sent but a cost is not, and an unknown id sends nothing. A cost carries one more member, its
    // reason, as "v4".
    const Case cases[] = {
        {"1004", 5, true, R"("action":"gotEnergy","level":10000,"time":"1767225600","v1":"5","v2":"1","v3":"12")"},
        {"1001", 0, true, R"("action":"gotCoin","level":10000,"time":"1767225600","v1":"0","v2":"1","v3":"150")"},
        {"1004", 5, false, ""},
        {"99999999", 1, true, ""},
        {"1001", 20, false,
         R"("action":"useCoin","level":10000,"time":"1767225600","v1":"20","v2":"1","v3":"150","v4":"r")"},
    };
    for (const Case& c : cases) {
        // Earlier cases stay in the list, so a case is judged by how much the list has grown.
        const size_t before = _http->sent().size();
        if (c.received) QuillmereHelper::sendGoodsGet(c.id, c.count, GET_WAY_BUY);
        else QuillmereHelper::sendGoodsCost(c.id, c.count, COST_WAY_BUY_COIN, "r");
        if (!*c.expected) {
            EXPECT_EQ(_http->sent().size(), before) << c.id;
            continue;
        }
        ASSERT_EQ(_http->sent().size(), before + 1) << c.id;
        // The brace in front and the closing brackets behind make the match cover the whole event,
        // so an additional member would fail it.
        EXPECT_NE(_http->sent().back().body.find(std::string("{") + c.expected + "}]}"), std::string::npos)
            << _http->sent().back().body;
    }
    // The event already has an action and a parameter, to show that the action is replaced while
    // the new values are added behind "p". For an id that is not reported the result is -1 and the
    // action stays.
    QuillmereEvent filled("old");
    filled.addParam("p");
    EXPECT_EQ(QuillmereHelper::setGoodsGetEvent(filled, "1001", 3, 9), 0);
    EXPECT_EQ(filled.getAction(), "gotCoin");
    EXPECT_EQ(filled.getParams(), (std::vector<std::string>{"p", "3", "9", "150"})) << "appended behind";
    QuillmereEvent untouched("old");
    EXPECT_EQ(QuillmereHelper::setGoodsGetEvent(untouched, "5", 3, 9), -1);
    EXPECT_EQ(untouched.getAction(), "old");
}

TEST_F(TrackingTest, AttributionEventsAreFlattenedWithTypedValues) {
    struct Case {
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*send)();
        const char* wire;
    };
    // The text starts with the event name and repeats it as the type. Then come the pairs, each
    // value with a prefix for its kind: i_ for a whole number, s_ for a string, d_ for a fraction
    // with three decimals, so 4.99 becomes d_4.990. An empty string is still written, as
    // "alias:s_". The member first_time appears when the last argument is 1 and is left out when
    // it is 0.
    const Case cases[] = {
        {[] { AppsflyerHelper::trackLoginEvent(123); }, "event:AFEventLogin;type:s_AFEventLogin;source:i_123"},
        {[] { AppsflyerHelper::trackRegisterEvent(7, ""); },
         "event:AFEventCompleteRegistration;type:s_AFEventCompleteRegistration;source:i_7;alias:s_"},
        {[] { AppsflyerHelper::trackIapEvent(12, 4.99f, "USD"); },
         "event:AFEventPurchase;type:s_AFEventPurchase;AFEventParamContentId:s_12;AFEventParamContentType:s_Diamond;"
         "AFEventParamRevenue:d_4.990;AFEventParamCurrency:s_USD"},
        {[] { AppsflyerHelper::trackClearStageEvent(5, 9, "A", 1, 1, 0); },
         "event:stage_clear;type:s_stage_clear;stage:i_5;score:i_9;rank:s_A;route:i_1;first_pass:i_1"},
        {[] { AppsflyerHelper::trackClearStageEvent(5, 9, "A", 1, 1, 1); },
         "event:stage_clear;type:s_stage_clear;stage:i_5;score:i_9;rank:s_A;route:i_1;first_pass:i_1;first_time:i_1"},
        {[] { AppsflyerHelper::trackEnterFriendSceneEvent(); }, "event:enter_friend;type:s_enter_friend"},
        {[] { AppsflyerHelper::trackLevelUpEvent(4); },
         "event:AFEventLevelAchieved;type:s_AFEventLevelAchieved;AFEventParamLevel:i_4"},
        // The format walker: an unknown conversion takes nothing and keeps the key, a value
        // of the wrong kind stores nothing, a trailing "%" ends the walk.
        {[] { AppsflyerHelper::trackEvent("e", "a%xb:%d", {3}); }, "event:e;type:s_e;ab:i_3"},
        {[] { AppsflyerHelper::trackEvent("e", "a:%d b:%s", {std::string("t"), 4}); }, "event:e;type:s_e"},
        {[] { AppsflyerHelper::trackEvent("e", "a:%d b:%", {1, 2}); }, "event:e;type:s_e;a:i_1"},
        {[] { AppsflyerHelper::trackEvent("e", "a:%d b:%d", {1}); }, "event:e;type:s_e;a:i_1"},
    };
    for (const Case& c : cases) {
        // Drops the texts of the previous case, so exactly one is expected.
        JavaBridge::clearCalls();
        c.send();
        EXPECT_EQ(JavaBridge::textsSentFor(appsflyer::AppsFlyerBridge::kTrackAction),
                  (std::vector<std::string>{c.wire}));
    }
}

TEST_F(TrackingTest, AppEventsGoToTheStaticJavaMethodInKeyOrder) {
    std::vector<std::vector<std::string>> got;
    // The function stored in the bridge holds a reference to the local list above, so it has to be
    // removed before this test returns.
    JavaBridge::defineStaticMethod(JavaBridge::kSorvantaClass, JavaBridge::kLogFacebookEvent,
                                   JavaBridge::kTwoStringsSignature, [&got](const JavaBridge::Args& args) {
                                       got.push_back({std::get<std::string>(args[0]), std::get<std::string>(args[1])});
                                       return std::string();
                                   });
    // Keys and values are joined with "||" into one text, and the price is written with six
    // decimals.
    FBEventHelper::logIapEvent(0.99f, "USD");
    FBEventHelper::logCustomEvent("lv", "level", 12);
    // Given as b, a but sent as a, b, because std::map keeps its keys sorted.
    FBEventHelper::logCustomEvent("m", {{"b", "2"}, {"a", "1"}});
    // An empty map still makes the call, with an empty text. The map type is written out to choose
    // that form of the method.
    FBEventHelper::logCustomEvent("none", std::map<std::string, std::string>{});
    EXPECT_EQ(got, (std::vector<std::vector<std::string>>{{"Purchase", "Currency||USD||Price||0.990000"},
                                                          {"lv", "level||12"},
                                                          {"m", "a||1||b||2"},
                                                          {"none", ""}}));
    JavaBridge::removeStaticMethod(JavaBridge::kSorvantaClass, JavaBridge::kLogFacebookEvent,
                                   JavaBridge::kTwoStringsSignature);
    FBEventHelper::logIapEvent(1.0f, "EUR");  // the method is missing: nothing, no failure
    // Still the four calls from before the removal.
    EXPECT_EQ(got.size(), 4u);
}

}  // namespace
