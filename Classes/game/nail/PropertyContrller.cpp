/*
 * Moves one panel between two layers of the nail scene as two custom events arrive. onEnter
 * registers a listener for each event, and both hand changeParent the layer that the scene returns
 * at that moment. onExit unregisters and releases them, and the destructor calls it too, because
 * the listeners capture this. createItem stands apart and only copies a template.
 */
#include "game/nail/PropertyContrller.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQLayer.h"
#include "game/nail/NailMainScene.h"
#include "utils/Utils4Me.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

namespace {

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

}  // namespace

PropertyContrller::~PropertyContrller() { onExit(); }

void PropertyContrller::onEnter() {
    // A second onEnter without an onExit between does nothing; otherwise each event would be
    // handled twice and the first pair of retained pointers would be lost.
    if (_rotateAfter) return;
    _rotateAfter = engine::EventListenerCustom::create("RotateHandAfter", [this](engine::EventCustom*) {
        if (_scene) changeParent(_scene->getPropertyLayerInNail());
    });
    _rotateBack = engine::EventListenerCustom::create("RotateHandBack", [this](engine::EventCustom*) {
        if (_scene) changeParent(_scene->getPropertyLayer());
    });
    // Held here as well, so a removal after a director reset touches no freed listener.
    _rotateAfter->retain();
    _rotateBack->retain();
    dispatcher()->addEventListenerWithFixedPriority(_rotateAfter, -1);
    dispatcher()->addEventListenerWithFixedPriority(_rotateBack, -1);
}

void PropertyContrller::onExit() {
    // The loop takes the addresses of the members so that it can null them. A repeated call, such
    // as the destructor's after an onExit, then finds nothing to remove.
    for (engine::EventListenerCustom** listener : {&_rotateAfter, &_rotateBack}) {
        if (!*listener) continue;
        dispatcher()->removeEventListener(*listener);
        (*listener)->release();
        *listener = nullptr;
    }
}

void PropertyContrller::changeParent(engine::Node* parent) {
    if (!_panel || !parent) return;
    engine::RefPtr<engine::Node> keep(_panel);
    if (_panel->getParent()) _panel->removeFromParent();
    _panel->setPositionY(parent->getContentSize().height);
    parent->addChild(_panel);
}

engine::Node* PropertyContrller::createItem(ZQSprite* templ, const std::string& text) {
    if (!templ) return nullptr;
    auto* copy = dynamic_cast<ZQSprite*>(templ->clone(false, true));
    if (!copy) return nullptr;
    // The label is read from the template, and the copy's own "text" child goes first so that the
    // text does not appear twice. If the template has no such label, the copy is returned as
    // cloned.
    if (auto* label = dynamic_cast<engine::Label*>(templ->getChildByName("text"))) {
        if (engine::Node* plain = copy->getChildByName("text")) plain->removeFromParent();
        Utils4Me::cloneLabel(label, text, copy);
    }
    return copy;
}
