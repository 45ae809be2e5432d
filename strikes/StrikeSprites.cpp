/*
 * Paints the strike pictures with vector shapes: the map sprites, the strike buttons in three
 * looks and the panel's caption. Register and RegisterButton give the library a paint function
 * under each name rather than a finished image. Map sprites are drawn in world units around a
 * centre at 0, 0 with y pointing up, while the button plate and the caption are drawn in pixels
 * from the top left corner with y pointing down. Shapes are laid over one another in call order,
 * so moving a call changes what is covered.
 */
#include "strikes/StrikeSprites.h"

#include <cmath>

#include "engine/render/Painter.h"
#include "engine/render/SpriteLibrary.h"
#include "towers/TowerPainter.h"

namespace {

constexpr float kPixelsPerUnit = TowerPainter::PixelsPerUnit;

Color Shade(Color c, float f) {
    return SpritePainter::Shade(c, f);
}

// A plane seen from above, nose up: swept wings, a tail, engines under the wings, a glazed nose.
Image PaintPlane(Color body, bool carrier) {
    // The wing tips reach 1.62 of the 1.7 units on either side, which leaves 0.08 for the outline;
    // a wider plane needs a wider canvas.
    TowerPainter s(3.4f, 3.2f);
    s.outlineWidth = 1.6f;
    const Color wing = Shade(body, 0.88f);
    // Wings and tailplane, swept back.
    s.Poly({{-0.16f, 0.35f}, {-1.62f, -0.45f}, {-1.62f, -0.68f}, {-0.16f, -0.25f}}, wing);
    // The right half repeats the left with x negated; a change to one wing must be made to the
    // other.
    s.Poly({{0.16f, 0.35f}, {1.62f, -0.45f}, {1.62f, -0.68f}, {0.16f, -0.25f}}, wing);
    s.Poly({{-0.1f, -1.0f}, {-0.7f, -1.38f}, {-0.7f, -1.52f}, {-0.1f, -1.3f}}, wing);
    s.Poly({{0.1f, -1.0f}, {0.7f, -1.38f}, {0.7f, -1.52f}, {0.1f, -1.3f}}, wing);
    // Engines.
    for (float x : {-0.95f, -0.55f, 0.55f, 0.95f}) s.Rect(x, -0.12f - std::fabs(x) * 0.35f, 0.16f, 0.46f, 0.07f, TowerPainter::MetalColor);
    // Fuselage and fin.
    s.Rect(0, -0.2f, 0.36f, 2.55f, 0.17f, body);
    // The fin is a narrow, darker strip over the fuselage, since it is seen edge-on from above.
    s.Rect(0, -1.3f, 0.08f, 0.5f, 0.03f, Shade(body, 0.7f));
    // Glazed nose.
    s.Circle(0, 0.92f, 0.15f, Color{0.45f, 0.7f, 0.85f, 1});
    // Roundels, and the carrier's missile slung under the fuselage.
    for (float x : {-1.1f, 1.1f}) {
        s.Circle(x, -0.5f, 0.12f, Color{0.85f, 0.85f, 0.8f, 1}, false);
        s.Circle(x, -0.5f, 0.06f, Color{0.75f, 0.2f, 0.15f, 1}, false);
    }
    // Drawn last and along the middle, so it stays visible on top of the fuselage.
    if (carrier) s.Rect(0, -0.1f, 0.14f, 1.1f, 0.06f, Color{0.9f, 0.85f, 0.3f, 1});
    return s.Done();
}

// A mortar battery seen from above: a dug-in plate with two tubes.
Image PaintLauncher() {
    TowerPainter s(1.6f, 1.6f);
    // The plate goes down first; the tubes at 0.25 to each side lie wholly on it.
    s.Circle(0, 0, 0.7f, Color{0.36f, 0.34f, 0.26f, 1});
    for (float x : {-0.25f, 0.25f}) s.Circle(x, 0.05f, 0.18f, TowerPainter::MetalColor);
    return s.Done();
}

// A finned bomb, nose up; the EMP bomb is blue with a glowing band.
Image PaintBomb(bool emp) {
    TowerPainter s(0.7f, 1.0f);
    s.outlineWidth = 1.2f;
    const Color body = emp ? Color{0.22f, 0.36f, 0.55f, 1} : Color{0.3f, 0.33f, 0.24f, 1};
    // The tail goes first: its upper edge at -0.24 lies under the body, which reaches down to
    // -0.35, so no gap shows between them.
    s.Poly({{-0.06f, -0.24f}, {-0.24f, -0.44f}, {0.24f, -0.44f}, {0.06f, -0.24f}}, Shade(body, 0.7f));
    s.Rect(0, 0, 0.26f, 0.7f, 0.13f, body);
    s.Rect(0, 0.12f, 0.27f, 0.06f, 0.02f, emp ? Color{0.5f, 0.95f, 1, 1} : Color{0.85f, 0.75f, 0.2f, 1}, false);
    if (emp) s.Circle(0, -0.1f, 0.06f, Color{0.7f, 1, 1, 1}, false);
    return s.Done();
}

// A round land mine seen from above: a dark olive disc, a ring of studs and a red fuse light.
Image PaintMine() {
    TowerPainter s(0.6f, 0.6f);
    s.outlineWidth = 1.1f;
    const Color body{0.28f, 0.3f, 0.2f, 1};
    s.Circle(0, 0, 0.26f, body);
    s.Circle(0, 0, 0.17f, Shade(body, 0.8f));
    for (int i = 0; i < 6; ++i) {
        // The step is a sixth of a full turn (60 degrees in radians), so the six studs close the
        // circle. Their distance of 0.215 is midway between the inner disc's edge at 0.17 and the
        // rim at 0.26.
        const float a = static_cast<float>(i) * 1.0471976f;
        s.Circle(0.215f * std::cos(a), 0.215f * std::sin(a), 0.03f, Color{0.6f, 0.6f, 0.55f, 1}, false);
    }
    s.Circle(0, 0, 0.06f, Color{0.95f, 0.2f, 0.15f, 1}, false);
    return s.Done();
}

// The napalm run's aiming arrow, pointing up: a white shaft and head, tinted by the aim.
Image PaintArrow() {
    TowerPainter s(1.2f, 2.4f);
    s.outlineWidth = 1.2f;
    const Color white{1, 1, 1, 1};
    // The shaft spans -1.0 to 0.4 and the head begins at 0.35; the overlap joins them.
    s.Rect(0, -0.3f, 0.3f, 1.4f, 0.05f, white);
    s.Poly({{-0.55f, 0.35f}, {0, 1.15f}, {0.55f, 0.35f}}, white);
    return s.Done();
}

// A large missile, nose up: white body, black-and-yellow warning bands, four fins.
Image PaintNuclearMissile() {
    TowerPainter s(0.9f, 1.8f);
    s.outlineWidth = 1.3f;
    const Color fin{0.3f, 0.32f, 0.3f, 1};
    s.Poly({{-0.1f, -0.55f}, {-0.34f, -0.82f}, {-0.1f, -0.74f}}, fin);
    s.Poly({{0.1f, -0.55f}, {0.34f, -0.82f}, {0.1f, -0.74f}}, fin);
    // The body ends at 0.62, just above the nose cone's base at 0.6, and covers the inner edges of
    // the fins drawn before it.
    s.Rect(0, -0.08f, 0.22f, 1.4f, 0.1f, Color{0.9f, 0.9f, 0.86f, 1});
    s.Poly({{-0.11f, 0.6f}, {0, 0.86f}, {0.11f, 0.6f}}, Color{0.2f, 0.2f, 0.2f, 1});
    // Bands lie at 0.32, 0.20 and 0.08, coloured yellow, black, yellow; they are 0.01 wider than
    // the body so they cover its full width.
    for (int i = 0; i < 3; ++i)
        s.Rect(0, 0.32f - 0.12f * static_cast<float>(i), 0.23f, 0.05f, 0.01f,
               i % 2 ? Color{0.1f, 0.1f, 0.1f, 1} : Color{0.98f, 0.82f, 0.1f, 1}, false);
    return s.Done();
}

// The frost an EMP blast leaves: a pale blue disc, brighter at its rim, with ice needles.
Image PaintFrost() {
    TowerPainter s(2.0f, 2.0f);
    // Uses the inner painter directly because the fill is a gradient; Point and Length turn units
    // into its coordinates. Alpha rises from 0.15 in the middle to 0.55 at the rim.
    s.painter.Fill(Shape::Circle(s.Point(0, 0), s.Length(1.0f)),
                   Paint::Radial(s.Point(0, 0), s.Length(1.0f), Color{0.75f, 0.92f, 1, 0.15f}, Color{0.6f, 0.85f, 1, 0.55f}));
    s.Ring(0, 0, 1.0f, 0.93f, Color{0.85f, 0.97f, 1, 0.8f});
    for (int i = 0; i < 12; ++i) {
        // Twelve needles, 30 degrees apart, run from 0.25 to 0.9 and so stop short of the rim
        // ring, whose inner edge is at 0.93.
        const float a = static_cast<float>(i) / 12 * 2 * Mathf::PI;
        s.Line(std::cos(a) * 0.25f, std::sin(a) * 0.25f, std::cos(a) * 0.9f, std::sin(a) * 0.9f, 0.04f,
               Color{0.9f, 1, 1, 0.65f});
    }
    return s.Done();
}

// The marker's ring: a soft glowing circle the particle circle pulses with.
Image PaintMarkerRing() {
    TowerPainter s(2.0f, 2.0f);
    // The gradient is measured from the centre but only the band from 0.86 to 1.0 is filled, so
    // the visible alpha runs from about 0.77 to 0.9. The ring is plain white, which lets a
    // particle colour, such as the one from AddRing in the strike blasts, tint it freely.
    s.painter.Fill(Shape::Ring(s.Point(0, 0), s.Length(1.0f), s.Length(0.86f)),
                   Paint::Radial(s.Point(0, 0), s.Length(1.0f), Color{1, 1, 1, 0.0f}, Color{1, 1, 1, 0.9f}));
    return s.Done();
}

// A pick-up on the map: a parachuted crate with a star.
Image PaintBonus() {
    TowerPainter s(1.2f, 1.2f);
    s.Circle(0, 0, 0.56f, Color{0.95f, 0.8f, 0.25f, 0.35f}, false);
    s.Rect(0, 0, 0.66f, 0.66f, 0.08f, Color{0.55f, 0.42f, 0.22f, 1});
    // Ten points that alternate between the star's tips and its notches, starting from the top
    // tip.
    s.Poly({{0, 0.24f}, {0.07f, 0.08f}, {0.23f, 0.07f}, {0.1f, -0.04f}, {0.15f, -0.21f}, {0, -0.11f}, {-0.15f, -0.21f},
            {-0.1f, -0.04f}, {-0.23f, 0.07f}, {-0.07f, 0.08f}},
           Color{1, 0.86f, 0.3f, 1});
    return s.Done();
}

// The black hole seen from above: a dark core in a purple glow, four arms swirling into it.
Image PaintBlackHole() {
    TowerPainter s(2.4f, 2.4f);
    // The glow's alpha falls to 0 exactly at its edge, so the disc has no hard border.
    s.painter.Fill(Shape::Circle(s.Point(0, 0), s.Length(1.15f)),
                   Paint::Radial(s.Point(0, 0), s.Length(1.15f), Color{0.35f, 0.12f, 0.55f, 0.85f},
                                 Color{0.55f, 0.3f, 0.9f, 0}));
    for (int arm = 0; arm < 4; ++arm)
        for (int i = 0; i < 12; ++i) {
            // The arms start 90 degrees apart, and each is a chain of 12 short lines turning 22
            // degrees apiece, 264 degrees in all.
            const float a0 = (static_cast<float>(arm) * 90 + static_cast<float>(i) * 22) * Mathf::Deg2Rad;
            const float a1 = a0 + 22 * Mathf::Deg2Rad;
            // The radius shrinks by 0.07 a line, from 1.05 down to 0.21. Each line ends at the
            // angle and radius where the next begins, so the chain has no breaks.
            const float r0 = 1.05f - static_cast<float>(i) * 0.07f, r1 = r0 - 0.07f;
            // The arm grows denser inwards, from alpha 0.25 to 0.91.
            const float fade = 0.25f + 0.06f * static_cast<float>(i);
            s.Line(r0 * std::cos(a0), r0 * std::sin(a0), r1 * std::cos(a1), r1 * std::sin(a1), 0.09f,
                   Color{0.8f, 0.6f, 1, fade});
        }
    // Painted after the arms, so its radius of 0.3 hides their inner ends at 0.21.
    s.Circle(0, 0, 0.3f, Color{0.02f, 0, 0.04f, 1}, false);
    s.Ring(0, 0, 0.34f, 0.28f, Color{0.85f, 0.7f, 1, 0.9f});
    return s.Done();
}

// The strike button: a plate like the tower bar's, the kind's munition and a count strip.
enum class Look { Enabled, Disabled, Locked };

// The side of the picture in pixels; the panel shows it in a box of 76 units.
constexpr int kButton = 96;

// Draws the background shared by all kinds. Enabled has green tones and a bright border; the other
// two looks share the grey ones.
Image ButtonPlate(Look look) {
    Painter p(kButton, kButton);
    Rect r{3, 3, kButton - 6.f, kButton - 6.f};
    const bool on = look == Look::Enabled;
    const Color fill = on ? Color{0.15f, 0.19f, 0.11f, 0.92f} : Color{0.2f, 0.2f, 0.19f, 0.92f};
    const Color light = on ? Color{0.25f, 0.3f, 0.17f, 0.95f} : Color{0.3f, 0.3f, 0.28f, 0.95f};
    p.Shadow(Shape::RoundedRect(r, 12), {0, 3}, 4, {0, 0, 0, 0.45f});
    p.Fill(Shape::RoundedRect(r, 12), Paint::Linear({0, 0}, {0, float(kButton)}, light, fill));
    // The dark strip near the bottom backs the charge label. A locked plate goes without it.
    if (look != Look::Locked) p.Fill(Shape::RoundedRect({7, 70, kButton - 14.f, 19}, 6), Color{0.08f, 0.1f, 0.06f, 0.9f});
    p.Outline(Shape::RoundedRect(r, 12), 3, on ? Color{0.78f, 0.72f, 0.5f, 1} : Color{0.45f, 0.45f, 0.42f, 1});
    return p.Finish();
}

void Grey(Image& image) {
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            Pixel& px = image.At(x, y);
            // The three weights add up to 1, so they give the brightness, and 0.6 then darkens it:
            // white turns to about 153. Alpha drops to 0.8 of its value, which keeps clear pixels
            // clear.
            const auto lum = static_cast<uint8_t>((px.r * 0.3f + px.g * 0.59f + px.b * 0.11f) * 0.6f);
            px = {lum, lum, lum, static_cast<uint8_t>(px.a * 0.8f)};
        }
}

