#include "game/nail/AllHandTopMenu.h"

#include "framework/utils/ZQUtils.h"
#include "framework/widgets/ZQLayer.h"
#include "game/common/VoiceController.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneNodes.h"
#include "utils/Utils4Me.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

AllHandTopMenu::AllHandTopMenu(NailMainScene* scene, ZQLayer* layer)
    : _scene(scene), _layer(layer), _model(scene ? scene->getModel() : nullptr) {
    initPos();
    bindNode();
}

AllHandTopMenu::~AllHandTopMenu() = default;

void AllHandTopMenu::initPos() {
    if (!_layer) return;
    _layer->setIgnoreAnchorPointForPosition(false);
    _layer->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    if (engine::Node* parent = _layer->getParent()) {
        _layer->setPosition(parent->convertToNodeSpace(Utils4Me::getTopAndMiddle()));
    }
}

void AllHandTopMenu::bindNode() {
    const char* who = "AllHandTopMenu";
    _completeBtn = nail_nodes::findBase(_layer, "button_OK", who);
    _shopBtn = nail_nodes::findBase(_layer, "button_boutique", who);
    _studioBtn = nail_nodes::findBase(_layer, "button_design", who);
    _recommendationBtn = nail_nodes::findBase(_layer, "button_theme", who);
    if (_recommendationBtn) {
        _recommendationBtn->noClickMoveEffect();
        _recommendationBtn->setOnClick([this](engine::Node*, ZQTouchEvent*) { recommendationBtnClicked(); });
    }
}

void AllHandTopMenu::recommendationBtnClicked() {
    if (!ZQUtils::canClick("recommendationBtnClicked", 500)) return;
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("RECOMMENDATIONDIALOGSHOW");
}

void AllHandTopMenu::onEnter() {}

void AllHandTopMenu::onExit() {}

void AllHandTopMenu::show() {
    if (_layer) _layer->setVisible(true);
}

void AllHandTopMenu::hide() {
    if (_layer) _layer->setVisible(false);
}

void AllHandTopMenu::addRecommendationBtnAni() {}
