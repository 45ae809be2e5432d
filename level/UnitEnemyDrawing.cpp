/*
 * Turns an enemy's data into sprites, a health bar and particles. LateUpdate hands names, order
 * and tint to the renderers only when they differ from what it handed out before, then lets
 * MoveParts place the legs and the bar and drive the emitters. Run and Sort compare against a
 * remembered state per emitter, so unchanged ones are left alone. The bar and crater images are
 * painted in code and registered by RegisterSprites, while the SetUp methods configure emitters
 * that Run later starts and stops.
 */
#include "level/UnitEnemyDrawing.h"

#include <cmath>

#include "core/EngineDefine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Image.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "level/ProgressBarHealth.h"
#include "level/UnitEnemy.h"

namespace {

// The 32-pixel bar is therefore 0.5 units long, which is where the half length below comes from.
constexpr float kPixelsPerUnit = 64;
// Half the bar's length at scale 1, in world units (the bar's pivot is its left end).
constexpr float kBarHalfLength = 0.25f;
// The bar's gap above the body's top edge.
constexpr float kBarGap = 0.15f;
const Color kShadowColor{0, 0, 0, 0.35f};

// Orders inside a layer: every shadow under every body, each unit's parts around its body, the
// health bars over all of them.
constexpr int kShadowBase = -1000000000;
// Between the unit parts and this base lie the smoke, at a quarter of it, and the aircraft
// shadows, at half. Part orders must stay below that quarter, so sortingOrder has to remain under
// 250000000 / 8 = 31250000.
constexpr int kBarBase = 1000000000;
// Each unit owns eight consecutive orders: unit 5 uses 40 to 47 and unit 6 starts at 48, so parts
// of two units do not interleave. Offsets up to 7 are in use, and a larger one would run into the
// next unit.
constexpr int kPartsPerUnit = 8;

Pixel Rgba(float r, float g, float b, float a) {
    return Pixel::FromColor(Color{r, g, b, a});
}

Image PaintBar(int w, int h, Color fill, Color edge) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            Color c = border ? edge : fill;
            image.At(x, y) = Rgba(c.r, c.g, c.b, c.a);
        }
    return image;
}

// A round scorch or blood stain with a ragged, soft edge.
Image PaintCrater(bool blood) {
    const int size = 96;
    Image image(size, size);
    Color inner = blood ? Color{0.42f, 0.03f, 0.02f, 0.85f} : Color{0.08f, 0.07f, 0.06f, 0.8f};
    Color outer = blood ? Color{0.3f, 0.02f, 0.02f, 0} : Color{0.2f, 0.17f, 0.12f, 0};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Maps pixel centres to the range -1 to 1: column 0 gives about -0.99 and column 95
            // about 0.99.
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float angle = std::atan2(dy, dx);
            // The radius wavers between 0.66 and 0.98, so the stain stays inside the image. Whole
            // multiples of the angle make both waves close on themselves, without a seam where
            // atan2 jumps.
            float edge = 0.82f + 0.1f * std::sin(angle * 5) + 0.06f * std::sin(angle * 11 + 1.3f);
            float d = std::sqrt(dx * dx + dy * dy) / edge;
            if (d >= 1) continue;
            // Squaring keeps the middle dense and moves the fade outward: halfway to the edge only
            // a quarter of the blend is done.
            float t = d * d;
            Color c = Color::Lerp(inner, outer, t);
            // The centre of a scorch is darker still: the hole.
            if (!blood && d < 0.35f) c = Color::Lerp(Color{0.03f, 0.03f, 0.03f, 0.9f}, c, d / 0.35f);
            image.At(x, y) = Rgba(c.r, c.g, c.b, c.a);
        }
    return image;
}

// The indices are looked up on the first call and kept, so the sorting layers must be set up
// before then. A kind other than air or sea counts as ground.
int LayerIndex(PATH_TYPE type) {
    static const int ground = SortingLayers::IndexOf(EngineDefine::SORTING_LAYER_GROUND);
    static const int air = SortingLayers::IndexOf(EngineDefine::SORTING_LAYER_AIR);
    static const int sea = SortingLayers::IndexOf(EngineDefine::SORTING_LAYER_SEA);
    return type == PATH_TYPE::AIR ? air : type == PATH_TYPE::SEA ? sea : ground;
}