// The kind's icon, painted at the button's scale (centre 48, 36): a plane for the air strikes,
// a bomb or a missile beside it by the kind.
Image ButtonIcon(const std::string& kind) {
    // 96 / 24 = 4 units at 24 pixels each give a 96-pixel canvas, the same size as the plate it is
    // blended onto.
    SpritePainter s(kButton / 24.f, kButton / 24.f, 24, TowerPainter::OutlineColor);
    s.outlineWidth = 1.4f;
    // The small plane shared by the air strikes; only its colour differs from kind to kind.
    auto plane = [&](Color body) {
        s.Poly({{-0.1f, 1.35f}, {-1.4f, 0.7f}, {-1.4f, 0.5f}, {-0.1f, 0.85f}}, Shade(body, 0.88f));
        s.Poly({{0.1f, 1.35f}, {1.4f, 0.7f}, {1.4f, 0.5f}, {0.1f, 0.85f}}, Shade(body, 0.88f));
        s.Rect(0, 0.95f, 0.3f, 1.6f, 0.14f, body);
    };
    // Kinds are matched by their exact names. One that isn't listed still gets a picture, from the
    // last branch, so a new kind works before it has an icon of its own.
    if (kind == "STRIKE_NUCLEAR") {
        plane(Color{0.55f, 0.58f, 0.6f, 1});
        s.Rect(0.95f, 0.1f, 0.24f, 1.2f, 0.1f, Color{0.9f, 0.9f, 0.86f, 1});
        s.Rect(0.95f, 0.35f, 0.25f, 0.12f, 0.02f, Color{0.98f, 0.82f, 0.1f, 1}, false);
    } else if (kind == "STRIKE_EMP") {
        plane(Color{0.45f, 0.52f, 0.6f, 1});
        s.Rect(0.9f, 0.2f, 0.36f, 0.8f, 0.17f, Color{0.22f, 0.36f, 0.55f, 1});
        s.Circle(0.9f, 0.2f, 0.1f, Color{0.7f, 1, 1, 1}, false);
    } else if (kind == "STRIKE_MINEFIELD") {
        for (Vec2 at : {Vec2{-0.6f, 0.3f}, Vec2{0.6f, 0.3f}, Vec2{0, 1.2f}}) {
            s.Circle(at.x, at.y, 0.5f, Color{0.28f, 0.3f, 0.2f, 1});
            s.Circle(at.x, at.y, 0.14f, Color{0.95f, 0.2f, 0.15f, 1}, false);
        }
    } else if (kind == "STRIKE_NAPALM") {
        plane(Color{0.5f, 0.45f, 0.35f, 1});
        for (float x : {-0.7f, 0.1f, 0.9f}) s.Circle(x, -0.6f, 0.35f, Color{1, 0.55f, 0.15f, 1});
    } else if (kind == "STRIKE_BLACKHOLE") {
        s.Circle(0, 0.7f, 1.15f, Color{0.3f, 0.12f, 0.5f, 1});
        s.Ring(0, 0.7f, 0.85f, 0.7f, Color{0.75f, 0.55f, 1, 1});
        s.Circle(0, 0.7f, 0.45f, Color{0.02f, 0, 0.04f, 1}, false);
    } else if (kind == "STRIKE_TOWER_UPGRADE" || kind == "STRIKE_TOWER_HELLFIRE") {
        // A tower seen from above inside the item's circle, and what the item gives it.
        s.Ring(0, 0.7f, 1.3f, 1.15f, Color{0.55f, 0.55f, 0.86f, 1});
        s.Circle(0, 0.7f, 0.8f, Color{0.4f, 0.42f, 0.36f, 1});
        // The upgrade gets two stacked green chevrons, 0.5 apart; the other item gets a flame with
        // a paler one inside it.
        if (kind == "STRIKE_TOWER_UPGRADE") {
            for (float y : {0.35f, 0.85f})
                s.Poly({{-0.5f, y}, {0, y + 0.45f}, {0.5f, y}, {0.5f, y - 0.2f}, {0, y + 0.25f}, {-0.5f, y - 0.2f}},
                       Color{0.45f, 0.95f, 0.35f, 1});
        } else {
            s.Poly({{-0.45f, 0.3f}, {-0.35f, 0.95f}, {-0.1f, 0.75f}, {0, 1.35f}, {0.2f, 0.8f}, {0.4f, 1.0f}, {0.45f, 0.3f}},
                   Color{1, 0.45f, 0.12f, 1});
            s.Poly({{-0.2f, 0.3f}, {-0.1f, 0.7f}, {0.05f, 0.6f}, {0.2f, 0.3f}}, Color{1, 0.85f, 0.3f, 1}, false);
        }
    } else if (kind == "STRIKE_ARTILLERY") {
        s.Circle(0, 0.7f, 0.95f, Color{0.36f, 0.34f, 0.26f, 1});
        for (float x : {-0.35f, 0.35f}) s.Circle(x, 0.75f, 0.26f, TowerPainter::MetalColor);
    } else {
        // The fallback: an olive plane with two bombs beside it.
        plane(Color{0.47f, 0.52f, 0.38f, 1});
        for (float x : {0.75f, 1.15f}) s.Rect(x, 0.2f, 0.28f, 0.6f, 0.14f, Color{0.3f, 0.33f, 0.24f, 1});
    }
    return s.Done();
}

