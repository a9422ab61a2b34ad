/*
 * Provides three layers that cover the screen or its touches: one paints a colour, one takes
 * touches and does nothing with them, and one passes touches on to functions its user sets. The
 * last two work through handlers on a ZQLayer that decide whether a touch is taken, whether it may
 * move the layer, and what its end does.
 */
#include "game/common/ShieldLayers.h"

#include "framework/touch/ZQTouchEvent.h"
#include "framework/utils/GameLog.h"
#include "utils/Utils4Me.h"

#include "engine/nodes/LayerColor.h"

// ---------------------------------------------------------------- BlackMaskLayer

BlackMaskLayer* BlackMaskLayer::create(const engine::Color4B& colour) {
    auto* layer = new BlackMaskLayer(colour);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool BlackMaskLayer::init() {
    if (!ZQLayer::init()) return false;
    initLayerColor();
    return true;
}

void BlackMaskLayer::onEnter() { ZQLayer::onEnter(); }

void BlackMaskLayer::onEnterTransitionDidFinish() { ZQLayer::onEnterTransitionDidFinish(); }

void BlackMaskLayer::initLayerColor() {
    _colourLayer = engine::LayerColor::create(_colour);
    if (_colourLayer) addChild(_colourLayer);
}

// ---------------------------------------------------------------- ShieldLayer

bool ShieldLayer::init() {
    if (!ZQLayer::init()) return false;
    setContentSize(engine::Size(kWidth, kHeight));
    addEvent4This();
    return true;
}

void ShieldLayer::onEnter() { ZQLayer::onEnter(); }

void ShieldLayer::onEnterTransitionDidFinish() { ZQLayer::onEnterTransitionDidFinish(); }

void ShieldLayer::addEvent4This() {
    setName(kName);
    noClickMoveEffect();
    // True takes the touch, false below keeps a drag from moving the shield, and the empty end
    // handler lets the touch finish without effect.
    setOnTouchAble([](engine::Node*, ZQTouchEvent*) { return true; });
    setOnWillMoveTo([](engine::Node*, ZQTouchEvent*) { return false; });
    setOnTouchEnded([](engine::Node*, ZQTouchEvent*) {});
}

// ---------------------------------------------------------------- ClickedLayer

bool ClickedLayer::init() {
    if (!engine::Node::init()) return false;
    return initClickLayer();
}

void ClickedLayer::onEnter() { engine::Node::onEnter(); }

// Fails without an inner layer. show(), hide(), setSwallowTouch() and setOnEnabled() use _inner
// unchecked, so they may be called only after init has succeeded.
bool ClickedLayer::initClickLayer() {
    _inner = ZQLayer::create();
    if (!_inner) {
        game_log::error("ClickedLayer::init", "the click layer cannot be made");
        return false;
    }
    _inner->setName(kInnerName);
    // The anchor must count for the position: the inner layer stays at (0, 0), and its middle, not
    // its corner, then falls on the node's origin. A visible size of 640 x 1136 covers -320 to 320
    // across and -568 to 568 up.
    _inner->setIgnoreAnchorPointForPosition(false);
    _inner->setContentSize(Utils4Me::getVisibleSize());
    _inner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    addChild(_inner, 0);
    addEvent4ClickLayer();
    return true;
}

// The handlers go through this object and read _begin and _end at each touch, so functions set or
// replaced after init take effect without wiring them again.
void ClickedLayer::addEvent4ClickLayer() {
    _inner->noClickMoveEffect();
    _inner->setOnTouchAble([this](engine::Node* node, ZQTouchEvent* event) { return onTouchLayerBegin(node, event); });
    _inner->setOnWillMoveTo([this](engine::Node* node, ZQTouchEvent* event) { return onTouchLayerMoving(node, event); });
    _inner->setOnTouchEnded([this](engine::Node* node, ZQTouchEvent* event) { onTouchLayerEnded(node, event); });
}

void ClickedLayer::show() { _inner->setVisible(true); }

void ClickedLayer::hide() { _inner->setVisible(false); }

void ClickedLayer::setSwallowTouch(bool swallow) { _inner->setTouchSwallowsTouches(swallow); }

void ClickedLayer::setOnEnabled(bool enabled) { _inner->setEnabled(enabled, true); }

// The inner layer still takes touches afterwards, since onTouchLayerBegin answers true when no
// begin function is set.
void ClickedLayer::clearCalls() {
    _begin = nullptr;
    _end = nullptr;
}

bool ClickedLayer::onTouchLayerBegin(engine::Node* node, ZQTouchEvent* event) {
    return _begin ? _begin(node, event) : true;
}

bool ClickedLayer::onTouchLayerMoving(engine::Node*, ZQTouchEvent*) { return false; }

void ClickedLayer::onTouchLayerEnded(engine::Node* node, ZQTouchEvent* event) {
    // A touch that ends as something other than a click, or comes without an event, is dropped
    // here, although the begin function may already have run for it.
    if (event && event->isClick() && _end) _end(node, event);
}
