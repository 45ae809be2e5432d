// The projectile base: the common start, the flight steps, the drawn follow, area damage, the
// removal with its explosion and sound limits, the linger and the release of its counts.
#include "towers/Weapon.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "level/CameraEffectSnake.h"
#include "level/UnitEnemy.h"
#include "towers/Tower.h"

namespace {

// A kind without an entry counts as zero, and the lookup adds none to the level's map.
int CounterOf(const EngineLevel& level, UNIT_TYPE kind) {
    auto it = level.Dictionary_SoundExplosionCount.find(kind);
    return it == level.Dictionary_SoundExplosionCount.end() ? 0 : it->second;
}

// The level's own limit wins; without one, 25 launch sounds or 5 of another kind may be held at a
// time.
int LimitOf(const EngineLevel& level, UNIT_TYPE kind) {
    auto it = level.Dictionary_SoundExplosionCountMax.find(kind);
    if (it != level.Dictionary_SoundExplosionCountMax.end()) return it->second;
    return kind == UNIT_TYPE::TOWER ? 25 : 5;
}

// For these kinds RemoveWeapon makes the explosion from a template and destroys it after a set
// time; the others go through the level's ExplodeObject.
bool UsesExplosionTemplate(WEAPON_TYPE w) {
    return w == WEAPON_TYPE::BOMBER || w == WEAPON_TYPE::LIGHTNING_FIREBALL || w == WEAPON_TYPE::NUCLEAR ||
           w == WEAPON_TYPE::EMP || w == WEAPON_TYPE::BLACKHOLE;
}

// The list must not be empty, which the callers check. The upper bound of the random range is
// exclusive, so the index stays inside the list.
const std::string& PickClip(const std::vector<std::string>& clips) {
    return clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
}

// Puts a clip on a source unless it holds that clip already (a pooled shell reloads nothing).
void PutClip(AudioSource* source, std::string& loaded, const std::string& path) {
    if (!source || loaded == path) return;
    source->SetClip(path);
    loaded = path;
}

}  // namespace

Weapon::~Weapon() = default;

// For values a projectile cannot do without: a missing one throws. Optional values are looked up
// with Find instead.
float Weapon::Value(const std::string& name) const {
    if (const float* v = Dictionary_CurrentValue.Find(name)) return *v;
    throw std::out_of_range("projectile \"" + _UniqueName + "\": its values have no \"" + name + "\"");
}

// Gives degrees with zero pointing up: a target straight above gives 90 - 90 = 0, one to the right
// gives -90.
float Weapon::HeadingTo(Vec2 from, Vec2 to) {
    Vec2 d = (to - from).Normalized();
    return std::atan2(d.y, d.x) * Mathf::Rad2Deg - 90;
}

// These kinds wait out their linger in Update and go back to a pool; the others are destroyed.
bool Weapon::IsPooledKind() const {
    return WeaponType == WEAPON_TYPE::MORTAL || WeaponType == WEAPON_TYPE::MISSLE || WeaponType == WEAPON_TYPE::TORNADO;
}

// ---- the common start ----

void Weapon::Awake() {
    WeaponTransform = &transform();
}

// The three references keep the trail's original figures from the first start, with 0 meaning not
// yet taken. Each later start scales from those: a 2 second lifetime halved on two flights is 1
// second both times, not 0.5 on the second.
void Weapon::StartTrail(ParticleSystem* trail, float& lifetime, float& maxParticles, float& rate, float factor) {
    if (!trail) return;
    if (lifetime == 0) lifetime = trail->main.startLifetime.constantMax;
    if (maxParticles == 0) maxParticles = static_cast<float>(trail->main.maxParticles);
    if (rate == 0) rate = trail->emission.rateOverTime.constantMax;
    trail->main.startLifetime = MinMaxCurve(factor * lifetime);
    trail->main.maxParticles = static_cast<int>(factor * maxParticles);
    trail->emission.rateOverTime = MinMaxCurve(factor * rate);
    if (!trail->isPlaying()) trail->Play();
}

