/*
 * Paints the round upgrade icons: a shaded disc with a rim, coloured by the look, and on it a
 * glyph chosen by the image name. Register builds a sprite name for each look and leaves the
 * library a closure that calls Icon. Glyphs are drawn around the common centre, many of them
 * through At, which turns an angle and a radius into a point.
 */
#include "frontend/UpgradePictures.h"

#include <cmath>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Painter.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Sprites.h"

namespace {

constexpr int kSize = 96;
const Vec2 kCentre{48, 48};
const Color kShade{0, 0, 0, 0.35f};

// Angles are in radians and y grows downward, so 0 points right, a positive angle turns clockwise,
// and minus half of pi points up.
Vec2 At(float angle, float radius) {
    return {kCentre.x + std::cos(angle) * radius, kCentre.y + std::sin(angle) * radius};
}

// A stroke along an arc, as short lines.
void Arc(Painter& p, float from, float to, float radius, float width, Color c) {
    // Each of the 18 chords starts where the last one ended. The reload glyph's three-quarter turn
    // gives 15 degrees per chord, fine enough to look round.
    const int steps = 18;
    for (int i = 0; i < steps; ++i) {
        float a = from + (to - from) * float(i) / steps;
        float b = from + (to - from) * float(i + 1) / steps;
        p.Fill(Shape::Line(At(a, radius), At(b, radius), width), c);
    }
}

std::vector<Vec2> Star(Vec2 c, float outer, float inner) {
    std::vector<Vec2> points;
    for (int k = 0; k < 10; ++k) {
        // Ten corners, 36 degrees apart, starting straight up. Even ones take the outer radius and
        // odd ones the inner, which makes five points.
        float a = -Mathf::PI / 2 + k * Mathf::PI / 5;
        float r = k % 2 == 0 ? outer : inner;
        points.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return points;
}

// Draws the glyph in the single colour c, so one drawing serves the three looks. Names are
// compared exactly, and coordinates are offsets from the centre that must stay inside the disc of
// radius 40.
void Glyph(Painter& p, const std::string& name, Color c) {
    const float x = kCentre.x, y = kCentre.y;
    if (name == "upgrade_power") {
        p.Fill(Shape::Polygon({{x, y - 26}, {x + 20, y - 4}, {x + 8, y - 4}, {x + 8, y + 24}, {x - 8, y + 24}, {x - 8, y - 4},
                               {x - 20, y - 4}}),
               c);
    } else if (name == "upgrade_range") {
        p.Fill(Shape::Ring(kCentre, 26, 21), c);
        p.Fill(Shape::Ring(kCentre, 15, 10), c);
        p.Fill(Shape::Circle(kCentre, 4), c);
    } else if (name == "upgrade_sale") {
        p.Fill(Shape::Ring(kCentre, 25, 20), c);
        p.Fill(Shape::Line({x, y - 14}, {x, y + 14}, 5), c);
        p.Fill(Shape::Line({x - 9, y - 6}, {x + 9, y - 6}, 4), c);
        p.Fill(Shape::Line({x - 9, y + 6}, {x + 9, y + 6}, 4), c);
    } else if (name == "upgrade_frost") {
        for (int k = 0; k < 6; ++k) {
            // Six arms at steps of 60 degrees. Each carries two barbs that leave it at radius 15
            // and open 0.4 radians to either side.
            float a = k * Mathf::PI / 3;
            p.Fill(Shape::Line(kCentre, At(a, 27), 4.5f), c);
            p.Fill(Shape::Line(At(a, 15), At(a + 0.4f, 23), 3.5f), c);
            p.Fill(Shape::Line(At(a, 15), At(a - 0.4f, 23), 3.5f), c);
        }
    } else if (name == "upgrade_area") {
        p.Fill(Shape::Ring(kCentre, 13, 8), c);
        for (int k = 0; k < 4; ++k) {
            // The added quarter of pi puts the four arrows on the diagonals. The shaft stops at
            // radius 27, inside the head, whose tip is at 30 and base at 22.
            float a = k * Mathf::PI / 2 + Mathf::PI / 4;
            p.Fill(Shape::Line(At(a, 17), At(a, 27), 4), c);
            p.Fill(Shape::Polygon({At(a, 30), At(a + 0.3f, 22), At(a - 0.3f, 22)}), c);
        }
    } else if (name == "upgrade_time") {
        p.Fill(Shape::Ring(kCentre, 26, 21), c);
        p.Fill(Shape::Line(kCentre, {x, y - 15}, 5), c);
        p.Fill(Shape::Line(kCentre, {x + 11, y + 4}, 5), c);
    } else if (name == "upgrade_reload") {
        // Runs from the top clockwise through right and bottom to the left, ending at (x - 22, y),
        // where the triangle pointing up forms the arrowhead.
        Arc(p, -Mathf::PI / 2, Mathf::PI, 22, 5, c);
        p.Fill(Shape::Polygon({{x - 22, y - 12}, {x - 31, y + 2}, {x - 13, y + 2}}), c);
    } else if (name == "upgrade_fire") {
        p.Fill(Shape::Polygon({{x, y - 28}, {x + 10, y - 10}, {x + 18, y + 4}, {x + 16, y + 16}, {x + 6, y + 25}, {x - 6, y + 25},
                               {x - 16, y + 16}, {x - 18, y + 2}, {x - 8, y - 8}, {x - 4, y + 2}}),
               c);
    } else if (name == "upgrade_price") {
        p.Fill(Shape::Polygon({{x - 24, y - 14}, {x + 10, y - 14}, {x + 26, y}, {x + 10, y + 14}, {x - 24, y + 14}}), c);
        // The tag's hole is translucent black laid over the glyph, so the glyph colour is darkened
        // there rather than cut out.
        p.Fill(Shape::Circle({x + 9, y}, 4), Color{0, 0, 0, 0.6f});
    } else if (name == "upgrade_homing") {
        p.Fill(Shape::Ring(kCentre, 20, 16), c);
        for (int k = 0; k < 4; ++k) p.Fill(Shape::Line(At(k * Mathf::PI / 2, 10), At(k * Mathf::PI / 2, 29), 4), c);
    } else if (name == "upgrade_charge") {
        p.Outline(Shape::RoundedRect({x - 24, y - 13, 44, 26}, 4), 4, c);
        p.Fill(Shape::RoundedRect({x + 21, y - 6, 6, 12}, 2), c);
        // Bars 9 wide at steps of 13 leave gaps of 4. They span x - 19 to x + 16, within the case
        // that spans x - 24 to x + 20.
        for (int k = 0; k < 3; ++k) p.Fill(Shape::RoundedRect({x - 19 + k * 13.f, y - 8, 9, 16}, 1), c);
    } else if (name == "upgrade_bombs") {
        p.Fill(Shape::Circle({x - 4, y + 5}, 19), c);
        p.Fill(Shape::Line({x + 8, y - 10}, {x + 18, y - 22}, 4), c);
        p.Fill(Shape::Polygon(Star({x + 21, y - 25}, 8, 3)), c);
    } else if (name == "upgrade_subspace") {
        std::vector<Vec2> spiral;
        for (int i = 0; i <= 40; ++i) {
            // t goes from 0 to 1 over 41 points, while the angle makes two full turns and the
            // radius grows from 3 to 27.
            float t = float(i) / 40;
            spiral.push_back(At(t * 4 * Mathf::PI, 3 + 24 * t));
        }
        // Starts at 1 because each stroke joins a point to the one before it.
        for (size_t k = 1; k < spiral.size(); ++k) p.Fill(Shape::Line(spiral[k - 1], spiral[k], 4), c);
    } else if (name == "upgrade_lightning") {
        p.Fill(Shape::Polygon({{x + 6, y - 28}, {x - 14, y + 3}, {x - 1, y + 3}, {x - 7, y + 28}, {x + 15, y - 5}, {x + 2, y - 5}}),
               c);
    } else {
        // Unknown names end here, so a new image name in the tree still gets a visible icon.
        p.Fill(Shape::Polygon(Star(kCentre, 26, 11)), c);
    }
}

// Picks three colours for the look, then paints from back to front: shadow, disc, rim, glyph.
Image Icon(const std::string& name, UpgradePictures::Look look) {
    Color face, rim, glyph;
    switch (look) {
        case UpgradePictures::Look::Locked:
            face = {0.16f, 0.17f, 0.14f, 0.95f};
            rim = {0.42f, 0.4f, 0.32f, 1};
            glyph = {0.5f, 0.49f, 0.43f, 1};
            break;
        case UpgradePictures::Look::Bought:
            face = {0.36f, 0.33f, 0.14f, 1};
            rim = {0.96f, 0.66f, 0.22f, 1};
            glyph = {1, 0.86f, 0.5f, 1};
            break;
        case UpgradePictures::Look::Press:
            face = {0.55f, 0.42f, 0.16f, 1};
            rim = {1, 0.95f, 0.8f, 1};
            glyph = {1, 1, 0.92f, 1};
            break;
    }
    Painter p(kSize, kSize);
    p.Shadow(Shape::Circle({48, 50}, 40), {0, 2}, 4, kShade);
    // The disc is lightest up and left of the centre, where the face colour is multiplied by 1.4.
    // The brightest face channel, 0.55 in the pressed look, becomes 0.77 and so stays below 1.
    p.Fill(Shape::Circle(kCentre, 40),
           Paint::Radial({40, 36}, 52, Color{face.r * 1.4f, face.g * 1.4f, face.b * 1.4f, face.a}, face));
    p.Outline(Shape::Circle(kCentre, 40), 4, rim);
    Glyph(p, name, glyph);
    return p.Finish();
}

}  // namespace

std::string UpgradePictures::SpriteName(const std::string& imageName, Look look) {
    switch (look) {
        case Look::Locked: return imageName + "_locked";
        case Look::Bought: return imageName + "_bought";
        case Look::Press: return imageName + "_press";
    }
    // Reached when look holds a value outside the enumeration; the bare image name is then
    // returned.
    return imageName;
}

void UpgradePictures::Register(const std::string& imageName) {
    SpriteLibrary& library = Sprites::Library();
    for (Look look : {Look::Locked, Look::Bought, Look::Press}) {
        const std::string sprite = SpriteName(imageName, look);
        // The test makes repeated calls for one image name add nothing. The closure copies the
        // name and the look, because both end before the picture may be painted.
        if (!library.Has(sprite)) library.Register(sprite, [imageName, look] { return Icon(imageName, look); });
    }
}
