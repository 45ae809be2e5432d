#pragma once
#include <vector>

#include "engine/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Painter.h"
#include "engine/render/Shape.h"

// Paints one sprite measured in world units: a picture of width × height world units at a
// fixed number of pixels a unit, with the origin at its centre and y up. Parts are drawn in the
// game's sprite style: flat colours with a soft top light and a dark outline.
class SpritePainter {
public:
    SpritePainter(float width, float height, float pixelsPerUnit = 64, Color outline = {0.09f, 0.1f, 0.08f, 0.85f});

    float width, height;
    float pixelsPerUnit;
    Color outline;
    // The width of the outlines, in pixels.
    float outlineWidth = 1.6f;
    // For shapes the helpers below do not cover; it works in pixels (see Point and Length).
    Painter painter;

    // The pixel position of a point given in world units.
    Vec2 Point(float x, float y) const { return {(x + width / 2) * pixelsPerUnit, (height / 2 - y) * pixelsPerUnit}; }
    // A length in world units, in pixels.
    float Length(float v) const { return v * pixelsPerUnit; }

    // A body part: filled with a light-to-dark gradient from `top` to `bottom`, outlined.
    void Body(const Shape& s, Color c, Vec2 top, Vec2 bottom);
    // A rounded box centred on (cx, cy), in pixels, ready to fill.
    Shape Box(float cx, float cy, float bw, float bh, float r) const;
    void Rect(float cx, float cy, float bw, float bh, float r, Color c, bool outlined = true);
    // Outlined circles are lit from the upper left.
    void Circle(float cx, float cy, float r, Color c, bool outlined = true);
    void Ring(float cx, float cy, float outer, float inner, Color c);
    // A polygon of world points, lit from its top edge to its bottom one when outlined.
    void Poly(std::vector<Vec2> points, Color c, bool outlined = true);
    void Line(float x0, float y0, float x1, float y1, float lineWidth, Color c);
    // A colour with red, green and blue multiplied by `factor` (kept within 0..1), alpha unchanged.
    static Color Shade(Color c, float factor);
    // The finished picture.
    Image Done() { return painter.Finish(); }
};
