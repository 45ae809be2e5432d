/*
 * Draws whole canvases into an offscreen image and checks single pixels or counts of coloured
 * ones. UiPicture holds the world, the software device, the renderer and the camera; a test fills
 * the world with images or labels, calls Draw, and reads the frame at points worked out from the
 * rectangles. Draw returns a reference obtained from the device, so a test finishes reading one
 * frame before it draws the next.
 */
#include <gtest/gtest.h>

#include "UiFixtures.h"
#include "engine/render/Camera2D.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"

namespace {

// A 320 x 180 screen with one canvas unit per pixel, drawn offscreen.
class UiPicture {
public:
    UiPicture() : device(320, 180, 1), renderer(device, text, sprites) {
        ui.input.SetScreenSize(320, 180);
        // A reference resolution equal to the screen size keeps the canvas scale at 1, which the
        // pixel arithmetic in At relies on.
        ui.canvas->referenceResolution = {320, 180};
        sprites.RegisterBuiltIns();
        camera.SetViewport(320, 180);
    }
    const Image& Draw() {
        device.BeginFrame(Color::Black());
        renderer.Draw(ui.world, &camera);
        device.EndFrame();
        return device.Frame();
    }
    // A screen pixel of a canvas point (pixels from the centre, y up).
    static Pixel At(const Image& frame, Vec2 canvasPoint) {
        // Half of 320 x 180 is added, and y is flipped because image rows run downwards: canvas
        // (0, -60) is pixel (160, 150).
        return frame.Get(int(160 + canvasPoint.x), int(90 - canvasPoint.y));
    }

    // Members are built in this order and destroyed in reverse, so the device, text and sprites
    // must stay above the renderer, whose constructor receives them.
    UiWorld ui;
    SoftwareRenderDevice device;
    TextRenderer text;
    SpriteLibrary sprites;
    UiRenderer renderer;
    Camera2D camera;
};

const Pixel Black{0, 0, 0, 255}, Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255};

void ExpectPixel(Pixel p, Pixel expected, int tolerance = 3) {
    // The checks below compare one channel at a time, so the trace adds the whole colour to a
    // failure. Alpha is not compared.
    SCOPED_TRACE(testing::Message() << "pixel " << int(p.r) << "," << int(p.g) << "," << int(p.b));
    EXPECT_NEAR(p.r, expected.r, tolerance);
    EXPECT_NEAR(p.g, expected.g, tolerance);
    EXPECT_NEAR(p.b, expected.b, tolerance);
}

}  // namespace

TEST(UiRenderer, DrawsImagesFillsMasksAndGroupsWhereTheirRectanglesAre) {
    UiPicture pic;
    UiWorld& ui = pic.ui;
    ui.Image("Red", {0, 0}, {60, 40})->color = Color::Red();
    UiImage* bar = ui.Image("Bar", {-110, 60}, {80, 20});
    bar->color = Color::Green();
    bar->type = UiImage::Type::Filled;
    bar->fillMethod = UiImage::FillMethod::Horizontal;
    // The bar runs from x -150 to -70, so half of it ends at -110; the samples at -145 and -75 lie
    // on either side.
    bar->fillAmount = 0.5f;
    UiImage* viewport = ui.Image("Viewport", {110, 0}, {40, 40});
    // The viewport clips to x 90 to 130 and y -20 to 20 without showing its own picture. The blue
    // child is 200 x 200 and would reach the sample at (110, 30) if it were not clipped.
    viewport->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    ui.Image("Inside", {0, 0}, {200, 200}, &viewport->transform())->color = Color(0, 0, 1);
    UiImage* faded = ui.Image("Faded", {0, -60}, {40, 20});
    faded->color = Color::Red();
    // Half of full red over the black background is 127.5, hence the expected 128 and a slightly
    // wider tolerance.
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // A sprite made by code: its left half red, its right half green.
    Image halves(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) halves.At(x, y) = x < 4 ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 255};
    // Stretched over 40 units the colours meet at x 110, and the samples at 100 and 120 stay 10
    // pixels clear of the blended seam.
    ui.Image("Painted", {110, -60}, {40, 20})->sprite = Sprite::Whole(Texture::Create(std::move(halves)));
    UiImage* dot = ui.Image("Dot", {-110, -50}, {40, 40});
    dot->sprite = "Engine/Circle";
    dot->color = Color::Green();

    const Image& frame = pic.Draw();
    ExpectPixel(UiPicture::At(frame, {0, 0}), Red);
    // The half size is 30 x 20, so this is one pixel inside the corner and the next sample two
    // pixels past the right edge.
    ExpectPixel(UiPicture::At(frame, {29, 19}), Red);
    ExpectPixel(UiPicture::At(frame, {32, 0}), Black);
    ExpectPixel(UiPicture::At(frame, {-145, 60}), Green);  // the filled half
    ExpectPixel(UiPicture::At(frame, {-75, 60}), Black);   // the empty half
    ExpectPixel(UiPicture::At(frame, {110, 0}), Blue);     // the child, inside the mask
    ExpectPixel(UiPicture::At(frame, {110, 30}), Black);   // the child, clipped
    ExpectPixel(UiPicture::At(frame, {0, -60}), {128, 0, 0, 255}, 4);
    ExpectPixel(UiPicture::At(frame, {100, -60}), Red);
    ExpectPixel(UiPicture::At(frame, {120, -60}), Green);
    ExpectPixel(UiPicture::At(frame, {-110, -50}), Green);  // the circle's middle
    // This point is 19 units from the centre both ways, about 27 in a straight line, against a
    // radius of 20.
    ExpectPixel(UiPicture::At(frame, {-129, -69}), Black);  // its rectangle's corner, outside the circle
}

