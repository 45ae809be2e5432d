/*
 * Draws the turrets of two tower kinds and the puffs of their streams in code, and gives each
 * picture a library name. Register stores one painting function per sprite under the name that
 * Turret builds, and TurretList and Names build theirs through the same method, so the templates
 * ask for the names that were registered. The painters share the stage helpers of TowerPainter and
 * work from back to front, each shape covering the ones painted before it, so the order of the
 * calls is part of the picture.
 */
#include "towers/FlameTowerSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/Painter.h"
#include "engine/render/SpriteLibrary.h"
#include "towers/TowerPainter.h"

namespace {

// The painters' own scale is also given to the library at registration, so a turret keeps the size
// in world units that it was painted with.
constexpr float kPixelsPerUnit = TowerPainter::PixelsPerUnit;
constexpr Color kMetal = TowerPainter::MetalColor;
constexpr Color kSteel = TowerPainter::SteelColor;

Color Shade(Color c, float f) {
    return SpritePainter::Shade(c, f);
}

using Sheet = TowerPainter;

// Each stage grows the turret a little and darkens its armour band.
constexpr auto StageScale = TowerPainter::StageScale;
constexpr auto StageBand = TowerPainter::StageBand;

// Tanks across the back: one, two or three by stage.
int TankCount(int stage) {
    // Stages 0 and 1 give 1, stages 2 and 3 give 2, stages 4 and 5 give 3.
    return stage <= 1 ? 1 : stage <= 3 ? 2 : 3;
}

// ---- the turrets ----

Image PaintFlamethrower(int stage) {
    float k = StageScale(stage);
    const Color body{0.56f, 0.36f, 0.22f, 1};
    const Color tank{0.86f, 0.36f, 0.12f, 1};
    const Color hazard{0.98f, 0.78f, 0.2f, 1};
    // The sheet keeps its size while k grows with the stage. It reaches 1.4 units each way and the
    // muzzle ends at 1.07 * k, so a larger StageScale needs a larger sheet once k passes about
    // 1.3.
    Sheet s(2.8f, 2.8f);
    // The fuel tanks behind the turret, capped and banded.
    int tanks = TankCount(stage);
    for (int i = 0; i < tanks; ++i) {
        // Centres the row whatever the count: two tanks stand at -0.21 and 0.21, three at -0.42, 0
        // and 0.42, all times k.
        float x = (static_cast<float>(i) - (tanks - 1) / 2.f) * 0.42f * k;
        s.Rect(x, -0.62f * k, 0.34f * k, 0.62f * k, 0.16f * k, tank);
        s.Rect(x, -0.56f * k, 0.34f * k, 0.07f * k, 0.02f, hazard, false);
        s.Circle(x, -0.88f * k, 0.07f * k, kSteel);
    }
    // Painted after the tanks, so the round body hides their front ends and they seem to sit
    // behind it.
    s.Circle(0, -0.05f * k, 0.74f * k, StageBand(body, stage));
    s.Circle(0, -0.05f * k, 0.58f * k, body);
    // The fuel line from the tanks to the nozzle.
    s.Line(0.22f * k, -0.45f * k, 0.12f * k, 0.35f * k, 0.08f * k, Shade(kMetal, 1.4f));
    // The nozzle, wider at higher stages, with heat fins from stage 2 and a pilot light.
    float nozzle = (0.18f + 0.015f * static_cast<float>(stage)) * k;
    s.Rect(0, 0.62f * k, nozzle, 0.78f * k, nozzle * 0.3f, kMetal);
    // No fins at stages 0 and 1, three at 2 and 3, four at 4 and 5. The fourth lies at 0.84, just
    // short of the muzzle collar that begins at 0.93.
    int fins = stage >= 2 ? 3 + (stage >= 4 ? 1 : 0) : 0;
    for (int i = 0; i < fins; ++i) {
        float y = (0.42f + 0.14f * static_cast<float>(i)) * k;
        s.Rect(0, y, nozzle * 1.55f, 0.05f * k, 0.02f, Shade(kSteel, 0.9f), false);
    }
    s.Rect(0, 1.0f * k, nozzle * 1.35f, 0.14f * k, 0.04f * k, Shade(kMetal, 0.7f));
    s.Circle(0, 1.0f * k, nozzle * 0.32f, Color{0.25f, 0.08f, 0.03f, 1}, false);
    s.Circle(0.13f * k, 0.95f * k, 0.05f * k, Color{0.3f, 0.75f, 1, 1}, false);  // the pilot light
    s.Circle(-0.3f * k, 0.22f * k, 0.12f * k, Shade(body, 0.75f));  // hatch
    s.Pips(stage, -0.28f * k, k);
    return s.Done();
}

Image PaintNitrogen(int stage) {
    float k = StageScale(stage);
    const Color body{0.76f, 0.84f, 0.9f, 1};
    const Color tank{0.28f, 0.55f, 0.86f, 1};
    const Color frost{0.85f, 0.97f, 1, 0.9f};
    Sheet s(2.8f, 2.8f);
    // The coolant flasks on both sides, frosted, more of them with each second stage.
    int pairs = TankCount(stage);
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < pairs; ++i) {
            // Each further pair sits 0.34 behind the last and slightly wider. A flask is 0.5 long,
            // so neighbours overlap and the rear one is painted on top.
            float x = side * (0.5f + 0.02f * static_cast<float>(i)) * k;
            float y = (-0.1f - 0.34f * static_cast<float>(i)) * k;
            s.Rect(x, y, 0.3f * k, 0.5f * k, 0.15f * k, tank);
            s.Line(x - 0.07f * k, y + 0.12f * k, x + 0.07f * k, y + 0.12f * k, 0.04f * k, frost);
            s.Circle(x, y + 0.22f * k, 0.06f * k, kSteel);
        }
    // The body's edge runs through the middle of the front flasks, so only their outer halves stay
    // visible.
    s.Rect(0, -0.05f * k, 1.0f * k, 1.0f * k, 0.28f * k, StageBand(body, stage));
    s.Rect(0, -0.05f * k, 0.78f * k, 0.78f * k, 0.22f * k, body);
    // The snowflake badge.
    for (int i = 0; i < 3; ++i) {
        // Three lines through one centre, at 0, 60 and 120 degrees, make the six arms.
        float a = static_cast<float>(i) * 60 * Mathf::Deg2Rad;
        float dx = std::cos(a) * 0.2f * k, dy = std::sin(a) * 0.2f * k;
        s.Line(-dx, -0.12f * k - dy, dx, -0.12f * k + dy, 0.045f * k, tank);
    }
    // The nozzle, ending in a flared frost cone.
    float nozzle = (0.16f + 0.012f * static_cast<float>(stage)) * k;
    s.Rect(0, 0.6f * k, nozzle, 0.7f * k, nozzle * 0.3f, Shade(kSteel, 0.8f));
    s.Poly({{-nozzle * 0.5f, 0.9f * k}, {nozzle * 0.5f, 0.9f * k}, {nozzle * 0.95f, 1.08f * k}, {-nozzle * 0.95f, 1.08f * k}},
           Shade(kSteel, 1.1f));
    s.Ring(0, 0.55f * k, nozzle * 0.85f, nozzle * 0.55f, frost);
    s.Pips(stage, 0.2f * k, k);
    return s.Done();
}

