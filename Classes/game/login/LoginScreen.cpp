// The login scene: its layout, notice and buttons, and the sign-in chain.
#include "game/login/LoginScreen.h"

#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "game/common/DialogLayout.h"
#include "game/common/VoiceController.h"
#include "game/manager/FacebookPersonalMsg.h"
#include "game/manager/ScheduleManager.h"
#include "game/manager/SocialManager.h"
#include "game/update/UpdateModel.h"
#include "network/ChatByNet.h"
#include "SceneManager.h"
#include "sdks/appsflyer/AppsflyerHelper.h"

#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"

#include <cmath>
#include <cstdlib>

namespace {
const PLoader s_loader(GameNumber::Login, &LoginScreen::createSceneNode, &LoginScreen::asyncLoadSceneResource);

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }
ChatByNet& chat() { return *morvaxen::Singleton<ChatByNet>::getInstance(); }

// The reply's "data" (null when the step failed).
const engine::JsonNode* replyData(void* data) { return static_cast<const engine::JsonNode*>(data); }

// The one reply code that stepFailed answers with the notice and not with the reconnect dialog.
constexpr int kMaintenance = 999;

// Used for the log line of a failed step only; steps that send no request share "none".
const char* stepName(LoginScreen::Step step) {
    using Step = LoginScreen::Step;
    switch (step) {
        case Step::Address: return "getaddr";
        case Step::CheckVersion: return "checkversion";
        case Step::TimeToken: return "getatoken";
        case Step::Register: return "aregist";
        case Step::Login: return "alogin";
        case Step::SocialSignIn: return "social sign-in";
        case Step::SocialLogin: return "fblogin";
        case Step::InitSave: return "initsave";
        case Step::Save: return "getsave";
        default: return "none";
    }
}
}  // namespace

engine::Node* LoginScreen::createSceneNode(void* userData) { return createSceneObject<LoginScreen>(userData); }

void LoginScreen::asyncLoadSceneResource() {}

LoginScreen::~LoginScreen() {
    // Destroying a joinable std::thread ends the program, so the destructor waits for a marker
    // read still running.
    if (_markerThread.joinable()) _markerThread.join();
}

bool LoginScreen::init() {
    if (!PBase::init()) return false;
    initSceneJson(kLayout);
    if (ZQLayerJsonEx* layout = getSceneLayout()) {
        _noticeLabel = layout->getSubLabel("text_notice");
        // The node is kept only when its click was bound. With a button missing from the layout
        // the pointer stays null, and showButtons skips it.
        if (dialog_layout::bindClick(layout, "button_play", [this](engine::Node*, ZQTouchEvent*) { onPlayClicked(); })) {
            _playButton = layout->getSubNode("button_play");
        }
        if (dialog_layout::bindClick(layout, "button_social",
                                     [this](engine::Node*, ZQTouchEvent*) { onSocialClicked(); })) {
            _socialButton = layout->getSubNode("button_social");
        }
    }
    return true;
}

void LoginScreen::onEnter() {
    PBase::onEnter();
    morvaxen::Singleton<VoiceController>::getInstance()->playBgMusic(kMusic);
    showNotice();
    listenSocial(true);
}

void LoginScreen::onExit() {
    // The listeners capture this scene as a plain pointer, so they must be gone from the
    // dispatcher before the scene can be destroyed.
    listenSocial(false);
    // Stops the poll when the scene leaves before the marker read is done; the thread itself is
    // joined in the destructor.
    unschedule("pollMarkers");
    PBase::onExit();
}

std::pair<std::string, std::string> LoginScreen::splitNotice(const std::string& text) {
    // Only the first "=" splits: "Closed=page=2" gives "Closed" and "page=2".
    const size_t at = text.find('=');
    if (at == std::string::npos) return {text, std::string()};
    return {text.substr(0, at), text.substr(at + 1)};
}

void LoginScreen::showNotice() {
    _notice = splitNotice(gameData().getProvisionalData()).first;
    if (_noticeLabel) _noticeLabel->setString(_notice);
}

void LoginScreen::showButtons(bool shown) {
    if (_playButton) _playButton->setVisible(shown);
    if (_socialButton) _socialButton->setVisible(shown);
}

