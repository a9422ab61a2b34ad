/*
 * Turns game actions and goods changes into signed JSON posts. The entry points build a
 * QuillmereEvent and pass it to trackEvent, which composes the body, signs it and hands the same
 * string to sendRequest; the answer ends in httpCallback. Level, time and account fields are read
 * while the body is built, so they describe the moment of sending, not the moment the event was
 * created. The state kept here is the record of calls, which sending never reads.
 */
#include "sdks/quillmere/QuillmereHelper.h"

#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ResetRegistry.h"
#include "framework/utils/ZQUtils.h"
#include "game/chapter/ChapterModel.h"
#include "game/manager/LiveSettings.h"
#include "kit/KXCryptUtils.h"
#include "network/NetworkHelper.h"

#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kTag = "ZQUtils";

std::vector<QuillmereHelper::Call>& calls() {
    static std::vector<QuillmereHelper::Call> recorded;
    // Joins the reset registry once, on first use, so a registry reset empties the record just as
    // clearRecordedCalls does.
    static const bool joined = [] {
        ResetRegistry::join(&recorded, "QuillmereHelper calls", [] { recorded.clear(); });
        return true;
    }();
    (void)joined;
    return recorded;
}

void logDebug(const char* function, const std::string& message) {
    engine::log::print(engine::LogPriority::Debug, kTag, "%s: %s", function, message.c_str());
}

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }

void appendMember(std::string& out, const char* key, const std::string& value) {
    QuillmereHelper::appendQuoted(key, out);
    out += ':';
    QuillmereHelper::appendQuoted(value, out);
}

}  // namespace

// --- The event --------------------------------------------------------------------------------

void QuillmereEvent::addParam(const engine::Value& value) { _params.push_back(value.asString()); }

std::string QuillmereEvent::printInJsonFormat() const {
    std::string out = "{";
    appendMember(out, "action", _action);
    out += ",\"level\":" + std::to_string(QuillmereHelper::currentLevel());
    out += ',';
    appendMember(out, "time", std::to_string(engine::Clock::instance().wallClockSeconds()));
    for (size_t i = 0; i < _params.size(); ++i) {
        // A ninth parameter (i = 8) is reported as an error but still written, as "v9"; nothing is
        // dropped.
        if (i >= 8) {
            engine::log::print(engine::LogPriority::Error, kTag, "%s function:%s line:%d",
                               "Classes/sdks/quillmere/QuillmereHelper", "printInJsonFormat", 71);
        }
        out += ',';
        appendMember(out, ("v" + std::to_string(i + 1)).c_str(), _params[i]);
    }
    out += '}';
    return out;
}

// --- The client -------------------------------------------------------------------------------

void QuillmereHelper::appendQuoted(const std::string& text, std::string& out) { NetworkHelper::appendJsonString(text, out); }

long long QuillmereHelper::currentLevel() {
    const ChapterModel& chapters = *morvaxen::Singleton<ChapterModel>::getInstance();
    // trackSingleEvent repeats this fallback as text for its record, so the two must change
    // together.
    if (chapters.getChapterList().empty()) return 10000;
    const std::string id = chapters.getMaxOpenNode();
    long long level = 0;
    // Reads the leading digits only: "12a" gives 12, and an id that starts with another character
    // gives 0. Stopping at 18 digits keeps the result below the long long limit. The cast matters
    // because isdigit is undefined for negative char values.
    for (size_t i = 0; i < id.size() && i < 18 && std::isdigit(static_cast<unsigned char>(id[i])); ++i) {
        level = level * 10 + (id[i] - '0');
    }
    return level;
}

