#include "game/update/UpdateView.h"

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