// A missing renderer is skipped, so callers may pass optional parts. The setters for sprite and
// layer are called only on a change.
void Show(SpriteRenderer* r, const std::string& name, int layer, int order, Color color) {
    if (!r) return;
    if (r->spriteName() != name) r->SetSprite(name);
    if (r->sortingLayerID() != layer) r->SetSortingLayerID(layer);
    r->sortingOrder = order;
    r->color = color;
}

}  // namespace

void UnitEnemyDrawing::RegisterSprites(SpriteLibrary& library) {
    // Painted white so that the renderer's colour alone decides the bar's colour. The pivot at the
    // left end lets it grow to the right.
    library.Register(SPRITE_BAR, [] { return PaintBar(32, 4, Color::White(), Color::White()); }, {0, 0.5f}, kPixelsPerUnit);
    library.Register(
        SPRITE_BAR_BORDER, [] { return PaintBar(36, 8, Color{0.05f, 0.05f, 0.05f, 0.55f}, Color{0, 0, 0, 0.8f}); },
        {0.5f, 0.5f}, kPixelsPerUnit);
    // 96 pixels at 96 per unit make the stain one unit wide, so a crater's scale is also its width
    // in units.
    library.Register(SPRITE_CRATER_BLACK, [] { return PaintCrater(false); }, {0.5f, 0.5f}, 96);
    library.Register(SPRITE_CRATER_BLOOD, [] { return PaintCrater(true); }, {0.5f, 0.5f}, 96);
}

void UnitEnemyDrawing::SetUpFlame(ParticleSystem& ps) {
    // Run alone decides when the emitter plays.
    ps.main.playOnAwake = false;
    ps.main.loop = true;
    ps.main.duration = 1;
    ps.main.startLifetime = MinMaxCurve(0.35f, 0.7f);
    ps.main.startSpeed = MinMaxCurve(0.3f, 0.8f);
    ps.main.startSize = MinMaxCurve(0.45f, 0.75f);
    ps.main.startColor = MinMaxGradient(Color{1, 0.85f, 0.3f, 1}, Color{1, 0.55f, 0.1f, 1});
    // Particles stay where they were born, so a moving unit leaves its flames behind instead of
    // dragging them along.
    ps.main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps.main.maxParticles = MAX_PARTICLES_FLAME;
    // 18 a second living at most 0.7 s means about 13 alive at once, as far as the particle cap
    // allows.
    ps.emission.rateOverTime = MinMaxCurve(18);
    ps.shape.shapeType = ParticleSystem::ShapeType::Circle;
    ps.shape.radius = 0.15f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color =
        MinMaxGradient(Gradient({{0, Color{1, 1, 0.8f, 1}}, {0.5f, Color{1, 0.45f, 0.1f, 0.8f}}, {1, Color{0.4f, 0.1f, 0.05f, 0}}}));
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = MinMaxCurve(0.6f);
    // Overlapping flames add up and grow brighter.
    ps.look.blendMode = BlendMode::Additive;
}

void UnitEnemyDrawing::SetUpSmoke(ParticleSystem& ps) {
    ps.main.playOnAwake = false;
    ps.main.loop = true;
    ps.main.duration = 1;
    ps.main.startLifetime = MinMaxCurve(1.1f, 1.8f);
    ps.main.startSpeed = MinMaxCurve(0.3f, 0.7f);
    ps.main.startSize = MinMaxCurve(0.35f, 0.6f);
    ps.main.startRotation = MinMaxCurve(0, 360);
    ps.main.startColor = MinMaxGradient(Color{0.12f, 0.12f, 0.12f, 0.7f}, Color{0.25f, 0.24f, 0.22f, 0.6f});
    ps.main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps.main.maxParticles = MAX_PARTICLES_SMOKE;
    ps.emission.rateOverTime = MinMaxCurve(8);
    ps.shape.shapeType = ParticleSystem::ShapeType::Circle;
    ps.shape.radius = 0.2f;
    ps.forceOverLifetime.enabled = true;
    // A constant sideways and upward push, so the smoke drifts the same way whatever the unit's
    // heading.
    ps.forceOverLifetime.force = {0.15f, 0.25f};
    ps.colorOverLifetime.enabled = true;
    // Starts transparent, is full at 15 percent of the life and fades out again, so puffs neither
    // pop in nor vanish abruptly.
    ps.colorOverLifetime.color = MinMaxGradient(Gradient({{0, Color{1, 1, 1, 0}}, {0.15f, Color::White()}, {1, Color{1, 1, 1, 0}}}));
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = MinMaxCurve(2.2f);
}

