/*
 * Checks the geometry that turns outlines and lines into triangles, then draws some of it.
 * Triangulator and PolylineMesh give indices into a list of points or vertices, and these tests
 * measure the result by area, winding, width and texture coordinates instead of comparing exact
 * triangles, so another valid cut would pass too. The drawing tests render into an offscreen
 * device and read single pixels back after the frame has ended.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/render/PolylineMesh.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Shape.h"
#include "engine/render/Triangulator.h"

namespace {

// Adds up half the absolute cross product of every triangle: (0,0), (2,0), (2,2) gives 4 / 2 = 2.
// The sign is dropped, so winding does not matter here, and overlapping triangles make the sum too
// large instead of cancelling out.
float TrianglesArea(std::span<const Vec2> points, const std::vector<int>& indices) {
    float area = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vec2 a = points[indices[i]], b = points[indices[i + 1]], c = points[indices[i + 2]];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    return area;
}

}  // namespace

TEST(Triangulator, CutsConvexAndConcaveOutlines) {
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
        float area;
    };
    // The areas are worked out by hand: the U is a 3 by 3 square less a 1 by 2 notch, 9 - 2 = 7;
    // the arrow is a triangle of 8 less a dent of 2. The last outline repeats a corner and ends on
    // its first point.
    const Case cases[] = {
        {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4},
        {"square clockwise", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 4},
        {"U", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 7},
        {"arrow", {{0, 0}, {4, 2}, {0, 4}, {1, 2}}, 6},
        {"with a straight corner and a repeat", {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> indices = Triangulator::Triangulate(c.outline);
        ASSERT_EQ(indices.size() % 3, 0u);
        ASSERT_FALSE(indices.empty());
        EXPECT_NEAR(TrianglesArea(c.outline, indices), c.area, 1e-4f);
        // Every triangle lies inside the outline and keeps its winding.
        Shape shape = Shape::Polygon(c.outline);
        // Twice the signed area; only its sign is used, which tells which way round the outline
        // runs.
        float winding = Triangulator::DoubleArea(c.outline);
        for (size_t i = 0; i < indices.size(); i += 3) {
            Vec2 a = c.outline[indices[i]], b = c.outline[indices[i + 1]], d = c.outline[indices[i + 2]];
            // The total area alone could hide a triangle in the wrong place. In the U, one made of
            // (1,3), (2,3) and (1,1) has its centre inside the notch, where the signed distance is
            // positive.
            Vec2 centre = (a + b + d) / 3;
            EXPECT_LT(shape.SignedDistance(centre), 0) << "triangle " << i / 3;
            float turn = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
            // The product is positive only if both turn the same way. It also rejects flat
            // triangles, whose turn is 0, such as one cut from the straight corner.
            EXPECT_GT(turn * winding, 0) << "triangle " << i / 3;
        }
    }
}

// No points, too few points, points on one line and a corner that is not a number all yield an
// empty list.
TEST(Triangulator, DegenerateOutlinesGiveNothing) {
    EXPECT_TRUE(Triangulator::Triangulate(std::vector<Vec2>{}).empty());
    EXPECT_TRUE(Triangulator::Triangulate(std::vector<Vec2>{{0, 0}, {1, 1}}).empty());
    EXPECT_TRUE(Triangulator::Triangulate(std::vector<Vec2>{{0, 0}, {1, 1}, {2, 2}}).empty());
    EXPECT_TRUE(Triangulator::Triangulate(std::vector<Vec2>{{0, 0}, {1, 0}, {NAN, 1}}).empty());
}

TEST(PolylineMesh, StripFollowsThePointsWithTheirWidthsAndColours) {
    std::vector<PolylinePoint> points = {{{0, 0}, 2, Color::Red()}, {{10, 0}, 4, Color::Green()}, {{10, 10}, 2, Color::White()}};
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    // One mesh for all the lines below: what it keeps from one line must not reach the next.
    PolylineMesh mesh;
    mesh.Build(points, false, vertices, indices);
    // Two vertices per point make 6, and two triangles for each of the two segments make 12
    // indices.
    ASSERT_EQ(vertices.size(), 6u);
    ASSERT_EQ(indices.size(), 12u);
    // The first pair stands across the first segment, one width apart.
    EXPECT_NEAR(Vec2::Distance(vertices[0].position, vertices[1].position), 2, 1e-4f);
    EXPECT_NEAR(vertices[0].position.x, 0, 1e-4f);
    EXPECT_EQ(vertices[0].color, Color::Red());
    // The corner is mitred: its pair lies on the diagonal, sqrt(2) half widths out.
    EXPECT_NEAR(Vec2::Distance(vertices[2].position, {10, 0}), 2 * std::sqrt(2.f), 1e-3f);
    EXPECT_EQ(vertices[3].color, Color::Green());
    // The u coordinate runs from 0 to 1 along the length: the corner lies 10 of 20 units in, so it
    // has 0.5. The v coordinate runs across, with 1 at the second vertex of a pair.
    EXPECT_NEAR(vertices[4].uv.x, 1, 1e-6f);
    EXPECT_NEAR(vertices[2].uv.x, 0.5f, 1e-6f);
    EXPECT_EQ(vertices[5].uv.y, 1);

    // A closed line comes back to its first pair; repeated points and a single point give nothing new.
    vertices.clear();
    indices.clear();
    mesh.Build(std::vector<PolylinePoint>{{{0, 0}, 1, {}}, {{5, 0}, 1, {}}, {{5, 5}, 1, {}}}, true, vertices, indices);
    // Three points and the repeated first pair make four pairs, so vertex 6 opens the closing
    // pair.
    EXPECT_EQ(vertices.size(), 8u);
    EXPECT_EQ(vertices.front().position, vertices[6].position);
    vertices.clear();
    indices.clear();
    // Both points coincide, so there is no segment and no direction to set a width across.
    mesh.Build(std::vector<PolylinePoint>{{{1, 1}, 1, {}}, {{1, 1}, 1, {}}}, false, vertices, indices);
    EXPECT_TRUE(vertices.empty());
}

TEST(PolylineMesh, DrawnLineCoversItsPath) {
    auto device = RenderDevice::CreateOffscreen(100, 100);
    ASSERT_TRUE(device);
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    PolylineMesh().Build(std::vector<PolylinePoint>{{{10, 50}, 6, Color::Red()}, {{90, 50}, 6, Color::Red()}}, false,
                         vertices, indices);
    device->BeginFrame(Color::Black());
    device->DrawTriangles(nullptr, vertices, indices);
    device->EndFrame();
    Image frame = device->ReadLastFrame();
    // The line is 6 wide around row 50 and so covers rows 47 to 53: row 48 is red and row 45 is
    // not. Column 5 lies before its start at 10.
    EXPECT_EQ(frame.At(50, 50).r, 255);
    EXPECT_EQ(frame.At(50, 48).r, 255);
    EXPECT_EQ(frame.At(50, 45).r, 0);
    EXPECT_EQ(frame.At(5, 50).r, 0);
}

TEST(RenderDevice, TiledQuadRepeatsAndScrolls) {
    // Texture: left half red, right half green; two repeats across 80 pixels.
    Image image(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) image.At(x, y) = x < 8 ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 255};
    auto texture = Texture::Create(image);
    auto device = RenderDevice::CreateOffscreen(100, 20);
    ASSERT_TRUE(device);
    Quad quad;
    quad.position = {10, 10};
    // The pivot in the middle of the left edge puts that edge at the position, so the quad spans
    // columns 10 to 90 and rows 5 to 15.
    quad.pivot = {0, 0.5f};
    quad.size = {80, 10};
    struct Case { float offset; bool redFirst; };
    // Offsets count in whole textures: 0 and 3 look the same, while 0.5, 1.5 and -0.5 each shift
    // by half a texture and swap the colours.
    for (Case c : {Case{0, true}, Case{0.5f, false}, Case{1.5f, false}, Case{-0.5f, false}, Case{3, true}}) {
        SCOPED_TRACE(c.offset);
        device->BeginFrame(Color::Black());
        device->DrawTiledQuad(texture.get(), quad, {2, 1}, {c.offset, 0});
        device->EndFrame();
        Image frame = device->ReadLastFrame();
        // Quarter points of the quad: 20, 40, 60, 80 pixels from its left end, sampled mid-piece.
        for (int k = 0; k < 4; ++k) {
            // Two repeats over 80 pixels make four pieces of 20, and columns 20, 40, 60 and 80 of
            // the frame are their centres, away from the blended edges.
            Pixel p = frame.At(10 + 10 + 20 * k, 10);
            bool red = (k % 2 == 0) == c.redFirst;
            EXPECT_EQ(p.r, red ? 255 : 0) << "piece " << k;
            EXPECT_EQ(p.g, red ? 0 : 255) << "piece " << k;
        }
        EXPECT_EQ(frame.At(5, 10).r + frame.At(5, 10).g, 0);
    }
}
