#include "game/login/LoginScreen.h"

#include "data/Singleton.h"
#include "game/common/FirstEnterPopController.h"

namespace {
const PLoader s_loader(GameNumber::Login, &LoginScreen::createSceneNode, &LoginScreen::asyncLoadSceneResource);
}  // namespace

engine::Node* LoginScreen::createSceneNode(void* userData) { return createSceneObject<LoginScreen>(userData); }

void LoginScreen::asyncLoadSceneResource() {}

void LoginScreen::initGameData() { morvaxen::Singleton<FirstEnterPopController>::getInstance()->init(0, false); }
