/*
 * Drives the ZQUtils bridge from both ends: outgoing calls are read back from JavaBridge, and the
 * shell's answers are fed in with answerNow. Depending on its action number and value, an answer
 * is acted on inside the call, posted as a custom event a tenth of a second later, or kept for a
 * stored handler that runs on the next frame. Purchases have a handler slot apart from the general
 * one, and several tests depend on which call filled which slot last. Handlers write to a Received
 * list and events to an EventLog, while step and runFor supply the frames that delayed deliveries
 * need.
 */
#include "framework/utils/ZQUtils.h"

#include "support/GLTest.h"
#include "support/UtilsFixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Value.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Log.h"
#include "engine/renderer/TextureCache.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using engine::JavaBridge;
using Strings = std::vector<std::string>;

namespace {

// Records the custom events the bridge dispatches, as "name", "name=i<int>", "name=s<text>"
// or, for the more-games event, "name:<C text>".
class EventLog {
public:
    // The listeners hold this object's address, so a log must not be copied or moved, and it has
    // to be alive whenever one of its events is dispatched.
    explicit EventLog(const Strings& names) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        for (const std::string& name : names) {
            dispatcher->addCustomEventListener(name, [this](engine::EventCustom* event) { record(event); });
        }
    }
    const Strings& events() const { return _events; }
    // The events recorded since the last call.
    Strings takeEvents() {
        // The swap leaves the log empty, so in a loop over cases each comparison sees only the
        // events of its own case.
        Strings taken;
        taken.swap(_events);
        return taken;
    }

private:
    void record(engine::EventCustom* event) {
        const std::string& name = event->getEventName();
        // The payload is an untyped pointer, so the event's name decides the cast. A new event
        // that carries something other than an engine::Value needs its own branch, or the last
        // cast would read the wrong type.
        void* data = event->getUserData();
        if (!data) {
            _events.push_back(name);
        } else if (name == "kxMoreGameEvent") {
            _events.push_back(name + ":" + static_cast<const char*>(data));
        } else {
            const auto* value = static_cast<const engine::Value*>(data);
            // Whatever is not an INTEGER is marked as text. An integer 91 is recorded as
            // "name=i91", the text "hello" as "name=shello", and an empty text as "name=s", which
            // keeps it distinct from an event without payload.
            const char kind = value->getType() == engine::Value::Type::INTEGER ? 'i' : 's';
            _events.push_back(name + "=" + kind + value->asString());
        }
    }
    Strings _events;
};

// The text is copied into a string, so an entry stays valid after the handler's char pointer is
// gone. The comparison and PrintTo let gtest compare whole lists and print them readably on
// failure.
struct Received {
    int value;
    std::string data;
    bool operator==(const Received& o) const { return value == o.value && data == o.data; }
    friend void PrintTo(const Received& r, std::ostream* os) { *os << "(" << r.value << ", \"" << r.data << "\")"; }
};

class BridgeTest : public salon_test::UtilsTest {
protected:
    void SetUp() override {
        UtilsTest::SetUp();
        // Runs after the base setup, since it needs a working director; the tests then step frames
        // with a scene in place.
        runScene();
    }
    // The handler refers to the fixture, so it must not be called after the test ends. Its data
    // must not be null, because a std::string is built from it.
    ZQUtils::ActionCallback recorder() {
        return [this](int value, const char* data) { _received.push_back({value, data}); };
    }
    std::vector<Received> _received;
};

// The bridge with the process's GL context, for the texture cache.
class TexturePurgeTest : public BridgeTest {
protected:
    // Only the suite setup of GLTest is borrowed; the setup before each test stays that of
    // BridgeTest.
    static void SetUpTestSuite() { salon_test::GLTest::SetUpTestSuite(); }
};

}  // namespace

