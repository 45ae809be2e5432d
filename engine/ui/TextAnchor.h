#pragma once

// Where a text or a layout group's children sit inside a rectangle, row by row from the top.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// The anchor's horizontal place: 0 left, 0.5 centre, 1 right.
inline float AnchorFractionX(TextAnchor a) { return (static_cast<int>(a) % 3) * 0.5f; }
// The anchor's vertical place from the top: 0 top, 0.5 middle, 1 bottom.
inline float AnchorFractionFromTop(TextAnchor a) { return (static_cast<int>(a) / 3) * 0.5f; }
