#include "game/update/UpdateView.h"

#include "game/login/LoginScreen.h"

namespace {
const PLoader s_loader(GameNumber::Update, &UpdateView::createSceneNode, &UpdateView::asyncLoadSceneResource);
}  // namespace

engine::Node* UpdateView::createSceneNode(void* userData) { return createSceneObject<UpdateView>(userData); }

void UpdateView::asyncLoadSceneResource() {}

bool UpdateView::init() {
    if (!PBase::init()) return false;
    initSceneJson(kLayout);
    return true;
}

void UpdateView::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    // Next frame: the layout has drawn once before the login scene replaces it.
    scheduleOnce([](float) { LoginScreen::enterAndSignIn(); }, 0.0f, "enterLogin");
}