TEST(UiRenderer, LabelsDrawTheirTextWithEffectsThatSwitchOnAndOff) {
    UiPicture pic;
    UiWorld& ui = pic.ui;
    GameObject* label = ui.Rect("Label", {0, 0}, {300, 60})->gameObject();
    auto* text = label->AddComponent<Text>();
    text->text = "<color=#ffa500ff>Wave</color> 3";
    text->fontSize = 40;
    text->color = Color::White();
    text->alignment = TextAnchor::MiddleCenter;
    auto* outline = label->AddComponent<Outline>();
    outline->effectColor = Color(0, 0, 1);
    outline->effectDistance = {2, -2};
    // The outline exists but is off for the first picture, so the same label shows both states.
    outline->SetEnabled(false);

    auto count = [](const Image& frame, auto test) {
        int n = 0;
        for (int y = 0; y < frame.Height(); ++y)
            for (int x = 0; x < frame.Width(); ++x)
                if (test(frame.At(x, y))) ++n;
        return n;
    };
    // The tag's colour is 255, 165, 0. The limit on blue keeps the white "3" out of the count.
    auto orange = [](Pixel p) { return p.r > 200 && p.g > 120 && p.g < 200 && p.b < 60; };
    auto blue = [](Pixel p) { return p.b > 200 && p.r < 60 && p.g < 60; };
    const Image& plain = pic.Draw();
    int orangePixels = count(plain, orange);
    EXPECT_GT(orangePixels, 50);
    EXPECT_EQ(count(plain, blue), 0);
    // The text sits in the middle of its box.
    int left = plain.Width(), right = 0;
    // Red above 100 catches both the orange and the white glyphs. An empty picture would leave
    // (320 + 0) / 2 = 160, so it is the orange count above that proves there is text.
    for (int y = 0; y < plain.Height(); ++y)
        for (int x = 0; x < plain.Width(); ++x)
            if (plain.At(x, y).r > 100) left = std::min(left, x), right = std::max(right, x);
    EXPECT_NEAR((left + right) / 2.0, 160, 6);

    outline->SetEnabled(true);
    EXPECT_GT(count(pic.Draw(), blue), 50);
}

TEST(UiRenderer, WorldCanvasesDrawWithTheCameraUnderTheScreenCanvases) {
    UiPicture pic;
    UiWorld& ui = pic.ui;
    // 180 pixels high for 10 world units: 18 pixels per unit.
    pic.camera.size = 5;
    GameObject* tower = ui.world.CreateObject("CanvasTower");
    // Six units at 18 pixels each put the tower 108 pixels left of the centre, the same place as
    // the screen panel below, so the two overlap.
    tower->transform().SetPosition({-6, 0});
    auto* canvas = tower->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::WorldSpace;
    canvas->rectTransform().sizeDelta = {2, 2};
    GameObject* ring = ui.world.CreateObject("progressUpgradeStatus", &tower->transform());
    ring->AddComponent<RectTransform>()->Stretch();
    ring->AddComponent<UiImage>()->color = Color(0, 0, 1);
    ui.Image("Panel", {-108, 0}, {10, 10})->color = Color::Red();

    const Image& frame = pic.Draw();
    // Pointers meet the tower's canvas through the same camera.
    const Camera2D* camera = &pic.camera;
    ui.events->worldView = WorldView::Through([camera] { return camera; });
    // Fourteen pixels off the centre is past the panel's half width of 5 but within the tower's
    // 18, so the ring is hit. At the centre both lie under the pointer and the screen panel wins,
    // as it does in the picture.
    EXPECT_EQ(ui.events->Raycast({160 - 108 + 14, 90}).gameObject.Get(), ring);
    EXPECT_EQ(ui.events->Raycast({160 - 108, 90}).gameObject->name(), "Panel");
    ExpectPixel(frame.Get(160 - 108 + 14, 90), Blue);   // 6 units left of the centre, 14 pixels right of it
    ExpectPixel(frame.Get(160 - 108 - 20, 90), Black);  // beyond its 18-pixel half-width
    ExpectPixel(frame.Get(160 - 108, 90), Red);         // the screen panel on top
}