// The positions, the weapon kind, the owner and the values must be set before this call. It ends
// with Working, which lets FixedUpdate fly the projectile, so a launch that fails must set Finish
// after Init and not before.
void Weapon::Init() {
    // 1.
    WeaponTransform = &transform();
    isEnd = false;
    _status = UnitStatus::Initializing;
    engineLevel = Managers::engineLevel;
    EngineLevel* level = engineLevel.Get();
    LifeTime = 0;
    DisableDelayTimeLeft = 0;
    // These flags record which sound counts this projectile holds, and ReleaseWeapon gives back
    // just those.
    isPlayFireWeapon = isPlayExplosionWeapon = false;
    // A shell of a tower sold in its flight stays a tower shell for the sound limits.
    launchedByTower_ = static_cast<bool>(TowerOwner);
    // 2. a reused shell appends a new number to the name it has
    if (InitUniqueName) {
        DataManager::NumberOfWeapon += 1;
        _UniqueName = gameObject()->name() + std::to_string(DataManager::NumberOfWeapon);
        gameObject()->SetName(_UniqueName);
    }
    // 3. the trail factor
    float factor = 1;
    DataManager* dm = Managers::dataManager.Get();
    // countedLive_ keeps a projectile from being counted twice if Init runs again before its
    // release.
    if (level && (WeaponType == WEAPON_TYPE::TORNADO || WeaponType == WEAPON_TYPE::MISSLE) && !countedLive_) {
        int& live = WeaponType == WEAPON_TYPE::TORNADO ? level->LifeWeaponTornadoCount : level->LifeWeaponMissleCount;
        live += 1;
        countedLive_ = true;
        // A frame rate of 0 is one not measured yet: it thins nothing.
        if (live > ThinTrailsLiveCount || (dm && dm->FPS > 0 && dm->FPS < ThinTrailsFrameRate)) factor = 0.5f;
    }
    // Comes last so that the player's smoke setting overrides the thinning. It applies to flame
    // and smoke of all kinds.
    if (dm && !dm->UserData.EnableSmoke) factor = 0;
    // 4.
    for (const Ref<GameObject>* part : {&ModelObject, &ModelObjectShadow})
        if (GameObject* o = part->Get(); o && !o->activeSelf()) o->SetActive(true);
    // 5. later projectiles draw their trails over earlier ones
    if (level) {
        if (ParticleSystem* flame = particleFlame.Get()) flame->sortingOrder = level->GetOrderSortingLayerParticleFlame();
        if (ParticleSystem* smoke = particleSmoke.Get()) smoke->sortingOrder = level->GetOrderSortingLayerParticleSmoke();
    }
    // 6.
    StartTrail(particleSmoke.Get(), Smoke_startLifetime, Smoke_maxParticles, Smoke_emissionRate, factor);
    StartTrail(particleFlame.Get(), Flame_startLifetime, Flame_maxParticles, Flame_emissionRate, factor);
    // 7.
    startPoint = VirtualPosition;
    // Fixed at launch, while a homing target may move TargetPoint later. The weave's width and the
    // height law measure against this distance.
    beginTargetDistance = Vec2::Distance(VirtualPosition, TargetPoint);
    // 8.
    if (GameObject* shadow = ModelObjectShadow.Get()) shadow->transform().SetLocalPosition({});
    // 9. launch sound, within the limit except for mortar and tornado launches
    if (!soundLaunch.empty()) {
        AudioSource* source = sndFXFire.Get();
        PutClip(source, launchClip_, PickClip(soundLaunch));
        if (level && (CounterOf(*level, UNIT_TYPE::TOWER) < LimitOf(*level, UNIT_TYPE::TOWER) ||
                      WeaponType == WEAPON_TYPE::MORTAL || WeaponType == WEAPON_TYPE::TORNADO)) {
            // The count is taken even if no source can play, and the flag below makes sure it is
            // given back.
            level->Dictionary_SoundExplosionCount[UNIT_TYPE::TOWER] += 1;
            if (source && source->clip()) source->Play();
            isPlayFireWeapon = true;
        }
    }
    // 10.
    if (!soundExplode.empty())
        PutClip(sndFXExplosion.Get(), explodeClip_, PickClip(soundExplode));
    // 11.
    if (const float* force = Dictionary_CurrentValue.Find("ArmorDestructionForce")) ArmorDestructionForce = *force;
    // 12.
    _status = UnitStatus::Working;
}

// ---- flight ----

