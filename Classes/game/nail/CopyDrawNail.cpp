/*
 * Builds the copy dialog once from the layout's nodes, then reuses it for later openings.
 * Construction wraps the layer in the dialog and attaches the tap handlers, while the custom
 * events are heard just between onEnter and onExit. A tap on a finger changes nothing but the
 * model's mask, and its mark is redrawn when "CopyLayerItemSelected" arrives or at the next
 * show(). Apply, close and cancel all end in hide(), and _copied carries the user's choice across
 * the close animation to dialogCloseCall, which decides whether the single-finger page is left.
 */
#include "game/nail/CopyDrawNail.h"

#include "game/common/VoiceController.h"
#include "game/nail/NailListeners.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/touch/ZQBase.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/MorvaxenSingleton.h"
#include "framework/utils/ZQUtils.h"
#include "kit/KXModalDialogEx.h"
#include "utils/AnyValue.h"
#include "utils/Utils4Me.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kWho = "CopyDrawNail";
constexpr long kDebounceMs = 500;
// Path prefixes rather than folders: the padded number and ".png" are appended directly, so skin 3
// reads "game/nail/hand_iphone/hand03.png" and shape 7 reads
// "game/nail/nailform_iphone/nailform007.png".
constexpr const char* kHandFolder = "game/nail/hand_iphone/hand";
constexpr const char* kNailFolder = "game/nail/nailform_iphone/nailform";

// Gives null for a null root without logging, because initDialog has already reported the absent
// layer. A missing child or one of another type is logged, and callers must check the result.
ZQSprite* sprite(engine::Node* root, const std::string& name) {
    ZQSprite* found = root ? dynamic_cast<ZQSprite*>(Utils4Me::getChildByName(root, name)) : nullptr;
    if (root && !found) game_log::error(kWho, "the layout has no sprite \"" + name + "\"; going on without it");
    return found;
}

void dispatch(const char* name) { engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name); }

}  // namespace

CopyDrawNail::CopyDrawNail(NailMainScene& scene, engine::Node* copyLayer, engine::Node* singleLayer)
    : _scene(&scene), _copyLayer(copyLayer), _singleLayer(singleLayer), _model(scene.getModel()) {
    init();
}

CopyDrawNail::CopyDrawNail(NailMainScene& scene) : CopyDrawNail(scene, scene.getCopyLayer(), scene.getSingleLayer()) {}

// The listener callbacks capture this, so they have to be gone before the object is, even when
// onExit was not called.
CopyDrawNail::~CopyDrawNail() { releaseListener(); }

// The dialog comes first, but the other steps look their sprites up in _copyLayer itself and so
// work even when no dialog could be made.
void CopyDrawNail::init() {
    initDialog();
    initBtns();
    initHand();
    initSelectedBtns();
}

void CopyDrawNail::initDialog() {
    ZQBase* content = _copyLayer ? ZQBase::convertToZQBase(_copyLayer) : nullptr;
    if (!content) {
        game_log::error(kWho, "the layout has no layer \"copy_layer\"; the copy dialog is left out");
        return;
    }
    // With the anchor honoured and set to the centre, the position given further down is where the
    // layer's middle lands.
    _copyLayer->setIgnoreAnchorPointForPosition(false);
    _copyLayer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // removeFromParent drops the old parent's reference, which could be the last one. This
    // reference keeps the layer alive until the function ends, past the creation of the dialog.
    engine::RefPtr<engine::Node> held(_copyLayer);
    _copyLayer->removeFromParent();
    _dialog = KXModalDialogEx::create(content, false);
    if (!_dialog) {
        game_log::error(kWho, "the copy dialog could not be made");
        return;
    }
    engine::Vec2 middle = Utils4Me::getWinMiddle();
    // Asked after the dialog is created, so the point is converted for the parent the layer has by
    // then. With no parent the window's middle is used unconverted.
    if (engine::Node* parent = _copyLayer->getParent()) middle = parent->convertToNodeSpace(middle);
    _copyLayer->setPosition(middle);
    _scene->addChild(_dialog);
    _dialog->setOnDialogCloseDone([this](KXModalDialog* dialog) { dialogCloseCall(dialog); });
}

