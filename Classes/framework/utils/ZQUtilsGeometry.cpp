// Angles, rects and point lists.
#include "framework/utils/ZQUtils.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Cubic Bezier curve: t = 0 gives p0 and t = 1 gives p3.
engine::Vec2 bezierPoint(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                         const engine::Vec2& p3, float t) {
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}
}  // namespace

float ZQUtils::radianToDegree(float radians) { return radians * 57.29578f; }

float ZQUtils::degreeToRadian(float degrees) { return degrees * 0.017453292f; }

// The slope angle of the line, between -pi/2 and pi/2, so swapping the points gives the same
// result. The check on dx avoids a division by zero.
float ZQUtils::twoPointRadian(const engine::Vec2* a, const engine::Vec2* b) {
    const float dy = a->y - b->y;
    const float dx = a->x - b->x;
    if (dy == 0.0f) return 0.0f;
    if (dx == 0.0f) return kHalfPi;
    return std::atan(dy / dx);
}

// Turns the slope into the direction from b to a, from 0 up to 2 pi. For a = (1, -1) and b = (0,
// 0) the slope is -pi/4 and the result 7 pi/4.
float ZQUtils::twoPointRadianNormal(const engine::Vec2* a, const engine::Vec2* b) {
    float angle = twoPointRadian(a, b);
    const bool leftOf = a->x < b->x;
    const bool straightBelow = a->x == b->x && a->y <= b->y;
    if (leftOf || straightBelow) angle += kPi;
    else if (angle < 0.0f) angle += kTwoPi;
    return angle;
}

float ZQUtils::twoPointDegreeNormal(const engine::Vec2& a, const engine::Vec2& b) {
    return radianToDegree(twoPointRadianNormal(&a, &b));
}

// The smaller angle between two directions, 0 to 180, for inputs from 0 up to 360: 10 and 350
// differ by -340, which becomes 20.
float ZQUtils::subDegree(float a, float b) {
    const float d = a - b;
    if (d < -180.0f) return d + 360.0f;
    if (d < 0.0f) return -d;
    if (d > 180.0f) return 360.0f - d;
    return d;
}

// Keeps the centre in place, so the origin must move before the size changes: width 100 with f =
// 0.5 shifts x by 25 and leaves 50.
void ZQUtils::zoomRect(engine::Rect& rect, float f) {
    rect.origin.x += rect.size.width * (1.0f - f) / 2.0f;
    rect.origin.y += rect.size.height * (1.0f - f) / 2.0f;
    rect.size.width *= f;
    rect.size.height *= f;
}

// The caller owns the new list and its points and frees both with releaseCcpArray. A null list
// gives an empty one; entries must not be null.
std::vector<engine::Vec2*>* ZQUtils::cloneCcpArray(const std::vector<engine::Vec2*>* list) {
    auto* copy = new std::vector<engine::Vec2*>();
    if (!list) return copy;
    copy->reserve(list->size());
    for (const engine::Vec2* point : *list) copy->push_back(new engine::Vec2(*point));
    return copy;
}

void ZQUtils::clearCcpArray(std::vector<engine::Vec2*>* list) {
    if (!list) return;
    for (engine::Vec2* point : *list) delete point;
    list->clear();
}

void ZQUtils::releaseCcpArray(std::vector<engine::Vec2*>* list) {
    clearCcpArray(list);
    delete list;
}

// Measures the curve in straight pieces, then adds one point for each spacing: length 100 and
// spacing 10 give 10 points.
void ZQUtils::getPointVector(std::vector<engine::Vec2>& out, const engine::Vec2& p0, const engine::Vec2& p1,
                             const engine::Vec2& p2, const engine::Vec2& p3, int spacing, int samples) {
    const int steps = std::max(samples, 2);
    float length = 0.0f;
    engine::Vec2 previous = p0;
    for (int i = 0; i < steps; ++i) {
        const engine::Vec2 point = bezierPoint(p0, p1, p2, p3, static_cast<float>(i) / steps);
        length += point.distance(previous);
        previous = point;
    }
    const int count = static_cast<int>(length / static_cast<float>(std::max(spacing, 1)));
    // Even steps of t, not of distance; p3 itself is not added. With count 0 the loop does not
    // run, so nothing is divided by zero.
    for (int i = 0; i < count; ++i) out.push_back(bezierPoint(p0, p1, p2, p3, static_cast<float>(i) / count));
}