void Weapon::MoveWeapon() {
    // VirtualPosition is the position the game reckons with; the drawn node follows it in
    // DrawnFollow. DistanceCurrentFrame must be set before this, and the move stops at the target
    // instead of passing it.
    VirtualPosition = Vec2::MoveTowards(VirtualPosition, TargetPoint, DistanceCurrentFrame);
}

void Weapon::MoveWeapon(Vec2 vOffsetVect) {
    // Aims beside the target by the offset, which the caller works out anew for each step.
    VirtualPosition = Vec2::MoveTowards(VirtualPosition, TargetPoint + vOffsetVect, DistanceCurrentFrame);
}

void Weapon::RotateWeapon() {
    VirtualAngle = HeadingTo(VirtualPosition, TargetPoint);
}

void Weapon::RotateWeapon(Vec2 vOffsetVect) {
    VirtualAngle = HeadingTo(VirtualPosition, TargetPoint + vOffsetVect);
}

bool Weapon::CheckEnd() {
    return CheckEnd(0);
}

// Once true it stays true through isEnd. The reach is the last step's length plus the accuracy,
// with a small margin for rounding: a step of 0.2 and an accuracy of 0.1 end the flight from about
// 0.3 away.
bool Weapon::CheckEnd(float accuracy) {
    if (isEnd) return true;
    if (Vec2::Distance(VirtualPosition, TargetPoint) <= DistanceCurrentFrame + accuracy + 0.0001f) {
        isEnd = true;
        return true;
    }
    return false;
}

// The offset swings to one side and then to the other along the way. With 9 units in all, it is
// 5.25 times the distance ratio at 7.75 units left, zero at 5.5, and -1.75 times the ratio at
// 3.25, each multiplied by offsetMissleVector.
Vec2 Weapon::GetOffsetVector() const {
    float whole = Vec2::Distance(startPoint, TargetPoint);
    // Both distances are divisors below, so a zero one means no weave.
    if (whole <= 0 || MaxTargetDistance == 0) return {};
    // Within the last unit the weave stays off: the formula turns back on there and can hold a
    // shell still beside its target, aiming at the very point it stands on, for ever.
    float p = std::max(0.f, (Vec2::Distance(VirtualPosition, TargetPoint) - 1) / whole);
    float w = (beginTargetDistance / MaxTargetDistance) * p * std::sin(2 * Mathf::PI * p) * -7;
    return {offsetMissleVector.x * w, offsetMissleVector.y * w};
}

// Flies along its present heading and only then turns toward the target, so it follows a curve.
// With a fixed step of 0.02 seconds it closes 6 percent of the remaining angle per step.
void Weapon::MoveRotateWeaponFoward(Vec2 vOffsetVect) {
    float desired = HeadingTo(VirtualPosition, TargetPoint + vOffsetVect);
    float a = VirtualAngle * Mathf::Deg2Rad;
    VirtualPosition += Vec2{-std::sin(a), std::cos(a)} * DistanceCurrentFrame;
    // A rotation about z spherically interpolated toward another turns along the shorter way.
    float angle = Mathf::LerpAngle(VirtualAngle, desired, 3 * Time::fixedDeltaTime());
    // Brings the angle into 0 to 360. fmod keeps the sign, so -30 stays -30 until 360 is added and
    // makes it 330.
    angle = std::fmod(angle, 360.f);
    if (angle < 0) angle += 360;
    VirtualAngle = angle;
}

// The flight of a projectile without homing or weave, at the speed DrawnVelosity gives. The step
// that finds the target within reach does not move any more: it finishes and blasts.
void Weapon::StraightFlightStep() {
    if (!isEnd) {
        if (Vec2::Distance(VirtualPosition, TargetPoint) <= DistanceCurrentFrame + 0.0001f) {
            isEnd = true;
        } else {
            float dt = Time::fixedDeltaTime();
            LifeTime += dt;
            DistanceCurrentFrame = dt * DrawnVelosity();
            MoveWeapon();
            RotateWeapon();
            return;
        }
    }
    // Finished first: a fault in the blast must not leave the shell striking every step.
    _status = UnitStatus::Finish;
    Blast();
}

// ---- homing ----

