#include "engine/render/RenderDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"
#include "engine/render/SdlRenderDevice.h"

namespace {

// A texture whose left half is red and right half green, top row to bottom row the same.
std::shared_ptr<Texture> HalfAndHalf(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.At(x, y) = x < w / 2 ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 255};
    return Texture::Create(std::move(image));
}

std::shared_ptr<Texture> Plain(Pixel p, int w = 8, int h = 8) { return Texture::Create(Image(w, h, p)); }

void ExpectPixel(const Image& frame, int x, int y, Pixel expected, int tolerance = 2) {
    Pixel p = frame.Get(x, y);
    SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y << " is " << int(p.r) << "," << int(p.g) << ","
                                    << int(p.b) << "," << int(p.a));
    EXPECT_NEAR(p.r, expected.r, tolerance);
    EXPECT_NEAR(p.g, expected.g, tolerance);
    EXPECT_NEAR(p.b, expected.b, tolerance);
}

const Pixel Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255};

}  // namespace

TEST(RenderDevice, OffscreenNeedsNoDisplay) {
    // Even with the display variable pointing at nothing, the offscreen device draws.
    const char* display = std::getenv("DISPLAY");
    std::string saved = display ? display : "";
    setenv("DISPLAY", ":987", 1);
    auto device = RenderDevice::CreateOffscreen(64, 32);
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    else unsetenv("DISPLAY");
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->IsWindow());
    EXPECT_EQ(device->OutputWidth(), 64);
    EXPECT_EQ(device->OutputHeight(), 32);
    device->BeginFrame(Color::Bytes(10, 20, 30));
    device->EndFrame();
    ExpectPixel(device->ReadLastFrame(), 5, 5, {10, 20, 30, 255}, 0);
}

TEST(RenderDevice, QuadLandsOnItsScreenRectangle) {
    auto device = RenderDevice::CreateOffscreen(200, 100);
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
    struct Probe { int x, y; Pixel expected; };
    for (Probe p : {Probe{51, 41, Red}, Probe{108, 58, Red}, Probe{80, 50, Red}, Probe{48, 50, Blue},
                    Probe{112, 50, Blue}, Probe{80, 38, Blue}, Probe{80, 62, Blue}, Probe{5, 95, Blue}}) {
        ExpectPixel(frame, p.x, p.y, p.expected);
    }
}

TEST(RenderDevice, TintAndAlphaBlendOverTheClearColour) {
    auto device = RenderDevice::CreateOffscreen(100, 100);
    ASSERT_TRUE(device);
    auto white = Plain({255, 255, 255, 255});
    auto halfRed = Plain({255, 0, 0, 128});
    device->BeginFrame(Color::Bytes(0, 0, 255));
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
    ExpectPixel(frame, 75, 25, {128, 0, 127, 255}, 3);
    ExpectPixel(frame, 25, 75, {128, 128, 255, 255}, 3);
    ExpectPixel(frame, 75, 75, Blue);
}

TEST(RenderDevice, FlipMirrorsThePictureInPlace) {
    auto device = RenderDevice::CreateOffscreen(100, 50);
    ASSERT_TRUE(device);
    auto texture = HalfAndHalf(16, 16);
    Sprite sprite = Sprite::Whole(texture);
    struct Case { const char* name; bool flipX; float angle; Pixel left, right; };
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

TEST(RenderDevice, QuarterTurnIsCounterClockwiseOnScreen) {
    auto device = RenderDevice::CreateOffscreen(100, 100);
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

TEST(RenderDevice, ClipHidesWhatLiesOutside) {
    auto device = RenderDevice::CreateOffscreen(100, 100);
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
    ExpectPixel(frame, 50, 30, Red);
    ExpectPixel(frame, 30, 30, {0, 0, 0, 255});
    ExpectPixel(frame, 50, 70, {0, 0, 0, 255});
    ExpectPixel(frame, 95, 95, Green);
}

TEST(RenderDevice, BatchesOneTextureAndKeepsDrawingOrder) {
    auto device = RenderDevice::CreateOffscreen(100, 100);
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
    device->BeginFrame(Color::Black());
    device->EndFrame();
    EXPECT_EQ(device->UploadedTextureCount(), 0);
}

TEST(RenderDevice, OneTextureDrawsOnTwoDevices) {
    auto first = RenderDevice::CreateOffscreen(32, 32);
    auto second = RenderDevice::CreateOffscreen(48, 48);
    ASSERT_TRUE(first && second);
    Sprite sprite = Sprite::Whole(Plain(Red));
    for (RenderDevice* device : {first.get(), second.get()}) {
        device->BeginFrame(Color::Black());
        device->DrawSprite(sprite, {16, 16});
        device->EndFrame();
        ExpectPixel(device->ReadLastFrame(), 16, 16, Red);
    }
}

TEST(RenderDevice, BadIndicesAreDroppedNotRead) {
    Log::SetQuiet(true);
    auto device = RenderDevice::CreateOffscreen(32, 32);
    ASSERT_TRUE(device);
    int errors = Log::ErrorCount();
    Vertex vertices[3] = {{{0, 0}, Color::Red(), {}}, {{32, 0}, Color::Red(), {}}, {{0, 32}, Color::Red(), {}}};
    int indices[6] = {0, 1, 2, 0, 2, 7};
    device->BeginFrame(Color::Black());
    device->DrawTriangles(nullptr, vertices, indices);
    device->EndFrame();
    Log::SetQuiet(false);
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_EQ(device->LastFrameStats().triangles, 1);
}

TEST(RenderDevice, WritesTheFrameAsPng) {
    auto device = RenderDevice::CreateOffscreen(40, 30);
    ASSERT_TRUE(device);
    device->BeginFrame(Color::Bytes(0, 0, 255));
    device->FillRect({10, 10, 10, 10}, Color::Red());
    device->EndFrame();
    std::string path = (std::filesystem::temp_directory_path() / "td_render_device_frame.png").string();
    ASSERT_TRUE(device->SaveLastFramePng(path));
    Image back = Image::Load(path);
    std::filesystem::remove(path);
    ASSERT_EQ(back.Width(), 40);
    ASSERT_EQ(back.Height(), 30);
    ExpectPixel(back, 15, 15, Red, 0);
    ExpectPixel(back, 5, 5, Blue, 0);
}

TEST(RenderDevice, WindowWhereThereIsADisplay) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    WindowSettings settings;
    settings.vsync = false;
    auto device = RenderDevice::OpenWindow(settings);
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->IsWindow());
    device->SetCaptureFrames(true);
    device->BeginFrame(Color::Bytes(0, 0, 255));
    device->FillRect({10, 10, 100, 100}, Color::Red());
    device->EndFrame();
    Image frame = device->ReadLastFrame();
    ASSERT_FALSE(frame.Empty());
    ExpectPixel(frame, 50, 50, Red);
    ExpectPixel(frame, 300, 300, Blue);
}
