/*
 * Names the enemy sprites and paints them in code. Register pairs each name with a function that
 * draws one picture from a small "look" record of colours and measures, so variants of a kind
 * share one painter. Moving parts (feet, tracks, legs, rotors) are separate pictures, painted on
 * sheets of the same size as their body so that they line up around the common centre pivot. Names
 * and Register build the same names independently, so an enemy or frame added to one must be added
 * to the other.
 */
#include "level/EnemySprites.h"

// The list is built on the first call and kept for the life of the program, so the returned
// reference stays valid. It holds 64 names, the same ones that Register adds.
const std::vector<std::string>& EnemySprites::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        // Frames count from 0: base "enemy_soldier_1" with part "walk" and count 4 gives
        // enemy_soldier_1_walk_0 to enemy_soldier_1_walk_3.
        auto frames = [&](const std::string& base, const std::string& part, int count) {
            for (int i = 0; i < count; ++i) n.push_back(base + "_" + part + "_" + std::to_string(i));
        };
        for (int i = 1; i <= 4; ++i) {
            std::string base = "enemy_soldier_" + std::to_string(i);
            n.push_back(base);
            frames(base, "walk", 4);
        }
        for (int i = 1; i <= 3; ++i) n.push_back("enemy_car_" + std::to_string(i));
        for (const std::string base : {"enemy_tank_1", "enemy_tank_2", "enemy_tank_3", "enemy_boss_tank"}) {
            n.push_back(base);
            frames(base, "track", 3);
        }
        // The loop variable is a std::string rather than a const char* because the suffixes are
        // joined to it with +.
        for (const std::string base : {"enemy_robot_1", "enemy_robot_2", "enemy_boss_robot"}) {
            n.push_back(base);
            n.push_back(base + "_leg_left");
            n.push_back(base + "_leg_right");
        }
        for (const std::string base : {"enemy_helicopter_1", "enemy_drone_1"}) {
            n.push_back(base);
            frames(base, "rotor", 3);
        }
        for (const char* s : {"enemy_plane_1", "enemy_plane_2", "enemy_boss_plane", "enemy_ship_1", "enemy_ship_2",
                              "enemy_boss_ship", "enemy_boat_1", "enemy_boat_2"})
            n.push_back(s);
        return n;
    }();
    return names;
}

// ---- painting ----
//
// Every enemy is seen from above with its front up, painted at 64 pixels a world unit: flat
// body colours with a soft top light, a dark outline, and the same dark metal for wheels,
// tracks, guns and rotors.

#include <cmath>
#include <functional>

#include "engine/render/Painter.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpritePainter.h"

