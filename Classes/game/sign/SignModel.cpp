/*
 * Keeps the sign-in state and changes it when the server answers. Login data fills it first; later
 * a send method posts a command whose callback hands the result code and data to the matching
 * handler. On success the handlers for signing and making up a day update days, deadlines and
 * goods before they dispatch their event, so listeners read the new state, and tracking of the
 * goods comes last. Count-downs are stored as deadlines on one shared clock, which lets the boards
 * work out the time left whenever they need it.
 */
#include "game/sign/SignModel.h"

#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/utils/GameLog.h"
#include "config/ProgressTables.h"
#include "data/DataEvents.h"
#include "game/common/FirstEnterPopController.h"
#include "game/manager/ScheduleManager.h"
#include "network/ChatByNet.h"
#include "sdks/quillmere/QuillmereHelper.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace {

int distanceTime() {
    const ScheduleManager* clock = morvaxen::Singleton<GameData>::getInstance()->getSystemData().getScheduleManager();
    return clock ? clock->distanceTime() : 0;
}

// A count-down from the server as a deadline on distanceTime(), held within half the int range
// either way so that the boards' "deadline - now" never overflows, whatever "cd" said.
int deadline(int cd) {
    // The sum is made in 64 bits and then held: at clock 100 a count-down of 3600 gives 3700,
    // while one of 2147483647 is cut to 1073741823.
    constexpr int64_t kLimit = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::clamp<int64_t>(int64_t{cd} + distanceTime(), -kLimit, kLimit));
}

// The way codes handed to the tracking calls: 4 for rewards of both seven-day commands, 2 for
// daily rewards, 3 for the price of a made-up day.
constexpr int kGetWaySign = 4;
constexpr int kGetWayDailySign = 2;
constexpr int kCostWaySupplement = 3;

SignModel& model() { return *morvaxen::Singleton<SignModel>::getInstance(); }

// A reply's "data" as a node (absent when the reply had none).
engine::JsonNode nodeOf(void* data) {
    const auto* node = static_cast<const engine::JsonNode*>(data);
    return node ? *node : engine::JsonNode();
}

// The callback turns the raw reply pointer into a node before calling the handler, so the handlers
// take a node and need no null check of their own.
void sendSign(const char* command, engine::ValueMap params, std::function<void(int, const engine::JsonNode&)> reply) {
    morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage(
        command, params, [reply = std::move(reply)](int rt, void* data) { reply(rt, nodeOf(data)); }, true,
        NetworkData(), true);
}

// The event carries the address of this function's parameter, so a listener must read the number
// during the dispatch and not keep the pointer.
void dispatchButton(const char* event, int button) { data_events::dispatch(event, &button); }

// Adds the goods object, sets a non-zero "stamina" as the energy; the object or null for the event.
engine::JsonNode* applyGoods(engine::JsonNode& goods, const engine::JsonNode& data) {
    GameData& player = *morvaxen::Singleton<GameData>::getInstance();
    if (goods.isObject()) player.changeOwnGoods(goods, false);
    const int stamina = data.getInt("stamina");
    if (stamina != 0) player.setEnergy(stamina);
    return goods.isObject() ? &goods : nullptr;
}

// Each member's name is the goods id and its value the amount.
void trackGot(const engine::JsonNode& goods, int way) {
    if (!goods.isObject()) return;
    for (const engine::JsonNode entry : goods) QuillmereHelper::sendGoodsGet(entry.name(), entry.asInt(), way);
}

}  // namespace

void SignModel::initDailySign(int signId, int signCd) {
    const int rows = static_cast<int>(ConfigDataTemplateXml<SignInTemplate>::size());
    // The upper bound is at least 1 because clamp needs its low bound not above its high one, even
    // with an empty table. With 30 rows, 0 becomes 1 and 31 becomes 30.
    const int day = std::clamp(signId, 1, std::max(1, rows));
    if (day != signId) {
        game_log::warn("SignModel::initDailySign", "sign_id " + std::to_string(signId) + " held to " + std::to_string(day));
    }
    _dailyDay = day;
    _dailyNextTime = deadline(signCd);
}

