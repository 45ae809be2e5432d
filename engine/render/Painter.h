#pragma once
#include "engine/render/Image.h"
#include "engine/render/Paint.h"
#include "engine/render/Shape.h"

// Paints antialiased shapes into a picture, each over what is already there; the
// game's own sprites are made with it.
class Painter {
public:
    Painter(int width, int height);
    explicit Painter(Image start);

    void Fill(const Shape& shape, const Paint& paint);
    void Fill(const Shape& shape, Color color) { Fill(shape, Paint::Solid(color)); }
    // A band `width` pixels wide centred on the shape's edge.
    void Outline(const Shape& shape, float width, const Paint& paint);
    void Outline(const Shape& shape, float width, Color color) { Outline(shape, width, Paint::Solid(color)); }
    // The shape's silhouette moved by `offset`, blurred by `blur` pixels, in `color`;
    // paint it before the shape itself.
    void Shadow(const Shape& shape, Vec2 offset, float blur, Color color);

    const Image& Result() const { return image; }
    // The picture, ready to become a texture (transparent edges take their neighbours' colour).
    Image Finish();

private:
    template <class Coverage>
    void Cover(Rect bounds, Coverage coverage, const Paint& paint);

    Image image;
};