// Lays the icon, or a padlock when locked, over the plate. The locked picture doesn't use the
// kind, so it looks the same for all of them.
Image ButtonPicture(const std::string& kind, Look look) {
    Image picture = ButtonPlate(look);
    if (look == Look::Locked) {
        Painter p(kButton, kButton);
        const Color body{0.55f, 0.55f, 0.5f, 1}, dark{0.12f, 0.12f, 0.11f, 1};
        // A full ring centred on the top edge of the lock's body, which is painted next and covers
        // the lower half, leaving the arch of the shackle.
        p.Fill(Shape::Ring({48, 40}, 15, 9), body);
        p.Fill(Shape::RoundedRect({28, 40, 40, 32}, 5), body);
        p.Outline(Shape::RoundedRect({28, 40, 40, 32}, 5), 2, dark);
        p.Fill(Shape::Circle({48, 52}, 4.5f), dark);
        picture.Blend(p.Finish(), 0, 0);
        return picture;
    }
    Image icon = ButtonIcon(kind);
    // Greys the icon alone, before blending; the plate already has its own disabled colours.
    if (look == Look::Disabled) Grey(icon);
    // The shift of -12 moves the icon's centre from 48 to 36, away from the strip that starts at
    // 70.
    picture.Blend(icon, 0, -12);
    return picture;
}

