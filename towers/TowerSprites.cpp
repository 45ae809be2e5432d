/*
 * Draws the towers' pictures in code and registers each with the sprite library under a name. A
 * paint function sets up a sheet measured in world units with the origin at its centre and +y as
 * the firing direction, layers shapes from back to front and returns the finished image. Register
 * gives the library a function for each name, with the stage, frame or look already bound, instead
 * of a painted image. The name builders serve both Register and Names, so the two agree on
 * stage-dependent names, while the effect names are written out in both and must be kept in step.
 */
#include "towers/TowerSprites.h"

#include <cmath>
#include <functional>

#include "engine/render/Painter.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpritePainter.h"
#include "towers/TowerPainter.h"

namespace {

constexpr float kPixelsPerUnit = TowerPainter::PixelsPerUnit;
constexpr Color kMetal = TowerPainter::MetalColor;
constexpr Color kSteel = TowerPainter::SteelColor;

// This order is the order of the bodies in Names. A kind added here also needs a row in Register's
// table, or its names are listed without a picture. The vector is filled during static
// initialisation, so Kinds and Names are for use after that.
const std::vector<std::string> kKinds = {"TOWER_MACHINE_GUN",  "TOWER_NITROGEN", "TOWER_LAZER",
                                         "TOWER_ROCKET_LAUNCHER", "TOWER_LIGHTNING", "TOWER_FLAMETHROWER",
                                         "TOWER_HOWITZER",     "TOWER_TORNADO",  "TOWER_COMMAND_POST"};

Color Shade(Color c, float f) {
    return SpritePainter::Shade(c, f);
}

// The tower painter with the machine gun's barrels.
struct Sheet : TowerPainter {
    using TowerPainter::TowerPainter;

