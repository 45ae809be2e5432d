/*
 * Draws small scenes on the render devices and checks the pixels read back after EndFrame. The
 * parameterised tests run the same scene on the SDL device and on the software rasteriser with one
 * and with four threads, and allow small differences because the backends may round differently.
 * The later tests concern the software rasteriser alone and allow none: they compare whole frames
 * between thread counts, with and without the skipping of hidden pixels, and against blend
 * arithmetic worked out in the test. Positions are in pixels with y growing downwards, and drawing
 * calls stand between BeginFrame and EndFrame.
 */
#include "engine/render/RenderDevice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/SoftwareRenderDevice.h"

namespace {

// A texture whose left half is red and right half green, top row to bottom row the same.
std::shared_ptr<Texture> HalfAndHalf(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.At(x, y) = x < w / 2 ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 255};
    return Texture::Create(std::move(image));
}

// One colour throughout, so the expected pixels do not depend on which texel is sampled or how
// texels are filtered.
std::shared_ptr<Texture> Plain(Pixel p, int w = 8, int h = 8) { return Texture::Create(Image(w, h, p)); }

// Compares red, green and blue within the tolerance; alpha is shown in the trace but not compared,
// so expected values that differ in alpha alone are equal here.
void ExpectPixel(const Image& frame, int x, int y, Pixel expected, int tolerance = 2) {
    Pixel p = frame.Get(x, y);
    SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y << " is " << int(p.r) << "," << int(p.g) << ","
                                    << int(p.b) << "," << int(p.a));
    EXPECT_NEAR(p.r, expected.r, tolerance);
    EXPECT_NEAR(p.g, expected.g, tolerance);
    EXPECT_NEAR(p.b, expected.b, tolerance);
}

const Pixel Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255};

// Every offscreen backend must draw the same pictures.
class OffscreenDevice : public testing::TestWithParam<std::string> {
protected:
    // The last return serves "software4", and would also serve a new parameter name that has no
    // branch of its own. The tests assert the result before they use it, so a backend that cannot
    // be created fails the test instead of crashing it.
    std::unique_ptr<RenderDevice> Make(int w, int h) {
        if (GetParam() == "sdl") return SdlRenderDevice::CreateOffscreen(w, h);
        if (GetParam() == "software1") return std::make_unique<SoftwareRenderDevice>(w, h, 1);
        return std::make_unique<SoftwareRenderDevice>(w, h, 4);
    }
};

}  // namespace

