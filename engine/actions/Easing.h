#pragma once
// The easing curves: plain functions of the progress t in [0, 1] (some overshoot outside
// [0, 1] on the way). Shared by the ease actions and the layout timeline.
//
// EaseType numbers 0-30 are the timeline's easing numbers: 0 linear; 1-3 sine, 4-6 quad,
// 7-9 cubic, 10-12 quart, 13-15 quint, 16-18 expo, 19-21 circ, 22-24 elastic (period 0.3),
// 25-27 back, 28-30 bounce, each in, out, in-out. The rate curves (t to the power of a rate)
// follow outside that range.
namespace engine {

enum class EaseType : int {
    LINEAR = 0,
    SINE_IN,
    SINE_OUT,
    SINE_IN_OUT,
    QUAD_IN,
    QUAD_OUT,
    QUAD_IN_OUT,
    CUBIC_IN,
    CUBIC_OUT,
    CUBIC_IN_OUT,
    QUART_IN,
    QUART_OUT,
    QUART_IN_OUT,
    QUINT_IN,
    QUINT_OUT,
    QUINT_IN_OUT,
    EXPO_IN,
    EXPO_OUT,
    EXPO_IN_OUT,
    CIRC_IN,
    CIRC_OUT,
    CIRC_IN_OUT,
    ELASTIC_IN,
    ELASTIC_OUT,
    ELASTIC_IN_OUT,
    BACK_IN,
    BACK_OUT,
    BACK_IN_OUT,
    BOUNCE_IN,
    BOUNCE_OUT,
    BOUNCE_IN_OUT,
    RATE_IN = 100,
    RATE_OUT,
    RATE_IN_OUT,
};

namespace easing {

constexpr float kDefaultElasticPeriod = 0.3f;
constexpr float kDefaultRate = 2.0f;

float linear(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float quadIn(float t);
float quadOut(float t);
float quadInOut(float t);
float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);
float quartIn(float t);
float quartOut(float t);
float quartInOut(float t);
float quintIn(float t);
float quintOut(float t);
float quintInOut(float t);
float expoIn(float t);
float expoOut(float t);
float expoInOut(float t);
float circIn(float t);
float circOut(float t);
float circInOut(float t);
float elasticIn(float t, float period = kDefaultElasticPeriod);
float elasticOut(float t, float period = kDefaultElasticPeriod);
float elasticInOut(float t, float period = kDefaultElasticPeriod);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
// t^rate, and its mirror images.
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);

// The curve of a type; param is the period of the elastic curves and the rate of the rate
// curves (a value <= 0 takes the default), ignored by the others. Unknown types are linear.
float ease(EaseType type, float t, float param = 0.0f);
bool isKnown(int type);
// The curve that plays a curve backwards: in <-> out, in-out stays.
EaseType reversed(EaseType type);
const char* name(EaseType type);

}  // namespace easing
}  // namespace engine
