/*
 * Paints the demo's pictures in code and registers them under the names that the scene's objects,
 * materials and particles ask for. RegisterDemoSprites hands the library painting functions, not
 * finished images, along with a pivot and a scale. Each function draws from the bottom layer up,
 * so the order of its calls decides what covers what. Pixel y runs downwards, and vehicles and
 * turrets point to the top of the picture, which matches heading 0 in the scene. The two ground
 * tiles end with Result, the other pictures with Finish.
 */
#include "app/developer/DemoSprites.h"

#include <cmath>
#include <vector>

#include "engine/render/Painter.h"
#include "engine/scene/Sprites.h"

namespace {

// Sets the size on the map: the 60-pixel tank picture is about 0.83 units wide and the 144-pixel
// ground tiles are 2 units.
constexpr float PixelsPerUnit = 72.f;

const Color Outline = Color::Bytes(28, 32, 38);
const Color Shade = Color(0, 0, 0, 0.42f);

// The factors of this pair work in opposite ways: Darker keeps the share f of the colour, so a
// smaller f is darker, while Lighter goes the share f of the way to white. With 0.25, a channel of
// 0.6 becomes 0.7. Both keep the alpha.
Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Color Lighter(Color c, float f) { return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a}; }

// A body lit from the top-left: the colour, lighter at the top-left and darker at the bottom-right.
Paint Lit(Rect box, Color body) {
    return Paint::Linear({box.x, box.y}, {box.XMax(), box.YMax()}, Lighter(body, 0.25f), Darker(body, 0.7f));
}

// A smile-shaped crest of a wave: a crescent between two arcs, as a polygon.
std::vector<Vec2> Crest(Vec2 centre, float radius, float thickness, float spanDegrees) {
    std::vector<Vec2> points;
    const int steps = 12;
    // Centred on 90 degrees, which points down in the picture, so the arc sags like a smile. A
    // span of 110 runs from 35 to 145.
    float from = 90 - spanDegrees / 2, to = 90 + spanDegrees / 2;
    for (int i = 0; i <= steps; ++i) {
        float a = (from + (to - from) * i / steps) * Mathf::Deg2Rad;
        points.push_back(centre + Vec2{std::cos(a), std::sin(a)} * radius);
    }
    // The inner arc is walked backwards, so the 26 points form one closed outline that does not
    // cross itself.
    for (int i = steps; i >= 0; --i) {
        float a = (from + (to - from) * i / steps) * Mathf::Deg2Rad;
        // 0 at both ends and 1 in the middle. With radius 14 and thickness 3.2 the inner arc dips
        // to 10.8 in the middle and meets the outer arc at the tips.
        float taper = 1 - std::fabs(float(i) / steps - 0.5f) * 2;  // thin at the ends
        points.push_back(centre + Vec2{std::cos(a), std::sin(a)} * (radius - thickness * taper));
    }
    return points;
}

// Fills a shape made by `make(offset)` at every copy that touches a tile, so the tile wraps.
template <class Make>
void FillWrapped(Painter& p, int size, Make make, const Paint& paint) {
    // Draws nine copies, one tile apart, and those outside the picture are cut off. The grass
    // patch at x = 130 with radius 18 reaches 148 on a tile of 144; its copy at x = -14 fills the
    // missing 4 pixels on the left. Shapes have to be smaller than a tile, since copies go only
    // one tile out.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) p.Fill(make(Vec2{float(dx * size), float(dy * size)}), paint);
}

Image Waves() {
    const int size = 144;
    Painter p(size, size);
    // A rounded rectangle with radius 0 is a plain square, which covers the tile before the
    // translucent marks go on.
    p.Fill(Shape::RoundedRect({0, 0, float(size), float(size)}, 0), Color::Bytes(38, 104, 146));
    struct C {
        float x, y, r;
    };
    const C crests[] = {{20, 18, 14}, {92, 30, 17}, {56, 64, 12}, {128, 78, 15}, {24, 104, 16}, {88, 120, 13}};
    for (const C& c : crests) {
        FillWrapped(p, size, [&](Vec2 o) { return Shape::Polygon(Crest(Vec2{c.x, c.y} + o, c.r, 3.2f, 110)); },
                    Paint::Solid(Color(0.78f, 0.9f, 1.f, 0.34f)));
    }
    // A faint lighter dapple between the crests.
    const C dapples[] = {{60, 20, 9}, {120, 50, 11}, {10, 70, 10}, {70, 100, 12}, {130, 126, 8}};
    for (const C& d : dapples)
        FillWrapped(p, size, [&](Vec2 o) { return Shape::Circle(Vec2{d.x, d.y} + o, d.r); },
                    Paint::Solid(Color(0.5f, 0.75f, 0.9f, 0.06f)));
    return p.Result();
}

