/*
 * Runs a small battle map by itself: tanks on a road, ships at sea, circling planes, towers that
 * burn tanks and a shell that keeps hitting the water. RegisterDemoScene registers the pictures,
 * then gives the scene manager a callback that builds everything. The Build functions create
 * objects, attach the components and fill in their public fields; from then on the components act
 * in their own Start and update methods. Towers find tanks by the tag "Tank", while the parts of
 * the blast keep together through a shared cycle and delay. Angles are in degrees, with 0 pointing
 * up.
 */
#include "app/developer/DemoScene.h"

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/developer/DemoInterface.h"
#include "app/developer/DemoSprites.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/SortingLayers.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameMixer.h"
#include "engine/scene/LineRenderer.h"
#include "engine/scene/Material.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/TrailRenderer.h"
#include "engine/ui/EventSystem.h"

namespace {

// The heading of a sprite drawn pointing up that travels along `direction`.
float Heading(Vec2 direction) { return std::atan2(direction.y, direction.x) * Mathf::Rad2Deg - 90; }

// A smooth curve through the points (Catmull-Rom), `steps` points per stretch.
std::vector<Vec2> Smooth(const std::vector<Vec2>& points, int steps) {
    // Needs at least one point, since the last one is read at the end. For n points the result has
    // (n - 1) * steps + 1: the 11 points of Island at 6 steps become 61.
    std::vector<Vec2> out;
    size_t n = points.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        // The stretch runs from p1 to p2, while p0 and p3 only shape its bend. At the two ends of
        // the list the missing neighbour is replaced by the stretch's own end point, so no index
        // leaves the list.
        Vec2 p0 = points[i > 0 ? i - 1 : i], p1 = points[i], p2 = points[i + 1], p3 = points[i + 2 < n ? i + 2 : i + 1];
        for (int s = 0; s < steps; ++s) {
            // t stays below 1, because t = 1 would give p2, which the next stretch adds as its own
            // first point. At t = 0 the formula gives p1 * 2 * 0.5, so the curve passes through
            // the given points.
            float t = float(s) / steps, t2 = t * t, t3 = t2 * t;
            out.push_back((p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
                          0.5f);
        }
    }
    // No stretch reaches the final point, so it is added here.
    out.push_back(points.back());
    return out;
}

// Walks a path at a steady speed in fixed steps, facing the way it goes; at the end it starts
// over (its trail, if any, forgotten so no streak crosses the map).
class PathWalker : public Component {
public:
    // Set this before the first placing: its length is measured once and later changes to the
    // points do not update it.
    std::vector<Vec2> path;
    float speed = 1;
    // World units travelled along the path. It may be preset, so that walkers on one path start
    // apart.
    float distance = 0;

    // The first placing also measures length_, which FixedUpdate needs to know where the path
    // ends.
    void Start() override { Place(); }
    void FixedUpdate() override {
        distance += speed * Time::deltaTime();
        if (distance > length_) {
            // Subtracting keeps the overshoot: on a path of 20 units, 20.01 becomes 0.01, so the
            // pace has no hitch at the seam.
            distance -= length_;
            if (auto* trail = GetComponent<TrailRenderer>()) trail->Clear();
        }
        Place();
    }
    void DumpState(nlohmann::json& fields) const override { fields["distance"] = distance; }

private:
    void Place() {
        // With fewer than two points there is no direction to face, so the object stays where it
        // was put.
        if (path.size() < 2) return;
        if (length_ <= 0)
            for (size_t i = 1; i < path.size(); ++i) length_ += Vec2::Distance(path[i - 1], path[i]);
        // Spends the distance segment by segment. With segments of 2 and 3 units and a distance of
        // 2.5, the first uses up 2 and the walker stands 0.5 into the second.
        float left = distance;
        for (size_t i = 1; i < path.size(); ++i) {
            Vec2 a = path[i - 1], b = path[i];
            float d = Vec2::Distance(a, b);
            // The last segment takes whatever is left, so rounding in the summed lengths cannot
            // leave the walker unplaced; Clamp01 then holds it at the end point.
            if (left <= d || i + 1 == path.size()) {
                // Two equal points in a row give a length of 0, and using a avoids dividing by it.
                Vec2 at = d > 0 ? Vec2::Lerp(a, b, Mathf::Clamp01(left / d)) : a;
                // Turn smoothly rather than snapping at each corner of the path.
                float target = Heading(b - a);
                float turned = Mathf::MoveTowardsAngle(transform().angle(), target, 360 * Time::deltaTime());
                // The first placing takes the path's heading at once; later ones turn at most 360
                // degrees a second, which is 7.2 degrees in a step of 0.02 seconds.
                transform().SetPositionAndAngle(at, started_ ? turned : target);
                started_ = true;
                return;
            }
            left -= d;
        }
    }
    // Total length of the path; 0 means it has not been measured yet.
    float length_ = 0;
    bool started_ = false;
};

// Flies round a circle, banking into the turn.
class Orbiter : public Component {
public:
    Vec2 centre;
    float radius = 3;
    // Positive goes counterclockwise, negative clockwise. At 30 a full round takes 12 seconds.
    float degreesPerSecond = 30;
    float angle = 0;

