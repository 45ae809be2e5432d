/*
 * Paints the shop's sprites from vector shapes and gives the sprite library a name and a painting
 * function for each. Register covers the window, tabs, cards, buttons and coin, while icons come
 * from RegisterIcon, one call per shop key, so a full set needs both. The small functions compose
 * the sprite names, and registration goes through them too, so a caller asking by the same look or
 * key gets the matching name. Each icon painter draws on a 96-pixel square and takes a grey flag,
 * which it passes through Tone.
 */
#include "frontend/ShopPictures.h"

#include <cmath>
#include <functional>

#include "engine/render/Image.h"
#include "engine/render/Painter.h"
#include "engine/render/SpriteLibrary.h"

namespace {

// Outlines use this near-black directly, without Tone, so an icon's contour is the same in colour
// and in grey.
const Color kOutline{0.09f, 0.1f, 0.08f, 0.95f};
const Color kGold{1.f, 0.84f, 0.3f, 1};

// The grey of a colour, for the icon of an item that cannot be bought now.
Color Tone(Color c, bool grey) {
    // The coloured icon passes through unchanged, so painters can wrap their colours in Tone
    // without testing the flag themselves.
    if (!grey) return c;
    // Weighted brightness, green counting most, then dimmed to 85 percent with the alpha kept. The
    // heart's light red (1, 0.45, 0.42) has l of about 0.61 and becomes about 0.52 in each
    // channel.
    const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return Color(l * 0.85f, l * 0.85f, l * 0.85f, c.a);
}

// Scales the three colour channels and keeps the alpha. Nothing is clamped, so f should stay
// between 0 and 1; the green 0.66 of an enabled action plate at f = 0.7 gives 0.46.
Color Darker(Color c, float f) {
    return Color(c.r * f, c.g * f, c.b * f, c.a);
}

// The common body of the window, tabs and shop button. The shadow goes down first and the border
// last, so that each layer covers the edge of the one before.
Image Plate(int w, int h, Color top, Color bottom, Color border) {
    Painter p(w, h);
    // The inset of 3 pixels on each side keeps the border and some of the shadow inside the image:
    // a 200 by 56 tab has a body of 194 by 50.
    const Rect r{3, 3, float(w) - 6, float(h) - 6};
    p.Shadow(Shape::RoundedRect(r, 12), {2, 3}, 4, Color(0, 0, 0, 0.5f));
    p.Fill(Shape::RoundedRect(r, 12), Paint::Linear({0, 0}, {0, float(h)}, top, bottom));
    p.Outline(Shape::RoundedRect(r, 12), 3, border);
    return p.Finish();
}

// Draws the plate as Plate does, then a mark at the lower right that depends on the look: a
// padlock when locked, otherwise a button plate. Sizes of the mark are fixed, so it does not grow
// with the larger coin card.
Image CardPicture(const std::string& look, int w, int h) {
    // A look other than these two words is drawn as enabled, with the gold border and the green
    // action plate.
    const bool locked = look == "locked", disabled = look == "disabled";
    Color top = locked ? Color(0.24f, 0.24f, 0.24f, 0.97f) : Color(0.2f, 0.27f, 0.2f, 0.97f);
    Color bottom = locked ? Color(0.14f, 0.14f, 0.14f, 0.97f) : Color(0.1f, 0.14f, 0.1f, 0.97f);
    Color border = locked ? Color(0.4f, 0.4f, 0.38f, 1) : disabled ? Color(0.45f, 0.45f, 0.4f, 1) : kGold;
    Painter p(w, h);
    p.Shadow(Shape::RoundedRect({3, 3, float(w) - 6, float(h) - 6}, 12), {2, 3}, 4, Color(0, 0, 0, 0.5f));
    p.Fill(Shape::RoundedRect({3, 3, float(w) - 6, float(h) - 6}, 12), Paint::Linear({0, 0}, {0, float(h)}, top, bottom));
    p.Outline(Shape::RoundedRect({3, 3, float(w) - 6, float(h) - 6}, 12), 3, border);
    // The action plate at the lower right.
    const Rect action{float(w) - 84, float(h) - 44, 74, 34};
    // On a 172 by 128 card the action rectangle is (88, 84, 74, 34), ending 10 pixels from the
    // right and bottom edges. The padlock centres on its x = 125, with the ring's centre at y =
    // 94.
    if (locked) {
        const Color body{0.55f, 0.55f, 0.5f, 1};
        const float cx = action.x + action.width / 2, cy = action.y + 10;
        p.Fill(Shape::Ring({cx, cy}, 9, 5), body);
        // The body starts at the ring's centre line and hides its lower half, which leaves the
        // upper half as the shackle.
        p.Fill(Shape::RoundedRect({cx - 12, cy, 24, 20}, 3), body);
        p.Outline(Shape::RoundedRect({cx - 12, cy, 24, 20}, 3), 1.5f, kOutline);
    } else {
        const Color green = disabled ? Color(0.35f, 0.37f, 0.35f, 1) : Color(0.3f, 0.66f, 0.25f, 1);
        p.Fill(Shape::RoundedRect(action, 8), Paint::Linear({0, action.y}, {0, action.y + action.height}, green, Darker(green, 0.7f)));
        p.Outline(Shape::RoundedRect(action, 8), 2, kOutline);
    }
    return p.Finish();
}

// The icons, on a 96-pixel square.
using IconPaint = std::function<void(Painter&, bool grey)>;

// The white cross bypasses Tone and stays white on the grey heart. Its bars, 43 to 53 across and
// 46 to 56 down, meet at (48, 51).
void Heart(Painter& p, bool g) {
    Shape heart = Shape::Polygon({{48, 80}, {18, 48}, {15, 34}, {22, 22}, {35, 19}, {48, 30}, {61, 19}, {74, 22},
                                  {81, 34}, {78, 48}});
    p.Fill(heart, Paint::Radial({36, 32}, 56, Tone(Color(1, 0.45f, 0.42f, 1), g), Tone(Color(0.6f, 0.06f, 0.08f, 1), g)));
    p.Outline(heart, 3, kOutline);
    p.Fill(Shape::RoundedRect({43, 36, 10, 30}, 2), Color(1, 1, 1, 0.9f));
    p.Fill(Shape::RoundedRect({33, 46, 30, 10}, 2), Color(1, 1, 1, 0.9f));
}

// Draws one coin of radius r about c, shared by the icons and the coin sprite. The light spot sits
// r / 3 up and to the left and the inner ring at 0.68 r, so the coin keeps its proportions at any
// radius: r = 20 gives a ring of 13.6.
void CoinAt(Painter& p, Vec2 c, float r, bool g) {
    p.Fill(Shape::Circle(c, r), Paint::Radial({c.x - r / 3, c.y - r / 3}, r * 1.4f, Tone(Color(1, 0.93f, 0.5f, 1), g),
                                              Tone(Color(0.8f, 0.55f, 0.1f, 1), g)));
    p.Outline(Shape::Circle(c, r), 2.5f, kOutline);
    p.Outline(Shape::Circle(c, r * 0.68f), 2, Tone(Color(0.75f, 0.5f, 0.1f, 0.9f), g));
}

// The coin is painted after the note, because it overlaps the note's lower right corner and must
// lie on top.
void Money(Painter& p, bool g) {
    const Color note = Tone(Color(0.45f, 0.72f, 0.4f, 1), g);
    p.Fill(Shape::RoundedRect({14, 22, 56, 34}, 4), note);
    p.Outline(Shape::RoundedRect({14, 22, 56, 34}, 4), 2.5f, kOutline);
    p.Outline(Shape::Circle({42, 39}, 9), 2, Darker(note, 0.6f));
    CoinAt(p, {62, 64}, 18, g);
}

// Back to front: the two lower coins, the upper one across them, then the red disc, whose white
// triangle is not toned and so stays white in grey.
void Coins(Painter& p, bool g) {
    CoinAt(p, {34, 60}, 20, g);
    CoinAt(p, {62, 54}, 20, g);
    CoinAt(p, {47, 34}, 20, g);
    // The play sign of a video.
    p.Fill(Shape::Circle({72, 24}, 15), Tone(Color(0.85f, 0.2f, 0.2f, 1), g));
    p.Fill(Shape::Polygon({{67, 16}, {80, 24}, {67, 32}}), Color(1, 1, 1, 1));
}

// The gradient runs from near black at the centre to violet at the rim, and the solid black disc
// comes last to give the core a hard edge.
void BlackHole(Painter& p, bool g) {
    p.Fill(Shape::Circle({48, 48}, 36), Paint::Radial({48, 48}, 36, Tone(Color(0.05f, 0, 0.1f, 1), g),
                                                     Tone(Color(0.55f, 0.25f, 0.85f, 0.9f), g)));
    p.Outline(Shape::Circle({48, 48}, 24), 3, Tone(Color(0.8f, 0.6f, 1, 0.8f), g));
    p.Fill(Shape::Circle({48, 48}, 14), Color(0, 0, 0, 1));
}

void Fireball(Painter& p, bool g) {
    p.Fill(Shape::Circle({48, 48}, 34), Paint::Radial({40, 40}, 40, Tone(Color(1, 1, 0.7f, 1), g),
                                                     Tone(Color(0.95f, 0.45f, 0.05f, 0.9f), g)));
    for (int i = 0; i < 6; ++i) {
        // 1.047 is about a third of pi, so the six rays stand 60 degrees apart.
        const float a = float(i) * 1.047f;
        // The outer end is turned 0.3 radians further than the inner one, which gives the rays
        // their swirl. For i = 0 the stroke runs from (68, 48) to about (90, 61), starting inside
        // the disc of radius 34 and ending outside it.
        p.Fill(Shape::Line({48 + 20 * std::cos(a), 48 + 20 * std::sin(a)}, {48 + 44 * std::cos(a + 0.3f), 48 + 44 * std::sin(a + 0.3f)}, 4),
               Tone(Color(0.7f, 0.9f, 1, 1), g));
    }
}

void Upgrade(Painter& p, bool g) {
    const Color c = Tone(Color(0.35f, 0.75f, 0.95f, 1), g);
    // The value is the chevron's tip. The tips are 24 pixels apart and a chevron is 20 deep on the
    // centre line, which leaves a gap of 4 between the two.
    for (float y : {46.f, 22.f}) {
        Shape chevron = Shape::Polygon({{48, y}, {78, y + 26}, {66, y + 36}, {48, y + 20}, {30, y + 36}, {18, y + 26}});
        p.Fill(chevron, c);
        p.Outline(chevron, 2.5f, kOutline);
    }
}

void HellFire(Painter& p, bool g) {
    Shape flame = Shape::Polygon({{48, 12}, {62, 34}, {72, 30}, {76, 56}, {66, 80}, {30, 80}, {20, 56}, {26, 36}, {36, 42}});
    p.Fill(flame, Paint::Linear({0, 12}, {0, 80}, Tone(Color(1, 0.9f, 0.3f, 1), g), Tone(Color(0.9f, 0.2f, 0.05f, 1), g)));
    p.Outline(flame, 2.5f, kOutline);
}

// One silhouette serves several strikes, told apart by the body and mark colours. The fuselage is
// painted over the wings to hide their join.
void Plane(Painter& p, bool g, Color body, Color mark) {
    const Color b = Tone(body, g);
    Shape wings = Shape::Polygon({{48, 24}, {86, 50}, {86, 58}, {48, 48}, {10, 58}, {10, 50}});
    p.Fill(wings, b);
    p.Outline(wings, 2, kOutline);
    // Darker is applied to the already toned colour, so the fuselage of a grey icon stays grey.
    p.Fill(Shape::RoundedRect({42, 12, 12, 70}, 6), Darker(b, 0.85f));
    p.Outline(Shape::RoundedRect({42, 12, 12, 70}, 6), 2, kOutline);
    p.Fill(Shape::Circle({48, 62}, 7), Tone(mark, g));
}

// Picks the painter by exact, case-sensitive key. The health and money keys share one picture with
// their "_ADS" forms.
IconPaint IconOf(const std::string& key) {
    if (key == "STRIKE_PLAYER_HEALTH" || key == "STRIKE_PLAYER_HEALTH_ADS") return Heart;
    if (key == "STRIKE_PLAYER_MONEY" || key == "STRIKE_PLAYER_MONEY_ADS") return Money;
    if (key == "COINS_ADS") return Coins;
    if (key == "STRIKE_BLACKHOLE") return BlackHole;
    if (key == "STRIKE_LIGHTNING_FIREBALL") return Fireball;
    if (key == "STRIKE_TOWER_UPGRADE") return Upgrade;
    if (key == "STRIKE_TOWER_HELLFIRE") return HellFire;
    if (key == "STRIKE_EMP") return [](Painter& p, bool g) { Plane(p, g, {0.45f, 0.52f, 0.6f, 1}, {0.5f, 0.95f, 1, 1}); };
    if (key == "STRIKE_NUCLEAR") return [](Painter& p, bool g) { Plane(p, g, {0.55f, 0.58f, 0.6f, 1}, {0.98f, 0.82f, 0.1f, 1}); };
    if (key == "STRIKE_NAPALM") return [](Painter& p, bool g) { Plane(p, g, {0.5f, 0.45f, 0.35f, 1}, {1, 0.55f, 0.15f, 1}); };
    if (key == "STRIKE_MINEFIELD")
        return [](Painter& p, bool g) {
            for (Vec2 at : {Vec2{30, 58}, Vec2{66, 58}, Vec2{48, 30}}) {
                p.Fill(Shape::Circle(at, 15), Tone(Color(0.28f, 0.3f, 0.2f, 1), g));
                p.Outline(Shape::Circle(at, 15), 2, kOutline);
                p.Fill(Shape::Circle(at, 4), Tone(Color(0.95f, 0.2f, 0.15f, 1), g));
            }
        };
    if (key == "STRIKE_ARTILLERY")
        return [](Painter& p, bool g) {
            p.Fill(Shape::Circle({48, 56}, 26), Tone(Color(0.36f, 0.34f, 0.26f, 1), g));
            p.Outline(Shape::Circle({48, 56}, 26), 2.5f, kOutline);
            for (float x : {38.f, 58.f}) p.Fill(Shape::RoundedRect({x - 5, 12, 10, 40}, 3), Tone(Color(0.6f, 0.62f, 0.6f, 1), g));
        };
    // A key not matched above gets a plane in a further pair of colours, so the result is a
    // callable painter for any key and RegisterIcon needs no test.
    return [](Painter& p, bool g) { Plane(p, g, {0.47f, 0.52f, 0.38f, 1}, {0.3f, 0.33f, 0.24f, 1}); };
}

}  // namespace

