// Store purchases end to end: the store stand-in answers through the purchase entry on a later
// frame, the loopback server validates; success, cancel, failure, a purchase refused while
// one is pending, a repeated store answer granted once, a package validated as a package with
// the package events only, a sandbox purchase tracking nothing, an unfinished purchase
// validated after login, and a currency package.
#include "GameServerFixture.h"
#include "support/PlayerStateFixture.h"

#include "game/manager/IapManager.h"
#include "sdks/appsflyer/AppsflyerHelper.h"
#include "sdks/quillmere/QuillmereHelper.h"

#include "engine/platform/JavaBridge.h"

namespace {

using engine::JavaBridge;
using Events = std::vector<std::string>;

// The recorder listens for these four names, so comparing its full list also proves which of them
// were not sent. Entries read as the name, followed by a colon and the payload where there is one.
const Events kPurchaseEvents{"EVENT_PAYSUCC", "EVENT_BUYPACKAGESUCC", "EVENT_REFRESHPACKAGE", "kxStoreIapPurchasedNotif"};

// A purchase passes through three parties here: IapManager asks the store, the scripted store
// posts its answer back through the purchase entry, and the server validates the token before
// goods are granted. The tests script the store and then look at the goods, the events and the
// tracking.
class PurchaseTest : public salon_test::GameServerTest {
protected:
    void SetUp() override {
        GameServerTest::SetUp();
        morvaxen::Singleton<IapManager>::getInstance() = std::make_shared<IapManager>();
        startServer({"--developer"});
        ASSERT_TRUE(signIn());
        enterScene();
        // Cleared after the login, so the tests see only what the purchase itself tracks.
        QuillmereHelper::clearRecordedCalls();
        AppsflyerHelper::clearRecordedEvents();
    }
    void TearDown() override {
        JavaBridge::reset();
        GameServerTest::TearDown();
    }
    static IapManager& iap() { return *IapManager::getInstance(); }
    // The store answers every purchase with these answers, each on a later frame.
    void storeAnswers(std::vector<std::pair<int, std::string>> answers) {
        // Captured by value, as the handler is called after the test's temporary list is gone.
        JavaBridge::setActionHandler(IapManager::kPurchaseAction, [answers](const JavaBridge::ActionCall& call) {
            for (const auto& [action, data] : answers) {
                // A success gets the requested product id put in front, so "|tok-1|0" arrives as
                // "com.nailsalon.gems.60|tok-1|0"; other answers send their data unchanged. An
                // entry of 1 is passed on as kPurchaseNone with 1 as the argument before the text,
                // where the rest have 0.
                JavaBridge::postToNative(JavaBridge::kSorvantaClass, IapManager::kStoreEntry, action == 1 ? 1 : 0,
                                         action == IapManager::kPurchaseSuccess ? call.text + data : data,
                                         action == 1 ? IapManager::kPurchaseNone : action);
            }
            return std::string();
        });
    }
    // Counts both validation commands in the raw text of the request log, so a test need not know
    // which one its product uses.
    size_t validations() {
        engine::HttpResult got = raw("/_control/requests", {"Content-Type:application/json"}, "{}");
        size_t n = 0;
        for (const char* c : {"/cashbuyg", "/cashgiftg"}) {
            for (size_t at = got.body.find(c); at != std::string::npos; at = got.body.find(c, at + 1)) ++n;
        }
        return n;
    }
    // Keeps only trackEvent calls and joins their arguments with commas, giving lines like
    // "pay,gotDiamond".
    static Events tracked() {
        Events out;
        for (const auto& call : QuillmereHelper::recordedCalls()) {
            if (call.name != "trackEvent") continue;
            std::string line;
            for (const std::string& a : call.args) line += (line.empty() ? "" : ",") + a;
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(PurchaseTest, AProductIsValidatedUnderItsIdGrantedOnceAndTrackedInOneBatch) {
    // The same token twice, as when a store repeats itself; everything below must look as if it
    // came once.
    storeAnswers({{IapManager::kPurchaseSuccess, "|tok-1|0"}, {IapManager::kPurchaseSuccess, "|tok-1|0"}});
    // The price line carries product, shown price, amount, currency and old price. It is posted
    // before the purchase because the amount and currency turn up in the tracked event and the two
    // prices in the getters at the end.
    JavaBridge::postToNative(JavaBridge::kSorvantaClass, IapManager::kStoreEntry, 0,
                             "com.nailsalon.gems.60,$0.99,0.99,USD,$1.99", IapManager::kPriceAction);
    salon_test::EventRecorder events(kPurchaseEvents);
    const int diamonds = gameData().getDiamond();
    iap().setCurrentPurchaseId(1);
    ASSERT_TRUE(iap().purchaseIap("com.nailsalon.gems.60"));
    EXPECT_TRUE(iap().isPurchasePending());
    ASSERT_TRUE(settle());
    // The amount comes from the validation reply, 66, and not from the 60 in the product's name.
    EXPECT_EQ(gameData().getDiamond(), diamonds + 66);
    EXPECT_EQ(validations(), 1u) << "the repeated store answer sends nothing more";
    EXPECT_EQ(events.events(), (Events{"EVENT_PAYSUCC:json", "kxStoreIapPurchasedNotif"}));
    EXPECT_FALSE(iap().isPurchasePending());
    EXPECT_EQ(tracked(), Events{"pay,gotDiamond"});
    EXPECT_EQ(AppsflyerHelper::recordedEvents(),
              (std::vector<Events>{{"AFEventPurchase", "1", "Diamond", "0.990", "USD"}}));
    EXPECT_EQ(iap().getIapItemStringPriceByIapKey("com.nailsalon.gems.60"), "$0.99");
    EXPECT_EQ(iap().getIapItemOldPrice(1), "$1.99");

    // The same token validated again (a retry) is granted nothing by the client.
    auto reply = engine::JsonTree::parse(R"({"rewards":{"1002":66}})");
    const engine::JsonNode root = reply->root();
    // Goes past the store and the server straight to the callback, which shows that the client
    // itself remembers tokens it has granted: the 66 in this reply must not be added.
    iap().onServerValidationCallback(0, &root, 1, "tok-1");
    EXPECT_EQ(gameData().getDiamond(), diamonds + 66);
}

TEST_F(PurchaseTest, ASecondPurchaseIsRefusedWhileOneIsPendingAndCancelOrFailureEndsIt) {
    // No answers at all, so the purchase stays pending until the test ends it.
    storeAnswers({});
    iap().setCurrentPurchaseId(1);
    ASSERT_TRUE(iap().purchaseIap("com.nailsalon.gems.60"));
    EXPECT_FALSE(iap().purchaseIap("com.nailsalon.gems.330"));
    // The refused product never reached the store: only the first id was sent.
    EXPECT_EQ(JavaBridge::textsSentFor(IapManager::kPurchaseAction), Events{"com.nailsalon.gems.60"});

    JavaBridge::postToNative(JavaBridge::kSorvantaClass, IapManager::kStoreEntry, 0, "", IapManager::kPurchaseNone);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(iap().isPurchasePending()) << "cancelled";
    ASSERT_TRUE(iap().purchaseIap("com.nailsalon.gems.330"));
    // The second way out is a custom event, handled during the dispatch, so no settling is needed
    // before the check.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("kxInAppPurchaseFail");
    EXPECT_FALSE(iap().isPurchasePending()) << "the shell's purchase failure";
    EXPECT_EQ(validations(), 0u);
}

TEST_F(PurchaseTest, APackageIsValidatedAsAPackageWithThePackageEventsOnly) {
    storeAnswers({{IapManager::kPurchaseSuccess, "|tok-p|0"}});
    salon_test::EventRecorder events(kPurchaseEvents);
    // The package allows one purchase: 1 before, 0 after, and -1 for an id that is unknown.
    ASSERT_EQ(iap().getPackageTimes("100001"), 1);
    iap().setCurrentPurchaseId(100001);
    ASSERT_TRUE(iap().purchaseIap("com.nailsalon.pack.starter"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(events.events(),
              (Events{"EVENT_BUYPACKAGESUCC:json", "EVENT_REFRESHPACKAGE:100001", "kxStoreIapPurchasedNotif"}))
        << "no EVENT_PAYSUCC: one award pop-up";
    EXPECT_EQ(iap().getPackageTimes("100001"), 0);
    EXPECT_EQ(iap().getPackageTimes("999"), -1);
}

TEST_F(PurchaseTest, ASandboxPurchaseTracksNothing) {
    // Both sides are told: the server through its control command, the client through the last
    // field of the store's answer, 1 instead of 0. The goods are still granted; only the tracking
    // stays silent.
    ASSERT_EQ(control("sandbox", R"({"on":1})"), 200);
    storeAnswers({{IapManager::kPurchaseSuccess, "|tok-s|1"}});
    const int diamonds = gameData().getDiamond();
    iap().setCurrentPurchaseId(1);
    ASSERT_TRUE(iap().purchaseIap("com.nailsalon.gems.60"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(gameData().getDiamond(), diamonds + 66);
    EXPECT_TRUE(tracked().empty());
    EXPECT_TRUE(AppsflyerHelper::recordedEvents().empty());
}

TEST_F(PurchaseTest, AnUnfinishedPurchaseOfStartUpIsValidatedAfterLogin) {
    // Three entries separated by semicolons. "bad" lacks the fields and is dropped on arrival,
    // which leaves 2; the unknown product is kept until validation and dropped there.
    JavaBridge::postToNative(JavaBridge::kSorvantaClass, IapManager::kStoreEntry, 0,
                             "com.nailsalon.gems.60|old-1|0;bad;com.unknown|x|0", IapManager::kUnfinished);
    ASSERT_TRUE(settle());
    EXPECT_EQ(iap().unfinishedCount(), 2u);
    const int diamonds = gameData().getDiamond();
    iap().validateUnfinished();
    ASSERT_TRUE(settle());
    EXPECT_EQ(gameData().getDiamond(), diamonds + 66) << "the known product granted, the unknown one dropped";
    EXPECT_EQ(iap().unfinishedCount(), 0u);
}

TEST_F(PurchaseTest, ACurrencyPackageIsBoughtWithGiftbuy) {
    salon_test::Reply granted;
    // The package costs 300 and a new account has 50 diamonds, so 1000 are granted first. They
    // come from the server, so that its balance and the client's agree.
    chat().GMController(1002, 1000, into(granted, [](const engine::JsonNode& d) {
        gameData().changeOwnGoods(d.item("rewards"), false);
    }));
    ASSERT_TRUE(wait(granted));
    salon_test::EventRecorder events(kPurchaseEvents);
    // Read after the grant, so the difference below is the price alone.
    const int diamonds = gameData().getDiamond();
    iap().internalPackagePurchaseRequest(200001);
    ASSERT_TRUE(settle());
    EXPECT_EQ(gameData().getDiamond(), diamonds - 300) << "its price paid";
    EXPECT_EQ(gameData().getGoodsNumById("20701002"), 2) << "its goods received";
    // No store took part, so kxStoreIapPurchasedNotif is missing from the list.
    EXPECT_EQ(events.events(), (Events{"EVENT_BUYPACKAGESUCC:json", "EVENT_REFRESHPACKAGE:200001"}));
    EXPECT_EQ(iap().getPackageTimes("200001"), 1);
}

}  // namespace
