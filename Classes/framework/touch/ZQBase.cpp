// The touch core of ZQBase: listeners, began / moved / ended, two fingers, containment and
// touches ended by code.
#include "framework/touch/ZQBase.h"

#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"

#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/View.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

using engine::Node;
using engine::Touch;
using engine::Vec2;

namespace {

const char* const kStartedEvent = "_kxGetFreeStartedZQBase";
// A drag turns when a step exceeds this (points, world space).
constexpr float kDirectionStep = 20.0f;
// Half the minimum keeps now - _lastClickTime from overflowing while the gap stays huge, so a
// node's first click cannot count as a double click.
constexpr long long kNoClickYet = LLONG_MIN / 2;

void notify(const ZQBase::TouchCallback& callback, Node* node, ZQTouchEvent* event) {
    if (callback) callback(node, event);
}

long long nowMs() { return engine::Clock::instance().monotonicMs(); }

// Keeps the node alive while its own touch code runs: a callback may remove it (a dialog's
// close button removes the dialog), and the rest of the touch handling still reads it.
using Held = engine::RefPtr<Node>;

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

// Brings a scale's magnitude into [low, high], keeping its sign.
float clampMagnitude(float scale, float low, float high) {
    // A mirrored node has a negative scale and must stay mirrored: -3 limited to 0.5..2 becomes
    // -2.
    const float magnitude = std::min(std::max(std::fabs(scale), low), high);
    return scale < 0 ? -magnitude : magnitude;
}

}  // namespace

// Shared by all ZQBase objects: the id of the touch last claimed by one of them, or -1. Nodes with
// _touchOneNodeOnce refuse other fingers while it is set.
int ZQBase::globalMovingTouchId = -1;
int ZQBase::s_endTouchCounter = 0;
const engine::Color3B ZQBase::kEffectGrey(166, 166, 166);
const ZQBase::Rare ZQBase::kNoRare;

ZQBase::ZQBase() : _lastClickTime(kNoClickYet), _effectColor(kEffectGrey) {}

// Everything that points at this object is undone here. A global touch id left behind would make
// other nodes refuse touches, and both the scheduled ends and the listeners hold this pointer.
ZQBase::~ZQBase() {
    followNode(nullptr);
    if (_trackedTouchId != -1 && _trackedTouchId == globalMovingTouchId) globalMovingTouchId = -1;
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    removeTouchEventListener();
    if (_userRef) _userRef->release();
}

// ZQBase is not a Node itself but sits beside one in the same object, hence the dynamic_cast. It
// cannot succeed in the ZQBase constructor, where the derived object does not exist yet, so it is
// done on first use and kept.
Node* ZQBase::nodeInstance() const {
    if (!_node) _node = dynamic_cast<Node*>(const_cast<ZQBase*>(this));
    return _node;
}

// Every ZQBase (a ZQNode, a ZQSkeletonAnimation) attaches itself as its node's extension.
ZQBase* ZQBase::convertToZQBase(Node* node) { return node ? static_cast<ZQBase*>(node->getExtension()) : nullptr; }

int ZQBase::nodeZQInstanceType(Node* node) {
    const ZQBase* base = convertToZQBase(node);
    return base ? base->zqInstanceType() : kInstanceNone;
}

// ---------------------------------------------------------------- hooks

bool ZQBase::doEventTouchAble(Node* node, ZQTouchEvent* event) {
    // Without a query the touch is accepted.
    const TouchQuery& query = rareView().onTouchAble;
    return query ? query(node, event) : true;
}

void ZQBase::doEventClick(Node* node, ZQTouchEvent* event) { notify(rareView().onClick, node, event); }

void ZQBase::doEventDblClick(Node* node, ZQTouchEvent* event) { notify(rareView().onDoubleClick, node, event); }

bool ZQBase::doEventWillMoveTo(Node* node, ZQTouchEvent* event) {
    // Without a query the move is allowed.
    const TouchQuery& query = rareView().onWillMoveTo;
    return query ? query(node, event) : true;
}

void ZQBase::doEventMoving(Node* node, ZQTouchEvent* event) { notify(rareView().onMoving, node, event); }