    // A barrel along +y from y0 to y1, with a darker mouth.
    void Barrel(float x, float y0, float y1, float bore) {
        // The rectangle is placed by its centre, hence the midpoint of y0 and y1; `bore` is the
        // barrel's width.
        Rect(x, (y0 + y1) / 2, bore, y1 - y0, bore * 0.3f, kMetal);
        // The mouth is set back by half its own length so that its front edge ends exactly at y1.
        // With a bore of 0.2 and y1 at 1.05 it is 0.25 wide and runs from 0.93 to 1.05.
        Rect(x, y1 - bore * 0.3f, bore * 1.25f, bore * 0.6f, bore * 0.2f, Shade(kMetal, 0.7f));
    }
};

// Each stage grows the body a little and darkens its armour band.
constexpr auto StageScale = TowerPainter::StageScale;
constexpr auto StageBand = TowerPainter::StageBand;

// ---- the kinds ----

Image PaintMachineGun(int stage) {
    // `k` scales the drawing, not the sheet, so a higher stage fills more of the same 2.6 by 2.6
    // area. The barrels are left out here: PaintBarrels draws them on a sheet of equal size, so
    // they can change frame without repainting the body.
    float k = StageScale(stage);
    Color body{0.42f, 0.47f, 0.3f, 1};
    Sheet s(2.6f, 2.6f);
    s.Circle(0, -0.1f * k, 0.78f * k, StageBand(body, stage));
    // The smaller disc covers the middle of the first one and leaves a rim 0.16k wide as the
    // armour band. Several kinds below use the same layering.
    s.Circle(0, -0.1f * k, 0.62f * k, body);
    s.Rect(0, 0.35f * k, 0.9f * k, 0.38f * k, 0.1f * k, Shade(body, 0.85f));  // the gun cradle
    s.Circle(-0.22f * k, -0.3f * k, 0.14f * k, Shade(body, 0.75f));               // hatch
    s.Pips(stage, -0.62f * k, k);
    return s.Done();
}

// One barrel more per stage up to four, so stages 3 to 5 share the same count; a stage below 0
// gets one.
int BarrelCount(int stage) {
    return stage <= 0 ? 1 : stage == 1 ? 2 : stage == 2 ? 3 : 4;
}

Image PaintBarrels(int stage, int frame) {
    float k = StageScale(stage);
    Sheet s(2.6f, 2.6f);
    int n = BarrelCount(stage);
    // Frame 1 is the recoil frame: barrels and clamp move back by 0.08 units, the same distance at
    // every stage. Any other frame is drawn at rest.
    float recoil = frame == 1 ? -0.08f : 0;
    float gap = 0.17f * k;
    for (int i = 0; i < n; ++i) {
        // Centres the row on x = 0 for odd and even counts: two barrels stand at -0.085k and
        // 0.085k, three at -0.17k, 0 and 0.17k.
        float x = (static_cast<float>(i) - (n - 1) / 2.f) * gap;
        s.Barrel(x, 0.3f * k + recoil, 1.18f * k + recoil, 0.1f * k);
    }
    s.Rect(0, 0.42f * k + recoil, (n * gap + 0.08f) * k, 0.12f * k, 0.04f, Shade(kMetal, 1.3f));  // the clamp
    return s.Done();
}

Image PaintNitrogen(int stage) {
    float k = StageScale(stage);
    Color body{0.72f, 0.82f, 0.88f, 1};
    Color tank{0.3f, 0.55f, 0.85f, 1};
    Sheet s(2.6f, 2.6f);
    s.Circle(0, -0.1f * k, 0.75f * k, StageBand(body, stage));
    s.Rect(-0.36f * k, -0.15f * k, 0.3f * k, 0.9f * k, 0.15f * k, tank);
    s.Rect(0.36f * k, -0.15f * k, 0.3f * k, 0.9f * k, 0.15f * k, tank);
    // Drawn after the tanks so that it covers their inner edges: each tank starts 0.21k from the
    // middle, while this disc reaches 0.4k.
    s.Circle(0, 0, 0.4f * k, body);
    s.Barrel(0, 0.3f * k, 1.0f * k, 0.16f * k);
    s.Ring(0, 0.98f * k, 0.13f * k, 0.07f * k, Color{0.8f, 0.95f, 1, 1});
    s.Pips(stage, -0.62f * k, k);
    return s.Done();
}

Image PaintLazer(int stage) {
    float k = StageScale(stage);
    Color body{0.32f, 0.33f, 0.37f, 1};
    Sheet s(2.6f, 2.6f);
    s.Circle(0, -0.1f * k, 0.76f * k, StageBand(body, stage));
    // `x` carries the side as its sign and every corner is a multiple of it, so the two passes
    // give mirrored fins. The right one has its corners at 0.52k, 0.65k and 0.364k.
    for (float x : {-0.52f, 0.52f}) s.Poly({{x * k, -0.4f * k}, {x * 1.25f * k, 0.1f * k}, {x * 0.7f * k, 0.2f * k}}, Shade(body, 1.2f));
    s.Circle(0, -0.05f * k, 0.5f * k, body);
    s.Rect(0, 0.62f * k, 0.22f * k, 0.8f * k, 0.08f * k, Shade(body, 1.3f));  // the emitter
    // Only green depends on the stage, rising from 0.2 at stage 0 to 0.6 at stage 5, which takes
    // the lens from red towards orange.
    Color lens{0.95f, 0.2f + 0.08f * static_cast<float>(stage), 0.18f, 1};
    s.Circle(0, 1.02f * k, 0.12f * k, lens);
    s.Circle(0, -0.05f * k, 0.2f * k, lens);
    s.Pips(stage, -0.62f * k, k);
    return s.Done();
}

Image PaintRocketLauncher(int stage) {
    float k = StageScale(stage);
    Color body{0.5f, 0.52f, 0.36f, 1};
    Sheet s(2.8f, 2.8f);
    s.Circle(0, -0.15f * k, 0.8f * k, StageBand(body, stage));
    s.Rect(0, 0.1f * k, 1.2f * k, 1.1f * k, 0.12f * k, body);
    // Four tubes up to stage 2, six from stage 3 on.
    int columns = 2 + (stage >= 3 ? 1 : 0);
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < columns; ++c) {
            // Centred like the machine gun's barrels: two columns at -0.17k and 0.17k, three at
            // -0.34k, 0 and 0.34k. The rows lie at 0.3k and -0.08k, which keeps every tube on the
            // body plate.
            float x = (static_cast<float>(c) - (columns - 1) / 2.f) * 0.34f * k;
            float y = (0.3f - row * 0.38f) * k;
            s.Circle(x, y, 0.13f * k, kMetal);
            s.Circle(x, y, 0.06f * k, Color{0.85f, 0.3f, 0.15f, 1}, false);
        }
    s.Pips(stage, -0.7f * k, k);
    return s.Done();
}

