#pragma once
#include "engine/scene/AnimationCurve.h"

// A particle setting: a constant, a random value between two constants, or a curve over the
// span (times a multiplier), or a random value between two curves.
class MinMaxCurve {
public:
    enum class Mode { Constant, TwoConstants, Curve, TwoCurves };

    MinMaxCurve(float constant = 0) : constantMin(constant), constantMax(constant) {}
    MinMaxCurve(float min, float max) : mode(Mode::TwoConstants), constantMin(min), constantMax(max) {}
    MinMaxCurve(float multiplier, AnimationCurve curve)
        : mode(Mode::Curve), curveMultiplier(multiplier), curveMax(std::move(curve)) {}
    MinMaxCurve(float multiplier, AnimationCurve min, AnimationCurve max)
        : mode(Mode::TwoCurves), curveMultiplier(multiplier), curveMin(std::move(min)), curveMax(std::move(max)) {}

    // The value at `time` (0..1 of the span) for a random draw in 0..1.
    float Evaluate(float time, float random = 0.5f) const {
        // Most settings are constants: those need neither a call nor the curves' memory.
        if (mode == Mode::Constant) return constantMax;
        if (mode == Mode::TwoConstants) return constantMin + (constantMax - constantMin) * random;
        return EvaluateCurves(time, random);
    }
    // The largest value it can take (for bounds).
    float MaxValue() const;

    Mode mode = Mode::Constant;
    float constant() const { return constantMax; }
    float constantMin = 0;
    float constantMax = 0;
    float curveMultiplier = 1;
    AnimationCurve curveMin;
    AnimationCurve curveMax;

private:
    float EvaluateCurves(float time, float random) const;
};