void ZQBase::doEventMoveEnded(Node* node, ZQTouchEvent* event) { notify(rareView().onMoveEnded, node, event); }

void ZQBase::doEventSelected(Node* node, bool selected) {
    if (const SelectedCallback& callback = rareView().onSelected) callback(node, selected);
}

void ZQBase::doEventTouchEnded(Node* node, ZQTouchEvent* event) { notify(rareView().onTouchEnded, node, event); }

void ZQBase::doEventTouchCancelled(Node* node, ZQTouchEvent* event) { notify(rareView().onTouchCancelled, node, event); }

// Listeners are tied to being in the scene: added on enter according to the flags at that moment,
// removed on exit.
void ZQBase::doOnEnter() { autoAddTouchEventListener(); }

void ZQBase::doOnExit() {
    // The touch cannot go on outside the scene, listeners or not.
    resetVariable();
    if (_autoRegister) removeTouchEventListener();
}

// ---------------------------------------------------------------- callbacks and flags

// A callback set to nothing on a node without its rare part leaves the part unmade.
void ZQBase::setOnClick(const TouchCallback& callback) {
    if (callback || _rare) rare().onClick = callback;
    // The flag follows both callbacks together: clearing the click callback leaves the node
    // clickable while a double-click callback remains. It also overrides an earlier setClickAble.
    setClickAble(rareView().onClick || rareView().onDoubleClick);
}

void ZQBase::setOnDoubleClick(const TouchCallback& callback) {
    if (callback || _rare) rare().onDoubleClick = callback;
    setClickAble(rareView().onClick || rareView().onDoubleClick);
}

void ZQBase::setOnTouchAble(const TouchQuery& callback) {
    if (callback || _rare) rare().onTouchAble = callback;
}

void ZQBase::setOnWillMoveTo(const TouchQuery& callback) {
    if (callback || _rare) rare().onWillMoveTo = callback;
    // Any one of the three move callbacks keeps the node movable; clearing the last one turns
    // dragging off, even if setMoveAble had turned it on.
    setMoveAble(rareView().onMoving || rareView().onWillMoveTo || rareView().onMoveEnded);
}

void ZQBase::setOnMoving(const TouchCallback& callback) {
    if (callback || _rare) rare().onMoving = callback;
    setMoveAble(rareView().onMoving || rareView().onWillMoveTo || rareView().onMoveEnded);
}

void ZQBase::setOnMoveEnded(const TouchCallback& callback) {
    if (callback || _rare) rare().onMoveEnded = callback;
    setMoveAble(rareView().onMoving || rareView().onWillMoveTo || rareView().onMoveEnded);
}

void ZQBase::setOnTouchEnded(const TouchCallback& callback) {
    if (callback || _rare) rare().onTouchEnded = callback;
}

void ZQBase::setOnTouchCancelled(const TouchCallback& callback) {
    if (callback || _rare) rare().onTouchCancelled = callback;
}

void ZQBase::setOnSelected(const SelectedCallback& callback) {
    if (callback || _rare) rare().onSelected = callback;
}

void ZQBase::setUserString(const std::string& text) {
    if (text.empty() && !_rare) return;
    // A refill mostly gives the text the node holds.
    std::string& held = rare().userString;
    if (held != text) held = text;
}

// Made on first use, so nodes without callbacks or a user string do not pay for it.
ZQBase::Rare& ZQBase::rare() {
    if (!_rare) _rare = std::make_unique<Rare>();
    return *_rare;
}

// A running node gets its listener at once; otherwise doOnEnter adds it later. Turning the flag
// off leaves the listener in place, and touchBegan turns touches away by the flag.
void ZQBase::setClickAble(bool on) {
    _clickAble = on;
    if (on && nodeInstance()->isRunning()) autoAddTouchEventListener();
}

void ZQBase::setMoveAble(bool on) {
    _moveAble = on;
    if (on && nodeInstance()->isRunning()) autoAddTouchEventListener();
}

