/*
 * Carries a command from parameter map to posted request and turns the reply body back into plain
 * text. On the way out the map is printed as JSON inside an envelope, masked, enciphered and
 * posted; on the way back the reply's own header picks the cipher and the steps run in reverse.
 * Settings and token are read anew for each message, so a change applies from the next one. Each
 * client keeps its unanswered requests in a list, which its destructor cancels, while the busy
 * count is shared by all clients.
 */
#include "network/NetworkHelper.h"

#include "config/ConfigLanguageSetting.h"
#include "data/GameData.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/MorvaxenSingleton.h"
#include "framework/utils/ResetRegistry.h"
#include "kit/KXCryptUtils.h"
#include "network/NetworkSettings.h"

#include "engine/base/Clock.h"
#include "engine/data/Base64.h"
#include "engine/events/EventDispatcher.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/Log.h"
#include "engine/scene/Director.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

std::string NetworkHelper::s_server;

namespace {

constexpr const char* kTag = "ZQUtils";

// The counter is made on first use and never freed, so the pointer held by the reset function
// stays valid. A reset sets it to 0 without sending a loading event.
int& busySlot() {
    static int* slot = [] {
        auto* made = new int(0);
        ResetRegistry::join(made, "NetworkHelper busy count", [made] { *made = 0; });
        return made;
    }();
    return *slot;
}

// Listeners get the address of a local, so they must read the flag during the dispatch and not
// keep the pointer.
void dispatchLoading(bool show) {
    bool value = show;
    engine::Director::getInstance()->getEventDispatcher()->dispatchTypedCustomEvent("SmallLoading", &value);
}

void logAssertion(const char* function, int line) {
    engine::log::print(engine::LogPriority::Error, kTag, "%s function:%s line:%d", __FILE__, function, line);
}

void appendInt64(int64_t value, std::string& out) {
    char buffer[32];
    // The longest value, -9223372036854775808, takes 20 characters plus the terminator, so 32
    // bytes are enough.
    std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
    out += buffer;
}

}  // namespace

NetworkHelper::NetworkHelper() = default;

NetworkHelper::~NetworkHelper() {
    engine::HttpClient* client = engine::HttpClient::peekInstance();
    if (client) {
        // Each posted request has a callback that captured this client, so it must be cancelled
        // before the client goes. cancel() must not run that callback, which would erase from the
        // list this loop is walking.
        for (const auto& request : _inFlight) client->cancel(request.get());
    }
    _inFlight.clear();
}

std::string NetworkHelper::getApplicationVersionNumber() { return "0.9.600"; }

std::string NetworkHelper::getLanguageCode() {
    // The codes must stay plain digits: generateRequestData writes them without quotes, as a JSON
    // number.
    switch (ConfigLanguageSetting::instance()->getCurLanguage()) {
        case 1: return "200";
        case 2: return "300";
        case 5: return "600";
        case 7: return "400";
        case 12: return "500";
        default: return "100";
    }
}

std::string NetworkHelper::getApplicationId() { return NetworkSettings::current().applicationId; }

std::string NetworkHelper::getAppUserPassword() { return NetworkSettings::current().appUserPassword; }

void NetworkHelper::getEncryptionKeyAndIV(int type, std::string& key, std::string& iv) {
    const NetworkSettings& settings = NetworkSettings::current();
    if (type == 1) {
        key = settings.tripleDesKey;
        iv = settings.tripleDesIv;
    } else if (type == 2) {
        key = settings.aesKey;
        iv = settings.aesIv;
    } else {
        // Clearing both outputs keeps a key from an earlier call from lingering in the caller's
        // strings.
        key.clear();
        iv.clear();
    }
}

void NetworkHelper::appendJsonString(const std::string& text, std::string& out) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

