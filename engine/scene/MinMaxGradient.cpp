/*
 * Works out the gradient modes for the inline Evaluate, which settles plain colours itself.
 */
#include "engine/scene/MinMaxGradient.h"

::Color MinMaxGradient::EvaluateGradients(float time, float random) const {
    switch (mode) {
        case Mode::Color: return colorMax;
        case Mode::TwoColors: return ::Color::Lerp(colorMin, colorMax, random);
        case Mode::Gradient: return gradientMax.Evaluate(time);
        // A particle that keeps its draw stays at the same share between both gradients.
        case Mode::TwoGradients: return ::Color::Lerp(gradientMin.Evaluate(time), gradientMax.Evaluate(time), random);
    }
    return colorMax;
}