bool LoginScreen::readToken(const engine::JsonNode& reply, std::string& token) {
    const engine::JsonNode value = reply.item("token");
    std::string text;
    if (value.isString()) {
        text = value.asString();
    } else if (value.isNumber()) {
        const double number = value.asDouble();
        // Written as a negated range so that NaN fails as well. The upper bound keeps the cast
        // below within range and the text within 18 digits; the floor test refuses fractions such
        // as 12.5.
        if (!(number >= 0 && number < 1e18) || number != std::floor(number)) return false;
        // The cast drops the decimal part that std::to_string would print for a double, so 12345.0
        // becomes "12345".
        text = std::to_string(static_cast<long long>(number));
    } else {
        return false;
    }
    // Both forms pass the same test: "0" is accepted, "007" and "12a" are not. The caller's token
    // is written only after it, so a refused reply leaves it unchanged.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos ||
        (text.size() > 1 && text[0] == '0')) {
        return false;
    }
    token = text;
    return true;
}

void LoginScreen::enterAndSignIn() {
    auto* login = dynamic_cast<LoginScreen*>(PLoader::createSceneNode(GameNumber::Login, nullptr));
    if (!login) {
        game_log::error("LoginScreen::enterAndSignIn", "the login scene cannot be made");
        return;
    }
    morvaxen::Singleton<SceneManager>::getInstance()->enterScene(SceneManager::createSceneWith(login), true);
    login->signIn(LOGIN_DEVICE);
}

void LoginScreen::onPlayClicked() {
    if (!ZQUtils::canClick("LOGIN_PLAY", 500)) return;
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    signIn(LOGIN_DEVICE);
}

void LoginScreen::onSocialClicked() {
    if (!ZQUtils::canClick("LOGIN_SOCIAL", 500)) return;
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    signIn(LOGIN_FACEBOOK);
}

void LoginScreen::signIn(int loginMode) {
    // The flag stays set through the whole chain and after its success. It is cleared by the
    // maintenance answer and by a failed or cancelled social sign-in, the places where the buttons
    // come back.
    if (_signingIn) return;
    _signingIn = true;
    // Any mode other than LOGIN_FACEBOOK counts as the device sign-in.
    _loginMode = loginMode == LOGIN_FACEBOOK ? LOGIN_FACEBOOK : LOGIN_DEVICE;
    gameData().getSystemData().loginMode = static_cast<LoginMode>(_loginMode);
    showButtons(false);
    requestAddress();
}

// The code can be 0 here: a reply that arrived but lacks what the step needs, such as a
// registration without a positive "code", fails the step too and leads to the reconnect dialog.
void LoginScreen::stepFailed(Step step, int code) {
    _step = step;
    game_log::error("LoginScreen::signIn", std::string("sign-in stopped at \"") + stepName(step) + "\" (code " +
                                               std::to_string(code) + ")");
    if (code == kMaintenance) {
        // The server's notice (stored by the reply handling); the player may try again.
        _signingIn = false;
        showNotice();
        showButtons(true);
        return;
    }
    // Weak: the dialog is a child of this scene; a strong hold in its callback would be a cycle
    // that keeps both alive when the scene goes with the dialog still open.
    engine::WeakRef<LoginScreen> self(this);
    showReconnectDialog([self, step] {
        if (LoginScreen* screen = self.get()) screen->retry(step);
    });
}

// Resumes at the failed step with what earlier steps gained, such as _atoken and _newAccount.
// After a failed "initsave" only that request is sent again, and no second account is registered.
// SocialSignIn has no case because its failure comes as an event and never passes through
// stepFailed.
void LoginScreen::retry(Step step) {
    switch (step) {
        case Step::Address: requestAddress(); break;
        case Step::CheckVersion: checkVersion(); break;
        case Step::TimeToken: requestToken(); break;
        case Step::Register: registerDevice(); break;
        case Step::Login: logIn(); break;
        case Step::SocialLogin: socialLogin(); break;
        case Step::InitSave: initSave(); break;
        case Step::Save: loadSave(); break;
        default: break;
    }
}