void NetworkHelper::appendValueAsJson(const engine::Value& value, std::string& out) {
    using Type = engine::Value::Type;
    // A case that prints its value returns; one that breaks falls to the shared tail, which logs
    // and writes null.
    switch (value.getType()) {
        case Type::INTEGER: out += std::to_string(value.asInt()); return;
        case Type::INT64: appendInt64(value.asInt64(), out); return;
        case Type::UNSIGNED: out += std::to_string(value.asUnsignedInt()); return;
        case Type::FLOAT: {
            float f = value.asFloat();
            // Infinity and NaN have no JSON form, so they take the null path.
            if (!std::isfinite(f)) break;
            char buffer[64];
            // Two decimals, rounded: 0.126 prints as 0.13 and 0.004 as 0.00. The largest float has
            // 39 digits before the point, so the buffer holds it.
            std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(f));
            out += buffer;
            return;
        }
        case Type::DOUBLE: {
            // The range tests must come before the cast, since converting a double outside the
            // 64-bit range is undefined in C++. 2.9 gives 2, -2.9 gives -2, and 1e19 gives
            // 9223372036854775807.
            double d = value.asDouble();
            if (!std::isfinite(d)) break;
            // Cut toward zero; held to the 64-bit range.
            int64_t cut = d >= 9.2233720368547758e18    ? INT64_MAX
                          : d <= -9.2233720368547758e18 ? INT64_MIN
                                                        : static_cast<int64_t>(d);
            appendInt64(cut, out);
            return;
        }
        case Type::STRING: appendJsonString(value.asString(), out); return;
        case Type::VECTOR: {
            out += '[';
            bool first = true;
            for (const engine::Value& item : value.asValueVector()) {
                if (!first) out += ',';
                first = false;
                appendValueAsJson(item, out);
            }
            out += ']';
            return;
        }
        case Type::MAP:
            out += '{';
            appendMembers(value.asValueMap(), out);
            out += '}';
            return;
        default: break;
    }
    logAssertion(__func__, __LINE__);
    out += "null";
}

// An empty map adds nothing, so the caller's braces make "{}". Nested maps and vectors come back
// here or to appendValueAsJson by recursion.
void NetworkHelper::appendMembers(const engine::ValueMap& members, std::string& out) {
    bool first = true;
    for (const auto& member : members) {
        if (!first) out += ',';
        first = false;
        appendJsonString(member.first, out);
        out += ':';
        appendValueAsJson(member.second, out);
    }
}

std::string NetworkHelper::printValueAsJson(const engine::Value& value) {
    std::string out;
    appendValueAsJson(value, out);
    return out;
}

std::string NetworkHelper::xorData(const std::string& text, unsigned char evenMask, unsigned char oddMask) {
    std::string out(text);
    const size_t n = out.size();
    size_t i = 0;
    // Written as i + 1 < n because n - 1 would wrap round to a huge number for an empty text.
    for (; i + 1 < n; i += 2) {
        out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^ evenMask);
        out[i + 1] = static_cast<char>(static_cast<unsigned char>(out[i + 1]) ^ oddMask);
    }
    // With an odd length the last byte is at an even position: of 5 bytes, the loop handles 0 to 3
    // and byte 4 gets evenMask here.
    if (i < n) out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^ evenMask);
    return out;
}

std::string NetworkHelper::encryptRequestData(int type, const std::string& text) {
    if (type != 1 && type != 2) return text;
    const NetworkSettings& settings = NetworkSettings::current();
    std::string key, iv;
    getEncryptionKeyAndIV(type, key, iv);
    // Masking comes before the cipher, so decryptResponseData has to decipher first and unmask
    // second.
    std::string masked = xorData(text, settings.evenMask, settings.oddMask);
    std::string cipher = type == 2 ? KXCryptUtils::AESEncode(key, iv, masked) : KXCryptUtils::tripleDESEncode(key, iv, masked);
    return engine::base64Encode(cipher);
}

