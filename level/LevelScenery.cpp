/*
 * Paints a level's ground, water, trees and autumn leaves from its description and puts them into
 * the scene as sprites. Build registers a painting function for each picture under a name, then
 * creates objects that refer to the pictures by those names. The painting functions share
 * WorldSheet, which turns world units into pixels, and a palette chosen by terrain. Those with
 * random detail run it from a seed of their own through SceneryRandom, so scenery draws do not
 * disturb the game's random sequence. Sorting orders stack the result: ground at -1000, water at
 * -900, trees from -800 up.
 */
#include "level/LevelScenery.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/DataManager.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/render/Image.h"
#include "engine/render/Painter.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/Sprites.h"
#include "level/DataLevel.h"
#include "level/EngineLevel.h"
#include "level/LevelDescription.h"
#include "level/LevelGrid.h"

namespace {

// The ground reaches this far past the map's edge, so the camera never shows bare background.
constexpr float kBorder = 4;
// Shared by the tree crowns and the leaf, so that both keep the same line.
const Color kOutline{0.09f, 0.1f, 0.08f, 0.85f};

// PaletteOf fills this by position, not by field name, so moving or inserting a field shifts every
// colour after it without a compile error where the types still match.
struct Palette {
    Color ground, groundLight, groundDark;
    Color road, roadEdge, rut;
    Color shore, water, waterDeep, waterLight;
    Color crowns[3];
};

// Names are compared exactly. Any terrain other than "steppe" and "autumn", a misspelt one
// included, gets the green palette at the end.
Palette PaletteOf(const std::string& terrain) {
    if (terrain == "steppe")
        return {{0.66f, 0.62f, 0.4f},  {0.74f, 0.7f, 0.47f}, {0.55f, 0.52f, 0.33f}, {0.52f, 0.47f, 0.4f},
                {0.36f, 0.32f, 0.27f}, {0.42f, 0.38f, 0.32f}, {0.8f, 0.74f, 0.55f}, {0.26f, 0.5f, 0.6f},
                {0.16f, 0.36f, 0.48f}, {0.7f, 0.86f, 0.9f},  {{0.45f, 0.52f, 0.26f}, {0.55f, 0.55f, 0.3f}, {0.38f, 0.46f, 0.24f}}};
    if (terrain == "autumn")
        return {{0.44f, 0.48f, 0.25f}, {0.55f, 0.53f, 0.28f}, {0.36f, 0.4f, 0.21f},  {0.55f, 0.45f, 0.32f},
                {0.37f, 0.29f, 0.2f},  {0.46f, 0.37f, 0.26f}, {0.72f, 0.64f, 0.45f}, {0.2f, 0.42f, 0.52f},
                {0.12f, 0.3f, 0.42f},  {0.66f, 0.82f, 0.88f}, {{0.86f, 0.45f, 0.14f}, {0.75f, 0.22f, 0.12f}, {0.9f, 0.7f, 0.2f}}};
    return {{0.36f, 0.56f, 0.25f},  {0.45f, 0.64f, 0.3f},  {0.29f, 0.47f, 0.2f},  {0.64f, 0.54f, 0.38f},
            {0.43f, 0.35f, 0.23f},  {0.54f, 0.45f, 0.31f}, {0.8f, 0.73f, 0.52f},  {0.2f, 0.45f, 0.62f},
            {0.12f, 0.32f, 0.5f},   {0.7f, 0.87f, 0.95f},  {{0.2f, 0.45f, 0.18f}, {0.28f, 0.52f, 0.2f}, {0.16f, 0.38f, 0.17f}}};
}

Color Shade(Color c, float f) {
    return {Mathf::Clamp01(c.r * f), Mathf::Clamp01(c.g * f), Mathf::Clamp01(c.b * f), c.a};
}

// A painter over the level's ground, in world units with the origin at the map's centre, y up.
struct WorldSheet {
    float w, h, ppu;
    Painter painter;
    WorldSheet(Vec2 size, float pixelsPerUnit)
        : w(size.x), h(size.y), ppu(pixelsPerUnit),
          painter(int(std::ceil(size.x * pixelsPerUnit)), int(std::ceil(size.y * pixelsPerUnit))) {}
    // Moves the origin from the centre to the upper left corner and flips y, since picture rows
    // count downwards. On a 48 by 32 unit sheet at 32 pixels per unit, (0, 0) lands on pixel (768,
    // 512) and (-24, 16) on (0, 0).
    Vec2 P(Vec2 p) const { return {(p.x + w / 2) * ppu, (h / 2 - p.y) * ppu}; }
    float L(float v) const { return v * ppu; }
    void Circle(Vec2 c, float r, Color color) { painter.Fill(Shape::Circle(P(c), L(r)), color); }
    // Each pair of neighbouring points is filled as a line of its own, so a single point draws
    // nothing. The line is not closed: a caller that wants a ring repeats the first point at the
    // end.
    void Stroke(const std::vector<Vec2>& line, float width, Color color) {
        for (size_t i = 1; i < line.size(); ++i) painter.Fill(Shape::Line(P(line[i - 1]), P(line[i]), L(width)), color);
    }
    Shape Polygon(const std::vector<Vec2>& points) const {
        std::vector<Vec2> px;
        for (Vec2 p : points) px.push_back(P(p));
        return Shape::Polygon(px);
    }
};

// Lanes of fewer than four points are left out, so callers may read a lane's second point without
// a check. The try stands inside the loop, so one unreadable lane does not cost the road its
// others; positions in the result may therefore differ from those in road.lanes.
std::vector<std::vector<Vec2>> LanesOf(const RoadDescription& road) {
    std::vector<std::vector<Vec2>> lanes;
    for (const std::string& text : road.lanes) {
        try {
            if (auto points = DataManager::Vector2ArrayFromString(text); points && points->size() >= 4)
                lanes.push_back(*points);
        } catch (const std::exception&) {
            // A lane that does not read is refused by the level's load check; nothing to draw.
        }
    }
    return lanes;
}

// Keeps the game's random sequence as it was around the scenery's own draws.
struct SceneryRandom {
    // Member initialisers run before the constructor's body, so this holds the state from before
    // the new seed is set. The object must be a named local: a temporary would put the old state
    // back at the end of its own statement.
    Random::State saved = Random::GetState();
    explicit SceneryRandom(const std::string& seed) { Random::InitState(Random::StringToHash(seed)); }
    ~SceneryRandom() { Random::SetState(saved); }
};

// The border is added on both sides, so a 30 by 20 map gives a 38 by 28 picture. Ground and water
// both use this size and a centred pivot, which is what keeps shores and water aligned.
Vec2 PictureSize(const LevelDescription& level) {
    return level.mapSize + Vec2{kBorder * 2, kBorder * 2};
}

}  // namespace

