/*
 * Moves a dialog between hidden and shown with timed actions on three nodes: the mask fades, the
 * content animates, and the dialog itself carries the delayed hide and removal. Keeping them apart
 * lets each be stopped without touching the others. Two states act as gates: visibility decides
 * whether show runs, and the content's enabled state decides whether close runs. The back key and,
 * when switched on, taps outside meet in invokeOrClose, which presses a button of the content or
 * calls close.
 */
#include "kit/KXModalDialog.h"

#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "kit/KXToolbar.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/LayerColor.h"
#include "engine/scene/Director.h"

using engine::Node;
using engine::Rect;

namespace {

Rect windowRect() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    return Rect(0, 0, win.width, win.height);
}

}  // namespace

KXModalDialog* KXModalDialog::create(ZQBase* content, bool removeOnClose) {
    return engine::createWith<KXModalDialog>(content, removeOnClose);
}

bool KXModalDialog::init(ZQBase* content, bool removeOnClose) {
    if (!ZQLayer::init()) return false;
    _maskOpacity = 150;
    _maskDuration = 0.5f;
    _removeOnClose = removeOnClose;
    _backKey = nullptr;
    _onClose = nullptr;
    _onShown = nullptr;
    _shown = false;
    setVisible(false);

    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    // The touch area spans the window, so a tap beside the content still hits the dialog;
    // touchBegan then leaves out the content's own area.
    setCustomizeTouchRect(windowRect(), false);

    _mask = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    _mask->setOpacity(0);
    addChild(_mask, kZMask);

    if (content) {
        // The animations change the content's scale, so they take their target from the value
        // saved here and not from the node.
        content->saveCurrentScale();
        content->saveCurrentPosition();
        content->saveCurrentRotation();
        content->setClickAble(true);
        content->noClickMoveEffect();
        content->setTouchSwallowsTouches(true);
        // Must come before the disabling below; saved afterwards, the states would be disabled
        // ones, and close would ignore the dialog even after a show.
        content->saveCurrentEnabled(true);
        content->setEnabled(false, true);
        addChild(content->nodeInstance(), kZContent);
        _content = content;
    } else {
        game_log::warn("KXModalDialog::init", "no content");
    }
    setKeyEscapeClose(true);
    return true;
}

Node* KXModalDialog::getContentNode() const { return _content ? _content->nodeInstance() : nullptr; }

// ---------------------------------------------------------------- show

void KXModalDialog::show(int type) {
    // A closing dialog stays visible until its delayed hide. A show 0.3 s after the close is
    // therefore dropped, while one at 0.65 s reopens the dialog and cancels the removal.
    if (isVisible()) return;
    // A show after the hide of a close keeps the dialog that close would still remove.
    stopAllActionsByTag(kTagCloseHide);
    _shownType = type;
    _shown = false;
    if (_content) {
        // The Show action at the head of the type 1 and 2 sequences makes the content visible
        // again.
        _content->nodeInstance()->setVisible(false);
        _content->restoreSavedEnabled(true);
    }
    setVisible(true);
    // Worked out at each show, since the dialog may have been moved or scaled in between. At scale
    // 0.5 in a 960 by 640 window, the mask becomes 1920 by 1280 in the dialog's space.
    coverWindowWithMask();
    doShowMaskLayer();
    doShowAnimation(type);
}

void KXModalDialog::coverWindowWithMask() {
    // In the dialog's space, where the mask is placed; the mask itself is unscaled.
    const Rect rect = engine::RectApplyTransform(windowRect(), getWorldToNodeTransform());
    _mask->setContentSize(rect.size);
    _mask->setPosition(rect.origin);
}

void KXModalDialog::fadeMaskTo(uint8_t opacity) {
    // Ends a fade still running, so the new one starts from the opacity reached and the two do not
    // pull against each other.
    _mask->stopAllActions();
    _mask->runAction(engine::FadeTo::create(_maskDuration, opacity));
}

void KXModalDialog::doShowMaskLayer() { fadeMaskTo(_maskOpacity); }

void KXModalDialog::doHideMaskLayer() { fadeMaskTo(0); }

void KXModalDialog::doShowAnimation(int type) {
    Node* node = getContentNode();
    if (!node) return;
    const float s = _content->getSavedScale();
    node->stopAllActions();
    node->setScale(0.5f * s);
    // Last in both sequences, so the dialog counts as shown only when the scaling is over: after
    // 0.4 s for the bounce and 0.5 s for the back-out.
    auto* shown = engine::CallFunc::create([this] { onDialogShown(); });
    if (type == KXModalDialogAnimationBounce) {
        // With a saved scale of 0.8 the content starts at 0.4 and goes through 0.96 and 0.64 to
        // 0.8.
        _content->runActionFadeInSavedOpacity(0.3f, 0, true, 0, false);
        node->runAction(engine::Sequence::create(engine::Show::create(), engine::ScaleTo::create(0.2f, 1.2f * s),
                                                 engine::ScaleTo::create(0.1f, 0.8f * s),
                                                 engine::ScaleTo::create(0.1f, s), shown));
    } else if (type == KXModalDialogAnimationBackOut) {
        _content->runActionFadeInSavedOpacity(0.3f, 0, true, 0, false);
        node->runAction(engine::Sequence::create(engine::Show::create(),
                                                 engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, s)), shown));
    }
}

