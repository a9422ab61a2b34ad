/*
 * Finds the curve parameter whose x matches the input by Newton steps guarded by bisection, then
 * evaluates y there. The same two polynomial helpers serve either axis, taking one coordinate of
 * each control point.
 */
#include "engine/math/CubicBezier.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float coordinate(float s, float a, float b, float c, float d) {
    const float u = 1 - s;
    return u * u * u * a + 3 * u * u * s * b + 3 * u * s * s * c + s * s * s * d;
}

// Derivative of coordinate with respect to s, used as the Newton divisor.
float slope(float s, float a, float b, float c, float d) {
    const float u = 1 - s;
    return 3 * u * u * (b - a) + 6 * u * s * (c - b) + 3 * s * s * (d - c);
}
}  // namespace

float cubicBezierYForX(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float x) {
    const float span = p3.x - p0.x;
    // Written as a negated test so that a NaN span also ends here, before the division by span.
    if (!(std::fabs(span) > 1e-12f)) return p3.y;
    x = std::clamp(x, std::min(p0.x, p3.x), std::max(p0.x, p3.x));
    const bool rising = span > 0;
    // Newton steps kept inside a shrinking bracket, bisecting where Newton would leave it.
    float low = 0, high = 1, s = (x - p0.x) / span;
    for (int i = 0; i < 32; ++i) {
        const float error = coordinate(s, p0.x, p1.x, p2.x, p3.x) - x;
        if (std::fabs(error) < 1e-6f * std::fabs(span)) break;
        // The bracket keeps the root between low and high; on a falling curve a positive error
        // means s is too small, so the sides swap.
        if ((error > 0) == rising) high = s; else low = s;
        const float d = slope(s, p0.x, p1.x, p2.x, p3.x);
        // For control x values 0, 0.42, 0.58, 1 and x = 0.25, s starts at 0.25 with error 0.0244
        // and slope 0.9675, so the next s is about 0.2248.
        float next = std::fabs(d) > 1e-9f ? s - error / d : (low + high) / 2;
        if (!(next > low && next < high)) next = (low + high) / 2;
        s = next;
    }
    return coordinate(s, p0.y, p1.y, p2.y, p3.y);
}

}  // namespace engine