namespace {

// Used both to paint the pictures and to register them; the two must agree for a sprite to keep
// its intended size in the world.
constexpr float kPixelsPerUnit = 64;
const Color kOutline{0.09f, 0.1f, 0.08f, 0.85f};
const Color kMetal{0.2f, 0.21f, 0.2f, 1};
const Color kGlass{0.45f, 0.62f, 0.7f, 1};
const Color kMark{0.72f, 0.12f, 0.1f, 1};

Color Shade(Color c, float f) {
    return SpritePainter::Shade(c, f);
}

// A painter over a picture of w × h world units in the enemies' scale and outline.
struct Sheet : SpritePainter {
    // The painters treat (0, 0) as the middle of the sheet, x to the right and y towards the
    // enemy's front, all in world units.
    Sheet(float width, float height) : SpritePainter(width, height, kPixelsPerUnit, kOutline) {}
};

// ---- soldiers ----

struct SoldierLook {
    Color uniform, helmet;
    // Scales every measure of the soldier, the sheet included: 1.1 gives a sheet 0.77 units
    // square.
    float size;
    bool heavyGun;
};

// Order matters, since later shapes cover earlier ones: the helmet goes on last, over the
// shoulders. The gun's tip at 0.3 k stays inside the sheet's edge at 0.35 k.
Image PaintSoldier(const SoldierLook& s) {
    float k = s.size;
    Sheet sheet(0.7f * k, 0.7f * k);
    sheet.Rect(0, -0.02f * k, 0.42f * k, 0.2f * k, 0.08f * k, s.uniform);          // shoulders
    sheet.Line(0.1f * k, 0.02f * k, 0.12f * k, 0.3f * k, (s.heavyGun ? 0.07f : 0.045f) * k, kMetal);  // gun
    sheet.Circle(0, 0, 0.11f * k, s.helmet);                                        // helmet
    return sheet.Done();
}

// The feet under a walking soldier: four frames of a stride.
Image PaintSoldierFeet(const SoldierLook& s, int frame) {
    float k = s.size;
    // The same sheet size as in PaintSoldier, so the feet sit correctly under the body.
    Sheet sheet(0.7f * k, 0.7f * k);
    // Frames 0 to 3 give a sine of 0, 1, 0 and -1: feet level, left boot 0.09 k forward, level
    // again, right boot forward. The boots take opposite signs, and frame 4 would equal frame 0,
    // so the walk loops.
    float stride = std::sin(frame * Mathf::PI / 2) * 0.09f * k;
    Color boot = Shade(s.uniform, 0.55f);
    sheet.Rect(-0.08f * k, stride, 0.08f * k, 0.13f * k, 0.03f * k, boot);
    sheet.Rect(0.08f * k, -stride, 0.08f * k, 0.13f * k, 0.03f * k, boot);
    return sheet.Done();
}

// ---- wheeled vehicles ----

struct CarLook {
    Color body;
    float w, h;
    bool gun;
};

Image PaintCar(const CarLook& c) {
    // The extra 0.2 leaves a margin of 0.1 on each side. The wheels need it, as they stick out
    // 0.02 beyond the car's width.
    Sheet s(c.w + 0.2f, c.h + 0.2f);
    float wx = c.w / 2 - 0.06f, wy = c.h * 0.3f;
    // Wheels come before the body, which hides their inner part. For a width of 1 they span 0.36
    // to 0.52 from the middle and the body ends at 0.43.
    for (float x : {-wx, wx})
        for (float y : {-wy, wy}) s.Rect(x, y, 0.16f, 0.32f, 0.05f, kMetal);
    s.Rect(0, 0, c.w * 0.86f, c.h * 0.96f, 0.14f, c.body);
    s.Rect(0, c.h * 0.22f, c.w * 0.66f, c.h * 0.16f, 0.05f, kGlass);  // windscreen
    s.Rect(0, -c.h * 0.08f, c.w * 0.62f, c.h * 0.34f, 0.06f, Shade(c.body, 0.85f));  // roof
    if (c.gun) {
        s.Circle(0, -c.h * 0.1f, c.w * 0.18f, Shade(c.body, 0.7f));
        s.Line(0, -c.h * 0.1f, 0, c.h * 0.3f, 0.07f, kMetal);
    }
    s.Rect(-c.w * 0.26f, c.h * 0.46f, 0.12f, 0.05f, 0.02f, Color{1, 0.95f, 0.7f, 1}, false);  // lamps
    s.Rect(c.w * 0.26f, c.h * 0.46f, 0.12f, 0.05f, 0.02f, Color{1, 0.95f, 0.7f, 1}, false);
    return s.Done();
}

// ---- tracked vehicles ----

struct TankLook {
    Color body;
    float w, h;
    // One or two. PaintTank puts each barrel after the first at +gap, so a third would cover the
    // second.
    int barrels;
    bool boss;
};

Image PaintTank(const TankLook& t) {
    // The muzzle brakes reach 0.25 beyond the hull length's half, so the height gets 0.3 more at
    // each end. PaintTracks must use the same sheet size or the tracks would shift against the
    // hull.
    Sheet s(t.w + 0.2f, t.h + 0.6f);
    float hullW = t.w * 0.66f;
    s.Rect(0, 0, hullW, t.h * 0.9f, 0.1f, t.body);
    s.Rect(0, t.h * 0.36f, hullW * 0.8f, t.h * 0.1f, 0.04f, Shade(t.body, 0.8f));  // glacis
    float r = t.w * 0.26f;
    // Two barrels sit at equal distances from the middle: a width of 2 gives r = 0.52 and barrels
    // at about -0.23 and 0.23.
    float gap = t.barrels > 1 ? r * 0.45f : 0;
    for (int b = 0; b < t.barrels; ++b) {
        float x = t.barrels > 1 ? (b ? gap : -gap) : 0;
        s.Line(x, 0, x, t.h * 0.5f + 0.22f, 0.11f * (t.boss ? 1.3f : 1), kMetal);
        s.Rect(x, t.h * 0.5f + 0.2f, 0.16f, 0.1f, 0.03f, kMetal, false);  // muzzle brake
    }
    // The turret is painted after the barrels to cover their inner ends, which start at y = 0.
    s.Circle(0, -t.h * 0.05f, r, Shade(t.body, 1.05f));
    s.Circle(-r * 0.35f, -t.h * 0.1f, r * 0.28f, Shade(t.body, 0.8f));  // hatch
    if (t.boss) {
        s.Rect(0, -t.h * 0.36f, hullW * 0.7f, 0.12f, 0.04f, kMark, false);
        s.Circle(r * 0.4f, -t.h * 0.02f, r * 0.2f, kMark);
    }
    return s.Done();
}

// The two tracks of a tank; the treads move down the picture from frame to frame.
Image PaintTracks(const TankLook& t, int frame) {
    Sheet s(t.w + 0.2f, t.h + 0.6f);
    float tw = t.w * 0.2f;
    // Puts the track's outer edge at half the tank's width. For a width of 1.5 the track runs from
    // 0.45 to 0.75, and the hull, reaching 0.495, overlaps it so that no gap shows.
    float x = t.w / 2 - tw / 2;
    for (float cx : {-x, x}) {
        s.Rect(cx, 0, tw, t.h, 0.06f, kMetal);
        float step = 0.16f;
        // Each frame moves the treads by a third of their spacing, about 0.053. A fourth frame
        // would move them a full 0.16 and look like frame 0, so three frames loop without a jump.
        float shift = frame * step / 3;
        // Adding one step keeps the first tread on the track: at frame 2 it lies about 0.11 above
        // the lower end, where without the step it would fall below it.
        for (float y = -t.h / 2 + 0.06f - shift + step; y < t.h / 2 - 0.04f; y += step)
            s.Line(cx - tw * 0.38f, y, cx + tw * 0.38f, y, 0.035f, Color{0.38f, 0.39f, 0.37f, 1});
    }
    return s.Done();
}

// ---- walking machines ----

struct RobotLook {
    Color body;
    float size;
    bool boss;
};

Image PaintRobot(const RobotLook& r) {
    float k = r.size;
    // The cannons end at 0.55 k and the sheet at 0.5 k + 0.25, so they fit up to a size of 5; a
    // larger robot needs a taller sheet.
    Sheet s(k + 0.2f, k + 0.5f);
    for (float x : {-0.36f * k, 0.36f * k}) {
        s.Rect(x, 0.02f * k, 0.16f * k, 0.4f * k, 0.05f * k, Shade(r.body, 0.8f));  // arm pods
        s.Line(x, 0.1f * k, x, 0.55f * k, 0.06f * k, kMetal);                       // cannons
    }
    s.Rect(0, 0, 0.56f * k, 0.46f * k, 0.14f * k, r.body);
    s.Circle(0, 0.06f * k, 0.14f * k, Shade(r.body, 1.1f));
    s.Rect(0, 0.1f * k, 0.16f * k, 0.05f * k, 0.02f * k, r.boss ? kMark : Color{1, 0.55f, 0.1f, 1}, false);  // visor
    return s.Done();
}

// Each leg is painted off centre on a sheet as large as PaintRobot's, so body and legs line up
// when drawn at the same point without offsets of their own.
Image PaintLeg(const RobotLook& r, bool left) {
    float k = r.size;
    Sheet s(k + 0.2f, k + 0.5f);
    float x = (left ? -0.2f : 0.2f) * k;
    s.Rect(x, 0, 0.14f * k, 0.5f * k, 0.05f * k, Shade(r.body, 0.65f));
    s.Rect(x, 0.22f * k, 0.22f * k, 0.14f * k, 0.05f * k, Shade(r.body, 0.55f));  // foot
    return s.Done();
}

// ---- aircraft ----

struct PlaneLook {
    Color body;
    float w, h;
    int engines;
    bool boss;
};

Image PaintPlane(const PlaneLook& p) {
    // Wings and fuselage stay within w and h, so a margin of 0.05 on each side is enough.
    Sheet s(p.w + 0.1f, p.h + 0.1f);
    float hw = p.w / 2, hh = p.h / 2;
    s.Poly({{-hw, -0.05f * p.h}, {-0.08f * p.w, 0.18f * p.h}, {0.08f * p.w, 0.18f * p.h}, {hw, -0.05f * p.h},
            {hw, -0.14f * p.h}, {0.06f * p.w, -0.02f * p.h}, {-0.06f * p.w, -0.02f * p.h}, {-hw, -0.14f * p.h}},
           Shade(p.body, 0.92f));                                                  // wings
    s.Poly({{-0.22f * p.w, -hh + 0.02f}, {0, -hh + 0.2f * p.h}, {0.22f * p.w, -hh + 0.02f}}, Shade(p.body, 0.9f));  // tail
    s.Rect(0, 0, 0.12f * p.w, p.h * 0.96f, 0.06f * p.w, p.body);                    // fuselage
    s.Rect(0, 0.3f * p.h, 0.07f * p.w, 0.12f * p.h, 0.03f * p.w, kGlass);           // canopy
    for (int e = 0; e < p.engines; ++e) {
        // Spreads the engines evenly over half the wingspan: two sit at -0.25 w and 0.25 w, three
        // at -0.25 w, 0 and 0.25 w. The max keeps a single engine from dividing by zero.
        float x = (e - (p.engines - 1) / 2.f) * (p.w * 0.5f / std::max(1, p.engines - 1));
        if (p.engines == 1) x = 0;
        // An engine in the middle would lie on the fuselage, so it is left out: a count of 3
        // paints two pods and a count of 5 paints four.
        if (std::fabs(x) < 0.05f) continue;
        s.Rect(x, 0.02f * p.h, 0.07f * p.w, 0.16f * p.h, 0.03f * p.w, Shade(p.body, 0.7f));
    }
    s.Circle(-0.35f * p.w, -0.08f * p.h, 0.05f * p.w, p.boss ? kMark : Color{0.85f, 0.85f, 0.8f, 1});
    s.Circle(0.35f * p.w, -0.08f * p.h, 0.05f * p.w, p.boss ? kMark : Color{0.85f, 0.85f, 0.8f, 1});
    return s.Done();
}

struct RotorLook {
    Color body;
    float size;
    bool drone;
};

// The motor and hub positions here are repeated in PaintRotor, which paints on a sheet of the same
// size; change them together or the blades leave their axes.
Image PaintRotorcraft(const RotorLook& r) {
    float k = r.size;
    Sheet s(k + 0.1f, k + 0.1f);
    if (r.drone) {
        s.Line(-0.34f * k, -0.34f * k, 0.34f * k, 0.34f * k, 0.08f * k, Shade(r.body, 0.7f));
        s.Line(-0.34f * k, 0.34f * k, 0.34f * k, -0.34f * k, 0.08f * k, Shade(r.body, 0.7f));
        for (float x : {-0.34f, 0.34f})
            for (float y : {-0.34f, 0.34f}) s.Circle(x * k, y * k, 0.08f * k, kMetal);
        s.Rect(0, 0, 0.3f * k, 0.3f * k, 0.08f * k, r.body);
        s.Circle(0, 0.08f * k, 0.05f * k, kMark, false);
    } else {
        s.Rect(0, -0.3f * k, 0.07f * k, 0.42f * k, 0.03f * k, Shade(r.body, 0.85f));  // tail boom
        s.Rect(0, -0.5f * k, 0.24f * k, 0.05f * k, 0.02f * k, kMetal);                // tail rotor
        s.Rect(0, 0.05f * k, 0.3f * k, 0.5f * k, 0.14f * k, r.body);
        s.Rect(0, 0.2f * k, 0.2f * k, 0.14f * k, 0.06f * k, kGlass);
        for (float x : {-0.2f, 0.2f}) s.Rect(x * k, 0.02f * k, 0.06f * k, 0.26f * k, 0.02f * k, kMetal);  // rockets
    }
    return s.Done();
}

// Spinning blades: three frames a third of a turn apart, over a faint blur disc.
Image PaintRotor(const RotorLook& r, int frame) {
    float k = r.size;
    Sheet s(k + 0.1f, k + 0.1f);
    auto blades = [&](float cx, float cy, float radius, int count) {
        s.Circle(cx, cy, radius, Color{0.1f, 0.1f, 0.1f, 0.18f}, false);
        for (int b = 0; b < count; ++b) {
            // Frames are 40 degrees apart, a third of the 120 degrees between a helicopter's three
            // blades, so a fourth frame would match frame 0 and the spin loops.
            float a = (frame * 40.f + b * 360.f / count) * Mathf::Deg2Rad;
            s.Line(cx, cy, cx + std::cos(a) * radius, cy + std::sin(a) * radius, 0.05f * k, Color{0.12f, 0.12f, 0.12f, 0.85f});
        }
    };
    if (r.drone) {
        for (float x : {-0.34f, 0.34f})
            for (float y : {-0.34f, 0.34f}) blades(x * k, y * k, 0.15f * k, 2);
    } else {
        // The disc reaches 0.05 k + 0.48 k = 0.53 k. For size 1.6 that is 0.848, just inside the
        // sheet's edge at 0.85; sizes above about 1.66 need a larger sheet.
        blades(0, 0.05f * k, 0.48f * k, 3);
    }
    return s.Done();
}

// ---- ships ----

struct ShipLook {
    Color hull;
    float w, h;
    // Read only for ships; the boat branch of PaintShip paints one fixed gun instead.
    int turrets;
    bool boat, boss;
};

Image PaintShip(const ShipLook& sh) {
    Sheet s(sh.w + 0.1f, sh.h + 0.1f);
    float hw = sh.w / 2, hh = sh.h / 2;
    s.Poly({{0, hh}, {hw * 0.7f, hh * 0.55f}, {hw, 0}, {hw * 0.9f, -hh * 0.92f}, {-hw * 0.9f, -hh * 0.92f}, {-hw, 0},
            {-hw * 0.7f, hh * 0.55f}},
           sh.hull);
    Color deck{0.62f, 0.6f, 0.55f, 1};
    // The deck repeats the hull's outline drawn inwards, which leaves a rim of hull colour around
    // it. A change to the hull's shape needs the same change here.
    s.Poly({{0, hh * 0.86f}, {hw * 0.55f, hh * 0.48f}, {hw * 0.78f, 0}, {hw * 0.7f, -hh * 0.85f}, {-hw * 0.7f, -hh * 0.85f},
            {-hw * 0.78f, 0}, {-hw * 0.55f, hh * 0.48f}},
           deck, false);
    if (sh.boat) {
        s.Rect(0, -hh * 0.15f, sh.w * 0.5f, sh.h * 0.28f, 0.06f, Shade(sh.hull, 1.3f));
        s.Rect(0, 0, sh.w * 0.4f, sh.h * 0.06f, 0.03f, kGlass);
        s.Line(0, hh * 0.2f, 0, hh * 0.62f, 0.06f, kMetal);
    } else {
        s.Rect(0, -hh * 0.1f, sh.w * 0.42f, sh.h * 0.22f, 0.08f, Shade(sh.hull, 1.25f));  // bridge
        s.Circle(0, -hh * 0.05f, sh.w * 0.1f, kMetal);                                     // funnel
        for (int t = 0; t < sh.turrets; ++t) {
            // Turrets alternate fore and aft, and the integer division t / 2 moves each new pair
            // outwards: 0.4, -0.4, 0.66 and -0.66 of the half length. A fifth would land at 0.92,
            // almost at the bow.
            float y = (t % 2 ? -1.f : 1.f) * hh * (0.4f + 0.26f * (t / 2));
            // The gun points away from the middle of the ship, forwards on the fore turrets and
            // backwards on the aft ones.
            s.Line(0, y, 0, y + (y > 0 ? 1 : -1) * sh.w * 0.4f, 0.08f, kMetal);
            s.Circle(0, y, sh.w * 0.15f, Shade(sh.hull, 0.95f));
        }
    }
    if (sh.boss) s.Rect(0, -hh * 0.7f, sh.w * 0.5f, 0.14f, 0.04f, kMark, false);
    return s.Done();
}

}  // namespace