    void Start() override { Place(); }
    void FixedUpdate() override {
        angle += degreesPerSecond * Time::deltaTime();
        Place();
    }
    void DumpState(nlohmann::json& fields) const override { fields["orbitAngle"] = angle; }

private:
    void Place() {
        Vec2 offset = Vec2{radius, 0}.Rotated(angle);
        // The offset turned by a quarter gives the direction of flight, reversed for clockwise
        // flight so the nose still leads. At angle 0 and radius 3 the offset is {3, 0}: a positive
        // speed gives {0, 3}, which is heading 0, and a negative one {0, -3}, heading -180. Its
        // length does not matter to Heading.
        Vec2 along = Vec2{-offset.y, offset.x} * (degreesPerSecond >= 0 ? 1.f : -1.f);
        transform().SetPositionAndAngle(centre + offset, Heading(along));
    }
};

// Keeps a shadow under a flying object, cast the same way whatever way it turns.
class ShadowFollower : public Component {
public:
    Ref<GameObject> caster;
    Vec2 offset{0.45f, -0.55f};
    void LateUpdate() override {
        // The offset is added along the world's axes and is not turned with the caster: one at {1,
        // 2} has its shadow at {1.45, 1.45} whichever way it points. If the caster is gone, the
        // shadow stays where it was.
        if (GameObject* c = caster.Get()) transform().SetPositionAndAngle(c->transform().position() + offset, c->transform().angle());
    }
};

// Scrolls a material's texture, so the sea moves.
class TextureScroller : public Component {
public:
    // Shared with the renderer that draws it, so a change to the offset here moves the picture
    // there.
    std::shared_ptr<Material> material;
    Vec2 repeatsPerSecond{0.05f, 0.02f};
    void Update() override {
        if (!material) return;
        Vec2& o = material->mainTextureOffset;
        o += repeatsPerSecond * Time::deltaTime();
        // Whole repeats look the same: keep the numbers small.
        o.x -= std::floor(o.x);
        // floor also brings negative offsets into range: 1.03 becomes 0.03 and -0.2 becomes 0.8.
        o.y -= std::floor(o.y);
    }
};

// A tower that turns to the nearest tank in range and burns it with a beam; sparks fly where
// the beam hits.
class BeamTower : public Component {
public:
    float range = 3.2f;
    // The tower does not own these three. They must be set before the first Update, which uses the
    // beam and sparks even when no tank is near.
    Transform* turret = nullptr;
    LineRenderer* beam = nullptr;
    ParticleSystem* sparks = nullptr;

