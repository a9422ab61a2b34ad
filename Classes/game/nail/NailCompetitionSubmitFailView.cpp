#include "game/nail/NailCompetitionSubmitFailView.h"

#include "game/nail/NailMainScene.h"

NailCompetitionSubmitFailView* NailCompetitionSubmitFailView::showView(NailMainScene* scene) {
    if (!scene) return nullptr;
    auto* view = new NailCompetitionSubmitFailView();
    view->autorelease();
    view->setName(kName);
    scene->addChild(view, 1);
    return view;
}
