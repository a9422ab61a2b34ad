#pragma once
// Easing of layout timeline keyframes by their tween type number.
//
//   0 linear; 1-3 sine in, out, in-out; 4-6 quad; 7-9 cubic; 10-12 quart; 13-15 quint;
//   16-18 expo; 19-21 circ; 22-24 elastic (parameter 1: the period, default 0.3); 25-27 back;
//   28-30 bounce;
//   -1 custom: a cubic Bezier through the easing parameters, read as points (x1, y1, x2, y2,
//   ...): four points P0..P3, or two points taken as the controls of (0, 0)..(1, 1); the
//   curve's y where its x is the progress;
//   any other number, or a custom curve with another number of points: linear.
//
// The curves are the shared ones of engine/actions/Easing.h.
#include <vector>

namespace engine {

constexpr int kTweenTypeCustom = -1;

// The eased progress for a keyframe's tween type and easing parameters; t in [0, 1].
float timelineEase(int tweenType, const std::vector<float>& params, float t);

}  // namespace engine
