/*
 * Darkens the window around a hole over the tutorial's target, places the bubble and pointer by
 * it, and turns taps into step completion. initMask builds everything from the step, and update
 * re-reads the target's rectangle each frame so the overlay follows it or reports it lost. Taps
 * take one of three routes: without a target any tap completes the step; with clickType 1 the
 * touch reaches the target through the hole while a listener watches; otherwise the overlay calls
 * the target's click handler itself. Each route asks GuideModel to complete the step only while
 * this overlay and its step are still current.
 */
#include "game/guide/GuideMaskView.h"

#include "config/GuideTables.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/skeleton/ZQSkeletonAnimation.h"
#include "framework/touch/ZQTouchEvent.h"
#include "game/common/DialogLayout.h"
#include "game/guide/GuideModel.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

namespace {
// Longest distance between touch start and end that still counts as a tap in tapThrough.
constexpr float kClickDistance = 15.0f;
constexpr int kPulseTag = 7401;
constexpr float kNoteWidth = 400.0f;

GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
}  // namespace

GuideMaskView* GuideMaskView::create(const GuideStep& step, ZQBase* target, bool skippable) {
    auto* view = new GuideMaskView();
    if (!view->initMask(step, target, skippable)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GuideMaskView::initMask(const GuideStep& step, ZQBase* target, bool skippable) {
    if (!ZQLayer::init()) return false;
    _stepId = step.Key;
    _clickType = step.clickType;
    _handType = step.haveHand;
    _fingerRotate = static_cast<float>(step.fingerRotate);
    _bubbleOffset = step.bubbleOffset();
    _delay = std::max(0.0f, step.delaySeconds());
    _skippable = skippable;
    // The whole-screen step drops its target even when one is given, so no hole is cut and a tap
    // anywhere completes it.
    if (target && step.Key != GuideModel::kWholeScreenStep) {
        _targetBase = target;
        _target = target->nodeInstance();
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(win);
    _hole = engine::Rect(0, 0, win.width, win.height);

    // The dark layer, clipped outside the hole.
    const float opacity = std::clamp(step.maskOpacity(), 0.0f, 1.0f);
    // The opacity is clamped first, so the product fits a byte: 0.5 gives 127.5, rounded to 128.
    _dark = engine::LayerColor::create(engine::Color4B(0, 0, 0, static_cast<uint8_t>(std::lround(opacity * 255))),
                                       win.width, win.height);
    _clip = engine::ClippingNode::create();
    // Inverted clipping draws the dark layer outside the stencil, so the stencil's shape is the
    // hole.
    _clip->setInverted(true);
    if (_target) {
        _stencil = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), 1, 1);
        _clip->setStencil(_stencil);
    }
    _clip->addChild(_dark);
    addChild(_clip, 0);

    _layout = ZQLayerJsonEx::create(kLayout);
    if (!_layout) {
        engine::log::error("the tutorial overlay's layout %s does not load", kLayout);
        return false;
    }
    addChild(_layout, 1);
    _bubble = _layout->getSubNode("bubble");
    _frame = _layout->getSubNode("frame");
    _skip = _layout->getSubNode("button_skip");
    if (_bubble) {
        engine::Label* note = dialog_layout::childLabel(_bubble, "text_note", kLayout);
        if (note) {
            // Wrapped inside the bubble, right of the portrait.
            note->setDimensions(kNoteWidth / std::max(0.1f, std::fabs(note->getScaleX())), 0);
            note->setString(step.note);
        }
        _bubble->setVisible(!step.note.empty());
        // The tap hint appears for the hand types that load no pointer skeleton; types 1 and 3
        // have one.
        if (engine::Node* tap = _bubble->getChildByName("text_tap")) tap->setVisible(_handType == 0 || _handType == 2);
        engine::Node* portrait = _bubble->getChildByName("portrait");
        if (portrait && !step.portrait.empty() && !step.note.empty()) {
            if (auto* picture = dynamic_cast<engine::Sprite*>(portrait)) {
                if (engine::Sprite* face = engine::Sprite::create(step.portrait)) {
                    picture->setTexture(face->getTexture());
                    picture->setTextureRect(face->getTextureRect());
                }
            }
            // Remembered even if the face picture fails to load, since getTalkHeadWorldPos needs
            // just the node's position.
            _portrait = portrait;
        } else if (portrait) {
            portrait->setVisible(false);
        }
    }
    if (_frame) _frame->setVisible(_handType == 2 && _target);
    if (_handType == 1 || _handType == 3) {
        _pointer = ZQSkeletonAnimation::createWithFile(_handType == 1 ? kHintSkeleton : kDragSkeleton);
        if (auto* hand = dynamic_cast<ZQSkeletonAnimation*>(_pointer)) {
            hand->playAnimation(_handType == 1 ? "Hint" : "Drag", true);
            hand->setRotation(_fingerRotate);
            _layout->addChild(hand, 10);
        } else {
            engine::log::warn("the tutorial pointer's skeleton does not load");
        }
    }
    if (_skip) {
        _skip->setVisible(_skippable);
        if (ZQBase* button = dialog_layout::bindClick(_layout, "button_skip", [](engine::Node*, ZQTouchEvent*) {
                guide().skipGuide();
            })) {
            button->setClickAble(_skippable);
        }
    }

    // The overlay's own taps: everywhere but the hole with clickType 1, everywhere otherwise.
    setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), true);
    setOnClick([this](engine::Node*, ZQTouchEvent* event) {
        if (!event || !event->touch) return;
        onMaskTapped(event->touch->getLocation());
    });
    noClickMoveEffect();
    // Placed once here, because update is not scheduled until onEnter.
    followTarget();
    // A delayed overlay starts hidden, and both tap handlers ignore taps while it is; onEnter
    // starts the timer that shows it.
    setVisible(_delay <= 0.0f);
    return true;
}