    void Update() override {
        Vec2 at = transform().position();
        GameObject* best = nullptr;
        // Starting from the range lets one comparison test both reach and nearness. A tank at
        // exactly 3.2 is not taken, and of two equally near the first found stays the target.
        float bestDistance = range;
        // The search is repeated every frame, so no pointer to a tank is kept from one frame to
        // the next.
        for (GameObject* tank : GameObject::FindGameObjectsWithTag("Tank")) {
            float d = Vec2::Distance(tank->transform().position(), at);
            if (d < bestDistance) best = tank, bestDistance = d;
        }
        target_ = best ? best->name() : std::string();
        if (!best) {
            beam->SetEnabled(false);
            // Without a target the turret keeps its last angle. Only the emission is switched off,
            // not the particle system itself.
            sparks->emission.enabled = false;
            return;
        }
        Vec2 goal = best->transform().position();
        float want = Heading(goal - at);
        turret->SetAngle(Mathf::MoveTowardsAngle(turret->angle(), want, 240 * Time::deltaTime()));
        // DeltaAngle handles the wrap at a full turn: 359 and 1 are 2 degrees apart, not 358.
        // Until the turret is within 8 degrees it turns without firing; from half a turn away that
        // takes about 0.72 seconds at 240 degrees a second.
        bool aimed = std::fabs(Mathf::DeltaAngle(turret->angle(), want)) < 8;
        beam->SetEnabled(aimed);
        sparks->emission.enabled = aimed;
        if (!aimed) return;
        // At 72 pixels a unit, 0.36 is about 26 pixels from the turret's pivot, which falls inside
        // the coloured tip painted on the barrel.
        Vec2 muzzle = at + turret->up() * 0.36f;
        // Stops 0.2 units short of the tank's centre, on the side that faces the tower.
        Vec2 hit = goal - (goal - muzzle).Normalized() * 0.2f;
        beam->SetPositions({muzzle, hit});
        // A flicker that reads as heat.
        float t = float(Time::time());
        // The width swings between 0.06 and 0.12 at the muzzle and between 0.09 and 0.17 at the
        // hit. Different rates keep the two ends from pulsing together.
        beam->startWidth = 0.09f + 0.03f * std::sin(t * 37.f);
        beam->endWidth = 0.13f + 0.04f * std::sin(t * 23.f + 1.f);
        // The sparks face back towards the muzzle, so they spray off the tank and not through it.
        sparks->transform().SetPositionAndAngle(hit, Heading(muzzle - hit));
    }
    void DumpState(nlohmann::json& fields) const override { fields["target"] = target_; }

private:
    // The name is copied for the state dump, so it can be read without touching the tank; empty
    // means no target.
    std::string target_;
};

// A ring on the water that widens and fades, once each cycle of the blast beside it.
class SplashRing : public Component {
public:
    float cycle = 1.6f;
    float delay = 0;
    float growSeconds = 0.9f;
    void Update() override {
        // Adding the cycle keeps the value positive before the first blast, as long as the delay
        // is no longer than the cycle. With cycle 1.6 and delay 0.3, time 0 gives 1.3 / 0.9, past
        // the end of the growth, so the ring starts out invisible. About time 0.3 the value wraps
        // to 0 and the ring begins.
        float t = std::fmod(float(Time::timeSinceLevelLoad()) - delay + cycle, cycle) / growSeconds;
        auto* r = GetComponent<SpriteRenderer>();
        float k = Mathf::Clamp01(t);
        // Grows fast, then slows: at k = 0.5 the size is 0.3 + 1.6 * 0.75 = 1.5, already most of
        // the final 1.9, while the opacity has only halved to 0.35.
        float size = 0.3f + 1.6f * (1 - (1 - k) * (1 - k));
        transform().SetLocalScale({size, size * 0.75f});
        r->color = Color(1, 1, 1, 0.7f * (1 - k));
    }
};

// What the player can do in the demo: click or touch the map for a burst of sparks there,
// space to pause and go on, escape to leave.
class DemoControls : public Component {
public:
    ParticleSystem* burst = nullptr;