void KXModalDialog::onDialogShown() {
    // Set before the callback, which can then already rely on isShown.
    _shown = true;
    if (_onShown) _onShown(this);
}

// ---------------------------------------------------------------- close

void KXModalDialog::close(int type) {
    if (!_content || !_content->isEnabled()) return;
    // The close callback may take the dialog from its parent.
    engine::RefPtr<KXModalDialog> keep(this);
    // Disabled before the close callback runs, so a close called from inside it, or a second tap,
    // stops at the check above.
    _content->setEnabled(false, true);
    // Has to precede doCloseHide, whose delayed actions run on this same node and would be stopped
    // with the rest.
    stopAllActions();
    doHideMaskLayer();
    doEventClosed();
    doCloseHide();
    doCloseAnimation(type == KXModalDialogAnimationShownType ? _shownType : type);
}

void KXModalDialog::doEventClosed() {
    if (_onClose) _onClose(this);
}

void KXModalDialog::doCloseHide() {
    // The 0.6 s delay outlasts both close animations of this class (0.4 s and 0.5 s), so the
    // content has finished before the whole layer disappears.
    engine::Action* hide =
        runAction(engine::Sequence::create(engine::DelayTime::create(kHideDelay), engine::Hide::create()));
    hide->setTag(kTagCloseHide);
    if (!_removeOnClose) return;
    engine::Action* removal =
        runAction(engine::Sequence::create(engine::DelayTime::create(kRemoveDelay), engine::RemoveSelf::create(true)));
    // Carries the same tag as the hide, so a single call in show cancels both.
    removal->setTag(kTagCloseHide);
}

void KXModalDialog::doCloseAnimation(int type) { runCloseAnimation(type, nullptr); }

bool KXModalDialog::runCloseAnimation(int type, engine::FiniteTimeAction* then) {
    Node* node = getContentNode();
    if (!node) return false;
    // Also drops the final callback of an opening still in progress, so a dialog closed early does
    // not report itself as shown.
    node->stopAllActions();
    const float s = _content->getSavedScale();
    if (type == KXModalDialogAnimationBounce) {
        _content->runActionFadeOut(0.2f, 0.2f, false, 0, false);
        node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.3f * s),
                                                 engine::ScaleTo::create(0.2f, 0.1f * s), engine::Hide::create(),
                                                 then));
        return true;
    }
    if (type == KXModalDialogAnimationBackOut) {
        _content->runActionFadeOut(0.2f, 0.3f, false, 0, false);
        node->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeOut::create(0.5f),
                                  engine::EaseBackIn::create(engine::ScaleTo::create(0.5f, 0.5f))),
            engine::Hide::create(), then));
        return true;
    }
    // Tells the caller that nothing was started and that the action then will not run.
    return false;
}

// ---------------------------------------------------------------- back key and taps outside

ZQBase* KXModalDialog::findContentButton() const {
    Node* node = getContentNode();
    if (!node) return nullptr;
    // The order gives the close button precedence when the content holds both.
    for (int tag : {kTagCloseButton, kTagBackButton}) {
        if (ZQBase* button = convertToZQBase(ZQUtils::findChildByTag(node, tag))) return button;
    }
    return nullptr;
}

void KXModalDialog::invokeOrClose() {
    ZQBase* button = findContentButton();
    if (!button || !button->hasOnClick()) {
        close(KXModalDialogAnimationShownType);
        return;
    }
    Node* node = button->nodeInstance();
    // A disabled or hidden button blocks the request altogether: the dialog stays open and does
    // not fall back to a plain close.
    if (!button->isEnabled() || !ZQUtils::isVisibleInParent(node)) return;
    button->doEventClick(node, nullptr);
}

bool KXModalDialog::touchBegan(engine::Touch* touch, engine::Event* event) {
    if (!isVisible() || !isEnabled()) return false;
    // Returning false gives up the touch, so the content and its buttons can take it.
    if (_content && _content->containsTouchLocation(touch)) return false;
    return ZQBase::touchBegan(touch, event);
}

void KXModalDialog::setOnClickOutside(const TouchCallback& callback) { setOnClick(callback); }

// Shares the single click handler with setOnClickOutside, so whichever of the two is called last
// decides.
void KXModalDialog::setClickOutsideClose(bool on) {
    if (on)
        setOnClick([this](Node*, ZQTouchEvent*) { invokeOrClose(); });
    else
        setOnClick(nullptr);
}

void KXModalDialog::setKeyEscapeClose(bool on) {
    // Repeated calls with the same value change nothing, so there is at most one back key child.
    if (on && !_backKey) {
        _backKey = KXToolbar::createBackKey([this] { invokeOrClose(); });
        // When no toolbar could be made the pointer stays null, and a later call tries again.
        if (_backKey) addChild(_backKey, kZBackKey);
    } else if (!on && _backKey) {
        removeChild(_backKey, true);
        // The parent held the toolbar, so the pointer must not outlive the removal; null also lets
        // the key be switched on again.
        _backKey = nullptr;
    }
}