Image PaintHeader() {
    // The same 88 by 40 as the caption's box in StrikePanel::Build; change both together to keep
    // the picture from being stretched.
    Painter p(88, 40);
    p.Fill(Shape::RoundedRect({2, 2, 84, 36}, 8), Paint::Linear({0, 0}, {0, 40}, Color{0.3f, 0.34f, 0.2f, 0.95f},
                                                              Color{0.16f, 0.2f, 0.11f, 0.95f}));
    p.Outline(Shape::RoundedRect({2, 2, 84, 36}, 8), 2, Color{0.78f, 0.72f, 0.5f, 1});
    return p.Finish();
}

}  // namespace

std::string StrikeSprites::Button(const std::string& kind, const std::string& look) {
    // The one place where button names are formed: STRIKE_EMP with "enabled" gives
    // "strike_button_STRIKE_EMP_enabled". Registration and the panel both go through it, so their
    // names agree.
    return "strike_button_" + kind + "_" + look;
}

void StrikeSprites::RegisterButton(SpriteLibrary& library, const std::string& kind) {
    // The kind is captured by copy, because the library receives the function and may call it
    // after the caller's string is gone.
    library.Register(Button(kind, "enabled"), [kind] { return ButtonPicture(kind, Look::Enabled); });
    library.Register(Button(kind, "disabled"), [kind] { return ButtonPicture(kind, Look::Disabled); });
    library.Register(Button(kind, "locked"), [kind] { return ButtonPicture(kind, Look::Locked); });
}