// Returns bare members without the enclosing braces, so that generateRequestData can add the
// events to the same object.
std::string QuillmereHelper::generateDefaultParams() {
    std::string uid = ZQUtils::callaction_retstr(105, "");
    // The second source is asked only when the first gives nothing; if both are empty, "uid" is
    // still sent, as an empty string.
    if (uid.empty()) uid = ZQUtils::callaction_retstr(112, "");
    const std::string version = ZQUtils::callaction_retstr(18, "");
    std::string out;
    appendMember(out, "app", kApplicationId);
    out += ',';
    appendMember(out, "client", kPlatform);
    out += ',';
    appendMember(out, "uid", uid);
    // Written by hand because appendMember would quote the number; the text carries the commas for
    // both sides.
    out += ",\"confVersion\":1,";
    appendMember(out, "ver", version);
    out += ',';
    appendMember(out, "fbid", std::to_string(gameData().getSystemData().userCode));
    return out;
}

std::string QuillmereHelper::generateRequestData(const std::vector<QuillmereEvent>& events) {
    // The comma before "events" is valid because the default members are never empty. Two events
    // give "events":[{..},{..}], and an empty list gives "events":[].
    std::string out = "{" + generateDefaultParams() + ",\"events\":[";
    for (size_t i = 0; i < events.size(); ++i) {
        if (i > 0) out += ',';
        out += events[i].printInJsonFormat();
    }
    out += "]}";
    return out;
}

std::string QuillmereHelper::signRequest(const std::string& key, const std::string& body) {
    // The order counts: the key follows the body, and swapping them would give a different digest.
    const std::string digest = KXCryptUtils::MD5Digest(body + key);
    logDebug("signRequest", "Quillmere Signature : " + digest);
    return digest;
}

std::vector<std::string> QuillmereHelper::generateHeaderList(const std::string& body) {
    // The key is read from the current settings on each call, so a changed setting applies from
    // the next request on.
    return {"Content-Type:application/json", "sign:" + signRequest(LiveSettings::current().trackingSignKey, body)};
}

void QuillmereHelper::sendRequest(const std::vector<std::string>& headers, const std::string& body) {
    logDebug("sendRequest", " === QUILLMERE SEND REQUEST === ");
    logDebug("sendRequest", "Request Body : " + body);
    const std::string& base = LiveSettings::current().trackingUrl;
    // An empty base stops just the post: by this point the callers here have built and signed the
    // body, and it has been logged.
    if (base.empty()) return;  // tracking is off
    engine::RefPtr<engine::HttpRequest> request(engine::HttpRequest::create());
    request->setRequestType(engine::HttpRequest::Type::Post);
    request->setUrl(base + kPath);
    request->setHeaders(headers);
    request->setRequestData(body.data(), body.size());
    request->setResponseCallback(&QuillmereHelper::httpCallback);
    engine::HttpClient::getInstance()->send(request.get());
}

void QuillmereHelper::httpCallback(engine::HttpClient*, engine::HttpResponse* response) {
    // A null response is treated like code -1. Codes other than 200, 400 and -1 leave no log line.
    const long code = response ? response->getResponseCode() : -1;
    if (code == 200) logDebug("httpCallback", "Successful Response from Quillmere API");
    else if (code == 400) logDebug("httpCallback", "Error Code 400 from Quillmere API");
    else if (code == -1) logDebug("httpCallback", "Error Code -1 from Quillmere API. Dosen't Get a Response.");
}

void QuillmereHelper::trackEvent(const std::vector<QuillmereEvent>& events) {
    // Leaves before the record is touched, so an empty list is not recorded either.
    if (events.empty()) return;
    Call call{"trackEvent", {}, {}};
    // The record keeps the action words only; the parameters go just into the body.
    for (const QuillmereEvent& event : events) call.args.push_back(event.getAction());
    calls().push_back(std::move(call));
    const std::string body = generateRequestData(events);
    // The string that was signed must be the one posted. Building the body a second time could
    // pick up a new clock second or level, and the signature would no longer match.
    sendRequest(generateHeaderList(body), body);
}

// Adds nothing to the record: trackSingleEvent, sendGoodsGet and sendGoodsCost have already
// recorded themselves under their own names when they get here.
void QuillmereHelper::trackEvent(const QuillmereEvent& event) {
    const std::string body = generateRequestData({event});
    sendRequest(generateHeaderList(body), body);
}