// Two-finger handling starts only while the first finger is tracked, and that needs a node
// touchBegan accepts, so the click flag is set too. It comes after _zoomAble because setClickAble
// registers the listeners from the flags as they stand. Switching zoom off leaves the click flag
// on.
void ZQBase::setZoomAble(bool on, bool pivotAtFingers) {
    _zoomAble = on;
    if (!on) return;
    _pivotAtFingers = pivotAtFingers;
    setClickAble(true);
}

void ZQBase::setRotateAble(bool on, bool pivotAtFingers) {
    _rotateAble = on;
    if (!on) return;
    _pivotAtFingers = pivotAtFingers;
    setClickAble(true);
}

// 0 stands for scene-graph order, any other value for a fixed priority. With a fixed priority,
// listeners already registered are moved to the new value in place.
void ZQBase::setTouchPriority(int priority) {
    if (_touchPriority == 0) {
        // A listener registered in scene-graph order never switches to a fixed priority.
        if (!_oneByOneListener && !_allAtOnceListener) _touchPriority = priority;
        return;
    }
    _touchPriority = priority;
    if (_oneByOneListener) dispatcher()->setPriority(_oneByOneListener, priority);
    if (_allAtOnceListener) dispatcher()->setPriority(_allAtOnceListener, priority);
}

// A live listener is updated directly; one made later takes the stored flag in
// addTouchEventListener.
void ZQBase::setTouchSwallowsTouches(bool swallow) {
    if (swallow == _swallowTouches) return;
    _swallowTouches = swallow;
    if (_oneByOneListener) _oneByOneListener->setSwallowTouches(swallow);
}

void ZQBase::setCustomizeTouchRect(const engine::Rect& rect, bool inNodeSpace) {
    _customRectOn = true;
    _customTouchRect = rect;
    _customRectInNodeSpace = inNodeSpace;
}

void ZQBase::setCustomizeHollowTouchRect(const engine::Rect& rect) {
    _hollowRectOn = true;
    _hollowTouchRect = rect;
}

// Loops over a copy of the child list, so fn may add or remove children without upsetting the
// iteration. Children without a ZQBase are skipped, and so are their descendants.
void ZQBase::forEachZQChild(const std::function<void(ZQBase*)>& fn) const {
    const engine::Vector<Node*> children = nodeInstance()->getChildren();
    for (Node* child : children) {
        if (ZQBase* base = convertToZQBase(child)) fn(base);
    }
}

// Only stores the flag: listeners already registered stay, and the value counts at the next enter,
// exit or flag change.
void ZQBase::setAutoRegisterTouchEventListener(bool on, bool recursive) {
    _autoRegister = on;
    if (recursive) forEachZQChild([on](ZQBase* child) { child->setAutoRegisterTouchEventListener(on, true); });
}

// ---------------------------------------------------------------- listeners

void ZQBase::autoAddTouchEventListener() {
    if (_autoRegister) addTouchEventListener(_clickAble || _moveAble, _zoomAble || _rotateAble);
}

// This retain is paired with the release in removeTouchEventListener and keeps the stored pointer
// valid between the two.
void ZQBase::registerListener(engine::EventListener* listener) {
    listener->retain();
    if (_touchPriority != 0)
        dispatcher()->addEventListenerWithFixedPriority(listener, _touchPriority);
    else
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, nodeInstance());
}

template <typename R, typename... Args>
std::function<R(Args...)> ZQBase::guarded(R (ZQBase::*method)(Args...)) {
    // The handler holds a plain this, so the listener must be removed before the object dies, as
    // the destructor does. The reference taken inside lasts until the method has returned.
    return [this, method](Args... args) {
        const Held held(nodeInstance());
        return (this->*method)(args...);
    };
}

