#pragma once
// The update scene (game number 14), which the splash hands over to: its layout
// "game/json/NailUpdate.json". Once the layout has shown (the frame after the scene's
// entrance finished) it enters the login scene, which signs in (LoginScreen::signIn).
#include "PBase.h"

class UpdateView : public PBase {
public:
    static constexpr const char* kLayout = "game/json/NailUpdate.json";

    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    GameNumber getGameNumber() const override { return GameNumber::Update; }
};