// One set-up for two looks: a wake is sparse, wide and slow to fade, an exhaust dense, thin and
// brief. At their rates about 8 * 1.6 = 13 wake or 24 * 0.4 = 10 exhaust particles are alive at
// once.
void UnitEnemyDrawing::SetUpTrail(ParticleSystem& ps, bool wake) {
    ps.main.playOnAwake = false;
    ps.main.loop = true;
    ps.main.duration = 1;
    ps.main.startLifetime = MinMaxCurve(wake ? 1.6f : 0.4f);
    ps.main.startSpeed = MinMaxCurve(wake ? 0.15f : 0.05f);
    ps.main.startSize = MinMaxCurve(wake ? 0.25f : 0.12f, wake ? 0.4f : 0.2f);
    ps.main.startColor = MinMaxGradient(wake ? Color{0.9f, 0.95f, 1, 0.55f} : Color{1, 0.8f, 0.5f, 0.7f});
    ps.main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps.main.maxParticles = MAX_PARTICLES_TRAIL;
    ps.emission.rateOverTime = MinMaxCurve(wake ? 8.f : 24.f);
    ps.shape.shapeType = ParticleSystem::ShapeType::Circle;
    ps.shape.radius = wake ? 0.12f : 0.03f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = MinMaxGradient(Gradient::Of(Color::White(), Color{1, 1, 1, 0}));
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = MinMaxCurve(wake ? 2.5f : 0.5f);
    if (!wake) ps.look.blendMode = BlendMode::Additive;
}

// An emitter steps only while it plays or has particles left: idle ones are switched off, so
// thousands of enemies cost nothing for the fires they do not have.
void UnitEnemyDrawing::Run(ParticleSystem* ps, Emitting& state, bool on, Vec2 localPosition) {
    if (!ps) return;
    // The first call reads the emitter's real state; after that the remembered one is trusted, so
    // nothing else should enable or disable it.
    if (!state.known) {
        state.known = true;
        state.enabled = ps->enabled();
    }
    if (on) {
        if (!state.enabled) {
            ps->SetEnabled(true);
            state.enabled = true;
        }
        // The placed flag forces the first move even when the wanted position equals the
        // remembered starting value.
        if (!state.placed || state.localPosition != localPosition) {
            ps->transform().SetLocalPosition(localPosition);
            state.localPosition = localPosition;
            state.placed = true;
        }
        if (!ps->isEmitting()) ps->Play();
    } else if (state.enabled) {
        // Stop ends only the emission. The emitter stays enabled until its last particle is gone,
        // since switching it off earlier would freeze the particles still in the air.
        if (ps->isEmitting()) ps->Stop();
        if (ps->particleCount() == 0) {
            ps->SetEnabled(false);
            state.enabled = false;
        }
    }
}

void UnitEnemyDrawing::Sort(ParticleSystem* ps, Emitting& state, int layer, int order) {
    // Compares with the last values handed out, so a unit that keeps its layer and order costs no
    // call.
    if (!ps || (state.layer == layer && state.order == order)) return;
    if (ps->sortingLayerID() != layer) ps->SetSortingLayerID(layer);
    ps->sortingOrder = order;
    state.layer = layer;
    state.order = order;
}

// Counts the bytes up to the body member, so it depends on the declaration order in the header.
size_t UnitEnemyDrawing::WalkBytes(uint8_t) const {
    return static_cast<size_t>(reinterpret_cast<const char*>(&body) - reinterpret_cast<const char*>(this));
}

