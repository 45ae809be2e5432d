/*
 * Decides where towers may stand, by painting everything forbidden into a map of cells and packing
 * the remainder into a bit string. Build blocks the edge band, then water with its shore, then
 * ground roads with their margin, and stores one bit per cell that stayed free; IsBuildable later
 * turns a world position into the same cell index and reads that bit. IsOpenGround answers a
 * similar question straight from the level description, for a clearance the caller chooses, and
 * needs no baked grid. Both measure against the same sampled lane curves and polygon helpers, and
 * nothing is kept between calls.
 */
#include "level/LevelGrid.h"

#include <algorithm>
#include <cmath>

#include "core/DataManager.h"
#include "level/LevelDescription.h"
#include "level/PathLevel.h"

namespace {

// Towers keep this far from a road's edge and from the shore.
constexpr float kRoadMargin = 0.25f;
// In world units: at 16 cells per unit, 0.3 is just under five cells.
constexpr float kShoreMargin = 0.3f;

// Projects p onto the line through a and b and clamps the result to the segment, so beyond an end
// the distance is to that end. Two equal points give a zero length; t then stays 0 and the
// distance is to a, without dividing by zero.
float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.SqrLength();
    float t = len2 > 0 ? std::clamp(Vec2::Dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return Vec2::Distance(p, a + ab * t);
}

// The grid's cell (0, 0) lies at the map's lower-left corner, where the placement test counts
// its cells from: x and y = (position + map size / 2) x 16.
Vec2 CellCentre(Vec2 origin, int col, int row) {
    // The half cell moves from the corner to the middle: cells are 0.0625 wide, so cell 0 is
    // centred 0.03125 from the origin.
    return {origin.x + (static_cast<float>(col) + 0.5f) / LevelGrid::CellsPerUnit,
            origin.y + (static_cast<float>(row) + 0.5f) / LevelGrid::CellsPerUnit};
}

// Calls mark(col, row) for every cell whose centre lies in the box, clipped to the grid.
template <class F>
void ForCellsIn(Vec2 origin, Vec2 lo, Vec2 hi, F&& mark) {
    // Floor and ceil round outward, so cells slightly outside the box are visited too and callers
    // still need their own exact test. A box wholly off the grid leaves the first index above the
    // last, and mark is not called.
    int c0 = std::max(0, static_cast<int>(std::floor((lo.x - origin.x) * LevelGrid::CellsPerUnit)));
    int r0 = std::max(0, static_cast<int>(std::floor((lo.y - origin.y) * LevelGrid::CellsPerUnit)));
    int c1 = std::min(LevelGrid::Cells - 1, static_cast<int>(std::ceil((hi.x - origin.x) * LevelGrid::CellsPerUnit)));
    int r1 = std::min(LevelGrid::Cells - 1, static_cast<int>(std::ceil((hi.y - origin.y) * LevelGrid::CellsPerUnit)));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) mark(c, r);
}

}  // namespace

// Counts the edges crossed by a ray going right from p; an odd count means inside. In the square
// (0,0) to (4,4), the point (1,2) crosses just the edge at x = 4. An empty polygon gives false.
bool LevelGrid::InsidePolygon(const std::vector<Vec2>& polygon, Vec2 p) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[j];
        // The first test is true just when the edge's ends lie on different sides of p.y, which
        // also keeps the divisor from being zero. Having > on both ends makes a vertex at exactly
        // p.y count consistently for its two edges.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Fewer than four points give no curve, so callers that loop over its segments simply do nothing.
std::vector<Vec2> LevelGrid::SampleLane(const std::vector<Vec2>& lane, float step) {
    std::vector<Vec2> points;
    if (lane.size() < 4) return points;
    float length = PathLevel::PolylineLength(lane);
    // A length of 10 with step 0.25 gives 40 intervals and 41 points. Short lanes still get 8
    // intervals, and the 0.01 floor guards against a zero or negative step.
    int samples = std::max(8, static_cast<int>(length / std::max(step, 0.01f)));
    for (int i = 0; i <= samples; ++i)
        points.push_back(PathLevel::CatmullRomPoint(lane, static_cast<float>(i) / static_cast<float>(samples)));
    return points;
}

