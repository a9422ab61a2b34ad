/*
 * Carries the social login between the game and the Java side and keeps the resulting identity in
 * one lazily made instance. A request goes out through ZQUtils::callaction_void; its answer
 * arrives at the registered native entry, crosses to the main thread and is sorted by action code
 * into a success, failure or cancel handler, which logs it and dispatches an event. Only a success
 * changes the identity. The friend-list functions at the end are plain text conversions that touch
 * no shared state.
 */
#include "game/manager/SocialManager.h"

#include "data/DataEvents.h"
#include "framework/utils/ResetRegistry.h"
#include "framework/utils/ZQUtils.h"
#include "utils/StringUtils4Me.h"

#include "engine/base/Boxed.h"
#include "engine/base/MainThread.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Log.h"

#include <cctype>
#include <cstdio>

SocialManager* SocialManager::s_instance = nullptr;

namespace {

void logLine(const char* function, const char* message) {
    engine::log::print(engine::LogPriority::Debug, "ZQUtils", "%s: %s", function, message);
}

void dispatchRefresh(int refreshed) {
    data_events::dispatcher()->dispatchCustomEvent("99SocialFriendRefreshResult", engine::Integer::create(refreshed));
}

bool isDecimalId(const std::string& text) {
    // 19 digits are the most that fit in 64 unsigned bits whatever their value, which keeps
    // hashFriendList from overflowing within one id.
    if (text.empty() || text.size() > 19) return false;
    for (char c : text) {
        // The cast matters: isdigit is undefined for a negative char, which bytes above 127 can
        // be.
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    // For text of blanks only, begin meets end and the result is empty.
    return text.substr(begin, end - begin);
}

}  // namespace

SocialManager* SocialManager::getInstance() {
    if (!s_instance) {
        s_instance = new SocialManager();
        registerNativeEntry();
        // A registry reset deletes the instance, so fetch it through getInstance each time instead
        // of keeping the pointer. The next call makes a new one, with an empty identity, and joins
        // again.
        ResetRegistry::join(&s_instance, "SocialManager", [] { destoryInstance(); });
    }
    return s_instance;
}

void SocialManager::destoryInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void SocialManager::registerNativeEntry() {
    engine::JavaBridge::registerNative(engine::JavaBridge::kSorvantaClass, kNativeEntry,
                                       [](int value, const char* data, int action) {
                                           // Copied here because the task runs after this call has
                                           // returned, when data may no longer be valid; null
                                           // becomes an empty text. The task captures no instance,
                                           // so a reset in between leaves no dangling pointer.
                                           std::string text = data ? data : "";
                                           engine::runOnMainThread([value, action, text] {
                                               facebook_android_callback(value, action, text);
                                           });
                                       });
}

void SocialManager::authFacebookAccount() {
    // Called for its side effect: the native entry is registered before the request whose answer
    // needs it.
    getInstance();
    ZQUtils::callaction_void(kAuth, "");
}

// Before a successful login the id sent is empty.
void SocialManager::validateFacebookAccount() { ZQUtils::callaction_void(kValidate, getInstance()->facebookId.c_str()); }

void SocialManager::facebookInvite() {
    getInstance();
    ZQUtils::callaction_void(kInvite, "");
}

bool SocialManager::facebook_android_callback(int, int action, const std::string& data) {
    switch (action) {
        case kAuthSuccess:
            onAuthFacebookAccountSuccess(data);
            return true;
        case kAuthFail:
            onAuthFacebookAccountFail();
            return true;
        case kAuthCancel:
            onAuthFacebookAccountCancel();
            return true;
        default:
            // An unknown code changes nothing and dispatches nothing.
            return false;
    }
}

void SocialManager::onAuthFacebookAccountSuccess(const std::string& text) {
    engine::log::print(engine::LogPriority::Debug, "ZQUtils", "Facebook Authentication Success. User Info : %s",
                       text.c_str());
    const std::map<std::string, std::string> pairs = StringUtils4Me::splitParameterString(text);
    const auto name = pairs.find("name");
    // Tested before anything is stored, so a rejected answer leaves the earlier identity whole.
    if (name == pairs.end()) {
        logLine("onAuthFacebookAccountSuccess", "the login answer names no user: taken as a failure");
        onAuthFacebookAccountFail();
        return;
    }
    std::string info = "name:" + name->second;
    const auto email = pairs.find("email");
    if (email != pairs.end()) info += ";mailbox:" + email->second;
    const auto id = pairs.find("id");
    SocialManager* self = getInstance();
    // A missing id clears the old one, so id and user info always come from the same login:
    // "name:Mo;id:42" gives "42" and "name:Mo", and a later "name:Mo" gives an empty id.
    self->facebookId = id == pairs.end() ? std::string() : id->second;
    self->facebookUserInfo = info;
    // Dispatched last, so listeners can read both fields at once.
    data_events::dispatch("99FacebookAuthSuccess");
}

void SocialManager::onAuthFacebookAccountFail() {
    logLine("onAuthFacebookAccountFail", "Faccebook Authentication Failed.");
    data_events::dispatch("99FacebookAuthFail");
}

void SocialManager::onAuthFacebookAccountCancel() {
    logLine("onAuthFacebookAccountCancel", "Faccebook Authentication Failed.");
    data_events::dispatch("99FacebookCancel");
}

void SocialManager::getFacebookFriendList(bool) {
    getInstance()->friendRefreshPending = false;
    dispatchRefresh(0);
}

void SocialManager::onImportFacebookFriendToServerCallback(int rt, void*) {
    SocialManager* self = getInstance();
    if (rt == 0) {
        if (self->friendRefreshPending) dispatchRefresh(1);
        logLine("onImportFacebookFriendToServerCallback", "Import Facebook Friend Success!");
    } else {
        if (self->friendRefreshPending) {
            // Lowered before the event, so a listener that starts a new refresh does not have its
            // flag wiped.
            self->friendRefreshPending = false;
            dispatchRefresh(0);
        }
        logLine("onImportFacebookFriendToServerCallback", "Import Facebook Friend Failed!");
    }
}

std::string SocialManager::printFacebookFriendList(const std::vector<std::string>& ids) {
    std::string text = "{";
    // The ids are joined unchecked, and no ids give "{}". Reading such a text back with
    // parseFacebookFriendList drops whatever is not a decimal id.
    for (size_t i = 0; i < ids.size(); ++i) text += (i ? "," : "") + ids[i];
    return text + "}";
}

std::vector<std::string> SocialManager::parseFacebookFriendList(const std::string& text) {
    std::vector<std::string> ids;
    std::string body = trimmed(text);
    // The size test comes first because front and back need a non-empty string. Text without both
    // braces yields no ids at all.
    if (body.size() < 2 || body.front() != '{' || body.back() != '}') return ids;
    body = body.substr(1, body.size() - 2);
    for (const std::string& piece : StringUtils4Me::split(body, ',')) {
        const std::string id = trimmed(piece);
        // "{ 12, x ,34 }" gives 12 and 34; order and duplicates are kept.
        if (isDecimalId(id)) ids.push_back(id);
    }
    return ids;
}

std::string SocialManager::hashFriendList(const std::vector<std::string>& ids) {
    // For the ids 2 and 3: start at 2, then 2 * 19 + 2 = 40, then 40 * 19 + 3 = 763, printed as
    // 00000000000002fb. The order counts: 3 before 2 ends at 781. Overflow wraps, as unsigned
    // arithmetic does.
    uint64_t hash = ids.size();
    for (const std::string& id : ids) {
        uint64_t value = 0;
        for (char c : id) {
            // An id counts up to its first non-digit, so "12a" folds in as 12.
            if (!std::isdigit(static_cast<unsigned char>(c))) break;
            value = value * 10u + static_cast<uint64_t>(c - '0');
        }
        hash = hash * 19u + value;
    }
    // 16 hex digits and the closing zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
