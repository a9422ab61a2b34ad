/*
 * Rectangle tests and combinations work on the min and max edges computed from origin and size, so
 * they expect sizes that are not negative. The text parsers share one scanner that collects
 * numbers in order and leaves each parser to check that it got enough.
 */
#include "engine/math/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine {

// The constructors are constexpr, so these are ready before any start-up code in other source
// files runs.
const Size Size::ZERO(0, 0);
const Rect Rect::ZERO(0, 0, 0, 0);

bool Size::equals(const Size& o, float epsilon) const {
    return std::fabs(width - o.width) <= epsilon && std::fabs(height - o.height) <= epsilon;
}

bool Rect::containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& o) const {
    // Rects that only share an edge count as intersecting, because the comparisons are strict.
    return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() || o.getMaxY() < getMinY());
}

Rect Rect::intersection(const Rect& o) const {
    float minX = std::max(getMinX(), o.getMinX()), maxX = std::min(getMaxX(), o.getMaxX());
    float minY = std::max(getMinY(), o.getMinY()), maxY = std::min(getMaxY(), o.getMaxY());
    // Touching rects pass this test: x ranges 0 to 10 and 10 to 20 give a rect at x = 10 with
    // width 0, not ZERO.
    if (maxX < minX || maxY < minY) return Rect::ZERO;
    return {minX, minY, maxX - minX, maxY - minY};
}

// A zero rect is not skipped but counts as a point: ZERO joined with (5, 5, 2, 2) gives (0, 0, 7,
// 7).
Rect Rect::unionWithRect(const Rect& o) const {
    float minX = std::min(getMinX(), o.getMinX()), maxX = std::max(getMaxX(), o.getMaxX());
    float minY = std::min(getMinY(), o.getMinY()), maxY = std::max(getMaxY(), o.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect RectApplyTransform(const Rect& rect, const Mat4& t) {
    // All four corners are needed because a rotation can make any of them the extreme. A quarter
    // turn about Z takes (0, 0, 4, 2) to (-2, 0, 2, 4).
    Vec2 corners[4] = {t.transformPoint(Vec2(rect.getMinX(), rect.getMinY())), t.transformPoint(Vec2(rect.getMaxX(), rect.getMinY())),
                       t.transformPoint(Vec2(rect.getMinX(), rect.getMaxY())), t.transformPoint(Vec2(rect.getMaxX(), rect.getMaxY()))};
    // Starting from a real corner, not from 0, keeps the origin out of a box that lies away from
    // it.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x); maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y); maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

namespace {
// The numbers of a brace text in order: "{{1,2},{3,4}}" -> 1 2 3 4.
std::vector<float> numbersOf(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        if (*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or dot is no number and strtof does not advance, so without this step
            // the loop would never end.
            if (end == p) { ++p; continue; }
            // An overflowing number such as 1e50 is stored as 0, not dropped, so the numbers after
            // it keep their positions.
            out.push_back(std::isfinite(v) ? v : 0.0f);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}
}  // namespace

Vec2 PointFromString(const std::string& text) {
    auto n = numbersOf(text);
    // Braces and commas are not checked, only the count: one number gives a zero point, and
    // numbers past the second are ignored.
    return n.size() >= 2 ? Vec2(n[0], n[1]) : Vec2();
}

Size SizeFromString(const std::string& text) {
    auto n = numbersOf(text);
    return n.size() >= 2 ? Size(n[0], n[1]) : Size();
}

Rect RectFromString(const std::string& text) {
    auto n = numbersOf(text);
    // Needs all four numbers, so "{{1,2},{3}}" gives a zero rect, not a partly filled one.
    return n.size() >= 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect();
}

}  // namespace engine
