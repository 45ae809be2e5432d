/*
 * Draws simple shapes given in world units by converting them to pixels and passing them to the
 * painter. Most helpers build a shape, then either fill it flat or give it a gradient and an
 * outline. Later calls draw over earlier ones, so parts must be added from back to front.
 */
#include "engine/render/SpritePainter.h"

#include <algorithm>
#include <cmath>

Color SpritePainter::Shade(Color c, float factor) {
    return {Mathf::Clamp01(c.r * factor), Mathf::Clamp01(c.g * factor), Mathf::Clamp01(c.b * factor), c.a};
}

// The picture is rounded up to whole pixels: 1.01 units at 64 pixels per unit is 64.64, so 65
// pixels. Point still uses the exact size, which puts the origin at 32.32.
SpritePainter::SpritePainter(float width_, float height_, float pixelsPerUnit_, Color outline_)
    : width(width_),
      height(height_),
      pixelsPerUnit(pixelsPerUnit_),
      outline(outline_),
      painter(int(std::ceil(width_ * pixelsPerUnit_)), int(std::ceil(height_ * pixelsPerUnit_))) {}

void SpritePainter::Body(const Shape& s, Color c, Vec2 top, Vec2 bottom) {
    painter.Fill(s, Paint::Linear(Point(top.x, top.y), Point(bottom.x, bottom.y), Shade(c, 1.15f), Shade(c, 0.8f)));
    // The outline follows the fill so that the gradient does not cover its inner half.
    painter.Outline(s, outlineWidth, outline);
}

Shape SpritePainter::Box(float cx, float cy, float bw, float bh, float r) const {
    // World y points up, so the top edge is at cy plus half the height; Point flips it.
    Vec2 tl = Point(cx - bw / 2, cy + bh / 2);
    return Shape::RoundedRect({tl.x, tl.y, Length(bw), Length(bh)}, Length(r));
}

void SpritePainter::Rect(float cx, float cy, float bw, float bh, float r, Color c, bool outlined) {
    Shape s = Box(cx, cy, bw, bh, r);
    if (outlined) Body(s, c, {cx, cy + bh / 2}, {cx, cy - bh / 2});
    else painter.Fill(s, c);
}

void SpritePainter::Circle(float cx, float cy, float r, Color c, bool outlined) {
    Shape s = Shape::Circle(Point(cx, cy), Length(r));
    if (outlined) {
        painter.Fill(s, Paint::Radial(Point(cx - r * 0.3f, cy + r * 0.3f), Length(r * 1.3f), Shade(c, 1.2f), Shade(c, 0.75f)));
        painter.Outline(s, outlineWidth, outline);
    } else {
        painter.Fill(s, c);
    }
}

void SpritePainter::Ring(float cx, float cy, float outer, float inner, Color c) {
    painter.Fill(Shape::Ring(Point(cx, cy), Length(outer), Length(inner)), c);
}

void SpritePainter::Poly(std::vector<Vec2> points, Color c, bool outlined) {
    float top = -1e9f, bottom = 1e9f;
    // The height range is taken in world units before each point is overwritten with its pixel
    // position, since Body converts the gradient's ends itself.
    for (Vec2& p : points) {
        top = std::max(top, p.y);
        bottom = std::min(bottom, p.y);
        p = Point(p.x, p.y);
    }
    Shape s = Shape::Polygon(points);
    if (outlined) Body(s, c, {0, top}, {0, bottom});
    else painter.Fill(s, c);
}

void SpritePainter::Line(float x0, float y0, float x1, float y1, float lineWidth, Color c) {
    painter.Fill(Shape::Line(Point(x0, y0), Point(x1, y1), Length(lineWidth)), c);
}
