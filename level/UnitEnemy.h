#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EngineDefine.h"
#include "core/IUnitBase.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "level/CountedName.h"
#include "level/UnitEffect.h"

class EngineLevel;
class PathLevel;
class ProgressBarHealth;
class Tower;
class AudioClip;
class AudioSource;
class GameObject;
class Transform;

// The one enemy class: ground units, tracked vehicles, walking machines, aircraft and ships.
// The level engine makes it from a row of the enemy table and starts it on its road; from then
// on it walks its lane in fixed steps, takes damage only through AddDamage, reports its kill or
// escape once, shows its death and goes back to its pool.
class UnitEnemy : public Component, public IUnitBase {
public:
    // What the fixed step and the frame read of every walking enemy comes first, so that it
    // shares few cache lines; the rest follows by subject.

    // ---- state, road, position and health ----
    UnitStatus _status = UnitStatus::Unknown;
    UNIT_TYPE _UnitType = UNIT_TYPE::HUMAN;
    PATH_TYPE PathLevelType = PATH_TYPE::GROUND;
    float HealthCurrent = 100;
    float HealthFull = 100;
    float ArmorCurrent = 0;
    PathLevel* _PathLevel = nullptr;
    int PathNumber = 0;
    float DistanceTraveled = 0;
    float PositionPath = 0;
    float MaxVelosity = 1;
    float VelosityCoeff = 1;
    Vec2 RandomOffsetVector{};
    Vec2 VirtualPosition{};
    float VirtualAngle = 0;
    Vec2 InterpolatePosition{};

    // ---- effects ----
    float FrozenTime = 0;
    float FrozenVelosityCoeff = 1;
    float BurningLifeTime = 0;
    float BurningPower = 0;
    WEAPON_TYPE WeaponEnemyType = WEAPON_TYPE::BULLET;
    ProgressBarHealth* progressBarHealth = nullptr;

    // ---- display, as each frame reads it ----
    // Drawing order among the enemies of its layer, handed out at the first frame.
    int sortingOrder = 0;
    // The body's colour as drawn: white, or tinted while frozen.
    Color spriteColor = Color::White();
    float AnimationTime = 0;
    int AnimationFrameCount = 0;
    int AnimationFrameIndex = 0;
    float AnimationTimeLeft = 0;
    // The body's own motion (legs, bobbing): runs while enabled.
    bool hasAnimatorUnit = false;
    bool AnimatorUnitEnabled = false;
    bool isFadeFrozenColor = false;
    // ---- presence cache ----
    bool is_particleFlame = false, is_particleSmokeBlack = false, is_spriteShadowObject = false, is_sprite = false,
         is_AudioSourceFX = false, is_AudioSourceFXClip = false;
    bool AudioSourceFXPlaying = false;
    UnitEffect particleFlame, particleSmokeBlack;
    std::vector<UnitEffect> particleEffectList;
    // Counts the changes of the sprite names below (sprite ... spriteLeg2): the drawing reads
    // the names only after it moved.
    uint32_t spriteNameChanges = 0;
    float offsetShadowPos = 0.1f;
    Vec2 shadowVector{};
    float DisableDelayTimeLeft = 0;
    // The body, the two side parts (legs, tracks) and the shadow; any but the body may be empty.
    Ref<GameObject> spriteObject, spriteShadowObject, spriteObjectLeft, spriteObjectRight;
    // Sprite names shown by the body, shadow, animated part and legs (empty: not shown).
    CountedName sprite{spriteNameChanges}, spriteShadow{spriteNameChanges}, spriteAnimate{spriteNameChanges},
        spriteLeg1{spriteNameChanges}, spriteLeg2{spriteNameChanges};

    // ---- identity ----
    std::string UnitName;
    std::string _UniqueName;
    bool isBoss = false;
    int createSoldierCount = 3;
    int Seed = 0;

    // ---- road ----
    std::string PathLevelName;
    float MaxRandomRadiusPosition = 1;
    Transform* UnitEnemyTransform = nullptr;