Image PaintLightning(int stage) {
    float k = StageScale(stage);
    Color body{0.36f, 0.34f, 0.5f, 1};
    Color coil{0.85f, 0.6f, 0.25f, 1};
    Sheet s(2.6f, 2.6f);
    s.Circle(0, 0, 0.8f * k, StageBand(body, stage));
    // The coils share the full circle evenly: four at stage 0 stand 90 degrees apart, nine at
    // stage 5 stand 40 degrees apart and still do not touch.
    int coils = 4 + stage;
    for (int i = 0; i < coils; ++i) {
        // The cast comes before the division; in integers the quotient would be 0 for each coil
        // and they would all land on one spot.
        float a = static_cast<float>(i) / coils * 2 * Mathf::PI;
        s.Circle(std::cos(a) * 0.55f * k, std::sin(a) * 0.55f * k, 0.12f * k, coil);
    }
    s.Circle(0, 0, 0.38f * k, body);
    s.Circle(0, 0, 0.24f * k, Color{0.6f, 0.8f, 1, 1});
    s.Circle(0, 0, 0.1f * k, Color{0.95f, 0.98f, 1, 1}, false);
    s.Pips(stage, -0.95f * k, k);
    return s.Done();
}

Image PaintFlamethrower(int stage) {
    float k = StageScale(stage);
    Color body{0.6f, 0.38f, 0.22f, 1};
    Color tank{0.85f, 0.45f, 0.12f, 1};
    Sheet s(2.6f, 2.6f);
    s.Circle(0, -0.1f * k, 0.76f * k, StageBand(body, stage));
    s.Circle(0, -0.35f * k, 0.38f * k, tank);
    // Painted over the front of the tank, whose back stays visible down to -0.73k.
    s.Circle(0, 0.1f * k, 0.42f * k, body);
    s.Barrel(0, 0.3f * k, 1.05f * k, 0.2f * k);
    s.Circle(0, 1.02f * k, 0.09f * k, Color{1, 0.7f, 0.2f, 1}, false);
    s.Pips(stage, -0.7f * k, k);
    return s.Done();
}

Image PaintHowitzer(int stage) {
    float k = StageScale(stage);
    Color body{0.68f, 0.6f, 0.42f, 1};
    // Taller than it is wide to make room for the long barrel: the mouth is at 1.55k and the sheet
    // ends 1.7 units from its centre.
    Sheet s(3.0f, 3.4f);
    s.Circle(0, -0.25f * k, 0.9f * k, StageBand(body, stage));
    s.Rect(0, -0.15f * k, 1.1f * k, 1.2f * k, 0.2f * k, body);
    s.Barrel(0, 0.2f * k, 1.55f * k, 0.22f * k);
    s.Rect(0, 0.5f * k, 0.4f * k, 0.3f * k, 0.06f * k, Shade(body, 0.8f));
    s.Pips(stage, -0.85f * k, k);
    return s.Done();
}

