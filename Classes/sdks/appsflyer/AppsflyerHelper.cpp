/*
 * Builds attribution events, records them and sends them on. Each tracking method fills a
 * short-lived Event, which writes every value twice: typed into a dictionary for the bridge and as
 * text into a record. Nothing leaves until send(), which stores the record and then passes the
 * dictionary to AppsFlyerBridge. The records of all events collect in one static list that lasts
 * until it is cleared or the reset registry runs.
 */
#include "sdks/appsflyer/AppsflyerHelper.h"

#include "framework/utils/ResetRegistry.h"
#include "sdks/appsflyer/AppsFlyerBridge.h"

#include "engine/base/Boxed.h"
#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Log.h"

#include <cstdio>

namespace {

std::vector<std::vector<std::string>>& events() {
    static std::vector<std::vector<std::string>> recorded;
    // The static flag makes the list join the registry once, on first use, however often events()
    // is called.
    static const bool joined = [] {
        ResetRegistry::join(&recorded, "AppsflyerHelper events", [] { recorded.clear(); });
        return true;
    }();
    (void)joined;
    return recorded;
}

// Only logs; the caller carries on with the rest of its event.
void assertLine() {
    engine::log::print(engine::LogPriority::Error, "ZQUtils", "%s function:%s line:%d",
                       "Classes/sdks/appsflyer/AppsflyerHelper", "trackEvent", 360);
}

// One event under construction: its dictionary and its record.
class Event {
public:
    // The name goes in twice, as the "type" value of the dictionary and as the first text of the
    // record. Setting "type" here, before any other method can run, puts it ahead of the event's
    // own keys.
    explicit Event(const std::string& name)
        : _name(name), _values(engine::RefPtr<engine::Dictionary>(engine::Dictionary::create())) {
        AppsflyerHelper::insertDefaultParameters(_values.get());
        _values->setObject(engine::String::create(name), "type");
        _record.push_back(name);
    }
    // Like real() and text(), it adds one record text per call and returns the event for chaining,
    // so the call order is the order of the record.
    Event& integer(const std::string& key, int value) {
        _values->setObject(engine::Integer::create(value), key);
        _record.push_back(std::to_string(value));
        return *this;
    }
    Event& real(const std::string& key, double value) {
        _values->setObject(engine::Double::create(value), key);
        char text[64];
        // Three decimals, as in the text the bridge builds, so the record shows the figure that is
        // sent: 4.99 gives "4.990".
        std::snprintf(text, sizeof text, "%.3f", value);
        _record.push_back(text);
        return *this;
    }
    Event& text(const std::string& key, const std::string& value) {
        _values->setObject(engine::String::create(value), key);
        _record.push_back(value);
        return *this;
    }
    // Does not empty the event; a second call would record and send it again.
    void send() {
        events().push_back(_record);
        appsflyer::AppsFlyerBridge::trackEvent(_name, _values.get());
    }

private:
    std::string _name;
    engine::RefPtr<engine::Dictionary> _values;
    std::vector<std::string> _record;
};

// Shortcut for events whose values are all integers. Others use Event directly.
void sendInts(const char* name, std::initializer_list<std::pair<const char*, int>> pairs) {
    Event event(name);
    for (const auto& pair : pairs) event.integer(pair.first, pair.second);
    event.send();
}

}  // namespace

// With "source:%d alias:%s" and the values 12 and "bob", the walk collects "source", stores 12
// under it, collects "alias" and stores "bob". A key needs no ":" before its conversion.
// Characters after the last conversion and surplus values are ignored. The event is sent even when
// some values were refused.
void AppsflyerHelper::trackEvent(const std::string& name, const std::string& format, const std::vector<AFValue>& values) {
    Event event(name);
    std::string key;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == ':' || c == ' ') continue;
        if (c != '%') {
            key += c;
            continue;
        }
        if (i + 1 >= format.size()) break;  // a trailing "%" takes nothing
        const char conversion = format[++i];
        // The key is not cleared here, so it runs on into the next one: "a%x b%d" stores its value
        // under "ab".
        if (conversion != 'd' && conversion != 's') {
            assertLine();
            continue;
        }
        // The key is dropped and the walk goes on, so each further conversion logs its own line.
        if (next >= values.size()) {
            assertLine();
            key.clear();
            continue;
        }
        // The value is used up even if its kind is wrong, which keeps later conversions in step:
        // "a:%d b:%d" with "x" and 5 skips a and stores 5 under b.
        const AFValue& value = values[next++];
        if (conversion == 'd' && std::holds_alternative<int>(value)) {
            event.integer(key, std::get<int>(value));
        } else if (conversion == 's' && std::holds_alternative<std::string>(value)) {
            event.text(key, std::get<std::string>(value));
        } else {
            assertLine();
        }
        key.clear();
    }
    event.send();
}

