// Pens: stamps along cubic and quadratic Bezier curves, and smoothed polylines made of them.
#include "framework/paint/ZQPen.h"

#include "framework/utils/ZQUtils.h"

#include <cmath>

using engine::Vec2;

namespace {

// The two control points of a polyline corner p1 between p0 and p2.
struct CornerControls {
    Vec2 incoming;
    Vec2 outgoing;
};

// The tension of a corner from its angle in degrees: none for sharp corners up to 15 degrees,
// rising to a third from 135 degrees on.
double cornerTension(const Vec2& p0, const Vec2& p1, const Vec2& p2) {
    const float a = ZQUtils::subDegree(ZQUtils::radianToDegree(ZQUtils::twoPointRadianNormal(&p0, &p1)),
                                       ZQUtils::radianToDegree(ZQUtils::twoPointRadianNormal(&p2, &p1)));
    if (a <= 15.0f) return 0.0;
    if (a >= 135.0f) return 1.0 / 3.0;
    return (a - 15.0) / 90.0 / 3.0;
}

CornerControls cornerControls(const Vec2& p0, const Vec2& p1, const Vec2& p2, float factor) {
    const double c = factor != 0.0f ? factor : cornerTension(p0, p1, p2);
    const double l1 = std::hypot(static_cast<double>(p1.x) - p0.x, static_cast<double>(p1.y) - p0.y);
    const double l2 = std::hypot(static_cast<double>(p2.x) - p1.x, static_cast<double>(p2.y) - p1.y);
    const double k = l1 + l2 > 0.0 ? l1 * c / (l1 + l2) : 0.0;
    const double ax = static_cast<double>(p0.x) - p2.x, ay = static_cast<double>(p0.y) - p2.y;
    return {Vec2(static_cast<float>(p1.x + k * ax), static_cast<float>(p1.y + k * ay)),
            Vec2(static_cast<float>(p1.x - (c - k) * ax), static_cast<float>(p1.y - (c - k) * ay))};
}

Vec2 cubicPoint(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float t) {
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

}  // namespace

void ZQPen::stepBezier(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3) {
    const int n = static_cast<int>(p0.distance(p1) + p1.distance(p2) + p2.distance(p3)) / 4;
    for (int i = 0; i < n; ++i) {
        stepTo(p0, cubicPoint(p0, p1, p2, p3, static_cast<float>(i) / static_cast<float>(n)));
    }
    stepTo(p0, p3);
}

void ZQPen::stepQuadraticBezier(const Vec2& p0, const Vec2& p1, const Vec2& p2) {
    const double c1x = p0.x + (static_cast<double>(p1.x) - p0.x) * 2.0 / 3.0;
    const double c1y = p0.y + (static_cast<double>(p1.y) - p0.y) * 2.0 / 3.0;
    const double c2x = c1x + (static_cast<double>(p2.x) - p0.x) / 3.0;
    const double c2y = c1y + (static_cast<double>(p2.y) - p0.y) / 3.0;
    stepBezier(p0, Vec2(static_cast<float>(c1x), static_cast<float>(c1y)),
               Vec2(static_cast<float>(c2x), static_cast<float>(c2y)), p2);
}

void ZQPen::drawSmoothLine(std::vector<Vec2*>* points, float factor) {
    if (!points || points->empty()) return;
    const std::vector<Vec2*>& list = *points;
    const size_t n = list.size();
    if (n == 1) {
        drawLine(*list[0], *list[0]);
        return;
    }
    if (n == 2) {
        drawLine(*list[0], *list[1]);
        return;
    }
    const bool closed = *list.front() == *list.back();
    if (!closed) {
        auto controls = [&](size_t j) { return cornerControls(*list[j - 1], *list[j], *list[j + 1], factor); };
        drawQuadraticBezier(*list[0], controls(1).incoming, *list[1]);
        for (size_t j = 1; j + 2 < n; ++j)
            drawBezier(*list[j], controls(j).outgoing, controls(j + 1).incoming, *list[j + 1]);
        drawQuadraticBezier(*list[n - 2], controls(n - 2).outgoing, *list[n - 1]);
        return;
    }
    // Closed: the point before the last stands before the start, so that the start has both
    // controls; the last segment comes back to the start with the start's incoming control.
    auto controls = [&](size_t j) {
        const Vec2& previous = j == 0 ? *list[n - 2] : *list[j - 1];
        return cornerControls(previous, *list[j], *list[j + 1], factor);
    };
    for (size_t j = 0; j + 1 < n; ++j) {
        const size_t next = j + 2 == n ? 0 : j + 1;
        drawBezier(*list[j], controls(j).outgoing, controls(next).incoming, *list[j + 1]);
    }
}