Image Grass() {
    const int size = 144;
    Painter p(size, size);
    p.Fill(Shape::RoundedRect({0, 0, float(size), float(size)}, 0), Color::Bytes(104, 150, 78));
    struct C {
        float x, y, r;
    };
    // These shapes are faint and uneven in size and place, so the repeat every 2 units is less
    // plain to see.
    const C patches[] = {{30, 30, 22}, {100, 20, 16}, {80, 90, 26}, {20, 110, 14}, {130, 120, 18}};
    for (const C& c : patches)
        FillWrapped(p, size, [&](Vec2 o) { return Shape::Circle(Vec2{c.x, c.y} + o, c.r); },
                    Paint::Solid(Color(0.33f, 0.5f, 0.25f, 0.12f)));
    const C tufts[] = {{60, 50, 2.2f}, {110, 60, 2.0f}, {40, 80, 2.4f}, {12, 40, 1.8f}, {70, 130, 2.1f}, {125, 95, 1.9f}};
    for (const C& t : tufts)
        FillWrapped(p, size, [&](Vec2 o) { return Shape::Circle(Vec2{t.x, t.y} + o, t.r); },
                    Paint::Solid(Color(0.85f, 0.95f, 0.6f, 0.35f)));
    return p.Result();
}

Image Tank(Color body) {
    Painter p(60, 60);
    Rect hull{13, 12, 34, 38};
    // The treads mirror each other about x = 30. The hull, from 13 to 47, is drawn later and
    // covers 6 pixels of each.
    Shape left = Shape::RoundedRect({8, 9, 11, 44}, 4), right = Shape::RoundedRect({41, 9, 11, 44}, 4);
    p.Shadow(Shape::RoundedRect({8, 9, 44, 44}, 6), {3, 4}, 6, Shade);
    for (const Shape& tread : {left, right}) {
        p.Fill(tread, Color::Bytes(52, 54, 50));
        p.Outline(tread, 1.5f, Outline);
    }
    for (int i = 0; i < 7; ++i) {
        // Seven links at y = 12 to 48, inside the treads, which run from 9 to 53.
        float y = 12 + i * 6.f;
        p.Fill(Shape::Line({10, y}, {17, y}, 1.2f), Color::Bytes(90, 92, 86));
        p.Fill(Shape::Line({43, y}, {50, y}, 1.2f), Color::Bytes(90, 92, 86));
    }
    Shape body_ = Shape::RoundedRect(hull, 5);
    p.Fill(body_, Lit(hull, body));
    p.Outline(body_, 1.6f, Outline);
    // The barrel starts at y = 30, under the turret drawn next, which hides its root.
    p.Fill(Shape::Line({30, 30}, {30, 2}, 5), Darker(body, 0.55f));
    p.Outline(Shape::Line({30, 30}, {30, 2}, 5), 1.2f, Outline);
    Shape turret = Shape::Circle({30, 32}, 10);
    // The light's centre is up and to the left of the turret's own, in keeping with the light in
    // Lit.
    p.Fill(turret, Paint::Radial({26, 28}, 13, Lighter(body, 0.3f), Darker(body, 0.72f)));
    p.Outline(turret, 1.6f, Outline);
    p.Fill(Shape::Circle({30, 32}, 3), Darker(body, 0.5f));
    return p.Finish();
}

Image Ship() {
    Painter p(52, 124);
    std::vector<Vec2> hullPoints = {{26, 4}, {36, 20}, {42, 44}, {42, 100}, {38, 116}, {14, 116}, {10, 100}, {10, 44}, {16, 20}};
    Shape hull = Shape::Polygon(hullPoints);
    p.Shadow(hull, {3, 4}, 7, Shade);
    p.Fill(hull, Paint::Linear({10, 0}, {42, 0}, Color::Bytes(170, 180, 192), Color::Bytes(96, 106, 120)));
    p.Outline(hull, 1.8f, Outline);
    Shape deck = Shape::Polygon({{26, 14}, {33, 26}, {37, 46}, {37, 98}, {34, 110}, {18, 110}, {15, 98}, {15, 46}, {19, 26}});
    p.Fill(deck, Color::Bytes(150, 126, 96));
    for (int i = 0; i < 9; ++i) {
        // Nine planks from y = 34 to 106, short of the deck's end at 110. The cabin is painted
        // after them and hides those beneath it.
        float y = 34 + i * 9.f;
        p.Fill(Shape::Line({16, y}, {36, y}, 0.8f), Color(0.3f, 0.22f, 0.14f, 0.35f));
    }
    Shape cabin = Shape::RoundedRect({17, 60, 18, 26}, 3);
    p.Shadow(cabin, {2, 2}, 3, Color(0, 0, 0, 0.3f));
    p.Fill(cabin, Paint::Linear({17, 60}, {35, 86}, Color::Bytes(240, 242, 245), Color::Bytes(184, 190, 200)));
    p.Outline(cabin, 1.4f, Outline);
    p.Fill(Shape::RoundedRect({20, 64, 12, 4}, 1.5f), Color::Bytes(60, 90, 120));
    Shape gun = Shape::Circle({26, 38}, 6);
    p.Fill(Shape::Line({26, 38}, {26, 20}, 3), Color::Bytes(60, 66, 74));
    p.Fill(gun, Paint::Radial({24, 36}, 8, Color::Bytes(150, 158, 168), Color::Bytes(80, 88, 98)));
    p.Outline(gun, 1.3f, Outline);
    p.Fill(Shape::Circle({26, 100}, 4.5f), Color::Bytes(200, 64, 52));
    p.Outline(Shape::Circle({26, 100}, 4.5f), 1.2f, Outline);
    return p.Finish();
}

