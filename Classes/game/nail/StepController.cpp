/*
 * Plays the nail editor's changes back, newest first. An undo runs from popStep into the step's
 * call operator, which hands the old value to an event listener or writes it straight to the
 * sprite. Event data points at locals or at sprites a step holds, so a listener has to copy a
 * value it wants to keep. The stack also reports to the undo buttons when it gains its first step
 * or runs empty.
 */
#include "game/nail/StepController.h"

#include "engine/scene/Director.h"
#include "engine/events/EventDispatcher.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"

namespace {

// Typed user data, so that listeners can read it checked (getUserDataAs).
template <typename T>
void dispatch(const char* name, T* data) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchTypedCustomEvent(name, data);
}

// A bare nullptr gives the template nothing to deduce T from, so events without data need this
// overload.
void dispatch(const char* name, std::nullptr_t) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, nullptr);
}

void dispatchUndoButtonState(bool canClick) {
    dispatch("UndoBtnCanClickedListen", &canClick);
}

}  // namespace

NailPolishNormalStepController::NailPolishNormalStepController(std::string previousPolish)
    : _previousPolish(std::move(previousPolish)) {}

void NailPolishNormalStepController::operator()() {
    std::string polish = _previousPolish;
    dispatch("NailPilishNormalStepBackListener", &polish);
}

PatternStepController::PatternStepController(const AnyValue& previous, int changeType)
    : _previous(previous), _changeType(changeType) {}

void PatternStepController::operator()() {
    if (_changeType == PatternId || _changeType == PatternColorId) {
        std::string id = _previous.asString();
        dispatch(_changeType == PatternId ? "PatternIdModelChange" : "PatternColorModelChange", &id);
        return;
    }
    float scale = _previous.asFloat();
    dispatch("PatternPercentModelChange", &scale);
}

StickerAndJewelryStepController::StickerAndJewelryStepController(int goodsType, int changeType, ZQSprite* sprite,
                                                                 float a, float b)
    : _goodsType(goodsType), _changeType(changeType), _sprite(sprite), _a(a), _b(b) {
    if (_sprite != nullptr) _sprite->retain();
}

StickerAndJewelryStepController::~StickerAndJewelryStepController() {
    if (_sprite != nullptr) _sprite->release();
}

// A null sprite or an unknown kind changes nothing, yet "NailSelectedBoxHide" still goes out. For
// kind 3 with a = 1.5 and b = 30 the sprite returns to scale 1.5 and rotation 30.
void StickerAndJewelryStepController::operator()() {
    if (_sprite == nullptr) {
        game_log::warn("StickerAndJewelryStepController", "step without a sprite, nothing to undo");
    } else if (_changeType == Moved) {
        _sprite->setPosition(_a, _b);
    } else if (_changeType == ScaledAndRotated) {
        _sprite->setScale(_a);
        _sprite->setRotation(_b);
    } else if (_changeType == Removed) {
        dispatch("StickerOrJewelryModelDelete", _sprite);
    } else if (_changeType == Added) {
        dispatch("StickerOrJewelryModelAdd", _sprite);
    }
    dispatch("NailSelectedBoxHide", nullptr);
}

void StepController::pushStep(const std::shared_ptr<StepControllerBase>& step) {
    if (!step) return;
    _steps.push_back(step);
    // Only the change from 0 to 1 steps is reported; a push from 1 to 2 leaves the buttons as they
    // are.
    if (_steps.size() == 1) dispatchUndoButtonState(true);
}

void StepController::popStep() {
    if (_steps.empty()) {
        game_log::warn("StepController::popStep", "no step to undo");
        return;
    }
    // The step stays on the stack (and alive) while it undoes itself.
    (*_steps.back())();
    // This drops whatever is last, so nothing called by the undo may push or clear: a step pushed
    // meanwhile would go instead of the undone one.
    _steps.pop_back();
    if (_steps.empty()) dispatchUndoButtonState(false);
}

void StepController::clear() {
    _steps.clear();
    dispatchUndoButtonState(false);
}
