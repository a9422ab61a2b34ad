/*
 * Puts up a modal dialog that a tap closes, and builds a node that reports clicks through an inner
 * layer. The dialog's path runs from finding the current scene through create and init, which
 * loads the layout before the base dialog receives it, to the show call that later triggers the
 * tap binding. The click node works in two stages: init makes the inner layer once, and entering
 * the scene sets up its touch handling.
 */
#include "game/common/UnusedPops.h"

#include "PBase.h"
#include "data/GameData.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/utils/GameLog.h"
#include "utils/Utils4Me.h"

// ---------------------------------------------------------------- NotEnoughLayer

void NotEnoughLayer::showView(const std::string& goodsId) {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) {
        game_log::warn("NotEnoughLayer::showView", "no current scene: the dialog is not shown");
        return;
    }
    NotEnoughLayer* dialog = create(goodsId);
    if (!dialog) return;
    scene->addView(dialog, LOCAL_ZORDER_POPUP);
    dialog->show(KXModalDialogAnimationBackOut, true);
}

NotEnoughLayer* NotEnoughLayer::create(const std::string& goodsId) {
    auto* dialog = new NotEnoughLayer(goodsId);
    if (!dialog->init()) {
        // autorelease has not been called yet, so the failed dialog is deleted directly.
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool NotEnoughLayer::init() {
    initJson(kLayout);
    // The null check comes first, so the base init is never handed a missing layout.
    if (!_content || !KXModalDialogEx::init(_content, true)) return false;
    initView();
    return true;
}

void NotEnoughLayer::initJson(const char* file) {
    if (_content) return;
    _content = ZQLayerJsonEx::create(file);
    if (!_content) {
        game_log::error("NotEnoughLayer::initJson", std::string("the dialog's layout does not load: ") + file);
        return;
    }
    const engine::Size win = Utils4Me::getWinSize();
    Utils4Me::placeCentred(_content, engine::Vec2(win.width / 2, win.height / 2));
}

// The layout's buttons stay unbound and the back key is off: without a way out the dialog
// would hold the screen for good, so once shown a tap anywhere on the window closes it.
void NotEnoughLayer::initView() {
    setOnDialogShown([this](KXModalDialog*) {
        const engine::Size win = Utils4Me::getWinSize();
        _content->setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
        _content->setOnClick([this](engine::Node*, ZQTouchEvent*) { close(KXModalDialogAnimationBackOut); });
    });
}

// ---------------------------------------------------------------- OnlyIgnorClickedEvent

OnlyIgnorClickedEvent* OnlyIgnorClickedEvent::create() { return engine::createWith<OnlyIgnorClickedEvent>(); }

bool OnlyIgnorClickedEvent::init() {
    if (!engine::Node::init()) return false;
    _inner = ZQLayer::create();
    if (!_inner) {
        game_log::error("OnlyIgnorClickedEvent::init", "the click layer cannot be made");
        return false;
    }
    _inner->setContentSize(Utils4Me::getWinSize());
    _inner->setIgnoreAnchorPointForPosition(false);
    // With the anchor at the middle, a 640 by 960 window gives a layer reaching from -320 to 320
    // and from -480 to 480 around this node's origin.
    _inner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    addChild(_inner);
    return true;
}

void OnlyIgnorClickedEvent::onEnter() {
    engine::Node::onEnter();
    _inner->noClickMoveEffect();
    _inner->setTouchSwallowsTouches(false);
    _inner->setOnClick([this](engine::Node*, ZQTouchEvent* event) {
        // The function is read at click time, so setOnclicked also works after onEnter; an empty
        // one is skipped because an empty std::function must not be called.
        if (_onClick) _onClick(event);
    });
}