void Weapon::SetHomingTarget(UnitEnemy* enemy) {
    if (!enemy) {
        ClearHomingTarget();
        return;
    }
    homingEnemy_ = enemy;
    homingEnemyName_ = enemy->UniqueName();
    Transform* node = enemy->UnitEnemyTransform ? enemy->UnitEnemyTransform : &enemy->transform();
    Target = &node->gameObject();
}

void Weapon::ClearHomingTarget() {
    Target = nullptr;
    homingEnemy_ = nullptr;
    homingEnemyName_.clear();
}

// Gives the enemy only while its name is still the one it had when it was targeted.
UnitEnemy* Weapon::HomingEnemy() const {
    UnitEnemy* enemy = homingEnemy_.Get();
    if (!enemy || enemy->UniqueName() != homingEnemyName_) return nullptr;
    return enemy;
}

// A Target set without an enemy is followed as a plain node. When the target is lost, TargetPoint
// keeps its last position and the flight goes on to there.
void Weapon::FollowHomingTarget() {
    if (!Target) return;
    if (homingEnemy_ && !HomingEnemy()) {
        // The unit went back to its pool and came out as another enemy: it is not ours any more.
        ClearHomingTarget();
        return;
    }
    if (GameObject* node = Target.Get()) TargetPoint = node->transform().position();
    else ClearHomingTarget();
}

// ---- damage ----

bool Weapon::isValidTarget(const UnitEnemy* e) {
    // Damage already reserved by projectiles in flight counts as taken: an enemy with 100 health
    // and 100 reserved is no target, with 60 reserved it still is.
    return e && e->status() == UnitStatus::Working && e->HealthCurrent > Mathf::Epsilon &&
           e->HealthCurrent - e->theoreticalDamage >= Mathf::Epsilon;
}

// Falls in a straight line from 1 at the centre to 0 at the edge: 1 unit away in a radius of 4
// gives 0.75. A negative result means out of reach, and callers must test for it before scaling.
float Weapon::Falloff(float d, float radius) {
    if (!(radius > 0) || d > radius) return -1;
    return std::fabs(1 - d / radius);
}

// The enemy must not be null. A damage of 40 arrives as 20 at half the radius.
void Weapon::AddDamage(UnitEnemy* e, float distanceToTarget, float radius, float damage) {
    float f = Falloff(distanceToTarget, radius);
    if (f < 0) return;
    e->WeaponEnemyType = WeaponType;
    e->AddDamage(TowerOwner.Get(), f * damage, ArmorDestructionForce);
}

void Weapon::AddFreezeDamage(UnitEnemy* e, float distanceToTarget, float radius, float damage, float frozenVelosity,
                             float frozenTime) {
    float f = Falloff(distanceToTarget, radius);
    if (f < 0) return;
    e->AddDamage(TowerOwner.Get(), f * damage, ArmorDestructionForce);
    // Set, not added: a later freeze replaces the time left of an earlier one.
    e->FrozenTime = f * frozenTime;
    e->FrozenVelosityCoeff = f * frozenVelosity;
    e->WeaponEnemyType = WeaponType;
}

void Weapon::AddFlameDamage(UnitEnemy* e, float distanceToTarget, float radius, float damage, float burningPower,
                            float BurningLifeTime) {
    float f = Falloff(distanceToTarget, radius);
    if (f < 0) return;
    e->AddDamage(TowerOwner.Get(), f * damage, ArmorDestructionForce);
    // Fire thaws a frozen enemy and gives it back its full speed.
    if (e->FrozenTime > 0) {
        e->FrozenTime = 0;
        e->FrozenVelosityCoeff = 1;
    }
    // The burning is not weakened by distance; only the direct damage is.
    e->BurningLifeTime = BurningLifeTime;
    e->BurningPower = burningPower;
    e->WeaponEnemyType = WeaponType;
}