    // ---- health ----
    float theoreticalDamage = 0;
    float PlayerDamage = 1;
    float PlayerScore = 1;
    float PlayerMoney = 1;
    Ref<Tower> TowerLastDamage;

    // ---- display ----
    // The animated part (tracks, rotors, walking frames), when the template has one.
    Ref<GameObject> spriteAnimateObject;
    std::vector<std::string> AnimationFrame;
    Color ColorSave = Color::White();
    Color FrozenSetColor{0.25f, 0.5f, 1, 1};
    Vec2 PhysicsOffset{};
    Vec2 PhysicsSize{};
    std::optional<std::vector<Vec2>> ExplosionPosition;

    // ---- sound ----
    // The source of the wreck sound (optional), and whether the template has a running body sound.
    Ref<AudioSource> AudioSourceExplode;
    bool hasAudioSourceFX = false;
    // The wreck clip playing now, if any.
    std::shared_ptr<AudioClip> AudioSourceExplodeClip;
    bool isPlaySoundExplosion = false;

    // ---- death ----
    // This unit's recent-explosion record: x, y and the game time it went off.
    Vec2 ExplosionDataPosition{};
    float ExplosionDataTime = 0;
    bool hasExplosionData = false;
    std::string StrikeBonusName;
    EngineLevel* engineLevel = nullptr;

    // ---- IUnitBase ----
    UnitEnemy* _UnitEnemy() override { return this; }
    const std::string& UniqueName() const override { return _UniqueName; }
    void SetUniqueName(const std::string& name) override { _UniqueName = name; }
    UNIT_TYPE UnitType() const override { return _UnitType; }
    UnitStatus status() const override { return _status; }
    void SetStatus(UnitStatus s) { _status = s; }
    void SetUnitType(UNIT_TYPE ut) { _UnitType = ut; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    size_t WalkBytes(uint8_t callback) const override;
    void Prefetch(uint8_t callback) const override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& fields) const override;

    // Starts the unit on its road; does nothing (the unit never starts) for an unknown road.
    void Init();
    // The only way damage reaches the unit; tower may be null (else the tower manager credits it
    // the damage dealt). Force 0 ignores armour.
    void AddDamage(Tower* tower, float damage, float armor_destruction_force);
    // Reports a kill (true) or an escape (false) to the level engine, once per life; a kill then
    // drops the unit's strike bonus.
    void DestroyUnitEnemy(bool isDestroyUnitEnemy);
    // Hands a non-empty StrikeBonusName to the strike manager (IStrikeManager::DropStrikeBonus) and
    // empties it first; plays the bonus sound itself in a replay.
    void DropStrikeBonusOnKill();
    // The death visual, in the frame after the report.
    void DestroyUnitEnemyObject(bool isDestroyUnitEnemy);
    // Returns the unit to the pool of its shape and deactivates it.
    void AddUnitEnemyToPool();
    // The release bookkeeping, then back to the pool, at once.
    void DisableUnitEnemy();
    bool isValidTarget(UnitEnemy* targetEnemyItem) const;
    void AddTarget() {}
    void RemoveTarget() {}
    void AddExplosionForSnake() {}

    // Death-visual steps.
    void ExplodeUnit();
    void ExplodeUnitAndCrater();
    void DestroyUnitObject();
    void DestroyUnitObject(float lifetime);
    bool Explode();
    void FlameSmokeActive(bool active);
    void setCrater(float lifeTime);
    float GetSizeCrater() const;
    float PlaySoundExplosion();
    std::shared_ptr<AudioClip> GetExplosionAudioClip() const;
    float GetParticleLifeTime() const;
    void UpdateEffects(float df);
    void UpdateCache();

private:
    // Gives back the wreck-sound count and the recent-explosion record; before pooling and
    // when the object is destroyed.
    void ReleaseBookkeeping();
    // Linger is over: bookkeeping, then the pool; a linger of 0 or less releases at once.
    void SetLinger(float lifetime);
    void ReleaseToPool();
    static void SetObjectActive(const Ref<GameObject>& object, bool active);
    // The level engine as a weak reference, for the paths that may run after it is gone.
    Ref<EngineLevel> level_;
};
