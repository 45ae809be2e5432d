/*
 * Paints the shells' pictures in code and registers them by name: a missile and a tornado for each
 * stage from 0 to 5, plus a mortar shell and two puffs that have no stage. Register pairs each
 * name with its painter and Names lists the same set, so a new picture has to be added to both.
 * The painters measure from the centre of a Sheet, and the order of drawing matters, since later
 * shapes cover earlier ones.
 */
#include "towers/ShellSprites.h"

#include <cmath>
#include <functional>

#include "engine/render/Painter.h"
#include "engine/render/SpriteLibrary.h"
#include "towers/TowerPainter.h"

namespace {

constexpr float kPixelsPerUnit = TowerPainter::PixelsPerUnit;

Color Shade(Color c, float f) {
    return SpritePainter::Shade(c, f);
}

// The tower painter with thinner outlines for the small shells, and boxes lit from the side.
struct Sheet : TowerPainter {
    Sheet(float width, float height) : TowerPainter(width, height) { outlineWidth = 1.2f; }

    // The shade factor falls from 1.2 at the left edge to 0.75 at the right, and the outline goes
    // on last so the fill does not cover it.
    void Rect(float cx, float cy, float bw, float bh, float r, Color c) {
        Shape s = Box(cx, cy, bw, bh, r);
        painter.Fill(s, Paint::Linear(Point(cx - bw / 2, cy), Point(cx + bw / 2, cy), Shade(c, 1.2f), Shade(c, 0.75f)));
        painter.Outline(s, outlineWidth, outline);
    }
};

// A missile seen from above, nose up: a slim body, a red nose, four fins.
Image PaintMissile(int stage) {
    Sheet s(0.6f, 1.0f);
    Color body{0.82f, 0.84f, 0.8f, 1};
    // The fins widen from 0.1 at stage 0 to 0.16 at stage 5, where their tips stand 0.22 from the
    // centre, within the sheet's half width of 0.3.
    float fin = 0.1f + 0.012f * static_cast<float>(stage);
    // The fins come before the body, whose sides at 0.065 cover their inner edges at 0.06.
    s.Poly({{-0.06f, -0.3f}, {-0.06f - fin, -0.44f}, {-0.06f, -0.4f}}, Color{0.35f, 0.38f, 0.3f, 1});
    s.Poly({{0.06f, -0.3f}, {0.06f + fin, -0.44f}, {0.06f, -0.4f}}, Color{0.35f, 0.38f, 0.3f, 1});
    s.Rect(0, -0.04f, 0.13f, 0.72f, 0.05f, body);
    s.Poly({{-0.065f, 0.3f}, {0, 0.46f}, {0.065f, 0.3f}}, Color{0.85f, 0.22f, 0.14f, 1});
    // The stage band: one stripe per two stages, brighter as the stage rises.
    Color band{0.95f, 0.75f - 0.05f * static_cast<float>(stage), 0.2f, 1};
    // Whole-number division gives one stripe at stages 0 and 1, two at 2 and 3, and three at 4 and
    // 5, each 0.09 below the one before.
    for (int i = 0; i <= stage / 2; ++i) s.Rect(0, 0.12f - 0.09f * static_cast<float>(i), 0.14f, 0.035f, 0.01f, band);
    return s.Done();
}

// A fat finned shell, nose up.
Image PaintMortarShell() {
    Sheet s(0.6f, 0.8f);
    Color body{0.27f, 0.27f, 0.3f, 1};  // dark steel, to stand out on grass and sand
    s.Poly({{-0.08f, -0.22f}, {-0.2f, -0.34f}, {0.2f, -0.34f}, {0.08f, -0.22f}}, Shade(body, 0.7f));
    s.Circle(0, 0.02f, 0.17f, body);
    s.Rect(0, -0.12f, 0.2f, 0.2f, 0.04f, body);
    // The tip's base at 0.12 lies below the top of the round body at 0.19, so it is drawn last to
    // cap the curve.
    s.Poly({{-0.12f, 0.12f}, {0, 0.3f}, {0.12f, 0.12f}}, Color{0.72f, 0.6f, 0.3f, 1});
    return s.Done();
}

// A funnel of air seen from above: spiral arms around a bright eye, more turns per stage.
Image PaintTornado(int stage) {
    const float size = 1.6f;
    Sheet s(size, size);
    // The haze fades to nothing at radius 0.74, inside the sheet's half size of 0.8, so no edge
    // shows.
    s.painter.Fill(Shape::Circle(s.Point(0, 0), s.Length(0.74f)),
                   Paint::Radial(s.Point(0, 0), s.Length(0.74f), Color{0.75f, 0.78f, 0.8f, 0.55f}, Color{0.6f, 0.62f, 0.6f, 0}));
    // Stages 0 to 5 give 3, 3, 4, 4, 5 and 5 arms, winding from 0.7 to 1.1 turns.
    int arms = 3 + stage / 2;
    float turns = 0.7f + 0.08f * static_cast<float>(stage);
    for (int a = 0; a < arms; ++a) {
        float start = static_cast<float>(a) / static_cast<float>(arms) * 2 * Mathf::PI;
        const int steps = 22;
        // Each stroke starts where the one before it ended. Along an arm the radius grows from 0.1
        // to 0.7, while the width shrinks from 0.11 to about 0.036 and the opacity from 0.85 to
        // about 0.36.
        for (int i = 0; i < steps; ++i) {
            float t0 = static_cast<float>(i) / steps, t1 = static_cast<float>(i + 1) / steps;
            float a0 = start + t0 * turns * 2 * Mathf::PI, a1 = start + t1 * turns * 2 * Mathf::PI;
            float r0 = 0.1f + 0.6f * t0, r1 = 0.1f + 0.6f * t1;
            float width = 0.11f * (1 - t0 * 0.7f);
            Color c{0.9f, 0.93f, 0.95f, 0.85f * (1 - t0 * 0.6f)};
            s.painter.Fill(Shape::Line(s.Point(std::cos(a0) * r0, std::sin(a0) * r0), s.Point(std::cos(a1) * r1, std::sin(a1) * r1),
                                       s.Length(width)),
                           c);
        }
    }
    // Drawn last, with a radius of 0.12, to cover the arms' inner ends at 0.1.
    s.painter.Fill(Shape::Circle(s.Point(0, 0), s.Length(0.12f)), Color{0.98f, 1, 1, 0.95f});
    return s.Done();
}

// The disc reaches the sheet's edges, so the outer colour needs zero alpha, as both puffs have; an
// opaque one would show a hard rim.
Image PaintPuff(Color inner, Color outer) {
    Sheet s(0.5f, 0.5f);
    s.painter.Fill(Shape::Circle(s.Point(0, 0), s.Length(0.25f)), Paint::Radial(s.Point(0, 0), s.Length(0.25f), inner, outer));
    return s.Done();
}

}  // namespace

