/*
 * Paints the front end's pictures with vector shapes and hands the painters to the sprite library
 * under fixed names. Register passes a table of names and paint functions, while RegisterLevelIcon
 * adds one painter per level picture, seeded from its name. The painters share no mutable state:
 * each makes its own Painter and, where it needs variety, its own Dice, so a picture comes out the
 * same however often or in whatever order it is painted. In all of them y grows downwards and
 * later shapes cover earlier ones.
 */
#include "frontend/FrontEndPictures.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Painter.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Sprites.h"
#include "level/LevelPanelsScene.h"

namespace {

const Color kPlate{0.15f, 0.19f, 0.11f, 0.92f};
const Color kPlateLight{0.24f, 0.29f, 0.17f, 0.95f};
const Color kRim{0.78f, 0.72f, 0.5f, 1};
const Color kActive{0.96f, 0.66f, 0.22f, 1};
const Color kShade{0, 0, 0, 0.35f};

// Changes brightness only and keeps the alpha. Nothing is clamped, so the caller picks factors
// that keep the channels in range: 0.24 times 1.25 gives 0.3.
Color Scale(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

Image Plate(int w, int h, float radius, Color fill, Color rim) {
    Painter p(w, h);
    // The inset of 3 pixels leaves room inside the picture for the rim and the soft shadow, which
    // reach beyond the filled shape.
    Rect r{3, 3, float(w) - 6, float(h) - 6};
    p.Shadow(Shape::RoundedRect(r, radius), {0, 2}, 3, kShade);
    p.Fill(Shape::RoundedRect(r, radius), Paint::Linear({0, 0}, {0, float(h)}, Scale(fill, 1.25f), fill));
    p.Outline(Shape::RoundedRect(r, radius), 2.5f, rim);
    return p.Finish();
}

// A small pseudo-random sequence, so the painted pictures are the same at every run.
struct Dice {
    std::uint32_t state;
    float Next() {
        // A linear congruential step; unsigned overflow wraps modulo 2^32 by definition, so the
        // sequence is the same on every platform.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the result is at least 0 and always below 1.
        // From state 7 the next state is 1025555898, which gives about 0.239.
        return float(state >> 8) / float(1u << 24);
    }
};

// The 32-bit FNV-1a hash. Unlike std::hash its result is fixed by the algorithm, so a level keeps
// its picture across runs and builds. Reading the bytes as unsigned char keeps those above 127
// from being sign-extended on some platforms.
std::uint32_t HashOf(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// Olive ground with blotches of camouflage and a dark rim, as behind the level display.
Image Backdrop() {
    const int w = 640, h = 360;
    Painter p(w, h);
    p.Fill(Shape::RoundedRect({0, 0, float(w), float(h)}, 0),
           Paint::Radial({w * 0.5f, h * 0.42f}, w * 0.75f, Color{0.27f, 0.33f, 0.19f, 1}, Color{0.08f, 0.1f, 0.06f, 1}));
    Dice dice{7};
    for (int i = 0; i < 46; ++i) {
        // A braced list is evaluated from left to right, so x takes the first number and y the
        // second. Adding, removing or reordering a draw changes every blotch after it.
        Vec2 c{dice.Next() * w, dice.Next() * h};
        float r = 14 + dice.Next() * 38;
        std::vector<Vec2> blob;
        for (int k = 0; k < 9; ++k) {
            float a = k / 9.f * 6.2831853f;
            // Each of the nine corners lies between 0.7 and 1.2 times the radius from the centre,
            // which makes the outline ragged; the factor 0.7 on y below flattens the blotch.
            float rr = r * (0.7f + 0.5f * dice.Next());
            blob.push_back({c.x + std::cos(a) * rr, c.y + std::sin(a) * rr * 0.7f});
        }
        Color tone = i % 3 == 0 ? Color{0.36f, 0.34f, 0.22f, 0.22f} : Color{0.05f, 0.08f, 0.04f, 0.25f};
        p.Fill(Shape::Polygon(blob), tone);
    }
    // Faint contour lines of a map.
    for (int i = 0; i < 7; ++i) {
        float y = 40 + i * 48.f;
        std::vector<Vec2> line;
        for (int x = 0; x <= w; x += 40) line.push_back({float(x), y + std::sin(x * 0.013f + i) * 14});
        for (size_t k = 1; k < line.size(); ++k) p.Fill(Shape::Line(line[k - 1], line[k], 1.5f), Color{0.78f, 0.72f, 0.5f, 0.08f});
    }
    return p.Finish();
}

// A tower in silhouette with a khaki rim: a base, a turret and a barrel, its base's top at `c`.
void DrawTower(Painter& p, Vec2 c, float k) {
    const Color body{0.1f, 0.11f, 0.08f, 1};
    // The base reaches from 40 units above `c` to 20 below it, scaled by `k`, and all other parts
    // are placed from the same point.
    Shape base = Shape::Polygon({{c.x - 70 * k, c.y + 20 * k}, {c.x + 70 * k, c.y + 20 * k}, {c.x + 52 * k, c.y - 40 * k},
                                 {c.x - 52 * k, c.y - 40 * k}});
    p.Shadow(base, {0, 6 * k}, 8 * k, Color{0, 0, 0, 0.5f});
    p.Fill(base, body);
    p.Outline(base, 3 * k, kRim);
    Shape barrel = Shape::Line({c.x, c.y - 78 * k}, {c.x + 120 * k, c.y - 128 * k}, 16 * k);
    p.Fill(barrel, body);
    p.Outline(barrel, 2.5f * k, kRim);
    // The turret is painted after the barrel so that it hides the barrel's inner end.
    p.Fill(Shape::Circle({c.x, c.y - 70 * k}, 46 * k), Color{0.12f, 0.13f, 0.09f, 1});
    p.Outline(Shape::Circle({c.x, c.y - 70 * k}, 46 * k), 3 * k, kRim);
    p.Fill(Shape::Circle({c.x, c.y - 70 * k}, 14 * k), kActive);
}

// The menu's emblem: the tower on a round plate.
Image Emblem() {
    Painter p(300, 300);
    p.Shadow(Shape::Circle({150, 152}, 120), {0, 4}, 6, kShade);
    p.Fill(Shape::Circle({150, 150}, 120), Paint::Radial({150, 110}, 150, Color{0.62f, 0.45f, 0.2f, 1}, Color{0.16f, 0.19f, 0.1f, 1}));
    p.Outline(Shape::Circle({150, 150}, 120), 4, kRim);
    // At scale 0.9 the barrel ends at about (258, 70), some 134 pixels from the centre. It sticks
    // out past the plate's radius of 120 but stays inside the 300-pixel picture.
    DrawTower(p, {150, 185}, 0.9f);
    return p.Finish();
}

// The splash picture: a tower on a hill over a winding road, under a warm sky.
Image Wallpaper() {
    const int w = 680, h = 680;
    Painter p(w, h);
    p.Fill(Shape::RoundedRect({0, 0, float(w), float(h)}, 0),
           Paint::Linear({0, 0}, {0, float(h)}, Color{0.36f, 0.3f, 0.2f, 1}, Color{0.1f, 0.12f, 0.07f, 1}));
    // The glow's gradient has the same radius as its circle and ends at zero alpha, so no edge
    // shows against the sky.
    p.Fill(Shape::Circle({w * 0.5f, h * 0.38f}, 170), Paint::Radial({w * 0.5f, h * 0.38f}, 170, Color{0.98f, 0.72f, 0.32f, 0.85f},
                                                                     Color{0.9f, 0.45f, 0.15f, 0}));
    // Hills.
    std::vector<Vec2> far, near;
    for (int x = 0; x <= w; x += 20) {
        far.push_back({float(x), h * 0.55f - 40 * std::sin(x * 0.009f) - 20 * std::sin(x * 0.023f)});
        // A bell-shaped hill in the middle of the picture, 60 pixels high at its top, where the
        // tower is placed.
        near.push_back({float(x), h * 0.68f - 60 * std::exp(-std::pow((x - w * 0.5f) / 160.f, 2.f))});
    }
    // Each ridge runs from left to right, so the lower right corner must come before the lower
    // left; the other order would make the polygon cross itself.
    far.push_back({float(w), float(h)});
    far.push_back({0, float(h)});
    near.push_back({float(w), float(h)});
    near.push_back({0, float(h)});
    p.Fill(Shape::Polygon(far), Color{0.2f, 0.24f, 0.14f, 1});
    p.Fill(Shape::Polygon(near), Color{0.13f, 0.16f, 0.09f, 1});
    // The road, wide in front and narrow far away.
    std::vector<Vec2> road;
    for (int i = 0; i <= 24; ++i) {
        float t = i / 24.f;
        road.push_back({w * 0.5f + std::sin(t * 7.5f) * (40 + 150 * t), h * 0.62f + t * h * 0.38f});
    }
    for (size_t k = 1; k < road.size(); ++k) {
        // There are 25 points and so 24 segments: the width grows from 8 for the first to 54 for
        // the last.
        float width = 6 + 50 * (float(k) / road.size());
        p.Fill(Shape::Line(road[k - 1], road[k], width), Color{0.45f, 0.4f, 0.28f, 1});
    }
    DrawTower(p, {w * 0.5f, h * 0.55f}, 1);
    return p.Finish();
}

Image Ring() {
    Painter p(256, 256);
    p.Outline(Shape::Circle({128, 128}, 110), 6, Color{0.78f, 0.72f, 0.5f, 0.35f});
    for (int i = 0; i < 24; ++i) {
        float a = i / 24.f * 6.2831853f;
        Vec2 from{128 + std::cos(a) * 96, 128 + std::sin(a) * 96};
        // Ticks stand 15 degrees apart. Every sixth one reaches further in, to radius 80 instead
        // of 88, and is thicker, which marks the four quarters.
        Vec2 to{128 + std::cos(a) * (i % 6 == 0 ? 80.f : 88.f), 128 + std::sin(a) * (i % 6 == 0 ? 80.f : 88.f)};
        p.Fill(Shape::Line(from, to, i % 6 == 0 ? 5.f : 3.f), Color{0.78f, 0.72f, 0.5f, 0.4f});
    }
    p.Outline(Shape::Circle({128, 128}, 64), 2, Color{0.96f, 0.66f, 0.22f, 0.35f});
    return p.Finish();
}

Image Medal(Color face, Color dark) {
    Painter p(64, 64);
    p.Shadow(Shape::Circle({32, 33}, 24), {0, 2}, 3, kShade);
    p.Fill(Shape::Circle({32, 32}, 24), Paint::Radial({26, 24}, 34, face, dark));
    p.Outline(Shape::Circle({32, 32}, 24), 3, Color{0.09f, 0.1f, 0.08f, 0.9f});
    // A five-pointed star.
    std::vector<Vec2> star;
    for (int k = 0; k < 10; ++k) {
        // Starts at minus 90 degrees, straight up, and moves on by 36 degrees. Even corners are
        // the tips at radius 14 and odd ones the notches at radius 6, so the first point is (32,
        // 18).
        float a = -1.5707963f + k * 0.6283185f;
        float r = k % 2 == 0 ? 14.f : 6.f;
        star.push_back({32 + std::cos(a) * r, 32 + std::sin(a) * r});
    }
    p.Fill(Shape::Polygon(star), Color{1, 1, 1, 0.55f});
    return p.Finish();
}

Image Lock() {
    Painter p(96, 96);
    p.Shadow(Shape::RoundedRect({22, 40, 52, 42}, 6), {0, 3}, 4, kShade);
    // The shackle is a full ring centred on the body's upper edge; the body painted next covers
    // its lower half.
    p.Outline(Shape::Circle({48, 40}, 17), 7, Color{0.72f, 0.68f, 0.55f, 1});
    p.Fill(Shape::RoundedRect({22, 40, 52, 42}, 6), Paint::Linear({0, 40}, {0, 82}, Color{0.85f, 0.8f, 0.6f, 1}, Color{0.55f, 0.5f, 0.34f, 1}));
    p.Outline(Shape::RoundedRect({22, 40, 52, 42}, 6), 2.5f, Color{0.12f, 0.12f, 0.08f, 1});
    p.Fill(Shape::Circle({48, 57}, 5), Color{0.12f, 0.12f, 0.08f, 1});
    p.Fill(Shape::Line({48, 58}, {48, 70}, 4), Color{0.12f, 0.12f, 0.08f, 1});
    return p.Finish();
}

Image Knob() {
    Painter p(48, 48);
    p.Shadow(Shape::Circle({24, 25}, 17), {0, 2}, 3, kShade);
    p.Fill(Shape::Circle({24, 24}, 17), Paint::Radial({19, 18}, 24, Color{1, 0.82f, 0.45f, 1}, Color{0.75f, 0.45f, 0.12f, 1}));
    p.Outline(Shape::Circle({24, 24}, 17), 2.5f, Color{0.12f, 0.12f, 0.08f, 1});
    return p.Finish();
}

// A level's picture: its own ground colour, a road that winds across it and a few trees, all
// drawn from the level's picture name.
Image LevelIcon(const std::string& name) {
    const int w = 384, h = 200;
    // All variety comes from this one sequence, so the order of the draws below is part of each
    // picture: an extra draw in the middle would change the look of every level.
    Dice dice{HashOf(name)};
    Painter p(w, h);
    float hue = dice.Next();
    Color ground{0.22f + 0.12f * hue, 0.3f + 0.08f * dice.Next(), 0.14f + 0.06f * (1 - hue), 1};
    // Overrides the mixed colour only after its draws were made, so desert and green levels use up
    // the same count of numbers.
    if (hue > 0.78f) ground = {0.62f, 0.55f, 0.36f, 1};  // desert
    p.Fill(Shape::RoundedRect({0, 0, float(w), float(h)}, 10),
           Paint::Radial({w * 0.45f, h * 0.4f}, w * 0.7f, Scale(ground, 1.2f), Scale(ground, 0.6f)));
    // The water shape takes no draws of its own, so the road and trees don't depend on whether it
    // is there.
    if (dice.Next() > 0.5f) {
        // Water along one side.
        std::vector<Vec2> water{{0, h * 0.7f}};
        for (int x = 0; x <= w; x += 32) water.push_back({float(x), h * (0.72f + 0.08f * std::sin(x * 0.03f + hue * 6))});
        water.push_back({float(w), float(h)});
        water.push_back({0, float(h)});
        p.Fill(Shape::Polygon(water), Color{0.18f, 0.32f, 0.42f, 0.9f});
    }
    std::vector<Vec2> road;
    float phase = dice.Next() * 6;
    for (int i = 0; i <= 16; ++i) {
        float t = i / 16.f;
        road.push_back({t * w, h * (0.45f + 0.28f * std::sin(t * 5.5f + phase))});
    }
    for (size_t k = 1; k < road.size(); ++k) {
        p.Fill(Shape::Line(road[k - 1], road[k], 20), Color{0.5f, 0.44f, 0.3f, 1});
        p.Fill(Shape::Line(road[k - 1], road[k], 3), Color{0.62f, 0.56f, 0.4f, 0.8f});
    }
    for (int i = 0; i < 22; ++i) {
        Vec2 c{dice.Next() * w, dice.Next() * h};
        float r = 6 + dice.Next() * 9;
        // The shadow is painted first and shifted to the lower right, matching the highlight at
        // the tree's upper left.
        p.Fill(Shape::Circle({c.x + 3, c.y + 4}, r), Color{0, 0, 0, 0.3f});
        p.Fill(Shape::Circle(c, r), Paint::Radial({c.x - r / 3, c.y - r / 3}, r * 1.4f, Color{0.3f, 0.45f, 0.2f, 1},
                                                  Color{0.1f, 0.2f, 0.08f, 1}));
    }
    return p.Finish();
}

}  // namespace

void FrontEndPictures::Register() {
    // WINDOW, TOGGLE_BOX and TOGGLE_CHECK are names of level panel sprites and have no entry in
    // the table below.
    RegisterLevelPanelSprites();
    SpriteLibrary& library = Sprites::Library();
    struct Picture {
        const char* name;
        std::function<Image()> paint;
    };
    const std::vector<Picture> pictures = {
        {BACKDROP, Backdrop},
        {WALLPAPER, Wallpaper},
        {RING, Ring},
        {EMBLEM, Emblem},
        {BUTTON, [] { return Plate(256, 60, 14, kPlateLight, kRim); }},
        {BUTTON_ON, [] { return Plate(256, 60, 14, Color{0.36f, 0.33f, 0.16f, 0.95f}, kActive); }},
        {BUTTON_OFF, [] { return Plate(256, 60, 14, Color{0.16f, 0.17f, 0.14f, 0.8f}, Color{0.42f, 0.4f, 0.32f, 1}); }},
        {BUTTON_LOCK, [] { return Plate(256, 60, 14, Color{0.1f, 0.1f, 0.09f, 0.8f}, Color{0.3f, 0.3f, 0.26f, 1}); }},
        {ICON_FRAME, [] { return Plate(400, 284, 16, kPlate, kRim); }},
        {AWARD_BLOOD, [] { return Medal(Color{0.85f, 0.2f, 0.15f, 1}, Color{0.4f, 0.05f, 0.04f, 1}); }},
        {AWARD_SILVER, [] { return Medal(Color{0.92f, 0.93f, 0.95f, 1}, Color{0.45f, 0.47f, 0.5f, 1}); }},
        {AWARD_GOLD, [] { return Medal(Color{1, 0.88f, 0.4f, 1}, Color{0.65f, 0.42f, 0.06f, 1}); }},
        {LOCK, Lock},
        {KNOB, Knob},
    };
    for (const Picture& p : pictures) library.Register(p.name, p.paint);
}

void FrontEndPictures::RegisterLevelIcon(const std::string& imageName) {
    SpriteLibrary& library = Sprites::Library();
    // The name is captured by value because the library keeps the painter after this call returns.
    // A name already present keeps its first painter.
    if (!library.Has(imageName)) library.Register(imageName, [imageName] { return LevelIcon(imageName); });
}
