/*
 * Turns a keyframe's tween number and linear progress into eased progress. timelineEase sends the
 * custom type to customEase, which builds four Bezier points from the parameters, and hands the
 * numbered types to the shared easing functions. Input that fits neither path returns t unchanged.
 */
#include "engine/timeline/TimelineEasing.h"

#include "engine/actions/Easing.h"
#include "engine/math/CubicBezier.h"

#include <algorithm>

namespace engine {

namespace {

constexpr int kLastNumberedEase = static_cast<int>(EaseType::BOUNCE_IN_OUT);

float customEase(const std::vector<float>& p, float t) {
    Vec2 points[4];
    if (p.size() == 8) {
        for (int i = 0; i < 4; ++i) points[i] = Vec2(p[i * 2], p[i * 2 + 1]);
    } else if (p.size() == 4) {
        points[0] = Vec2(0, 0);
        points[1] = Vec2(p[0], p[1]);
        points[2] = Vec2(p[2], p[3]);
        points[3] = Vec2(1, 1);
    } else {
        return t;
    }
    // Controls outside the end points' x range would make the curve turn back in time.
    const float low = std::min(points[0].x, points[3].x), high = std::max(points[0].x, points[3].x);
    // Only x is clamped: with ends (0, 0) and (1, 1) a control at (1.4, 1.6) becomes (1, 1.6), so
    // the curve can still overshoot in y.
    points[1].x = std::clamp(points[1].x, low, high);
    points[2].x = std::clamp(points[2].x, low, high);
    const float x = points[0].x + (points[3].x - points[0].x) * t;
    return cubicBezierYForX(points[0], points[1], points[2], points[3], x);
}

}  // namespace

float timelineEase(int tweenType, const std::vector<float>& params, float t) {
    if (tweenType == kTweenTypeCustom) return customEase(params, t);
    if (tweenType < 0 || tweenType > kLastNumberedEase) return t;
    const auto type = static_cast<EaseType>(tweenType);
    const bool elastic = type == EaseType::ELASTIC_IN || type == EaseType::ELASTIC_OUT ||
                         type == EaseType::ELASTIC_IN_OUT;
    // Only the elastic curves get a parameter; without one they get 0.
    return easing::ease(type, t, elastic && !params.empty() ? params[0] : 0.0f);
}

}  // namespace engine