std::string ShellSprites::Missile(int stage) {
    return "shell_missile_" + std::to_string(stage);
}

std::vector<std::string> ShellSprites::MissileList() {
    std::vector<std::string> list;
    // Pushed in stage order, so an entry's index is its stage.
    for (int stage = 0; stage <= 5; ++stage) list.push_back(Missile(stage));
    return list;
}

std::string ShellSprites::MortarShell() {
    return "shell_mortar";
}

std::string ShellSprites::TornadoShell(int stage) {
    return "shell_tornado_" + std::to_string(stage);
}

std::vector<std::string> ShellSprites::TornadoList() {
    std::vector<std::string> list;
    for (int stage = 0; stage <= 5; ++stage) list.push_back(TornadoShell(stage));
    return list;
}

std::string ShellSprites::SmokePuff() {
    return "shell_smoke_puff";
}

std::string ShellSprites::FlamePuff() {
    return "shell_flame_puff";
}

const std::vector<std::string>& ShellSprites::Names() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid: six missiles, six tornadoes, then the three single pictures.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = MissileList();
        for (const std::string& t : TornadoList()) n.push_back(t);
        n.push_back(MortarShell());
        n.push_back(SmokePuff());
        n.push_back(FlamePuff());
        return n;
    }();
    return names;
}

void ShellSprites::Register(SpriteLibrary& library) {
    auto add = [&](const std::string& name, std::function<Image()> paint) {
        library.Register(name, std::move(paint), {0.5f, 0.5f}, kPixelsPerUnit);
    };
    for (int stage = 0; stage <= 5; ++stage) {
        // The stage is captured by value, because a painter kept by the library would otherwise
        // refer to a loop variable that is gone.
        add(Missile(stage), [stage] { return PaintMissile(stage); });
        add(TornadoShell(stage), [stage] { return PaintTornado(stage); });
    }
    add(MortarShell(), PaintMortarShell);
    add(SmokePuff(), [] { return PaintPuff(Color{0.85f, 0.84f, 0.8f, 0.9f}, Color{0.7f, 0.7f, 0.68f, 0}); });
    add(FlamePuff(), [] { return PaintPuff(Color{1, 0.95f, 0.6f, 1}, Color{1, 0.4f, 0.05f, 0}); });
}