// ---- the stream particles ----

Image PaintFlamePuff() {
    Sheet s(1, 1);
    // Three overlapping glows make a ragged tongue of fire rather than a perfect disc.
    const Vec2 lobes[3] = {{0, 0.04f}, {-0.12f, -0.08f}, {0.13f, -0.06f}};
    // Every lobe fades to clear at its own radius. The farthest reach is 0.04 + 0.4 = 0.44, inside
    // the sheet's half unit, so no hard edge is cut into the puff.
    const float radii[3] = {0.4f, 0.27f, 0.25f};
    for (int i = 0; i < 3; ++i)
        s.painter.Fill(Shape::Circle(s.Point(lobes[i].x, lobes[i].y), s.Length(radii[i])),
                       Paint::Radial(s.Point(lobes[i].x, lobes[i].y), s.Length(radii[i]), Color{1, 0.95f, 0.75f, 0.85f},
                                     Color{1, 0.45f, 0.05f, 0}));
    return s.Done();
}

Image PaintFrostPuff() {
    Sheet s(1, 1);
    const Vec2 lobes[4] = {{0, 0}, {-0.15f, 0.08f}, {0.14f, 0.1f}, {0.03f, -0.15f}};
    const float radii[4] = {0.38f, 0.24f, 0.24f, 0.22f};
    for (int i = 0; i < 4; ++i)
        s.painter.Fill(Shape::Circle(s.Point(lobes[i].x, lobes[i].y), s.Length(radii[i])),
                       Paint::Radial(s.Point(lobes[i].x, lobes[i].y), s.Length(radii[i]), Color{0.97f, 1, 1, 0.95f},
                                     Color{0.7f, 0.88f, 1, 0}));
    return s.Done();
}

// Any name other than "TOWER_NITROGEN" gets the flame-thrower's key, without an error.
const char* KindKey(const std::string& unitName) {
    return unitName == "TOWER_NITROGEN" ? "nitrogen" : "flamethrower";
}

}  // namespace

// For example "TOWER_NITROGEN" at stage 3 gives "tower_nitrogen_turret_3". The stage is not
// checked here.
std::string FlameTowerSprites::Turret(const std::string& unitName, int stage) {
    return std::string("tower_") + KindKey(unitName) + "_turret_" + std::to_string(stage);
}

std::vector<std::string> FlameTowerSprites::TurretList(const std::string& unitName) {
    std::vector<std::string> list;
    // The position in the list equals the stage.
    for (int stage = 0; stage <= 5; ++stage) list.push_back(Turret(unitName, stage));
    return list;
}

// Holds 14 names, two kinds of six turrets and two puffs. A sprite added to Register must be added
// here too.
std::vector<std::string> FlameTowerSprites::Names() {
    std::vector<std::string> names = TurretList("TOWER_FLAMETHROWER");
    for (const std::string& n : TurretList("TOWER_NITROGEN")) names.push_back(n);
    for (const char* n : {FlamePuff, FrostPuff}) names.push_back(n);
    return names;
}

void FlameTowerSprites::Register(SpriteLibrary& library) {
    auto add = [&](const std::string& name, std::function<Image()> paint) {
        library.Register(name, std::move(paint), {0.5f, 0.5f}, kPixelsPerUnit);
    };
    for (int stage = 0; stage <= 5; ++stage) {
        // The stage is captured by value because the painting runs after this loop has ended.
        add(Turret("TOWER_FLAMETHROWER", stage), [stage] { return PaintFlamethrower(stage); });
        add(Turret("TOWER_NITROGEN", stage), [stage] { return PaintNitrogen(stage); });
    }
    add(FlamePuff, PaintFlamePuff);
    add(FrostPuff, PaintFrostPuff);
}
