// The reply check and the default reply handling of the transport base.
#include "network/NetworkHelper.h"

#include "PBase.h"
#include "PLoader.h"
#include "SceneManager.h"
#include "config/TextTables.h"
#include "data/GameData.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/MorvaxenSingleton.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/common/MsgBox.h"

#include "engine/base/Value.h"
#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/network/HttpResponse.h"
#include "engine/scene/Director.h"

#include <memory>

namespace {

void dispatchLogout(const char* reason) {
    engine::Value text(reason);
    engine::Director::getInstance()->getEventDispatcher()->dispatchTypedCustomEvent("kxServerLogout", &text);
}

// Enters the scene with a stack reset, as the scene base's logout does, so no back key leads
// into a scene of the player who was sent away.
void enterWithReset(GameNumber number) {
    engine::Node* node = PLoader::createSceneNode(number, nullptr);
    if (!node) return;  // logged by the loader; the player stays where they are
    morvaxen::Singleton<SceneManager>::getInstance()->enterScene(SceneManager::createSceneWith(node), true);
}

}  // namespace

bool NetworkHelper::checkReponseCode(engine::HttpClient* client, engine::HttpResponse* response, int& rt,
                                     engine::JsonTree*& root, engine::JsonNode& data) {
    (void)client;
    constexpr const char* kWhere = "checkReponseCode";
    rt = -1;
    root = nullptr;
    data = engine::JsonNode();
    const long status = response ? response->getResponseCode() : -1;
    switch (status) {
        case -1: game_log::debug(kWhere, "Error Code -1, Dosen't Get a Response."); return false;
        case 203:
            game_log::debug(kWhere, "Error Code 203.");
            dispatchLogout("Login Session TimeOut");
            return false;
        case 409:
            game_log::debug(kWhere, "Error Code 409.");
            dispatchLogout("Other Device Login");
            return false;
        case 400: case 404: game_log::debug(kWhere, "Error Code 400 or 404."); return false;
        case 500: case 503: game_log::debug(kWhere, "Error Code 500 or 503."); return false;
        case 200: break;
        default: return false;
    }
    std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(processResponseData(response), "reply");
    if (!tree) {
        game_log::debug(kWhere, "Response data not in valid Json format. ");
        showErrorMessageOnScreen("400004");
        return false;
    }
    engine::JsonNode dataNode = tree->root().item("data");
    if (!tree->root().isObject() || !dataNode.isPresent()) {
        game_log::debug(kWhere, "No data node in response Json");
        showErrorMessageOnScreen("400004");
        return false;
    }
    // "rt" must be an integer: any other kind reads as missing.
    engine::JsonNode rtNode = dataNode.item("rt");
    int code = rtNode.isNumber() ? rtNode.asInt(-1) : -1;
    if (code == -1) {
        game_log::debug(kWhere, "Response Json dosesn't have the RTCode field.");
        showErrorMessageOnScreen("400004");
        return false;
    }
    rt = code;
    data = dataNode;
    root = tree.release();
    return true;
}

void NetworkHelper::defaultHttpCallback(engine::HttpClient* client, engine::HttpResponse* response,
                                        const Callback& callback, const NetworkData& options, bool autoList) {
    (void)autoList;
    constexpr const char* kWhere = "defaultHttpCallback";
    // Only a reply to a request that showed the busy layer counts it down; the layer goes
    // when the last of those is answered.
    if (options.countsBusy) answerBusy();

    int rt = -1;
    engine::JsonTree* rawRoot = nullptr;
    engine::JsonNode data;
    if (!checkReponseCode(client, response, rt, rawRoot, data)) {
        if (response && response->getResponseCode() == -1 && options.retry) {
            CommonCreateTipPop::showReconnectDialog(true, options.retry, nullptr);
        }
        if (callback) callback(-1, nullptr);
        return;
    }
    std::unique_ptr<engine::JsonTree> root(rawRoot);
    GameData* gameData = morvaxen::Singleton<GameData>::getInstance().get();

    if (rt == 999) {
        std::string message = data.getString("smsg") + "=" + data.getString("url");
        game_log::debug(kWhere, "Server Code 999.");
        gameData->setMessage(message);
        PBase* scene = gameData->getPBase();
        if (scene && scene->getGameNumber() == GameNumber::Login) {
            if (callback) callback(999, &data);
        } else {
            enterWithReset(GameNumber::Login);
        }
        return;
    }
    if (rt == 700) {
        game_log::debug(kWhere, "Force Upgrade");
        // The pack holds no row for this box: it shows the row's id then.
        std::string text = FontsTemplate::text("fid_update_force");
        MsgBox::showView(text.empty() ? std::string("fid_update_force") : text, [](MsgBoxBtnType) { enterWithReset(GameNumber::Update); }, 1);
        return;
    }
    engine::JsonNode errNode = data.item("err_code");
    int errCode = errNode.isNumber() ? errNode.asInt(-1) : -1;
    if (errCode != -1 && options.showErrorTip && rt != 0) CommonCreateTipPop::showGameBugTip(errCode, nullptr);
    if (callback) callback(rt, &data);
}
