#pragma once
// The login scene (game number 5): where the game starts a session, and where the scene
// base sends the player when the server ends one.
#include "PBase.h"

#include <map>

class LoginScreen : public PBase {
public:
    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    GameNumber getGameNumber() const override { return GameNumber::Login; }

    // New goods counts by goods-kind slot: 0 plain polish, 1 gradient polish, 2 texture
    // polish, 3 pattern, 4 sticker, 5 jewel. Filled at login from the new-item marker file,
    // raised by first gains, lowered when a new goods cell is seen; a missing slot reads 0.
    inline static std::map<int, int> FightingMenuOneRedPointShow;

    // After a login's save is in: fills the models from it. For now it starts the home
    // scene's first-entry pop-ups afresh (FirstEnterPopController::init(0, false)), so that
    // every login shows them once.
    static void initGameData();
};
