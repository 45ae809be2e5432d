#include "towers/LightningSprites.h"

#include <cmath>
#include <functional>

#include "engine/render/Painter.h"
#include "engine/render/SpriteLibrary.h"
#include "towers/TowerPainter.h"

namespace {

constexpr float kPixelsPerUnit = TowerPainter::PixelsPerUnit;
constexpr Color kOutline = TowerPainter::OutlineColor;
const Color kCopper{0.78f, 0.5f, 0.26f, 1};
const Color kInsulator{0.9f, 0.88f, 0.8f, 1};
const Color kSpark{0.75f, 0.9f, 1, 1};

Color Shade(Color c, float f) {
    return SpritePainter::Shade(c, f);
}

// The tower painter on a square sheet `side` units wide, with the coil's lit balls.
struct Sheet : TowerPainter {
    explicit Sheet(float side) : TowerPainter(side, side) {}
    using TowerPainter::Point;
    Vec2 Point(Vec2 v) const { return Point(v.x, v.y); }

    // A lit ball: light from the upper left, a dark outline.
    void Ball(Vec2 c, float r, Color color) {
        Shape s = Shape::Circle(Point(c), Length(r));
        painter.Fill(s, Paint::Radial(Point(c.x - r * 0.35f, c.y + r * 0.35f), Length(r * 1.3f), Shade(color, 1.25f), Shade(color, 0.7f)));
        painter.Outline(s, 1.4f, kOutline);
    }
};

constexpr auto StageScale = TowerPainter::StageScale;

// The coil seen from above: a copper toroid wound with one more winding each stage, electrodes
// standing out around it (three, and one more each stage) with insulator beads, and the glowing
// discharge ball in the middle, brighter at higher stages.
Image PaintCoil(int stage) {
    float k = StageScale(stage);
    Sheet s(1.6f);
    int electrodes = 3 + stage;
    for (int i = 0; i < electrodes; ++i) {
        float a = (static_cast<float>(i) / electrodes * 360 + 90) * Mathf::Deg2Rad;
        Vec2 dir{std::cos(a), std::sin(a)};
        Vec2 from = dir * (0.3f * k), to = dir * (0.5f + 0.02f * stage) * k;
        Shape rod = Shape::Line(s.Point(from), s.Point(to), s.Length(0.07f * k));
        s.painter.Fill(rod, Shade(kCopper, 0.85f));
        s.painter.Outline(rod, 1.2f, kOutline);
        s.Ball(dir * (0.38f * k), 0.045f * k, kInsulator);
        s.Ball(to, 0.065f * k, kSpark);
    }
    Vec2 centre{0, 0};
    Shape torus = Shape::Ring(s.Point(centre), s.Length(0.34f * k), s.Length(0.17f * k));
    s.painter.Fill(torus, Paint::Radial(s.Point(-0.1f * k, 0.1f * k), s.Length(0.42f * k), Shade(kCopper, 1.3f), Shade(kCopper, 0.65f)));
    // The windings: thin dark rings across the toroid's band.
    int windings = stage + 1;
    for (int i = 0; i < windings; ++i) {
        float r = (0.19f + 0.13f * (static_cast<float>(i) + 0.5f) / windings) * k;
        s.painter.Fill(Shape::Ring(s.Point(centre), s.Length(r + 0.007f), s.Length(r - 0.007f)), Color{0.35f, 0.2f, 0.1f, 0.75f});
    }
    s.painter.Outline(torus, 1.5f, kOutline);
    float glow = 0.2f + 0.012f * stage;
    s.painter.Fill(Shape::Circle(s.Point(centre), s.Length(glow * k)),
                   Paint::Radial(s.Point(centre), s.Length(glow * k), Color{0.6f, 0.85f, 1, 0.9f}, Color{0.3f, 0.5f, 1, 0}));
    s.Ball(centre, 0.11f * k, Color{0.55f + 0.06f * stage, 0.78f + 0.03f * stage, 1, 1});
    s.painter.Fill(Shape::Circle(s.Point(-0.035f * k, 0.035f * k), s.Length(0.03f * k)), Color{1, 1, 1, 0.9f});
    return s.Done();
}

// A soft round glow, white in the middle, blue toward the edge; particles tint it.
Image PaintGlow() {
    Sheet s(1);
    s.painter.Fill(Shape::Circle(s.Point(0, 0), s.Length(0.5f)),
                   Paint::Radial(s.Point(0, 0), s.Length(0.5f), Color{0.9f, 0.96f, 1, 0.9f}, Color{0.3f, 0.5f, 1, 0}));
    return s.Done();
}

// A four-pointed flash with a bright core, where a bolt meets its ends.
Image PaintFlare() {
    Sheet s(0.8f);
    std::vector<Vec2> star;
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) / 8 * 2 * Mathf::PI;
        float r = i % 2 ? 0.08f : 0.38f;
        star.push_back(s.Point(std::cos(a) * r, std::sin(a) * r));
    }
    s.painter.Fill(Shape::Circle(s.Point(0, 0), s.Length(0.3f)),
                   Paint::Radial(s.Point(0, 0), s.Length(0.3f), Color{0.6f, 0.8f, 1, 0.7f}, Color{0.3f, 0.5f, 1, 0}));
    s.painter.Fill(Shape::Polygon(star), Paint::Radial(s.Point(0, 0), s.Length(0.38f), Color{1, 1, 1, 1}, Color{0.5f, 0.7f, 1, 0}));
    s.painter.Fill(Shape::Circle(s.Point(0, 0), s.Length(0.07f)), Color{1, 1, 1, 1});
    return s.Done();
}

}  // namespace

std::string LightningSprites::Coil(int stage) {
    return "tower_lightning_coil_" + std::to_string(stage);
}

std::vector<std::string> LightningSprites::CoilList() {
    std::vector<std::string> list;
    for (int stage = 0; stage <= 5; ++stage) list.push_back(Coil(stage));
    return list;
}

std::vector<std::string> LightningSprites::Names() {
    std::vector<std::string> names = CoilList();
    names.push_back(Glow());
    names.push_back(Flare());
    return names;
}

void LightningSprites::Register(SpriteLibrary& library) {
    auto add = [&](const std::string& name, std::function<Image()> paint) {
        library.Register(name, std::move(paint), {0.5f, 0.5f}, kPixelsPerUnit);
    };
    for (int stage = 0; stage <= 5; ++stage) add(Coil(stage), [stage] { return PaintCoil(stage); });
    add(Glow(), PaintGlow);
    add(Flare(), PaintFlare);
}
