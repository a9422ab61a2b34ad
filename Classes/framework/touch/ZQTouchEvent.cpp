/*
 * Judges a touch as click or swipe from the offsets its record carries. Each one-way swipe test
 * asks for three things at once: enough signed distance, a small enough largest sideways offset,
 * and a steep enough slope. The two-way tests drop the sign, and isDragOut accepts either axis.
 * The click flag lives in the base, so it outlasts the record.
 */
#include "framework/touch/ZQTouchEvent.h"

#include "framework/touch/ZQBase.h"

#include <cmath>

// Without a base the touch reads as no click, and setting the flag does nothing.
bool ZQTouchEvent::isClick() const { return base && base->isClick(); }

void ZQTouchEvent::setIsClick(bool click) {
    if (base) base->setIsClick(click);
}

// |dx| / |dy| > along / across, without dividing by a zero offset.
bool ZQTouchEvent::horizontalSlope(float along, float across) const {
    // With along 30 and across 20, an offset of (-60, 10) passes, as 60 * 20 = 1200 exceeds 30 *
    // 10 = 300. A zero offset fails because the comparison is strict.
    return std::fabs(dx) * across > along * std::fabs(dy);
}

bool ZQTouchEvent::verticalSlope(float along, float across) const {
    return std::fabs(dy) * across > along * std::fabs(dx);
}

// maxDy keeps the largest stray of the touch, so a finger that wandered sideways and came back
// still fails.
bool ZQTouchEvent::isDragOutLeft(float along, float across, float distance) const {
    return dx < -distance && maxDy < across && horizontalSlope(along, across);
}

bool ZQTouchEvent::isDragOutRight(float along, float across, float distance) const {
    return dx > distance && maxDy < across && horizontalSlope(along, across);
}

bool ZQTouchEvent::isDragOutLeftRight(float along, float across, float distance) const {
    return std::fabs(dx) > distance && maxDy < across && horizontalSlope(along, across);
}

bool ZQTouchEvent::isDragOutUp(float along, float across, float distance) const {
    return dy > distance && maxDx < across && verticalSlope(along, across);
}

bool ZQTouchEvent::isDragOutDown(float along, float across, float distance) const {
    return dy < -distance && maxDx < across && verticalSlope(along, across);
}

bool ZQTouchEvent::isDragOutUpDown(float along, float across, float distance) const {
    return std::fabs(dy) > distance && maxDx < across && verticalSlope(along, across);
}

bool ZQTouchEvent::isDragOut(float along, float across, float distance) const {
    return isDragOutLeftRight(along, across, distance) || isDragOutUpDown(along, across, distance);
}
