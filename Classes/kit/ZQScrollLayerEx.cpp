/*
 * Splits touch drags between nested horizontal and vertical scrollers by the direction of the
 * first step. A new touch resets the horizontal side, its first move sets the shared flag, and the
 * vertical side reads that flag before it scrolls or flings.
 */
#include "kit/ZQScrollLayerEx.h"

#include "framework/touch/ZQTouchEvent.h"

#include <cmath>

bool ZQHScrollLayerEx::IsMoveH = false;

bool ZQHScrollLayerEx::isHorizontalMove(float dx, float dy) {
    if (dx == 0) return false;
    // Slope limit with a little float slack: (10, 15) gives 1.5 and is horizontal, (10, 16) gives
    // 1.6 and is not.
    return std::fabs(dy) / std::fabs(dx) - 1.5f <= 0.0001f;
}

ZQHScrollLayerEx* ZQHScrollLayerEx::create() { return engine::createWith<ZQHScrollLayerEx>(); }

bool ZQHScrollLayerEx::doEventTouchAble(engine::Node* node, ZQTouchEvent* event) {
    _directionDecided = false;
    IsMoveH = false;
    return ZQHScrollLayer::doEventTouchAble(node, event);
}

bool ZQHScrollLayerEx::doEventWillMoveTo(engine::Node* node, ZQTouchEvent* event) {
    // Later moves keep the first verdict, so a drag that bends does not change scrollers midway.
    if (!_directionDecided) {
        _directionDecided = true;
        _dragIsHorizontal = isHorizontalMove(event->stepX, event->stepY);
        IsMoveH = _dragIsHorizontal;
    }
    return _dragIsHorizontal && ZQHScrollLayer::doEventWillMoveTo(node, event);
}

void ZQHScrollLayerEx::doEventMoveEnded(engine::Node* node, ZQTouchEvent* event) {
    if (_dragIsHorizontal) ZQHScrollLayer::doEventMoveEnded(node, event);
}

ZQVScrollLayerEx* ZQVScrollLayerEx::create() { return engine::createWith<ZQVScrollLayerEx>(); }

bool ZQVScrollLayerEx::doEventWillMoveTo(engine::Node* node, ZQTouchEvent* event) {
    return !ZQHScrollLayerEx::IsMoveH && ZQVScrollLayer::doEventWillMoveTo(node, event);
}

void ZQVScrollLayerEx::doEventMoveEnded(engine::Node* node, ZQTouchEvent* event) {
    if (!ZQHScrollLayerEx::IsMoveH) ZQVScrollLayer::doEventMoveEnded(node, event);
    ZQHScrollLayerEx::IsMoveH = false;
}