Image PaintTornado(int stage) {
    float k = StageScale(stage);
    Color body{0.4f, 0.45f, 0.48f, 1};
    Sheet s(3.0f, 3.0f);
    std::vector<Vec2> hex;
    for (int i = 0; i < 6; ++i) {
        // The 30 degree offset puts corners at 90 and 270 degrees, so the hexagon points along the
        // firing axis and has flat sides left and right.
        float a = (static_cast<float>(i) * 60 + 30) * Mathf::Deg2Rad;
        hex.push_back({std::cos(a) * 0.95f * k, std::sin(a) * 0.95f * k});
    }
    s.Poly(hex, StageBand(body, stage));
    int hatches = 3;
    for (int i = 0; i < hatches; ++i) {
        // The hatches sit at 90, 210 and 330 degrees, the first straight ahead on +y.
        float a = (static_cast<float>(i) / hatches * 360 + 90) * Mathf::Deg2Rad;
        s.Circle(std::cos(a) * 0.45f * k, std::sin(a) * 0.45f * k, 0.22f * k, body);
        s.Circle(std::cos(a) * 0.45f * k, std::sin(a) * 0.45f * k, 0.12f * k, kMetal);
    }
    s.Circle(0, 0, 0.16f * k, Color{0.6f, 0.85f, 0.95f, 1});
    s.Pips(stage, -0.78f * k, k);
    return s.Done();
}

// The one body that does not grow: no stage scale is applied, and the stage shows only in the
// pips.
Image PaintCommandPost(int stage) {
    Color body{0.45f, 0.45f, 0.4f, 1};
    Sheet s(3.4f, 3.4f);
    s.Rect(0, 0, 2.2f, 1.8f, 0.3f, body);
    s.Rect(0, 0.2f, 1.4f, 0.9f, 0.15f, Shade(body, 1.15f));
    s.Line(0.7f, -0.5f, 0.7f, 0.9f, 0.06f, kMetal);  // the antenna
    s.Circle(0.7f, 0.9f, 0.08f, Color{0.9f, 0.2f, 0.15f, 1});
    s.Rect(-0.6f, -0.55f, 0.5f, 0.3f, 0.05f, Color{0.2f, 0.45f, 0.25f, 1});
    s.Pips(stage, -0.75f, 1);
    return s.Done();
}

// ---- the mount plates ----

Image PaintMount(int look) {
    const Color plates[4] = {{0.55f, 0.55f, 0.52f, 1}, {0.7f, 0.62f, 0.45f, 1}, {0.4f, 0.47f, 0.35f, 1},
                             {0.3f, 0.31f, 0.33f, 1}};
    // Looks from 4 up repeat the four plates. `look` must not be negative, since the remainder
    // would then be a negative index.
    Color c = plates[look % 4];
    Sheet s(3.4f, 3.4f);
    std::vector<Vec2> octagon;
    for (int i = 0; i < 8; ++i) {
        // Half a step of offset turns flat sides, not corners, towards the axes, so the plate sits
        // square to the map.
        float a = (static_cast<float>(i) * 45 + 22.5f) * Mathf::Deg2Rad;
        octagon.push_back({std::cos(a) * 1.55f, std::sin(a) * 1.55f});
    }
    s.Poly(octagon, c);
    s.Ring(0, 0, 1.15f, 1.05f, Shade(c, 0.75f));
    for (int i = 0; i < 8; ++i) {
        // The same angles as the corners, at radius 1.33 instead of 1.55, put one bolt inside each
        // corner and clear of the ring, which ends at 1.15.
        float a = (static_cast<float>(i) * 45 + 22.5f) * Mathf::Deg2Rad;
        s.Circle(std::cos(a) * 1.33f, std::sin(a) * 1.33f, 0.06f, kSteel);
    }
    return s.Done();
}

// ---- effects and rings ----