// The parameter itself becomes the end of the test's name, so new backend names must keep to the
// letters, digits and underscores that googletest accepts there.
INSTANTIATE_TEST_SUITE_P(Backends, OffscreenDevice, testing::Values("sdl", "software1", "software4"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(RenderDevice, OffscreenNeedsNoDisplay) {
    // Even with the display variable pointing at nothing, the offscreen device draws.
    const char* display = std::getenv("DISPLAY");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    std::string saved = display ? display : "";
    setenv("DISPLAY", ":987", 1);
    std::unique_ptr<RenderDevice> devices[2] = {RenderDevice::CreateOffscreen(64, 32), SdlRenderDevice::CreateOffscreen(64, 32)};
    // The environment belongs to the whole process, and the window test reads DISPLAY too. It is
    // put back before the first assertion, so that a fatal failure cannot leave the false value
    // behind, and a variable that was unset becomes unset again, not empty.
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    else unsetenv("DISPLAY");
    for (auto& device : devices) {
        ASSERT_TRUE(device);
        SCOPED_TRACE(device->RendererName());
        EXPECT_FALSE(device->IsWindow());
        EXPECT_EQ(device->OutputWidth(), 64);
        EXPECT_EQ(device->OutputHeight(), 32);
        device->BeginFrame(Color::Bytes(10, 20, 30));
        device->EndFrame();
        ExpectPixel(device->ReadLastFrame(), 5, 5, {10, 20, 30, 255}, 0);
    }
}

TEST_P(OffscreenDevice, QuadLandsOnItsScreenRectangle) {
    auto device = Make(200, 100);
    ASSERT_TRUE(device);
    auto red = Plain(Red);
    device->BeginFrame(Color::Bytes(0, 0, 255));
    Quad quad;
    quad.position = {50, 40};  // the top-left corner, with the pivot there
    quad.pivot = {0, 1};
    quad.size = {60, 20};
    device->DrawQuad(red.get(), {0, 0, 8, 8}, quad);
    device->EndFrame();
    Image frame = device->ReadLastFrame();
    ASSERT_EQ(frame.Width(), 200);
    // The quad covers 50..110 across and 40..60 down. The probes lie one or two pixels inside two
    // opposite corners and two pixels outside each edge, so a quad shifted or sized wrongly by a
    // few pixels fails, while rounding exactly at an edge does not matter.
    struct Probe { int x, y; Pixel expected; };
    for (Probe p : {Probe{51, 41, Red}, Probe{108, 58, Red}, Probe{80, 50, Red}, Probe{48, 50, Blue},
                    Probe{112, 50, Blue}, Probe{80, 38, Blue}, Probe{80, 62, Blue}, Probe{5, 95, Blue}}) {
        ExpectPixel(frame, p.x, p.y, p.expected);
    }
}

TEST_P(OffscreenDevice, TintAndAlphaBlendOverTheClearColour) {
    auto device = Make(100, 100);
    ASSERT_TRUE(device);
    auto white = Plain({255, 255, 255, 255});
    auto halfRed = Plain({255, 0, 0, 128});
    device->BeginFrame(Color::Bytes(0, 0, 255));
    // One quad is altered and reused for the three draws, so DrawQuad has to take its values
    // during the call and not look at them again at EndFrame.
    Quad quad;
    quad.size = {40, 40};
    quad.position = {25, 25};
    quad.tint = Color(0, 1, 0, 1);  // white tinted green
    device->DrawQuad(white.get(), {0, 0, 8, 8}, quad);
    quad.position = {75, 25};
    quad.tint = Color::White();  // half-transparent red over blue
    device->DrawQuad(halfRed.get(), {0, 0, 8, 8}, quad);
    quad.position = {25, 75};
    quad.tint = Color(1, 1, 1, 0.5f);  // white at half alpha from the tint
    device->DrawQuad(white.get(), {0, 0, 8, 8}, quad);
    device->EndFrame();
    Image frame = device->ReadLastFrame();
    ExpectPixel(frame, 25, 25, Green);
    // Alpha 128 of 255 keeps about half of each side: 255 * 128 / 255 = 128 of red, and 255 * 127
    // / 255 = 127 of the blue beneath. In the next check white at alpha 0.5 brings red and green
    // to about 128, while blue stays at 255 because both layers have it in full.
    ExpectPixel(frame, 75, 25, {128, 0, 127, 255}, 3);
    ExpectPixel(frame, 25, 75, {128, 128, 255, 255}, 3);
    ExpectPixel(frame, 75, 75, Blue);
}

TEST_P(OffscreenDevice, FlipMirrorsThePictureInPlace) {
    auto device = Make(100, 50);
    ASSERT_TRUE(device);
    auto texture = HalfAndHalf(16, 16);
    Sprite sprite = Sprite::Whole(texture);
    struct Case { const char* name; bool flipX; float angle; Pixel left, right; };
    // The texture is the same in all its rows, so a half turn looks like a mirroring. Flip and
    // half turn together cancel out and bring red back to the left, which shows that neither
    // replaces the other.
    for (Case c : {Case{"plain", false, 0, Red, Green}, Case{"flipped", true, 0, Green, Red},
                   Case{"half turn", false, 180, Green, Red}, Case{"flipped half turn", true, 180, Red, Green}}) {
        SCOPED_TRACE(c.name);
        device->BeginFrame(Color::Black());
        // 16 pixels scaled by 2: the sprite covers 34..66 around its centre at 50, 25.
        device->DrawSprite(sprite, {50, 25}, c.angle, {2, 2}, Color::White(), c.flipX);
        device->EndFrame();
        Image frame = device->ReadLastFrame();
        ExpectPixel(frame, 40, 25, c.left);
        ExpectPixel(frame, 60, 25, c.right);
        ExpectPixel(frame, 30, 25, {0, 0, 0, 255});
    }
}

TEST_P(OffscreenDevice, QuarterTurnIsCounterClockwiseOnScreen) {
    auto device = Make(100, 100);
    ASSERT_TRUE(device);
    Sprite sprite = Sprite::Whole(HalfAndHalf(16, 16));
    device->BeginFrame(Color::Black());
    device->DrawSprite(sprite, {50, 50}, 90, {2, 2});
    device->EndFrame();
    Image frame = device->ReadLastFrame();
    // The red left half turns a quarter counter-clockwise: to the bottom of the screen.
    ExpectPixel(frame, 50, 60, Red);
    ExpectPixel(frame, 50, 40, Green);
}

TEST_P(OffscreenDevice, ClipHidesWhatLiesOutside) {
    auto device = Make(100, 100);
    ASSERT_TRUE(device);
    device->BeginFrame(Color::Black());
    device->PushClip({20, 20, 40, 40});
    device->PushClip({40, 0, 100, 100});  // intersects with the first: 40..60
    device->FillRect({0, 0, 100, 100}, Color::Red());
    device->PopClip();
    device->PopClip();
    device->FillRect({90, 90, 10, 10}, Color::Green());
    device->EndFrame();
    Image frame = device->ReadLastFrame();
    // The first clip spans 20..60 both ways and the second 40..140 by 0..100, which leaves 40..60
    // by 20..60. Point (50, 30) is in both, (30, 30) only in the first and (50, 70) only in the
    // second. The green corner lies outside both, so it shows that the two pops lifted the
    // clipping.
    ExpectPixel(frame, 50, 30, Red);
    ExpectPixel(frame, 30, 30, {0, 0, 0, 255});
    ExpectPixel(frame, 50, 70, {0, 0, 0, 255});
    ExpectPixel(frame, 95, 95, Green);
}

TEST_P(OffscreenDevice, BatchesOneTextureAndKeepsDrawingOrder) {
    auto device = Make(100, 100);
    ASSERT_TRUE(device);
    auto red = Plain(Red), green = Plain(Green);
    device->BeginFrame(Color::Black());
    Quad quad;
    quad.size = {20, 20};
    for (int i = 0; i < 4; ++i) {
        quad.position = {15.f + i * 20, 50};
        device->DrawQuad(red.get(), {0, 0, 8, 8}, quad);
    }
    // Green over the second red square, drawn later, must stay on top.
    quad.position = {35, 50};
    device->DrawQuad(green.get(), {0, 0, 8, 8}, quad);
    device->EndFrame();
    // The four red quads share a texture and make one call, and the green one needs a second. Five
    // quads of two triangles each give 10. Sorting by texture would keep these counts too, so the
    // pixel checks below are what guards the order.
    EXPECT_EQ(device->LastFrameStats().drawCalls, 2);
    EXPECT_EQ(device->LastFrameStats().triangles, 10);
    Image frame = device->ReadLastFrame();
    ExpectPixel(frame, 15, 50, Red);
    ExpectPixel(frame, 35, 50, Green);
}

TEST(RenderDevice, UploadsAreDroppedWithTheirTexture) {
    auto device = SdlRenderDevice::CreateOffscreen(32, 32);
    ASSERT_TRUE(device);
    auto texture = Plain(Red);
    device->BeginFrame(Color::Black());
    device->DrawSprite(Sprite::Whole(texture), {16, 16});
    device->EndFrame();
    EXPECT_EQ(device->UploadedTextureCount(), 1);
    // A changed texture is uploaded again.
    texture->SetPixels(Image(8, 8, Green));
    device->BeginFrame(Color::Black());
    device->DrawSprite(Sprite::Whole(texture), {16, 16});
    device->EndFrame();
    ExpectPixel(device->ReadLastFrame(), 16, 16, Green);
    texture.reset();
    // The count is read only after another whole frame, so a device may put off freeing the upload
    // until then instead of doing it at the moment the texture dies.
    device->BeginFrame(Color::Black());
    device->EndFrame();
    EXPECT_EQ(device->UploadedTextureCount(), 0);
}

TEST_P(OffscreenDevice, OneTextureDrawsOnTwoDevices) {
    // Both devices are alive at once and share the texture, so what one uploads must neither
    // replace nor be mistaken for what the other holds.
    auto first = Make(32, 32);
    auto second = Make(48, 48);
    ASSERT_TRUE(first && second);
    Sprite sprite = Sprite::Whole(Plain(Red));
    for (RenderDevice* device : {first.get(), second.get()}) {
        device->BeginFrame(Color::Black());
        device->DrawSprite(sprite, {16, 16});
        device->EndFrame();
        ExpectPixel(device->ReadLastFrame(), 16, 16, Red);
    }
}

TEST_P(OffscreenDevice, BadIndicesAreDroppedNotRead) {
    Log::SetQuiet(true);
    auto device = Make(32, 32);
    ASSERT_TRUE(device);
    // Read after the device is made, so that errors logged while creating it are not counted.
    int errors = Log::ErrorCount();
    Vertex vertices[3] = {{{0, 0}, Color::Red(), {}}, {{32, 0}, Color::Red(), {}}, {{0, 32}, Color::Red(), {}}};
    // The second triangle names corner 7 where there are only three vertices. It alone is left
    // out, with one error logged, and the valid first triangle is still drawn, hence the count of
    // 1.
    int indices[6] = {0, 1, 2, 0, 2, 7};
    device->BeginFrame(Color::Black());
    device->DrawTriangles(nullptr, vertices, indices);
    device->EndFrame();
    Log::SetQuiet(false);
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_EQ(device->LastFrameStats().triangles, 1);
}

TEST_P(OffscreenDevice, WritesTheFrameAsPng) {
    auto device = Make(40, 30);
    ASSERT_TRUE(device);
    device->BeginFrame(Color::Bytes(0, 0, 255));
    device->FillRect({10, 10, 10, 10}, Color::Red());
    device->EndFrame();
    // Each backend runs as its own test process, possibly at the same time: one file each.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("td_render_device_frame_" + std::to_string(::getpid()) + ".png"))
                           .string();
    ASSERT_TRUE(device->SaveLastFramePng(path));
    Image back = Image::Load(path);
    // Removed before the size checks, so that a failure there leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(back.Width(), 40);
    ASSERT_EQ(back.Height(), 30);
    // PNG is lossless, so the colours must come back exactly and the tolerance is 0.
    ExpectPixel(back, 15, 15, Red, 0);
    ExpectPixel(back, 5, 5, Blue, 0);
}

TEST(RenderDevice, WindowWhereThereIsADisplay) {
    // Skips only when neither variable is set; once one of them is, failing to open a window fails
    // the test.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    struct Case { const char* name; bool software; bool ownRasteriser; };
    for (Case c : {Case{"hardware where there is one", false, false}, Case{"software", true, false},
                   Case{"engine rasteriser", false, true}}) {
        SCOPED_TRACE(c.name);
        WindowSettings settings;
        settings.vsync = false;
        settings.software = c.software;
        settings.ownRasteriser = c.ownRasteriser;
        auto device = RenderDevice::OpenWindow(settings);
        ASSERT_TRUE(device);
        EXPECT_TRUE(device->IsWindow());
        // The test sets no size, so these numbers are the defaults of WindowSettings and must
        // change together with them.
        EXPECT_EQ(device->OutputWidth(), 1280);
        EXPECT_EQ(device->OutputHeight(), 720);
        device->SetCaptureFrames(true);
        auto texture = HalfAndHalf(16, 16);
        device->BeginFrame(Color::Bytes(0, 0, 255));
        device->FillRect({10, 10, 100, 100}, Color::Red());
        device->DrawSprite(Sprite::Whole(texture), {400, 300}, 90, {4, 4});
        device->EndFrame();
        Image frame = device->ReadLastFrame();
        ASSERT_FALSE(frame.Empty());
        ExpectPixel(frame, 50, 50, Red);
        ExpectPixel(frame, 300, 500, Blue);
        // The 16 texel sprite at scale 4 covers 368..432 by 268..332. The quarter turn takes its
        // red left half to the bottom, so y = 320 is red and y = 280 green, the same direction as
        // on the offscreen devices.
        ExpectPixel(frame, 400, 320, Red);
        ExpectPixel(frame, 400, 280, Green);
    }
}

TEST_P(OffscreenDevice, TurnedHalfTransparentQuadHasNoSeam) {
    auto device = Make(100, 100);
    ASSERT_TRUE(device);
    auto white = Plain({255, 255, 255, 255});
    device->BeginFrame(Color::Black());
    Quad quad;
    quad.position = {50, 50};
    quad.size = {60, 60};
    quad.angle = 30;
    quad.tint = Color(1, 1, 1, 0.5f);
    device->DrawQuad(white.get(), {0, 0, 8, 8}, quad);
    device->EndFrame();
    Image frame = device->ReadLastFrame();
    // Every covered pixel was blended once: no brighter line along the shared diagonal.
    int brightest = 0, covered = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            int r = frame.At(x, y).r;
            if (r > 0) ++covered;
            brightest = std::max(brightest, r);
        }
    // The quad's area is 60 * 60 = 3600 pixels, so asking for more than 3000 keeps an empty or
    // half-drawn picture from passing the brightness check below.
    EXPECT_GT(covered, 3000);
    // White at half alpha over black gives about 128 when blended once. A pixel taken by both
    // triangles would be blended twice and reach about 191, so 130 separates the two cases.
    EXPECT_LE(brightest, 130);
}

TEST_P(OffscreenDevice, VertexColoursAreInterpolated) {
    auto device = Make(100, 10);
    ASSERT_TRUE(device);
    device->BeginFrame(Color::Black());
    // Both left corners are red and both right ones blue, so the two triangles agree along their
    // shared diagonal and colour depends on x alone. Pixel 2 has its centre at 2.5, which gives
    // red 0.975 * 255, about 249; pixel 50 lies almost in the middle, with about 126 of red and
    // 129 of blue.
    Vertex v[4] = {{{0, 0}, Color::Red(), {}}, {{100, 0}, Color(0, 0, 1, 1), {}},
                   {{100, 10}, Color(0, 0, 1, 1), {}}, {{0, 10}, Color::Red(), {}}};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    device->DrawTriangles(nullptr, v, idx);
    device->EndFrame();
    Image frame = device->ReadLastFrame();
    EXPECT_GT(frame.At(2, 5).r, 240);
    EXPECT_GT(frame.At(97, 5).b, 240);
    EXPECT_NEAR(frame.At(50, 5).r, 128, 8);
    EXPECT_NEAR(frame.At(50, 5).b, 128, 8);
}

TEST(SoftwareRenderDevice, SamePictureWhateverTheThreads) {
    SoftwareRenderDevice one(320, 200, 1), many(320, 200, 6);
    EXPECT_EQ(one.ThreadCount(), 1);
    EXPECT_EQ(many.ThreadCount(), 6);
    auto texture = HalfAndHalf(16, 16);
    Sprite sprite = Sprite::Whole(texture);
    for (SoftwareRenderDevice* device : {&one, &many}) {
        device->BeginFrame(Color::Bytes(20, 30, 40));
        // The products and remainders scatter the sprites the same way on each run. Their alpha
        // goes through 0.3, 0.475, 0.65, 0.825 and 1, and since blending depends on order, threads
        // that drew overlapping sprites in another order would change the picture.
        for (int i = 0; i < 200; ++i)
            device->DrawSprite(sprite, {float((i * 37) % 320), float((i * 53) % 200)}, i * 7.f, {1.5f, 1.5f},
                               Color(1, 1, 1, 0.3f + 0.7f * ((i % 5) / 4.f)));
        device->PushClip({40, 40, 100, 60});
        device->FillRect({0, 0, 320, 200}, Color(0, 1, 0, 0.25f));
        device->PopClip();
        device->EndFrame();
    }
    Image a = one.ReadLastFrame(), b = many.ReadLastFrame();
    int differing = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (!(a.At(x, y) == b.At(x, y))) ++differing;
    EXPECT_EQ(differing, 0);
}

// A crowded frame as a level makes it: thousands of turned, scaled and tinted sprites of
// several textures, overlapping many deep, additive glows, vertex-coloured triangles and a
// clipped panel. The bands shared among threads must give the one-thread picture exactly.
TEST(SoftwareRenderDevice, CrowdedFrameSameOnEveryThreadCount) {
    constexpr int W = 1280, H = 720;
    std::shared_ptr<Texture> textures[4];
    for (int k = 0; k < 4; ++k) {
        // Clear corners, a soft rim and an opaque middle, like a painted sprite.
        Image image(24 + 8 * k, 24 + 8 * k);
        float c = (image.Width() - 1) / 2.f;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                // Distance from the centre as a share of the half width: 0 in the middle, 1 where
                // the edges are nearest and about 1.41 in the corners, which therefore come out
                // clear. Between 0.7 and 1 alpha falls from 255 to 0, for example to about 127 at
                // 0.85.
                float d = std::hypot(x - c, y - c) / c;
                uint8_t a = d > 1 ? 0 : d > 0.7f ? uint8_t(255 * (1 - d) / 0.3f) : 255;
                image.At(x, y) = {uint8_t(40 * k + x * 5), uint8_t(200 - y * 3), uint8_t(90 + 30 * k), a};
            }
        textures[k] = Texture::Create(std::move(image));
    }
    auto draw = [&](SoftwareRenderDevice& device) {
        device.BeginFrame(Color::Bytes(30, 40, 50));
        for (int i = 0; i < 3500; ++i) {
            Quad quad;
            // Positions run from -40 to 39 past the far edges, so some quads are cut off by each
            // side of the frame.
            quad.position = {float((i * 389) % (W + 80)) - 40, float((i * 211) % (H + 80)) - 40};
            quad.size = {float(20 + (i * 7) % 60), float(20 + (i * 11) % 50)};
            quad.angle = float(i * 13 % 360);
            quad.flipX = i % 7 == 0;
            quad.tint = i % 3 == 0 ? Color::White() : Color(1, 0.6f + 0.1f * (i % 4), 0.8f, 0.4f + 0.6f * ((i % 6) / 5.f));
            // The texture changes after every 50 quads, so the 3500 quads come in 70 runs and each
            // texture returns many times, while the blend mode also changes within a run.
            const Texture* texture = textures[i / 50 % 4].get();
            device.DrawQuad(texture, {0, 0, float(texture->Width()), float(texture->Height())}, quad,
                            i % 11 == 0 ? BlendMode::Additive : BlendMode::Alpha);
        }
        for (int i = 0; i < 40; ++i) {
            float x = float(i * 31 % W), y = float(i * 17 % H);
            Vertex v[3] = {{{x, y}, Color::Red(), {}}, {{x + 90, y + 20}, Color(0, 1, 0, 0.5f), {}},
                           {{x + 30, y + 110}, Color(0, 0, 1, 0.8f), {}}};
            device.DrawTriangles(nullptr, v, {}, BlendMode::Alpha);
        }
        // The fractional edges fall inside pixels, so each thread count has to round the clip the
        // same way.
        device.PushClip({300.5f, 200.25f, 500, 260});
        device.FillRect({0, 0, float(W), float(H)}, Color(0.1f, 0.1f, 0.1f, 0.6f));
        device.DrawSprite(Sprite::Whole(textures[3]), {550, 330}, 30, {12, 8});
        device.PopClip();
        device.EndFrame();
    };
    SoftwareRenderDevice one(W, H, 1);
    draw(one);
    const Image& expected = one.Frame();
    // Two blank frames would be equal as well, so more than half of the pixels must differ from
    // the clear colour before the comparison means anything.
    ASSERT_GT(std::count_if(expected.Data(), expected.Data() + W * H, [](Pixel p) { return p != Pixel{30, 40, 50, 255}; }),
              W * H / 2);
    // The count 0 is tried as well: whatever number of threads the device makes of it, the picture
    // has to be the same.
    for (int threads : {2, 5, 0}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        SoftwareRenderDevice many(W, H, threads);
        // Twice: the second frame reuses the first one's bands.
        draw(many);
        draw(many);
        const Image& got = many.Frame();
        int differing = 0;
        for (int i = 0; i < W * H; ++i) differing += !(expected.Data()[i] == got.Data()[i]);
        EXPECT_EQ(differing, 0);
    }
}

