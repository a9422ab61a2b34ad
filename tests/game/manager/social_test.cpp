// The social manager's sign-in answers (the text table, failures that keep the identity,
// codes it does not handle), its friend-list texts and refresh event, and the social-SDK
// bridge against a recording stand-in.
#include "game/manager/SocialManager.h"
#include "sdks/ktplay/KTPlayDelegate.h"

#include "data/GameData.h"
#include "data/Singleton.h"
#include "support/PlayerStateFixture.h"

#include "engine/base/Boxed.h"
#include "engine/base/MainThread.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/JavaBridge.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

namespace {

using salon_test::EventRecorder;
using Events = std::vector<std::string>;

// Checks both social links with no device behind them. Sign-in answers go into SocialManager
// through the native entry that the Java side calls, and KTPlayDelegate talks to an object that
// records its calls. Answers and profile updates are finished on the main thread's queue, so a
// test drains the queue before it looks at the outcome. The manager is a singleton and the
// delegate keeps the last name sent in a static member, so within a test later steps build on what
// earlier ones left.
class SocialTest : public salon_test::PlayerStateTest {
protected:
    static SocialManager& social() { return *SocialManager::getInstance(); }
    // One answer of the Java side, through the native entry, then the main thread's turn.
    static void answer(int action, const std::string& text) {
        // Called for its effect and not its result: the manager should exist before its native
        // entry is called.
        SocialManager::getInstance();
        ASSERT_TRUE(engine::JavaBridge::callNative(engine::JavaBridge::kSorvantaClass, SocialManager::kNativeEntry, 0,
                                                   text, action));
        // The entry leaves the work to the main thread, so without this turn no event would have
        // been sent and no identity stored.
        engine::main_thread_queue::drain();
    }
};

TEST_F(SocialTest, TheSignInTextSetsTheIdentityAndAFailureKeepsTheEarlierOne) {
    struct Case {
        const char* text;
        const char* id;
        const char* info;
        const char* event;
    };
    // Parts are split at semicolons and each at its first colon, so name:a:b keeps a:b as the
    // name. The first of two equal keys wins, the order of keys is free, and email comes out as
    // mailbox. The name decides success: without an id the sign-in still succeeds with an empty
    // one. The last case needs the one before it, since its failure must leave id 5 and name x in
    // place.
    const Case cases[] = {
        {"id:10001;name:P1", "10001", "name:P1", "99FacebookAuthSuccess"},
        {"name:P1;email:m1;id:7", "7", "name:P1;mailbox:m1", "99FacebookAuthSuccess"},
        {"name:P1", "", "name:P1", "99FacebookAuthSuccess"},
        {"name:P1;name:P2", "", "name:P1", "99FacebookAuthSuccess"},
        {"id:9;name:a:b", "9", "name:a:b", "99FacebookAuthSuccess"},
        // A name that tries to bring its own id: the stand-in writes "id" first, so it stays.
        {"id:5;name:x;id:666", "5", "name:x", "99FacebookAuthSuccess"},
        // No "name": a failure, the earlier identity kept.
        {"id:8;email:m", "5", "name:x", "99FacebookAuthFail"},
    };
    // The manager is not reset between the rounds, so every case also shows that a success
    // replaces what the previous one stored.
    for (const Case& c : cases) {
        EventRecorder events({"99FacebookAuthSuccess", "99FacebookAuthFail"});
        answer(SocialManager::kAuthSuccess, c.text);
        EXPECT_EQ(events.events(), Events{c.event}) << c.text;
        EXPECT_EQ(social().facebookId, c.id) << c.text;
        EXPECT_EQ(social().facebookUserInfo, c.info) << c.text;
    }
    EventRecorder events({"99FacebookAuthSuccess", "99FacebookAuthFail", "99FacebookCancel"});
    answer(SocialManager::kAuthFail, "");
    answer(SocialManager::kAuthCancel, "");
    // An action the manager does not know: three answers are given, but the list below holds two
    // events, and the id stays 5.
    answer(700009, "id:1;name:z");
    EXPECT_EQ(events.events(), (Events{"99FacebookAuthFail", "99FacebookCancel"}));
    EXPECT_EQ(social().facebookId, "5");
    // The return value tells the caller that the action was not handled.
    EXPECT_FALSE(SocialManager::facebook_android_callback(0, 700009, "name:q"));
}

TEST_F(SocialTest, RequestsGoThroughTheBridgeWithTheStoredId) {
    // The bridge keeps its record of calls until it is cleared, so requests from earlier work
    // would otherwise be counted here.
    engine::JavaBridge::clearCalls();
    answer(SocialManager::kAuthSuccess, "id:42;name:P");
    SocialManager::authFacebookAccount();
    SocialManager::validateFacebookAccount();
    SocialManager::facebookInvite();
    EXPECT_EQ(engine::JavaBridge::textsSentFor(700001), Events{""});
    // The id from the sign-in travels as the text of the validation request. Each of the three
    // lists has one entry, so each request crossed the bridge once.
    EXPECT_EQ(engine::JavaBridge::textsSentFor(700002), Events{"42"});
    EXPECT_EQ(engine::JavaBridge::textsSentFor(700003), Events{""});
}

TEST_F(SocialTest, FriendListsPrintAndParseExactIdsAndTheRefreshEventCarriesAnEngineInteger) {
    EXPECT_EQ(SocialManager::printFacebookFriendList({"1", "22", "333"}), "{1,22,333}");
    EXPECT_EQ(SocialManager::printFacebookFriendList({}), "{}");
    EXPECT_EQ(SocialManager::parseFacebookFriendList("{1,22,333}"), (Events{"1", "22", "333"}));
    // Blanks around an id are dropped.
    EXPECT_EQ(SocialManager::parseFacebookFriendList("{ 4 , 5 }"), (Events{"4", "5"}));
    EXPECT_EQ(SocialManager::parseFacebookFriendList("{}"), Events{});
    // A part that is no number and an empty part are passed over, and the good id beside them is
    // kept; missing braces, in contrast, void the whole text.
    EXPECT_EQ(SocialManager::parseFacebookFriendList("{1,x,}"), Events{"1"});
    EXPECT_EQ(SocialManager::parseFacebookFriendList("1,2"), Events{}) << "no braces";
    EXPECT_EQ(SocialManager::hashFriendList({}), "0000000000000000");
    // 39 x 19 + 2 is 743, or 2e7 in hexadecimal, padded to 16 digits. The ids are mixed in one
    // after the other, so their order matters.
    EXPECT_EQ(SocialManager::hashFriendList({"1", "2"}), "00000000000002e7") << "(2 x 19 + 1) x 19 + 2";
    // Large ids wrap around as unsigned numbers instead of overflowing.
    EXPECT_EQ(SocialManager::hashFriendList({"18446744073709551615"}).size(), 16u);

    std::vector<int> values;
    engine::EventListenerCustom* listener = engine::EventListenerCustom::create(
        "99SocialFriendRefreshResult", [&values](engine::EventCustom* event) {
            auto* value = static_cast<engine::Integer*>(event->getUserData());
            // Using -1 for an event without data keeps a missing value from passing as 0 or 1.
            values.push_back(value ? value->getValue() : -1);
        });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    // The flag marks a refresh that someone waits for; an answer that comes while it is down sends
    // no event.
    social().friendRefreshPending = true;
    SocialManager::getFacebookFriendList(true);
    SocialManager::onImportFacebookFriendToServerCallback(0, nullptr);  // none pending: log only
    social().friendRefreshPending = true;
    SocialManager::onImportFacebookFriendToServerCallback(0, nullptr);
    SocialManager::onImportFacebookFriendToServerCallback(1, nullptr);
    SocialManager::onImportFacebookFriendToServerCallback(1, nullptr);
    // The listener writes into a local vector by reference, so it must be gone before the test
    // returns.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    // Five calls, three events: 0 from the list request, 1 from the success while a refresh was
    // pending, and a single 0 for the two failures, after which the flag is down.
    EXPECT_EQ(values, (std::vector<int>{0, 1, 0}));
    EXPECT_FALSE(social().friendRefreshPending);
}

// The social SDK's stand-in: records the calls; answers when told.
class RecordingSdk : public KTPlaySdk {
public:
    // Set by the test alone: a login answered with success does not change it, so the signed-in
    // state has to be switched on by hand.
    bool loggedIn = false;
    bool profileOk = true;
    std::vector<std::string> calls;
    bool isLoggedIn() override { return loggedIn; }
    // Answers before it returns, so the delegate must cope with a callback that arrives while it
    // is still inside its own login call.
    void loginWithGameUser(const std::string& id, LoginCallback callback) override {
        calls.push_back("login " + id);
        callback(true, id);
    }
    // Records the nickname and ignores the other values; profileOk decides whether the update is
    // reported as done.
    void updateProfile(const std::string& nickname, const std::string&, int, ProfileCallback callback) override {
        calls.push_back("profile " + nickname);
        callback(profileOk);
    }
    void show() override { calls.push_back("show"); }
    void setNotificationEnabled(bool on) override { calls.push_back(on ? "notify on" : "notify off"); }
    bool isEnabled() override { return true; }
};

// Adds nothing of its own, so the behaviour seen is the delegate's. Deleting it through a base
// pointer needs a virtual destructor in the base.
class Home : public KTPlayDelegate {};

TEST_F(SocialTest, TheSocialSdkKeepsTheNicknameEqualToThePlayersName) {
    // The test keeps a share of the object so that it can read the calls after handing it to the
    // delegate.
    auto sdk = std::make_shared<RecordingSdk>();
    KTPlayDelegate::setSdk(sdk);
    std::unique_ptr<KTPlayDelegate> home = std::make_unique<Home>();  // deleted through the base
    gameData().getPlayer().name = "Mia";

    home->showKTPlay(0);
    engine::main_thread_queue::drain();
    // Work queued while the first turn runs may wait for the next one, so a second turn is given
    // before the calls are compared.
    engine::main_thread_queue::drain();
    EXPECT_EQ(sdk->calls, (Events{"login 0Android", "show", "profile Mia"})) << "the window opens at once";

    // Signed in and with Mia already sent, the delegate has neither a login nor an update to make.
    sdk->loggedIn = true;
    sdk->calls.clear();
    home->showKTPlay(0);
    engine::main_thread_queue::drain();
    EXPECT_EQ(sdk->calls, Events{"show"}) << "the same name: nothing sent";

    sdk->profileOk = false;
    gameData().getPlayer().name = "Mia2";
    sdk->calls.clear();
    home->loginKTPlay(1234);
    engine::main_thread_queue::drain();
    EXPECT_EQ(sdk->calls, Events{"profile Mia2"}) << "login never opens the window";
    EXPECT_EQ(KTPlayDelegate::s_ktplayUserName, "") << "a failed update forgets the name";
    sdk->profileOk = true;
    sdk->calls.clear();
    // The forgotten name differs from Mia2, so the update is sent again, this time ahead of the
    // window; when a login was needed, the window came first.
    home->showKTPlay(1234);
    engine::main_thread_queue::drain();
    EXPECT_EQ(sdk->calls, (Events{"profile Mia2", "show"})) << "so the next check sends it again";

    gameData().getPlayer().name = "";
    // The remembered name is static and still holds Mia2 from the last update, so it is emptied by
    // hand to match the empty player name.
    KTPlayDelegate::s_ktplayUserName = "";
    sdk->calls.clear();
    home->showKTPlay(1);
    EXPECT_EQ(sdk->calls, Events{"show"}) << "both empty: no update";
    EXPECT_EQ(KTPlayDelegate::gameUserId(1234), "1234Android");
}

}  // namespace