void SignModel::init7DaySign(const engine::JsonNode& status) {
    // Login data does not tell which of the seven days is today; -1 keeps isSevenOpenToday false
    // until a "getsevensign" reply stores the day.
    _sevenDay = -1;
    _sevenEndTime = deadline(status ? status.getInt("cd", 0) : 0);
    const engine::JsonNode days = status ? status.item("status") : engine::JsonNode();
    // All seven flags are written, so a day missing from the object is reset to unclaimed rather
    // than keeping an earlier value.
    for (int day = 1; day <= 7; ++day) {
        const engine::JsonNode member = days ? days.item(std::to_string(day)) : engine::JsonNode();
        _sevenClaimed[day - 1] = member && member.asInt(0) == 1;
    }
}

void SignModel::sendGetSevenSign(bool fromPopSequence) {
    engine::ValueMap params;
    morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage(
        "getsevensign", params,
        [fromPopSequence](int rt, void* data) {
            const auto* node = static_cast<const engine::JsonNode*>(data);
            morvaxen::Singleton<SignModel>::getInstance()->onGetSevenSign(rt, node ? *node : engine::JsonNode(),
                                                                          fromPopSequence);
        },
        true, NetworkData(), true);
}

void SignModel::onGetSevenSign(int rt, const engine::JsonNode& data, bool fromPopSequence) {
    if (rt != 0) {
        game_log::warn(__func__, "getsevensign failed: " + std::to_string(rt));
        if (fromPopSequence) morvaxen::Singleton<FirstEnterPopController>::getInstance()->showNextPop();
        return;
    }
    storeSevenState(data);
    // The check needs the day just stored, so storeSevenState must run first. The claimed flags
    // themselves come from login and from successful sign replies, not from this one.
    if (fromPopSequence && isSevenDayClaimed(_sevenDay)) {
        morvaxen::Singleton<FirstEnterPopController>::getInstance()->showNextPop();
        return;
    }
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("EVENT_SHOW7SIGN", nullptr);
    showSevenDotIfOpen();
}

// Replaces today's number, the next-day deadline and the flag only; the event's end time and the
// claimed days stay as they were.
void SignModel::storeSevenState(const engine::JsonNode& data) {
    _sevenDay = data ? data.getInt("daily", 1) : 1;
    _sevenNextTime = deadline(data ? data.getInt("cd", 0) : 0);
    _supplementFlag = data ? data.getInt("flag", 0) : 0;
}

void SignModel::showSevenDotIfOpen() const {
    if (isSevenOpenToday()) dispatchButton("EVENT_SHOWREDPOINT", kSevenDayButton);
}

void SignModel::sendRefreshSevenSign() {
    sendSign("getsevensign", {}, [](int rt, const engine::JsonNode& data) { model().onRefreshSevenSign(rt, data); });
}

void SignModel::onRefreshSevenSign(int rt, const engine::JsonNode& data) {
    // A failed refresh is dropped without an event, so the open board goes on showing the state it
    // has.
    if (rt != 0) return;
    storeSevenState(data);
    data_events::dispatch("EVENT_REFRESH7SIGN");
    showSevenDotIfOpen();
}

void SignModel::sendSevenSignin(int day) {
    sendSign("sevensign", {{"sign_id", engine::Value(day)}},
             [day](int rt, const engine::JsonNode& data) { model().onSevenSignin(rt, data, day); });
}

void SignModel::onSevenSignin(int rt, const engine::JsonNode& data, int day) {
    if (rt != 0) {
        dispatchButton(kRefusedEvent, kSevenDayButton);
        return;
    }
    // The day that was sent: the state may have been asked again while the reply travelled.
    if (day < 1 || day > 7) game_log::warn("SignModel::onSevenSignin", "day " + std::to_string(day) + " is not 1 to 7");
    setSevenDayClaimed(day, true);
    engine::JsonNode rewards = data.item("rewards");
    engine::JsonNode* shown = applyGoods(rewards, data);
    _sevenNextTime = deadline(data.getInt("cd"));
    data_events::dispatch("EVENT_ON7SIGN", shown);
    // Tested against the model's current day, not the day sent: if a refresh has meanwhile moved
    // from day 3 to day 4, a reply for day 3 leaves the dot on for day 4.
    if (!isSevenOpenToday()) dispatchButton("EVENT_HIDEREDPOINT", kSevenDayButton);
    trackGot(rewards, kGetWaySign);
}

