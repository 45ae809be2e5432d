#pragma once
#include <string>
#include <vector>

#include "core/EngineDefine.h"
#include "core/IUnitBase.h"
#include "core/OrderedMap.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "level/EngineLevel.h"

class GameObject;
class Transform;
class SpriteRenderer;
class ParticleSystem;
class AudioSource;
class Tower;
class UnitEnemy;

// The base of every projectile: the tower shells and the strike munitions. Its creator takes it
// from a pool or makes it from a template, fills its inputs (VirtualPosition, VirtualAngle,
// TargetPoint, a fresh copy of its values, and what the kind needs) and starts it. The base
// gives the common start, the logical flight steps in fixed steps, the eased drawing, area
// damage with distance falloff, the removal with its explosion and sound limits, the linger,
// and the bookkeeping when it goes back to its pool or is destroyed.
//
// status: Unknown (made, not started) → Initializing (inside Init) → Working (flying) → Finish
// (impact computed in a fixed step) → Remove (the next frame removes it); a pooled shell then
// lingers, releases its counts and joins its pool, deactivated.
class Weapon : public Component, public IUnitBase {
public:
    // Seconds within which, and the distance below which, a second projectile explosion shows
    // no picture of its own.
    static constexpr float ExplosionDedupSeconds = 2;
    static constexpr float ExplosionDedupDistance = 0.3f;
    // Live missiles or tornadoes above which their trails are halved, and the frame rate below which.
    static constexpr int ThinTrailsLiveCount = 200;
    static constexpr int ThinTrailsFrameRate = 20;

    ~Weapon() override;

    // ---- identity ----
    Ref<EngineLevel> engineLevel;
    UNIT_TYPE _UnitType = UNIT_TYPE::WEAPON;
    WEAPON_TYPE WeaponType = WEAPON_TYPE::MORTAL;
    std::string _UniqueName;
    UnitStatus _status = UnitStatus::Unknown;

    // ---- flight ----
    // Logical position in world units and heading in degrees (0 points up); fixed steps only.
    Vec2 VirtualPosition{};
    float VirtualAngle = 0;
    Ref<GameObject> ModelObject;
    Ref<GameObject> ModelObjectShadow;
    Ref<SpriteRenderer> spriteWeapon;
    Ref<SpriteRenderer> spriteWeaponShadow;
    // The working values: a copy of the launcher's.
    OrderedMap<std::string, float> Dictionary_CurrentValue;
    // The distance of the latest flight step.
    float DistanceCurrentFrame = 0;
    // A homing target's drawn node: kinds that home copy its position into TargetPoint each
    // step. Set through SetHomingTarget, which also keeps the enemy's identity.
    Ref<GameObject> Target;
    Transform* WeaponTransform = nullptr;
    Vec2 TargetPoint{};

    // ---- trails and sounds (any may be absent) ----
    Ref<ParticleSystem> particleFlame;
    Ref<ParticleSystem> particleSmoke;
    // Clip resource paths; one of each is chosen at random per launch.
    std::vector<std::string> soundLaunch;
    std::vector<std::string> soundExplode;
    Ref<AudioSource> sndFXFire;
    Ref<AudioSource> sndFXExplosion;

    // ---- launch state ----
    bool isHellFire = false;
    // This projectile holds a launch-sound or an explosion-sound slot of the level's counters.
    bool isPlayFireWeapon = false;
    bool isPlayExplosionWeapon = false;
    int numberMissle = 0;
    float beginTargetDistance = 0;
    // The reference distance of the weave's width.
    float MaxTargetDistance = 1;
    // Flight time in seconds (counts up).
    float LifeTime = 0;
    Vec2 startPoint{};
    float OffsetShadow = 0.4f;
    // The weave direction (x, y used), set by the launcher.
    Vec2 offsetMissleVector{};
    bool isEnd = false;
    float fowardTime = 0;
    bool isNatureFadeEffect = false;
    // The firing tower, credited with the damage; empty for strike munitions.
    Ref<Tower> TowerOwner;
    float ArmorDestructionForce = 0;
    float Smoke_startLifetime = 0, Smoke_maxParticles = 0, Smoke_emissionRate = 0;
    float Flame_startLifetime = 0, Flame_maxParticles = 0, Flame_emissionRate = 0;
    // Linger time of a pooled shell after its removal.
    float DisableDelayTimeLeft = 0;
    // Init gives the projectile its own name.
    bool InitUniqueName = true;
    // This projectile's entry in the level's recent explosions.
    EngineLevel::ExplosionRecord ExplosionDataVector{0, 0, 0};

    // ---- IUnitBase ----
    Weapon* _Weapon() override { return this; }
    const std::string& UniqueName() const override { return _UniqueName; }
    void SetUniqueName(const std::string& name) override { _UniqueName = name; }
    UNIT_TYPE UnitType() const override { return _UnitType; }
    UnitStatus status() const override { return _status; }
    void SetStatus(UnitStatus s) { _status = s; }

    // ---- the kinds' slots ----
    // Appends the shell to its level pool and deactivates it (tower shells only).
    virtual void AddWeaponToPool() {}
    virtual void AddTarget(UnitEnemy* enemyItem) { (void)enemyItem; }
    virtual void RemoveTarget(UnitEnemy* enemyItem) { (void)enemyItem; }
    virtual bool isAddTarget() { return _status == UnitStatus::Working; }