// Paints from the bottom up: base colour, large patches, small specks, shores, then the roads with
// their ruts and pebbles. Later fills cover earlier ones, so a road crossing a shore stays
// visible.
Image LevelScenery::PaintGround(const LevelDescription& level) {
    const Palette pal = PaletteOf(level.terrain);
    const Vec2 size = PictureSize(level);
    WorldSheet sheet(size, GroundPixelsPerUnit);
    // All random details below draw from this one sequence. Adding, removing or reordering a draw
    // changes the look of everything drawn after it, in every level.
    SceneryRandom random("ground " + level.key);

    sheet.painter.Fill(Shape::RoundedRect({0, 0, sheet.L(size.x), sheet.L(size.y)}, 0), pal.ground);
    auto anywhere = [&] { return Vec2{Random::Range(-size.x / 2, size.x / 2), Random::Range(-size.y / 2, size.y / 2)}; };
    const float area = size.x * size.y;
    // One patch per five square units, so the density is the same on any map size: a 38 by 28
    // picture has an area of 1064 and gets 212 patches, and 5320 of the specks below.
    for (int i = 0; i < static_cast<int>(area / 5); ++i) {
        Color c = Random::Value() < 0.5f ? pal.groundLight : pal.groundDark;
        sheet.Circle(anywhere(), Random::Range(0.8f, 3.2f), c.WithAlpha(0.22f));
    }
    for (int i = 0; i < static_cast<int>(area * 5); ++i) {
        Color c = Random::Value() < 0.5f ? Shade(pal.groundLight, 1.1f) : Shade(pal.groundDark, 0.85f);
        sheet.Circle(anywhere(), Random::Range(0.04f, 0.11f), c.WithAlpha(0.55f));
    }

    // Shores under the water layer, so that the ground shows sand round every lake and river.
    for (const auto& polygon : level.water) {
        // The stroke is centred on the outline, so 0.55 units of sand reach outside the polygon
        // and the rest lies under the water picture. Taking the first point requires a polygon
        // that is not empty.
        std::vector<Vec2> ring = polygon;
        ring.push_back(polygon.front());
        sheet.Stroke(ring, 1.1f, pal.shore);
        sheet.painter.Fill(sheet.Polygon(polygon), pal.shore);
    }

    for (const RoadDescription& road : level.roads) {
        // Air and sea roads leave no mark on the ground.
        if (road.type != "GROUND") continue;
        auto lanes = LanesOf(road);
        if (lanes.empty()) continue;
        // The lanes share the road's width. With a width of 3 and outer lanes 1.2 apart, each lane
        // is painted 1.8 wide and together they cover 3. The distance is measured at the lanes'
        // second points only. However wide the spread, a lane keeps at least 0.8.
        float spread = lanes.size() > 1 ? Vec2::Distance(lanes.front()[1], lanes.back()[1]) : 0.f;
        float width = std::max(0.8f, road.width - spread);
        std::vector<std::vector<Vec2>> curves;
        for (const auto& lane : lanes) curves.push_back(LevelGrid::SampleLane(lane, 0.3f));
        // Each layer is painted for all lanes before the next begins. Going lane by lane would lay
        // one lane's dark edge across its neighbour's finished surface. The extra 0.4 leaves 0.2
        // of edge on either side.
        for (const auto& c : curves) sheet.Stroke(c, width + 0.4f, pal.roadEdge);
        for (const auto& c : curves) sheet.Stroke(c, width, pal.road);
        for (const auto& c : curves) sheet.Stroke(c, width * 0.55f, Shade(pal.road, 1.06f).WithAlpha(0.6f));
        // Wheel ruts along every lane.
        for (const auto& c : curves) {
            for (float side : {-0.28f, 0.28f}) {
                std::vector<Vec2> rut;
                for (size_t i = 0; i < c.size(); ++i) {
                    // The direction at a sample runs from the point before it to the point after
                    // it; at the ends the index is clamped, so the end point itself stands in for
                    // the missing neighbour. Turned a quarter left it gives the normal: a lane
                    // going right, (1, 0), has the normal (0, 1).
                    Vec2 d = c[std::min(i + 1, c.size() - 1)] - c[i > 0 ? i - 1 : 0];
                    Vec2 n = Vec2{-d.y, d.x}.Normalized();
                    rut.push_back(c[i] + n * side);
                }
                sheet.Stroke(rut, 0.09f, pal.rut.WithAlpha(0.45f));
            }
        }
        // Pebbles on the road's edge.
        for (const auto& c : curves)
            for (size_t i = 0; i < c.size(); i += 3) {
                Vec2 d = c[std::min(i + 1, c.size() - 1)] - c[i > 0 ? i - 1 : 0];
                Vec2 n = Vec2{-d.y, d.x}.Normalized();
                float side = Random::Value() < 0.5f ? -1.f : 1.f;
                // Pebbles lie 0.05 to 0.25 outside the surface, while the edge band ends at 0.2,
                // so they break up its outer line. For a width of 1.8 that is 0.95 to 1.15 from
                // the lane, with the band ending at 1.1.
                sheet.Circle(c[i] + n * side * (width * 0.5f + Random::Range(0.05f, 0.25f)), Random::Range(0.05f, 0.1f),
                             Shade(pal.roadEdge, 0.8f).WithAlpha(0.7f));
            }
    }
    return sheet.painter.Finish();
}