// The aeroplane's outline: wings, tail and body.
struct PlaneShape {
    // Plane and PlaneShadow both draw from these outlines, so a change here keeps the shadow in
    // the shape of the plane. The parts mirror about x = 48, the middle of the picture.
    Shape wings = Shape::Polygon({{48, 26}, {92, 52}, {92, 60}, {50, 52}, {46, 52}, {4, 60}, {4, 52}});
    Shape tail = Shape::Polygon({{48, 70}, {66, 84}, {66, 89}, {48, 84}, {30, 89}, {30, 84}});
    Shape fuselage = Shape::RoundedRect({42, 6, 12, 84}, 6);
};

Image Plane() {
    Painter p(96, 96);
    PlaneShape plane;
    Color body = Color::Bytes(228, 232, 238);
    for (const Shape& s : {plane.wings, plane.tail}) {
        p.Fill(s, Paint::Linear({0, 30}, {0, 90}, body, Color::Bytes(160, 168, 180)));
        p.Outline(s, 1.6f, Outline);
    }
    // Red tips on the wings.
    p.Fill(Shape::Polygon({{84, 47.5f}, {92, 52}, {92, 60}, {84, 58.5f}}), Color::Bytes(210, 60, 50));
    // The right tip mirrored about x = 48, so 84 becomes 12. The inner corners follow the wing's
    // edges, which lie at about y = 47.3 and 58.5 there; moving the wings means moving the tips as
    // well.
    p.Fill(Shape::Polygon({{12, 47.5f}, {4, 52}, {4, 60}, {12, 58.5f}}), Color::Bytes(210, 60, 50));
    p.Fill(plane.fuselage, Paint::Linear({42, 0}, {54, 0}, Color::White(), Color::Bytes(170, 178, 190)));
    p.Outline(plane.fuselage, 1.6f, Outline);
    p.Fill(Shape::RoundedRect({45, 16, 6, 12}, 3), Color::Bytes(60, 110, 160));
    return p.Finish();
}

// Its shadow on the ground, drawn apart so it keeps falling the same way as the plane turns.
Image PlaneShadow() {
    Painter p(96, 96);
    PlaneShape plane;
    // The shadow has no offset of its own, because ShadowFollower shifts the whole object.
    for (const Shape& s : {plane.wings, plane.tail, plane.fuselage}) p.Shadow(s, {0, 0}, 5, Color(0, 0, 0, 0.3f));
    return p.Finish();
}

Image Tower() {
    Painter p(80, 80);
    Rect base{10, 10, 60, 60};
    Shape plinth = Shape::RoundedRect(base, 12);
    p.Shadow(plinth, {4, 5}, 8, Shade);
    p.Fill(plinth, Lit(base, Color::Bytes(150, 154, 160)));
    p.Outline(plinth, 2, Outline);
    p.Fill(Shape::RoundedRect({16, 16, 48, 48}, 9), Color(1, 1, 1, 0.08f));
    for (Vec2 bolt : {Vec2{18, 18}, Vec2{62, 18}, Vec2{18, 62}, Vec2{62, 62}})
        p.Fill(Shape::Circle(bolt, 2.4f), Color::Bytes(96, 100, 108));
    // The ring has a radius of 18, so a rim stays visible round the turret's head of radius 13,
    // which is a separate picture that turns on top.
    Shape ring = Shape::Circle({40, 40}, 18);
    p.Fill(ring, Color::Bytes(72, 76, 84));
    p.Outline(ring, 1.6f, Outline);
    return p.Finish();
}

