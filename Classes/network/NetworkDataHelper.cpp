/*
 * Turns save and item calls into a path and a parameter map and passes both to one private send(),
 * which wraps, enciphers and posts them. The reply goes through the base's defaultHttpCallback,
 * which hands the caller's function a result code and the reply data. The single instance is made
 * on first use, and again if asked for after destroyInstance(). Its constructor sets the base
 * address that send() puts before each path.
 */
#include "network/NetworkDataHelper.h"

#include "framework/utils/ResetRegistry.h"
#include "network/NetworkSettings.h"

NetworkDataHelper* NetworkDataHelper::s_instance = nullptr;

// The address is copied from the settings once, at creation; it lands in a static of the base, not
// in this object.
NetworkDataHelper::NetworkDataHelper() { NetworkHelper::s_server = NetworkSettings::current().accountBaseUrl; }

NetworkDataHelper* NetworkDataHelper::getInstance() {
    if (!s_instance) {
        s_instance = new NetworkDataHelper();
        // The reset goes through destroyInstance(), which does nothing when the instance is
        // already gone.
        ResetRegistry::join(&s_instance, "NetworkDataHelper", [] { destroyInstance(); });
    }
    return s_instance;
}

void NetworkDataHelper::destroyInstance() {
    if (!s_instance) return;
    NetworkDataHelper* gone = s_instance;
    // Cleared before the delete, so a getInstance() call made during destruction cannot return the
    // dying object.
    s_instance = nullptr;
    delete gone;  // the transport base cancels what is in flight
}

void NetworkDataHelper::send(const std::string& path, const engine::ValueMap& params, const Callback& callback) {
    // The 2 here, in encryptRequestData and in generateHeaders must stay equal: it names the reply
    // cipher asked for, the cipher used and the "Auth:" letter sent. The flags add the token and
    // the real clock.
    std::string body = generateRequestData(params, 2, true, false);
    body = encryptRequestData(2, body);
    NetworkData options;
    // Callback and options are captured by copy because send() returns before the reply comes. The
    // bare this relies on the base destructor cancelling unanswered requests.
    ResponseHandler handler = [this, callback, options](engine::HttpClient* client, engine::HttpResponse* response) {
        defaultHttpCallback(client, response, callback, options, false);
    };
    sendRequest(getApiUrl(s_server, path), handler, generateHeaders(2), body, false);
}

namespace {
using engine::Value;
using engine::ValueMap;
}  // namespace

// For example, name "abc" and skin 2 give the data {"code":-1,"name":"abc","skin":2}.
void NetworkDataHelper::initSave(const std::string& name, int skin, const Callback& cb) {
    send("/initsave", ValueMap{{"code", Value(getAppUserCode())}, {"name", Value(name)}, {"skin", Value(skin)}}, cb);
}
void NetworkDataHelper::getSave(const Callback& cb) { send("/getsave", ValueMap{{"code", Value(0)}}, cb); }
void NetworkDataHelper::getOnetimeReward(int stage, const Callback& cb) {
    send("/getonetimereward", ValueMap{{"code", Value(getAppUserCode())}, {"stage", Value(stage)}, {"stamina", Value(0)}},
         cb);
}
void NetworkDataHelper::buyItem(int item, const Callback& cb) {
    send("/buy", ValueMap{{"code", Value(getAppUserCode())}, {"item", Value(item)}}, cb);
}
void NetworkDataHelper::makeItem(int design, const Callback& cb) {
    send("/makeitem", ValueMap{{"code", Value(getAppUserCode())}, {"design", Value(design)}}, cb);
}
void NetworkDataHelper::makeFreeItem(int design, const Callback& cb) {
    send("/makefreeitem", ValueMap{{"code", Value(getAppUserCode())}, {"design", Value(design)}}, cb);
}
void NetworkDataHelper::lotteryDraw(int drawId, int drawType, const Callback& cb) {
    send("/draw", ValueMap{{"code", Value(getAppUserCode())}, {"drawid", Value(drawId)}, {"drawtype", Value(drawType)}},
         cb);
}
void NetworkDataHelper::tokenBuy(int item, const Callback& cb) {
    send("/tokenbuy", ValueMap{{"code", Value(getAppUserCode())}, {"item", Value(item)}}, cb);
}
void NetworkDataHelper::tokenSynthesize(const Callback& cb) {
    send("/synthesize", ValueMap{{"code", Value(getAppUserCode())}}, cb);
}
void NetworkDataHelper::buyDailyPass(int stage, int type, const Callback& cb) {
    send("/buysd", ValueMap{{"code", Value(getAppUserCode())}, {"stage", Value(stage)}, {"type", Value(type)}}, cb);
}
void NetworkDataHelper::getOutfitReward(int suit, const Callback& cb) {
    send("/getsuitreward", ValueMap{{"code", Value(getAppUserCode())}, {"suit", Value(suit)}}, cb);
}
void NetworkDataHelper::dyeingItem(int newItem, int oldItem, const Callback& cb) {
    send("/dye", ValueMap{{"code", Value(getAppUserCode())}, {"nitem", Value(newItem)}, {"oitem", Value(oldItem)}}, cb);
}

void NetworkDataHelper::iapPurchase(const std::string& productId, const engine::ValueMap& params, const Callback& cb) {
    (void)productId;
    (void)params;
    (void)cb;
}
void NetworkDataHelper::internalPurchase(const std::string& id, int count, const Callback& cb) {
    (void)id;
    (void)count;
    (void)cb;
}
void NetworkDataHelper::internalPackagePurchase(const std::string& id, int count, const Callback& cb) {
    (void)id;
    (void)count;
    (void)cb;
}