    // ---- the common start and the flight ----
    // The common start of every launch.
    void Init();
    void MoveWeapon();
    void MoveWeapon(Vec2 vOffsetVect);
    void RotateWeapon();
    void RotateWeapon(Vec2 vOffsetVect);
    bool CheckEnd();
    bool CheckEnd(float accuracy);
    void setEnd() { isEnd = true; }
    // The weave offset: wider for longer shots, dying out one unit before the target and off
    // within that last unit (so a weaving shell always arrives).
    Vec2 GetOffsetVector() const;
    // One steering step: forward along the present heading, then turn toward the target (+ offset).
    void MoveRotateWeaponFoward(Vec2 vOffsetVect);
    // The heading in degrees (0 up) from one point to another; −90 for no difference.
    static float HeadingTo(Vec2 from, Vec2 to);

    // ---- damage ----
    // Damage to every ground and sea enemy within radius of location, falling off linearly from
    // the centre to 0 on the rim; a radius of 0 or less hurts nobody.
    void AreaDamageEnemies(Vec2 location, float radius, float damage);
    void AreaFreezeDamageEnemies(Vec2 location, float radius, float damage, float frozenVelosity, float frozenTime);
    void AreaFlameDamageEnemies(Vec2 location, float radius, float damage, float burningPower, float BurningLifeTime);
    void AddDamage(UnitEnemy* targetEnemyItem, float distanceToTarget, float radius, float damage);
    void AddFreezeDamage(UnitEnemy* targetEnemyItem, float distanceToTarget, float radius, float damage,
                         float frozenVelosity, float frozenTime);
    void AddFlameDamage(UnitEnemy* targetEnemyItem, float distanceToTarget, float radius, float damage,
                        float burningPower, float BurningLifeTime);
    static bool isValidTarget(const UnitEnemy* targetEnemyItem);
    // The falloff factor of a blast at distance d: 1 at the centre, 0 on the rim; −1 outside
    // (or for a radius of 0 or less).
    static float Falloff(float d, float radius);

    // ---- homing ----
    // Follows an enemy's drawn node and remembers which life of it was aimed at.
    void SetHomingTarget(UnitEnemy* enemy);
    void ClearHomingTarget();
    // The enemy aimed at while it is still that same unit: a unit that went back to its pool
    // and came out again as another enemy (a new name) is not it any more.
    UnitEnemy* HomingEnemy() const;
    // Copies the homing target's drawn position into TargetPoint; drops a target that is gone
    // or is no longer the unit aimed at (TargetPoint then stays where it was last seen).
    void FollowHomingTarget();

    // ---- removal ----
    // The explosion (de-duplicated), the camera count, the linger and the explosion sound.
    void RemoveWeapon(bool isDestroy);
    // Gives back every count this projectile holds; safe to run more than once.
    void ReleaseWeapon();
    void DisableWeapon();
    // Whether the kind lingers and returns to a pool instead of being destroyed.
    bool IsPooledKind() const;
    // A value of the working copy; throws std::out_of_range naming the projectile and the value.
    float Value(const std::string& name) const;

    // ---- engine callbacks ----
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& fields) const override;

protected:
    // The kind's flight step, run each fixed step while the game works and the projectile is Working.
    virtual void FlightStep() {}
    // The straight flight of bombs and mortar shells; calls Blast at the impact.
    void StraightFlightStep();
    // The kind's impact damage.
    virtual void Blast() {}
    // The kind's height law of the drawn follow: k for a share u of the way; false for none.
    virtual bool HeightLaw(float u, float& k, float& minScale, float& maxScale) const {
        (void)u, (void)k, (void)minScale, (void)maxScale;
        return false;
    }
    // Whether the drawn follow turns and moves the shadow (false for the fireball).
    virtual bool DrawnFollowMovesShadow() const { return true; }
    // The kind's extra step when its removal begins (the tornado's hell-fire ring).
    virtual void BeforeRemove() {}
    // The drawn follow of one frame.
    void DrawnFollow(float dt);
    // The velocity the drawn follow eases by (the kinds' WeaponVelosity).
    virtual float DrawnVelosity() const { return 0; }
    // Puts the shell at the end of a level pool and deactivates it.
    void JoinPool(std::list<Ref<Weapon>>& pool);
    // Reads the shell's "WeaponVelosity" into `velosity`. Without it, logs what the shell (`what`)
    // lacks and what becomes of it (`outcome`), finishes the shell and gives false.
    bool TakeWeaponVelosity(float& velosity, const char* what, const char* outcome);
    // Area damage of the shell's "FireRadiusWeapon" and "Power" at a point, three times as wide
    // and as hard for a hell-fire shell; nothing without a radius.
    void ShellBlast(Vec2 at);

private:
    void StartTrail(ParticleSystem* trail, float& lifetime, float& maxParticles, float& rate, float factor);
    float ClipLength(const AudioSource* source) const;
    // The clip paths the sources hold.
    std::string launchClip_, explodeClip_;
    Ref<UnitEnemy> homingEnemy_;
    std::string homingEnemyName_;
    // Which counts this projectile holds, so that a release gives each back once.
    bool countedLive_ = false;
    // Launched by a tower (its explosion sound is limited), kept even when the tower goes.
    bool launchedByTower_ = false;
};
