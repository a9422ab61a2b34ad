#pragma once
// The login scene (game number 5): where the game starts a session, and where the scene
// base sends the player when the server ends one.
#include "PBase.h"

class LoginScreen : public PBase {
public:
    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    GameNumber getGameNumber() const override { return GameNumber::Login; }
};