// Can be called repeatedly: a kind of listener that already exists is left alone, so raising
// another flag later adds just the missing one.
void ZQBase::addTouchEventListener(bool oneByOne, bool allAtOnce) {
    if (oneByOne && !_oneByOneListener) {
        _oneByOneListener = engine::EventListenerTouchOneByOne::create();
        _oneByOneListener->setSwallowTouches(_swallowTouches);
        _oneByOneListener->onTouchBegan = guarded(&ZQBase::touchBegan);
        _oneByOneListener->onTouchMoved = guarded(&ZQBase::touchMoved);
        _oneByOneListener->onTouchEnded = guarded(&ZQBase::touchEnded);
        _oneByOneListener->onTouchCancelled = guarded(&ZQBase::touchCancelled);
        registerListener(_oneByOneListener);
        // Goes along with the one-finger listener, since it has work only while a touch is
        // tracked.
        _startListener = dispatcher()->addCustomEventListener(
            kStartedEvent, [this](engine::EventCustom*) { onAdvertisementStarted(); });
        _startListener->retain();
    }
    if (allAtOnce && !_allAtOnceListener) {
        _allAtOnceListener = engine::EventListenerTouchAllAtOnce::create();
        _allAtOnceListener->onTouchesBegan = guarded(&ZQBase::touchesBegan);
        _allAtOnceListener->onTouchesMoved = guarded(&ZQBase::touchesMoved);
        _allAtOnceListener->onTouchesEnded = guarded(&ZQBase::touchesEnded);
        _allAtOnceListener->onTouchesCancelled = guarded(&ZQBase::touchesCancelled);
        registerListener(_allAtOnceListener);
    }
}

// The pointers are cleared at the end, which makes a second call harmless and lets
// addTouchEventListener register afresh.
void ZQBase::removeTouchEventListener() {
    engine::EventListener* listeners[] = {_startListener, _oneByOneListener, _allAtOnceListener};
    for (engine::EventListener* listener : listeners) {
        if (!listener) continue;
        dispatcher()->removeEventListener(listener);
        listener->release();
    }
    _startListener = nullptr;
    _oneByOneListener = nullptr;
    _allAtOnceListener = nullptr;
}

// ---------------------------------------------------------------- one finger

bool ZQBase::wantsPressFeedback() const {
    // A node shows a pressed look when it is clickable or movable and has either the matching
    // effect or a picture for the selected state.
    return (_clickAble && (_clickEffect || hasSelectedSuffix())) || (_moveAble && (_moveEffect || hasSelectedSuffix()));
}

// The global id is cleared only if this node's touch holds it; another node may have claimed a
// different finger since.
void ZQBase::releaseTrackedTouch() {
    if (_trackedTouchId != -1 && _trackedTouchId == globalMovingTouchId) globalMovingTouchId = -1;
    _touching = false;
    _trackedTouchId = -1;
    _pinching = false;
}

// A custom rectangle replaces the content rectangle, and the hollow one cuts a hole into it. With
// a 100 x 100 area at the origin and a 20 x 20 hole at (40, 40), a touch at (10, 10) counts and
// one at (50, 50) does not. The hole has no effect without a custom rectangle.
bool ZQBase::containsTouchLocation(Touch* touch) {
    Node* node = nodeInstance();
    if (_customRectOn) {
        const Vec2 point = _customRectInNodeSpace ? node->convertTouchToNodeSpace(touch) : touch->getLocation();
        return _customTouchRect.containsPoint(point) && !(_hollowRectOn && _hollowTouchRect.containsPoint(point));
    }
    return getContentRectInNode().containsPoint(node->convertTouchToNodeSpace(touch));
}

