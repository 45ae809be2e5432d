/*
 * Draws small worlds into a 200 x 100 offscreen picture and compares single pixels and frame
 * statistics with what sorting, culling, batching, transforms, lines, meshes and overlays should
 * give. Stage holds the world, device, render system and camera; a test adds objects, calls
 * DrawFrame or steps the world, then probes world points through Stage::At. Probes read the last
 * finished frame, so a change to an object shows only after another draw. The log, the paths and
 * the sprite library are shared beyond a single Stage, so tests that alter log or path settings
 * put them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/World.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "engine/scene/Camera.h"
#include "engine/scene/LineRenderer.h"
#include "engine/scene/Material.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/RenderSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Sprites.h"
#include "support/TempDir.h"

namespace {

// A plain square sprite of one colour, one world unit across at 16 pixels a unit.
Sprite Square(Color color) {
    // The 16 x 16 picture gets a new texture at each call, so two squares never share one, even in
    // the same colour.
    Pixel p = Pixel::FromColor(color);
    return Sprite::Whole(Texture::Create(Image(16, 16, p)), {0.5f, 0.5f}, 16.f);
}

// A world seen by a camera of size 5 on a 200 x 100 picture: 10 pixels a unit, the origin at (100, 50).
struct Stage {
    // Members are built in this order and destroyed in reverse. The scope comes after the world it
    // refers to, and the render system after both the world and the device it is given.
    World world;
    WorldScope scope{world};
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateOffscreen(200, 100);
    RenderSystem system{world, *device};
    // Set by the constructor; the camera component belongs to the world's object, so this pointer
    // is not an owner.
    Camera* camera;

    Stage() {
        // GameObject::Create takes no world: the scope above makes this Stage's world the one that
        // receives the object.
        GameObject* c = GameObject::Create("Main Camera");
        c->SetTag("MainCamera");
        camera = c->AddComponent<Camera>();
        camera->backgroundColor = Color::Black();
    }
    SpriteRenderer* AddSprite(const std::string& name, Color color, std::string_view layer, int order, Vec2 at = {}) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(at);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSprite(Square(color));
        r->SetSortingLayerName(layer);
        r->sortingOrder = order;
        return r;
    }
    Pixel At(Vec2 worldPoint) {
        // Uses the camera as it is now, so moving the camera after a draw would make the probe
        // look at the wrong pixel. Fractions are cut off: world (0.2, 0) maps to x = 102.
        Vec2 s = camera->WorldToScreenPoint(worldPoint);
        return device->ReadLastFrame().Get(int(s.x), int(s.y));
    }
};

// The same three colours twice: as floats for tints and fills, and as bytes for exact comparison
// with the picture.
const Color Red{1, 0, 0}, Green{0, 1, 0}, Blue{0, 0, 1};
const Pixel RedPixel{255, 0, 0, 255}, GreenPixel{0, 255, 0, 255}, BluePixel{0, 0, 255, 255};

}  // namespace

TEST(RenderSystem, SortsByLayerThenOrderThenCreation) {
    struct Sprite3 {
        Color color;
        const char* layer;
        int order;
    };
    struct Case {
        const char* what;
        std::vector<Sprite3> sprites;  // in the order they are made
        Pixel top;
    };
    // Every sprite lies at the origin, so the centre pixel shows which one was painted last. The
    // layer outweighs the order: -50 on the air layer still beats 900 on the sea layer.
    for (const Case& c : {
             Case{"air over ground over sea, whatever the orders",
                  {{Red, "AIR Enemy", -50}, {Green, "GROUND Enemy", 100}, {Blue, "SEA Enemy", 900}}, RedPixel},
             Case{"made in the other order",
                  {{Blue, "SEA Enemy", 900}, {Green, "GROUND Enemy", 100}, {Red, "AIR Enemy", -50}}, RedPixel},
             Case{"higher order on one layer", {{Green, "GROUND Enemy", 3}, {Blue, "GROUND Enemy", 2}}, GreenPixel},
             Case{"negative orders", {{Green, "GROUND Enemy", -1}, {Blue, "GROUND Enemy", -7}}, GreenPixel},
             Case{"same order: made later on top", {{Green, "SEA Enemy", 0}, {Blue, "SEA Enemy", 0}}, BluePixel},
             Case{"default under every enemy layer", {{Blue, "SEA Enemy", -100}, {Green, "Default", 100}}, BluePixel},
         }) {
        SCOPED_TRACE(c.what);
        // A new stage for each case, so that no sprite of an earlier case takes part in the
        // sorting or the count.
        Stage stage;
        int i = 0;
        for (const Sprite3& s : c.sprites) stage.AddSprite("s" + std::to_string(i++), s.color, s.layer, s.order);
        stage.system.DrawFrame();
        EXPECT_EQ(stage.At({0, 0}), c.top);
        // Sprites hidden completely under another one still count as drawn.
        EXPECT_EQ(stage.system.lastStats().drawn, int(c.sprites.size()));
    }
}

TEST(RenderSystem, OverlappingSpritesShowTheirOwnPartsAndTint) {
    Stage stage;
    stage.AddSprite("under", Red, "SEA Enemy", 0, {0, 0});
    // The lower square covers x from -0.5 to 0.5 and this one from 0 to 1, so they share only the
    // strip from 0 to 0.5.
    SpriteRenderer* over = stage.AddSprite("over", Blue, "AIR Enemy", 0, {0.5f, 0});
    stage.system.DrawFrame();
    EXPECT_EQ(stage.At({-0.3f, 0}), RedPixel);  // only the lower one there
    EXPECT_EQ(stage.At({0.2f, 0}), BluePixel);  // both: the upper one shows
    EXPECT_EQ(stage.At({0.8f, 0}), BluePixel);
    EXPECT_EQ(stage.At({2, 2}), (Pixel{0, 0, 0, 255}));
    // Half transparent: the lower one shows through.
    over->color = Color(1, 1, 1, 0.5f);
    stage.system.DrawFrame();
    Pixel mixed = stage.At({0.2f, 0});
    // Half of blue over half of red: 0.5 * 255 is about 128 in both channels, with 2 steps of room
    // for rounding.
    EXPECT_NEAR(mixed.r, 128, 2);
    EXPECT_NEAR(mixed.b, 128, 2);
}

TEST(RenderSystem, HiddenAndFarRenderersAreNotDrawn) {
    Stage stage;
    SpriteRenderer* disabled = stage.AddSprite("disabled", Red, "Default", 0);
    SpriteRenderer* inactive = stage.AddSprite("inactive", Green, "Default", 1);
    stage.AddSprite("far", Blue, "Default", 2, {100, 0});
    // The view ends at x = 10 and this square spans 9.7 to 10.7, so just 3 pixel columns, 197 to
    // 199, show it. Culling by the centre alone would lose it.
    stage.AddSprite("edge", Blue, "Default", 3, {10.2f, 0});  // half a unit into view
    disabled->SetEnabled(false);
    inactive->gameObject()->SetActive(false);
    stage.system.DrawFrame();
    RenderSystem::Stats stats = stage.system.lastStats();
    // Only the far and the edge sprite count as renderers; the disabled and the inactive one are
    // left out before culling. One of the two is culled and the other drawn.
    EXPECT_EQ(stats.renderers, 2);
    EXPECT_EQ(stats.culled, 1);
    EXPECT_EQ(stats.drawn, 1);
    EXPECT_EQ(stage.At({0, 0}), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(stage.device->ReadLastFrame().Get(198, 50), BluePixel);
    disabled->SetEnabled(true);
    stage.system.DrawFrame();
    // The inactive green square has the higher order, so red here also shows that it is still left
    // out.
    EXPECT_EQ(stage.At({0, 0}), RedPixel);
}

TEST(RenderSystem, OneTextureMakesOneBatch) {
    Stage stage;
    // One sprite for all the objects. AddSprite would make a texture for each of them and so
    // defeat the single batch.
    Sprite shared = Square(Green);
    for (int i = 0; i < 50; ++i) {
        auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
        r->SetSprite(shared);
        // A grid of 10 by 5 with x from -5 to 4 and y from -2 to 2, entirely inside the view, so
        // nothing is culled.
        r->gameObject()->transform().SetPosition({float(i % 10) - 5, float(i / 10) - 2});
    }
    stage.system.DrawFrame();
    EXPECT_EQ(stage.system.lastStats().drawn, 50);
    EXPECT_EQ(stage.system.lastStats().batches, 1);
    // Two triangles for each of the 50 sprites.
    EXPECT_EQ(stage.device->LastFrameStats().triangles, 100);
}

TEST(RenderSystem, SpriteFollowsPositionAngleScaleAndFlip) {
    Stage stage;
    // Left half red, right half blue.
    Image picture(16, 16, Pixel{255, 0, 0, 255});
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x) picture.At(x, y) = BluePixel;
    auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::Whole(Texture::Create(picture), {0.5f, 0.5f}, 16.f));
    Transform& t = r->gameObject()->transform();
    struct Case {
        Vec2 at;
        float angle;
        Vec2 scale;
        bool flipX;
        Vec2 probe;
        Pixel expected;
    };
    // A quarter turn is counterclockwise, so the red left half ends up below. At three times the
    // width the red half reaches x = -1.5, which makes -1.2 a valid probe. A scale of -1 mirrors
    // the picture just as flipX does.
    for (const Case& c : {Case{{0, 0}, 0, {1, 1}, false, {-0.3f, 0}, RedPixel},
                          Case{{0, 0}, 0, {1, 1}, false, {0.3f, 0}, BluePixel},
                          Case{{0, 0}, 0, {1, 1}, true, {-0.3f, 0}, BluePixel},
                          Case{{0, 0}, 90, {1, 1}, false, {0, -0.3f}, RedPixel},
                          Case{{0, 0}, 90, {1, 1}, false, {0, 0.3f}, BluePixel},
                          Case{{3, 1}, 0, {1, 1}, false, {3.3f, 1}, BluePixel},
                          Case{{0, 0}, 0, {3, 1}, false, {-1.2f, 0}, RedPixel},
                          Case{{0, 0}, 0, {-1, 1}, false, {-0.3f, 0}, BluePixel}}) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " scale " << c.scale.x << " flip " << c.flipX);
        // One object serves all the cases, so each of them sets all four values and inherits
        // nothing from the one before.
        t.SetPosition(c.at);
        t.SetAngle(c.angle);
        t.SetLocalScale(c.scale);
        r->flipX = c.flipX;
        stage.system.DrawFrame();
        EXPECT_EQ(stage.At(c.probe), c.expected);
    }
}

TEST(RenderSystem, SpriteByNameComesFromTheSharedLibrary) {
    // The library is shared and outlives this test's Stage, hence a name of its own. Ten pixels at
    // 10 a unit make the sprite one unit wide, so x = 0.7 lies outside it.
    Sprites::Library().Register("Test/Yellow", [] { return Image(10, 10, Pixel{255, 255, 0, 255}); }, {0.5f, 0.5f}, 10.f);
    Stage stage;
    auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
    r->SetSprite("Test/Yellow");
    EXPECT_EQ(r->spriteName(), "Test/Yellow");
    stage.system.DrawFrame();
    EXPECT_EQ(stage.At({0, 0}), (Pixel{255, 255, 0, 255}));
    EXPECT_EQ(stage.At({0.7f, 0}), (Pixel{0, 0, 0, 255}));
}

TEST(RenderSystem, OverlaysDrawOverTheWorld) {
    Stage stage;
    stage.AddSprite("s", Red, "AIR Enemy", 1000);
    // Overlays work in screen pixels, not world units. This rectangle is centred on (100, 50), the
    // world's origin, and covers the whole 10 pixel sprite beneath it, whose order is set high on
    // purpose.
    stage.system.AddOverlay([](RenderDevice& device, TextRenderer&) { device.FillRect({90, 40, 20, 20}, Color(0, 1, 0)); });
    stage.system.DrawFrame();
    EXPECT_EQ(stage.At({0, 0}), GreenPixel);
}

TEST(RenderSystem, NoCameraClearsToTheFallbackColour) {
    // Built by hand, as a Stage would bring a camera with it.
    World world;
    WorldScope scope(world);
    auto device = RenderDevice::CreateOffscreen(20, 10);
    RenderSystem system(world, *device);
    system.fallbackBackground = Color(0, 0, 1);
    GameObject::Create("s")->AddComponent<SpriteRenderer>()->SetSprite(Square(Red));
    system.DrawFrame();
    // The middle of the picture stays blue: without a camera the red sprite is not drawn there.
    EXPECT_EQ(device->ReadLastFrame().Get(10, 5), BluePixel);
}

TEST(RenderSystem, DrawsAtEveryFrameOnceAttached) {
    Stage stage;
    stage.system.DrawEachFrame();
    SpriteRenderer* r = stage.AddSprite("s", Color::White(), "Default", 0);
    r->color = Red;
    // No DrawFrame call in this test: the step itself has to produce the picture. The texture is
    // white, so the tint alone decides the colour, and changing it between steps proves that a new
    // frame was drawn.
    stage.world.Step(1.0 / 60);
    EXPECT_EQ(stage.At({0, 0}), RedPixel);
    r->color = Green;
    stage.world.Step(1.0 / 60);
    EXPECT_EQ(stage.At({0, 0}), GreenPixel);
}

TEST(LineRenderer, WidthAndColourRunFromStartToEnd) {
    Stage stage;
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    line->SetPositions({{-4, 0}, {0, 0}, {4, 0}});
    line->startWidth = 2;
    line->endWidth = 0.5f;
    line->startColor = Red;
    line->endColor = Blue;
    std::vector<PolylinePoint> points;
    line->BuildPoints(points);
    ASSERT_EQ(points.size(), 3u);
    // The middle point lies halfway along the line: (2 + 0.5) / 2 = 1.25 for the width, and half
    // the red is left.
    EXPECT_FLOAT_EQ(points[1].width, 1.25f);
    EXPECT_FLOAT_EQ(points[1].color.r, 0.5f);
    stage.system.DrawFrame();
    // The line reaches about 0.99 to each side of its axis here, but only about 0.26 at x = 3.9,
    // so the same height of 0.8 is inside at one end and outside at the other. The colours have
    // already begun to blend, hence limits instead of exact values.
    Pixel start = stage.At({-3.9f, 0.8f});  // inside the wide end
    EXPECT_GT(start.r, 200);
    EXPECT_EQ(stage.At({3.9f, 0.8f}), (Pixel{0, 0, 0, 255}));  // outside the narrow end
    EXPECT_GT(stage.At({3.9f, 0}).b, 200);

    // Per point values, in the object's own space.
    line->useWorldSpace = false;
    // These lists take precedence over the start and end values, which are still set: a line still
    // running from red to blue would not be plain green in the middle.
    line->widths = {1, 1, 1};
    line->colors = {Green, Green, Green};
    line->gameObject()->transform().SetPosition({0, 3});
    stage.system.DrawFrame();
    EXPECT_EQ(stage.At({0, 3}), GreenPixel);
    // In world space the line would have stayed at y = 0; black here shows that it moved with its
    // object.
    EXPECT_EQ(stage.At({0, 0}), (Pixel{0, 0, 0, 255}));
}

TEST(LineRenderer, LoopClosesTheOutline) {
    Stage stage;
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    // Three segments run along the bottom, right and top. The left side, from the last point back
    // to the first, is missing until loop is set.
    line->SetPositions({{-3, -3}, {3, -3}, {3, 3}, {-3, 3}});
    line->startColor = line->endColor = Green;
    line->startWidth = line->endWidth = 0.6f;
    stage.system.DrawFrame();
    EXPECT_EQ(stage.At({-3, 0}), (Pixel{0, 0, 0, 255}));
    line->loop = true;
    stage.system.DrawFrame();
    EXPECT_EQ(stage.At({-3, 0}), GreenPixel);
}

TEST(MeshRenderer, PolygonIsFilledWithPlainColour) {
    Stage stage;
    auto* mesh = GameObject::Create("mesh")->AddComponent<MeshRenderer>();
    // A concave arrow.
    mesh->SetPolygon({{-4, -3}, {4, 0}, {-4, 3}, {-1, 0}});
    mesh->color = Green;
    // Four corners give two triangles of three indices each.
    EXPECT_EQ(mesh->triangles().size(), 6u);
    stage.system.DrawFrame();
    EXPECT_EQ(stage.At({2, 0}), GreenPixel);
    // Inside the upper wing: at x = -2.5 it reaches from y = 1.5 to about 2.44. At x = -3.5 its
    // lower edge is at 2.5, so the last probe, at y = 2, falls into the notch. Filling the outline
    // as if it were convex would colour both notch probes.
    EXPECT_EQ(stage.At({-2.5f, 2}), GreenPixel);
    EXPECT_EQ(stage.At({-3, 0}), (Pixel{0, 0, 0, 255}));  // in the notch
    EXPECT_EQ(stage.At({-3.5f, 2}), (Pixel{0, 0, 0, 255}));
}

TEST(MeshRenderer, TextureRepeatsAndScrollsWithTheOffset) {
    Stage stage;
    // Two units wide: the left unit red, the right unit blue.
    Image picture(20, 10, RedPixel);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x) picture.At(x, y) = BluePixel;
    // 20 x 10 pixels at 10 a unit make one repeat 2 units wide and 1 unit high.
    auto material = Material::Create(Sprite::Whole(Texture::Create(picture), {0.5f, 0.5f}, 10.f));
    auto* mesh = GameObject::Create("sea")->AddComponent<MeshRenderer>();
    mesh->material = material;
    mesh->SetPolygon({{0, -2}, {6, -2}, {6, 2}, {0, 2}});
    struct Case {
        float offset;
        std::vector<Pixel> alongX;  // at x = 0.5, 1.5, ... 5.5
    };
    // The offset counts in repeats, not units: 0.5 shifts by one unit and swaps the colours.
    // Offsets of 1.5 and -0.5 look the same, as whole repeats drop out, also below zero.
    for (const Case& c : {Case{0, {RedPixel, BluePixel, RedPixel, BluePixel, RedPixel, BluePixel}},
                          Case{0.5f, {BluePixel, RedPixel, BluePixel, RedPixel, BluePixel, RedPixel}},
                          Case{1.5f, {BluePixel, RedPixel, BluePixel, RedPixel, BluePixel, RedPixel}},
                          Case{-0.5f, {BluePixel, RedPixel, BluePixel, RedPixel, BluePixel, RedPixel}}}) {
        SCOPED_TRACE(c.offset);
        // The vertical offset of 0.3 must not matter, because each column of the picture has one
        // colour. The mesh sees the change through the shared material, with no new SetPolygon
        // call.
        material->mainTextureOffset = {c.offset, 0.3f};
        stage.system.DrawFrame();
        for (int i = 0; i < 6; ++i) EXPECT_EQ(stage.At({i + 0.5f, 1.1f}), c.alongX[i]) << "at " << i;
        EXPECT_EQ(stage.At({-0.5f, 0}), (Pixel{0, 0, 0, 255}));
    }
    // Scaled to one repeat over the whole mesh width: three units of each colour.
    material->mainTextureOffset = {};
    // One repeat of 2 units becomes 6 units wide, so red runs from x = 0 to 3 and blue from 3 to
    // 6.
    material->mainTextureScale = {1.f / 3.f, 1};
    stage.system.DrawFrame();
    EXPECT_EQ(stage.At({2.5f, 0}), RedPixel);
    EXPECT_EQ(stage.At({3.5f, 0}), BluePixel);
}

TEST(MeshRenderer, TiledPiecesMeetWithoutCracks) {
    Stage stage;
    Pixel sand{200, 180, 120, 255};
    // A tile measures 0.7 units and does not divide the outlines evenly, so pieces are cut at the
    // borders. With a single colour, any other pixel in the picture is a hole.
    auto material = Material::Create(Sprite::Whole(Texture::Create(Image(7, 7, sand)), {0.5f, 0.5f}, 10.f));
    struct Case {
        const char* what;
        std::vector<Vec2> outline;
        float cameraSize;
        Vec2 look;
        float angle;
    };
    // Close up, where a crack a hair wide shows: along the diagonal of a big rectangle, and
    // where the pieces of a concave outline meet.
    const std::vector<Vec2> rectangle = {{-10, -6}, {10, -6}, {10, 6}, {-10, 6}};
    // The points looked at in the rectangle cases lie on its diagonal from (-10, -6) to (10, 6),
    // for example 5 * 0.6 = 3. At camera size 0.5 the picture shows only 2 by 1 units, 100 pixels
    // to each, all of it inside the shape.
    for (const Case& c : {Case{"rectangle", rectangle, 0.5f, {0, 0}, 3}, Case{"rectangle, upright", rectangle, 0.7f, {0, 0}, 0},
                          Case{"rectangle, off centre", rectangle, 0.5f, {5, 3}, 3},
                          Case{"rectangle, off centre, upright", rectangle, 0.7f, {-7, -4.2f}, 0},
                          Case{"concave", {{-8, -4}, {-1, -3.3f}, {0, -0.5f}, {2.5f, -4}, {8, -3}, {7.5f, 4}, {0.3f, 1.7f}, {-7, 4.2f}},
                               1.5f, {-4, 0}, 3}}) {
        SCOPED_TRACE(c.what);
        auto* mesh = GameObject::Create("land")->AddComponent<MeshRenderer>();
        mesh->material = material;
        mesh->SetPolygon(c.outline);
        mesh->gameObject()->transform().SetAngle(c.angle);
        // Turned cases are also scaled unevenly, so that the tile borders do not run along the
        // pixel grid.
        if (c.angle != 0) mesh->gameObject()->transform().SetLocalScale({1.05f, 0.97f});
        stage.camera->orthographicSize = c.cameraSize;
        stage.camera->transform().SetPosition(c.look);
        // Moves the tile borders across the view; values close to 0 or 1 leave very thin pieces at
        // the edges.
        for (Vec2 offset : {Vec2{0.13f, 0.71f}, Vec2{0.5f, 0.5f}, Vec2{0.999f, 0.001f}, Vec2{0.1f, 0.04f}}) {
            material->mainTextureOffset = offset;
            stage.system.DrawFrame();
            Image frame = stage.device->ReadLastFrame();
            int holes = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 200; ++x) holes += frame.Get(x, y) != sand;
            EXPECT_EQ(holes, 0) << "offset " << offset.x << "," << offset.y;
        }
        // All cases share one stage, so the old mesh has to be gone before the next one is drawn:
        // it could fill the very cracks that are looked for. The step of zero time lets the world
        // carry out the removal.
        GameObject::Destroy(mesh->gameObject());
        stage.world.Step(0);
    }
}

namespace {
// A renderer whose drawing always fails.
class FailingRenderer : public Renderer {
public:
    // Claims a 2 by 2 area around the origin, inside the view, so the object is not culled and
    // Draw is really reached.
    bool WorldBounds(Rect& bounds) const override {
        bounds = {-1, -1, 2, 2};
        return true;
    }
    void Draw(RenderContext&) override { throw std::runtime_error("no paint left"); }
};
}  // namespace

TEST(RenderSystem, ARendererThatThrowsLosesOnlyItsOwnDrawing) {
    Stage stage;
    Log::SetQuiet(true);
    // The count runs on across tests, so only the difference from here is compared. Quiet mode
    // does not stop the counting.
    int errors = Log::ErrorCount();
    // The lower order puts the failure before the red sprite, so giving up the frame at the
    // exception would lose the sprite too.
    GameObject::Create("broken")->AddComponent<FailingRenderer>()->sortingOrder = -1;
    stage.AddSprite("s", Red, "Default", 0);
    stage.system.DrawFrame();
    stage.system.DrawFrame();
    EXPECT_EQ(stage.At({0, 0}), RedPixel);
    // Two frames failed but only one error was added: a renderer that keeps failing is reported
    // once. The message must contain the object's name.
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_NE(Log::LastError().find("broken"), std::string::npos);
    Log::SetQuiet(false);
}

TEST(Sprites, FilesComeFromTheDataFolderThenTheGeneratedOneAndFollowAChange) {
    TempDir data, generated, other;
    Image red(4, 4, RedPixel), blue(4, 4, BluePixel);
    std::filesystem::create_directories(data / "Units");
    std::filesystem::create_directories(generated / "Units");
    std::filesystem::create_directories(other / "Units");
    // Scout is red in the first data folder and blue in the generated one, so the colour tells
    // which file was read. Made exists only in the generated folder.
    ASSERT_TRUE(red.SavePng((data / "Units/Scout.png").string()));
    ASSERT_TRUE(blue.SavePng((generated / "Units/Scout.png").string()));
    ASSERT_TRUE(blue.SavePng((generated / "Units/Made.png").string()));
    ASSERT_TRUE(blue.SavePng((other / "Units/Scout.png").string()));
    Paths::SetDataDir(data.Path());
    Paths::SetGeneratedDir(generated.Path());
    EXPECT_EQ(Sprites::Get("Units/Scout").texture->Pixels().At(0, 0), RedPixel);  // the data folder first
    EXPECT_EQ(Sprites::Get("Units/Made").texture->Pixels().At(0, 0), BluePixel);   // then the generated one
    EXPECT_TRUE(Sprites::Has("Engine/Circle"));
    Paths::SetDataDir(other.Path());
    // Blue instead of red: the picture loaded from the former data folder is no longer handed out
    // once the folder changes.
    EXPECT_EQ(Sprites::Get("Units/Scout").texture->Pixels().At(0, 0), BluePixel);
    EXPECT_TRUE(Sprites::Has("Engine/Circle"));  // painted sprites stay
    // Back to the default folders, which must hold no Units/Scout for the next check to pass.
    Paths::ResetToDefaults();
    Log::SetQuiet(true);
    EXPECT_FALSE(Sprites::Get("Units/Scout").Valid());
    Log::SetQuiet(false);
}