Image PaintMuzzleFlash() {
    Sheet s(0.8f, 0.8f);
    std::vector<Vec2> star;
    for (int i = 0; i < 14; ++i) {
        float a = static_cast<float>(i) / 14 * 2 * Mathf::PI;
        // Alternating radii turn 14 points into a star of seven rays. The number of points must
        // stay even, or two equal radii would meet where the outline closes.
        float r = i % 2 ? 0.14f : 0.38f;
        star.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    // The gradient fill goes to the painter directly, which works in the sheet's pixels; Point and
    // Length convert both the star and the gradient from world units.
    s.painter.Fill(Shape::Polygon([&] {
                       std::vector<Vec2> p;
                       for (Vec2 v : star) p.push_back(s.Point(v.x, v.y));
                       return p;
                   }()),
                   Paint::Radial(s.Point(0, 0), s.Length(0.38f), Color{1, 1, 0.85f, 1}, Color{1, 0.55f, 0.1f, 0.6f}));
    s.Circle(0, 0, 0.1f, Color{1, 1, 1, 1}, false);
    return s.Done();
}

Image PaintSpark() {
    Sheet s(0.4f, 0.1f);
    // The shape covers the whole sheet. Alpha rises from 0 at the left end to 1 at the right, so
    // the spark has its bright head towards +x and a fading tail behind it.
    s.painter.Fill(Shape::RoundedRect({0, 0, s.Length(0.4f), s.Length(0.1f)}, s.Length(0.05f)),
                   Paint::Linear(s.Point(-0.2f, 0), s.Point(0.2f, 0), Color{1, 0.6f, 0.1f, 0}, Color{1, 0.95f, 0.6f, 1}));
    return s.Done();
}

Image PaintRune() {
    Sheet s(0.6f, 0.6f);
    s.Ring(0, 0, 0.28f, 0.22f, Color::White());
    s.Line(-0.14f, -0.12f, 0, 0.16f, 0.05f, Color::White());
    s.Line(0, 0.16f, 0.14f, -0.12f, 0.05f, Color::White());
    s.Line(-0.12f, 0.02f, 0.12f, 0.02f, 0.05f, Color::White());
    return s.Done();
}

Image PaintSmoke() {
    Sheet s(1, 1);
    // The gradient reaches alpha 0 exactly at the circle's edge, which also touches the border of
    // the sheet, so the puff shows no hard outline.
    s.painter.Fill(Shape::Circle(s.Point(0, 0), s.Length(0.5f)),
                   Paint::Radial(s.Point(0, 0), s.Length(0.5f), Color{0.75f, 0.72f, 0.66f, 0.9f}, Color{0.6f, 0.58f, 0.54f, 0}));
    return s.Done();
}

// The beam texture: one repeat along x, a bright core fading to the edges, two brighter pulses.
Image PaintBeam() {
    const int w = 64, h = 16;
    Painter p(w, h);
    // The upper and lower halves are separate gradients that meet at y = 8 with the same colour
    // and alpha. Changing one inner colour without the other would draw a seam along the beam.
    p.Fill(Shape::RoundedRect({0, 0, float(w), float(h)}, 0),
           Paint::Linear({0, 0}, {0, float(h) / 2}, Color{1, 0.15f, 0.1f, 0}, Color{1, 0.3f, 0.25f, 0.7f}));
    p.Fill(Shape::RoundedRect({0, float(h) / 2, float(w), float(h) / 2}, 0),
           Paint::Linear({0, float(h) / 2}, {0, float(h)}, Color{1, 0.3f, 0.25f, 0.7f}, Color{1, 0.15f, 0.1f, 0}));
    p.Fill(Shape::RoundedRect({0, float(h) * 0.4f, float(w), float(h) * 0.2f}, 0), Color{1, 0.9f, 0.85f, 0.95f});
    // The pulses are 32 pixels apart, half the width of 64, so their spacing stays even when the
    // texture repeats: after 42 the next one falls at 74, which is 10 in the next repeat. Neither
    // circle reaches the left or right edge.
    for (float x : {10.f, 42.f}) p.Fill(Shape::Circle({x, float(h) / 2}, 4.5f), Color{1, 0.95f, 0.9f, 0.6f});
    return p.Finish();
}

// A full ring for the canvas's radial fill: white, tinted by the image colour.
Image PaintRing(float inner, bool flames) {
    const int size = 208;  // 3.25 world units at 64 pixels a unit
    Painter p(size, size);
    float c = size / 2.f;
    // `inner` is a fraction of the half-size 104, while the outer radius is 102, two pixels short
    // of the edge to leave room for the outline. An `inner` of 0.84 gives a band from about 87 to
    // 102. With `flames` the ring brings its own yellow to red colours.
    p.Fill(Shape::Ring({c, c}, c - 2, c * inner), flames ? Paint::Radial({c, c}, c, Color{1, 0.85f, 0.3f, 1}, Color{1, 0.3f, 0.05f, 1})
                                                         : Paint::Solid(Color::White()));
    p.Outline(Shape::Ring({c, c}, c - 2, c * inner), 1.2f, Color{0, 0, 0, 0.35f});
    return p.Finish();
}

// The icons of the target-priority slots: a tank, a plane and a ship on a round badge.
Image PaintTargetIcon(int kind) {
    Sheet s(1, 1);
    s.Circle(0, 0, 0.46f, Color{0.16f, 0.2f, 0.24f, 1});
    Color mark{0.92f, 0.9f, 0.8f, 1};
    // 0 is the tank, 1 the plane, and any other value falls through to the ship. Details in the
    // badge's dark colour look like holes in the pale mark.
    if (kind == 0) {
        s.Rect(0, -0.05f, 0.42f, 0.34f, 0.06f, mark, false);
        s.Circle(0, -0.05f, 0.12f, Color{0.16f, 0.2f, 0.24f, 1}, false);
        s.Line(0, -0.05f, 0, 0.3f, 0.07f, mark);
    } else if (kind == 1) {
        s.Poly({{0, 0.34f}, {0.06f, 0.1f}, {0.34f, -0.04f}, {0.06f, -0.02f}, {0.04f, -0.22f}, {0.14f, -0.3f},
                {-0.14f, -0.3f}, {-0.04f, -0.22f}, {-0.06f, -0.02f}, {-0.34f, -0.04f}, {-0.06f, 0.1f}},
               mark, false);
    } else {
        s.Poly({{0, 0.34f}, {0.13f, 0.12f}, {0.13f, -0.3f}, {-0.13f, -0.3f}, {-0.13f, 0.12f}}, mark, false);
        s.Rect(0, -0.05f, 0.12f, 0.14f, 0.02f, Color{0.16f, 0.2f, 0.24f, 1}, false);
    }
    return s.Done();
}

}  // namespace