// The checks come first and change nothing, so a refused touch leaves the previous state alone.
// After them the whole state of the touch is set up, because newTouchEvent and every later handler
// measure against these start values.
bool ZQBase::touchBegan(Touch* touch, engine::Event*) {
    Node* node = nodeInstance();
    if (!(_clickAble || _moveAble) || !_enabled) return false;
    if (!_invisibleTouchAble && !ZQUtils::isVisibleInParent(node)) return false;
    // Only a different finger is refused; the same touch may still be taken by several nodes that
    // do not swallow it.
    if (globalMovingTouchId != -1 && globalMovingTouchId != touch->getID() && _touchOneNodeOnce) return false;
    if (_touching || _pinching) return false;
    if (!containsTouchLocation(touch)) return false;

    _trackedTouchId = _firstFingerId = touch->getID();
    _secondFingerId = -1;
    _touching = true;
    _endedByProgram = false;
    globalMovingTouchId = touch->getID();
    _nodeStartPosition = node->getPosition();
    Node* parent = node->getParent();
    // Kept in the parent's space because that is where the node's position lives, so differences
    // can be added to it directly. World points are kept next to it for click and direction
    // distances.
    _startPoint = _lastPoint = parent ? parent->convertTouchToNodeSpace(touch) : touch->getLocation();
    _startPointWorld = _lastPointWorld = _directionPoint = touch->getLocation();
    _largestOffsets = Vec2::ZERO;
    _touchStartTime = nowMs();
    _firstMovePending = true;
    _isClick = true;
    _previousFingerDistance = _previousFingerAngle = 0;

    std::unique_ptr<ZQTouchEvent> event(newTouchEvent(touch));
    const bool accepted = doEventTouchAble(node, event.get());
    // The callback may refuse the touch or end it itself. Either way tracking is dropped, so the
    // end handler later finds nothing to do; an accepted touch is still reported as claimed.
    if (!accepted || _endedByProgram) {
        releaseTrackedTouch();
        return accepted;
    }
    if (wantsPressFeedback()) setEffect(true);
    return true;
}

// Finds where a drag last turned. A step of +25 sets upwards, a following -10 is too small to
// change it, and -25 flips it and makes the previous point the new turning point. The first move
// only sets the directions. It must run before _lastPointWorld is advanced.
void ZQBase::trackDirection(const Vec2& world) {
    const float dy = world.y - _lastPointWorld.y;
    const float dx = world.x - _lastPointWorld.x;
    const bool upwards = dy > kDirectionStep ? true : dy < -kDirectionStep ? false : _lastUpwards;
    const bool rightwards = dx > kDirectionStep ? true : dx < -kDirectionStep ? false : _lastRightwards;
    if (!_firstMovePending && (upwards != _lastUpwards || rightwards != _lastRightwards)) {
        _directionPoint = _lastPointWorld;
    }
    _lastUpwards = upwards;
    _lastRightwards = rightwards;
    _firstMovePending = false;
}

// Relative mode adds the latest finger step to where the node is now, so position changes made by
// other code are kept. Otherwise the whole finger offset is added to the node's start: a node at
// 100 whose finger went from 10 to 30 lands at 120. A locked axis keeps its base value.
Vec2 ZQBase::dragTarget(const Vec2& point) const {
    const Vec2 current = nodeInstance()->getPosition();
    const Vec2 base = _relativeMove ? current : _nodeStartPosition;
    const Vec2 delta = _relativeMove ? point - _lastPoint : point - _startPoint;
    return Vec2(_horizontalMove ? base.x + delta.x : base.x, _verticalMove ? base.y + delta.y : base.y);
}

// A rectangle without any size means no limit. If just one side is zero, the node is pinned on
// that axis.
Vec2 ZQBase::clampToMoveRect(Vec2 target) const {
    const engine::Rect& limits = _moveAbleRect;
    if (limits.size.width == 0 && limits.size.height == 0) return target;
    target.x = std::min(std::max(target.x, limits.getMinX()), limits.getMaxX());
    target.y = std::min(std::max(target.y, limits.getMinY()), limits.getMaxY());
    return target;
}

