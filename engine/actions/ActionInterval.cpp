/*
 * Works out node properties between a start and an end value as t goes from 0 to 1.
 * startWithTarget() reads the node's current state, so it must run before update(), and an action
 * started again measures its start anew. MoveTo, RotateTo and BezierTo keep their absolute goal
 * apart from the difference worked out at start, which is why clone() copies the goal and not the
 * difference. Easing curves may hand in a t outside 0 to 1; the formulas then run past the ends,
 * and only the opacity is clamped.
 */
#include "engine/actions/ActionInterval.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Weights the four points by the Bernstein polynomials: t = 0 gives a, t = 1 gives d. With 0, 20,
// 70, 100 and t = 0.5 the result is 7.5 + 26.25 + 12.5 = 46.25.
float bezierAt(float a, float b, float c, float d, float t) {
    const float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

// The start angle brought into (-360, 360) and the way to the end, at most half a turn.
void shortestTurn(float current, float end, float& start, float& diff) {
    start = std::fmod(current, 360.0f);
    // From 350 to 10 the difference is -340, which becomes +20, so the turn runs from 350 up to
    // 370.
    diff = end - start;
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
}

}  // namespace

// --- MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createWith<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    _delta = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin equal, so the first update sees no outside movement.
    _previousPosition = _startPosition = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Keeps what other code moved the target by since the previous update.
    _startPosition += _target->getPosition() - _previousPosition;
    // With a delta of 100 and t = 0.25 the node stands at 25. If other code pushes it to 35, the
    // start becomes 10 and t = 0.5 gives 60.
    _previousPosition = _startPosition + offsetAt(t);
    _target->setPosition(_previousPosition);
}

MoveBy* MoveBy::clone() const { return create(_duration, _delta); }

MoveBy* MoveBy::reverse() const { return create(_duration, -_delta); }

MoveTo* MoveTo::create(float duration, const Vec2& position) { return createWith<MoveTo>(duration, position); }

bool MoveTo::init(float duration, const Vec2& position) {
    _endPosition = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The distance is known only now; from here MoveBy's update does the moving.
    _delta = _endPosition - target->getPosition();
}

MoveTo* MoveTo::clone() const { return create(_duration, _endPosition); }

// --- ScaleTo

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createWith<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    _endX = scaleX;
    _endY = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (_target) _target->setScale(_startX + (_endX - _startX) * t, _startY + (_endY - _startY) * t);
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _endX, _endY); }

// --- RotateBy / RotateTo

RotateBy* RotateBy::create(float duration, float angle) { return create(duration, angle, angle); }

RotateBy* RotateBy::create(float duration, float angleX, float angleY) {
    return createWith<RotateBy>(duration, angleX, angleY);
}

bool RotateBy::init(float duration, float angleX, float angleY) {
    _deltaX = angleX;
    _deltaY = angleY;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getRotationSkewX();
    _startY = target->getRotationSkewY();
}

void RotateBy::update(float t) {
    if (!_target) return;
    _target->setRotationSkewX(_startX + _deltaX * t);
    _target->setRotationSkewY(_startY + _deltaY * t);
}

RotateBy* RotateBy::clone() const { return create(_duration, _deltaX, _deltaY); }

RotateBy* RotateBy::reverse() const { return create(_duration, -_deltaX, -_deltaY); }

RotateTo* RotateTo::create(float duration, float angle) { return create(duration, angle, angle); }

RotateTo* RotateTo::create(float duration, float angleX, float angleY) {
    return createWith<RotateTo>(duration, angleX, angleY);
}

bool RotateTo::init(float duration, float angleX, float angleY) {
    _endX = angleX;
    _endY = angleY;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    // Skips RotateBy's own start, since shortestTurn() fills in the same start and delta fields
    // that RotateBy::update() reads.
    ActionInterval::startWithTarget(target);
    shortestTurn(target->getRotationSkewX(), _endX, _startX, _deltaX);
    shortestTurn(target->getRotationSkewY(), _endY, _startY, _deltaY);
}

RotateTo* RotateTo::clone() const { return create(_duration, _endX, _endY); }

// --- fades

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createWith<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    _toOpacity = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The fade begins at whatever opacity the node has, so FadeIn does not reset it to 0 first.
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!_target) return;
    const float opacity = _fromOpacity + (float(_toOpacity) - float(_fromOpacity)) * t;
    // Clamped before the cast, as converting a float outside the range of uint8_t is undefined.
    // From 0 to 255 with t = 1.1 gives 280.5, held at 255; fractions are cut off, so 127.5 becomes
    // 127.
    _target->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0.0f, 255.0f)));
}

FadeTo* FadeTo::clone() const { return create(_duration, _toOpacity); }

FadeIn* FadeIn::create(float duration) { return createWith<FadeIn>(duration); }

FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) { return createWith<FadeOut>(duration); }

FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

// --- DelayTime

DelayTime* DelayTime::create(float duration) { return createWith<DelayTime>(duration); }

// --- Bezier

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createWith<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    _config = config;
    return initWithDuration(duration);
}

// Replaces MoveBy's straight line; the first point is 0 because MoveBy::update() adds the start
// position.
Vec2 BezierBy::offsetAt(float t) const {
    return Vec2(bezierAt(0, _config.controlPoint1.x, _config.controlPoint2.x, _config.endPosition.x, t),
                bezierAt(0, _config.controlPoint1.y, _config.controlPoint2.y, _config.endPosition.y, t));
}

BezierBy* BezierBy::clone() const { return create(_duration, _config); }

BezierBy* BezierBy::reverse() const {
    // The same path run from its end: every point relative to the end.
    const BezierConfig back{-_config.endPosition, _config.controlPoint2 - _config.endPosition,
                            _config.controlPoint1 - _config.endPosition};
    // With controls 20 and 70 and the end at 100, the way back has controls -30 and -80 and ends
    // at -100; the controls swap places.
    return create(_duration, back);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return createWith<BezierTo>(duration, config);
}

bool BezierTo::init(float duration, const BezierConfig& config) {
    _toConfig = config;
    return initWithDuration(duration);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    const Vec2 start = target->getPosition();
    // The fields are in the order end, first control, second control. Absolute points become
    // offsets in _config, while _toConfig stays whole for clone() and the next start.
    _config = {_toConfig.endPosition - start, _toConfig.controlPoint1 - start, _toConfig.controlPoint2 - start};
}

BezierTo* BezierTo::clone() const { return create(_duration, _toConfig); }

}  // namespace engine
