/*
 * Computes the easing curves and looks them up by type. Most families define only an in curve; the
 * out() and inOut() templates derive the other two from it by mirroring. The table kCurves ties
 * each type to its function, name, default parameter and reverse, and ease(), isKnown(),
 * reversed() and name() all go through find() on that table. Nothing here keeps mutable state.
 */
#include "engine/actions/Easing.h"

#include <cmath>

namespace engine {
namespace easing {

namespace {

constexpr float kPiF = 3.14159265358979323846f;
constexpr float kBackOvershoot = 1.70158f;

// In-out from an in curve: the in curve over the first half, its mirror over the second.
template <typename In>
float inOut(float t, In in) {
    // The halves meet at 0.5 provided in(1) is 1. With quadIn, t = 0.25 gives 0.5 * 0.5 * 0.5 =
    // 0.125, and t = 0.75 gives 1 - 0.125 = 0.875.
    return t < 0.5f ? in(t * 2) * 0.5f : 1.0f - in((1.0f - t) * 2) * 0.5f;
}
// Out from an in curve.
template <typename In>
float out(float t, In in) {
    // Turns the curve by half a turn about its middle: with quadIn, t = 0.25 gives 1 - 0.75 * 0.75
    // = 0.4375.
    return 1.0f - in(1.0f - t);
}

float power(float t, float n) { return std::pow(t, n); }

}  // namespace

float linear(float t) { return t; }

float sineIn(float t) { return 1.0f - std::cos(t * kPiF / 2); }
float sineOut(float t) { return std::sin(t * kPiF / 2); }
// The same curve as inOut(t, sineIn), written as one formula for both halves.
float sineInOut(float t) { return -0.5f * (std::cos(kPiF * t) - 1.0f); }

float quadIn(float t) { return t * t; }
float quadOut(float t) { return out(t, quadIn); }
float quadInOut(float t) { return inOut(t, quadIn); }
float cubicIn(float t) { return t * t * t; }
float cubicOut(float t) { return out(t, cubicIn); }
float cubicInOut(float t) { return inOut(t, cubicIn); }
float quartIn(float t) { return t * t * t * t; }
float quartOut(float t) { return out(t, quartIn); }
float quartInOut(float t) { return inOut(t, quartIn); }
float quintIn(float t) { return t * t * t * t * t; }
float quintOut(float t) { return out(t, quintIn); }
float quintInOut(float t) { return inOut(t, quintIn); }

// The power alone would give 2^-10, about 0.001, at t = 0, so the start is pinned to exactly 0.
// expoOut() pins its end at 1 for the same reason.
float expoIn(float t) { return t <= 0 ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)); }
float expoOut(float t) { return t >= 1 ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }
float expoInOut(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    return inOut(t, expoIn);
}

// A t slightly outside [0, 1] would make the root's argument negative and the result NaN; fmax
// holds it at 0. For t = 0.6 the result is 1 - 0.8 = 0.2.
float circIn(float t) { return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t)); }
float circOut(float t) { return out(t, circIn); }
float circInOut(float t) { return inOut(t, circIn); }

// A sine wave whose swing grows by powers of two towards the end. The period is a divisor, so it
// must not be 0; ease() swaps values <= 0 for the default, but a direct call does not.
float elasticIn(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    // A quarter period of shift puts the sine at -1 when u = 0, so the curve runs into exactly 1
    // at the end.
    const float s = period / 4;
    const float u = t - 1.0f;
    return -std::pow(2.0f, 10.0f * u) * std::sin((u - s) * 2 * kPiF / period);
}
float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    const float s = period / 4;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2 * kPiF / period) + 1.0f;
}
float elasticInOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    const float s = period / 4;
    // u runs from -1 to 1. At the middle the wave is -1, so both branches give 0.5 and join
    // without a jump.
    const float u = t * 2 - 1.0f;
    const float wave = std::sin((u - s) * 2 * kPiF / period);
    return u < 0 ? -0.5f * std::pow(2.0f, 10.0f * u) * wave : std::pow(2.0f, -10.0f * u) * wave * 0.5f + 1.0f;
}