void ZQBase::touchMoved(Touch* touch, engine::Event*) {
    Node* node = nodeInstance();
    const Vec2 world = touch->getLocation();
    Node* parent = node->getParent();
    const Vec2 point = parent ? parent->convertTouchToNodeSpace(touch) : _lastPoint;
    if (_touching && !_twoFingers && !_endedByProgram) {
        // Reaching the click distance on either axis, or a pinch, rules out a click for the rest
        // of this touch, even if the finger comes back.
        if (_isClick && (_pinching || std::fabs(world.x - _startPointWorld.x) >= kClickDistance ||
                         std::fabs(world.y - _startPointWorld.y) >= kClickDistance)) {
            _isClick = false;
        }
        if (_moveAble) {
            std::unique_ptr<ZQTouchEvent> event(newTouchEvent(touch));
            trackDirection(world);
            // With both axes locked the node is not moved here; the callback gets the finger's
            // position and decides what to do with it.
            if (!_horizontalMove && !_verticalMove) {
                event->x = point.x;
                event->y = point.y;
                doEventMoving(node, event.get());
            } else {
                const Vec2 target = clampToMoveRect(dragTarget(point));
                // The target travels in the event, so the callback can alter x and y, and the node
                // goes to the altered values without another clamp.
                event->x = target.x;
                event->y = target.y;
                const bool allowed = doEventWillMoveTo(node, event.get());
                // The flags are read again because the callback may have switched moving off or
                // ended the touch. The last points still advance, otherwise the next relative step
                // would include this refused one.
                if (!allowed || !_moveAble || _endedByProgram) {
                    _lastPoint = point;
                    _lastPointWorld = world;
                    return;
                }
                node->setPosition(Vec2(event->x, event->y));
                doEventMoving(node, event.get());
            }
        }
        // A node that is only clickable drops its pressed look once the finger has strayed too far
        // for a click.
        if (_clickAble && !_moveAble && !_isClick && (_clickEffect || hasSelectedSuffix())) setEffect(_selected);
    }
    _lastPoint = point;
    _lastPointWorld = world;
}

// Order matters: the pressed look goes first, then the click or move callback, then tracking is
// released, and the general ended callback comes last, when the node is free again.
void ZQBase::touchEnded(Touch* touch, engine::Event*) {
    if (_endedByProgram || !_touching) return;
    Node* node = nodeInstance();
    if (wantsPressFeedback()) setEffect(_selected);
    std::unique_ptr<ZQTouchEvent> event(newTouchEvent(touch));
    const bool click = _clickAble && _isClick;
    if (click && !_pinching && _enabled) {
        const long long now = nowMs();
        // With a limit of 300 ms, clicks at 1000 and 1250 ms give one click and then one double
        // click; the first click has already been delivered by then. Without a double-click
        // callback both are plain clicks.
        if (now - _lastClickTime <= _doubleClickSpeed && rareView().onDoubleClick)
            doEventDblClick(node, event.get());
        else
            doEventClick(node, event.get());
        _lastClickTime = now;
    }
    // On a node that is both clickable and movable a tap counts as a click and not as a finished
    // move. A node that is only movable gets this call even if the finger did not move.
    if (_moveAble && !click) doEventMoveEnded(node, event.get());
    releaseTrackedTouch();
    doEventTouchEnded(node, event.get());
}

void ZQBase::touchCancelled(Touch* touch, engine::Event* event) {
    if (_endedByProgram || !_touching) return;
    game_log::debug("touchCancelled", "touch cancelled");
    {
        // The cancelled callback gets a record of its own, and the normal ending follows with a
        // new one. If the callback ends or cancels the touch, touchEnded returns at its first
        // check.
        std::unique_ptr<ZQTouchEvent> record(newTouchEvent(touch));
        doEventTouchCancelled(nodeInstance(), record.get());
    }
    touchEnded(touch, event);
}

// ---------------------------------------------------------------- two fingers

void ZQBase::touchesBegan(const std::vector<Touch*>& touches, engine::Event*) {
    // A second finger joins only while the first is held by this node, and further fingers are
    // ignored. The id is cleared at the next touchBegan, so a finger that is lifted and put down
    // again does not start another pinch within the same touch.
    if (!_touching || !(_zoomAble || _rotateAble) || _secondFingerId != -1) return;
    const auto second =
        std::find_if(touches.begin(), touches.end(), [this](Touch* t) { return t && t->getID() != _firstFingerId; });
    if (second == touches.end()) return;
    _secondFingerId = (*second)->getID();
    _twoFingers = true;
    _pinching = true;
    _isClick = false;
    if (_pivotAtFingers && !nodeInstance()->isIgnoreAnchorPointForPosition()) putPivotAtFingers(*second);
}