// Paints only inside the water polygons, on a sheet of the same size as the ground's. The plain
// form is a flat fill without gradient, ripples or foam, and makes no random draws.
Image LevelScenery::PaintWater(const LevelDescription& level, bool plain) {
    const Palette pal = PaletteOf(level.terrain);
    const Vec2 size = PictureSize(level);
    WorldSheet sheet(size, GroundPixelsPerUnit);
    SceneryRandom random("water " + level.key);
    for (const auto& polygon : level.water) {
        Shape shape = sheet.Polygon(polygon);
        if (plain) {
            sheet.painter.Fill(shape, pal.water);
            continue;
        }
        // The bounding box serves twice: its upper left and lower right corners span the gradient,
        // and ripple positions are drawn from it.
        Vec2 lo = polygon.front(), hi = polygon.front();
        for (Vec2 p : polygon) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        sheet.painter.Fill(shape, Paint::Linear(sheet.P({lo.x, hi.y}), sheet.P({hi.x, lo.y}), pal.water, pal.waterDeep));
        // Ripples: short light strokes, only where they lie wholly in the water.
        int ripples = static_cast<int>((hi.x - lo.x) * (hi.y - lo.y) * 0.8f);
        // The count is of attempts, not of ripples drawn: a 10 by 6 box gives 48, and those with
        // an end outside the polygon are dropped. A lake that fills little of its box thus gets
        // fewer ripples.
        for (int i = 0; i < ripples; ++i) {
            Vec2 c{Random::Range(lo.x, hi.x), Random::Range(lo.y, hi.y)};
            float len = Random::Range(0.3f, 0.9f);
            Vec2 a = c - Vec2{len / 2, 0}, b = c + Vec2{len / 2, 0};
            if (!LevelGrid::InsidePolygon(polygon, a) || !LevelGrid::InsidePolygon(polygon, b)) continue;
            sheet.painter.Fill(Shape::Line(sheet.P(a), sheet.P(b), sheet.L(0.07f)), pal.waterLight.WithAlpha(0.35f));
        }
        std::vector<Vec2> ring = polygon;
        ring.push_back(polygon.front());
        // The light rim goes on last, so neither the gradient nor a ripple covers it.
        sheet.Stroke(ring, 0.14f, Color(1, 1, 1, 0.45f));
    }
    return sheet.painter.Finish();
}