// Negative while t is below 1.70158 / 2.70158, about 0.63: t = 0.5 gives about -0.088. Callers
// must accept values outside [0, 1].
float backIn(float t) { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }
float backOut(float t) { return out(t, backIn); }
float backInOut(float t) {
    // inOut() halves the curve's height, so the larger s keeps the dip near 0.1, about as deep as
    // in backIn().
    const float s = kBackOvershoot * 1.525f;
    auto in = [s](float u) { return u * u * ((s + 1) * u - s); };
    return inOut(t, in);
}

// Four parabola arcs that each reach 1 where they meet, because k is d squared. Subtracting from t
// centres the arc on its lowest point, and the added constant is the height there: the second arc
// bottoms at 0.75 and ends at 0.5 * 0.5 + 0.75 = 1.
float bounceOut(float t) {
    constexpr float k = 7.5625f, d = 2.75f;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}
// Here the out curve is the one written by hand. Mirroring twice gives the original back, so out()
// also turns an out curve into its in curve.
float bounceIn(float t) { return out(t, bounceOut); }
float bounceInOut(float t) { return inOut(t, bounceIn); }

float rateIn(float t, float rate) { return power(t, rate); }
// The inverse function of rateIn() rather than out() of it: at rate 2, t = 0.25 gives 0.5, where
// out() would give 0.4375. The rate must not be 0.
float rateOut(float t, float rate) { return power(t, 1.0f / rate); }
float rateInOut(float t, float rate) {
    auto in = [rate](float u) { return power(u, rate); };
    return inOut(t, in);
}

