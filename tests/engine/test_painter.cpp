#include "engine/render/Painter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Log.h"
#include "engine/render/SpriteLibrary.h"

namespace {

struct Probe {
    const char* where;
    int x, y;
    int minAlpha, maxAlpha;
};

void ExpectCoverage(const Image& image, std::initializer_list<Probe> probes) {
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        int a = image.Get(p.x, p.y).a;
        EXPECT_GE(a, p.minAlpha) << "at " << p.x << "," << p.y;
        EXPECT_LE(a, p.maxAlpha) << "at " << p.x << "," << p.y;
    }
}

}  // namespace

TEST(Painter, CircleCoversInsideAndFadesAtTheEdge) {
    Painter painter(40, 40);
    painter.Fill(Shape::Circle({20, 20}, 10), Color::White());
    const Image& image = painter.Result();
    ExpectCoverage(image, {{"centre", 20, 20, 255, 255},
                           {"just inside", 20, 11, 255, 255},
                           {"outside", 20, 8, 0, 0},
                           {"diagonal outside", 28, 28, 0, 0},
                           {"corner", 0, 0, 0, 0}});
    // The pixel whose centre lies on the edge is half covered: antialiasing, not a hard cut.
    Painter edge(40, 40);
    edge.Fill(Shape::Circle({20.5f, 20.5f}, 10), Color::White());
    int a = edge.Result().Get(30, 20).a;
    EXPECT_GT(a, 90);
    EXPECT_LT(a, 165);
}

TEST(Painter, RingLeavesItsMiddleOpen) {
    Painter painter(40, 40);
    painter.Fill(Shape::Ring({20, 20}, 15, 10), Color::Red());
    ExpectCoverage(painter.Result(), {{"hole", 20, 20, 0, 0},
                                      {"inside the hole near the band", 20, 12, 0, 0},
                                      {"in the band", 20, 7, 255, 255},
                                      {"band on the right", 32, 20, 255, 255},
                                      {"outside", 20, 3, 0, 0}});
    EXPECT_EQ(painter.Result().Get(20, 7).r, 255);
}

TEST(Painter, ConcavePolygonLeavesItsNotchEmpty) {
    // A "U": the notch between the arms stays clear.
    Painter painter(40, 40);
    painter.Fill(Shape::Polygon({{5, 5}, {15, 5}, {15, 25}, {25, 25}, {25, 5}, {35, 5}, {35, 35}, {5, 35}}),
                 Color::White());
    ExpectCoverage(painter.Result(), {{"left arm", 10, 10, 255, 255},
                                      {"right arm", 30, 10, 255, 255},
                                      {"notch", 20, 10, 0, 0},
                                      {"base", 20, 30, 255, 255},
                                      {"outside", 2, 20, 0, 0}});
}

TEST(Painter, TriangleEdgeIsAntialiased) {
    Painter painter(20, 20);
    painter.Fill(Shape::Polygon({{0, 0}, {20, 0}, {0, 20}}), Color::White());
    ExpectCoverage(painter.Result(), {{"inside", 3, 3, 255, 255}, {"outside", 15, 15, 0, 0}});
    // Pixels whose centres sit on the hypotenuse are about half covered.
    int a = painter.Result().Get(9, 10).a;
    EXPECT_GT(a, 60);
    EXPECT_LT(a, 200);
}

TEST(Painter, RoundedRectRoundsOnlyItsCorners) {
    Painter painter(40, 40);
    painter.Fill(Shape::RoundedRect({5, 5, 30, 30}, 8), Color::White());
    ExpectCoverage(painter.Result(), {{"middle", 20, 20, 255, 255},
                                      {"edge middle", 5, 20, 255, 255},
                                      {"cut corner", 5, 5, 0, 0},
                                      {"square corner would be here", 6, 6, 0, 40}});
}

TEST(Painter, OutlineIsABandOnTheEdge) {
    Painter painter(40, 40);
    painter.Outline(Shape::Circle({20, 20}, 12), 4, Color::Black());
    ExpectCoverage(painter.Result(), {{"centre", 20, 20, 0, 0}, {"on the edge", 20, 7, 255, 255}, {"far out", 20, 2, 0, 0}});
}

TEST(Painter, GradientsRunBetweenTheirColours) {
    Painter painter(100, 10);
    painter.Fill(Shape::RoundedRect({0, 0, 100, 10}, 0), Paint::Linear({0, 0}, {100, 0}, Color::Red(), Color(0, 0, 1, 1)));
    const Image& image = painter.Result();
    EXPECT_GT(image.Get(2, 5).r, 240);
    EXPECT_LT(image.Get(97, 5).r, 15);
    EXPECT_NEAR(image.Get(50, 5).r, 128, 4);
    EXPECT_NEAR(image.Get(50, 5).b, 128, 4);

    Paint radial = Paint::Radial({50, 50}, 50, Color::White(), Color::Black());
    EXPECT_EQ(radial.At({50, 50}), Color::White());
    EXPECT_EQ(radial.At({150, 50}), Color::Black());
    EXPECT_NEAR(radial.At({75, 50}).r, 0.5f, 1e-4f);
}

