#pragma once
// The event-tracking client: every report is one signed HTTP POST to the service's
// "/track.do", sent at once (no queue, no retry); the answer's code is only logged.
//
//   QuillmereHelper::trackSingleEvent({"claimOutfits", goodsId});
//   QuillmereHelper::sendGoodsGet("1001", 200, QuillmereHelper::GET_WAY_SHOP_BUY);
//
// The body is one JSON object without white space: "app" "1046", "client" "Android", "uid"
// (bridge 105, else 112), "confVersion" 1, "ver" (bridge 18), "fbid" (the user code), then
// "events": the events' objects (QuillmereEvent::printInJsonFormat). Every string is escaped
// as JSON (quote, backslash, control characters), so an odd parameter cannot break the body;
// the "sign" header is the MD5 of exactly the bytes posted followed by the signing key. The
// service's base and the signing key are pack settings (LiveSettings: "trackingUrl",
// "trackingSignKey"); with no base set nothing is posted. The key is never logged.
//
// Every call is also kept in a record (recordedCalls), which the tests read. Main thread only.
#include "sdks/quillmere/QuillmereEvent.h"

#include <string>
#include <vector>

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

// How goods were received ("v2" of a goods event).
enum QuillmereGetWay {
    GET_WAY_BUY = 1,
    GET_WAY_DAILY_SIGN = 2,
    GET_WAY_ACHIEVEMENT = 3,
    GET_WAY_SEVEN_DAY_SIGN = 4,
    GET_WAY_STAGE = 6,
    GET_WAY_MAKE_ITEM = 8,
    GET_WAY_SHOP_BUY = 9,
    GET_WAY_VOTE = 10,
    GET_WAY_VOTE_OVER_LIMIT = 11,
    GET_WAY_CONTEST = 12,
    GET_WAY_DAILY_TASK = 13
};

// Why goods were spent ("v2"); the shop passes the bought item's type instead.
enum QuillmereCostWay {
    COST_WAY_BUY_COIN = 1,
    COST_WAY_BUY_ENERGY = 2,
    COST_WAY_MAKE_ITEM = 3,
    COST_WAY_CONTEST_ENTRY = 5,
    COST_WAY_CONTEST_ENTRY_25 = 6,
    COST_WAY_BUY_TICKET = 7
};

class QuillmereHelper {
public:
    static constexpr const char* kApplicationId = "1046";
    static constexpr const char* kPlatform = "Android";
    static constexpr const char* kPath = "/track.do";

    // One recorded call: its name ("trackSingleEvent", "sendGoodsGet", "sendGoodsCost",
    // "trackEvent") and its arguments as texts, in order.
    struct Call {
        std::string name;
        std::vector<std::string> args;
        // trackSingleEvent: the player's frontier stage sent as the event's level
        // (ChapterModel::getMaxOpenNode; "10000" while the chapter list is empty).
        std::string level;
    };

    // One event: the first text is the action, the others its parameters.
    static void trackSingleEvent(const std::vector<std::string>& actionAndParameters);
    static void trackEvent(const QuillmereEvent& event);
    // All in one request, in order; an empty list sends nothing.
    static void trackEvent(const std::vector<QuillmereEvent>& events);

    // Goods received: fills the event ("gotEnergy", "gotCoin", "gotDiamond", "gotTicket",
    // "gotItem" for nail items) with count, way and the balance; -1 (event untouched) for
    // goods that are not reported.
    static int setGoodsGetEvent(QuillmereEvent& event, const std::string& id, int count, int way);
    static void sendGoodsGet(const std::string& id, int count, int way);
    // Goods spent ("useCoin", "useDiamond", "useTicket"): count, way, balance, reason.
    static void sendGoodsCost(const std::string& id, int count, int way, const std::string& detail);

    // The request's pieces.
    static std::string generateDefaultParams();
    static std::string generateRequestData(const std::vector<QuillmereEvent>& events);
    static std::string signRequest(const std::string& key, const std::string& body);
    static std::vector<std::string> generateHeaderList(const std::string& body);
    static void sendRequest(const std::vector<std::string>& headers, const std::string& body);
    static void httpCallback(engine::HttpClient* client, engine::HttpResponse* response);
    static std::string getClientPlatform() { return kPlatform; }
    // The level an event carries now.
    static long long currentLevel();
    // A JSON string literal of the text.
    static void appendQuoted(const std::string& text, std::string& out);

    static const std::vector<Call>& recordedCalls();
    static void clearRecordedCalls();
};