    void Update() override {
        // Going on sets the scale to 1, whatever it was before the pause.
        if (Input::GetKeyDown(KeyCode::Space)) Time::SetTimeScale(Time::timeScale() > 0 ? 0.f : 1.f);
        if (Input::GetKeyDown(KeyCode::Escape)) Application::Quit();
        // The mouse acts as the first finger, so touches cover both.
        for (int i = 0; i < Input::touchCount(); ++i) {
            Touch touch = Input::GetTouch(i);
            Camera* camera = Camera::main();
            // Only the start of a touch counts, so holding or dragging a finger gives one burst.
            if (touch.phase != TouchPhase::Began || !camera) continue;
            // A press on the panel belongs to the interface.
            if (EventSystem* events = EventSystem::current(); events && events->Raycast(touch.position).IsValid()) continue;
            lastClick_ = camera->ScreenToWorldPoint(touch.position);
            ++clicks_;
            // One particle system serves all the clicks: it is moved to the new spot and then told
            // to emit.
            burst->transform().SetPosition(lastClick_);
            burst->Emit(40);
        }
    }
    void DumpState(nlohmann::json& fields) const override {
        fields["clicks"] = clicks_;
        fields["lastClick"] = {lastClick_.x, lastClick_.y};
    }

private:
    int clicks_ = 0;
    Vec2 lastClick_;
};

// Plays its sound each time the blast beside it goes off.
class BlastSound : public Component {
public:
    float cycle = 1.6f;
    float delay = 0;
    void Start() override { StartRoutine(Loop()); }

private:
    Routine Loop() {
        // The delay is waited once, and after that only the cycle: with 0.3 and 1.6 the sound
        // comes at about 0.3, 1.9 and 3.5 seconds.
        co_await Wait::Seconds(delay);
        while (true) {
            // Looks on its own object, so the AudioSource has to sit beside this component;
            // without one the loop just keeps time in silence.
            if (auto* sound = GetComponent<AudioSource>()) sound->Play();
            co_await Wait::Seconds(cycle);
        }
    }
};

// Counts whole seconds of game time in a routine.
class SecondCounter : public Component {
public:
    void Start() override { StartRoutine(Count()); }
    void DumpState(nlohmann::json& fields) const override { fields["seconds"] = seconds_; }

private:
    Routine Count() {
        while (true) {
            // The wait comes before the count, so the first second reads 0.
            co_await Wait::Seconds(1);
            ++seconds_;
        }
    }
    int seconds_ = 0;
};

// `at` is relative to the parent when there is one, and a world position otherwise.
GameObject* SpriteObject(const std::string& name, const std::string& sprite, Vec2 at, std::string_view layer, int order,
                         Transform* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    if (parent) o->transform().SetLocalPosition(at);
    else o->transform().SetPosition(at);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(sprite);
    r->SetSortingLayerName(layer);
    r->sortingOrder = order;
    return o;
}

// Sets no sorting layer, so these lines are ranked by `order` against the sea and the land, which
// leave theirs unset too.
LineRenderer* Line(const std::string& name, std::vector<Vec2> points, float width, Color color, int order, bool loop) {
    auto* line = GameObject::Create(name)->AddComponent<LineRenderer>();
    line->SetPositions(std::move(points));
    line->startWidth = line->endWidth = width;
    line->startColor = line->endColor = color;
    line->loop = loop;
    line->sortingOrder = order;
    return line;
}

// The shore of the island, clockwise from the top-left, beyond the view at its ends.
const std::vector<Vec2> Island = {{-3.6f, 5.8f}, {-4.3f, 3.4f}, {-3.3f, 1.6f}, {-3.8f, -0.4f}, {-2.4f, -2.3f},
                                  {-0.5f, -3.0f}, {1.6f, -2.5f},  {3.7f, -3.3f},  {6.2f, -2.8f},  {9.8f, -3.3f},
                                  {9.8f, 5.8f}};

// The ground is stacked by sorting order, lowest first: sea -100, surf -95, beach -94, land -90,
// road edge -80, road -79. Moving one past its neighbour would hide part of the picture.
void BuildTerrain() {
    // The sea under everything, its waves drifting.
    auto* sea = GameObject::Create("Sea")->AddComponent<MeshRenderer>();
    sea->SetPolygon({{-10, -6}, {10, -6}, {10, 6}, {-10, 6}});
    sea->material = Material::Create("Demo/Waves");
    sea->sortingOrder = -100;
    auto* scroller = sea->gameObject()->AddComponent<TextureScroller>();
    scroller->material = sea->material;

    std::vector<Vec2> shore = Smooth(Island, 6);
    // Both shore lines are centred on the shore and the land covers their inner halves. That
    // leaves 0.18 units of beach and, beyond it, 0.13 units of surf, since half of 0.62 is 0.31.
    Line("Surf", shore, 0.62f, Color(0.85f, 0.95f, 1.f, 0.22f), -95, false);
    Line("Beach", shore, 0.36f, Color::Bytes(220, 202, 150), -94, false);
    auto* land = GameObject::Create("Island")->AddComponent<MeshRenderer>();
    // The last shore point joins back to the first along the top, where both have y = 5.8.
    land->SetPolygon(shore);
    land->material = Material::Create("Demo/Grass");
    land->sortingOrder = -90;

    std::vector<Vec2> road = Smooth({{-1.9f, 5.8f}, {-1.8f, 3.4f}, {-0.5f, 2.5f}, {1.5f, 2.8f}, {2.6f, 1.5f}, {1.5f, 0.0f},
                                     {-0.6f, -0.6f}, {0.0f, -1.8f}, {2.4f, -1.6f}, {4.4f, -0.6f}, {6.0f, 1.2f}, {9.9f, 1.6f}},
                                    8);
    // Wider than the road by 0.14, so 0.07 units of dark edge show on each side.
    Line("Road edge", road, 0.78f, Color::Bytes(122, 104, 72), -80, false);
    Line("Road", road, 0.64f, Color::Bytes(204, 184, 136), -79, false);

    for (int i = 0; i < 4; ++i) {
        GameObject* tank = SpriteObject("Tank " + std::to_string(i + 1), i % 2 ? "Demo/TankRed" : "Demo/Tank", road[0],
                                        SortingLayers::Ground, 0);
        // BeamTower finds its targets by this tag; a tank without it would pass unharmed.
        tank->SetTag("Tank");
        auto* walker = tank->AddComponent<PathWalker>();
        walker->path = road;
        walker->speed = 0.75f;
        // The tanks start at 2.2, 5.3, 8.4 and 11.5 units along the road. They share one speed, so
        // they stay 3.1 apart.
        walker->distance = 2.2f + i * 3.1f;
    }
}

void BuildShips() {
    struct Route {
        const char* name;
        std::vector<Vec2> points;
        float speed;
        float start;
    };
    for (const Route& r : {Route{"Ship 1", {{-6.0f, 6.5f}, {-6.2f, 2.0f}, {-5.4f, -1.5f}, {-3.0f, -3.6f}, {1.0f, -4.2f}, {10.5f, -4.4f}}, 0.6f, 6.0f},
                           Route{"Ship 2", {{-10.5f, -2.6f}, {-7.2f, -2.9f}, {-5.8f, -4.4f}, {-2.0f, -4.8f}, {10.5f, -4.0f}}, 0.5f, 5.5f}}) {
        GameObject* ship = SpriteObject(r.name, "Demo/Ship", r.points[0], SortingLayers::Sea, 0);
        auto* walker = ship->AddComponent<PathWalker>();
        // The walker gets the smoothed route, so its distances are measured along the curve and
        // not along the straight lines between the listed points.
        walker->path = Smooth(r.points, 8);
        walker->speed = r.speed;
        walker->distance = r.start;
        auto* wake = ship->AddComponent<TrailRenderer>();
        // At 0.6 units a second, 2.2 seconds of wake is about 1.3 units long. The trail sits on
        // the walker's own object, where PathWalker looks for it when the route starts over.
        wake->time = 2.2f;
        wake->startWidth = 0.3f;
        wake->endWidth = 0.75f;
        wake->startColor = Color(0.9f, 0.97f, 1.f, 0.38f);
        wake->endColor = Color(0.9f, 0.97f, 1.f, 0);
        wake->minVertexDistance = 0.12f;
        wake->SetSortingLayerName(SortingLayers::Sea);
        // One below the ship's order in the same layer, so the wake passes under the hull.
        wake->sortingOrder = -1;
    }
}

void BuildAircraft() {
    struct Flight {
        const char* name;
        Vec2 centre;
        float radius, speed, angle;
    };
    // The second plane's speed is negative, so it flies clockwise. A round takes 15 seconds for
    // the first and about 10.6 for the second.
    for (const Flight& f : {Flight{"Plane 1", {0.6f, 0.8f}, 3.4f, 24, 200}, Flight{"Plane 2", {-1.8f, -0.6f}, 2.3f, -34, 150}}) {
        GameObject* plane = SpriteObject(f.name, "Demo/Plane", f.centre, SortingLayers::Air, 0);
        auto* orbit = plane->AddComponent<Orbiter>();
        orbit->centre = f.centre;
        orbit->radius = f.radius;
        orbit->degreesPerSecond = f.speed;
        orbit->angle = f.angle;
        // The shadow is an object of its own and not a child of the plane, or its offset would
        // turn with the plane. Order 40 puts it above the tanks, turrets and beams of the ground
        // layer.
        GameObject* shadow = SpriteObject(std::string(f.name) + " shadow", "Demo/PlaneShadow", f.centre, SortingLayers::Ground, 40);
        shadow->AddComponent<ShadowFollower>()->caster = plane;
        // Two contrails, one from each engine: children that lag the turns.
        for (float side : {-0.42f, 0.42f}) {
            GameObject* engine = GameObject::Create(std::string(f.name) + (side < 0 ? " left trail" : " right trail"),
                                                    &plane->transform());
            engine->transform().SetLocalPosition({side, -0.08f});
            auto* trail = engine->AddComponent<TrailRenderer>();
            // At 24 degrees a second, 1.4 seconds of trail covers about 34 degrees of the first
            // plane's circle.
            trail->time = 1.4f;
            trail->startWidth = 0.07f;
            trail->endWidth = 0.2f;
            trail->startColor = Color(1, 1, 1, 0.75f);
            trail->endColor = Color(1, 1, 1, 0);
            trail->minVertexDistance = 0.08f;
            trail->SetSortingLayerName(SortingLayers::Air);
            trail->sortingOrder = -1;
        }
    }
}

ParticleSystem* Particles(const std::string& name, Vec2 at, std::string_view layer, int order, Transform* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    // Unlike in SpriteObject, `at` is a world position even when a parent is given.
    o->transform().SetPosition(at);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->SetSortingLayerName(layer);
    ps->sortingOrder = order;
    return ps;
}

void BuildTowers() {
    struct Site {
        const char* name;
        Vec2 at;
        const char* turret;
        Color beam;
    };
    for (const Site& s : {Site{"Tower 1", {0.3f, 1.1f}, "Demo/TurretBlue", Color(0.45f, 0.8f, 1.f)},
                          Site{"Tower 2", {3.7f, 0.4f}, "Demo/TurretGold", Color(1.f, 0.75f, 0.3f)},
                          Site{"Tower 3", {-2.5f, 0.6f}, "Demo/TurretBlue", Color(0.45f, 0.8f, 1.f)}}) {
        GameObject* tower = SpriteObject(s.name, "Demo/Tower", s.at, SortingLayers::Default, 0);
        // The turret is a child at the tower's centre, so BeamTower can turn it while the base
        // stays still.
        GameObject* turret = SpriteObject(std::string(s.name) + " turret", s.turret, {}, SortingLayers::Ground, 5,
                                          &tower->transform());
        // The beam stands apart from the turret, because BeamTower gives it its two ends as world
        // positions. Order 20 draws it over the turret at 5 and the tanks at 0.
        auto* beam = GameObject::Create(std::string(s.name) + " beam")->AddComponent<LineRenderer>();
        beam->startColor = s.beam;
        beam->endColor = Color(1, 1, 1);
        beam->blendMode = BlendMode::Additive;
        beam->SetSortingLayerName(SortingLayers::Ground);
        beam->sortingOrder = 20;
        beam->SetEnabled(false);

        ParticleSystem* sparks = Particles(std::string(s.name) + " sparks", s.at, SortingLayers::Ground, 21);
        // The emitter follows the moving hit point; in world space the sparks already in flight
        // are not dragged along with it.
        sparks->main.simulationSpace = ParticleSystem::SimulationSpace::World;
        sparks->main.startLifetime = MinMaxCurve(0.18f, 0.45f);
        sparks->main.startSpeed = MinMaxCurve(1.5f, 4.f);
        sparks->main.startSize = MinMaxCurve(0.04f, 0.08f);
        sparks->main.startColor = MinMaxGradient(Color(1, 0.95f, 0.7f), s.beam);
        sparks->main.gravityModifier = 0.35f;
        sparks->main.drag = 3;
        sparks->emission.rateOverTime = 60;
        // Beam and sparks start switched off, and BeamTower turns them on once the turret is
        // aimed.
        sparks->emission.enabled = false;
        sparks->shape.shapeType = ParticleSystem::ShapeType::Cone;
        sparks->shape.angle = 55;
        sparks->shape.radius = 0.05f;
        sparks->colorOverLifetime.enabled = true;
        sparks->colorOverLifetime.color = Gradient({{0, Color(1, 1, 1, 1)}, {0.6f, Color(1, 0.7f, 0.3f, 0.9f)}, {1, Color(1, 0.3f, 0.1f, 0)}});
        sparks->look.spriteName = "Engine/SoftDot";
        sparks->look.blendMode = BlendMode::Additive;
        sparks->look.renderMode = ParticleSystem::RenderMode::Stretched;
        sparks->look.lengthScale = 1.5f;
        sparks->look.velocityScale = 0.06f;

        auto* aim = tower->AddComponent<BeamTower>();
        aim->turret = &turret->transform();
        aim->beam = beam;
        aim->sparks = sparks;
    }
}

void BuildFire() {
    Vec2 at{3.5f, 3.3f};
    SpriteObject("Wreck", "Demo/Wreck", at, SortingLayers::Ground, -5)->transform().SetAngle(18);

    // Fire at order 30 and smoke at 31 put the smoke in front. Both are pushed to the right by
    // their forces, so the column leans one way.
    ParticleSystem* fire = Particles("Fire", at + Vec2{0, 0.05f}, SortingLayers::Ground, 30);
    fire->main.startLifetime = MinMaxCurve(0.5f, 0.9f);
    fire->main.startSpeed = MinMaxCurve(0.7f, 1.4f);
    fire->main.startSize = MinMaxCurve(0.32f, 0.55f);
    fire->main.startRotation = MinMaxCurve(0, 360);
    // At 70 a second and a life of 0.5 to 0.9 seconds, about 49 flames are alive at once. They add
    // up where they overlap, which is why each one is faint.
    fire->emission.rateOverTime = 70;
    fire->forceOverLifetime.enabled = true;
    fire->forceOverLifetime.force = {0.5f, 0.6f};
    fire->shape.shapeType = ParticleSystem::ShapeType::Cone;
    fire->shape.radius = 0.22f;
    fire->shape.angle = 12;
    fire->colorOverLifetime.enabled = true;
    fire->colorOverLifetime.color = Gradient({{0, Color(1, 0.85f, 0.5f, 0.55f)},
                                              {0.35f, Color(1, 0.5f, 0.12f, 0.5f)},
                                              {0.75f, Color(0.8f, 0.2f, 0.06f, 0.3f)},
                                              {1, Color(0.5f, 0.1f, 0.05f, 0)}});
    fire->sizeOverLifetime.enabled = true;
    fire->sizeOverLifetime.size = MinMaxCurve(1, AnimationCurve({{0, 0.7f}, {0.3f, 1.f}, {1, 0.25f}}));
    fire->look.spriteName = "Demo/Puff";
    fire->look.blendMode = BlendMode::Additive;

    ParticleSystem* smoke = Particles("Smoke", at + Vec2{0, 0.35f}, SortingLayers::Ground, 31);
    smoke->main.startLifetime = MinMaxCurve(2.6f, 3.6f);
    smoke->main.startSpeed = MinMaxCurve(0.5f, 0.9f);
    smoke->main.startSize = MinMaxCurve(0.4f, 0.6f);
    smoke->main.startRotation = MinMaxCurve(0, 360);
    smoke->main.startColor = MinMaxGradient(Color(0.28f, 0.28f, 0.3f, 1), Color(0.42f, 0.42f, 0.44f, 1));
    smoke->main.drag = 0.3f;
    smoke->emission.rateOverTime = 16;
    smoke->forceOverLifetime.enabled = true;
    // Smoke is not set to additive blending like the fire: adding light could not show dark grey.
    smoke->forceOverLifetime.force = {0.35f, 0.05f};
    smoke->shape.shapeType = ParticleSystem::ShapeType::Cone;
    smoke->shape.radius = 0.15f;
    smoke->shape.angle = 18;
    smoke->colorOverLifetime.enabled = true;
    // The opacity rises from 0 over the first tenth of a puff's life, so new puffs do not pop into
    // view.
    smoke->colorOverLifetime.color = Gradient({{0, Color(1, 1, 1, 0)}, {0.1f, Color(1, 1, 1, 0.6f)}, {0.5f, Color(1, 1, 1, 0.35f)}, {1, Color(1, 1, 1, 0)}});
    smoke->sizeOverLifetime.enabled = true;
    smoke->sizeOverLifetime.size = MinMaxCurve(1, AnimationCurve::Linear(0, 0.8f, 1, 3.2f));
    smoke->rotationOverLifetime.enabled = true;
    smoke->rotationOverLifetime.angularVelocity = MinMaxCurve(-40, 40);
    smoke->look.spriteName = "Demo/Puff";
    // Pre-warm: a column already standing when the scene opens.
    smoke->Simulate(3);
    // The simulation must follow the settings above, which it uses. One second outlasts the
    // longest flame, 0.9, so the fire opens at full strength, while 3 seconds fills most of the
    // smoke's 2.6 to 3.6.
    fire->Simulate(1);
}

void BuildBlast() {
    // A shell falling into the sea beside the ships, again and again.
    Vec2 at{-1.4f, -3.95f};
    // Ring, flash, sound, sparks and spray all get these two values. Changing them in just one
    // place would pull that part out of step with the others.
    const float cycle = 1.6f, delay = 0.3f;
    GameObject* splash = SpriteObject("Splash", "Demo/Splash", at, SortingLayers::Sea, 5);
    auto* ring = splash->AddComponent<SplashRing>();
    ring->cycle = cycle;
    ring->delay = delay;

    ParticleSystem* flash = Particles("Blast flash", at, SortingLayers::Air, 10);
    flash->main.duration = cycle;
    flash->main.startLifetime = 0.35f;
    flash->main.startSpeed = 0;
    flash->main.startSize = 1.8f;
    flash->main.startColor = MinMaxGradient(Color(1, 0.85f, 0.5f, 1));
    // With no steady rate, particles come only from the burst below, set at the delay within a
    // duration of one cycle.
    flash->emission.rateOverTime = 0;
    flash->emission.bursts = {{delay, 1, 1, 1, 0.1f, 1.f}};
    // Without a shape the single flash appears exactly at the centre.
    flash->shape.enabled = false;
    flash->colorOverLifetime.enabled = true;
    flash->colorOverLifetime.color = Gradient::Of(Color(1, 1, 1, 1), Color(1, 0.4f, 0.1f, 0));
    flash->sizeOverLifetime.enabled = true;
    flash->sizeOverLifetime.size = MinMaxCurve(1, AnimationCurve::Linear(0, 0.5f, 1, 1.3f));
    flash->look.spriteName = "Demo/Glow";
    flash->look.blendMode = BlendMode::Additive;

    // Sound and timer share the flash's object, because BlastSound looks for its AudioSource
    // there.
    auto* boom = flash->gameObject()->AddComponent<AudioSource>();
    boom->SetClip("audio/Sounds/SOUND_EXPLOSION_MEDIUM");
    boom->SetOutputAudioMixerGroup(GameMixer::SoundGroup);
    boom->SetVolume(0.5f);
    auto* timing = flash->gameObject()->AddComponent<BlastSound>();
    timing->cycle = cycle;
    timing->delay = delay;

    ParticleSystem* debris = Particles("Blast sparks", at, SortingLayers::Air, 11);
    debris->main.duration = cycle;
    debris->main.startLifetime = MinMaxCurve(0.5f, 1.1f);
    debris->main.startSpeed = MinMaxCurve(2.5f, 6.f);
    debris->main.startSize = MinMaxCurve(0.05f, 0.1f);
    debris->main.startColor = MinMaxGradient(Color(1, 0.95f, 0.75f), Color(1, 0.6f, 0.2f));
    debris->main.gravityModifier = 0.5f;
    debris->main.drag = 2.2f;
    debris->emission.rateOverTime = 0;
    debris->emission.bursts = {{delay, 36, 48, 1, 0.1f, 1.f}};
    debris->shape.shapeType = ParticleSystem::ShapeType::Circle;
    debris->shape.radius = 0.1f;
    debris->colorOverLifetime.enabled = true;
    debris->colorOverLifetime.color = Gradient({{0, Color(1, 1, 1, 1)}, {0.7f, Color(1, 0.6f, 0.25f, 0.8f)}, {1, Color(0.8f, 0.2f, 0.1f, 0)}});
    debris->look.spriteName = "Engine/SoftDot";
    debris->look.blendMode = BlendMode::Additive;
    debris->look.renderMode = ParticleSystem::RenderMode::Stretched;
    debris->look.lengthScale = 1.2f;
    debris->look.velocityScale = 0.05f;

    ParticleSystem* spray = Particles("Blast spray", at, SortingLayers::Sea, 6);
    spray->main.duration = cycle;
    spray->main.startLifetime = MinMaxCurve(0.8f, 1.3f);
    spray->main.startSpeed = MinMaxCurve(0.6f, 1.6f);
    spray->main.startSize = MinMaxCurve(0.3f, 0.55f);
    spray->main.startColor = MinMaxGradient(Color(0.9f, 0.96f, 1.f, 0.8f));
    spray->main.drag = 1.5f;
    spray->emission.rateOverTime = 0;
    // The spray follows the flash by 0.02 seconds, at 0.32 in the cycle.
    spray->emission.bursts = {{delay + 0.02f, 14, 18, 1, 0.1f, 1.f}};
    spray->shape.shapeType = ParticleSystem::ShapeType::Circle;
    spray->shape.radius = 0.25f;
    spray->colorOverLifetime.enabled = true;
    spray->colorOverLifetime.color = Gradient::Of(Color(1, 1, 1, 0.9f), Color(1, 1, 1, 0));
    spray->sizeOverLifetime.enabled = true;
    spray->sizeOverLifetime.size = MinMaxCurve(1, AnimationCurve::Linear(0, 0.6f, 1, 1.6f));
    spray->look.spriteName = "Demo/Puff";
}

}  // namespace