// Moves the anchor to the midpoint between the fingers, so zoom and rotation turn around it. The
// midpoint's world position is taken before anything changes and becomes the node's position,
// which keeps the picture from jumping. In a 200 x 100 node a midpoint of (50, 50) gives the
// anchor (0.25, 0.5). An empty node is left alone, as the division needs a size.
void ZQBase::putPivotAtFingers(Touch* second) {
    Node* node = nodeInstance();
    const Vec2 a = node->convertToNodeSpace(_lastPointWorld);
    const Vec2 b = node->convertTouchToNodeSpace(second);
    const Vec2 middle = a + (b - a) * 0.5f;
    const Vec2 world = node->convertToWorldSpace(middle);
    Node* parent = node->getParent();
    const engine::Size& size = node->getContentSize();
    if (size.width == 0 || size.height == 0) return;
    node->setPosition(parent ? parent->convertToNodeSpace(world) : world);
    node->setAnchorPoint(Vec2(middle.x / size.width, middle.y / size.height));
}

// The first finger's place is read from _lastPointWorld, which touchMoved keeps current; here only
// the second finger is looked up.
void ZQBase::touchesMoved(const std::vector<Touch*>& touches, engine::Event*) {
    if (!_touching || !_twoFingers || _endedByProgram) return;
    const auto second =
        std::find_if(touches.begin(), touches.end(), [this](Touch* t) { return t && t->getID() == _secondFingerId; });
    if (second == touches.end()) return;
    const Vec2 s = (*second)->getLocation();
    const double dx = static_cast<double>(s.x) - _lastPointWorld.x;
    const double dy = static_cast<double>(s.y) - _lastPointWorld.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // 0 means there is no earlier distance yet, so the first move only records one and the node
    // does not jump.
    if (_previousFingerDistance == 0) {
        _previousFingerDistance = distance;
        return;
    }
    if (_zoomAble) pinchZoom(distance);
    if (_rotateAble) pinchRotate(s);
    _previousFingerDistance = distance;
}

// The change in distance is measured against the window width: with a width of 1000, fingers
// moving 50 further apart give 1 + 2 x 50 / 1000 = 1.1. Each step multiplies the current scale, so
// the steps build on each other.
void ZQBase::pinchZoom(double distance) {
    Node* node = nodeInstance();
    const float width = engine::Director::getInstance()->getWinSize().width;
    if (width <= 0) return;
    const float factor = static_cast<float>(1.0 + 2.0 * (distance - _previousFingerDistance) / width);
    const float scaleX = clampMagnitude(factor * node->getScaleX(), _zoomMinScale, _zoomMaxScale);
    // Equal scales are set together and stay equal. Unequal ones are limited one by one, so their
    // ratio can change at a limit.
    if (node->getScaleX() == node->getScaleY()) {
        node->setScale(scaleX);
        return;
    }
    const float scaleY = clampMagnitude(factor * node->getScaleY(), _zoomMinScale, _zoomMaxScale);
    node->setScale(scaleX, scaleY);
}

// The angle is taken from absolute distances, 0 to 90 degrees, and then placed in its quadrant: dx
// = -1 and dy = 1 give 45 and then 180 - 45 = 135. As with the distance, 0 means no earlier angle.
void ZQBase::pinchRotate(const Vec2& second) {
    const double dx = static_cast<double>(second.x) - _lastPointWorld.x;
    const double dy = static_cast<double>(second.y) - _lastPointWorld.y;
    double angle = std::atan2(std::fabs(dy), std::fabs(dx)) * 57.29578;
    if (dy > 0 && dx < 0)
        angle = 180 - angle;
    else if (dy < 0 && dx < 0)
        angle = angle + 180;
    else if (dx > 0 && dy < 0)
        angle = 360 - angle;
    if (_previousFingerAngle == 0) {
        _previousFingerAngle = angle;
        return;
    }
    Node* node = nodeInstance();
    // One turn is added or taken off to stay within 0..360: rotation 5 with the angle going from
    // 30 to 40 gives -5 and then 355. It also absorbs the angle passing 360: from 359 to 1 a
    // rotation of 10 becomes 368 and then 8.
    double rotation = node->getRotation() - (angle - _previousFingerAngle);
    if (rotation < 0)
        rotation += 360;
    else if (rotation > 360)
        rotation -= 360;
    node->setRotation(static_cast<float>(rotation));
    _previousFingerAngle = angle;
}

