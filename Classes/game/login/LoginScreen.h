#pragma once
// The login scene (game number 5): where the game starts a session, and where the scene
// base sends the player when the server ends one.
//
// Sign-in (signIn(), which the update scene starts): "getaddr" (the answer's "addr" becomes
// the base address), "getatoken" (its "time" sets the server clock), "aregist" when no
// "loginName" is stored (the new "code" kept as "loginName", the "pw" as the password),
// "alogin" (the "token" kept), "initsave" for a new account, "getsave" (owned goods, then the
// player's summary), then initGameData() and the home scene entered by its number with the
// stack reset. Each request goes once its predecessor answered; a step that fails stops the
// chain with a logged line and the player stays on this scene. The scene is kept alive until
// the outstanding step's answer came.
#include "PBase.h"

#include <map>
#include <string>

namespace engine {
class JsonNode;
}  // namespace engine

class LoginScreen : public PBase {
public:
    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    GameNumber getGameNumber() const override { return GameNumber::Login; }

    // Enters a new login scene with the stack reset and starts its sign-in.
    static void enterAndSignIn();
    void signIn();

    // New goods counts by goods-kind slot: 0 plain polish, 1 gradient polish, 2 texture
    // polish, 3 pattern, 4 sticker, 5 jewel. Filled at login from the new-item marker file,
    // raised by first gains, lowered when a new goods cell is seen; a missing slot reads 0.
    inline static std::map<int, int> FightingMenuOneRedPointShow;

    // After a login's save is in: fills the models from it. For now it starts the home
    // scene's first-entry pop-ups afresh (FirstEnterPopController::init(0, false)), so that
    // every login shows them once.
    static void initGameData();
    // Fills the models from the login's "save": the story progress (ChapterModel, with its
    // silent unlock walk), then the owned goods and the summary, then initGameData().
    static void initGameData(const engine::JsonNode& save);

private:
    void requestToken();
    void registerOrLogin();
    void logIn();
    void loadSave();
    void enterHome();
    // Logs why the chain stopped at the step.
    void fail(const char* step, int code);

    int _atoken = 0;
    bool _newAccount = false;
};
