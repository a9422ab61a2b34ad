#pragma once
// The overlay of one tutorial step (GuideModel puts it on the current scene at depth 4): a
// dark layer of the step's "transparency" per cent with a hole cut through the stencil
// over the target's world box (no hole when the target is the whole screen), the talk bubble
// with the step's "note" and "portrait" placed "notePos" points from the target's centre and
// kept on screen, the pointer of "haveHand" (1 the "Hint" hand, 3 the "Drag" hand, both turned
// by "fingerRotate"; 2 a pulsing frame round the target; 0 and 2 show the bubble's tap hint)
// and, for a guide that allows it, a skip button.
//
// Taps: with "clickType" 1 a tap inside the hole reaches the target itself and then
// completes the step (a drag step, "haveHand" 3, is completed by its owner); with any other
// value the overlay takes every tap and passes one inside the target to the target's click
// handler, with a touch record of a tap at the target's centre, then completes the step.
// The whole-screen target completes on any tap.
//
// The overlay holds a reference on its target and follows its world box every frame; when
// the target leaves the stage, the overlay tells the tutorial (GuideModel::onTargetLost), which
// marks the step not shown so that find() retries it. The overlay shows after the step's
// "delayTime"; until then it is hidden and takes no tap.
// Main thread only.
#include "framework/widgets/ZQLayer.h"

#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"

#include <string>

namespace engine {
class ClippingNode;
class EventListenerTouchOneByOne;
class Label;
class LayerColor;
}  // namespace engine
class GuideStep;
class ZQLayerJsonEx;

class GuideMaskView : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/NailGuide.json";
    static constexpr const char* kHintSkeleton = "game/skeleton/UI_Guide_Hint/UI_Guide_Hint";
    static constexpr const char* kDragSkeleton = "game/skeleton/UI_Guide_Drag/UI_Guide_Drag";
    // Space kept between the bubble and the screen's edges, in points.
    static constexpr float kBubbleMargin = 8.0f;

    // A null target means the whole screen. Null when the layout does not load.
    static GuideMaskView* create(const GuideStep& step, ZQBase* target, bool skippable);

    bool initMask(const GuideStep& step, ZQBase* target, bool skippable);
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Taken off the scene (the tutorial's step ended or paused).
    void dismiss();

    const std::string& getStepId() const { return _stepId; }
    int getClickType() const { return _clickType; }
    int getHandType() const { return _handType; }
    bool isWholeScreen() const { return !_target; }
    bool isShowingNow() const { return isVisible(); }
    // The hole (the target's area) in world space; the window for the whole screen.
    const engine::Rect& getHole() const { return _hole; }
    engine::Node* getTargetNode() const { return _target.get(); }
    engine::Node* getBubble() const { return _bubble; }
    engine::Node* getPointer() const { return _pointer; }
    engine::Node* getSkipButton() const { return _skip; }
    engine::LayerColor* getDarkLayer() const { return _dark; }
    bool hasTalkHead() const { return _portrait != nullptr; }
    engine::Vec2 getTalkHeadWorldPos() const;

    // The tap a "clickType" other than 1 takes, at a world point.
    void onMaskTapped(const engine::Vec2& world);

private:
    void followTarget();
    void placeBubble();
    void placePointer();
    void forwardTapToTarget();
    void completeFromTap();
    void tapThrough(const engine::Vec2& begin, const engine::Vec2& end);

    std::string _stepId;
    int _clickType = 0;
    int _handType = 0;
    float _fingerRotate = 0;
    float _bubbleOffset = 0;
    float _delay = 0;
    bool _skippable = false;
    bool _lost = false;
    engine::RefPtr<engine::Node> _target;
    ZQBase* _targetBase = nullptr;
    engine::Rect _hole;
    engine::ClippingNode* _clip = nullptr;
    engine::LayerColor* _dark = nullptr;
    engine::LayerColor* _stencil = nullptr;
    ZQLayerJsonEx* _layout = nullptr;
    engine::Node* _bubble = nullptr;
    engine::Node* _portrait = nullptr;
    engine::Node* _frame = nullptr;
    engine::Node* _pointer = nullptr;
    engine::Node* _skip = nullptr;
    engine::EventListenerTouchOneByOne* _holeListener = nullptr;
    engine::Vec2 _holeTouchStart;
};