void CopyDrawNail::initBtns() {
    if (ZQSprite* close = sprite(_copyLayer, "button_close")) {
        close->setOnClick([this](engine::Node*, ZQTouchEvent*) {
            if (ZQUtils::canClick("button_close", kDebounceMs)) hide();
        });
    }
    if (ZQSprite* cancel = sprite(_copyLayer, "button_cancel")) {
        // The same key as close: the two never both run within the debounce time.
        cancel->setOnClick([this](engine::Node*, ZQTouchEvent*) {
            if (ZQUtils::canClick("button_close", kDebounceMs)) hide();
        });
    }
    if (ZQSprite* apply = sprite(_copyLayer, "button_apply")) {
        apply->setOnClick([this](engine::Node*, ZQTouchEvent*) {
            if (!ZQUtils::canClick("button_apply", kDebounceMs)) return;
            // Set before hide() so that dialogCloseCall finds it. "CopyDataStart" also has to go
            // out before hide(), because closing ends with the mask being emptied and the copy
            // would then have no chosen fingers.
            _copied = true;
            dispatch("CopyDataStart");
            hide();
        });
    }
}

void CopyDrawNail::initHand() {
    _copyHand = sprite(_copyLayer, "copy_hand");
    initNails();
}

void CopyDrawNail::initNails() {
    for (int i = 0; i < 5; ++i) {
        _nails[size_t(i)] = sprite(_copyLayer, AnyValue(i + 1).asString());
        if (ZQSprite* nail = _nails[size_t(i)]) {
            // Tag and captured index are both zero-based while the sprite names start at 1: the
            // sprite "1" toggles finger 0.
            nail->setTag(i);
            nail->setOnClick([this, i](engine::Node*, ZQTouchEvent*) { selectedBtnClicked(i); });
        }
    }
}

void CopyDrawNail::initSelectedBtns() {
    for (int i = 0; i < 5; ++i) {
        char name[16];
        // The longest name, "selected5", takes 10 bytes with its terminator, so 16 are enough.
        std::snprintf(name, sizeof name, "selected%d", i + 1);
        _selected[size_t(i)] = sprite(_copyLayer, name);
        if (ZQSprite* mark = _selected[size_t(i)]) {
            mark->setTag(i);
            mark->setOnClick([this, i](engine::Node*, ZQTouchEvent*) { selectedBtnClicked(i); });
        }
    }
}

// A finger's nail and its check mark both come here and share one debounce key, so tapping one
// right after the other toggles the finger once. Different fingers have different keys and can be
// tapped in quick succession.
void CopyDrawNail::selectedBtnClicked(int finger) {
    char key[32];
    std::snprintf(key, sizeof key, "selectedBtnClicked%d", finger);
    if (!ZQUtils::canClick(key, kDebounceMs)) return;
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    if (_model) _model->changeSelectedStateInCopyLayer(finger);
}

void CopyDrawNail::initAllListener() {
    // A second onEnter without an onExit between them must not register the callbacks twice, or
    // each event would be handled twice.
    if (!_listeners.empty()) return;
    auto listen = [this](const char* name, std::function<void(engine::EventCustom*)> callback) {
        nail_listeners::listen(_listeners, name, std::move(callback));
    };
    listen("ShowCopyLayer", [this](engine::EventCustom* event) { show(event); });
    listen("CopyLayerItemSelected", [this](engine::EventCustom* event) { itemSelectedCall(event); });
    listen("HandSkinChanged", [this](engine::EventCustom* event) { skinChangedCall(event); });
    listen("NailShapeChanged", [this](engine::EventCustom* event) { nailShapeChangedCall(event); });
}

