/*
 * Turns a command and its parameters into an enciphered request, posts it and routes the answer to
 * the shared reply handling. The general path can add the user code and a transaction id, show the
 * busy layer and build its own retry; the fixed path takes its switches from a small row instead.
 * Both finish the parameters before the body is generated, since later changes would not be sent.
 */
#include "network/ChatByNet.h"

#include "data/GameData.h"
#include "data/SystemData.h"
#include "framework/utils/ResetRegistry.h"
#include "game/manager/ScheduleManager.h"
#include "game/update/UpdateModel.h"
#include "utils/Utils4Me.h"

#include <memory>

namespace {

// The int is made once and not freed here, so the pointer held by the reset callback stays valid.
int& counterSlot() {
    static int* slot = [] {
        auto* made = new int(0);
        ResetRegistry::join(made, "ChatByNet transaction counter", [made] { *made = 0; });
        return made;
    }();
    return *slot;
}

}  // namespace

ChatByNet::~ChatByNet() {
    clearQueue();
    clearAutoQueue();
}

int ChatByNet::transactionCount() { return counterSlot(); }

std::string ChatByNet::getApplicationVersionNumber() {
    const std::shared_ptr<UpdateModel>& update = UpdateModel::getInstance();
    return update->getForceVersion() + "_" + update->getResVersion();
}

int ChatByNet::userCode() const { return morvaxen::Singleton<GameData>::getInstance()->getSystemData().userCode; }

void ChatByNet::sendMessage(const std::string& command, engine::ValueMap& params, const Callback& callback,
                            bool showLoading, NetworkData options, bool addCode) {
    // Only a call that ran showBusy() itself may be marked as counting, whatever the caller's
    // options say.
    options.countsBusy = false;
    if (showLoading) {
        showBusy();
        options.countsBusy = true;
    }
    if (addCode) params.emplace("code", engine::Value(userCode()));
    if (options.addTranid) {
        // Cleared before the options are copied for the retry, which then reuses the "tranid"
        // already in the parameters.
        options.addTranid = false;
        ScheduleManager* clock = morvaxen::Singleton<GameData>::getInstance()->getSystemData().getScheduleManager();
        int64_t start = clock ? clock->getStartTime() : 0;
        int& counter = counterSlot();
        // With start time 5000 and counter 3 the id is "5000-3" and the next one ends in 4;
        // without a clock the start is 0.
        std::string tranid = std::to_string(start) + "-" + std::to_string(counter);
        ++counter;
        params.emplace("tranid", engine::Value(tranid));
    }
    std::string body = generateRequestData(params, 2, true, options.zeroTime);
    body = encryptRequestData(2, body);

    // The retry sends a fresh copy of this request: same parameters (so the same "code" and
    // "tranid"), no new transaction id; it does nothing once this client is gone.
    NetworkData retryOptions = options;
    retryOptions.countsBusy = false;
    std::weak_ptr<int> life = lifeToken();
    // A copy, because params belongs to the caller and may be gone when the retry runs.
    engine::ValueMap paramsNow = params;
    // The captured retryOptions were copied before this assignment, so the closure does not
    // contain itself; each resend builds its own retry. The life check comes before any use of
    // this.
    options.retry = [this, life, command, paramsNow, callback, showLoading, retryOptions, addCode]() {
        if (life.expired()) return;
        engine::ValueMap again = paramsNow;
        sendMessage(command, again, callback, showLoading, retryOptions, addCode);
    };

    std::string url = Utils4Me::concatURL(command, true);
    ResponseHandler handler = [this, callback, options](engine::HttpClient* client, engine::HttpResponse* response) {
        defaultHttpCallback(client, response, callback, options, false);
    };
    sendRequest(url, handler, generateHeaders(2), body, false);
}

void ChatByNet::sendFixed(const Fixed& fixed, const engine::ValueMap& params, const Callback& callback,
                          const std::string& url, std::function<void()> retry) {
    std::string body = generateRequestData(params, 2, fixed.token, fixed.zeroTime);
    body = encryptRequestData(2, body);
    NetworkData options;
    options.optionA = fixed.optionA;
    options.showErrorTip = fixed.tip;
    options.retry = std::move(retry);
    // A given url is used exactly as passed, and fixed.command then plays no part in the address.
    std::string target = url.empty() ? Utils4Me::concatURL(fixed.command, true) : url;
    ResponseHandler handler = [this, callback, options](engine::HttpClient* client, engine::HttpResponse* response) {
        defaultHttpCallback(client, response, callback, options, false);
    };
    sendRequest(target, handler, generateHeaders(2), body, false);
}

void ChatByNet::buyThing(const std::vector<std::string>& ids, const Callback& callback) {
    (void)ids;
    (void)callback;
}

void ChatByNet::signedAndGetGift(const Callback& callback) { (void)callback; }