// Skipping the clear texels of sprites and the pixels that later opaque ones replace must
// leave the picture exactly as drawing everything does: sprites with clear corners, soft rims
// and holes, over and under opaque ones, turned, upright, shrunk and enlarged, with texture
// coordinates beyond the edges, tinted and faded, and opaque fills and copies among them.
TEST(SoftwareRenderDevice, SkippingHiddenPixelsKeepsThePicture) {
    constexpr int W = 640, H = 360;
    auto paint = [](int w, int h, auto alphaAt) {
        Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.At(x, y) = {uint8_t(x * 7), uint8_t(200 - y * 3), uint8_t((x + y) * 5), alphaAt(x, y)};
        return Texture::Create(std::move(image));
    };
    std::shared_ptr<Texture> textures[] = {
        // Clear corners, a soft rim and an opaque middle.
        paint(32, 32, [](int x, int y) {
            float d = std::hypot(x - 15.5f, y - 15.5f) / 15.5f;
            return uint8_t(d > 1 ? 0 : d > 0.7f ? 255 * (1 - d) / 0.3f : 255);
        }),
        // Opaque to its edges.
        paint(24, 40, [](int, int) { return uint8_t(255); }),
        // Opaque with a clear hole and a half-seen stripe.
        paint(40, 24, [](int x, int y) {
            // The hole takes x 14..19 and y 8..13, and row 18 is the stripe. Clear, half-seen and
            // opaque texels thus occur in one sprite, which must not be treated as opaque as a
            // whole.
            return uint8_t(x >= 14 && x < 20 && y >= 8 && y < 14 ? 0 : y == 18 ? 128 : 255);
        }),
        // Clear but for an opaque left part, so that sampling beyond that edge repeats it.
        paint(16, 16, [](int x, int) { return uint8_t(x < 5 ? 255 : 0); }),
    };
    struct Case {
        const char* name;
        float turn;     // degrees added from one sprite to the next
        float scale;    // of the sprites' size
        float spill;    // texture coordinates from -spill to 1 + spill
    };
    for (const Case& c : {Case{"turned", 37, 1.5f, 0}, Case{"upright", 0, 1, 0}, Case{"quarter turns", 90, 2, 0},
                          Case{"shrunk", 23, 0.3f, 0}, Case{"enlarged", 11, 6, 0}, Case{"beyond the edges", 29, 2, 0.4f}}) {
        SCOPED_TRACE(c.name);
        auto draw = [&](SoftwareRenderDevice& device) {
            device.BeginFrame(Color::Bytes(30, 40, 50));
            for (int i = 0; i < 700; ++i) {
                const Texture* texture = textures[i % 4].get();
                // The first match wins: i = 35 is a multiple of both 5 and 7 and gets the coloured
                // tint, not the faded one. The blend mode is chosen the same way, so i = 0 is
                // Opaque and i = 34 Additive. The different steps make textures, tints and modes
                // meet in many combinations.
                const Color tint = i % 5 == 0 ? Color(1, 0.7f, 0.9f, 1) : i % 7 == 0 ? Color(1, 1, 1, 0.5f) : Color::White();
                const BlendMode blend = i % 23 == 0 ? BlendMode::Opaque : i % 17 == 0 ? BlendMode::Additive : BlendMode::Alpha;
                Vec2 at{float((i * 97) % (W + 40)) - 20, float((i * 61) % (H + 40)) - 20};
                if (c.spill > 0) {
                    // A turned quad of two triangles whose texture coordinates reach past the edges.
                    float size = 30 * c.scale, a = (i * c.turn) * 0.0174533f;
                    // ax is half the quad's width turned by the angle, and ay is ax turned a
                    // quarter, so at plus or minus both gives the corners of a square. With scale
                    // 2 the side is 60 pixels; with spill 0.4 the coordinates run from -0.4 to
                    // 1.4, which puts the texture's own edge 0.4 / 1.8 * 60, about 13 pixels,
                    // inside the square.
                    Vec2 ax{std::cos(a) * size / 2, std::sin(a) * size / 2}, ay{-ax.y, ax.x};
                    float lo = -c.spill, hi = 1 + c.spill;
                    Vertex v[4] = {{at - ax - ay, tint, {lo, lo}}, {at + ax - ay, tint, {hi, lo}},
                                   {at + ax + ay, tint, {hi, hi}}, {at - ax + ay, tint, {lo, hi}}};
                    const int quad[6] = {0, 1, 2, 0, 2, 3};
                    device.DrawTriangles(texture, v, quad, blend);
                } else {
                    Quad quad;
                    quad.position = at;
                    quad.size = {texture->Width() * c.scale, texture->Height() * c.scale};
                    quad.angle = i * c.turn;
                    quad.flipX = i % 3 == 0;
                    quad.tint = tint;
                    device.DrawQuad(texture, {0, 0, float(texture->Width()), float(texture->Height())}, quad, blend);
                }
                // True for i = 75, 225, 375, 525 and 675. These opaque fills come between sprites,
                // so they hide earlier ones and are partly covered by later ones.
                if (i % 150 == 75) device.FillRect({float(i % W), float(i % H), 90, 40}, Color(0.2f, 0.6f, 0.3f, 1));
            }
            device.PushClip({100.5f, 80.25f, 300, 150});
            device.FillRect({0, 0, float(W), float(H)}, Color(0.1f, 0.1f, 0.1f, 1));
            device.DrawSprite(Sprite::Whole(textures[0]), {250, 150}, 30, {8, 5});
            device.PopClip();
            device.EndFrame();
        };
        SoftwareRenderDevice reference(W, H, 1);
        // Must be set before drawing: this frame is the yardstick, with nothing left out. The
        // devices below keep their default setting, so if that default were ever turned off, they
        // would have to switch skipping on for the test to compare anything.
        reference.SetSkipHidden(false);
        draw(reference);
        const Image& expected = reference.Frame();
        ASSERT_GT(std::count_if(expected.Data(), expected.Data() + W * H, [](Pixel p) { return p != Pixel{30, 40, 50, 255}; }),
                  W * H / 3);
        // One thread tries the skipping by itself, four threads try it together with the sharing
        // of bands, which helps to tell where a difference comes from.
        for (int threads : {1, 4}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            SoftwareRenderDevice skipping(W, H, threads);
            draw(skipping);
            const Image& got = skipping.Frame();
            int differing = 0;
            for (int i = 0; i < W * H; ++i) differing += !(expected.Data()[i] == got.Data()[i]);
            EXPECT_EQ(differing, 0);
        }
    }
}

