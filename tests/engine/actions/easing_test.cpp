/*
 * Compares the engine's easing curves with closed formulas held in a table that pairs each listed
 * EaseType with a reference function. One test walks the table at five points. The others pin the
 * type numbers, the optional parameter of the elastic and rate curves, and the swap of in and out.
 */
#include "engine/actions/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace engine;

namespace {

// Reference curves, written independently of the engine's (double precision, closed forms).
const double kPi = 3.14159265358979323846;
// Overshoot constants of the back curves. c3 - c1 = 1 makes BACK_IN end at 1; c2 is the larger
// overshoot used by the in-out form.
const double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1;

// Four arcs of one parabola with their lowest points at 0, 0.75, 0.9375 and 0.984375. n1 is d1
// squared, which makes each arc reach 1 at its right end, where the next begins. For x = 0.5 the
// second arc applies: 7.5625 x (0.5 - 0.5455)^2 + 0.75 = 0.765625.
double bounceOutRef(double x) {
    const double n1 = 7.5625, d1 = 2.75;
    if (x < 1 / d1) return n1 * x * x;
    if (x < 2 / d1) return n1 * (x - 1.5 / d1) * (x - 1.5 / d1) + 0.75;
    if (x < 2.5 / d1) return n1 * (x - 2.25 / d1) * (x - 2.25 / d1) + 0.9375;
    return n1 * (x - 2.625 / d1) * (x - 2.625 / d1) + 0.984375;
}

double elasticInRef(double x, double p) {
    // The formula misses 0 at the start: with p = 0.3 it gives about -0.0005, far outside the
    // test's tolerance. At x = 1 the shift by p / 4 makes the sine -1, so the value is 1 there
    // anyway.
    if (x == 0 || x == 1) return x;
    return -std::pow(2, 10 * x - 10) * std::sin((x - 1 - p / 4) * 2 * kPi / p);
}

struct Curve {
    EaseType type;
    std::function<double(double)> reference;
};

const Curve kCurves[] = {
    {EaseType::LINEAR, [](double x) { return x; }},
    {EaseType::SINE_IN, [](double x) { return 1 - std::cos(x * kPi / 2); }},
    {EaseType::SINE_OUT, [](double x) { return std::sin(x * kPi / 2); }},
    {EaseType::SINE_IN_OUT, [](double x) { return -(std::cos(kPi * x) - 1) / 2; }},
    {EaseType::QUAD_IN, [](double x) { return x * x; }},
    {EaseType::QUAD_OUT, [](double x) { return 1 - (1 - x) * (1 - x); }},
    {EaseType::QUAD_IN_OUT, [](double x) { return x < 0.5 ? 2 * x * x : 1 - std::pow(-2 * x + 2, 2) / 2; }},
    {EaseType::CUBIC_IN, [](double x) { return x * x * x; }},
    {EaseType::CUBIC_OUT, [](double x) { return 1 - std::pow(1 - x, 3); }},
    {EaseType::CUBIC_IN_OUT, [](double x) { return x < 0.5 ? 4 * x * x * x : 1 - std::pow(-2 * x + 2, 3) / 2; }},
    {EaseType::QUART_IN, [](double x) { return std::pow(x, 4); }},
    {EaseType::QUART_OUT, [](double x) { return 1 - std::pow(1 - x, 4); }},
    {EaseType::QUART_IN_OUT, [](double x) { return x < 0.5 ? 8 * std::pow(x, 4) : 1 - std::pow(-2 * x + 2, 4) / 2; }},
    {EaseType::QUINT_IN, [](double x) { return std::pow(x, 5); }},
    {EaseType::QUINT_OUT, [](double x) { return 1 - std::pow(1 - x, 5); }},
    {EaseType::QUINT_IN_OUT, [](double x) { return x < 0.5 ? 16 * std::pow(x, 5) : 1 - std::pow(-2 * x + 2, 5) / 2; }},
    {EaseType::EXPO_IN, [](double x) { return x == 0 ? 0 : std::pow(2, 10 * x - 10); }},
    {EaseType::EXPO_OUT, [](double x) { return x == 1 ? 1 : 1 - std::pow(2, -10 * x); }},
    {EaseType::EXPO_IN_OUT,
     [](double x) {
         // At both ends the powers leave a rest of 2^-10 / 2, about 0.0005, so the end values are
         // returned directly.
         if (x == 0 || x == 1) return x;
         return x < 0.5 ? std::pow(2, 20 * x - 10) / 2 : (2 - std::pow(2, -20 * x + 10)) / 2;
     }},
    {EaseType::CIRC_IN, [](double x) { return 1 - std::sqrt(1 - x * x); }},
    {EaseType::CIRC_OUT, [](double x) { return std::sqrt(1 - (x - 1) * (x - 1)); }},
    {EaseType::CIRC_IN_OUT,
     [](double x) {
         return x < 0.5 ? (1 - std::sqrt(1 - 4 * x * x)) / 2 : (std::sqrt(1 - std::pow(-2 * x + 2, 2)) + 1) / 2;
     }},
    {EaseType::ELASTIC_IN, [](double x) { return elasticInRef(x, 0.3); }},
    {EaseType::ELASTIC_OUT,
     [](double x) {
         // 0.075 is a quarter of the period 0.3. Left to the formula, the curve would end near
         // 1.0005 instead of 1.
         if (x == 0 || x == 1) return x;
         return std::pow(2, -10 * x) * std::sin((x - 0.075) * 2 * kPi / 0.3) + 1;
     }},
    {EaseType::ELASTIC_IN_OUT,
     [](double x) {
         if (x == 0 || x == 1) return x;
         // u runs from -1 to 1. At its middle, 0, the wave is -1 and both branches give 0.5, so
         // the halves join.
         const double u = 2 * x - 1, wave = std::sin((u - 0.075) * 2 * kPi / 0.3);
         return u < 0 ? -0.5 * std::pow(2, 10 * u) * wave : 0.5 * std::pow(2, -10 * u) * wave + 1;
     }},
    {EaseType::BACK_IN, [](double x) { return c3 * x * x * x - c1 * x * x; }},
    {EaseType::BACK_OUT, [](double x) { return 1 + c3 * std::pow(x - 1, 3) + c1 * std::pow(x - 1, 2); }},
    {EaseType::BACK_IN_OUT,
     [](double x) {
         // At x = 0.25 this gives about -0.0997: the curve dips below 0 before it rises.
         return x < 0.5 ? (std::pow(2 * x, 2) * ((c2 + 1) * 2 * x - c2)) / 2
                        : (std::pow(2 * x - 2, 2) * ((c2 + 1) * (x * 2 - 2) + c2) + 2) / 2;
     }},
    {EaseType::BOUNCE_IN, [](double x) { return 1 - bounceOutRef(1 - x); }},
    {EaseType::BOUNCE_OUT, bounceOutRef},
    {EaseType::BOUNCE_IN_OUT,
     [](double x) { return x < 0.5 ? (1 - bounceOutRef(1 - 2 * x)) / 2 : (1 + bounceOutRef(2 * x - 1)) / 2; }},
    {EaseType::RATE_IN, [](double x) { return x * x; }},  // default rate 2
    {EaseType::RATE_OUT, [](double x) { return std::sqrt(x); }},
    {EaseType::RATE_IN_OUT, [](double x) { return x < 0.5 ? 2 * x * x : 1 - 2 * (1 - x) * (1 - x); }},
};

TEST(EasingTest, EveryCurveMatchesItsReferenceFormula) {
    for (const Curve& curve : kCurves) {
        // Quarters are exact in float, so the cast adds no error of its own. 0.5 is where the
        // two-branch curves switch.
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            EXPECT_NEAR(easing::ease(curve.type, static_cast<float>(t)), curve.reference(t), 2e-5)
                << easing::name(curve.type) << " at " << t;
        }
    }
}