TEST_F(BridgeTest, OutgoingCallsReachTheShellMethods) {
    JavaBridge::setActionAnswer(33, "Pixel");
    ZQUtils::callaction_void(13, nullptr);
    ZQUtils::callaction_void_callback(3, 42, "title|text", recorder());
    EXPECT_EQ(ZQUtils::callaction_retstr(33, nullptr), "Pixel");
    // No answer was prepared for action 999, and the caller gets an empty string.
    EXPECT_EQ(ZQUtils::callaction_retstr(999, "x"), "");

    const auto calls = JavaBridge::calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].method, "cpp_actionvoid");
    // The null data of the first call reaches the shell as an empty string, so the argument list
    // keeps its two entries.
    EXPECT_EQ(calls[0].args, (JavaBridge::Args{13, std::string()}));
    EXPECT_EQ(calls[1].method, "cpp_actionvoid_callback");
    EXPECT_EQ(calls[1].args, (JavaBridge::Args{3, 42, std::string("title|text")}));
    EXPECT_EQ(calls[2].method, "cpp_action_retstring");
    // The two string calls came after the callback call, yet the type is still 3: only a call that
    // takes a callback changes it.
    EXPECT_EQ(ZQUtils::getLastActionCallbackType(), 3);
}

TEST_F(BridgeTest, MissingShellMethodSendsNothingButKeepsTheHandler) {
    JavaBridge::removeStaticMethod(JavaBridge::kUtilsClass, JavaBridge::kActionVoidCallback,
                                   JavaBridge::kActionVoidCallbackSignature);
    JavaBridge::removeStaticMethod(JavaBridge::kUtilsClass, JavaBridge::kActionRetString,
                                   JavaBridge::kActionRetStringSignature);
    JavaBridge::setActionAnswer(33, "Pixel");
    // Nothing reaches the shell, but the handler is stored all the same, so the answer fed in
    // below still finds it.
    ZQUtils::callaction_void_callback(27, 1, "x", recorder());
    // The answer "Pixel" is prepared, so the empty result comes from the absent method and not
    // from an action without an answer.
    EXPECT_EQ(ZQUtils::callaction_retstr(33, ""), "");
    answerNow(2, "pressed", 27);
    step();
    EXPECT_EQ(_received, (std::vector<Received>{{2, "pressed"}}));
}

TEST_F(TexturePurgeTest, ValueFifteenPurgesUnusedTexturesWhateverTheAction) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    const unsigned char pixel[4] = {255, 0, 0, 255};
    auto image = engine::RefPtr<engine::Image>(new engine::Image());
    // The new image starts with one reference and RefPtr adds a second; giving up the first leaves
    // RefPtr as the only owner.
    image->release();
    ASSERT_TRUE(image->initWithRawData(pixel, sizeof pixel, 1, 1));
    cache->addImage(image.get(), "bridge-unused");
    // This extra reference is what makes the texture count as used. "bridge-unused" is referenced
    // by the cache alone, so the purge takes it.
    engine::RefPtr<engine::Texture2D> held(cache->addImage(image.get(), "bridge-held"));

    EventLog log({"evt"});
    ZQUtils::callaction_void_callback(3, 0, "", recorder());
    // Action 56 with this text would normally dispatch "evt" at once; value 15 is looked at first
    // and turns the answer into a purge.
    answerNow(15, "evt,text", 56);
    EXPECT_EQ(cache->getTextureForKey("bridge-unused"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("bridge-held"), held.get());
    // Action 3 would normally reach the handler stored above, but with value 15 it does not.
    answerNow(15, "", 3);
    // Half a second is well past the next frame and the tenth-of-a-second delay, so a late event
    // or delivery would have shown up too.
    runFor(0.5);
    EXPECT_TRUE(log.events().empty());
    EXPECT_TRUE(_received.empty());
    cache->removeTextureForKey("bridge-held");
}

TEST_F(BridgeTest, NamedEventsAreDispatchedAtOnce) {
    struct Case {
        const char* data;
        Strings events;
    };
    // The text is split at its first comma: "evt,a,b" gives the event "evt" with the text "a,b".
    // An empty text after the comma is still sent, while an empty name or no comma at all sends
    // nothing.
    const std::vector<Case> cases = {
        {"evt,hello", {"evt=shello"}},
        {"evt,a,b", {"evt=sa,b"}},
        {"evt,", {"evt=s"}},
        {",x", {}},
        {"nocomma", {}},
        {"", {}},
    };
    // "nocomma" is listened for as well, so that taking the whole text as an event name would be
    // noticed.
    EventLog log({"evt", "nocomma"});
    for (const Case& c : cases) {
        answerNow(0, c.data, 56);
        EXPECT_EQ(log.takeEvents(), c.events) << c.data;  // inside the shell's call, no frame needed
    }
}

