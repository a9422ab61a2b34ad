#include "game/nail/AllHandHand.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "framework/widgets/ZQLayer.h"
#include "game/common/VoiceController.h"
#include "game/nail/NailDrawing.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/NailSceneNodes.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"

#include <cstdio>

namespace {

constexpr const char* kWho = "AllHandHand";

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

// A new sprite on the decoration's texture with its goods id, depth and placement.
ZQSprite* copyDecoration(ZQSprite* from) {
    ZQSprite* copy = ZQSprite::createWithTexture(from->getTexture(), nullptr);
    if (!copy) return nullptr;
    copy->setUserString(from->getUserString());
    copy->setLocalZOrder(from->getLocalZOrder());
    copy->setRotation(from->getRotation());
    copy->setScaleX(from->getScaleX());
    copy->setScaleY(from->getScaleY());
    copy->setPosition(from->getPosition());
    return copy;
}

}  // namespace

AllHandHand::AllHandHand(NailMainScene* scene, ZQSprite* hand, ZQSprite* /*bigNail*/)
    : _scene(scene), _hand(hand), _model(scene ? scene->getModel() : nullptr) {
    initAllHandNails();
}

AllHandHand::~AllHandHand() { onExit(); }

void AllHandHand::initAllHandNails() {
    if (!_hand) {
        nail_nodes::reportMissing("hand", kWho);
        return;
    }
    for (int n = 1; n <= kNailCount; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "hand%03d", n);
        ZQSprite* nail = nail_nodes::findSprite(_hand, name, kWho);
        _nails[n - 1] = nail;
        if (!nail) continue;
        nail->setTag(n);
        nail->saveCurrentPosition();
        nail->noClickMoveEffect();
        nail->setOnClick([this](engine::Node* node, ZQTouchEvent*) { nailClicked(node); });
    }
}

void AllHandHand::onEnter() {
    if (!_listeners.empty()) return;
    auto listen = [this](const char* name, std::function<void()> fn) {
        auto* listener = engine::EventListenerCustom::create(name, [fn](engine::EventCustom*) { fn(); });
        dispatcher()->addEventListenerWithFixedPriority(listener, -1);
        _listeners.push_back(listener);
    };
    listen("RotateHandBack", [this] { rotateBackHandCall(); });
    listen("CopyDataStart", [this] { listenCopyDataCall(); });
}

void AllHandHand::onExit() {
    for (engine::EventListenerCustom* listener : _listeners) dispatcher()->removeEventListener(listener);
    _listeners.clear();
}

void AllHandHand::show() {
    if (_hand) _hand->setVisible(true);
}

void AllHandHand::hide() {
    if (_hand) _hand->setVisible(false);
}

ZQBase* AllHandHand::getNail(int i) const {
    if (i < 0 || i >= kNailCount) return nullptr;
    return _nails[i];
}

void AllHandHand::nailClicked(engine::Node* nail) {
    if (!nail || !_model || !ZQUtils::canClick("AllHandNailsClicked", 500)) return;
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    int finger = nail->getTag() - 1;
    _model->setFingerNum(finger);
    beforeRotateHandInitData();
    if (ZQLayer* shield = _scene->getShieldLayer()) shield->setVisible(true);
    if (engine::Node* single = _scene->getSingleLayer()) single->setVisible(true);
    dispatcher()->dispatchTypedCustomEvent("RotateHandAfter", &finger);
    bool canUndo = false;
    dispatcher()->dispatchTypedCustomEvent("UndoBtnCanClickedListen", &canUndo);
    _model->setCurPage(morvaxen_Nail::kPageSingleFinger);
}

void AllHandHand::beforeRotateHandInitData() {
    _model->setSingleFingerSelectedMenuOne(morvaxen_Nail::kMenuPolish);
    _model->setSingleFingerSelectedNailPolish(morvaxen_Nail::kPolishGroupPlain);
    _model->setCurDrawNailPolishState(morvaxen_Nail::kDrawFill);
}

void AllHandHand::rotateBackHandCall() {
    if (_model) _model->setCurPage(morvaxen_Nail::kPageAllHand);
    if (ZQLayer* shield = _scene ? _scene->getShieldLayer() : nullptr) shield->setVisible(false);
}

void AllHandHand::listenCopyDataCall() {
    if (!_model) return;
    const int current = _model->getFingerNum();
    if (current < 0 || current >= kNailCount) {
        game_log::warn("AllHandHand::listenCopyDataCall", "no finger is being edited: nothing is copied");
        return;
    }
    auto& renders = _model->getDrawRenders();
    for (int i = 0; i < kNailCount; ++i) {
        if (i == current || !_model->isSelectedInCopyLayer(i)) continue;
        _model->setNailPolish(i, _model->getNailPolishArr()[current]);
        if (static_cast<size_t>(current) < renders.size() && static_cast<size_t>(i) < renders.size() &&
            renders[i] && renders[current]) {
            // The paint itself, hand-painted strokes included; flushed so it is current now.
            morvaxen::renderRenderTexture(renders[i].get(), renders[current].get());
            if (engine::Renderer* renderer = engine::Renderer::current()) renderer->render();
        }
        _model->setNailPattern(i, _model->getNailPatternArr()[current]);
        // Copies first: adding to finger i never changes the current finger's lists, but the
        // lists are read before any event can run.
        std::vector<engine::RefPtr<ZQSprite>> stickers(_model->getStickersArr()[current].begin(),
                                                       _model->getStickersArr()[current].end());
        std::vector<engine::RefPtr<ZQSprite>> jewels(_model->getJewelrysArr()[current].begin(),
                                                     _model->getJewelrysArr()[current].end());
        _model->clearOneStickers(i);
        for (const auto& sticker : stickers) {
            if (ZQSprite* copy = copyDecoration(sticker.get())) _model->addStickers(i, copy);
        }
        _model->clearOneJewelrys(i);
        for (const auto& jewel : jewels) {
            if (ZQSprite* copy = copyDecoration(jewel.get())) _model->addJewelry(i, copy);
        }
    }
}
