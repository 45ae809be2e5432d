/*
 * Paints sprites in code, composes them with a road, a beam and text on an offscreen device, then
 * reads the frame back, saves it and probes some pixels. RegisterSceneSprites fills the library;
 * the test fetches sprites by name and turns world positions into pixels through one camera. Draw
 * calls run from back to front between BeginFrame and EndFrame, and the read-back follows
 * EndFrame. The pixel checks rest on the positions, text rectangles and colours used while
 * drawing, so a change to the scene must be carried over to them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/Camera2D.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TextRenderer.h"

namespace {

// The sprites of a small scene, all painted by code.
void RegisterSceneSprites(SpriteLibrary& library) {
    // The scene also draws Engine/Circle, Engine/White and Engine/SoftDot, which none of the
    // registrations below provide.
    library.RegisterBuiltIns();
    // Painted near the size it is drawn at: the software renderer does not smooth a magnified texture.
    library.Register("Demo/Range", [] {
        // At 80 pixels a unit the 480 pixel picture is 6 units across; the scene shows it at 72
        // pixels a unit, so 432 pixels wide.
        Painter p(480, 480);
        p.Fill(Shape::Ring({240, 240}, 238, 230), Color::White());
        p.Fill(Shape::Circle({240, 240}, 230), Color(1, 1, 1, 0.12f));
        return p.Finish();
    }, {0.5f, 0.5f}, 80.f);
    // Registered without a pixels-per-unit value: the scene stretches it by its pixel size to fill
    // the view, so that value does not matter here.
    library.Register("Demo/Ground", [] {
        Painter p(64, 64);
        p.Fill(Shape::RoundedRect({0, 0, 64, 64}, 0),
               Paint::Radial({32, 32}, 46, Color::Bytes(96, 128, 72), Color::Bytes(58, 84, 48)));
        return p.Finish();
    });
    library.Register("Demo/Tower", [] {
        Painter p(96, 96);
        // Later fills cover earlier ones, so the shadow goes first and the turret disc last,
        // hiding the root of the barrel. The body is centred on 46, not 48, which leaves more room
        // for the shadow at the lower right.
        p.Shadow(Shape::RoundedRect({14, 14, 64, 64}, 14), {5, 5}, 9, Color(0, 0, 0, 0.55f));
        p.Fill(Shape::RoundedRect({14, 14, 64, 64}, 14),
               Paint::Linear({14, 14}, {78, 78}, Color::Bytes(150, 158, 170), Color::Bytes(84, 90, 104)));
        p.Outline(Shape::RoundedRect({14, 14, 64, 64}, 14), 2.5f, Color::Bytes(40, 44, 52));
        p.Fill(Shape::Line({46, 46}, {46, 4}, 9), Color::Bytes(52, 56, 66));
        p.Fill(Shape::Circle({46, 46}, 19), Paint::Radial({40, 40}, 24, Color::Bytes(220, 90, 70), Color::Bytes(140, 40, 36)));
        p.Outline(Shape::Circle({46, 46}, 19), 2, Color::Bytes(60, 24, 20));
        return p.Finish();
    }, {0.5f, 0.5f}, 96.f);
    library.Register("Demo/Tank", [] {
        Painter p(64, 64);
        Shape hull = Shape::Polygon({{14, 6}, {50, 6}, {56, 16}, {56, 58}, {8, 58}, {8, 16}});
        p.Shadow(hull, {4, 4}, 6, Color(0, 0, 0, 0.5f));
        p.Fill(hull, Paint::Linear({8, 6}, {56, 58}, Color::Bytes(190, 170, 90), Color::Bytes(120, 104, 50)));
        p.Outline(hull, 2, Color::Bytes(60, 52, 26));
        p.Fill(Shape::Circle({32, 36}, 12), Color::Bytes(100, 88, 40));
        p.Fill(Shape::Line({32, 36}, {32, 2}, 6), Color::Bytes(80, 70, 32));
        return p.Finish();
    }, {0.5f, 0.5f}, 64.f);
    library.Register("Demo/Aircraft", [] {
        Painter p(64, 64);
        Shape plane = Shape::Polygon({{32, 2}, {37, 22}, {62, 36}, {62, 42}, {37, 36}, {36, 52}, {46, 60}, {18, 60},
                                      {28, 52}, {27, 36}, {2, 42}, {2, 36}, {27, 22}});
        p.Fill(plane, Paint::Linear({32, 2}, {32, 60}, Color::Bytes(210, 215, 225), Color::Bytes(120, 128, 140)));
        p.Outline(plane, 1.5f, Color::Bytes(50, 55, 65));
        return p.Finish();
    }, {0.5f, 0.5f}, 64.f);
}

}  // namespace

// Draws a small scene headless and keeps it as render_demo.png in the build folder, for a person to look at.
TEST(RenderPicture, SceneWithSpritesAndTextInThreeScripts) {
    auto device = RenderDevice::CreateOffscreen(1280, 720);
    ASSERT_TRUE(device);
    SpriteLibrary sprites;
    RegisterSceneSprites(sprites);
    TextRenderer text;
    Camera2D camera;
    camera.size = 5;
    camera.SetViewport(device->OutputWidth(), device->OutputHeight());
    // Size 5 is half the visible height, so 720 / (2 * 5) gives 72 pixels a unit. The viewport
    // must be set before this is read.
    const float ppu = camera.PixelsPerUnit();
    // Scale that shows a sprite at its natural world size. The tower has 96 pixels a unit, so 72 /
    // 96 = 0.75 makes its 96 pixel picture 72 pixels wide, one unit; the factors at the calls
    // enlarge it from there.
    auto worldScale = [&](const Sprite& s) { return Vec2{ppu / s.pixelsPerUnit, ppu / s.pixelsPerUnit}; };

    device->BeginFrame(Color::Bytes(30, 40, 52));
    Sprite ground = sprites.Get("Demo/Ground");
    Rect view = camera.VisibleRect();
    // Stretches the 64 pixel tile over the whole view, with a separate factor for each axis: 1280
    // / 64 = 20 across and 720 / 64 = 11.25 down.
    device->DrawSprite(ground, camera.WorldToScreen(view.Center()), 0,
                       {view.width * ppu / ground.source.width, view.height * ppu / ground.source.height});

    // A road: a wide band of plain triangles.
    Vec2 road[] = {{-9, -2}, {-3, -1}, {2, -3}, {9, -1.5f}};
    for (int i = 0; i + 1 < 4; ++i) {
        Vec2 a = road[i], b = road[i + 1];
        // The segment's direction turned by a quarter and cut to 0.6 units, so the band reaches
        // 0.6 to each side of the centre line and is 1.2 units wide.
        Vec2 side = Vec2{-(b - a).y, (b - a).x}.Normalized() * 0.6f;
        Color tone = Color::Bytes(150, 130, 100);
        Vertex v[4] = {{camera.WorldToScreen(a + side), tone, {}}, {camera.WorldToScreen(b + side), tone, {}},
                       {camera.WorldToScreen(b - side), tone, {}}, {camera.WorldToScreen(a - side), tone, {}}};
        // Two triangles that share the diagonal from corner 0 to corner 2.
        int idx[6] = {0, 1, 2, 0, 2, 3};
        device->DrawTriangles(nullptr, v, idx);
    }

    // Neighbouring bands meet at an angle and leave a wedge open on the outer side of the bend. A
    // disc in the road's colour covers it at the two inner points; the road's ends get none.
    Sprite joint = sprites.Get("Engine/Circle");
    for (int i = 1; i + 1 < 4; ++i)
        device->DrawSprite(joint, camera.WorldToScreen(road[i]), 0, worldScale(joint) * 1.2f, Color::Bytes(150, 130, 100));

    Sprite range = sprites.Get("Demo/Range");
    Vec2 towerAt{-2.5f, 1.2f};
    device->DrawSprite(range, camera.WorldToScreen(towerAt), 0, worldScale(range), Color(1, 1, 1, 0.45f));
    Sprite tower = sprites.Get("Demo/Tower");
    device->DrawSprite(tower, camera.WorldToScreen(towerAt), -35, worldScale(tower) * 1.4f);
    Sprite tank = sprites.Get("Demo/Tank");
    device->DrawSprite(tank, camera.WorldToScreen({0.5f, -2.2f}), 80, worldScale(tank) * 1.1f);
    device->DrawSprite(tank, camera.WorldToScreen({-4.f, -1.3f}), 95, worldScale(tank) * 1.1f, Color(0.6f, 0.8f, 1, 1));
    Sprite aircraft = sprites.Get("Demo/Aircraft");
    device->DrawSprite(aircraft, camera.WorldToScreen({4.5f, 2.5f}), 20, worldScale(aircraft) * 1.3f);

    // A beam from the tower to the first tank, and a glow of additive particles at its end.
    Sprite white = sprites.Get("Engine/White");
    Vec2 from = camera.WorldToScreen(towerAt), to = camera.WorldToScreen({0.5f, -2.2f});
    Vec2 d = to - from;
    Quad beam;
    beam.position = from;
    // The middle of the left edge is the anchor, so the beam starts at the tower and turns about
    // that point.
    beam.pivot = {0, 0.5f};
    beam.size = {d.Length(), 5};
    // Screen y grows downwards while the quad's angle turns counterclockwise, hence the minus.
    // Here d is about (216, 245), which gives roughly -48.6 degrees.
    beam.angle = -std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    beam.tint = Color(0.5f, 0.9f, 1, 0.9f);
    device->DrawQuad(white.texture.get(), white.source, beam, BlendMode::Additive);
    Sprite dot = sprites.Get("Engine/SoftDot");
    for (int i = 0; i < 12; ++i) {
        float angle = i * 30.f;
        // Twelve dots 30 degrees apart, their distance from the centre cycling through 5.4, 6.66,
        // 7.92 and 9.18 pixels, so that they form no even ring.
        Vec2 offset = Vec2{18, 0}.Rotated(angle) * (0.3f + 0.07f * (i % 4));
        device->DrawSprite(dot, to + offset, 0, {0.5f, 0.5f}, Color(1, 0.6f, 0.2f, 0.7f));
    }

    // A panel with texts in Latin, Cyrillic and Arabic script.
    device->FillRect({40, 36, 560, 200}, Color(0.05f, 0.07f, 0.1f, 0.7f));
    TextStyle title;
    title.size = 34;
    title.bold = true;
    title.shadow = true;
    text.Draw(*device, "Wave <color=#ffa500ff>3</color> of 10", title, {60, 48, 520, 44});
    TextStyle body;
    body.size = 28;
    body.shadow = true;
    text.Draw(*device, "Волна 3 из 10 — к бою!", body, {60, 100, 520, 40});
    TextStyle arabic = body;
    // Right alignment puts this line's glyphs at the right end of its rectangle, where the check
    // on light pixels looks.
    arabic.alignX = TextAlignX::Right;
    text.Draw(*device, "الموجة ٣ من ١٠", arabic, {60, 148, 520, 40});
    TextStyle small = body;
    small.size = 18;
    small.outline = true;
    small.shadow = false;
    small.color = Color::Bytes(255, 230, 120);
    text.Draw(*device, "Money 250   Health 20", small, {60, 196, 520, 30});
    device->EndFrame();

    Image frame = device->ReadLastFrame();
    ASSERT_EQ(frame.Width(), 1280);
    ASSERT_TRUE(frame.SavePng("render_demo.png"));
    ASSERT_TRUE(std::filesystem::exists("render_demo.png"));

    // The turret's red lies at the tower's place; the title's orange "3" is there.
    Vec2 t = camera.WorldToScreen(towerAt);
    // The turret disc has a radius of about 20 pixels here (19 * 0.75 * 1.4). Ten pixels to the
    // left stays inside it and clear of the beam, which leaves the centre towards the lower right
    // and would change the red.
    Pixel turret = frame.Get(int(t.x) - 10, int(t.y));
    EXPECT_GT(turret.r, 150);
    EXPECT_LT(turret.g, 110);
    int orange = 0, light = 0;
    // Scans exactly the title's rectangle. The tag's colour is (255, 165, 0), and the limits leave
    // room around it; blended edge pixels may fall outside them, so only a modest count is asked
    // for.
    for (int y = 48; y < 92; ++y)
        for (int x = 60; x < 580; ++x) {
            Pixel p = frame.At(x, y);
            if (p.r > 230 && p.g > 140 && p.g < 190 && p.b < 60) ++orange;
        }
    // The rows of the Arabic line, but only its right part from x = 300. Counting light pixels
    // shows that something was drawn there, not that the glyphs are the right ones.
    for (int y = 148; y < 188; ++y)
        for (int x = 300; x < 580; ++x)
            if (frame.At(x, y).r > 220 && frame.At(x, y).g > 220) ++light;
    EXPECT_GT(orange, 20);
    EXPECT_GT(light, 50);
}
