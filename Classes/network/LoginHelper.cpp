/*
 * Sends account commands to the account service and hands each answer back through the request
 * queue. A command method fills a parameter map and calls the common sender, which adds device ids
 * if asked, enciphers the body, posts it and lists the request. The reply handler then sorts the
 * answer into failure, maintenance, forced logout or an ordinary result. The single instance is
 * made on first use, and its destruction cancels what is still listed.
 */
#include "network/LoginHelper.h"

#include "framework/utils/GameLog.h"
#include "framework/utils/ResetRegistry.h"
#include "framework/utils/ZQUtils.h"
#include "data/SystemData.h"
#include "network/NetworkSettings.h"

#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpResponse.h"
#include "engine/scene/Director.h"

#include <memory>

LoginHelper* LoginHelper::s_instance = nullptr;

namespace {

// Listeners get a pointer to a local Value, which dies when this function returns, so a listener
// that needs the text later must copy it.
void dispatchText(const char* event, const std::string& text) {
    engine::Value value(text);
    engine::Director::getInstance()->getEventDispatcher()->dispatchTypedCustomEvent(event, &value);
}

}  // namespace

// s_server is a static of the base class, so creating this client replaces the base address for
// any other code that reads it.
LoginHelper::LoginHelper() { NetworkHelper::s_server = NetworkSettings::current().accountBaseUrl; }

LoginHelper::~LoginHelper() {
    // Nothing listed may answer into the freed client.
    if (engine::HttpClient* client = engine::HttpClient::peekInstance()) {
        // Cancelling has to come before the queues are cleared, because the list is what tells
        // which requests are open. With no HTTP client there is nothing to cancel.
        for (const auto& request : listedRequests()) client->cancel(request.get());
    }
    clearQueue();
    clearAutoQueue();
}

LoginHelper* LoginHelper::getInstance() {
    if (!s_instance) {
        s_instance = new LoginHelper();
        // Registered on every creation, so an instance made after a destroyInstance() is covered
        // by the reset as well.
        ResetRegistry::join(&s_instance, "LoginHelper", [] { destroyInstance(); });
    }
    return s_instance;
}

void LoginHelper::destroyInstance() {
    if (!s_instance) return;
    LoginHelper* gone = s_instance;
    // The pointer is cleared before the delete, so getInstance() cannot return an object that is
    // being destroyed. A second destroyInstance() finds null and does nothing.
    s_instance = nullptr;
    delete gone;
}

std::string LoginHelper::getUDID() { return ZQUtils::callaction_retstr(67, ""); }
std::string LoginHelper::getMac() { return ZQUtils::callaction_retstr(66, ""); }

std::string LoginHelper::getIFA() {
    std::string ifa = ZQUtils::callaction_retstr(105, "");
    // The second action is asked only if the first gives nothing. If both are empty the result is
    // empty too; otherwise "AB-12-C" becomes "AB12C".
    if (ifa.empty()) ifa = ZQUtils::callaction_retstr(112, "");
    ZQUtils::replaceAll(ifa, "-", "");
    return ifa;
}

void LoginHelper::appendDeviceInfo(engine::ValueMap& params) {
    params.emplace("udid", engine::Value(getUDID()));
    params.emplace("mac", engine::Value(getMac()));
    params.emplace("ifa", engine::Value(getIFA()));
}

// {"1", "2"} gives "[1, 2]" and an empty list "[]". Items are not escaped, so text items must
// arrive already quoted to form valid JSON.
std::string LoginHelper::printStringVectorToJsonArray(const std::vector<std::string>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ", ";
        out += list[i];
    }
    return out + "]";
}

// params is taken by value, so the device ids go into this request's copy only. They must be added
// before the body is generated, or they would not be sent.
void LoginHelper::send(const std::string& path, engine::ValueMap params, bool token, bool device,
                       const Callback& callback, const std::string& base) {
    if (device) appendDeviceInfo(params);
    std::string body = generateRequestData(params, 2, token, false);
    body = encryptRequestData(2, body);
    std::string url = getApiUrl(base, path);
    // Default options: no retry is attached to a request of this client.
    NetworkData options;
    ResponseHandler handler = [this, callback, options](engine::HttpClient* client, engine::HttpResponse* response) {
        defaultHttpCallback(client, response, callback, options, false);
    };
    sendRequest(url, handler, generateHeaders(2), body, false);
}

void LoginHelper::sendRequest(const std::string& url, const ResponseHandler& handler,
                              const std::vector<std::string>& headerLines, const std::string& body, bool autoList) {
    // Posting comes first because it yields the request object that is then listed; the listing is
    // what lets the destructor find and cancel it.
    engine::HttpRequest* request = postRequest(url, handler, headerLines, body);
    pushRequest(request, autoList);
}

