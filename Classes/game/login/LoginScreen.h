#pragma once
// The login scene (game number 5): where the game starts a session, and where the scene
// base sends the player when the server ends one. Its layout "game/json/NailLogin.json": the
// notice "text_notice", the play button "button_play" (device sign-in, login mode 0) and the
// social button "button_social" (social sign-in, mode 1).
//
// On entering it plays "Common:15" and shows the notice of GameData::getProvisionalData()
// (the text before its first "="; the rest is the notice's link). The buttons start the
// sign-in chain, one step after the other, each request once its predecessor answered:
//   "getaddr" (the answer's "addr" becomes the base address); "checkversion" unless the check
//   passed (SystemData::isAfterCheckVersion; a version below the lowest allowed enters the
//   update scene); "getatoken" (its "time" sets the server clock, its "atoken" goes with the
//   next step); then
//   - device, a stored "loginName": "alogin" (the "token" kept);
//   - device, none: "aregist" (the new "code" kept as "loginName", the "pw" as the password,
//     an account made: the register event), "alogin", "initsave";
//   - social: the social network's sign-in (SocialManager::authFacebookAccount); on its
//     success event the social-account record (the account's id and name, the time token
//     ScheduleManager::getStartTime()) and "fblogin" (the "token" and "code" kept); a failed or
//     cancelled sign-in shows the buttons again;
//   then "getsave" and initGameData(save). A step answered -1 or with an rt other than 0 offers
//   the reconnect dialog, whose button sends that step again; rt 999 shows the notice and the
//   buttons again. A "token" that is not a plain number (digits, as the envelope writes it
//   unquoted) fails its step and is never stored.
//
// After initGameData the new-item marker loader runs (below); once it is done the next scene
// is entered with the stack reset: the intro video (16) for a player without saved tutorial
// progress (the save's "summary" "guid_id" 0 or absent), else the home scene (8). The scene is
// kept alive until the outstanding step's answer came.
//
// New-item marker loader: one thread reads the file markerFilePath(code) (writable folder,
// user code, "NewOrOld": goods ids joined by "|") and splits it; an atomic flag tells the
// main thread's poll it is done. On the main thread the ids with an Item row become new goods
// (GameData::addNewOrOldGoods(id, true)) and raise FightingMenuOneRedPointShow in their slot
// (Item::newGoodsSlot; other kinds count nowhere); every other owned goods is entered as seen
// (false), so a later gain of an owned goods is no first gain. The thread touches no table
// cache; a missing or malformed file gives no new goods; an id without an Item row is skipped.
#include "PBase.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
class EventListenerCustom;
class JsonNode;
class Label;
}  // namespace engine

class LoginScreen : public PBase {
public:
    static constexpr const char* kLayout = "game/json/NailLogin.json";
    static constexpr const char* kMusic = "Common:15";
    // The first sign-in after install reports the shell's install text (bridge 111) once.
    static constexpr const char* kFirstInstallKey = "firstInstallOnNetConn";
    static constexpr int kFirstInstallAction = 111;

    enum class Step { None, Address, CheckVersion, TimeToken, Register, Login, SocialSignIn, SocialLogin, InitSave, Save,
                      Markers, Done };

    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    LoginScreen() = default;
    ~LoginScreen() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    GameNumber getGameNumber() const override { return GameNumber::Login; }

    // Enters a new login scene with the stack reset and starts its device sign-in.
    static void enterAndSignIn();
    // The buttons' action: the chain in the login mode (0 device, 1 social).
    void signIn(int loginMode = 0);
    void onPlayClicked();
    void onSocialClicked();

    // The step running, failed or reached last.
    Step getStep() const { return _step; }
    bool isSigningIn() const { return _signingIn; }
    const std::string& getNoticeText() const { return _notice; }
    // The notice and its link: the text split at its first "=" (no "=": all notice).
    static std::pair<std::string, std::string> splitNotice(const std::string& text);
    // The "token" of a login reply as the text to store: a JSON number or text of 1 to 18
    // digits; false for anything else.
    static bool readToken(const engine::JsonNode& reply, std::string& token);

    // New goods counts by goods-kind slot: 0 plain polish, 1 gradient polish, 2 texture
    // polish, 3 pattern, 4 sticker, 5 jewel, 6 other decorations. Filled at login from the
    // new-item marker file, raised by first gains, lowered when a new goods cell is seen; a
    // missing slot reads 0.
    inline static std::map<int, int> FightingMenuOneRedPointShow;

    // Starts the home scene's first-entry pop-ups afresh (FirstEnterPopController::init(0, false)).
    static void initGameData();
    // Fills the models from the login's "save", in this order: ChapterModel::initChapterInfo;
    // GameData::initOwnGoods and initPlayerData("summary"); AchievementModel::initData
    // ("chievement_task_status") and TaskModel::initData; SignModel::initDailySign ("summary"
    // "sign_id", "sign_cd") and init7DaySign ("seven_task_status"); CompetitionModel::
    // initCompetitionInfo; a buy limit of its "FreeTimes" for every IAP row missing from
    // "mall_status"; the saved tutorial progress into GuideModel; initGameData(); the login
    // event; on the first login after install the install text reported once.
    static void initGameData(const engine::JsonNode& save);

    static std::string markerFilePath(int userCode);
    // The marker file's ids: split at "|", empty pieces dropped; a file that is not a list of
    // decimal ids gives none.
    static std::vector<std::string> parseMarkerText(const std::string& text);
    // The main thread's half of the loader: the ids become new goods and raise their slots,
    // every other owned goods is entered as seen.
    static void applyMarkers(const std::vector<std::string>& ids);

private:
    struct MarkerLoad {
        std::atomic<bool> done{false};
        std::vector<std::string> ids;  // written by the thread before done, read after
        unsigned long long startFrame = 0;  // taken only in a later frame, however fast the read
    };

    void showButtons(bool shown);
    void showNotice();
    // A failed step: the reconnect dialog sends it again (rt 999: the notice and the buttons).
    void stepFailed(Step step, int code);
    void retry(Step step);
    void requestAddress();
    void checkVersion();
    void requestToken();
    void registerOrLogin();
    void registerDevice();
    void logIn();
    void socialSignIn();
    void socialLogin();
    void initSave();
    void loadSave();
    void startMarkerLoader();
    void pollMarkers(float dt);
    void enterNextScene();
    void listenSocial(bool on);

    Step _step = Step::None;
    int _loginMode = 0;
    int _atoken = 0;
    bool _signingIn = false;
    bool _newAccount = false;
    bool _tutorialSaved = false;
    std::string _notice;
    engine::Label* _noticeLabel = nullptr;
    engine::Node* _playButton = nullptr;
    engine::Node* _socialButton = nullptr;
    std::vector<engine::EventListenerCustom*> _socialListeners;
    std::shared_ptr<MarkerLoad> _markers;
    std::thread _markerThread;
};