// Builds a crown from overlapping circles in three passes: shadows, outlines, then shaded fills.
// The crown is about one unit in radius, so that Build can scale the sprite by the tree's own
// radius.
Image LevelScenery::PaintTree(const std::string& terrain, int n, Vec2 shadow) {
    const Palette pal = PaletteOf(terrain);
    // Must equal the pixels per unit that Build registers the tree sprites with, or the trees come
    // out at the wrong size.
    constexpr float ppu = 48;
    const Vec2 size{3.2f, 3.2f};
    WorldSheet sheet(size, ppu);
    // The seed holds the terrain and the kind but not the level, so a kind has the same crown
    // shape in all levels of one terrain.
    SceneryRandom random("tree " + terrain + std::to_string(n));
    struct Blob {
        Vec2 c;
        float r;
    };
    std::vector<Blob> blobs{{{0, 0}, 0.82f}};
    int extra = 3 + n;
    for (int i = 0; i < extra; ++i) {
        float a = Random::Range(0.f, 6.2831853f);
        // The farthest a circle can reach is 0.5 + 0.62 = 1.12 units from the centre. The sheet
        // extends 1.6, which leaves 0.48 for the shadow and the outline.
        blobs.push_back({Vec2{std::cos(a), std::sin(a)} * Random::Range(0.3f, 0.5f), Random::Range(0.42f, 0.62f)});
    }
    Vec2 offset = shadow * 4.f;
    for (const Blob& b : blobs) sheet.Circle(b.c + offset, b.r, Color(0.05f, 0.08f, 0.04f, 0.32f));
    Color crown = pal.crowns[n % 3];
    // All outlines come before any fill. The fills then cover the lines inside the crown, and only
    // the outer rim is left.
    for (const Blob& b : blobs) {
        Shape s = Shape::Circle(sheet.P(b.c), sheet.L(b.r));
        sheet.painter.Outline(s, 1.6f, kOutline);
    }
    for (const Blob& b : blobs) {
        // The light centre sits up and to the left in each circle. The opposite rim is about 1.5
        // radii away from it, beyond the gradient's 1.4, so the lower right edge reaches the
        // darkest shade.
        Vec2 light = b.c + Vec2{-b.r * 0.35f, b.r * 0.35f};
        sheet.painter.Fill(Shape::Circle(sheet.P(b.c), sheet.L(b.r)),
                           Paint::Radial(sheet.P(light), sheet.L(b.r * 1.4f), Shade(crown, 1.25f), Shade(crown, 0.72f)));
    }
    // The ranges centre on (-0.1, 0.2), so the light flecks gather on the lit side.
    for (int i = 0; i < 10; ++i) {
        Vec2 p{Random::Range(-0.7f, 0.5f), Random::Range(-0.4f, 0.8f)};
        sheet.Circle(p, Random::Range(0.06f, 0.12f), Shade(crown, 1.4f).WithAlpha(0.5f));
    }
    return sheet.painter.Finish();
}