TEST_F(BridgeTest, AnswersArriveOnTheNextFrameNeverInsideTheCall) {
    ZQUtils::callaction_void_callback(30, 0, "", recorder());
    answerNow(1, "/photo.png", 30);
    EXPECT_TRUE(_received.empty());
    step();
    EXPECT_EQ(_received, (std::vector<Received>{{1, "/photo.png"}}));
    // Delivering does not clear the handler: a later answer reaches it too.
    answerNow(2, "again", 30);
    step();
    EXPECT_EQ(_received.size(), 2u);
    // A further frame brings nothing new: each answer is delivered once, although the handler
    // stays stored.
    step();
    EXPECT_EQ(_received.size(), 2u);
}

TEST_F(BridgeTest, AnswerWithoutHandlerIsDropped) {
    engine::LogCapture log;
    ZQUtils::showMessage("hello");  // stores an empty handler
    // The message box was the last to store a handler, and that handler is empty, so this answer
    // has no one to go to.
    answerNow(1, "ok", 7);
    step();
    EXPECT_TRUE(log.contains("answer dropped", "ZQUtils"));
    // The handler is stored only after the frame in which the answer was dropped; the next step
    // shows that nothing was waiting for it.
    ZQUtils::callaction_void_callback(7, 0, "", recorder());
    step();
    EXPECT_TRUE(_received.empty());  // the dropped answer is not kept for a later handler
}

TEST_F(BridgeTest, TwoAnswersInOneFrameAreBothDeliveredInOrder) {
    ZQUtils::callaction_void_callback(45, 0, "", recorder());
    answerNow(1, "first", 45);
    // Arrives before the first answer has been delivered, so the bridge has to queue answers; a
    // single slot would lose "first".
    answerNow(2, "second", 45);
    step();
    EXPECT_EQ(_received, (std::vector<Received>{{1, "first"}, {2, "second"}}));
}

TEST_F(BridgeTest, AnswersThroughTheShellQueueAreDelivered) {
    ZQUtils::callaction_void_callback(47, 0, "", recorder());
    JavaBridge::answerLater(3, "played", 47);
    JavaBridge::answerLater(4, "ended", 47);
    EXPECT_TRUE(_received.empty());
    // Two frames are allowed: one for the shell's queue to hand over its answers, and one because
    // the bridge delivers an answer a frame after it arrives.
    step();
    step();
    EXPECT_EQ(_received, (std::vector<Received>{{3, "played"}, {4, "ended"}}));
}

TEST_F(BridgeTest, MessageBoxDoesNotTakeAPendingPurchaseAnswer) {
    std::vector<Received> purchase;
    // The purchase handler has a slot of its own. In a shared slot the empty handler of the
    // message box below would replace it and the receipt would be lost.
    ZQUtils::inAppPurchase(5, "gems_100", [&purchase](int value, const char* data) { purchase.push_back({value, data}); });
    ZQUtils::showMessage("Title", "Buying...");
    EXPECT_EQ(ZQUtils::getLastActionCallbackType(), 7);
    ZQUtils::showMessageYesNo("Sure?", 9, recorder());
    // Action 11 is routed to the purchase handler and action 3 to the general one, even though
    // both are stored at the same time.
    answerNow(1, "receipt", 11);
    answerNow(1, "yes", 3);
    step();
    EXPECT_EQ(purchase, (std::vector<Received>{{1, "receipt"}}));
    EXPECT_EQ(_received, (std::vector<Received>{{1, "yes"}}));
}

