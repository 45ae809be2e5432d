/*
 * Times whole offscreen frames of sprites and text labels on two backends, and the rendering of
 * new labels by itself. A Scene makes its device, textures, positions and label strings once, so a
 * timed frame holds only drawing. Run draws one frame untimed, repeats the frame under the timer,
 * then reports the draw calls and triangles of the last one. The frame benchmarks differ only in
 * the arguments they give Scene; the label benchmark at the end uses a TextRenderer without any
 * device.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/render/Painter.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "engine/render/TextRenderer.h"

namespace {

constexpr int Width = 1280, Height = 720;

// The disc spans pixels 8 to 56 of the 64, so part of each quad is transparent. The bar from the
// centre towards the top edge makes a sprite's turn visible.
std::shared_ptr<Texture> PaintedUnit(Color body) {
    Painter p(64, 64);
    p.Shadow(Shape::Circle({32, 32}, 24), {3, 3}, 5, Color(0, 0, 0, 0.5f));
    p.Fill(Shape::Circle({32, 32}, 24), Paint::Radial({26, 26}, 30, body, body * Color(0.5f, 0.5f, 0.5f, 1)));
    p.Fill(Shape::Line({32, 32}, {32, 4}, 6), Color::Bytes(40, 40, 40));
    return Texture::Create(p.Finish());
}

// The order is part of the benchmarks' arguments: they cast a number to this type, 0 for Sdl and 1
// for Software.
enum class Backend { Sdl, Software };

// The thread count reaches only the software device. Callers must allow for a null result, which
// Run turns into a skipped benchmark.
std::unique_ptr<RenderDevice> MakeDevice(Backend backend, int threads) {
    if (backend == Backend::Sdl) return SdlRenderDevice::CreateOffscreen(Width, Height);
    return std::make_unique<SoftwareRenderDevice>(Width, Height, threads);
}

struct Scene {
    std::unique_ptr<RenderDevice> device;
    std::vector<std::shared_ptr<Texture>> textures;
    struct Item {
        int texture;
        Vec2 position;
        float angle;
        float scale;
    };
    std::vector<Item> sprites;
    // Kept with the scene rather than made per frame, so labels rendered in the first frame can be
    // reused in later ones.
    TextRenderer text;
    std::vector<std::string> labels;
    std::vector<Vec2> labelPositions;

    float spritePixels = 48;

    Scene(Backend backend, int spriteCount, int textureCount, bool turned, int labelCount, float pixels = 48,
          int threads = 0)
        : device(MakeDevice(backend, threads)), spritePixels(pixels) {
        Color tones[] = {Color::Bytes(200, 80, 60), Color::Bytes(80, 160, 90), Color::Bytes(90, 110, 200),
                         Color::Bytes(200, 180, 70)};
        for (int i = 0; i < textureCount; ++i) textures.push_back(PaintedUnit(tones[i % 4]));
        // The fixed seed gives both backends the same scene. Upright sprites draw no angle from
        // the generator, so from the second sprite on their positions differ from those of a
        // turned scene.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(0, Width), y(0, Height), angle(0, 360);
        // Textures are dealt out in turn: with four, neighbouring sprites use 0, 1, 2, 3, 0 and
        // never share one. The scale is relative to the 64-pixel texture, so 48 pixels give 0.75.
        for (int i = 0; i < spriteCount; ++i)
            sprites.push_back({i % textureCount, {x(random), y(random)}, turned ? angle(random) : 0.f, spritePixels / 64});
        for (int i = 0; i < labelCount; ++i) {
            // The colour tag makes each label mixed text: label 3 reads "Tower 3 +21", with the
            // last part in orange.
            labels.push_back("Tower " + std::to_string(i) + " <color=#ffa500ff>+" + std::to_string(i * 7) + "</color>");
            labelPositions.push_back({x(random), y(random)});
        }
    }

    void Frame() {
        device->BeginFrame(Color::Bytes(30, 40, 50));
        Quad quad;
        quad.size = {64, 64};
        // Sprites are submitted in list order without sorting, so the order of textures set up in
        // the constructor is what the device gets to batch.
        for (const Item& s : sprites) {
            quad.position = s.position;
            quad.angle = s.angle;
            quad.scale = {s.scale, s.scale};
            device->DrawQuad(textures[s.texture].get(), {0, 0, 64, 64}, quad);
        }
        TextStyle style;
        style.size = 16;
        style.shadow = true;
        for (size_t i = 0; i < labels.size(); ++i)
            text.Draw(*device, labels[i], style, {labelPositions[i].x, labelPositions[i].y, 160, 24});
        device->EndFrame();
    }
};

void Run(benchmark::State& state, Scene& scene) {
    if (!scene.device) {
        state.SkipWithError("no offscreen device");
        return;
    }
    scene.Frame();  // uploads and renders the labels once
    for (auto _ : state) scene.Frame();
    // Every frame submits the same items, so the last frame's figures stand for all of them.
    FrameStats stats = scene.device->LastFrameStats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
}

}  // namespace

// The target case: 5,000 turned sprites (48 pixels across) of one texture and 300 cached
// labels; argument 0 is SDL's software renderer, 1 the engine's own.
static void BM_FrameTurnedSpritesAndLabels(benchmark::State& state) {
    Scene scene(Backend(state.range(0)), 5000, 1, true, 300);
    Run(state, scene);
}
BENCHMARK(BM_FrameTurnedSpritesAndLabels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The target case on the engine's rasteriser by worker threads (0: one per core, up to 16).
static void BM_FrameTurnedSpritesAndLabelsByThreads(benchmark::State& state) {
    // Only the thread count varies here; the sprites, labels and seed match the turned case above,
    // so its software result can be compared directly.
    Scene scene(Backend::Software, 5000, 1, true, 300, 48, int(state.range(0)));
    Run(state, scene);
}
BENCHMARK(BM_FrameTurnedSpritesAndLabelsByThreads)->Arg(1)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond);

// The same with upright sprites, which SDL's software renderer copies as rectangles.
static void BM_FrameUprightSpritesAndLabels(benchmark::State& state) {
    Scene scene(Backend(state.range(0)), 5000, 1, false, 300);
    Run(state, scene);
}
BENCHMARK(BM_FrameUprightSpritesAndLabels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Four textures taking turns: every sprite starts a new batch.
static void BM_FrameTurnedSpritesInterleavedTextures(benchmark::State& state) {
    Scene scene(Backend(state.range(0)), 5000, 4, true, 300);
    Run(state, scene);
}
BENCHMARK(BM_FrameTurnedSpritesInterleavedTextures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Sprites only, by size on screen (pixels across): the cost follows the pixels filled.
static void BM_FrameTurnedSpritesBySize(benchmark::State& state) {
    // No labels, so that sprite size is the only thing changing. Going from 16 to 48 pixels makes
    // each quad nine times larger in area, 256 to 2304 pixels.
    Scene scene(Backend(state.range(0)), 5000, 1, true, 0, float(state.range(1)));
    Run(state, scene);
}
BENCHMARK(BM_FrameTurnedSpritesBySize)
    ->ArgsProduct({{0, 1}, {16, 32, 48}})
    ->Unit(benchmark::kMillisecond);

static void BM_FrameLabelsOnly(benchmark::State& state) {
    // One texture is still painted, but with no sprites it is never drawn.
    Scene scene(Backend(state.range(0)), 0, 1, false, 300);
    Run(state, scene);
}
BENCHMARK(BM_FrameLabelsOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Laying out and rendering a label that is not cached yet.
static void BM_RenderNewLabel(benchmark::State& state) {
    TextRenderer text;
    TextStyle style;
    style.size = 18;
    style.shadow = true;
    int i = 0;
    // The rising number makes every string new, "Score 0", then "Score 1", so no pass can be
    // served by an earlier one. Building the string is part of the measured time.
    for (auto _ : state) benchmark::DoNotOptimize(text.Render("Score " + std::to_string(i++), style));
}
BENCHMARK(BM_RenderNewLabel)->Unit(benchmark::kMicrosecond);
