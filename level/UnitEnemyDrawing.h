#pragma once
#include <string>
#include <vector>

#include "core/EngineDefine.h"
#include "engine/Component.h"
#include "engine/Math.h"

class ParticleSystem;
class Transform;
class SpriteLibrary;
class SpriteRenderer;
class UnitEnemy;

// Draws an enemy from what the unit says about its look: each frame it hands the body, shadow,
// animated part and legs their sprite names, the freeze tint and the unit's drawing order, keeps
// the health bar level above the body, and runs the flame, smoke, exhaust and wake emitters
// while the unit's effects play.
class UnitEnemyDrawing : public Component {
public:
    // Sprite and particle names of the enemy effects (health bar, craters).
    static constexpr const char* SPRITE_BAR = "enemy_health_bar";
    static constexpr const char* SPRITE_BAR_BORDER = "enemy_health_bar_border";
    static constexpr const char* SPRITE_CRATER_BLACK = "enemy_crater_black";
    static constexpr const char* SPRITE_CRATER_BLOOD = "enemy_crater_blood";
    // Particles an enemy's flame, smoke and each exhaust or wake may hold at once.
    static constexpr int MAX_PARTICLES_FLAME = 24;
    static constexpr int MAX_PARTICLES_SMOKE = 24;
    static constexpr int MAX_PARTICLES_TRAIL = 20;

    // Registers the health bar and crater sprites, painted by code.
    static void RegisterSprites(SpriteLibrary& library);
    // Builds the emitters of an enemy's flame, smoke and exhausts or wakes.
    static void SetUpFlame(ParticleSystem& ps);
    static void SetUpSmoke(ParticleSystem& ps);
    static void SetUpTrail(ParticleSystem& ps, bool wake);

    // The emitters run every frame: they come first, with the record of what the drawing did
    // to them (the parts below are read only when the looks change or the health bar shows).
    ParticleSystem* flame = nullptr;
    ParticleSystem* smoke = nullptr;
    std::vector<ParticleSystem*> trails;

    void LateUpdate() override;
    size_t WalkBytes(uint8_t callback) const override;
    void Prefetch(uint8_t callback) const override;

private:
    // What the drawing last did to an emitter: switched on, placed, and its layer and order.
    struct Emitting {
        bool known = false;  // read from the emitter at the first frame
        bool enabled = false;
        bool placed = false;
        int layer = -1;
        int order = 0;
        Vec2 localPosition;
    };
    // What follows the unit every frame, its looks aside: the legs, the health bar, the emitters.
    void MoveParts(const UnitEnemy& unit, int layer, int base);
    void Run(ParticleSystem* ps, Emitting& state, bool on, Vec2 localPosition);
    void Sort(ParticleSystem* ps, Emitting& state, int layer, int order);

    UnitEnemy* unit_ = nullptr;
    // What the drawing last handed its parts, so that a frame that changes nothing touches none
    // of them: among thousands of enemies, reading each part's memory costs more than the
    // drawing. Only the drawing writes to its parts, so the record stays true.
    // The looks that every part's layer, order and colour follow from; none before the first frame.
    bool handedLooks_ = false;
    // Whether the last frame placed the health bar (its placements are then asked ahead).
    bool barShown_ = false;
    PATH_TYPE handedKind_ = PATH_TYPE::GROUND;
    int handedOrder_ = 0;
    // The unit's count of sprite name changes when the names were last handed out.
    uint32_t handedNameChanges_ = 0;
    Color handedTint_;
    Emitting flameState_, smokeState_;
    std::vector<Emitting> trailStates_;
    float walkTime_ = 0;

public:
    // What the frame reads ends here (WalkBytes).
    SpriteRenderer* body = nullptr;
    SpriteRenderer* shadow = nullptr;
    SpriteRenderer* animate = nullptr;
    SpriteRenderer* legLeft = nullptr;
    SpriteRenderer* legRight = nullptr;
    SpriteRenderer* bar = nullptr;
    SpriteRenderer* barBorder = nullptr;

private:
    // The placements the health bar moved in the last frame.
    const Transform* barPlaces_[4] = {};
    // The names of the body, shadow, animated part and legs, in that order.
    std::string handedNames_[5];
};
