// The store purchase of IapManager: the purchase bound to its id, the store's answers handed
// to the main thread, the validation with the game server, the grant once per token, the
// currency packages, and the tracking of a validated purchase.
#include "game/manager/IapManager.h"

#include "config/StoreTables.h"
#include "data/DataEvents.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "game/manager/LiveSettings.h"
#include "network/ChatByNet.h"
#include "sdks/appsflyer/AppsflyerHelper.h"
#include "sdks/facebook/FBEventHelper.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "utils/StringUtils4Me.h"

#include "engine/base/MainThread.h"
#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/JavaBridge.h"

namespace {

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }
ChatByNet& chat() { return *morvaxen::Singleton<ChatByNet>::getInstance(); }

}  // namespace

IapManager::IapManager() { registerNativeEntry(); }

// The listener's callback captures this object, so it has to be removed before the object is gone.
IapManager::~IapManager() { stopListening(); }

void IapManager::registerNativeEntry() {
    engine::JavaBridge::registerNative(engine::JavaBridge::kSorvantaClass, kStoreEntry,
                                       [](int value, const char* data, int action) {
                                           // The text is copied before the hop to the main thread
                                           // because the callback runs later, when the caller's
                                           // buffer may no longer exist. A null pointer becomes an
                                           // empty string.
                                           std::string text = data ? data : "";
                                           engine::runOnMainThread([value, action, text] {
                                               IapManager::getInstance()->onStoreAnswer(value, action, text);
                                           });
                                       });
}

void IapManager::onStoreAnswer(int value, int action, const std::string& data) {
    switch (action) {
        case kPriceAction:
            onPrices(data);
            return;
        case kPurchaseSuccess: {
            const std::vector<std::string> fields = StringUtils4Me::split(data, '|');
            // "key|token|1" splits into three fields and the third may be missing. Without a key
            // or token nothing can be validated, so the pending purchase is ended; otherwise
            // purchaseIap would go on refusing new ones.
            if (fields.size() < 2 || fields[0].empty() || fields[1].empty()) {
                game_log::warn("IapManager::onStoreAnswer", "a purchase answer without its product or token");
                onPurchaseEnded();
                return;
            }
            onPurchaseSuccess(fields[0], fields[1], fields.size() > 2 && fields[2] == "1");
            return;
        }
        case kPurchaseNone:
            game_log::debug("IapManager::onStoreAnswer", value == 0 ? "purchase cancelled" : "purchase failed");
            onPurchaseEnded();
            return;
        case kUnfinished:
            onUnfinished(data);
            return;
        default:
            return;
    }
}

bool IapManager::purchaseIap(const std::string& productKey) {
    if (_pending.active) {
        game_log::warn("IapManager::purchaseIap", "a purchase is still pending: refused");
        return false;
    }
    if (productKey.empty()) return false;
    // The current id is copied here, so a later setCurrentPurchaseId does not change which id this
    // purchase is validated under.
    _pending = {true, _currentId, productKey};
    // The pending record and the failure listener are in place before the store is called, so even
    // an immediate answer finds them.
    listenForFailure();
    ZQUtils::callaction_void(kPurchaseAction, productKey.c_str());
    return true;
}

void IapManager::listenForFailure() {
    // Removes any earlier listener first, so at most one is registered and a failure event ends
    // the purchase once.
    stopListening();
    _failListener = engine::EventListenerCustom::create("kxInAppPurchaseFail", [this](engine::EventCustom*) {
        onPurchaseEnded();
    });
    // This reference keeps _failListener valid until stopListening, whose release pairs with it.
    _failListener->retain();
    data_events::dispatcher()->addEventListenerWithFixedPriority(_failListener, 1);
}

// Can be called repeatedly: the pointer is cleared after the release, and a null pointer returns
// at once.
void IapManager::stopListening() {
    if (!_failListener) return;
    data_events::dispatcher()->removeEventListener(_failListener);
    _failListener->release();
    _failListener = nullptr;
}

// Frees the way for the next purchaseIap. Tokens under validation are left alone, so an answer
// still on its way from the game server is handled as usual.
void IapManager::onPurchaseEnded() {
    _pending = Pending();
    stopListening();
}