// The drawing reads its record of what it handed out, the unit's looks and the emitters that run.
void UnitEnemyDrawing::Prefetch(uint8_t) const {
    if (unit_) {
        // The unit's state and road kind, then its looks and effects: not the walk between them
        // (a walking machine's legs alone read its speed).
        PrefetchBytes(&unit_->_status, static_cast<size_t>(reinterpret_cast<const char*>(&unit_->PathLevelType + 1) -
                                                           reinterpret_cast<const char*>(&unit_->_status)));
        const char* looks = reinterpret_cast<const char*>(&unit_->progressBarHealth);
        PrefetchBytes(looks, static_cast<size_t>(reinterpret_cast<const char*>(&unit_->spriteNameChanges + 1) - looks));
    }
    if (!trails.empty()) {
        PrefetchBytes(trails.data(), trails.size() * sizeof(ParticleSystem*));
        PrefetchBytes(trailStates_.data(), trailStates_.size() * sizeof(Emitting));
    }
    if (flameState_.enabled) flame->PrefetchPlayState();
    if (smokeState_.enabled) smoke->PrefetchPlayState();
    // Uses the flag and transforms that MoveParts noted in the last frame, so a bar that has just
    // appeared is covered one frame later.
    if (barShown_) {
        for (const SpriteRenderer* r : {body, bar, barBorder})
            if (r) PrefetchBytes(r, sizeof(SpriteRenderer));
        for (const Transform* t : barPlaces_)
            if (t) PrefetchBytes(t, sizeof(Transform));
    }
}

void UnitEnemyDrawing::LateUpdate() {
    // Tried again each frame until the unit is found.
    if (!unit_) unit_ = GetComponent<UnitEnemy>();
    UnitEnemy* unit = unit_;
    if (!unit) return;
    const PATH_TYPE kind = unit->PathLevelType;
    const int layer = LayerIndex(kind);
    const int base = unit->sortingOrder * kPartsPerUnit;
    const Color tint = unit->spriteColor;

    // The parts change only when the unit's looks do: a walking enemy's frame hands them nothing,
    // and reads no name while none was assigned.
    const bool sameLooks = handedLooks_ && handedKind_ == kind && handedOrder_ == unit->sortingOrder && handedTint_ == tint;
    // Changed names alone do not return here: the counter differs, and the names are then compared
    // part by part below.
    if (sameLooks && handedNameChanges_ == unit->spriteNameChanges) return MoveParts(*unit, layer, base);
    handedNameChanges_ = unit->spriteNameChanges;
    // With unchanged looks, only a part whose name differs is handed over; with a new kind, order
    // or tint, each existing part is. The part number is the slot in handedNames_.
    auto hand = [&](int part, SpriteRenderer* r, const std::string& name, int partLayer, int order, Color color) {
        if (!r || (sameLooks && handedNames_[part] == name)) return;
        Show(r, name, partLayer, order, color);
        if (handedNames_[part] != name) handedNames_[part] = name;
    };
    // For sortingOrder 5 the base is 40: tracks at 42, legs at 43, body at 44, rotors at 46.
    hand(0, body, unit->sprite, layer, base + 4, tint);
    // Tracks and walking feet go under the body, rotors over it.
    hand(2, animate, unit->spriteAnimate, layer, kind == PATH_TYPE::AIR ? base + 6 : base + 2, tint);
    hand(3, legLeft, unit->spriteLeg1, layer, base + 3, tint);
    hand(4, legRight, unit->spriteLeg2, layer, base + 3, tint);
    // An aircraft's shadow falls on the ground, over the ground units; the others lie under
    // every body of their own layer.
    if (kind == PATH_TYPE::AIR)
        hand(1, shadow, unit->spriteShadow, LayerIndex(PATH_TYPE::GROUND), kBarBase / 2 + unit->sortingOrder, kShadowColor);
    else
        hand(1, shadow, unit->spriteShadow, layer, kShadowBase + unit->sortingOrder, kShadowColor);
    // Until this is set sameLooks is false, so the first frame hands over each part.
    handedLooks_ = true;
    handedKind_ = kind;
    handedOrder_ = unit->sortingOrder;
    handedTint_ = tint;
    MoveParts(*unit, layer, base);
}