void LoginScreen::requestAddress() {
    _step = Step::Address;
    engine::RefPtr<LoginScreen> self(this);
    chat().getAddr([self](int code, void* data) {
        const engine::JsonNode* d = replyData(data);
        // The checks run from left to right: the data is tested before it is read, and an address
        // that setUrl refuses fails the step like a lost reply.
        if (code != 0 || !d || !gameData().setUrl(d->getString("addr"))) return self->stepFailed(Step::Address, code);
        // This mark lives in the game data and not in the scene, so a later login scene of the
        // same run goes straight to the token.
        if (gameData().getSystemData().isAfterCheckVersion) return self->requestToken();
        self->checkVersion();
    });
}

void LoginScreen::checkVersion() {
    _step = Step::CheckVersion;
    engine::RefPtr<LoginScreen> self(this);
    chat().checkVersion([self](int code, void* data) {
        const engine::JsonNode* d = replyData(data);
        if (code != 0 || !d) return self->stepFailed(Step::CheckVersion, code);
        // The update scene decides on the forced version; a passed check goes on.
        const std::string lowest = d->getString("force_version");
        const std::string& local = UpdateModel::getInstance()->getForceVersion();
        // The comparison runs only when both versions are known; if either is empty the check
        // counts as passed. With lowest "1.3.0" and local "1.2.9" the result is positive and the
        // chain ends here in favour of the update scene.
        if (!lowest.empty() && !local.empty() && UpdateModel::compareVersions(lowest, local) > 0) {
            engine::Node* node = PLoader::createSceneNode(GameNumber::Update, nullptr);
            if (node) morvaxen::Singleton<SceneManager>::getInstance()->enterScene(SceneManager::createSceneWith(node), true);
            return;
        }
        // Set only after a passed check, so a failed request or a forced update leaves the check
        // due for the next sign-in.
        gameData().setIsAfterCheckVersion(true);
        self->requestToken();
    });
}

void LoginScreen::requestToken() {
    _step = Step::TimeToken;
    engine::RefPtr<LoginScreen> self(this);
    chat().getAToken([self](int code, void* data) {
        const engine::JsonNode* d = replyData(data);
        if (code != 0 || !d) return self->stepFailed(Step::TimeToken, code);
        self->_atoken = d->getInt("atoken");
        // The reply's time may carry a fraction; it is rounded down to whole units, 100.9 to 100.
        gameData().getSystemData().getScheduleManager()->setServerTime(
            static_cast<int64_t>(std::floor(d->getDouble("time"))));
        self->registerOrLogin();
    });
}

void LoginScreen::registerOrLogin() {
    // The social mode branches off before the stored account is looked at, so a device account
    // neither blocks nor answers a social sign-in.
    if (_loginMode == LOGIN_FACEBOOK) return socialSignIn();
    // The device's stored account (a social sign-in earlier in the run used another code).
    const std::string loginName = engine::UserDefault::getInstance()->getStringForKey("loginName");
    // atoi gives 0 for text that does not start with a number, so an unusable stored name leads to
    // a new registration, just like an empty one.
    const int code = std::atoi(loginName.c_str());
    if (!loginName.empty() && code > 0) {
        gameData().getSystemData().userCode = code;
        return logIn();
    }
    registerDevice();
}

void LoginScreen::registerDevice() {
    _step = Step::Register;
    engine::RefPtr<LoginScreen> self(this);
    chat().regist(_atoken, [self](int code, void* data) {
        const engine::JsonNode* d = replyData(data);
        // A reply code of 0 is not enough: without a positive account code nothing is stored and
        // the step fails.
        if (code != 0 || !d || d->getInt("code") <= 0) return self->stepFailed(Step::Register, code);
        // The account is stored before logIn sends its request. If that login fails, its retry
        // goes on with this account and does not register another.
        gameData().setLoginName(d->getInt("code"));
        gameData().setPassword(d->getString("pw"));
        gameData().setIsCreatedAccount(true);
        // Never cleared in this scene, so a chain started again after a maintenance notice still
        // passes through initSave before the save is loaded.
        self->_newAccount = true;
        AppsflyerHelper::trackRegisterEvent(d->getInt("code"), "");
        self->logIn();
    });
}

void LoginScreen::logIn() {
    _step = Step::Login;
    engine::RefPtr<LoginScreen> self(this);
    chat().login(_atoken, [self](int code, void* data) {
        const engine::JsonNode* d = replyData(data);
        std::string token;
        if (code != 0 || !d || !readToken(*d, token)) return self->stepFailed(Step::Login, code);
        // Stored before either follow-up request is sent, and only after readToken accepted it.
        gameData().setToken(token);
        if (self->_newAccount) return self->initSave();
        self->loadSave();
    });
}