void IapManager::onPurchaseSuccess(const std::string& productKey, const std::string& token, bool) {
    // A token is stopped both while its validation is on the way and after it was granted, so a
    // repeated store answer sends no second request.
    if (_granted.count(token) || _validating.count(token)) {
        game_log::debug("IapManager::onPurchaseSuccess", "a purchase answered again: nothing more");
        return;
    }
    int id = 0;
    // The id the purchase was started with wins over the table lookup. The lookup serves answers
    // with no matching pending purchase, such as those from validateUnfinished.
    if (_pending.active && _pending.productKey == productKey) {
        id = _pending.id;
    } else {
        id = idOfProductKey(productKey);
    }
    // The id must lead back to the same store key. If the current id was 100001 but the key
    // belongs to another row, nothing is sent to the server and the pending purchase is ended.
    if (id <= 0 || productKeyOf(id) != productKey) {
        game_log::warn("IapManager::onPurchaseSuccess", "a purchase of a product the tables do not hold");
        if (_pending.active && _pending.productKey == productKey) onPurchaseEnded();
        return;
    }
    validate(id, productKey, token);
}

// With variant "google", id 100001 goes out as "cashgiftg" with "gid", and id 100000 as "cashbuyg"
// with "pid". The pending purchase stays active until the server's answer reaches
// acceptValidation.
void IapManager::validate(int id, const std::string& productKey, const std::string& token) {
    const bool package = id > kFirstPackageId;
    const bool amazon = LiveSettings::current().storeVariant == "amazon";
    const char* command = package ? (amazon ? "cashgifta" : "cashgiftg") : (amazon ? "cashbuya" : "cashbuyg");
    engine::ValueMap params{{package ? "gid" : "pid", engine::Value(id)},
                            {"product", engine::Value(productKey)},
                            {"receipt", engine::Value(token)}};
    // Marked before sending, so a repeat of the store's answer that arrives while the request is
    // open is turned away by onPurchaseSuccess.
    _validating.insert(token);
    chat().sendMessage(
        command, params,
        [id, token, package](int code, void* data) {
            IapManager* self = IapManager::getInstance();
            const auto* reply = static_cast<const engine::JsonNode*>(data);
            if (package) self->onPackageServerValidationCallback(code, reply, id, token);
            else self->onServerValidationCallback(code, reply, id, token);
        },
        true, NetworkData(), true);
}

// insert().second is true only when the token was not in the set yet, so the first call for a
// token gives true and later ones give false.
bool IapManager::grantOnce(const std::string& token) {
    _validating.erase(token);
    return _granted.insert(token).second;
}

// A null reply changes nothing. The flag passed to changeOwnGoods separates rewards from costs,
// and a "stamina" that is 0 or absent leaves the energy as it is.
void IapManager::applyGoods(const engine::JsonNode* data) {
    if (!data) return;
    GameData& player = gameData();
    player.changeOwnGoods(data->item("rewards"), false);
    player.changeOwnGoods(data->item("costs"), true);
    if (data->getInt("stamina") != 0) player.setEnergy(data->getInt("stamina"));
}

// Called last by both validation callbacks, after goods and events. A null reply is still tracked,
// but then the batch holds just the "pay" event.
void IapManager::trackPurchase(int id, const engine::JsonNode* data) {
    if (data && data->getInt("sandbox") != 0) return;
    std::vector<QuillmereEvent> batch;
    QuillmereEvent pay("pay");
    pay.addParam(std::to_string(id));
    batch.push_back(pay);
    if (data) {
        for (const engine::JsonNode& goods : data->item("rewards")) {
            QuillmereEvent event;
            // Only goods that have a name and for which setGoodsGetEvent returns 0 join the batch.
            if (goods.name() &&
                QuillmereHelper::setGoodsGetEvent(event, goods.name(), goods.asInt(), GET_WAY_BUY) == 0)
                batch.push_back(event);
        }
    }
    QuillmereHelper::trackEvent(batch);
    const auto price = _prices.find(productKeyOf(id));
    // If no price has arrived for this store key, the purchase is reported with amount 0 and an
    // empty currency instead of being left out.
    const float amount = price == _prices.end() ? 0.0f : price->second.amount;
    const std::string currency = price == _prices.end() ? std::string() : price->second.currency;
    AppsflyerHelper::trackIapEvent(id, amount, currency);
    FBEventHelper::logIapEvent(amount, currency);
}