void CopyDrawNail::releaseListener() { nail_listeners::releaseAll(_listeners); }

// The nails are handed out and the marks redrawn before the dialog appears, so it opens on the
// current state. The event carries nothing that is read, hence the null default.
void CopyDrawNail::show(engine::EventCustom*) {
    if (!_dialog) return;
    engine::Director::getInstance()->getEventDispatcher()->dispatchTypedCustomEvent("AllHand2CopyHand", &_nails);
    refreshSelectdState();
    _dialog->show(KXModalDialogAnimationBackOut, true);
    // Forgets an apply from the previous opening. Left true, a later cancel would leave the
    // single-finger page as if a copy had been made.
    _copied = false;
}

void CopyDrawNail::hide() {
    if (_dialog) _dialog->close(KXModalDialogAnimationBackOut);
}

void CopyDrawNail::refreshSelectdState() {
    // Without a model no index matches -1, so no mark is hidden. The edited finger's mark still
    // gets its picture refreshed, merely unseen.
    const int editing = _model ? _model->getFingerNum() : -1;
    for (int i = 0; i < 5; ++i) {
        refreshSelectedItem(i);
        if (ZQSprite* mark = _selected[size_t(i)]) mark->setVisible(i != editing);
    }
}

void CopyDrawNail::refreshSelectedItem(int finger) {
    // The index can come straight from event data, so it is checked before it reaches the arrays.
    if (finger < 0 || finger > 4) return;
    ZQSprite* mark = _selected[size_t(finger)];
    if (!mark || !_model) return;
    mark->loadSpriteTexture(_model->isSelectedInCopyLayer(finger) ? kSelectedPicture : kSelectPicture, false, true);
}

void CopyDrawNail::itemSelectedCall(engine::EventCustom* event) {
    // An event without a usable int is ignored.
    if (const int* finger = event->getUserDataAs<int>()) refreshSelectedItem(*finger);
}

void CopyDrawNail::skinChangedCall(engine::EventCustom*) {
    if (!_copyHand || !_model) return;
    char file[96];
    std::snprintf(file, sizeof file, "%s%02d.png", kHandFolder, _model->getSkin());
    _copyHand->loadSpriteTexture(file, false, true);
}

void CopyDrawNail::nailShapeChangedCall(engine::EventCustom*) {
    if (!_model) return;
    char file[96];
    std::snprintf(file, sizeof file, "%s%03d.png", kNailFolder, _model->getNailShape());
    for (ZQSprite* nail : _nails) {
        if (nail) nail->loadSpriteTexture(file, false, true);
    }
}

// Runs once the close animation is done, whichever button started it. The mask is emptied in both
// cases so that the next opening starts with no finger chosen. What follows the _copied check
// happens after an apply only, so closing or cancelling leaves the user on the same page.
void CopyDrawNail::dialogCloseCall(KXModalDialog*) {
    if (_model) {
        for (int i = 0; i < 5; ++i) _model->setSelectedStateInCopyLayer(i, false);
    }
    engine::Director::getInstance()->getEventDispatcher()->dispatchTypedCustomEvent("CopyCopyLayerBack", &_nails);
    if (!_copied) return;
    dispatch("RotateHandBack");
    dispatch("HideNailControllerBar");
    if (_singleLayer) _singleLayer->setVisible(false);
}

ZQBase* CopyDrawNail::getSelectBtn(int finger) const {
    // Checked while still signed: a negative index converted to size_t would become a huge one.
    if (finger < 0 || finger > 4) return nullptr;
    return _selected[size_t(finger)];
}

// Looked up afresh at each call, and unlike sprite() it does not log when the button is missing.
ZQBase* CopyDrawNail::getApplyBtn() const {
    return _copyLayer ? ZQBase::convertToZQBase(Utils4Me::getChildByName(_copyLayer, "button_apply")) : nullptr;
}