void RegisterDemoScene() {
    RegisterDemoSprites();
    RegisterDemoInterfaceSprites();
    // Only the callback is stored here. It captures nothing, so each run builds the scene from
    // scratch.
    SceneManager::Register("EngineDemo", [] {
        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>()->backgroundColor = Color::Bytes(30, 84, 120);
        // The side panel covers the right 400 pixels: the map is centred in the rest.
        camera->transform().SetPosition({2.2f, 0});

        auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
        music->SetClip("audio/Music/menu");
        music->SetOutputAudioMixerGroup(GameMixer::MusicGroup);
        music->SetLoop(true);
        music->SetVolume(0.6f);
        music->playOnAwake = true;

        GameObject* clock = GameObject::Create("Clock");
        clock->AddComponent<SecondCounter>();

        BuildTerrain();
        BuildShips();
        BuildAircraft();
        BuildTowers();
        BuildFire();
        BuildBlast();

        ParticleSystem* burst = Particles("Click sparks", {}, SortingLayers::Air, 20);
        // This system stays quiet until DemoControls calls Emit on it.
        burst->main.playOnAwake = false;
        // The emitter jumps to each new click; in world space the sparks of the last click stay
        // where they were.
        burst->main.simulationSpace = ParticleSystem::SimulationSpace::World;
        burst->main.startLifetime = MinMaxCurve(0.4f, 0.8f);
        burst->main.startSpeed = MinMaxCurve(2, 5);
        burst->main.startSize = MinMaxCurve(0.05f, 0.1f);
        burst->main.startColor = MinMaxGradient(Color(0.7f, 0.95f, 1.f), Color(1, 1, 0.7f));
        burst->main.drag = 2.5f;
        burst->shape.shapeType = ParticleSystem::ShapeType::Circle;
        burst->shape.radius = 0.05f;
        burst->colorOverLifetime.enabled = true;
        burst->colorOverLifetime.color = Gradient::Of(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
        burst->look.blendMode = BlendMode::Additive;
        burst->look.renderMode = ParticleSystem::RenderMode::Stretched;
        burst->look.velocityScale = 0.05f;
        GameObject::Create("Controls")->AddComponent<DemoControls>()->burst = burst;

        BuildDemoInterface();
    });
}