// Works directly in pixels, with y pointing down, and draws nothing at random, so it needs neither
// a WorldSheet nor a seed.
Image LevelScenery::PaintLeaf() {
    Painter p(32, 32);
    Shape leaf = Shape::Polygon({{16, 2}, {24, 10}, {26, 18}, {16, 30}, {6, 18}, {8, 10}});
    p.Fill(leaf, Paint::Linear({8, 4}, {24, 28}, Color(1, 0.8f, 0.3f, 1), Color(0.8f, 0.3f, 0.08f, 1)));
    p.Outline(leaf, 1.2f, kOutline);
    p.Fill(Shape::Line({16, 6}, {16, 27}, 1.2f), Color(0.5f, 0.22f, 0.06f, 0.8f));
    return p.Finish();
}

void LevelScenery::Build(const LevelDescription& level, DataLevel& data) {
    SpriteLibrary& library = Sprites::Library();
    // The painters hold copies because the library may call them after Build has returned, when
    // the caller's description may be gone.
    const LevelDescription copy = level;
    library.Register(GroundSprite(level.key), [copy] { return PaintGround(copy); }, {0.5f, 0.5f}, GroundPixelsPerUnit);
    library.Register(WaterSprite(level.key), [copy] { return PaintWater(copy, false); }, {0.5f, 0.5f},
                     GroundPixelsPerUnit);
    library.Register(PlainWaterSprite(level.key), [copy] { return PaintWater(copy, true); }, {0.5f, 0.5f},
                     GroundPixelsPerUnit);
    for (int n = 0; n < TreeKinds; ++n) {
        Vec2 shadow = level.shadow;
        std::string terrain = level.terrain;
        library.Register(TreeSprite(level.terrain, n), [terrain, n, shadow] { return PaintTree(terrain, n, shadow); },
                         {0.5f, 0.5f}, 48);
    }

    GameObject* ground = GameObject::Create("Ground");
    auto* groundRenderer = ground->AddComponent<SpriteRenderer>();
    groundRenderer->SetSprite(GroundSprite(level.key));
    groundRenderer->SetSortingLayerName(SortingLayers::Default);
    groundRenderer->sortingOrder = -1000;

    // A level without water gets no water object, and the two water fields of the level data stay
    // as they were.
    if (!level.water.empty()) {
        GameObject* water = GameObject::Create("Water");
        auto* waterRenderer = water->AddComponent<SpriteRenderer>();
        waterRenderer->SetSprite(WaterSprite(level.key));
        waterRenderer->SetSortingLayerName(SortingLayers::Default);
        waterRenderer->sortingOrder = -900;
        data.SpriteWater = waterRenderer;
        data.SpriteDefault = PlainWaterSprite(level.key);
    }

    // The parent is created even for an empty tree list, so SpriteTrees is set for every level.
    GameObject* trees = GameObject::Create("Trees");
    int i = 0;
    for (const TreeDescription& t : level.trees) {
        GameObject* tree = GameObject::Create("Tree " + std::to_string(++i), &trees->transform());
        tree->transform().SetPosition(t.position);
        tree->transform().SetLocalScale({t.radius, t.radius});
        auto* r = tree->AddComponent<SpriteRenderer>();
        // The counter was already raised for the name, so the first tree takes kind 1, the second
        // 2, the third 0, and so on round.
        r->SetSprite(TreeSprite(level.terrain, i % TreeKinds));
        r->SetSortingLayerName(SortingLayers::Default);
        // Smaller trees below larger ones, all over the ground and the water.
        r->sortingOrder = -800 + static_cast<int>(t.radius * 100);
    }
    data.SpriteTrees = trees;

    // Autumn leaves drift down over the map on the wind.
    if (level.terrain == "autumn") {
        library.Register("level_leaf", PaintLeaf, {0.5f, 0.5f}, 100);
        GameObject* leaves = GameObject::Create("Leaves");
        // The emitter sits one unit above the map's top edge, so leaves appear outside the map and
        // drift into it.
        leaves->transform().SetPosition({0, level.mapSize.y * 0.5f + 1});
        leaves->transform().SetAngle(180);
        auto* ps = leaves->AddComponent<ParticleSystem>();
        ps->SetSortingLayerName(SortingLayers::Air);
        ps->sortingOrder = 1000;
        ps->main.startLifetime = MinMaxCurve(16, 24);
        ps->main.startSpeed = MinMaxCurve(0.8f, 1.4f);
        ps->main.startSize = MinMaxCurve(0.22f, 0.34f);
        ps->main.startRotation = MinMaxCurve(0, 360);
        ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
        // At 2.5 leaves a second and at most 24 seconds of life, about 60 are alive at once, so
        // the cap is not reached. Raising the rate or the lifetime much further would run into it.
        ps->main.maxParticles = 120;
        ps->emission.rateOverTime = MinMaxCurve(2.5f);
        ps->shape.shapeType = ParticleSystem::ShapeType::Edge;
        ps->shape.radius = level.mapSize.x * 0.6f;
        ps->forceOverLifetime.enabled = true;
        ps->forceOverLifetime.force = {0.08f, 0};
        ps->rotationOverLifetime.enabled = true;
        ps->rotationOverLifetime.angularVelocity = MinMaxCurve(-90, 90);
        ps->look.spriteName = "level_leaf";
        data.LeavesObjectsList.push_back(ps);
    }
}