TEST_F(BridgeTest, ClearingPurchaseHandlers) {
    std::vector<Received> purchase;
    auto purchaseRecorder = [&purchase](int value, const char* data) { purchase.push_back({value, data}); };

    // After a message box the general handler stays; the purchase handler goes.
    ZQUtils::inAppRestore(1, purchaseRecorder);
    // Makes a message box the most recent callback call, so the clearing below sees that the
    // general handler does not belong to a purchase and spares it.
    ZQUtils::callaction_void_callback(7, 0, "", recorder());
    ZQUtils::clearIAPActionCallback();
    answerNow(1, "ok", 7);
    step();
    EXPECT_EQ(_received, (std::vector<Received>{{1, "ok"}}));
    // With no purchase handler left, a restore answer goes to the general handler.
    answerNow(1, "restored", 37);
    step();
    EXPECT_TRUE(purchase.empty());
    EXPECT_EQ(_received.back(), (Received{1, "restored"}));

    // Right after a purchase both go.
    ZQUtils::inAppPurchase(1, "x", purchaseRecorder);
    ZQUtils::clearIAPActionCallback();
    answerNow(1, "receipt", 11);
    step();
    EXPECT_TRUE(purchase.empty());

    ZQUtils::inAppPurchase(1, "x", purchaseRecorder);
    // Clearing the general handler also covers the purchase handler, so the receipt finds neither.
    ZQUtils::clearActionCallback();
    answerNow(1, "receipt", 11);
    step();
    EXPECT_TRUE(purchase.empty());
}

TEST_F(BridgeTest, HandlerMayReplaceItselfWhileAnswersAreDelivered) {
    std::vector<Received> second;
    ZQUtils::callaction_void_callback(3, 0, "", [&](int value, const char* data) {
        _received.push_back({value, data});
        // Storing the new handler replaces the very function that is running, so the bridge has to
        // cope with its handler changing during a delivery.
        ZQUtils::callaction_void_callback(3, 0, "", [&second](int v, const char* d) { second.push_back({v, d}); });
    });
    // Both answers arrive while the first handler is stored, but the handler is looked up at each
    // delivery: "a" runs the first one, which installs the second, and "b" then goes to that.
    answerNow(1, "a", 3);
    answerNow(2, "b", 3);
    step();
    EXPECT_EQ(_received, (std::vector<Received>{{1, "a"}}));
    EXPECT_EQ(second, (std::vector<Received>{{2, "b"}}));
}

TEST_F(BridgeTest, HandledAnswersPostTheirEventsAfterATenthOfASecond) {
    struct Case {
        int value;
        const char* data;
        int action;
        Strings events;
    };
    // What an event carries depends on the action: 91 sends the value as an integer, 68 to 70 a
    // fixed word, most others the answer's text. For 6002 the answer "N" becomes an empty text.
    const std::vector<Case> cases = {
        {91, "", 91, {"kxOfferwallNotifi=i91"}},
        {0, "", 68, {"kxMoreGameEvent:show"}},
        {0, "", 69, {"kxMoreGameEvent:close"}},
        {0, "", 70, {"kxMoreGameEvent:selected"}},
        {0, "why", 121, {"kxInterstitialFailNotif=swhy"}},
        {0, "where", 122, {"kxAdsClick=swhere"}},
        {0, "sub", 127, {"kxSubscription=ssub"}},
        {0, "no", 129, {"kxInAppPurchaseFail=sno"}},
        {0, "N", 6002, {"kxAndroidPermissionNotif=s"}},
    };
    const Strings names = {"kxOfferwallNotifi", "kxMoreGameEvent", "kxInterstitialFailNotif", "kxAdsClick",
                           "kxSubscription", "kxInAppPurchaseFail", "kxAndroidPermissionNotif"};
    // A general handler is in place throughout, so an answer that slipped past the event handling
    // would be caught by the last check.
    ZQUtils::callaction_void_callback(3, 0, "", recorder());
    EventLog log(names);
    for (const Case& c : cases) {
        answerNow(c.value, c.data, c.action);
        // The two waits bracket the delay of 0.1 s: nothing after 0.09 s, the event by 0.11 s.
        // Taking the events afterwards leaves the log empty for the next case.
        runFor(0.09);
        EXPECT_TRUE(log.events().empty()) << c.action;
        runFor(0.02);
        EXPECT_EQ(log.takeEvents(), c.events) << c.action;
    }
    EXPECT_TRUE(_received.empty());  // handled answers never reach the handler
}