void EnemySprites::Register(SpriteLibrary& library) {
    // All pictures get the centre as pivot, which is what lets a body and its separately painted
    // parts share one position.
    auto add = [&](const std::string& name, std::function<Image()> paint) {
        library.Register(name, std::move(paint), {0.5f, 0.5f}, kPixelsPerUnit);
    };
    const SoldierLook soldiers[4] = {{{0.42f, 0.47f, 0.26f, 1}, {0.33f, 0.38f, 0.2f, 1}, 1, false},
                                     {{0.4f, 0.45f, 0.52f, 1}, {0.3f, 0.34f, 0.4f, 1}, 1, false},
                                     {{0.7f, 0.62f, 0.44f, 1}, {0.56f, 0.5f, 0.34f, 1}, 0.95f, false},
                                     {{0.3f, 0.36f, 0.26f, 1}, {0.22f, 0.26f, 0.2f, 1}, 1.1f, true}};
    for (int i = 0; i < 4; ++i) {
        std::string base = "enemy_soldier_" + std::to_string(i + 1);
        // The painter captures copies of the look and the frame number, so it does not depend on
        // this loop or on the local table after Register returns.
        SoldierLook look = soldiers[i];
        add(base, [look] { return PaintSoldier(look); });
        // The four frames must match the "walk" count in Names.
        for (int f = 0; f < 4; ++f) add(base + "_walk_" + std::to_string(f), [look, f] { return PaintSoldierFeet(look, f); });
    }
    const CarLook cars[3] = {{{0.72f, 0.64f, 0.42f, 1}, 1, 1.8f, false},
                             {{0.45f, 0.5f, 0.3f, 1}, 1.1f, 2, true},
                             {{0.36f, 0.38f, 0.36f, 1}, 1.3f, 2.6f, true}};
    for (int i = 0; i < 3; ++i) {
        CarLook look = cars[i];
        add("enemy_car_" + std::to_string(i + 1), [look] { return PaintCar(look); });
    }
    const std::pair<const char*, TankLook> tanks[4] = {{"enemy_tank_1", {{0.45f, 0.5f, 0.28f, 1}, 1.5f, 2.1f, 1, false}},
                                                       {"enemy_tank_2", {{0.68f, 0.6f, 0.4f, 1}, 1.7f, 2.4f, 1, false}},
                                                       {"enemy_tank_3", {{0.3f, 0.38f, 0.28f, 1}, 2, 2.8f, 2, false}},
                                                       {"enemy_boss_tank", {{0.26f, 0.26f, 0.25f, 1}, 2.8f, 3.6f, 2, true}}};
    for (const auto& [name, look] : tanks) {
        // The copy gives the lambdas an ordinary variable to capture; C++17 does not let a lambda
        // capture a structured binding such as look.
        TankLook t = look;
        add(name, [t] { return PaintTank(t); });
        for (int f = 0; f < 3; ++f) add(std::string(name) + "_track_" + std::to_string(f), [t, f] { return PaintTracks(t, f); });
    }
    const std::pair<const char*, RobotLook> robots[3] = {{"enemy_robot_1", {{0.5f, 0.52f, 0.55f, 1}, 1.6f, false}},
                                                         {"enemy_robot_2", {{0.55f, 0.48f, 0.36f, 1}, 2, false}},
                                                         {"enemy_boss_robot", {{0.3f, 0.3f, 0.33f, 1}, 3, true}}};
    for (const auto& [name, look] : robots) {
        RobotLook r = look;
        add(name, [r] { return PaintRobot(r); });
        add(std::string(name) + "_leg_left", [r] { return PaintLeg(r, true); });
        add(std::string(name) + "_leg_right", [r] { return PaintLeg(r, false); });
    }
    const std::pair<const char*, PlaneLook> planes[3] = {{"enemy_plane_1", {{0.52f, 0.56f, 0.6f, 1}, 2.2f, 2, 2, false}},
                                                         {"enemy_plane_2", {{0.42f, 0.46f, 0.38f, 1}, 3, 2.6f, 3, false}},
                                                         {"enemy_boss_plane", {{0.28f, 0.29f, 0.32f, 1}, 5, 4, 5, true}}};
    for (const auto& [name, look] : planes) {
        PlaneLook p = look;
        add(name, [p] { return PaintPlane(p); });
    }
    const std::pair<const char*, RotorLook> rotors[2] = {{"enemy_helicopter_1", {{0.4f, 0.46f, 0.3f, 1}, 1.6f, false}},
                                                         {"enemy_drone_1", {{0.55f, 0.56f, 0.58f, 1}, 0.8f, true}}};
    for (const auto& [name, look] : rotors) {
        RotorLook r = look;
        add(name, [r] { return PaintRotorcraft(r); });
        for (int f = 0; f < 3; ++f) add(std::string(name) + "_rotor_" + std::to_string(f), [r, f] { return PaintRotor(r, f); });
    }
    // After the colour each row gives width, length, turrets, boat and boss. The boats carry 0
    // turrets because their branch does not read the count.
    const std::pair<const char*, ShipLook> ships[5] = {{"enemy_ship_1", {{0.42f, 0.45f, 0.48f, 1}, 1.8f, 4.6f, 2, false, false}},
                                                       {"enemy_ship_2", {{0.36f, 0.38f, 0.42f, 1}, 2.2f, 6, 3, false, false}},
                                                       {"enemy_boss_ship", {{0.26f, 0.27f, 0.3f, 1}, 3, 8, 4, false, true}},
                                                       {"enemy_boat_1", {{0.5f, 0.52f, 0.46f, 1}, 1, 2.4f, 0, true, false}},
                                                       {"enemy_boat_2", {{0.4f, 0.44f, 0.5f, 1}, 1.4f, 2.8f, 0, true, false}}};
    for (const auto& [name, look] : ships) {
        ShipLook sh = look;
        add(name, [sh] { return PaintShip(sh); });
    }
}