bool IapManager::acceptValidation(int code, int id, const std::string& token) {
    // Compared by id, so an answer for an unfinished purchase of another product does not end the
    // one the player is making now.
    const bool ours = _pending.active && _pending.id == id;
    if (code != 0) {
        // A refused token leaves _validating without entering _granted, so the same purchase can
        // be sent for validation again.
        _validating.erase(token);
        if (ours) onPurchaseEnded();
        return false;
    }
    if (!grantOnce(token)) return false;
    if (ours) onPurchaseEnded();
    return true;
}

void IapManager::onServerValidationCallback(int code, const engine::JsonNode* data, int id, const std::string& token) {
    if (!acceptValidation(code, id, token)) return;
    // Goods are applied before the events go out, so listeners that read the player's data see the
    // new amounts. The rewards node is a local, so its address is valid only during the dispatch.
    applyGoods(data);
    engine::JsonNode rewards = data ? data->item("rewards") : engine::JsonNode();
    data_events::dispatch("EVENT_PAYSUCC", &rewards);
    data_events::dispatch("kxStoreIapPurchasedNotif");
    trackPurchase(id, data);
}

void IapManager::onPackageServerValidationCallback(int code, const engine::JsonNode* data, int id,
                                                   const std::string& token) {
    if (!acceptValidation(code, id, token)) return;
    const std::string key = std::to_string(id);
    // Counted before EVENT_REFRESHPACKAGE, so a listener asking getLeftTimes gets the lowered
    // number: with a limit of 3 and none bought before, 2. A package not in the map yet starts
    // from 0.
    _bought[key] += 1;
    applyGoods(data);
    engine::JsonNode rewards = data ? data->item("rewards") : engine::JsonNode();
    int packageId = id;
    data_events::dispatch("EVENT_BUYPACKAGESUCC", &rewards);
    data_events::dispatch("EVENT_REFRESHPACKAGE", &packageId);
    data_events::dispatch("kxStoreIapPurchasedNotif");
    trackPurchase(id, data);
}

// Only collects; validation waits for validateUnfinished. Records without a key or token are
// skipped, and repeated reports add to the list, where the token check in onPurchaseSuccess later
// stops duplicates.
void IapManager::onUnfinished(const std::string& text) {
    for (const std::string& record : StringUtils4Me::split(text, ';')) {
        const std::vector<std::string> fields = StringUtils4Me::split(record, '|');
        if (fields.size() < 2 || fields[0].empty() || fields[1].empty()) continue;
        _unfinished.push_back({fields[0], fields[1], fields.size() > 2 && fields[2] == "1"});
    }
}

void IapManager::validateUnfinished() {
    std::vector<Unfinished> waiting;
    // The list is emptied before the loop, so a second call does not send the same purchases again
    // and entries added meanwhile wait for the next call.
    waiting.swap(_unfinished);
    for (const Unfinished& purchase : waiting) onPurchaseSuccess(purchase.productKey, purchase.token, purchase.sandbox);
}

// Uses neither the pending purchase nor a token, so it can run beside a store purchase.
void IapManager::internalPackagePurchaseRequest(int packageId) {
    engine::ValueMap params{{"channel", engine::Value("GOOGLE_PLAY")}, {"gid", engine::Value(packageId)}};
    chat().sendMessage(
        "giftbuy", params,
        [packageId](int code, void* data) {
            IapManager::getInstance()->onGiftBuy(code, static_cast<const engine::JsonNode*>(data), packageId);
        },
        true, NetworkData(), true);
}

// A refusal changes nothing. On success it follows the order of the real-money package callback,
// count, goods, then events, but sends no purchase tracking and no "kxStoreIapPurchasedNotif".
void IapManager::onGiftBuy(int code, const engine::JsonNode* data, int packageId) {
    if (code != 0) return;
    _bought[std::to_string(packageId)] += 1;
    applyGoods(data);
    engine::JsonNode rewards = data ? data->item("rewards") : engine::JsonNode();
    int id = packageId;
    data_events::dispatch("EVENT_BUYPACKAGESUCC", &rewards);
    data_events::dispatch("EVENT_REFRESHPACKAGE", &id);
}

// A successful reply only has its goods applied; no event is dispatched from here.
void IapManager::internalPurchaseRequest(int id, int num) {
    engine::ValueMap params{{"id", engine::Value(id)}, {"num", engine::Value(num)}};
    chat().sendMessage(
        "mallbuy", params,
        [](int code, void* data) {
            if (code == 0) IapManager::getInstance()->applyGoods(static_cast<const engine::JsonNode*>(data));
        },
        true, NetworkData(), true);
}