std::string TowerSprites::KindKey(const std::string& unitName) {
    // The search from position 0 can only match at the start, so just a leading "TOWER_" is cut:
    // "TOWER_MACHINE_GUN" becomes "machine_gun", and a name without the prefix is only put in
    // lower case.
    std::string key = unitName.rfind("TOWER_", 0) == 0 ? unitName.substr(6) : unitName;
    // tolower is undefined for negative values other than EOF, which a plain char may hold, hence
    // the step through unsigned char.
    for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return key;
}

// "TOWER_LAZER" at stage 2 gives "tower_lazer_2". The stage is not clamped, and only 0 to 5 are
// registered.
std::string TowerSprites::Body(const std::string& unitName, int stage) {
    return "tower_" + KindKey(unitName) + "_" + std::to_string(stage);
}

// Starts at stage 0 without gaps, so an index into the list is the stage.
std::vector<std::string> TowerSprites::BodyList(const std::string& unitName) {
    std::vector<std::string> list;
    for (int stage = 0; stage <= 5; ++stage) list.push_back(Body(unitName, stage));
    return list;
}

std::string TowerSprites::Mount(int look) {
    return "tower_mount_" + std::to_string(look);
}

std::vector<std::string> TowerSprites::MountList() {
    return {Mount(0), Mount(1), Mount(2), Mount(3)};
}

