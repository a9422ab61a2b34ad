/*
 * Splits an ease into a wrapper that owns the inner action and a curve layer that maps t through
 * the easing function. The templates on top fix the curve at compile time and add no more than
 * create(), init() and clone(); starting, stopping, updating and reversing stay in the shared
 * bases. Creation must succeed with a non-null action before use, because the wrapper reads its
 * inner action without testing it.
 */
#pragma once
// Ease actions: run an interval action along an easing curve (Easing.h). Every create()
// answers an autoreleased action.
//
//   EaseCurve::create(action, EaseType::BACK_OUT)   any curve of the table, by type
//   EaseSineOut::create(action), EaseBackIn::create(action), ...   one class per curve
//   EaseElasticIn::create(action[, period = 0.3])
//   EaseIn::create(action, rate), EaseOut, EaseInOut   t to the power of the rate
#include "engine/actions/Action.h"
#include "engine/actions/Easing.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    ActionInterval* getInnerAction() const { return _inner; }
    // Asked of the inner action at each call, so a wrapper follows an inner action that picks a
    // new duration when it starts. Needs a successful initWithAction() first, as _inner is null
    // until then.
    int64_t getDurationUs() const override { return _inner->getDurationUs(); }
    void startWithTarget(Node* target) override;
    void stop() override;

protected:
    // Answers false for a null action and leaves any earlier inner action in place.
    bool initWithAction(ActionInterval* action);

    // Holds one retain, taken in initWithAction() and given back in the destructor.
    ActionInterval* _inner = nullptr;
};

class EaseCurve : public ActionEase {
public:
    static EaseCurve* create(ActionInterval* action, EaseType type, float param = 0.0f);
    bool init(ActionInterval* action, EaseType type, float param);

    EaseType getType() const { return _type; }
    float getParam() const { return _param; }
    void update(float t) override;
    EaseCurve* clone() const override;
    // Answers a plain EaseCurve even when called on one of the templates below, since the reversed
    // type is known only at run time.
    EaseCurve* reverse() const override;

protected:
    EaseType _type = EaseType::LINEAR;
    // Stays 0 for the fixed curves of Ease; clone() and reverse() hand it on unchanged.
    float _param = 0.0f;
};

// One class per fixed curve.
template <EaseType Type>
class Ease : public EaseCurve {
public:
    static Ease* create(ActionInterval* action) { return createWith<Ease>(action); }
    bool init(ActionInterval* action) { return EaseCurve::init(action, Type, 0.0f); }
    // Overridden so that the copy keeps this class; the inherited clone() would make a plain
    // EaseCurve.
    Ease* clone() const override {
        ActionInterval* inner = _inner->clone();
        return inner ? create(inner) : nullptr;
    }
};

// A curve with a parameter (period or rate).
template <EaseType Type>
class EaseWithParam : public EaseCurve {
public:
    static EaseWithParam* create(ActionInterval* action, float param) {
        return createWith<EaseWithParam>(action, param);
    }
    bool init(ActionInterval* action, float param) { return EaseCurve::init(action, Type, param); }
    EaseWithParam* clone() const override {
        ActionInterval* inner = _inner->clone();
        return inner ? create(inner, _param) : nullptr;
    }
};

// Gives the parameter a default period and otherwise relies on EaseWithParam, including its
// init().
template <EaseType Type>
class EaseElastic : public EaseWithParam<Type> {
public:
    static EaseElastic* create(ActionInterval* action, float period = easing::kDefaultElasticPeriod) {
        return createWith<EaseElastic>(action, period);
    }
    EaseElastic* clone() const override {
        // The base depends on Type, so its members are found only through this->.
        ActionInterval* inner = this->_inner->clone();
        return inner ? create(inner, this->_param) : nullptr;
    }
};

using EaseSineIn = Ease<EaseType::SINE_IN>;
using EaseSineOut = Ease<EaseType::SINE_OUT>;
using EaseSineInOut = Ease<EaseType::SINE_IN_OUT>;
using EaseQuadraticActionIn = Ease<EaseType::QUAD_IN>;
using EaseQuadraticActionOut = Ease<EaseType::QUAD_OUT>;
using EaseQuadraticActionInOut = Ease<EaseType::QUAD_IN_OUT>;
using EaseCubicActionIn = Ease<EaseType::CUBIC_IN>;
using EaseCubicActionOut = Ease<EaseType::CUBIC_OUT>;
using EaseCubicActionInOut = Ease<EaseType::CUBIC_IN_OUT>;
using EaseQuarticActionIn = Ease<EaseType::QUART_IN>;
using EaseQuarticActionOut = Ease<EaseType::QUART_OUT>;
using EaseQuarticActionInOut = Ease<EaseType::QUART_IN_OUT>;
using EaseQuinticActionIn = Ease<EaseType::QUINT_IN>;
using EaseQuinticActionOut = Ease<EaseType::QUINT_OUT>;
using EaseQuinticActionInOut = Ease<EaseType::QUINT_IN_OUT>;
using EaseExponentialIn = Ease<EaseType::EXPO_IN>;
using EaseExponentialOut = Ease<EaseType::EXPO_OUT>;
using EaseExponentialInOut = Ease<EaseType::EXPO_IN_OUT>;
using EaseCircleActionIn = Ease<EaseType::CIRC_IN>;
using EaseCircleActionOut = Ease<EaseType::CIRC_OUT>;
using EaseCircleActionInOut = Ease<EaseType::CIRC_IN_OUT>;
using EaseBackIn = Ease<EaseType::BACK_IN>;
using EaseBackOut = Ease<EaseType::BACK_OUT>;
using EaseBackInOut = Ease<EaseType::BACK_IN_OUT>;
using EaseBounceIn = Ease<EaseType::BOUNCE_IN>;
using EaseBounceOut = Ease<EaseType::BOUNCE_OUT>;
using EaseBounceInOut = Ease<EaseType::BOUNCE_IN_OUT>;
using EaseElasticIn = EaseElastic<EaseType::ELASTIC_IN>;
using EaseElasticOut = EaseElastic<EaseType::ELASTIC_OUT>;
using EaseElasticInOut = EaseElastic<EaseType::ELASTIC_IN_OUT>;
using EaseIn = EaseWithParam<EaseType::RATE_IN>;
using EaseOut = EaseWithParam<EaseType::RATE_OUT>;
using EaseInOut = EaseWithParam<EaseType::RATE_IN_OUT>;

}  // namespace engine