std::string LevelGrid::Build(const LevelDescription& level) {
    std::vector<unsigned char> blocked(static_cast<size_t>(Cells) * Cells, 0);
    auto block = [&](int c, int r) { blocked[static_cast<size_t>(c) + static_cast<size_t>(r) * Cells] = 1; };
    // The map is centred on the world's origin, so minus half its size is the lower-left corner.
    const Vec2 origin = level.mapSize * -0.5f;

    // The grid spans 64 units whatever the map's size, so this pass also blocks cells beyond a
    // smaller map. With a width of 40 and an edge of 1, centres past 19 on either side are
    // blocked.
    const float halfW = level.mapSize.x * 0.5f - level.edge;
    const float halfH = level.mapSize.y * 0.5f - level.edge;
    for (int r = 0; r < Cells; ++r)
        for (int c = 0; c < Cells; ++c) {
            Vec2 p = CellCentre(origin, c, r);
            if (std::fabs(p.x) > halfW || std::fabs(p.y) > halfH) block(c, r);
        }

    for (const auto& polygon : level.water) {
        Vec2 lo = polygon.front(), hi = polygon.front();
        for (Vec2 p : polygon) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        Vec2 m{kShoreMargin, kShoreMargin};
        // The box is grown by the margin because shore cells lie outside the polygon's own bounds.
        ForCellsIn(origin, lo - m, hi + m, [&](int c, int r) {
            Vec2 p = CellCentre(origin, c, r);
            bool near = InsidePolygon(polygon, p);
            // The modulo joins the last point back to the first, so the closing edge has a shore
            // as well.
            for (size_t i = 0; !near && i < polygon.size(); ++i)
                near = DistanceToSegment(p, polygon[i], polygon[(i + 1) % polygon.size()]) < kShoreMargin;
            if (near) block(c, r);
        });
    }

    for (const RoadDescription& road : level.roads) {
        if (road.type != "GROUND") continue;
        // Measured from the lane's centre line: a road 2 wide blocks cells within 1.25 of it.
        float reach = road.width * 0.5f + kRoadMargin;
        for (const std::string& laneText : road.lanes) {
            std::vector<Vec2> lane;
            try {
                // A lane text that throws is skipped and the others still count; one that yields
                // no value leaves the lane empty and blocks nothing.
                if (auto points = DataManager::Vector2ArrayFromString(laneText)) lane = std::move(*points);
            } catch (const std::exception&) {
                continue;
            }
            std::vector<Vec2> curve = SampleLane(lane, 0.25f);
            for (size_t i = 1; i < curve.size(); ++i) {
                Vec2 a = curve[i - 1], b = curve[i];
                Vec2 lo{std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach};
                Vec2 hi{std::max(a.x, b.x) + reach, std::max(a.y, b.y) + reach};
                ForCellsIn(origin, lo, hi, [&](int c, int r) {
                    if (DistanceToSegment(CellCentre(origin, c, r), a, b) < reach) block(c, r);
                });
            }
        }
    }

    std::string grid(Bytes, '\0');
    // Cell (3, 2) has index 2 x 1024 + 3 = 2051, so it is bit 3 of byte 256. IsBuildable must use
    // this same row order and bit order.
    for (size_t i = 0; i < blocked.size(); ++i)
        if (!blocked[i]) grid[i / 8] = static_cast<char>(static_cast<unsigned char>(grid[i / 8]) | (1u << (i % 8)));
    return grid;
}

bool LevelGrid::IsOpenGround(const LevelDescription& level, Vec2 p, float clearance) {
    // The map's full half size is used here; the level's edge band plays no part.
    if (std::fabs(p.x) > level.mapSize.x * 0.5f - clearance || std::fabs(p.y) > level.mapSize.y * 0.5f - clearance)
        return false;
    for (const auto& polygon : level.water) {
        if (InsidePolygon(polygon, p)) return false;
        for (size_t i = 0; i < polygon.size(); ++i)
            if (DistanceToSegment(p, polygon[i], polygon[(i + 1) % polygon.size()]) < clearance) return false;
    }
    for (const RoadDescription& road : level.roads) {
        // Roads of any type but AIR count here, while Build blocks cells for GROUND roads.
        if (road.type == "AIR") continue;
        for (const std::string& laneText : road.lanes) {
            std::vector<Vec2> lane;
            try {
                if (auto points = DataManager::Vector2ArrayFromString(laneText)) lane = std::move(*points);
            } catch (const std::exception&) {
                continue;
            }
            std::vector<Vec2> curve = SampleLane(lane, 0.5f);
            for (size_t i = 1; i < curve.size(); ++i)
                if (DistanceToSegment(p, curve[i - 1], curve[i]) < road.width * 0.5f + clearance) return false;
        }
    }
    return true;
}

bool LevelGrid::IsBuildable(const std::string& grid, Vec2 position, Vec2 mapSize) {
    // mapSize must be the one the grid was built with, or the cells shift. On a map 40 wide, x = 0
    // falls in column 320.
    float cx = (position.x + mapSize.x * 0.5f) * CellsPerUnit;
    float cy = (position.y + mapSize.y * 0.5f) * CellsPerUnit;
    // Tested before the conversion to int, which would turn -0.5 into cell 0.
    if (cx < 0 || cy < 0 || cx >= Cells || cy >= Cells) return false;
    long long i = static_cast<long long>(static_cast<int>(cx)) + static_cast<long long>(static_cast<int>(cy)) * Cells;
    // A grid string too short to hold the cell, such as an empty one, reads as not buildable.
    if (i < 0 || static_cast<size_t>(i / 8) >= grid.size()) return false;
    return (static_cast<unsigned char>(grid[static_cast<size_t>(i / 8)]) >> (i % 8)) & 1u;
}