// Any lifted finger ends the pinch. The stored distance and angle are dropped so that a later one
// cannot measure against old values; _pinching stays set, so the touch still cannot become a
// click.
void ZQBase::touchesEnded(const std::vector<Touch*>&, engine::Event*) {
    _twoFingers = false;
    _previousFingerDistance = _previousFingerAngle = 0;
}

void ZQBase::touchesCancelled(const std::vector<Touch*>& touches, engine::Event* event) {
    game_log::debug("touchesCancelled", "touches cancelled");
    touchesEnded(touches, event);
}

// ---------------------------------------------------------------- events and ending by code

ZQTouchEvent* ZQBase::newTouchEvent(Touch* touch) {
    Node* parent = nodeInstance()->getParent();
    const Vec2 point = parent ? parent->convertTouchToNodeSpace(touch) : _lastPoint;
    const Vec2 world = touch->getLocation();
    auto* event = new ZQTouchEvent();
    event->x = point.x;
    event->y = point.y;
    event->offsetX = point.x - _startPoint.x;
    event->offsetY = point.y - _startPoint.y;
    event->dx = world.x - _startPointWorld.x;
    event->dy = world.y - _startPointWorld.y;
    _largestOffsets.x = std::max(_largestOffsets.x, std::fabs(event->dx));
    _largestOffsets.y = std::max(_largestOffsets.y, std::fabs(event->dy));
    event->maxDx = _largestOffsets.x;
    event->maxDy = _largestOffsets.y;
    event->stepX = world.x - _lastPointWorld.x;
    event->stepY = world.y - _lastPointWorld.y;
    event->turnDx = world.x - _directionPoint.x;
    event->turnDy = world.y - _directionPoint.y;
    event->elapsed = nowMs() - _touchStartTime;
    event->touch = touch;
    event->base = this;
    return event;
}

// Puts an interrupted touch back to rest without running any callback.
void ZQBase::resetVariable() {
    releaseTrackedTouch();
    _twoFingers = false;
    _previousFingerDistance = _previousFingerAngle = 0;
}

// The end is handed to the scheduler instead of running inside the caller, which may itself be a
// touch callback. Until then _endedByProgram makes the handlers ignore the finger.
void ZQBase::endThisTouch(Touch* touch) {
    _endedByProgram = true;
    // The copy keeps the finger's position as of now, whatever happens to the original before the
    // scheduled call; adopt takes over the first reference.
    engine::RefPtr<Touch> copy = engine::RefPtr<Touch>::adopt(new Touch(*touch));
    // The counter gives each request its own key, so two pending ends on one node stay apart.
    const std::string key = ZQUtils::stringAddInt("EndTouchId", ++s_endTouchCounter, 0);
    engine::Director::getInstance()->getScheduler()->schedule(
        [this, copy](float) {
            const Held held(nodeInstance());
            // Cleared just for this call, because touchEnded returns at once while it is set.
            // Setting it again afterwards makes the real lifting of the finger a no-op; the next
            // touchBegan clears it.
            _endedByProgram = false;
            touchEnded(copy.get(), nullptr);
            _endedByProgram = true;
        },
        this, 0.0f, 0, 0.0f, false, key);
}

// Drops the touch at once and without click, move or ended callbacks. The flag stays set until the
// next touchBegan, so later moves and the end of this finger are ignored.
void ZQBase::cancelThisTouch(Touch*) {
    if (wantsPressFeedback()) setEffect(_selected);
    _endedByProgram = true;
    resetVariable();
}

// Runs when the custom event arrives; a node without a touch in progress, or with one already
// being ended, ignores it.
void ZQBase::onAdvertisementStarted() {
    if (!_touching || _endedByProgram) return;
    engine::View* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return;
    const std::vector<Touch*> touches = view->getAllTouches();
    if (!touches.empty()) endThisTouch(touches.front());
}
