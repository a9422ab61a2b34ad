#include "game/login/LoginScreen.h"

#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/utils/GameLog.h"
#include "game/chapter/ChapterModel.h"
#include "game/competition/CompetitionModel.h"
#include "game/common/FirstEnterPopController.h"
#include "game/manager/LiveServices.h"
#include "game/manager/ScheduleManager.h"
#include "network/ChatByNet.h"
#include "SceneManager.h"

#include "engine/base/RefPtr.h"
#include "engine/data/JsonTree.h"
#include "engine/platform/UserDefault.h"

#include <cmath>

namespace {
const PLoader s_loader(GameNumber::Login, &LoginScreen::createSceneNode, &LoginScreen::asyncLoadSceneResource);

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }
ChatByNet& chat() { return *morvaxen::Singleton<ChatByNet>::getInstance(); }

// The reply's "data" (null when the step failed).
const engine::JsonNode* replyData(void* data) { return static_cast<const engine::JsonNode*>(data); }

// Enters the registered scene of the number with the stack reset; false when none is made.
bool enterWithReset(GameNumber number) {
    engine::Node* node = PLoader::createSceneNode(number, nullptr);
    if (!node) return false;
    morvaxen::Singleton<SceneManager>::getInstance()->enterScene(SceneManager::createSceneWith(node), true);
    return true;
}
}  // namespace

engine::Node* LoginScreen::createSceneNode(void* userData) { return createSceneObject<LoginScreen>(userData); }

void LoginScreen::asyncLoadSceneResource() {}

void LoginScreen::initGameData() { morvaxen::Singleton<FirstEnterPopController>::getInstance()->init(0, false); }

void LoginScreen::initGameData(const engine::JsonNode& save) {
    // The story progress first: the owned goods that follow are read against its chapters.
    morvaxen::Singleton<ChapterModel>::getInstance()->initChapterInfo(save);
    gameData().initOwnGoods(save);
    gameData().initPlayerData(save.item("summary"));
    morvaxen::Singleton<CompetitionModel>::getInstance()->initCompetitionInfo(save);
    initGameData();
    live_services::afterSignIn();
}

void LoginScreen::enterAndSignIn() {
    auto* login = dynamic_cast<LoginScreen*>(PLoader::createSceneNode(GameNumber::Login, nullptr));
    if (!login) {
        game_log::error("LoginScreen::enterAndSignIn", "the login scene cannot be made");
        return;
    }
    morvaxen::Singleton<SceneManager>::getInstance()->enterScene(SceneManager::createSceneWith(login), true);
    login->signIn();
}

void LoginScreen::fail(const char* step, int code) {
    game_log::error("LoginScreen::signIn", std::string("sign-in stopped at \"") + step + "\" (code " +
                                               std::to_string(code) + ")");
}

void LoginScreen::signIn() {
    engine::RefPtr<LoginScreen> self(this);
    chat().getAddr([self](int code, void* data) {
        const engine::JsonNode* d = replyData(data);
        if (code != 0 || !d || !gameData().setUrl(d->getString("addr"))) return self->fail("getaddr", code);
        self->requestToken();
    });
}

void LoginScreen::requestToken() {
    engine::RefPtr<LoginScreen> self(this);
    chat().getAToken([self](int code, void* data) {
        const engine::JsonNode* d = replyData(data);
        if (code != 0 || !d) return self->fail("getatoken", code);
        self->_atoken = d->getInt("atoken");
        gameData().getSystemData().getScheduleManager()->setServerTime(
            static_cast<int64_t>(std::floor(d->getDouble("time"))));
        self->registerOrLogin();
    });
}

void LoginScreen::registerOrLogin() {
    if (!engine::UserDefault::getInstance()->getStringForKey("loginName").empty() &&
        gameData().getSystemData().userCode > 0) {
        logIn();
        return;
    }
    engine::RefPtr<LoginScreen> self(this);
    chat().regist(_atoken, [self](int code, void* data) {
        const engine::JsonNode* d = replyData(data);
        if (code != 0 || !d || d->getInt("code") <= 0) return self->fail("aregist", code);
        gameData().setLoginName(d->getInt("code"));
        gameData().setPassword(d->getString("pw"));
        gameData().setIsCreatedAccount(true);
        self->_newAccount = true;
        self->logIn();
    });
}

void LoginScreen::logIn() {
    engine::RefPtr<LoginScreen> self(this);
    chat().login(_atoken, [self](int code, void* data) {
        const engine::JsonNode* d = replyData(data);
        if (code != 0 || !d) return self->fail("alogin", code);
        gameData().setToken(d->getString("token"));
        if (!self->_newAccount) return self->loadSave();
        chat().initSave(gameData().getSystemData().userCode, [self](int initCode, void*) {
            if (initCode != 0) return self->fail("initsave", initCode);
            self->loadSave();
        });
    });
}

void LoginScreen::loadSave() {
    engine::RefPtr<LoginScreen> self(this);
    chat().getSave([self](int code, void* data) {
        const engine::JsonNode* d = replyData(data);
        if (code != 0 || !d || !d->item("save").isPresent()) return self->fail("getsave", code);
        const engine::JsonNode save = d->item("save");
        initGameData(save);
        self->enterHome();
    });
}

void LoginScreen::enterHome() {
    if (!enterWithReset(GameNumber::Home)) game_log::error("LoginScreen::signIn", "the home scene cannot be made");
}
