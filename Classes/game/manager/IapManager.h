#pragma once
// The purchase manager (IapManager::getInstance(), made on first use): the real-money
// products and packages, the store purchase through the Java side and its validation by the
// game server, currency packages ("giftbuy"), and which gift packages are on offer.
//
// Products: every IAP row with an "IapId" (the gem packs) and every real-money
// PackageTemplate row ("PriceType" 3, "IapId1"). A package id is above 100000, a product row's
// key at most 100000.
//
// One purchase at a time, bound to its id:
//   iap->setCurrentPurchaseId(100001);        // the IAP key or the package id
//   iap->purchaseIap("com.nailsalon.pack.starter");   // bridge 400001 with the store key
// purchaseIap refuses (false) while a purchase is pending. The store answers through the
// native entry kStoreEntry of "com/ostrel/utils/KXSorvantaUtils" (value, data, action), on any
// thread; the entry hands the answer to the main thread:
//   400003 success, data "<store key>|<purchase token>|<sandbox 0/1>"
//   400004 no purchase, value 0 cancelled, 1 failed (also bridge 129's "kxInAppPurchaseFail")
//   400002 prices, data "<store key>,<price text>,<amount>,<currency>,<former price>" records
//          joined by "||" (the answer to 400002 asked with Common::getLocalIapIdList())
//   600001 unfinished purchases (the answer to 137 at start-up): records
//          "<store key>|<purchase token>|<sandbox>" joined by ";"
// A success is validated under the id the purchase was started with (an id above 100000 as a
// package: "cashgiftg", else "cashbuyg"; "cashgifta" / "cashbuya" for the amazon store
// variant, LiveSettings "storeVariant") with {"pid" or "gid", "product", "receipt"}. A token
// is granted once: a repeated store answer or a retried validation grants nothing more.
// Validated, reply 0: "rewards" (and "costs", "stamina") applied; a product dispatches
// "EVENT_PAYSUCC" (user data: the "rewards" node); a package lowers its purchases left and
// dispatches "EVENT_BUYPACKAGESUCC" (the "rewards" node) and "EVENT_REFRESHPACKAGE" (int* id)
// only, so one award pop-up shows; then "kxStoreIapPurchasedNotif". Unless the server says
// "sandbox", one tracking batch ("pay" with the id, then one goods event per reward, way 1),
// the attribution purchase and the app purchase event follow.
//
// Unfinished purchases reported at start-up wait until validateUnfinished() (after login).
// Main thread only.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {
class EventListenerCustom;
class JsonNode;
}  // namespace engine

class IapManager {
public:
    static constexpr int kPurchaseAction = 400001;
    static constexpr int kPriceAction = 400002;
    static constexpr int kPurchaseSuccess = 400003;
    static constexpr int kPurchaseNone = 400004;
    static constexpr int kUnfinished = 600001;
    static constexpr int kFirstPackageId = 100000;
    static constexpr const char* kStoreEntry = "storeCppCallback";

    IapManager();
    ~IapManager();
    IapManager(const IapManager&) = delete;
    IapManager& operator=(const IapManager&) = delete;

    static IapManager* getInstance();
    // Registers the store's native entry (the constructor does it too).
    static void registerNativeEntry();

    // --- Packages --------------------------------------------------------------------------
    // The package ids on offer now, in key order: at least one purchase left ("LimitType"
    // 0 means no limit) and on sale by "StartTime" and "OpenTime" (PackageTemplate::isOnSale):
    // a dated package while the server time is inside [start, start + OpenTime hours), a stage
    // package once its stage is passed and, with OpenTime not 0, before its activation +
    // OpenTime hours (never without an activation). OpenTime 0: no end. Before the server
    // clock has started no dated package is on sale.
    std::vector<std::string> getCanBuyPackage() const;
    // Purchases left of a package; a large number for a package without a limit, 0 for an
    // unknown one.
    int getLeftTimes(const std::string& packageId) const;
    // Purchases left; -1 for an id without a package row.
    int getPackageTimes(const std::string& packageId) const;
    // The server second the package was activated; -1 when it has no activation.
    long long getPackageActiviteTime(const std::string& packageId) const { return getOfferStart(packageId); }

