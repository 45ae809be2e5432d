#pragma once
#include "engine/Math.h"

enum class TextAlignX { Left, Center, Right };
enum class TextAlignY { Top, Middle, Bottom };

// How a label's text looks: sizes and offsets are in output pixels.
struct TextStyle {
    float size = 24;
    bool bold = false;
    Color color;
    TextAlignX alignX = TextAlignX::Left;
    TextAlignY alignY = TextAlignY::Top;
    // Breaks lines at blanks (or inside a word too long for a line) to fit the box width.
    bool wrap = false;
    // Line step as a multiple of the font's own.
    float lineSpacing = 1.f;

    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};
    // Right and down.
    Vec2 shadowOffset{2, 2};

    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 1.5f;
};