void LoginScreen::initSave() {
    _step = Step::InitSave;
    engine::RefPtr<LoginScreen> self(this);
    // Only the reply code counts here; the data is not looked at.
    chat().initSave(gameData().getSystemData().userCode, [self](int code, void*) {
        if (code != 0) return self->stepFailed(Step::InitSave, code);
        self->loadSave();
    });
}

void LoginScreen::listenSocial(bool on) {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The old listeners are removed whether turning on or off, so a repeated call with true cannot
    // register them twice.
    for (engine::EventListenerCustom* listener : _socialListeners) dispatcher->removeEventListener(listener);
    _socialListeners.clear();
    if (!on) return;
    _socialListeners.push_back(dispatcher->addCustomEventListener("99FacebookAuthSuccess", [this](engine::EventCustom*) {
        // The listeners stay active as long as the scene is on stage, so the step decides whether
        // an event is awaited. The first success moves the step on to SocialLogin, and a second
        // one sends nothing.
        if (_step == Step::SocialSignIn) socialLogin();
    }));
    for (const char* failed : {"99FacebookAuthFail", "99FacebookCancel"}) {
        _socialListeners.push_back(dispatcher->addCustomEventListener(failed, [this](engine::EventCustom*) {
            if (_step != Step::SocialSignIn) return;
            // Without this signIn would ignore the next click on the buttons shown again.
            _signingIn = false;
            showButtons(true);
        }));
    }
}

void LoginScreen::socialSignIn() {
    // Set before the call, so that an event raised while authFacebookAccount is still running is
    // already accepted by the listeners.
    _step = Step::SocialSignIn;
    SocialManager::authFacebookAccount();
}

void LoginScreen::socialLogin() {
    _step = Step::SocialLogin;
    SocialManager* social = SocialManager::getInstance();
    FacebookPersonalMsg account;
    // An id text without leading digits gives 0.
    account.id = std::atoll(social->facebookId.c_str());
    const std::string info = social->facebookUserInfo;
    // rfind with position 0 tests whether the text starts with "name:", without searching further.
    const size_t nameStart = info.rfind("name:", 0) == 0 ? 5 : std::string::npos;
    // The name runs up to the first ";". In "name:abc;rest" that is at 8, so 8 - 5 = 3 characters
    // give "abc". Without a ";" the count becomes huge and substr stops at the end of the text.
    account.name = nameStart == std::string::npos ? std::string() : info.substr(5, info.find(';') - 5);
    account.timeToken = static_cast<int>(gameData().getSystemData().getScheduleManager()->getStartTime());
    engine::RefPtr<LoginScreen> self(this);
    chat().fbLogin(account, [self](int code, void* data) {
        const engine::JsonNode* d = replyData(data);
        std::string token;
        // All checks come before the first write, so a refused reply leaves the user code and the
        // stored token as they were.
        if (code != 0 || !d || !readToken(*d, token) || d->getInt("code") <= 0) {
            return self->stepFailed(Step::SocialLogin, code);
        }
        // The social account's code for this session; the device's stored account stays.
        gameData().getSystemData().userCode = d->getInt("code");
        gameData().setToken(token);
        // The social path goes straight to the save; initSave belongs to accounts registered on
        // the device.
        self->loadSave();
    });
}

void LoginScreen::loadSave() {
    _step = Step::Save;
    engine::RefPtr<LoginScreen> self(this);
    chat().getSave([self](int code, void* data) {
        const engine::JsonNode* d = replyData(data);
        // A successful reply without a "save" part fails the step, so the models are never filled
        // from an absent save.
        if (code != 0 || !d || !d->item("save").isPresent()) return self->stepFailed(Step::Save, code);
        const engine::JsonNode save = d->item("save");
        // Must run before the marker loader, because applyMarkers goes through the owned goods
        // filled here.
        initGameData(save);
        // Kept for enterNextScene, which runs after the save is gone: "guid_id" 12 leads to the
        // home scene, 0 or a negative value to the intro video.
        self->_tutorialSaved = save.item("summary").getInt("guid_id", 0) > 0;
        self->startMarkerLoader();
    });
}
