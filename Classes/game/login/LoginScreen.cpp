#include "game/login/LoginScreen.h"

namespace {
const PLoader s_loader(GameNumber::Login, &LoginScreen::createSceneNode, &LoginScreen::asyncLoadSceneResource);
}  // namespace

engine::Node* LoginScreen::createSceneNode(void* userData) { return createSceneObject<LoginScreen>(userData); }

void LoginScreen::asyncLoadSceneResource() {}