std::string ShopPictures::Card(const std::string& look) {
    return "shop_card_" + look;
}

std::string ShopPictures::CoinCard(const std::string& look) {
    return "shop_coin_card_" + look;
}

// For example "STRIKE_EMP" in grey gives "shop_icon_STRIKE_EMP_grey"; in colour the suffix is
// absent.
std::string ShopPictures::Icon(const std::string& key, bool grey) {
    return "shop_icon_" + key + (grey ? "_grey" : "");
}

void ShopPictures::RegisterIcon(SpriteLibrary& library, const std::string& key) {
    // The painter is chosen once, and both closures below hold their own copy, because they may
    // run after this call has returned.
    IconPaint paint = IconOf(key);
    for (bool grey : {false, true})
        library.Register(Icon(key, grey), [paint, grey] {
            Painter p(96, 96);
            paint(p, grey);
            return p.Finish();
        });
}

void ShopPictures::Register(SpriteLibrary& library) {
    for (const char* look : {"enabled", "disabled", "locked"}) {
        // The lambdas copy this string, since it ends with each pass of the loop while they live
        // on in the library.
        const std::string l = look;
        library.Register(Card(l), [l] { return CardPicture(l, 172, 128); });
        library.Register(CoinCard(l), [l] { return CardPicture(l, 360, 260); });
    }
    library.Register(Window, [] {
        return Plate(960, 560, Color(0.16f, 0.2f, 0.15f, 0.98f), Color(0.08f, 0.1f, 0.08f, 0.98f), Color(0.78f, 0.72f, 0.5f, 1));
    });
    library.Register(TabCurrent, [] {
        return Plate(200, 56, Color(0.55f, 0.5f, 0.25f, 1), Color(0.35f, 0.3f, 0.12f, 1), kGold);
    });
    library.Register(TabOther, [] {
        return Plate(200, 56, Color(0.25f, 0.28f, 0.24f, 1), Color(0.15f, 0.17f, 0.14f, 1), Color(0.5f, 0.5f, 0.45f, 1));
    });
    library.Register(Close, [] {
        Painter p(56, 56);
        p.Fill(Shape::Circle({28, 28}, 24), Paint::Radial({20, 20}, 34, Color(0.9f, 0.35f, 0.3f, 1), Color(0.55f, 0.1f, 0.08f, 1)));
        p.Outline(Shape::Circle({28, 28}, 24), 3, kOutline);
        p.Fill(Shape::Line({18, 18}, {38, 38}, 6), Color(1, 1, 1, 1));
        p.Fill(Shape::Line({38, 18}, {18, 38}, 6), Color(1, 1, 1, 1));
        return p.Finish();
    });
    library.Register(ShopButton, [] {
        return Plate(160, 46, Color(0.62f, 0.5f, 0.18f, 1), Color(0.4f, 0.3f, 0.08f, 1), Color(1, 0.9f, 0.55f, 1));
    });
    library.Register(Coin, [] {
        Painter p(48, 48);
        // The coin is registered in colour alone; radius 20 about the centre leaves 4 pixels at
        // each edge of the 48-pixel square.
        CoinAt(p, {24, 24}, 20, false);
        return p.Finish();
    });
}