// A glow adds each texel, times the tint and then times its own alpha (each product rounded
// to the nearest of 255ths), to what lies beneath, each channel up to 255 at most; the alpha
// beneath stays. Texels one to a pixel, in rows long enough for stretches of four and a rest,
// clear ones among them (four in a row too), over dark and over bright ground.
TEST(SoftwareRenderDevice, GlowsAddTheTintedTexelsExactly) {
    constexpr int TW = 23, TH = 4, X = 5, Y = 3;
    Image image(TW, TH);
    for (int y = 0; y < TH; ++y)
        for (int x = 0; x < TW; ++x) {
            // The order of these steps matters. Column 15 is a multiple of 5 and also leaves 1
            // when divided by 7, so it is cleared and then made opaque. Columns 4..7 of the first
            // row stay clear, as the opaque columns are 1, 8, 15 and 22.
            uint8_t a = uint8_t((x * 53 + y * 29) % 256);
            if (x % 5 == 0 || (y == 0 && x >= 4 && x < 8)) a = 0;
            if (x % 7 == 1) a = 255;
            image.At(x, y) = {uint8_t((x * 37 + y * 11) % 256), uint8_t((x * 91 + 200) % 256), uint8_t(255 - x * 7), a};
        }
    // Passed without std::move, because the expected values are later worked out from image.
    auto texture = Texture::Create(image);
    // Divides a value that is not negative by 255 and rounds to nearest in integers: 127 gives 509
    // / 510 = 0 and 128 gives 511 / 510 = 1.
    auto round255 = [](int v) { return (2 * v + 255) / 510; };
    struct Case {
        const char* name;
        Color tint;
        Color ground;
    };
    for (const Case& c : {Case{"white over dark", Color::White(), Color::Bytes(0, 0, 0)},
                          Case{"white over bright", Color::White(), Color::Bytes(200, 250, 10)},
                          Case{"tinted over dark", Color(1, 0.5f, 0.25f, 1), Color::Bytes(20, 30, 40)},
                          Case{"tinted and faded over bright", Color(0.3f, 0.9f, 1, 0.6f), Color::Bytes(240, 100, 230)}}) {
        SCOPED_TRACE(c.name);
        SoftwareRenderDevice device(40, 12, 1);
        device.BeginFrame(c.ground);
        // The quad is exactly as many pixels wide and high as the texture has texels and starts on
        // whole pixels, so each pixel centre falls on a texel centre and filtering mixes in no
        // neighbours.
        const Vertex v[4] = {{{X, Y}, c.tint, {0, 0}}, {{X + TW, Y}, c.tint, {1, 0}},
                             {{X + TW, Y + TH}, c.tint, {1, 1}}, {{X, Y + TH}, c.tint, {0, 1}}};
        const int quad[6] = {0, 1, 2, 0, 2, 3};
        device.DrawTriangles(texture.get(), v, quad, BlendMode::Additive);
        device.EndFrame();
        const Pixel ground = Pixel::FromColor(c.ground), tint = Pixel::FromColor(c.tint);
        int differing = 0;
        std::string first;
        for (int y = 0; y < TH; ++y)
            for (int x = 0; x < TW; ++x) {
                const Pixel t = image.At(x, y);
                const int a = round255(t.a * tint.a);
                auto channel = [&](int texel, int tone, int beneath) {
                    // Rounding takes place after each product, not once at the end, and the cap
                    // comes last. Texel 200 with tone 128 gives 100, which with a = 100 gives 39;
                    // over 230 the sum 269 becomes 255.
                    return uint8_t(std::min(255, beneath + round255(round255(texel * tone) * a)));
                };
                const Pixel expected{channel(t.r, tint.r, ground.r), channel(t.g, tint.g, ground.g),
                                     channel(t.b, tint.b, ground.b), ground.a};
                const Pixel got = device.Frame().At(X + x, Y + y);
                // The counter goes up only for a mismatch, and the text is filled in only while it
                // was still 0, so the message describes the first one.
                if (!(got == expected) && differing++ == 0)
                    first = testing::PrintToString(std::vector<int>{x, y, got.r, got.g, got.b, got.a, expected.r,
                                                                    expected.g, expected.b, expected.a});
            }
        EXPECT_EQ(differing, 0) << "first (texel x, y, got, expected): " << first;
        // Nothing beside the quad changes.
        EXPECT_EQ(device.Frame().At(X - 1, Y), ground);
        // A row has 23 texels, five stretches of four and a rest of three. A sixth full stretch
        // would write one pixel too many, exactly at X + TW.
        EXPECT_EQ(device.Frame().At(X + TW, Y + TH - 1), ground);
    }
}