    const std::string& getNewOpenPackage() const { return _newOpenPackage; }
    void setNewOpenPackage(const std::string& packageId) { _newOpenPackage = packageId; }
    void resetNewOpenPackage() { _newOpenPackage.clear(); }
    // A stage was passed: every stage package it opens becomes the newly opened package
    // (the last of them in key order), and one without an activation yet is activated at the
    // server clock (0 before the clock has started).
    void checkPackageActivite(int stage);
    long long getOfferStart(const std::string& packageId) const;
    // Save data: purchases already made of a package; the activation of a stage package.
    void setBoughtTimes(const std::string& packageId, int times);
    void setActiviteTime(const std::string& packageId, long long serverSeconds);
    void clear();
    // At login: the package states of the player. Purchases made come from the save's
    // "gift_status" (package id -> purchases, the server counts them); the stage packages'
    // activations from this device's stored settings under kActivationKey + the user code,
    // where checkPackageActivite keeps every new one ("<id>:<server second>" joined by ";").
    // Entries of unknown packages or out of range are dropped with a warning.
    void initPackageStates(const engine::JsonNode& giftStatus, int userCode);
    static constexpr const char* kActivationKey = "packageActivation";

    static long long dateHourToSeconds(long long yyyymmddhh);

    // --- Products and prices ---------------------------------------------------------------
    // The store key of a product or package id; "" when none.
    static std::string productKeyOf(int id);
    // The id (IAP key or package id) of a store key; 0 when none.
    static int idOfProductKey(const std::string& productKey);
    // Asks the store for the prices of every product (bridge 400002).
    void requestPrices();
    void onPrices(const std::string& text);
    std::string getIapItemStringPriceByIapKey(const std::string& productKey) const;
    std::string getIapItemOldPrice(int id) const;

    // --- Purchases ---------------------------------------------------------------------------
    int getCurrentPurchaseId() const { return _currentId; }
    void setCurrentPurchaseId(int id) { _currentId = id; }
    bool isPurchasePending() const { return _pending.active; }
    bool purchaseIap(const std::string& productKey);
    // The store's answers (on the main thread).
    void onStoreAnswer(int value, int action, const std::string& data);
    void onPurchaseSuccess(const std::string& productKey, const std::string& token, bool sandbox);
    void onPurchaseEnded();
    void onUnfinished(const std::string& text);
    void validateUnfinished();
    size_t unfinishedCount() const { return _unfinished.size(); }
    void onServerValidationCallback(int code, const engine::JsonNode* data, int id, const std::string& token);
    void onPackageServerValidationCallback(int code, const engine::JsonNode* data, int id, const std::string& token);

    // Currency packages: "giftbuy" {"channel": "GOOGLE_PLAY", "gid"}.
    void internalPackagePurchaseRequest(int packageId);
    void onGiftBuy(int code, const engine::JsonNode* data, int packageId);
    // A goods purchase in the mall's form: "mallbuy" {"id", "num"}.
    void internalPurchaseRequest(int id, int num);

private:
    struct Pending {
        bool active = false;
        int id = 0;
        std::string productKey;
    };
    struct Price {
        std::string text;
        float amount = 0;
        std::string currency;
        std::string oldText;
    };
    struct Unfinished {
        std::string productKey;
        std::string token;
        bool sandbox = false;
    };

    void storeActivations() const;
    void validate(int id, const std::string& productKey, const std::string& token);
    bool grantOnce(const std::string& token);
    // A validation's answer: false when it grants nothing (refused, or its token granted
    // already); the purchase it answers is no longer pending either way.
    bool acceptValidation(int code, int id, const std::string& token);
    void applyGoods(const engine::JsonNode* data);
    void trackPurchase(int id, const engine::JsonNode* data);
    void listenForFailure();
    void stopListening();

    std::map<std::string, int> _bought;
    std::string _newOpenPackage;
    std::map<std::string, long long> _offerStart;
    int _userCode = 0;  // whose activations are stored; 0 before a login
    std::map<std::string, Price> _prices;
    Pending _pending;
    int _currentId = 0;
    std::set<std::string> _granted;      // purchase tokens granted
    std::set<std::string> _validating;   // tokens sent for validation, not answered yet
    std::vector<Unfinished> _unfinished;
    engine::EventListenerCustom* _failListener = nullptr;
};