namespace {

// Exactly one of plain and withParam is set in each row; ease() relies on this when it calls
// withParam without a check.
struct Curve {
    EaseType type;
    const char* name;
    float (*plain)(float);
    float (*withParam)(float, float);
    float defaultParam;
    EaseType reversed;
};

// One row per curve, in EaseType order for the timeline numbers.
const Curve kCurves[] = {
    {EaseType::LINEAR, "linear", linear, nullptr, 0, EaseType::LINEAR},
    {EaseType::SINE_IN, "sine in", sineIn, nullptr, 0, EaseType::SINE_OUT},
    {EaseType::SINE_OUT, "sine out", sineOut, nullptr, 0, EaseType::SINE_IN},
    {EaseType::SINE_IN_OUT, "sine in-out", sineInOut, nullptr, 0, EaseType::SINE_IN_OUT},
    {EaseType::QUAD_IN, "quad in", quadIn, nullptr, 0, EaseType::QUAD_OUT},
    {EaseType::QUAD_OUT, "quad out", quadOut, nullptr, 0, EaseType::QUAD_IN},
    {EaseType::QUAD_IN_OUT, "quad in-out", quadInOut, nullptr, 0, EaseType::QUAD_IN_OUT},
    {EaseType::CUBIC_IN, "cubic in", cubicIn, nullptr, 0, EaseType::CUBIC_OUT},
    {EaseType::CUBIC_OUT, "cubic out", cubicOut, nullptr, 0, EaseType::CUBIC_IN},
    {EaseType::CUBIC_IN_OUT, "cubic in-out", cubicInOut, nullptr, 0, EaseType::CUBIC_IN_OUT},
    {EaseType::QUART_IN, "quart in", quartIn, nullptr, 0, EaseType::QUART_OUT},
    {EaseType::QUART_OUT, "quart out", quartOut, nullptr, 0, EaseType::QUART_IN},
    {EaseType::QUART_IN_OUT, "quart in-out", quartInOut, nullptr, 0, EaseType::QUART_IN_OUT},
    {EaseType::QUINT_IN, "quint in", quintIn, nullptr, 0, EaseType::QUINT_OUT},
    {EaseType::QUINT_OUT, "quint out", quintOut, nullptr, 0, EaseType::QUINT_IN},
    {EaseType::QUINT_IN_OUT, "quint in-out", quintInOut, nullptr, 0, EaseType::QUINT_IN_OUT},
    {EaseType::EXPO_IN, "expo in", expoIn, nullptr, 0, EaseType::EXPO_OUT},
    {EaseType::EXPO_OUT, "expo out", expoOut, nullptr, 0, EaseType::EXPO_IN},
    {EaseType::EXPO_IN_OUT, "expo in-out", expoInOut, nullptr, 0, EaseType::EXPO_IN_OUT},
    {EaseType::CIRC_IN, "circ in", circIn, nullptr, 0, EaseType::CIRC_OUT},
    {EaseType::CIRC_OUT, "circ out", circOut, nullptr, 0, EaseType::CIRC_IN},
    {EaseType::CIRC_IN_OUT, "circ in-out", circInOut, nullptr, 0, EaseType::CIRC_IN_OUT},
    {EaseType::ELASTIC_IN, "elastic in", nullptr, elasticIn, kDefaultElasticPeriod, EaseType::ELASTIC_OUT},
    {EaseType::ELASTIC_OUT, "elastic out", nullptr, elasticOut, kDefaultElasticPeriod, EaseType::ELASTIC_IN},
    {EaseType::ELASTIC_IN_OUT, "elastic in-out", nullptr, elasticInOut, kDefaultElasticPeriod,
     EaseType::ELASTIC_IN_OUT},
    {EaseType::BACK_IN, "back in", backIn, nullptr, 0, EaseType::BACK_OUT},
    {EaseType::BACK_OUT, "back out", backOut, nullptr, 0, EaseType::BACK_IN},
    {EaseType::BACK_IN_OUT, "back in-out", backInOut, nullptr, 0, EaseType::BACK_IN_OUT},
    {EaseType::BOUNCE_IN, "bounce in", bounceIn, nullptr, 0, EaseType::BOUNCE_OUT},
    {EaseType::BOUNCE_OUT, "bounce out", bounceOut, nullptr, 0, EaseType::BOUNCE_IN},
    {EaseType::BOUNCE_IN_OUT, "bounce in-out", bounceInOut, nullptr, 0, EaseType::BOUNCE_IN_OUT},
    {EaseType::RATE_IN, "rate in", nullptr, rateIn, kDefaultRate, EaseType::RATE_OUT},
    {EaseType::RATE_OUT, "rate out", nullptr, rateOut, kDefaultRate, EaseType::RATE_IN},
    {EaseType::RATE_IN_OUT, "rate in-out", nullptr, rateInOut, kDefaultRate, EaseType::RATE_IN_OUT},
};

// Compares the stored type instead of indexing by number, since the numbers jump from 30 to 100.
// Taking an int lets isKnown() test raw numbers.
const Curve* find(int type) {
    for (const Curve& curve : kCurves) {
        if (static_cast<int>(curve.type) == type) return &curve;
    }
    return nullptr;
}

}  // namespace

float ease(EaseType type, float t, float param) {
    const Curve* curve = find(static_cast<int>(type));
    if (!curve) return t;
    if (curve->plain) return curve->plain(t);
    // NaN also fails the comparison and takes the default. RATE_IN at t = 0.5 with param 0 uses
    // rate 2 and gives 0.25.
    return curve->withParam(t, param > 0 ? param : curve->defaultParam);
}

bool isKnown(int type) { return find(type) != nullptr; }

EaseType reversed(EaseType type) {
    const Curve* curve = find(static_cast<int>(type));
    // Linear for an unknown type agrees with ease(), which returns t unchanged for it.
    return curve ? curve->reversed : EaseType::LINEAR;
}

const char* name(EaseType type) {
    const Curve* curve = find(static_cast<int>(type));
    return curve ? curve->name : "linear";
}

}  // namespace easing
}  // namespace engine