TEST_F(BridgeTest, PermissionGrantCarriesTheRequestedNumbers) {
    EventLog log({"kxAndroidPermissionNotif"});
    ZQUtils::requestAndroidPermission(AndroidPermissionWriteExternalStorage);
    EXPECT_EQ(sent(6001), Strings{"4"});
    // The shell answers only "Y", so the "4" in the event must have been remembered from the
    // request.
    answerNow(0, "Y", 6002);
    runFor(0.2);
    EXPECT_EQ(log.events(), Strings{"kxAndroidPermissionNotif=s4"});
}

TEST_F(BridgeTest, RewardVideoPayoutUnlocksTheKeyAndPostsTheValue) {
    EventLog log({"kxGetFreeRewardNotif"});
    // Starts from a clean state, so the unlocked key below can only come from this payout.
    ZQUtils::clearGetFreeUnlocked();
    ZQUtils::playGetFreeRewardVideo("mall_energy");
    EXPECT_EQ(sent(51).size(), 1u);
    // The answer carries no key; the bridge unlocks the one given to playGetFreeRewardVideo. That
    // happens inside this call, while the event waits for its delay.
    answerNow(3, "", 53);
    EXPECT_TRUE(ZQUtils::isGetFreeUnlocked("mall_energy"));
    runFor(0.2);
    EXPECT_EQ(log.events(), Strings{"kxGetFreeRewardNotif=i3"});
}

TEST_F(BridgeTest, VideoStartSilencesAndStopsFramesUntilItCloses) {
    EventLog log({"_kxGetFreeStartedZQBase", "kxGetFreeStartedNotif", "kxGetFreeClosedNotif"});
    // A volume of 0.8 instead of full volume shows later that closing the video restores the old
    // level.
    const int music = ZQUtils::playBackgroundMusic(soundFile("bgm.mp3").c_str(), 0.8f);
    ASSERT_NE(music, -1);

    answerNow(0, "video", 54);
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_FLOAT_EQ(engine::AudioEngine::getEffectiveVolume(music), 0.0f);
    // The start events are already posted, but their delay is counted in frames, and none run
    // until the director animates again.
    runFor(1.0);
    EXPECT_TRUE(log.events().empty());  // no frames run while the video plays

    // Closing restarts frames and sound inside the call. The start events that were held back then
    // come out before the closing one, in the order they were posted.
    answerNow(0, "video", 55);
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_FLOAT_EQ(engine::AudioEngine::getEffectiveVolume(music), 0.8f);
    runFor(0.2);
    EXPECT_EQ(log.events(), (Strings{"_kxGetFreeStartedZQBase", "kxGetFreeStartedNotif=svideo",
                                     "kxGetFreeClosedNotif=svideo"}));
}

TEST_F(BridgeTest, InterstitialStartAndCloseAndSoundActions) {
    EventLog log({"_kxGetFreeStartedZQBase", "kxInterstitialStartedNotif", "kxInterstitialClosedNotif"});
    // The interstitial follows the same pattern as the video with its own action numbers, 119 to
    // start and 120 to close. No sound is playing here, so the overall volume factor is checked.
    answerNow(0, "cb", 119);
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_FLOAT_EQ(engine::AudioEngine::getVolumeFactor(), 0.0f);
    answerNow(0, "cb", 120);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getVolumeFactor(), 1.0f);
    runFor(0.2);
    EXPECT_EQ(log.events(), (Strings{"_kxGetFreeStartedZQBase", "kxInterstitialStartedNotif=scb",
                                     "kxInterstitialClosedNotif=scb"}));

    answerNow(0, "", 94);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getVolumeFactor(), 0.0f);
    answerNow(0, "", 76);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getVolumeFactor(), 1.0f);
    // Silences again before action 95, which would otherwise be tried on sound that action 76 had
    // already restored.
    answerNow(0, "", 94);
    answerNow(0, "", 95);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getVolumeFactor(), 1.0f);
}

TEST_F(BridgeTest, ActionSixteenEndsTheDirector) {
    // Takes effect inside the call, without a frame being run.
    answerNow(0, "", 16);
    EXPECT_TRUE(director()->isEnded());
}