// Calls hit(enemy, distance) for every ground and sea enemy a blast reaches.
template <class Hit>
static void ForEachBlastVictim(EngineLevel* level, Vec2 location, float radius, Hit&& hit) {
    // Written so that a radius that is not a number is turned away too.
    if (!level || !(radius > 0)) return;
    for (std::vector<Ref<UnitEnemy>>* list : {&level->TargetListGround, &level->TargetListSea}) {
        // The length is taken before the scan: a unit added by the blast's consequences waits.
        size_t n = list->size();
        // The second test is needed because the damage can shorten the list during the scan.
        for (size_t i = 0; i < n && i < list->size(); ++i) {
            UnitEnemy* e = (*list)[i].Get();
            if (!Weapon::isValidTarget(e)) continue;
            // Measured to the enemy's reckoned position, not to where it is drawn.
            float d = Vec2::Distance(location, e->VirtualPosition);
            if (d > radius) continue;
            hit(e, d);
        }
    }
}

void Weapon::AreaDamageEnemies(Vec2 location, float radius, float damage) {
    ForEachBlastVictim(engineLevel.Get(), location, radius,
                       [&](UnitEnemy* e, float d) { AddDamage(e, d, radius, damage); });
}

void Weapon::AreaFreezeDamageEnemies(Vec2 location, float radius, float damage, float frozenVelosity, float frozenTime) {
    ForEachBlastVictim(engineLevel.Get(), location, radius, [&](UnitEnemy* e, float d) {
        AddFreezeDamage(e, d, radius, damage, frozenVelosity, frozenTime);
    });
}

void Weapon::AreaFlameDamageEnemies(Vec2 location, float radius, float damage, float burningPower,
                                    float BurningLifeTime) {
    ForEachBlastVictim(engineLevel.Get(), location, radius, [&](UnitEnemy* e, float d) {
        AddFlameDamage(e, d, radius, damage, burningPower, BurningLifeTime);
    });
}

// ---- removal and release ----

float Weapon::ClipLength(const AudioSource* source) const {
    // Zero for a missing source or clip, so it drops out of the maximum that makes the linger.
    if (!source || !source->clip()) return 0;
    return source->clip()->length();
}

// Shows and sounds the end, hides the body and works out how long the object must stay. With
// isDestroy false it stops there and arranges neither the return to the pool nor the destruction.
void Weapon::RemoveWeapon(bool isDestroy) {
    EngineLevel* level = engineLevel.Get();
    float now = static_cast<float>(Time::time());
    Vec2 drawn = transform().position();
    // 1. to 3. the explosion picture, once per spot and moment
    if (level) {
        bool duplicate = false;
        // Mines skip the check, so each of them shows its explosion.
        if (WeaponType != WEAPON_TYPE::BOMBER_MINE)
            for (const EngineLevel::ExplosionRecord& r : level->ExplosionDataPool)
                if (now - r.time < ExplosionDedupSeconds &&
                    Vec2::Distance({r.x, r.y}, VirtualPosition) < ExplosionDedupDistance) {
                    duplicate = true;
                    break;
                }
        if (!duplicate) {
            // A suppressed end is not recorded, so it does not lengthen the window of the one that
            // hid it.
            ExplosionDataVector = {VirtualPosition.x, VirtualPosition.y, now};
            level->ExplosionDataPool.push_back(ExplosionDataVector);
            if (UsesExplosionTemplate(WeaponType)) {
                std::string name = level->GetExplosionTemplate(WeaponType, false);
                if (!name.empty())
                    if (GameObject* effect = Templates::Instantiate(name, drawn, 0))
                        GameObject::Destroy(effect, EngineDefine::GetMaxTimeExplosion(WeaponType));
            } else {
                level->ExplodeObject(WeaponType, drawn);
            }
        }
        // 4. the camera counts every end, shown or not
        if (CameraEffectSnake* camera = level->cameraEffectSnake.Get()) camera->AddExplosionForSnake();
    }
    // 5. the linger: the trails fade out and the launch sound plays to its end
    float linger = 0;
    // The linger is the longest of the parts: a flame of 0.5 seconds, smoke of 1.2 and a launch
    // sound of 0.8 keep the object for 1.2.
    if (ParticleSystem* flame = particleFlame.Get()) {
        float l = flame->main.startLifetime.constantMax;
        if (l > 0) linger = l;
        flame->Stop();
    }
    if (ParticleSystem* smoke = particleSmoke.Get()) {
        linger = std::max(linger, smoke->main.startLifetime.constantMax);
        smoke->Stop();
    }
    linger = std::max(linger, ClipLength(sndFXFire.Get()));
    // 6. the explosion sound, within the limit except for strikes and hell-fire shells
    if (AudioSource* source = sndFXExplosion.Get(); source && source->clip() && level) {
        bool hellFireShell = isHellFire && (WeaponType == WEAPON_TYPE::MORTAL || WeaponType == WEAPON_TYPE::TORNADO);
        // The exempt sounds are counted as well, so they use up room that ordinary shells then
        // lack.
        if (CounterOf(*level, UNIT_TYPE::WEAPON) < LimitOf(*level, UNIT_TYPE::WEAPON) || !launchedByTower_ || hellFireShell) {
            linger = std::max(linger, ClipLength(source));
            source->Play();
            isPlayExplosionWeapon = true;
            level->Dictionary_SoundExplosionCount[UNIT_TYPE::WEAPON] += 1;
        }
    }
    // 7.
    for (const Ref<GameObject>* part : {&ModelObject, &ModelObjectShadow})
        if (GameObject* o = part->Get()) o->SetActive(false);
    // 8.
    if (!isDestroy) return;
    // Update counts this time down and then returns the projectile to its pool.
    if (IsPooledKind()) DisableDelayTimeLeft = linger;
    else GameObject::Destroy(gameObject(), linger);
}