void GuideMaskView::onEnter() {
    ZQLayer::onEnter();
    // Needed just for clickType 1, where the target takes the touch itself and the overlay's own
    // click handler does nothing. The null check avoids a second listener.
    if (_clickType == 1 && _target && !_holeListener) {
        // Sees a tap through the hole before the target does, without taking it.
        _holeListener = engine::EventListenerTouchOneByOne::create();
        _holeListener->setSwallowTouches(false);
        _holeListener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
            // Returning false drops the touch, so onTouchEnded runs only for touches that began
            // inside the hole of a visible overlay.
            if (!isVisible() || !_hole.containsPoint(touch->getLocation())) return false;
            _holeTouchStart = touch->getLocation();
            return true;
        };
        _holeListener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
            tapThrough(_holeTouchStart, touch->getLocation());
        };
        // Our own reference keeps the pointer valid until onExit has removed and released it.
        _holeListener->retain();
        // A negative fixed priority is served ahead of the scene-graph listeners.
        dispatcher()->addEventListenerWithFixedPriority(_holeListener, -1);
    }
    if (_delay > 0.0f && !isVisible()) {
        runAction(engine::Sequence::create(engine::DelayTime::create(_delay),
                                           engine::CallFunc::create([this] { setVisible(true); })));
    }
    scheduleUpdate();
}

void GuideMaskView::onExit() {
    unscheduleUpdate();
    if (_holeListener) {
        dispatcher()->removeEventListener(_holeListener);
        _holeListener->release();
        _holeListener = nullptr;
    }
    ZQLayer::onExit();
}

void GuideMaskView::dismiss() {
    // Also stops a pending delay, which would otherwise still make the overlay visible.
    stopAllActions();
    if (getParent()) removeFromParent();
}

void GuideMaskView::update(float) {
    if (_lost) return;
    if (_target && !_target->isRunning()) {
        // Set before the model is told, so the loss is reported once and later frames and taps do
        // nothing.
        _lost = true;
        // The tutorial drops this overlay (and may free it): nothing of it is touched after.
        engine::RefPtr<GuideMaskView> keep(this);
        guide().onTargetLost(this);
        return;
    }
    followTarget();
}

void GuideMaskView::followTarget() {
    const engine::Size win = getContentSize();
    if (_target && _targetBase) {
        // The hole stays in world coordinates because taps are tested against it there; the
        // stencil and the hollow touch area need the origin in the overlay's own space.
        _hole = _targetBase->getContentRectInWorld();
        const engine::Vec2 origin = convertToNodeSpace(_hole.origin);
        if (_stencil) {
            _stencil->setPosition(origin);
            _stencil->setContentSize(_hole.size);
        }
        if (_clickType == 1) setCustomizeHollowTouchRect(engine::Rect(origin.x, origin.y, _hole.size.width, _hole.size.height));
    } else {
        _hole = engine::Rect(0, 0, win.width, win.height);
    }
    placeBubble();
    placePointer();
}

void GuideMaskView::placeBubble() {
    if (!_bubble || !_bubble->isVisible()) return;
    const engine::Size win = getContentSize();
    const engine::Size size(_bubble->getContentSize().width * std::fabs(_bubble->getScaleX()),
                            _bubble->getContentSize().height * std::fabs(_bubble->getScaleY()));
    const engine::Vec2 anchor = _bubble->getAnchorPoint();
    // The bubble is positioned in the layout's space, so the hole's world centre is converted
    // first.
    const engine::Vec2 centre = _layout->convertToNodeSpace(engine::Vec2(_hole.getMidX(), _hole.getMidY()));
    float y = centre.y + _bubbleOffset;
    // Kept inside the screen, whatever the offset.
    const float lowest = kBubbleMargin + size.height * anchor.y;
    const float highest = win.height - kBubbleMargin - size.height * (1 - anchor.y);
    // With limits 100 and 500, a y of 550 becomes 500. std::clamp requires ordered limits, so a
    // bubble too tall for the window goes to mid-height instead.
    y = lowest <= highest ? std::clamp(y, lowest, highest) : win.height / 2;
    _bubble->setPosition(engine::Vec2(win.width / 2, y));
}