TEST(EasingTest, TypeNumbersFollowTheTimelineTable) {
    // A sample is enough to catch a shift: a value inserted anywhere before BOUNCE_IN_OUT moves it
    // away from 30.
    const std::pair<int, EaseType> numbers[] = {
        {0, EaseType::LINEAR},      {1, EaseType::SINE_IN},        {6, EaseType::QUAD_IN_OUT},
        {13, EaseType::QUINT_IN},   {18, EaseType::EXPO_IN_OUT},   {21, EaseType::CIRC_IN_OUT},
        {22, EaseType::ELASTIC_IN}, {25, EaseType::BACK_IN},       {26, EaseType::BACK_OUT},
        {28, EaseType::BOUNCE_IN},  {30, EaseType::BOUNCE_IN_OUT},
    };
    for (const auto& entry : numbers) EXPECT_EQ(static_cast<int>(entry.second), entry.first);
    EXPECT_FALSE(easing::isKnown(31));
    EXPECT_FLOAT_EQ(easing::ease(static_cast<EaseType>(77), 0.3f), 0.3f);  // unknown: linear
}

TEST(EasingTest, ParametersChangeElasticAndRateCurves) {
    // A period of 0.45 gives about 0.024 here and the default 0.3 gives about -0.0156, so an
    // ignored parameter would fail.
    EXPECT_NEAR(easing::elasticIn(0.5f, 0.45f), elasticInRef(0.5, 0.45), 2e-5);
    // The formula divides by the period, so a parameter of 0 has to select the default instead.
    EXPECT_FLOAT_EQ(easing::ease(EaseType::ELASTIC_IN, 0.5f, 0.0f), easing::elasticIn(0.5f));
    EXPECT_FLOAT_EQ(easing::rateIn(0.5f, 1.0f), 0.5f);  // rate 1 is linear
    // rateOut raises to the inverse of the rate, 0.25^(1/2) = 0.5, while RATE_IN below uses the
    // rate itself, 0.5^3 = 0.125.
    EXPECT_FLOAT_EQ(easing::rateOut(0.25f, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(easing::ease(EaseType::RATE_IN, 0.5f, 3.0f), 0.125f);
}

TEST(EasingTest, ReversedSwapsInAndOut) {
    EXPECT_EQ(easing::reversed(EaseType::SINE_IN), EaseType::SINE_OUT);
    EXPECT_EQ(easing::reversed(EaseType::BACK_OUT), EaseType::BACK_IN);
    EXPECT_EQ(easing::reversed(EaseType::BOUNCE_IN_OUT), EaseType::BOUNCE_IN_OUT);
}

}  // namespace
