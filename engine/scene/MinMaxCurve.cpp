/*
 * Works out the curve modes that the inline Evaluate passes on, and the largest key value that
 * bounds rely on.
 */
#include "engine/scene/MinMaxCurve.h"

#include <algorithm>

float MinMaxCurve::EvaluateCurves(float time, float random) const {
    switch (mode) {
        case Mode::Constant: return constantMax;
        case Mode::TwoConstants: return constantMin + (constantMax - constantMin) * random;
        case Mode::Curve: return curveMax.Evaluate(time) * curveMultiplier;
        case Mode::TwoCurves: {
            float a = curveMin.Evaluate(time), b = curveMax.Evaluate(time);
            // One draw blends both curves at the same time: values 2 and 4, draw 0.25 and
            // multiplier 3 give 7.5.
            return (a + (b - a) * random) * curveMultiplier;
        }
    }
    return constantMax;
}

float MinMaxCurve::MaxValue() const {
    auto curveMaxValue = [](const AnimationCurve& c) {
        // Starting from the first key, not 0, keeps the result negative when all keys are; a curve
        // without keys counts as 0.
        float m = c.keys().empty() ? 0.f : c.keys().front().value;
        for (const AnimationCurve::Key& k : c.keys()) m = std::max(m, k.value);
        return m;
    };
    switch (mode) {
        case Mode::Constant: return constantMax;
        case Mode::TwoConstants: return std::max(constantMin, constantMax);
        case Mode::Curve: return curveMaxValue(curveMax) * curveMultiplier;
        case Mode::TwoCurves: return std::max(curveMaxValue(curveMin), curveMaxValue(curveMax)) * curveMultiplier;
    }
    return constantMax;
}