void QuillmereHelper::trackSingleEvent(const std::vector<std::string>& actionAndParameters) {
    QuillmereEvent event;
    if (!actionAndParameters.empty()) event.setAction(actionAndParameters.front());
    for (size_t i = 1; i < actionAndParameters.size(); ++i) event.addParam(actionAndParameters[i]);
    // The record holds at most nine texts, the action and eight parameters, while the event
    // carries them all: of 12 texts, 9 are recorded and v1 to v11 are sent. The min also keeps the
    // end iterator inside a shorter list.
    std::vector<std::string> args(actionAndParameters.begin(),
                                  actionAndParameters.begin() + std::min<size_t>(actionAndParameters.size(), 9));
    const ChapterModel& chapters = *morvaxen::Singleton<ChapterModel>::getInstance();
    // The record keeps the whole id, while the event sends the number currentLevel reads from it:
    // "12a" is recorded as "12a" and sent as 12.
    std::string level = chapters.getChapterList().empty() ? std::string("10000") : chapters.getMaxOpenNode();
    calls().push_back({"trackSingleEvent", std::move(args), std::move(level)});
    trackEvent(event);
}

// Maps the goods id to an action word and the matching balance. The balance is whatever GameData
// holds at the call, so the caller's order of adding goods and reporting decides which total is
// sent. For "1001", count 200, way 9 and 1500 gold held, the event is "gotCoin" with "200", "9",
// "1500".
int QuillmereHelper::setGoodsGetEvent(QuillmereEvent& event, const std::string& id, int count, int way) {
    GameData& data = gameData();
    std::string action;
    int balance = 0;
    if (id == "1004") {
        action = "gotEnergy";
        balance = data.getEnergy();
    } else if (id == "1001") {
        action = "gotCoin";
        balance = data.getGold();
    } else if (id == "1002") {
        action = "gotDiamond";
        balance = data.getDiamond();
    } else if (id == "1006") {
        action = "gotTicket";
        balance = data.getTicket();
    } else if (morvaxen::Singleton<ItemModel>::getInstance()->isNailComponent(id)) {
        action = "gotItem";
        balance = data.getGoodsNumById(id);
    } else {
        return -1;
    }
    // Reached only for a reported id. The parameters are appended, so the event should come in
    // without any; otherwise count would not be v1.
    event.setAction(action);
    event.addParam(std::to_string(count));
    event.addParam(std::to_string(way));
    event.addParam(std::to_string(balance));
    return 0;
}

void QuillmereHelper::sendGoodsGet(const std::string& id, int count, int way) {
    // Recorded before the id is checked, so goods that are not reported still appear in the record
    // although nothing is posted.
    calls().push_back({"sendGoodsGet", {id, std::to_string(count), std::to_string(way)}, {}});
    QuillmereEvent event;
    if (setGoodsGetEvent(event, id, count, way) == 0) trackEvent(event);
}

void QuillmereHelper::sendGoodsCost(const std::string& id, int count, int way, const std::string& detail) {
    calls().push_back({"sendGoodsCost", {id, std::to_string(count), std::to_string(way), detail}, {}});
    GameData& data = gameData();
    std::string action;
    int balance = 0;
    if (id == "1001") {
        action = "useCoin";
        balance = data.getGold();
    } else if (id == "1002") {
        action = "useDiamond";
        balance = data.getDiamond();
    } else if (id == "1006") {
        action = "useTicket";
        balance = data.getTicket();
    } else {
        // Narrower than the receiving side: spent energy ("1004") and nail items end here,
        // recorded but not sent.
        return;
    }
    QuillmereEvent event(action);
    // Position gives each parameter its name, so this order is part of the format: count is v1,
    // way v2, balance v3 and detail v4.
    for (const std::string& p : {std::to_string(count), std::to_string(way), std::to_string(balance), detail})
        event.addParam(p);
    trackEvent(event);
}

// This refers to the live record, not a copy: later calls grow it, which can invalidate iterators
// and element references, and clearing empties it.
const std::vector<QuillmereHelper::Call>& QuillmereHelper::recordedCalls() { return calls(); }

void QuillmereHelper::clearRecordedCalls() { calls().clear(); }
