#pragma once
// Easing by a cubic Bezier curve: the curve's y where its x equals a given value.
#include "engine/math/Vec.h"

namespace engine {

// y(s) of the curve p0..p3 at the parameter s in [0, 1] with x(s) = x. Meant for curves
// whose x grows with s (control x values between p0.x and p3.x); x outside [p0.x, p3.x]
// is clamped to it.
float cubicBezierYForX(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float x);

}  // namespace engine