// Gives back all that this projectile holds in the level's counters. Each flag is cleared along
// with its count, so a release on the way to the pool followed by OnDestroy takes nothing off
// twice. WeaponType must not change between Init and here, or the wrong counter would go down.
void Weapon::ReleaseWeapon() {
    EngineLevel* level = engineLevel.Get();
    if (WeaponType == WEAPON_TYPE::TORNADO) {
        // Reset for the next flight. It has to wait until here because BeforeRemove and
        // RemoveWeapon still read it.
        isHellFire = false;
        if (SpriteRenderer* sprite = spriteWeapon.Get()) sprite->color = Color::White();
    }
    if (countedLive_) {
        countedLive_ = false;
        if (level && WeaponType == WEAPON_TYPE::TORNADO) level->LifeWeaponTornadoCount -= 1;
        if (level && WeaponType == WEAPON_TYPE::MISSLE) level->LifeWeaponMissleCount -= 1;
    }
    if (isPlayFireWeapon) {
        isPlayFireWeapon = false;
        if (level) level->Dictionary_SoundExplosionCount[UNIT_TYPE::TOWER] -= 1;
    }
    if (isPlayExplosionWeapon) {
        isPlayExplosionWeapon = false;
        if (level) level->Dictionary_SoundExplosionCount[UNIT_TYPE::WEAPON] -= 1;
    }
    // An explosion entry keeps hiding nearby ends for its whole window, however soon its shell
    // is back in the pool; what has outlived its window is cleared here.
    if (level) {
        const float now = static_cast<float>(Time::time());
        level->ExplosionDataPool.remove_if(
            [now](const EngineLevel::ExplosionRecord& r) { return now - r.time >= ExplosionDedupSeconds; });
    }
}

// Takes the projectile back at once, with no explosion, sound or linger.
void Weapon::DisableWeapon() {
    ReleaseWeapon();
    AddWeaponToPool();
}

// Does not look for duplicates, so a projectile must join once per flight; switching the object
// off is what keeps Update from adding it again.
void Weapon::JoinPool(std::list<Ref<Weapon>>& pool) {
    pool.push_back(this);
    gameObject()->SetActive(false);
}

// Call it after Init, which would overwrite the Finish set here on failure. Update then removes
// the projectile in the usual way. The two texts serve just the log line.
bool Weapon::TakeWeaponVelosity(float& velosity, const char* what, const char* outcome) {
    if (const float* v = Dictionary_CurrentValue.Find("WeaponVelosity")) {
        velosity = *v;
        return true;
    }
    Log::Error(std::string(what) + " \"" + _UniqueName + "\": its values have no \"WeaponVelosity\"; " + outcome);
    _status = UnitStatus::Finish;
    return false;
}

// Without a radius there is no blast, but with one "Power" is required and its absence throws. In
// hell fire a radius of 2 and a power of 10 become 6 and 30, and the damage fades over the tripled
// radius.
void Weapon::ShellBlast(Vec2 at) {
    const float* radius = Dictionary_CurrentValue.Find("FireRadiusWeapon");
    if (!radius) return;
    float r = *radius, p = Value("Power");
    if (isHellFire) {
        r *= 3;
        p *= 3;
    }
    AreaDamageEnemies(at, r, p);
}