void LoginHelper::defaultHttpCallback(engine::HttpClient* client, engine::HttpResponse* response,
                                      const Callback& callback, const NetworkData& options, bool autoList) {
    (void)options;
    constexpr const char* kWhere = "defaultHttpCallback";
    // A null response is tolerated here: the request is then null and is passed on as such.
    engine::HttpRequest* request = response ? response->getHttpRequest() : nullptr;
    int rt = -1;
    engine::JsonTree* rawRoot = nullptr;
    engine::JsonNode data;
    if (!checkReponseCode(client, response, rt, rawRoot, data)) {
        // A failed check ends as -1 with no data, so the callback cannot tell a lost answer from
        // an unreadable one. The tip is left out for requests of the auto list.
        if (!autoList) showErrorMessageOnScreen("400001");
        executeResponse(request, callback, -1, nullptr, autoList);
        return;
    }
    // Takes ownership of the parsed tree, which is freed on each return below. The data node
    // handed to the callback is a local as well, so its pointer must not be kept.
    std::unique_ptr<engine::JsonTree> root(rawRoot);
    if (rt == 999) {
        std::string message = data.getString("smsg");
        std::string url = data.getString("url");
        // A message "Closed" with url "page" becomes "Closed|||page"; without a url the message
        // goes out alone, so listeners must accept both forms.
        if (!url.empty()) message += "|||" + url;
        game_log::debug(kWhere, "Server Code 999.");
        dispatchText("kxServerMaintenance", message);
        // The null callback keeps the caller from being called, while the request still passes
        // through executeResponse() as in the other branches.
        executeResponse(request, nullptr, -1, nullptr, autoList);
        return;
    }
    // The event carries a fixed text; nothing from the reply's data is forwarded.
    if (rt == 700) {
        game_log::debug(kWhere, "Force Upgrade");
        dispatchText("kxServerLogout", "Force Upgrade");
        executeResponse(request, nullptr, -1, nullptr, autoList);
        return;
    }
    // Any other code, 0 or a server error, reaches the callback unchanged together with the data.
    executeResponse(request, callback, rt, &data, autoList);
}

namespace {
using engine::Value;
using engine::ValueMap;
}  // namespace

// The base is read from s_server at each call, so a changed address applies from the next request
// on.
void LoginHelper::checkVersion(const Callback& cb) {
    send("/checkversion", ValueMap{{"channel", Value("GOOGLE_PLAY")}}, false, false, cb, s_server);
}
void LoginHelper::getSeverUrlReq(const Callback& cb) {
    // The built-in address service, not the account base.
    send("/getaddr", ValueMap{{"version", Value(getApplicationVersionNumber())}}, false, false, cb,
         SystemData::builtInUrl());
}
// The device id comes from the caller; the automatic device fields are switched off for this
// command.
void LoginHelper::checkAccount(const std::string& deviceId, const Callback& cb) {
    send("/reslogin", ValueMap{{"deviceid", Value(deviceId)}}, false, false, cb, s_server);
}
// The first bool asks for the login token and the second for the device ids; here only the token
// goes along.
void LoginHelper::validateOstrelAccount(const std::string& account, const Callback& cb) {
    send("/checkzt", ValueMap{{"zt", Value(account)}}, true, false, cb, s_server);
}
// Identifies the game user by getAppUserCode() and the account by name and password, so the user
// code has to be known before the call.
void LoginHelper::bindOstrelAccount(const std::string& account, const std::string& password, const Callback& cb) {
    send("/bindzt", ValueMap{{"zt", Value(account)}, {"code", Value(getAppUserCode())}, {"pw", Value(password)}}, true,
         false, cb, s_server);
}
void LoginHelper::changeOstrelAccount(const std::string& account, const std::string& password, const Callback& cb) {
    send("/changezt", ValueMap{{"zt", Value(account)}, {"code", Value(getAppUserCode())}, {"pw", Value(password)}}, true,
         false, cb, s_server);
}
// Sends no parameters of its own, only the device ids, and needs no login token.
void LoginHelper::getPreToken(const Callback& cb) { send("/getatoken", ValueMap{}, false, true, cb, s_server); }
void LoginHelper::registerAppUser(const Callback& cb) {
    send("/aregist", ValueMap{{"atoken", Value(0)}}, false, true, cb, s_server);
}
void LoginHelper::loginAppUser(const Callback& cb) {
    send("/alogin", ValueMap{{"code", Value(0)}, {"pw", Value(getAppUserPassword())}, {"atoken", Value(0)}}, false, true,
         cb, s_server);
}
// Account name and password are sent with the device ids but without a login token, as in
// loginOstrelUser().
void LoginHelper::registerOstrelUser(const std::string& account, const std::string& password, const Callback& cb) {
    send("/uregist", ValueMap{{"zt", Value(account)}, {"pw", Value(password)}, {"atoken", Value(0)}}, false, true, cb,
         s_server);
}
void LoginHelper::loginOstrelUser(const std::string& account, const std::string& password, const Callback& cb) {
    send("/ulogin", ValueMap{{"zt", Value(account)}, {"pw", Value(password)}, {"atoken", Value(0)}}, false, true, cb,
         s_server);
}
// Same fields as bindOstrelAccount(), but with the device ids added.
// createAndChangeOstrelAccount() relates to changeOstrelAccount() in the same way.
void LoginHelper::createAndBindOstrelAccount(const std::string& account, const std::string& password,
                                             const Callback& cb) {
    send("/createbindzt", ValueMap{{"zt", Value(account)}, {"code", Value(getAppUserCode())}, {"pw", Value(password)}},
         true, true, cb, s_server);
}
void LoginHelper::createAndChangeOstrelAccount(const std::string& account, const std::string& password,
                                               const Callback& cb) {
    send("/createchangezt",
         ValueMap{{"zt", Value(account)}, {"code", Value(getAppUserCode())}, {"pw", Value(password)}}, true, true, cb,
         s_server);
}
// Old and new password travel in one request under separate keys; they are not compared here, so
// equal or empty ones are sent too.
void LoginHelper::updatePassword(const std::string& account, const std::string& oldPassword,
                                 const std::string& newPassword, const Callback& cb) {
    send("/changeztpw",
         ValueMap{{"zt", Value(account)},
                  {"code", Value(getAppUserCode())},
                  {"oldpw", Value(oldPassword)},
                  {"newpw", Value(newPassword)}},
         true, true, cb, s_server);
}