std::string NetworkHelper::decryptResponseData(int type, const std::string& text) {
    if (type != 1 && type != 2) return text;
    std::string cipher;
    // An empty body stops here too, before any key is fetched. Callers see each failure as an
    // empty string.
    if (!engine::base64DecodeStrict(text, cipher) || cipher.empty()) {
        game_log::debug("decryptResponseData", "reply body is not Base64 cipher text");
        return std::string();
    }
    const NetworkSettings& settings = NetworkSettings::current();
    std::string key, iv;
    getEncryptionKeyAndIV(type, key, iv);
    std::string plain = type == 2 ? KXCryptUtils::AESDecode(key, iv, cipher) : KXCryptUtils::tripleDESDecode(key, iv, cipher);
    if (plain.empty()) return std::string();
    plain = xorData(plain, settings.evenMask, settings.oddMask);
    logPlainData(plain, false);
    return plain;
}

int NetworkHelper::replyCipherType(const std::string& headers) {
    size_t lineStart = 0;
    const size_t n = headers.size();
    while (lineStart < n) {
        // The match is case-sensitive and at a line start, and the first such line decides. In
        // "AVS:1\nAuth:C" the second line starts at 6, the letter is at 11, and the result is 1.
        if (headers.compare(lineStart, 5, "Auth:") == 0) {
            size_t letter = lineStart + 5;
            if (letter >= n) return 0;
            if (headers[letter] == 'T') return 2;
            if (headers[letter] == 'C') return 1;
            return 0;
        }
        size_t next = headers.find('\n', lineStart);
        if (next == std::string::npos) break;
        lineStart = next + 1;
    }
    return -1;
}

std::string NetworkHelper::processResponseData(engine::HttpResponse* response) {
    if (!response) return std::string();
    int type = replyCipherType(response->getResponseHeader());
    // A missing "Auth:" line (-1) drops the body, whereas type 0 passes it on as plain text.
    if (type < 0) return std::string();
    return decryptResponseData(type, response->getResponseData());
}

std::string NetworkHelper::getToken() {
    return morvaxen::Singleton<GameData>::getInstance()->getSystemData().getToken();
}

// Follows the JSON number grammar, so a token that passes can stand unquoted in the envelope.
// "-12.5e3" passes; "", "+1" and "1." fail. "012" fails as well: after a leading 0 the scan stops
// at index 1, short of the length 3, so such a token is quoted and keeps its zero.
bool NetworkHelper::isJsonNumberLiteral(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    auto isDigit = [&](size_t at) { return at < n && text[at] >= '0' && text[at] <= '9'; };
    if (i < n && text[i] == '-') ++i;
    if (!isDigit(i)) return false;
    if (text[i] == '0') {
        ++i;
    } else {
        while (isDigit(i)) ++i;
    }
    if (i < n && text[i] == '.') {
        ++i;
        if (!isDigit(i)) return false;
        while (isDigit(i)) ++i;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (!isDigit(i)) return false;
        while (isDigit(i)) ++i;
    }
    return i == n;
}

std::string NetworkHelper::generateRequestData(const engine::ValueMap& params, int type, bool withToken, bool zeroTime) {
    std::string out = "{\"data\":{";
    appendMembers(params, out);
    out += '}';
    // A type outside 0 to 2 leaves the member out of the envelope.
    switch (type) {
        case 0: out += ",\"response-auth\":\"N\""; break;
        case 1: out += ",\"response-auth\":\"C\""; break;
        case 2: out += ",\"response-auth\":\"T\""; break;
        default: break;
    }
    out += ",\"lang\":";
    out += getLanguageCode();
    out += ",\"channel\":\"GOOGLE_PLAY\"";
    if (withToken) {
        out += ",\"token\":";
        std::string token = getToken();
        if (token.empty()) {
            out += "null";
        } else if (isJsonNumberLiteral(token)) {
            out += token;
        } else {
            appendJsonString(token, out);
        }
    }
    out += ",\"tm\":";
    out += zeroTime ? std::string("0") : getTimeInMilliSecond();
    out += '}';
    logPlainData(out, true);
    return out;
}