void UnitEnemyDrawing::MoveParts(const UnitEnemy& unit, int layer, int base) {
    const bool working = unit.status() == UnitStatus::Working;
    // A walking machine's legs step in turn while it walks.
    if (unit.hasAnimatorUnit && legLeft && legRight) {
        // Time is scaled by the walking speed, so a frozen machine steps more slowly and a dead
        // one keeps its last pose.
        if (unit.AnimatorUnitEnabled && working) walkTime_ += Time::deltaTime() * unit.MaxVelosity * unit.VelosityCoeff;
        // The legs swing 0.08 units in opposite directions; a full stride takes about 1.05 units
        // of walked distance, as 6 * 1.05 is one turn of the sine.
        float swing = 0.08f * std::sin(walkTime_ * 6.f);
        legLeft->transform().SetLocalPosition({0, swing});
        legRight->transform().SetLocalPosition({0, -swing});
    }

    // The health bar: level, centred above the body's top edge, the bar growing from the left.
    barShown_ = false;
    if (ProgressBarHealth* health = unit.progressBarHealth; health && health->isShowProgressBar) {
        barShown_ = true;
        // Noted for Prefetch in the next frame.
        barPlaces_[0] = &health->transform();
        barPlaces_[1] = body ? &body->transform() : nullptr;
        barPlaces_[2] = bar ? &bar->transform() : nullptr;
        barPlaces_[3] = barBorder ? &barBorder->transform() : nullptr;
        Vec2 at = transform().position();
        // The turned body's half height on screen.
        float top = at.y + 0.5f;
        if (body && !unit.sprite.empty()) {
            Vec2 size = body->sprite().WorldSize();
            float a = body->transform().angle() * Mathf::Deg2Rad;
            // Half the height of the turned rectangle: a body 1 wide and 2 high reaches 1 above
            // its centre at 0 degrees and 0.5 at 90. Without a body sprite the 0.5 set above
            // stays.
            top = at.y + std::abs(size.x / 2 * std::sin(a)) + std::abs(size.y / 2 * std::cos(a));
        }
        Vec2 barAt{at.x, top + kBarGap};
        health->transform().SetPosition(barAt);
        if (barBorder) {
            // Two orders per unit keep each bar directly over its own border: unit 5 takes 10 and
            // 11 above the base, unit 6 starts at 12.
            Show(barBorder, SPRITE_BAR_BORDER, LayerIndex(PATH_TYPE::AIR), kBarBase + unit.sortingOrder * 2, Color::White());
            barBorder->transform().SetPosition(barAt);
        }
        if (bar) {
            Show(bar, SPRITE_BAR, LayerIndex(PATH_TYPE::AIR), kBarBase + unit.sortingOrder * 2 + 1,
                 Color{health->progressColor.r, health->progressColor.g, health->progressColor.b, 1});
            // The pivot is the left end, so it moves left by half the bar's length: sizeBar 1
            // starts 0.25 left of the centre, sizeBar 2 starts 0.5 left.
            bar->transform().SetPosition({barAt.x - kBarHalfLength * health->sizeBar, barAt.y});
        }
    }

    // Flame and smoke above the body, exhausts and wakes under it.
    Run(flame, flameState_, unit.particleFlame.isPlaying(), unit.particleFlame.localPosition);
    Run(smoke, smokeState_, unit.particleSmokeBlack.isPlaying(), unit.particleSmokeBlack.localPosition);
    Sort(flame, flameState_, layer, base + 7);
    // Drawn in the air layer for each kind of unit, over the aircraft bodies but under the health
    // bars.
    Sort(smoke, smokeState_, LayerIndex(PATH_TYPE::AIR), kBarBase / 4 + unit.sortingOrder);
    if (trailStates_.size() < trails.size()) trailStates_.resize(trails.size());
    // Emitters and effects are paired by index; a surplus on either side is ignored.
    for (size_t i = 0; i < trails.size() && i < unit.particleEffectList.size(); ++i) {
        const UnitEffect& e = unit.particleEffectList[i];
        // Run is also called when the effect is off or the unit has stopped working, because it
        // has to wait for the last particles before it disables the emitter.
        Run(trails[i], trailStates_[i], e.active && e.isPlaying() && working, e.localPosition);
        Sort(trails[i], trailStates_[i], layer, base + 1);
    }
}
