/*
 * Builds the strike blasts in code as stacks of one-shot particle bursts. Register ties a builder
 * to each template name, and UseFor writes the same names into the level's template fields, so
 * both sides must keep using the shared constants. A builder describes its layers as Burst values,
 * and AddBurst turns each into a child object of the template's root. Within a blast the sorting
 * orders decide which layer covers which.
 */
#include "strikes/StrikeExplosions.h"

#include <algorithm>
#include <cmath>

#include "core/EngineDefine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/render/SortingLayers.h"
#include "level/EngineLevel.h"
#include "strikes/StrikeSprites.h"
#include "towers/ShellSprites.h"

namespace {

// The settings of one layer. The builders fill it by position in braced lists, so members must not
// be reordered; the last three have defaults and may be left off.
struct Burst {
    const char* name;
    float lifeMin, lifeMax;
    float speedMin, speedMax;
    float sizeMin, sizeMax;
    int count;
    float radius;
    Color from, to;
    float grow;
    bool additive;
    int order;
    float delay = 0;
    const char* sprite = nullptr;
    float drag = 2;
};

// Returns the new system so that a builder can adjust what Burst doesn't cover, as the black
// hole's pull does.
ParticleSystem* AddBurst(GameObject& root, const Burst& b) {
    GameObject* object = GameObject::Create(b.name, &root.transform());
    auto* p = object->AddComponent<ParticleSystem>();
    p->SetSortingLayerID(SortingLayers::IndexOf(EngineDefine::SORTING_LAYER_AIR));
    p->sortingOrder = b.order;
    p->main.playOnAwake = true;
    p->main.loop = false;
    p->main.duration = 1;
    p->main.startLifetime = MinMaxCurve(b.lifeMin, b.lifeMax);
    p->main.startSpeed = MinMaxCurve(b.speedMin, b.speedMax);
    p->main.startSize = MinMaxCurve(b.sizeMin, b.sizeMax);
    p->main.startRotation = MinMaxCurve(0, 360);
    p->main.drag = b.drag;
    p->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    // The burst can reach count plus half of it; the 4 on top keeps the cap above that. A count of
    // 22 emits up to 33 under a cap of 37.
    p->main.maxParticles = b.count + b.count / 2 + 4;
    p->emission.rateOverTime = MinMaxCurve(0);
    // With the steady rate at 0, this single burst is the whole emission. The halving is integer
    // division, so a count of 1 gives exactly one particle.
    p->emission.bursts = {{b.delay, b.count, b.count + b.count / 2, 1, 0.1f, 1}};
    p->shape.shapeType = ParticleSystem::ShapeType::Circle;
    p->shape.radius = b.radius;
    p->colorOverLifetime.enabled = true;
    // The first colour holds for 35% of the particle's life, then blends into the second.
    p->colorOverLifetime.color = MinMaxGradient(Gradient({{0, b.from}, {0.35f, b.from}, {1, b.to}}));
    p->sizeOverLifetime.enabled = true;
    p->sizeOverLifetime.size = MinMaxCurve(b.grow);
    if (b.sprite) p->look.spriteName = b.sprite;
    if (b.additive) p->look.blendMode = BlendMode::Additive;
    return p;
}

// A shock ring: one particle of the marker's ring sprite that grows fast and fades.
void AddRing(GameObject& root, float size, float life, Color color, int order) {
    // Start size 0.3 times growth 3.3 is 0.99, so the ring comes out at about the size asked for:
    // 5 gives 1.5 * 3.3 = 4.95. The end colour keeps the hue and drops the alpha to 0.
    Burst ring{"Ring", life, life, 0, 0, size * 0.3f, size * 0.3f, 1, 0, color, Color{color.r, color.g, color.b, 0},
               3.3f, true, order};
    ring.sprite = StrikeSprites::MarkerRing;
    AddBurst(root, ring);
}

void BuildBomber(GameObject& root) {
    // Burst holds a bare character pointer, so this string must outlive the AddBurst call that
    // reads it.
    const std::string smoke = ShellSprites::SmokePuff();
    AddBurst(root, {"Fire", 0.3f, 0.75f, 1.5f, 5.5f, 0.45f, 0.95f, 22, 0.3f, Color{1, 0.62f, 0.22f, 0.7f},
                    Color{0.5f, 0.1f, 0.03f, 0}, 1.6f, true, -80});
    // Starts 0.05 seconds late and sorts at -95, under the fire at -80.
    Burst puff{"Smoke", 1.2f, 2.4f, 0.5f, 1.6f, 0.9f, 1.6f, 14, 0.5f, Color{0.2f, 0.19f, 0.17f, 0.8f},
               Color{0.35f, 0.33f, 0.3f, 0}, 2.2f, false, -95, 0.05f};
    puff.sprite = smoke.c_str();
    AddBurst(root, puff);
    AddRing(root, 5, 0.45f, Color{1, 0.8f, 0.5f, 0.45f}, -85);
}

void BuildEmp(GameObject& root) {
    AddRing(root, 8, 0.7f, Color{0.55f, 0.9f, 1, 0.9f}, -80);
    AddRing(root, 5, 1.0f, Color{0.8f, 1, 1, 0.6f}, -81);
    AddBurst(root, {"Sparks", 0.3f, 0.9f, 3, 8, 0.15f, 0.35f, 40, 0.4f, Color{0.75f, 0.95f, 1, 1},
                    Color{0.3f, 0.6f, 1, 0}, 0.6f, true, -79, 0, nullptr, 1});
    AddBurst(root, {"Glow", 0.4f, 0.8f, 0.2f, 0.8f, 1.5f, 2.5f, 8, 0.6f, Color{0.45f, 0.8f, 1, 0.5f},
                    Color{0.3f, 0.5f, 1, 0}, 2.5f, true, -82});
}

void BuildNuclear(GameObject& root) {
    const std::string smoke = ShellSprites::SmokePuff();
    // The flash sorts on top and is gone within 0.3 seconds; the fireball, the ring and the late
    // smoke lie beneath it in that order.
    AddBurst(root, {"Flash", 0.2f, 0.3f, 0, 0.2f, 3, 4.5f, 2, 0.1f, Color{1, 1, 0.9f, 0.8f}, Color{1, 0.8f, 0.4f, 0},
                    2, true, -70});
    AddBurst(root, {"Fireball", 0.8f, 1.8f, 2, 9, 1.2f, 2.4f, 60, 1.2f, Color{1, 0.6f, 0.2f, 0.75f},
                    Color{0.45f, 0.08f, 0.02f, 0}, 2.2f, true, -75});
    AddRing(root, 18, 1.1f, Color{1, 0.9f, 0.7f, 0.55f}, -76);
    Burst cloud{"Smoke", 2.5f, 5, 0.8f, 3.5f, 2, 3.6f, 40, 1.5f, Color{0.22f, 0.2f, 0.18f, 0.85f},
                Color{0.4f, 0.38f, 0.35f, 0}, 2.6f, false, -90, 0.15f};
    cloud.sprite = smoke.c_str();
    AddBurst(root, cloud);
}

// A purple streak of particles pulled in from a ring onto the enemy's place, a dark core that
// closes over it and a faint shock ring.
void BuildBlackHole(GameObject& root) {
    // The negative speed drives the particles inwards. At about 3 units a second for 0.4 seconds
    // they cover 1.2 units, the radius of the ring, so they die near the centre. Drag is set to 0
    // because the default of 2 would slow them before they arrive.
    ParticleSystem* pull = AddBurst(root, {"Pull", 0.35f, 0.45f, -3.4f, -2.6f, 0.2f, 0.34f, 30, 1.2f,
                                           Color{0.62f, 0.3f, 1, 0.95f}, Color{0.3f, 0.05f, 0.55f, 0}, 1, false, -78,
                                           0, nullptr, 0});
    // Emits from the rim alone; a start inside the circle would carry particles past the centre.
    pull->shape.radiusThickness = 0;
    pull->look.renderMode = ParticleSystem::RenderMode::Stretched;
    pull->look.lengthScale = 1;
    pull->look.velocityScale = 0.12f;
    // Zero speed and zero radius keep the single core particle on the centre.
    AddBurst(root, {"Core", 0.45f, 0.55f, 0, 0, 0.9f, 1.1f, 1, 0, Color{0.1f, 0.02f, 0.18f, 0.85f},
                    Color{0.25f, 0.05f, 0.4f, 0}, 1, false, -79});
    AddRing(root, 3, 0.45f, Color{0.55f, 0.25f, 0.95f, 0.7f}, -80);
}

}  // namespace

void StrikeExplosions::Register() {
    Templates::Register(Bomber, BuildBomber);
    Templates::Register(Emp, BuildEmp);
    Templates::Register(Nuclear, BuildNuclear);
    Templates::Register(BlackHole, BuildBlackHole);
}

void StrikeExplosions::UseFor(EngineLevel& level) {
    level.ExplosionBomber_Template = {Bomber};
    level.ExplosionEMP_Template = {Emp};
    level.ExplosionNuclear_Template = {Nuclear};
    level.ExplosionBlackHole_Template = {BlackHole};
}
