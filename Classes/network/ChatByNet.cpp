#include "network/ChatByNet.h"

#include "data/GameData.h"

#include "engine/base/MainThread.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace {

void dispatchLoading(bool show) {
    bool value = show;
    engine::Director::getInstance()->getEventDispatcher()->dispatchTypedCustomEvent("SmallLoading", &value);
}

}  // namespace

void ChatByNet::sendMessage(const std::string& command, engine::ValueMap& params, const Callback& callback,
                            bool showLoading, NetworkData options, bool addCode) {
    (void)command;
    (void)options;
    if (showLoading) dispatchLoading(true);
    if (addCode) params.emplace("code", engine::Value(morvaxen::Singleton<GameData>::getInstance()->getSystemData().userCode));
    engine::runOnMainThread([callback, showLoading]() {
        if (showLoading) dispatchLoading(false);
        if (callback) callback(-1, nullptr);
    });
}

void ChatByNet::sendUpdatestamin(const Callback& callback) {
    engine::ValueMap params;
    sendMessage("updatestamin", params, callback, true, NetworkData(), true);
}
