// Answers of the Java side and the social SDK's callbacks arriving on other threads: nothing
// changes and nothing is dispatched until the main thread takes them, in order.
#include "game/manager/SocialManager.h"
#include "sdks/ktplay/KTPlayDelegate.h"

#include "data/GameData.h"
#include "data/Singleton.h"
#include "support/MainThreadPump.h"
#include "support/PlayerStateFixture.h"

#include "engine/base/MainThread.h"
#include "engine/platform/JavaBridge.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Answers are produced on threads that the tests start themselves, and each test joins them before
// its first check. An answer that has been given but changed nothing is therefore known to be
// waiting, not merely late. The main thread then pumps until a condition holds, and only after
// that are the events and the player's names expected to have changed.
class SocialThreadedTest : public salon_test::PlayerStateTest {};

TEST_F(SocialThreadedTest, ASignInAnsweredOnAnotherThreadIsHandledOnTheMainThread) {
    // The manager is first asked for on the main thread, before the other thread exists.
    SocialManager::getInstance();
    salon_test::EventRecorder events({"99FacebookAuthSuccess", "99FacebookAuthFail"});
    std::thread java([] {
        for (int i = 0; i < 20; ++i) {
            // The payload runs from "id:0;name:P0" to "id:19;name:P19", so the last id to win
            // tells which answer was handled last.
            engine::JavaBridge::callNative(engine::JavaBridge::kSorvantaClass, SocialManager::kNativeEntry, 0,
                                           "id:" + std::to_string(i) + ";name:P" + std::to_string(i),
                                           SocialManager::kAuthSuccess);
        }
        // The one failure is sent last, so its event must also be the last one recorded.
        engine::JavaBridge::callNative(engine::JavaBridge::kSorvantaClass, SocialManager::kNativeEntry, 0, "",
                                       SocialManager::kAuthFail);
    });
    java.join();
    EXPECT_TRUE(events.events().empty()) << "nothing before the main thread's turn";
    EXPECT_EQ(SocialManager::getInstance()->facebookId, "");
    // Twenty successes and one failure make 21 events.
    ASSERT_TRUE(salon_test::pumpMainThreadUntil([&] { return events.events().size() == 21; }));
    EXPECT_EQ(events.events().back(), "99FacebookAuthFail");
    // The failure handled after the last success leaves that success's id in place.
    EXPECT_EQ(SocialManager::getInstance()->facebookId, "19") << "in the order they came";
}

class ThreadedSdk : public KTPlaySdk {
public:
    bool isLoggedIn() override { return false; }
    void loginWithGameUser(const std::string& id, LoginCallback callback) override {
        // The callback and the id are captured by value, because the thread can outlive this call
        // and the references it was given.
        _threads.emplace_back([callback, id] { callback(true, id); });
    }
    void updateProfile(const std::string& nickname, const std::string&, int, ProfileCallback callback) override {
        sent = nickname;
        // Only stored here: the test decides when the answer comes, through answerProfile, which
        // therefore needs an earlier updateProfile.
        _profile = callback;
    }
    // The profile update's answer, from a thread of the SDK.
    void answerProfile(bool ok) {
        ProfileCallback callback = _profile;
        _threads.emplace_back([callback, ok] { callback(ok); });
    }
    void show() override {}
    void setNotificationEnabled(bool) override {}
    bool isEnabled() override { return true; }
    void join() {
        for (std::thread& t : _threads) t.join();
        // Joined threads are dropped, since joining one twice is an error and the destructor calls
        // join again.
        _threads.clear();
    }
    // A std::thread destroyed while still joinable ends the program.
    ~ThreadedSdk() override { join(); }
    std::string sent;

private:
    ProfileCallback _profile;
    std::vector<std::thread> _threads;
};

TEST_F(SocialThreadedTest, SdkCallbacksFromAnotherThreadReachThePlayerOnlyOnTheMainThread) {
    auto sdk = std::make_shared<ThreadedSdk>();
    KTPlayDelegate::setSdk(sdk);
    gameData().getPlayer().name = "Ana";
    KTPlayDelegate delegate;
    delegate.loginKTPlay(3);
    sdk->join();
    EXPECT_EQ(KTPlayDelegate::s_ktplayUserName, "") << "the answer waits for the main thread";
    // A nickname arrives only through updateProfile, so a filled "sent" shows that the main thread
    // has handled the login.
    ASSERT_TRUE(salon_test::pumpMainThreadUntil([&] { return !sdk->sent.empty(); }));
    EXPECT_EQ(sdk->sent, "Ana");
    EXPECT_EQ(KTPlayDelegate::s_ktplayUserName, "Ana");
    sdk->answerProfile(false);
    sdk->join();
    EXPECT_EQ(KTPlayDelegate::s_ktplayUserName, "Ana") << "not before the main thread's turn";
    ASSERT_TRUE(salon_test::pumpMainThreadUntil([] { return KTPlayDelegate::s_ktplayUserName.empty(); }))
        << "the failed update forgets the name, on the main thread";
}

}  // namespace