void SignModel::sendSevenSupplement(int day) {
    sendSign("sevensupplement", {{"sign_id", engine::Value(day)}},
             [day](int rt, const engine::JsonNode& data) { model().onSevenSupplement(rt, data, day); });
}

// Rewards are added and the price is taken before the event goes out, so a listener that reads the
// player's goods sees both changes. The next-day deadline and the red dot are left alone, as
// making up a day does not sign today.
void SignModel::onSevenSupplement(int rt, const engine::JsonNode& data, int day) {
    if (rt != 0) {
        dispatchButton(kRefusedEvent, kSevenDayButton);
        return;
    }
    _supplementFlag = 1;
    setSevenDayClaimed(day, true);
    engine::JsonNode rewards = data.item("rewards");
    const engine::JsonNode costs = data.item("costs");
    engine::JsonNode* shown = applyGoods(rewards, data);
    if (costs.isObject()) morvaxen::Singleton<GameData>::getInstance()->changeOwnGoods(costs, true);
    data_events::dispatch("EVENT_ONSUPPLEMENTSIGN", shown);
    trackGot(rewards, kGetWaySign);
    if (!costs.isObject()) return;
    for (const engine::JsonNode cost : costs) {
        const std::string id = cost.name();
        // All costs were charged above; this filter limits only what is tracked.
        if (id == "1001" || id == "1002") QuillmereHelper::sendGoodsCost(id, cost.asInt(), kCostWaySupplement, "0");
    }
}

void SignModel::sendDailySign(int day) {
    sendSign("dailysign", {{"sign", engine::Value(day)}},
             [](int rt, const engine::JsonNode& data) { model().onDailySign(rt, data); });
}

void SignModel::onDailySign(int rt, const engine::JsonNode& data) {
    if (rt != 0) {
        dispatchButton(kRefusedEvent, kDailyButton);
        return;
    }
    // Must come before the increment, so that the tracked number is the day just signed.
    QuillmereHelper::trackSingleEvent({"checkIn", std::to_string(_dailyDay)});
    ++_dailyDay;
    // With 30 rows, signing day 30 moves to 31 and so back to 1; an empty table leads to day 1 as
    // well.
    if (_dailyDay > static_cast<int>(ConfigDataTemplateXml<SignInTemplate>::size()) || _dailyDay < 1) _dailyDay = 1;
    engine::JsonNode reward = data.item("reward");
    engine::JsonNode* shown = applyGoods(reward, data);
    _dailyNextTime = deadline(data.getInt("cd"));
    data_events::dispatch("EVENT_ONDAILYSIGN", shown);
    // If the reply's count-down is 0, the next day is open at once and the dot stays on.
    if (distanceTime() < _dailyNextTime) dispatchButton("EVENT_HIDEREDPOINT", kDailyButton);
    trackGot(reward, kGetWayDailySign);
}

// The range test comes before the array access, so -1 or 0 for an unknown day simply reads as not
// claimed.
bool SignModel::isSevenDayClaimed(int day) const { return day >= 1 && day <= 7 && _sevenClaimed[day - 1]; }

bool SignModel::isSevenOpenToday() const {
    return distanceTime() < _sevenEndTime && _sevenDay >= 1 && _sevenDay <= 7 && !isSevenDayClaimed(_sevenDay);
}

// A day outside 1 to 7 is ignored, which keeps a day echoed from a request from writing outside
// the array.
void SignModel::setSevenDayClaimed(int day, bool claimed) {
    if (day >= 1 && day <= 7) _sevenClaimed[day - 1] = claimed;
}