void LevelScenery::BuildSideBars(EngineLevel& engine, Vec2 mapSize) {
    // Four pixels at four per unit make a picture one unit across, so a bar's scale below is
    // directly its size in world units.
    Sprites::Library().Register("level_side_bar", [] {
        Painter p(4, 4);
        p.Fill(Shape::RoundedRect({0, 0, 4, 4}, 0), Color::Black());
        return p.Finish();
    }, {0.5f, 0.5f}, 4);
    // Each bar is as wide as the map beside its edge and three map heights tall, over everything
    // drawn in the world.
    for (float side : {-1.f, 1.f}) {
        GameObject* bar = GameObject::Create(side < 0 ? "LineBlackLeft" : "LineBlackRight");
        // The bar's centre lies one map width from the middle, which puts its inner side on the
        // map's edge: for a width of 30 the left bar covers -45 to -15. When shown, it also hides
        // the ground's border strip.
        bar->transform().SetPosition({side * mapSize.x, 0});
        bar->transform().SetLocalScale({mapSize.x, mapSize.y * 3});
        auto* renderer = bar->AddComponent<SpriteRenderer>();
        renderer->SetSprite("level_side_bar");
        renderer->SetSortingLayerName(SortingLayers::Air);
        renderer->sortingOrder = 30000;
        bar->SetActive(false);
        (side < 0 ? engine.hud.LineBlackLeft : engine.hud.LineBlackRight) = bar;
    }
}