// ---- the fixed step and the frame ----

void Weapon::FixedUpdate() {
    // A paused game and a projectile that is starting, finished or removed take no flight step.
    if (!Managers::isGameWork_cached || _status != UnitStatus::Working) return;
    FlightStep();
}

// Smooths the fixed steps for the eye: the node chases VirtualPosition at flight speed and turns
// part of the way to VirtualAngle each frame.
void Weapon::DrawnFollow(float dt) {
    Transform& tf = transform();
    float v = DrawnVelosity();
    Vec2 drawn = Vec2::MoveTowards(tf.position(), VirtualPosition, v * dt);
    tf.SetPosition(drawn);
    if (DrawnFollowMovesShadow()) tf.SetAngle(Mathf::LerpAngle(tf.angle(), VirtualAngle, Mathf::Clamp01(v * dt)));
    float k = 1, lo = 1, hi = 1;
    bool law = false;
    // The law gets the share of the launch distance covered so far. A target that moved away can
    // push it past 1, and a launch distance of zero counts as arrived.
    if (beginTargetDistance > 0) law = HeightLaw(Vec2::Distance(startPoint, drawn) / beginTargetDistance, k, lo, hi);
    else law = HeightLaw(1, k, lo, hi);
    if (law) {
        // The limits apply to the size alone; the shadow's offset below uses the unclamped k.
        float s = Mathf::Clamp(k, lo, hi);
        for (const Ref<GameObject>* part : {&ModelObject, &ModelObjectShadow})
            if (GameObject* o = part->Get()) o->transform().SetLocalScale({s, s});
    }
    if (!DrawnFollowMovesShadow()) return;
    if (GameObject* shadow = ModelObjectShadow.Get()) {
        // Read after the node has moved, so the shadow is placed from this frame's body. An
        // OffsetShadow of 0.5 with a k of 0.8 puts it 0.4 shadow vectors away.
        Vec2 body = ModelObject ? ModelObject->transform().position() : drawn;
        Vec2 shadowVector = engineLevel ? engineLevel->shadowVector : Vec2{};
        shadow->transform().SetPosition(body + shadowVector * (OffsetShadow * (law ? k : 1)));
    }
}

void Weapon::Update() {
    float dt = Time::deltaTime();
    if (_status == UnitStatus::Working && Managers::isGameWork_cached && dt > 0) DrawnFollow(dt);
    if (_status == UnitStatus::Finish) {
        // Set before the removal so that it runs once. This part does not ask whether the game is
        // running, so a finished projectile is cleared away during a pause too.
        _status = UnitStatus::Remove;
        BeforeRemove();
        RemoveWeapon(true);
    }
    // A pooled projectile keeps the Remove status, so the test for an active object keeps it from
    // joining its pool again. With no linger it goes back in the same frame as its removal.
    if (_status == UnitStatus::Remove && IsPooledKind() && gameObject()->activeSelf()) {
        DisableDelayTimeLeft -= dt;
        if (DisableDelayTimeLeft <= 0) {
            DisableDelayTimeLeft = 0;
            // The release comes first, so that a projectile in the pool holds no counts.
            ReleaseWeapon();
            AddWeaponToPool();
        }
    }
}

// Covers a projectile destroyed in flight, whose counts would otherwise stay taken.
void Weapon::OnDestroy() {
    ReleaseWeapon();
}

void Weapon::DumpState(nlohmann::json& fields) const {
    fields["UniqueName"] = _UniqueName;
    fields["WeaponType"] = static_cast<int>(WeaponType);
    fields["status"] = static_cast<int>(_status);
    fields["VirtualPosition"] = {VirtualPosition.x, VirtualPosition.y};
    fields["VirtualAngle"] = VirtualAngle;
    fields["TargetPoint"] = {TargetPoint.x, TargetPoint.y};
    fields["LifeTime"] = LifeTime;
    fields["isHellFire"] = isHellFire;
    // True while a target is set, even if its enemy has since been reused.
    fields["homing"] = static_cast<bool>(Target);
}
