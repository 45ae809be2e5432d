#pragma once
#include "engine/scene/Gradient.h"

// A particle colour: one colour, a random blend of two, a gradient over the span, or a random
// blend of two gradients.
class MinMaxGradient {
public:
    enum class Mode { Color, TwoColors, Gradient, TwoGradients };

    MinMaxGradient(::Color color = ::Color::White()) : colorMin(color), colorMax(color) {}
    MinMaxGradient(::Color min, ::Color max) : mode(Mode::TwoColors), colorMin(min), colorMax(max) {}
    MinMaxGradient(::Gradient gradient) : mode(Mode::Gradient), gradientMax(std::move(gradient)) {}
    MinMaxGradient(::Gradient min, ::Gradient max)
        : mode(Mode::TwoGradients), gradientMin(std::move(min)), gradientMax(std::move(max)) {}

    // The colour at `time` (0..1 of the span) for a random draw in 0..1.
    ::Color Evaluate(float time, float random = 0.5f) const {
        // Most colours are one or two: those need neither a call nor the gradients' memory.
        if (mode == Mode::Color) return colorMax;
        if (mode == Mode::TwoColors) return ::Color::Lerp(colorMin, colorMax, random);
        return EvaluateGradients(time, random);
    }

    Mode mode = Mode::Color;
    ::Color colorMin;
    ::Color colorMax;
    ::Gradient gradientMin;
    ::Gradient gradientMax;

private:
    ::Color EvaluateGradients(float time, float random) const;
};
