#pragma once
// The nail editor's undo stack and its steps. Every change of the single-finger editor (polish,
// pattern id, pattern colour, pattern scale; adding, removing, moving, scaling or rotating a
// sticker or jewel) records a step that knows how to take the change back. A step undoes
// itself by dispatching a named custom event that the design model or a view answers with a
// change that records no new step (user data valid during the dispatch only), or, for a move,
// scale or rotation, by setting the sprite back itself.
//
// "UndoBtnCanClickedListen" (bool) tells the undo buttons whether they can be used: true when
// the stack goes from empty to one step, false when a pop empties it and on every clear (also
// of an empty stack). Steps do not record a finger: an undo acts on the finger being edited.
//
// One stack per nail scene, main thread only; there is no cap on its size.
#include "utils/AnyValue.h"

#include <memory>
#include <string>
#include <vector>

class ZQSprite;

class StepControllerBase {
public:
    virtual ~StepControllerBase() = default;
    // Applies the undo.
    virtual void operator()() = 0;
};

// Undoes a polish change: dispatches "NailPilishNormalStepBackListener" with the previous
// polish id (std::string).
class NailPolishNormalStepController : public StepControllerBase {
public:
    explicit NailPolishNormalStepController(std::string previousPolish);
    void operator()() override;

private:
    std::string _previousPolish;
};

// Undoes a pattern change: kind 0 dispatches "PatternIdModelChange" and kind 1
// "PatternColorModelChange", each with the previous id (std::string); any other kind
// dispatches "PatternPercentModelChange" with the previous scale (float).
class PatternStepController : public StepControllerBase {
public:
    enum ChangeType { PatternId = 0, PatternColorId = 1, PatternScale = 2 };

    PatternStepController(const AnyValue& previous, int changeType);
    void operator()() override;

private:
    AnyValue _previous;
    int _changeType;
};

// Undoes a change of a sticker or jewel sprite, which the step holds one reference to for its
// life (a removed sprite stays alive so that its removal can be undone with the same sprite).
// Kind 0 (added) dispatches "StickerOrJewelryModelAdd" and kind 1 (removed)
// "StickerOrJewelryModelDelete", each with the sprite (ZQSprite); kind 2 (moved) sets the
// position back to (a, b), kind 3 (scaled and rotated) the scale to a and the rotation to b.
// Every kind then dispatches "NailSelectedBoxHide" without user data. The goods kind is kept
// for the record and not used when undoing.
class StickerAndJewelryStepController : public StepControllerBase {
public:
    enum GoodsType { Sticker = 0, Jewelry = 1 };
    enum ChangeType { Added = 0, Removed = 1, Moved = 2, ScaledAndRotated = 3 };

    StickerAndJewelryStepController(int goodsType, int changeType, ZQSprite* sprite, float a, float b);
    ~StickerAndJewelryStepController() override;
    StickerAndJewelryStepController(const StickerAndJewelryStepController&) = delete;
    StickerAndJewelryStepController& operator=(const StickerAndJewelryStepController&) = delete;
    void operator()() override;

    int getGoodsType() const { return _goodsType; }
    int getChangeType() const { return _changeType; }
    ZQSprite* getSprite() const { return _sprite; }

private:
    int _goodsType;
    int _changeType;
    ZQSprite* _sprite;
    float _a;
    float _b;
};

class StepController {
public:
    // Appends the step (the stack shares its ownership).
    void pushStep(const std::shared_ptr<StepControllerBase>& step);
    // Undoes the newest step while it is still on the stack, then drops it. On an empty stack
    // it does nothing (the undo buttons test empty() first).
    void popStep();
    bool empty() const { return _steps.empty(); }
    size_t size() const { return _steps.size(); }
    // The step an undo would take next; null on an empty stack.
    const StepControllerBase* newest() const { return _steps.empty() ? nullptr : _steps.back().get(); }
    // Drops every step.
    void clear();

private:
    std::vector<std::shared_ptr<StepControllerBase>> _steps;
};