void AppsflyerHelper::trackRegisterEvent(int source, const std::string& alias) {
    trackEvent("AFEventCompleteRegistration", "source:%d alias:%s", {source, alias});
}

// The braces make a list holding this one int, not a vector with source elements.
void AppsflyerHelper::trackLoginEvent(int source) { trackEvent("AFEventLogin", "source:%d", {source}); }

void AppsflyerHelper::trackLevelUpEvent(int level) { trackEvent("AFEventLevelAchieved", "AFEventParamLevel%d", {level}); }

// The product id is sent as a text, the price as a real. Product 7 at 4.99 in "USD" is recorded as
// "AFEventPurchase", "7", "Diamond", "4.990", "USD".
void AppsflyerHelper::trackIapEvent(int productId, float price, const std::string& currency) {
    Event("AFEventPurchase")
        .text("AFEventParamContentId", std::to_string(productId))
        .text("AFEventParamContentType", "Diamond")
        .real("AFEventParamRevenue", price)
        .text("AFEventParamCurrency", currency)
        .send();
}

void AppsflyerHelper::trackSkipOpenningEvent(int part) { sendInts("opening_skip", {{"part", part}}); }
void AppsflyerHelper::trackEnterStageEvent(int stage) { sendInts("stage_enter", {{"stage", stage}}); }

void AppsflyerHelper::trackClearStageEvent(int stage, int score, const std::string& rank, int route, int firstPass,
                                           int firstTime) {
    Event event("stage_clear");
    event.integer("stage", stage).integer("score", score).text("rank", rank).integer("route", route);
    event.integer("first_pass", firstPass);
    // Zero or a negative value leaves the key out altogether, so the record then has six texts
    // instead of seven.
    if (firstTime > 0) event.integer("first_time", firstTime);
    event.send();
}

void AppsflyerHelper::trackStoreBuyEvent(int storeType, int item) {
    sendInts("store_buy", {{"store_type", storeType}, {"item", item}});
}
void AppsflyerHelper::trackDesignEvent(int item) { sendInts("design", {{"item", item}}); }
void AppsflyerHelper::trackLotteryEvent(int lotteryType, int tenInARow) {
    sendInts("lottery", {{"lottery_type", lotteryType}, {"ten_seq", tenInARow}});
}
void AppsflyerHelper::trackClaimOutfitRewardEvent(int outfit) { sendInts("outfit", {{"outfit", outfit}}); }
void AppsflyerHelper::trackClaimAchievementRewardEvent(int achievement) {
    sendInts("achievement", {{"achievement", achievement}});
}
void AppsflyerHelper::trackClaimDailyTaskRewardEvent(int task) { sendInts("dailytask", {{"dailytask", task}}); }
// Uses Event directly because its value is a text, which sendInts cannot carry.
void AppsflyerHelper::trackUserGuideStartEvent(const std::string& guide) { Event("guide_start").text("guide", guide).send(); }
void AppsflyerHelper::trackUserGuideEndEvent(const std::string& guide) { Event("guide_end").text("guide", guide).send(); }
void AppsflyerHelper::trackEnterContestEvent(int contest) { sendInts("com_enter", {{"competition", contest}}); }
void AppsflyerHelper::trackCommitContestEvent(int contest) { sendInts("com_commit", {{"competition", contest}}); }
void AppsflyerHelper::trackRecommitContestEvent(int contest) { sendInts("com_recommit", {{"competition", contest}}); }
void AppsflyerHelper::trackVoteContestEvent(int contest, int first, int second, int winner) {
    sendInts("com_vote", {{"competition", contest}, {"candidate1", first}, {"candidate2", second}, {"winner", winner}});
}
// Has the keys of the vote event except "winner".
void AppsflyerHelper::trackEqualContestEvent(int contest, int first, int second) {
    sendInts("com_equal", {{"competition", contest}, {"candidate1", first}, {"candidate2", second}});
}
void AppsflyerHelper::trackOpenSystemMailEvent(int mail) { sendInts("open_sys_mail", {{"mail", mail}}); }
void AppsflyerHelper::trackClaimSystemMailAttachmentEvent(int mail) { sendInts("claim_sys_mail", {{"mail", mail}}); }
// Carries no values of its own: the dictionary gets "type" only and the record is just the name.
void AppsflyerHelper::trackEnterFriendSceneEvent() { Event("enter_friend").send(); }

// Refers to the live list, so later events, a clear or a reset show through it. Copy it to keep a
// state.
const std::vector<std::vector<std::string>>& AppsflyerHelper::recordedEvents() { return events(); }

// Empties the record only; events already handed to the bridge are not affected.
void AppsflyerHelper::clearRecordedEvents() { events().clear(); }