TEST(Painter, ShadowIsSoftAndOffset) {
    Painter painter(60, 60);
    painter.Shadow(Shape::Circle({25, 25}, 10), {6, 6}, 8, Color(0, 0, 0, 1));
    const Image& image = painter.Result();
    // Strongest around the moved centre, fading with distance, nothing far away.
    int centre = image.Get(31, 31).a, halfway = image.Get(31, 43).a, far = image.Get(2, 58).a;
    EXPECT_GT(centre, 200);
    EXPECT_GT(halfway, 5);
    EXPECT_LT(halfway, centre);
    EXPECT_EQ(far, 0);
}

TEST(Painter, FinishBleedsColourIntoClearEdges) {
    Painter painter(20, 20);
    painter.Fill(Shape::Circle({10, 10}, 5), Color::Red());
    Image image = painter.Finish();
    // A clear pixel beside the disc takes its red so that smooth scaling does not darken the edge.
    Pixel beside = image.Get(10, 4);
    EXPECT_EQ(beside.a, 0);
    EXPECT_EQ(beside.r, 255);
    EXPECT_EQ(image.Get(0, 0), Pixel{});
}

TEST(SpriteLibrary, FileBeforePaintedAndPaintedOnce) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "td_sprite_library";
    std::filesystem::create_directories(folder / "Towers");
    ASSERT_TRUE(Image(4, 2, Pixel{0, 0, 255, 255}).SavePng((folder / "Towers" / "Laser.png").string()));

    SpriteLibrary library(folder.string());
    int paints = 0;
    auto paintRed = [&paints] {
        ++paints;
        return Image(6, 6, Pixel{255, 0, 0, 255});
    };
    library.Register("Towers/Laser", paintRed);
    library.Register("Dot", paintRed, {0.5f, 0.f}, 32.f);

    Sprite fromFile = library.Get("Towers/Laser");
    ASSERT_TRUE(fromFile.Valid());
    EXPECT_EQ(fromFile.texture->Width(), 4);
    EXPECT_EQ(fromFile.texture->Pixels().Get(1, 1).b, 255);
    EXPECT_EQ(paints, 0);

    Sprite dot = library.Get("Dot");
    ASSERT_TRUE(dot.Valid());
    EXPECT_EQ(dot.texture->Width(), 6);
    EXPECT_EQ(dot.pivot, Vec2(0.5f, 0.f));
    EXPECT_NEAR(dot.WorldSize().x, 6.f / 32.f, 1e-6f);
    EXPECT_EQ(library.Get("Dot").texture, dot.texture);
    EXPECT_EQ(paints, 1);
    std::filesystem::remove_all(folder);
}

TEST(SpriteLibrary, UnknownNameLogsOnceAndDrawsNothing) {
    Log::SetQuiet(true);
    SpriteLibrary library;
    int errors = Log::ErrorCount();
    EXPECT_FALSE(library.Get("Nowhere").Valid());
    EXPECT_FALSE(library.Get("Nowhere").Valid());
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    // A broken file falls back to the painted sprite of the same name.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "td_sprite_library_broken";
    std::filesystem::create_directories(folder);
    { FILE* f = std::fopen((folder / "Broken.png").string().c_str(), "wb"); std::fputs("not a png", f); std::fclose(f); }
    library.SetDataFolder(folder.string());
    library.Register("Broken", [] { return Image(2, 2, Pixel{1, 2, 3, 255}); });
    Sprite broken = library.Get("Broken");
    Log::SetQuiet(false);
    ASSERT_TRUE(broken.Valid());
    EXPECT_EQ(broken.texture->Width(), 2);
    std::filesystem::remove_all(folder);
}

TEST(SpriteLibrary, BuiltInsArePainted) {
    SpriteLibrary library;
    library.RegisterBuiltIns();
    for (const char* name : {"Engine/White", "Engine/Circle", "Engine/Ring", "Engine/SoftDot"}) {
        SCOPED_TRACE(name);
        Sprite s = library.Get(name);
        ASSERT_TRUE(s.Valid());
        EXPECT_NEAR(s.WorldSize().x, 1.f, 1e-6f);
    }
    const Image& ring = library.Get("Engine/Ring").texture->Pixels();
    EXPECT_EQ(ring.Get(32, 32).a, 0);
    EXPECT_EQ(ring.Get(32, 3).a, 255);
}
