/*
 * Maps window pixels to design units and turns finger input into touch events. A new frame or
 * design size recomputes the scales and the centred viewport, which both conversions read. The
 * four touch handlers share one routine that keeps a Touch per finger id in _touches from its
 * begin to its end or cancel, and dispatches at most one event per call.
 */
#include "engine/scene/View.h"

#include "engine/base/Macros.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// One copy for the program, not one per view.
GLContextAttrs g_contextAttrs;

// Whole design units, rounding up what is not whole (up to float noise).
float designLength(double length) { return static_cast<float>(std::ceil(length - 1e-4)); }
}  // namespace

View* View::create(const std::string& name) {
    auto* view = autoreleased(new View());
    view->_name = name;
    return view;
}

View::~View() { clearTouches(); }

void View::setGLContextAttrs(const GLContextAttrs& attrs) { g_contextAttrs = attrs; }

GLContextAttrs View::getGLContextAttrs() { return g_contextAttrs; }

void View::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    updateDesignResolution();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Rejected values leave the previous setting in force; a size of 0 would end up as a divisor
    // in updateDesignResolution().
    if (width <= 0 || height <= 0 || policy == ResolutionPolicy::UNKNOWN) return;
    _requestedDesignSize = Size(width, height);
    _policy = policy;
    updateDesignResolution();
}

// Examples below use a 1920x1080 frame and a 960x640 design, so scaleX starts at 2 and scaleY at
// 1.6875.
void View::updateDesignResolution() {
    const double frameW = _frameSize.width, frameH = _frameSize.height;
    double designW = _requestedDesignSize.width, designH = _requestedDesignSize.height;
    // Without a window size the request is just kept; setFrameSize() applies it later.
    if (frameW <= 0 || frameH <= 0) return;
    double scaleX = frameW / designW, scaleY = frameH / designH;
    switch (_policy) {
        case ResolutionPolicy::NO_BORDER:
            // Scale 2 gives a 1920x1280 viewport with its origin at y -100: the design overflows
            // the frame evenly at top and bottom.
            scaleX = scaleY = std::max(scaleX, scaleY);
            break;
        case ResolutionPolicy::SHOW_ALL:
            // Scale 1.6875 gives a 1620x1080 viewport at x 150, leaving equal bars left and right.
            scaleX = scaleY = std::min(scaleX, scaleY);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            scaleX = scaleY;
            // 1920 / 1.6875 is 1137.8, so the design becomes 1138 wide; rounding up avoids a gap
            // at the edge.
            designW = designLength(frameW / scaleX);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            scaleY = scaleX;
            // The height becomes 1080 / 2 = 540 in place of the requested 640.
            designH = designLength(frameH / scaleY);
            break;
        case ResolutionPolicy::EXACT_FIT:
        case ResolutionPolicy::UNKNOWN:
            break;
    }
    _scaleX = static_cast<float>(scaleX);
    _scaleY = static_cast<float>(scaleY);
    _designSize = Size(static_cast<float>(designW), static_cast<float>(designH));
    const double viewW = designW * scaleX, viewH = designH * scaleY;
    _viewPort = Rect(static_cast<float>((frameW - viewW) / 2), static_cast<float>((frameH - viewH) / 2),
                     static_cast<float>(viewW), static_cast<float>(viewH));
}

// Only NO_BORDER cuts off part of the design: in the example 960x540 of it remains visible.
Size View::getVisibleSize() const {
    if (_policy == ResolutionPolicy::NO_BORDER) return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    return _designSize;
}

// The cut is shared by both sides, so the example gives y (640 - 540) / 2 = 50.
Vec2 View::getVisibleOrigin() const {
    if (_policy != ResolutionPolicy::NO_BORDER) return Vec2::ZERO;
    const Size visible = getVisibleSize();
    return Vec2((_designSize.width - visible.width) / 2, (_designSize.height - visible.height) / 2);
}

Rect View::getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }

// Pixels count down from the top and design units up from the bottom, hence the flip by the frame
// height. Under SHOW_ALL in the example, pixel (960, 540) becomes (480, 320), the middle of the
// design.
Vec2 View::convertPixelsToDesign(const Vec2& pixels) const {
    return Vec2((pixels.x - _viewPort.origin.x) / _scaleX,
                (_frameSize.height - pixels.y - _viewPort.origin.y) / _scaleY);
}

Vec2 View::convertDesignToPixels(const Vec2& design) const {
    return Vec2(_viewPort.origin.x + design.x * _scaleX, _frameSize.height - (_viewPort.origin.y + design.y * _scaleY));
}

void View::handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouches(Phase::BEGAN, count, ids, xs, ys);
}

void View::handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouches(Phase::MOVED, count, ids, xs, ys);
}

void View::handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouches(Phase::ENDED, count, ids, xs, ys);
}

void View::handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouches(Phase::CANCELLED, count, ids, xs, ys);
}

// Updates the tracked touches first, then dispatches them together, and forgets ended ones only
// after the handlers have run.
void View::handleTouches(Phase phase, int count, const int ids[], const float xs[], const float ys[]) {
    ENGINE_ASSERT_MAIN_THREAD();
    std::vector<Touch*> touches;
    for (int i = 0; i < count; ++i) {
        const Vec2 pixels(xs[i], ys[i]);
        auto it = _touches.find(ids[i]);
        // An id named twice in one call is one finger: it moves on, and begins only once.
        const bool inThisCall =
            it != _touches.end() && std::find(touches.begin(), touches.end(), it->second) != touches.end();
        if (phase == Phase::BEGAN && !inThisCall) {
            if (it != _touches.end()) {
                // A finger that begins again without having ended: start afresh.
                it->second->release();
                _touches.erase(it);
            }
            // A finger beyond the limit gets no entry, so its later moves and its end are skipped
            // as well.
            if (_touches.size() >= kMaxTouches) continue;
            // The map holds this reference; whatever erases the entry has to release it.
            it = _touches.emplace(ids[i], new Touch()).first;
        } else if (it == _touches.end()) {
            continue;
        }
        // Done for repeated ids too, so the last position given wins.
        it->second->setTouchInfo(ids[i], pixels, convertPixelsToDesign(pixels));
        if (!inThisCall) touches.push_back(it->second);
    }
    if (touches.empty()) return;

    // Indexed by Phase, so the order has to match that enum.
    static const EventTouch::EventCode codes[] = {EventTouch::EventCode::BEGAN, EventTouch::EventCode::MOVED,
                                                  EventTouch::EventCode::ENDED, EventTouch::EventCode::CANCELLED};
    EventTouch event;
    event.setEventCode(codes[static_cast<int>(phase)]);
    event.setTouches(touches);
    for (Touch* touch : touches) touch->retain();  // alive through the dispatch
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    if (phase == Phase::ENDED || phase == Phase::CANCELLED) {
        for (Touch* touch : touches) {
            auto it = _touches.find(touch->getID());
            // A handler may have cleared the touches or begun the same id anew, so the entry goes
            // only if it still holds this Touch.
            if (it != _touches.end() && it->second == touch) {
                it->second->release();
                _touches.erase(it);
            }
        }
    }
    for (Touch* touch : touches) touch->release();
}

// The pointers are not retained for the caller, who must retain one to keep it beyond the finger's
// end.
std::vector<Touch*> View::getAllTouches() const {
    std::vector<Touch*> touches;
    for (const auto& entry : _touches) touches.push_back(entry.second);
    return touches;
}

// Forgets the fingers without dispatching a cancel; their later moves and ends are then ignored.
void View::clearTouches() {
    for (auto& entry : _touches) entry.second->release();
    _touches.clear();
}

}  // namespace engine