Image Turret(Color accent) {
    Painter p(60, 60);
    p.Shadow(Shape::Circle({30, 32}, 13), {2, 3}, 4, Color(0, 0, 0, 0.35f));
    p.Fill(Shape::Line({30, 30}, {30, 3}, 6), Color::Bytes(58, 62, 70));
    p.Outline(Shape::Line({30, 30}, {30, 3}, 6), 1.3f, Outline);
    p.Fill(Shape::Circle({30, 4}, 3.5f), accent);
    // The head is centred at y = 32, not at the picture's middle of 30; the pivot given at
    // registration depends on this.
    Shape head = Shape::Circle({30, 32}, 13);
    p.Fill(head, Paint::Radial({26, 27}, 17, Lighter(accent, 0.35f), Darker(accent, 0.6f)));
    p.Outline(head, 1.6f, Outline);
    p.Fill(Shape::Circle({30, 32}, 4.5f), Lighter(accent, 0.55f));
    return p.Finish();
}

Image Wreck() {
    Painter p(60, 60);
    Color burnt = Color::Bytes(70, 62, 54);
    // The scorch mark fades to nothing at its own radius of 26, so it has no hard edge on the
    // grass.
    p.Fill(Shape::Circle({30, 30}, 26), Paint::Radial({30, 30}, 26, Color(0.1f, 0.08f, 0.06f, 0.55f), Color(0, 0, 0, 0)));
    Shape hull = Shape::Polygon({{14, 14}, {44, 11}, {49, 46}, {18, 50}});
    // This box is the hull's bounds, x 14 to 49 and y 11 to 50, so the light runs across the whole
    // body.
    p.Fill(hull, Lit({14, 11, 35, 39}, burnt));
    p.Outline(hull, 1.6f, Outline);
    p.Fill(Shape::Line({32, 30}, {52, 18}, 4.5f), Darker(burnt, 0.6f));
    Shape turret = Shape::Circle({32, 30}, 9);
    p.Fill(turret, Darker(burnt, 0.8f));
    p.Outline(turret, 1.5f, Outline);
    return p.Finish();
}

Image Puff() {
    Painter p(128, 128);
    // Painted white so that the particles' own colours can tint it: the fire, the smoke and the
    // spray share this one picture.
    p.Fill(Shape::Circle({64, 64}, 64), Paint::Radial({64, 64}, 64, Color::White(), Color::White().WithAlpha(0)));
    return p.Finish();
}

Image Glow() {
    Painter p(96, 96);
    // Bright core, wide soft halo.
    p.Fill(Shape::Circle({48, 48}, 48), Paint::Radial({48, 48}, 48, Color(1, 1, 1, 0.55f), Color(1, 1, 1, 0)));
    p.Fill(Shape::Circle({48, 48}, 16), Paint::Radial({48, 48}, 16, Color::White(), Color(1, 1, 1, 0)));
    return p.Finish();
}

Image Splash() {
    Painter p(128, 128);
    // The ring is 8 pixels thick. The gradient starts at the centre, so only its outer, nearly
    // opaque part falls on the ring.
    p.Fill(Shape::Ring({64, 64}, 62, 54), Paint::Radial({64, 64}, 62, Color(1, 1, 1, 0.2f), Color::White()));
    return p.Finish();
}

}  // namespace

void RegisterDemoSprites() {
    SpriteLibrary& library = Sprites::Library();
    const Vec2 centre{0.5f, 0.5f};
    library.Register("Demo/Waves", Waves, centre, PixelsPerUnit);
    library.Register("Demo/Grass", Grass, centre, PixelsPerUnit);
    library.Register("Demo/Tank", [] { return Tank(Color::Bytes(150, 146, 84)); }, centre, PixelsPerUnit);
    library.Register("Demo/TankRed", [] { return Tank(Color::Bytes(176, 96, 74)); }, centre, PixelsPerUnit);
    library.Register("Demo/Ship", Ship, centre, PixelsPerUnit);
    library.Register("Demo/Plane", Plane, centre, PixelsPerUnit);
    library.Register("Demo/PlaneShadow", PlaneShadow, centre, PixelsPerUnit);
    library.Register("Demo/Tower", Tower, centre, PixelsPerUnit);
    // The pivot is measured from the bottom: the head's centre at y = 32 of 60 is 28 from there.
    // Turning about the middle instead would make the head wobble on its base.
    library.Register("Demo/TurretBlue", [] { return Turret(Color::Bytes(66, 136, 214)); }, {0.5f, 28.f / 60.f}, PixelsPerUnit);
    library.Register("Demo/TurretGold", [] { return Turret(Color::Bytes(222, 170, 60)); }, {0.5f, 28.f / 60.f}, PixelsPerUnit);
    library.Register("Demo/Wreck", Wreck, centre, PixelsPerUnit);
    // 128 pixels at 128 a unit make the picture 1 unit wide, so a particle's size is its width on
    // the map. Glow and Splash have scales that do the same.
    library.Register("Demo/Puff", Puff, centre, 128.f);
    library.Register("Demo/Glow", Glow, centre, 96.f);
    library.Register("Demo/Splash", Splash, centre, 128.f);
}