std::vector<std::string> NetworkHelper::generateHeaders(int type) {
    // Types other than 0 and 1 give T, so pass the same type as to the envelope and the cipher.
    const char* letter = type == 0 ? "N" : type == 1 ? "C" : "T";
    std::vector<std::string> lines{
        "AID:" + getApplicationId(),
        "PF:" + getPlatformName(),
        "AVS:" + getApplicationVersionNumber(),
        std::string("Auth:") + letter,
        "TF:1",
        "Connection:close",
    };
    if (engine::log::isLoggable(engine::LogPriority::Debug)) {
        // The application id is a setting: the logged copy names it by its place only.
        std::string joined = "AID:***";
        // Starts at 1 to skip the real id, which relies on the "AID:" line staying first in the
        // list.
        for (size_t i = 1; i < lines.size(); ++i) joined += ", " + lines[i];
        engine::log::print(engine::LogPriority::Debug, kTag, " == Header : %s === ", joined.c_str());
    }
    return lines;
}

std::string NetworkHelper::getTimeInMilliSecond() {
    // The integer cast gives plain digits with no decimal point, fit to be written unquoted as
    // "tm".
    return std::to_string(static_cast<uint64_t>(engine::Clock::instance().wallClockMs()));
}

std::string NetworkHelper::getTimeInSecond() {
    return std::to_string(static_cast<uint64_t>(engine::Clock::instance().wallClockSeconds()));
}

engine::HttpRequest* NetworkHelper::postRequest(const std::string& url, const ResponseHandler& handler,
                                                const std::vector<std::string>& headerLines, const std::string& body) {
    if (engine::log::isLoggable(engine::LogPriority::Debug)) {
        // The base address is a setting: the logged URL keeps the scheme and the path only.
        std::string shown = url;
        size_t host = shown.find("://");
        if (host != std::string::npos) {
            host += 3;
            size_t path = shown.find('/', host);
            shown.replace(host, (path == std::string::npos ? shown.size() : path) - host, "***");
        }
        engine::log::print(engine::LogPriority::Debug, kTag, " === SEND REQUEST : %s === ", shown.c_str());
    }
    engine::RefPtr<engine::HttpRequest> request(engine::HttpRequest::create());
    request->setRequestType(engine::HttpRequest::Type::Post);
    request->setUrl(url);
    request->setHeaders(headerLines);
    request->setRequestData(body.data(), body.size());
    // The callback captures this bare pointer because the request owns the callback: a counted
    // reference inside it would form a cycle and keep the request alive for good.
    engine::HttpRequest* raw = request.get();
    // The request leaves the in-flight list before the handler runs; a handler that is
    // cancelled (the client destroyed) never runs.
    request->setResponseCallback([this, raw, handler](engine::HttpClient* client, engine::HttpResponse* response) {
        // Holds the request while its own callback runs, since erasing the list entry may drop
        // another reference to it.
        engine::RefPtr<engine::HttpRequest> keep(raw);
        for (auto it = _inFlight.begin(); it != _inFlight.end(); ++it) {
            if (it->get() == raw) {
                _inFlight.erase(it);
                break;
            }
        }
        // Called last: the request is no longer counted as in flight, and no member is used after
        // the handler returns.
        if (handler) handler(client, response);
    });
    // Listed before sending, so the callback finds its entry however early it comes.
    _inFlight.push_back(request);
    engine::HttpClient::getInstance()->send(raw);
    // The caller gets a borrowed pointer; the list's reference goes when the reply arrives.
    return raw;
}

void NetworkHelper::sendRequest(const std::string& url, const ResponseHandler& handler,
                                const std::vector<std::string>& headerLines, const std::string& body, bool autoList) {
    (void)autoList;
    postRequest(url, handler, headerLines, body);
}

int NetworkHelper::busyCount() { return busySlot(); }

// Each call sends the show event again, even when the layer is already up.
void NetworkHelper::showBusy() {
    ++busySlot();
    dispatchLoading(true);
}

void NetworkHelper::answerBusy() {
    int& count = busySlot();
    // A reply can arrive after a reset has zeroed the count. Going to -1 would make the next
    // showBusy() reach 0 and its answer -1, so the hide event would not be sent.
    if (count <= 0) return;
    // With two requests shown, the first answer leaves 1 and sends nothing; the second reaches 0
    // and hides the layer.
    if (--count == 0) dispatchLoading(false);
}