std::string TowerSprites::Barrels(int stage, int frame) {
    // The extra "barrels" part keeps these apart from the machine gun's bodies:
    // "tower_machine_gun_barrels_3_1" against "tower_machine_gun_3".
    return "tower_machine_gun_barrels_" + std::to_string(stage) + "_" + std::to_string(frame);
}

std::vector<std::string> TowerSprites::BarrelFrames(int stage) {
    return {Barrels(stage, 0), Barrels(stage, 1)};
}

const std::vector<std::string>& TowerSprites::Kinds() {
    return kKinds;
}

const std::vector<std::string>& TowerSprites::Names() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    // It holds 80 names: 54 bodies, 12 barrel frames, 4 mounts and 10 effects.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const std::string& kind : kKinds)
            for (const std::string& body : BodyList(kind)) n.push_back(body);
        for (int stage = 0; stage <= 5; ++stage)
            for (const std::string& frame : BarrelFrames(stage)) n.push_back(frame);
        for (const std::string& mount : MountList()) n.push_back(mount);
        for (const char* effect : {"tower_muzzle_flash", "tower_spark", "tower_rune", "tower_smoke", "tower_laser_beam",
                                   "tower_ring_upgrade", "tower_ring_hellfire", "tower_target_ground",
                                   "tower_target_air", "tower_target_sea"})
            n.push_back(effect);
        return n;
    }();
    return names;
}

void TowerSprites::Register(SpriteLibrary& library) {
    // Every sprite gets the same centre and pixel scale, so a mount, a body and its barrels line
    // up when placed at one point.
    auto add = [&](const std::string& name, std::function<Image()> paint) {
        library.Register(name, std::move(paint), {0.5f, 0.5f}, kPixelsPerUnit);
    };
    const std::pair<const char*, Image (*)(int)> kinds[] = {
        {"TOWER_MACHINE_GUN", PaintMachineGun}, {"TOWER_NITROGEN", PaintNitrogen},
        {"TOWER_LAZER", PaintLazer},            {"TOWER_ROCKET_LAUNCHER", PaintRocketLauncher},
        {"TOWER_LIGHTNING", PaintLightning},    {"TOWER_FLAMETHROWER", PaintFlamethrower},
        {"TOWER_HOWITZER", PaintHowitzer},      {"TOWER_TORNADO", PaintTornado},
        {"TOWER_COMMAND_POST", PaintCommandPost}};
    for (const auto& [kind, paint] : kinds)
        for (int stage = 0; stage <= 5; ++stage) {
            // A structured binding cannot be captured by a lambda before C++20, hence the named
            // copy. Painter and stage are captured by value because the stored function outlives
            // the loop.
            auto painter = paint;
            add(Body(kind, stage), [painter, stage] { return painter(stage); });
        }
    for (int stage = 0; stage <= 5; ++stage)
        for (int frame = 0; frame < 2; ++frame) add(Barrels(stage, frame), [stage, frame] { return PaintBarrels(stage, frame); });
    for (int look = 0; look < 4; ++look) add(Mount(look), [look] { return PaintMount(look); });
    add("tower_muzzle_flash", PaintMuzzleFlash);
    add("tower_spark", PaintSpark);
    add("tower_rune", PaintRune);
    add("tower_smoke", PaintSmoke);
    add("tower_laser_beam", PaintBeam);
    add("tower_ring_upgrade", [] { return PaintRing(0.84f, false); });
    add("tower_ring_hellfire", [] { return PaintRing(0.88f, true); });
    add("tower_target_ground", [] { return PaintTargetIcon(0); });
    add("tower_target_air", [] { return PaintTargetIcon(1); });
    add("tower_target_sea", [] { return PaintTargetIcon(2); });
}