void GuideMaskView::placePointer() {
    const engine::Vec2 centre = _layout->convertToNodeSpace(engine::Vec2(_hole.getMidX(), _hole.getMidY()));
    if (_pointer) _pointer->setPosition(centre);
    if (_frame && _frame->isVisible()) {
        _frame->setPosition(centre);
        const engine::Size frame = _frame->getContentSize();
        // Sized only when no pulse is running, because this is called every frame and would
        // otherwise reset the scale and stack up actions. The position above still follows the
        // target, but the size stays as it was when the pulse began.
        if (frame.width > 0 && frame.height > 0 && !_frame->getActionByTag(kPulseTag)) {
            // The frame is 16 units larger than the hole: a 184-wide hole and a 100-wide frame
            // give scale 2, which pulses up to 2.16.
            _frame->setScaleX((_hole.size.width + 16) / frame.width);
            _frame->setScaleY((_hole.size.height + 16) / frame.height);
            const float sx = _frame->getScaleX(), sy = _frame->getScaleY();
            engine::Action* pulse = engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(0.4f, sx * 1.08f, sy * 1.08f), engine::ScaleTo::create(0.4f, sx, sy)));
            pulse->setTag(kPulseTag);
            _frame->runAction(pulse);
        }
    }
}

engine::Vec2 GuideMaskView::getTalkHeadWorldPos() const {
    // The portrait's position is relative to its parent, so the parent converts it; without a
    // portrait the result is the zero point.
    return _portrait && _portrait->getParent() ? _portrait->getParent()->convertToWorldSpace(_portrait->getPosition())
                                               : engine::Vec2();
}

void GuideMaskView::onMaskTapped(const engine::Vec2& world) {
    if (!isVisible() || _lost) return;
    if (!_target) {
        completeFromTap();
        return;
    }
    // With a target, taps outside the hole have no effect.
    if (!_hole.containsPoint(world)) return;
    if (_clickType == 1) return;  // the target takes it through the hole
    forwardTapToTarget();
}

void GuideMaskView::forwardTapToTarget() {
    // Both references guard the rest of this call, as the click handler or the model may drop the
    // overlay or the target.
    engine::RefPtr<GuideMaskView> keep(this);
    engine::RefPtr<engine::Node> target = _target;
    // The target may have left the scene since the last update, so it is checked again before its
    // handler is called.
    if (!target || !target->isRunning() || !_targetBase) {
        _lost = true;
        guide().onTargetLost(this);
        return;
    }
    // The handler gets what a real tap at the target's centre would give it.
    ZQTouchEvent event;
    const engine::Vec2 centre(_hole.getMidX(), _hole.getMidY());
    // The event carries the position in the target's parent space, or the world position when
    // there is no parent.
    const engine::Vec2 local = target->getParent() ? target->getParent()->convertToNodeSpace(centre) : centre;
    event.x = local.x;
    event.y = local.y;
    event.base = _targetBase;
    _targetBase->setIsClick(true);
    const std::string stepId = _stepId;
    // Off the screen first: a handler that captures the screen (the settings panel's blur)
    // must not find the overlay in it.
    setVisible(false);
    _targetBase->doEventClick(target.get(), &event);
    // The handler may have completed the step itself, or ended the guide.
    if (guide().getGuideMaskView() == this && guide().getCurStepId() == stepId) guide().completeStep();
}

void GuideMaskView::completeFromTap() {
    engine::RefPtr<GuideMaskView> keep(this);
    if (guide().getGuideMaskView() == this && guide().getCurStepId() == _stepId) guide().completeStep();
}

void GuideMaskView::tapThrough(const engine::Vec2& begin, const engine::Vec2& end) {
    // Hand type 3, the drag pointer, is not completed by a tap here.
    if (_handType == 3 || _lost) return;
    // A move from (0, 0) to (9, 12) is exactly 15 and passes; (12, 12) is about 17 and does not.
    // The end must also lie inside the hole.
    if (begin.distance(end) > kClickDistance || !_hole.containsPoint(end)) return;
    // Completed once the target has had the tap (the listeners after this one run first).
    GuideMaskView* self = this;
    // The lambda compares the overlay's address but never dereferences it, so the overlay may be
    // gone by the time it runs; the copied id ties the completion to this step.
    const std::string stepId = _stepId;
    // Interval, repeat and delay are all 0, so it runs once, on a coming scheduler pass. It is
    // keyed to the model, so removing the overlay does not cancel it.
    engine::Director::getInstance()->getScheduler()->schedule(
        [self, stepId](float) {
            GuideModel& model = guide();
            if (model.getGuideMaskView() == self && model.getCurStepId() == stepId) model.completeStep();
        },
        &guide(), 0, 0, 0, false, "GuideMaskView.tapThrough");
}