void StrikeSprites::Register(SpriteLibrary& library) {
    auto add = [&](const char* name, std::function<Image()> paint) {
        // Map sprites get a centred pivot and the painter's own scale, so a length of 1 in the
        // paint functions is one world unit.
        library.Register(name, std::move(paint), {0.5f, 0.5f}, kPixelsPerUnit);
    };
    // Both planes come from one function; the carrier differs in its colour and the missile under
    // it.
    add(Bomber, [] { return PaintPlane(Color{0.47f, 0.52f, 0.38f, 1}, false); });
    add(Carrier, [] { return PaintPlane(Color{0.55f, 0.58f, 0.6f, 1}, true); });
    add(Launcher, PaintLauncher);
    add(Bomb, [] { return PaintBomb(false); });
    add(EmpBomb, [] { return PaintBomb(true); });
    add(NuclearMissile, PaintNuclearMissile);
    add(Mine, PaintMine);
    add(Arrow, PaintArrow);
    add(Frost, PaintFrost);
    add(MarkerRing, PaintMarkerRing);
    add(Bonus, PaintBonus);
    add(BlackHole, PaintBlackHole);
    // The caption belongs to the display, so like the buttons it is registered without the map
    // sprites' pivot and scale.
    library.Register(PanelHeader, PaintHeader);
}
