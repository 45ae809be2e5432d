#pragma once
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSprite.h"

// A corner of a user-interface mesh: a point in the rectangle's own units and where it falls in
// the picture (fractions of its width and height, 0, 0 the lower-left corner).
struct UiVertex {
    Vec2 position;
    Vec2 fraction;
};

// A picture (a sprite by name, or a plain colour without one) stretched over its rectangle, whole
// or filled part of the way: horizontally, vertically or round the centre, for bars and
// progress rings.
class UiImage : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Where a fill starts: horizontal Left/Right, vertical Bottom/Top, radial Bottom/Right/Top/Left.
    enum FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
    enum RadialOrigin { RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

    // The picture; none draws the plain colour.
    UiSprite sprite;
    // Drawn instead of `sprite` while set (a blinking button's second look).
    UiSprite overrideSprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    // 0..1; values outside are taken as the nearest end.
    float fillAmount = 1;
    bool fillClockwise = true;
    // Keeps the sprite's proportions inside the rectangle.
    bool preserveAspect = false;

    const char* kind() const override { return "Image"; }
    // The sprite drawn now: the override when set, else the sprite.
    const UiSprite& activeSprite() const { return overrideSprite.empty() ? sprite : overrideSprite; }

    // The triangles that cover the drawn part of a rectangle (in its own units); `pictureSize`
    // gives the proportions kept by `preserveAspect` (zero: none).
    void BuildMesh(Rect rect, Vec2 pivotOf, Vec2 pictureSize, std::vector<UiVertex>& vertices,
                   std::vector<int>& indices) const;

    void DumpState(nlohmann::json& fields) const override;
};
