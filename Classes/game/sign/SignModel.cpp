#include "game/sign/SignModel.h"

#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/utils/GameLog.h"
#include "game/common/FirstEnterPopController.h"
#include "game/manager/ScheduleManager.h"
#include "network/ChatByNet.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

#include <string>

namespace {

int distanceTime() {
    const ScheduleManager* clock = morvaxen::Singleton<GameData>::getInstance()->getSystemData().getScheduleManager();
    return clock ? clock->distanceTime() : 0;
}

}  // namespace

void SignModel::initDailySign(int signId, int signCd) {
    _dailyDay = signId;
    _dailyNextTime = signCd + distanceTime();
}

void SignModel::init7DaySign(const engine::JsonNode& status) {
    _sevenDay = -1;
    _sevenEndTime = (status ? status.getInt("cd", 0) : 0) + distanceTime();
    const engine::JsonNode days = status ? status.item("status") : engine::JsonNode();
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
    _sevenDay = data ? data.getInt("daily", 1) : 1;
    _sevenNextTime = (data ? data.getInt("cd", 0) : 0) + distanceTime();
    _supplementFlag = data ? data.getInt("flag", 0) : 0;
    if (fromPopSequence && isSevenDayClaimed(_sevenDay)) {
        morvaxen::Singleton<FirstEnterPopController>::getInstance()->showNextPop();
        return;
    }
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("EVENT_SHOW7SIGN", nullptr);
}

bool SignModel::isSevenDayClaimed(int day) const { return day >= 1 && day <= 7 && _sevenClaimed[day - 1]; }

bool SignModel::isSevenOpenToday() const {
    return distanceTime() < _sevenEndTime && _sevenDay >= 1 && !isSevenDayClaimed(_sevenDay);
}

void SignModel::setSevenDayClaimed(int day, bool claimed) {
    if (day >= 1 && day <= 7) _sevenClaimed[day - 1] = claimed;
}
