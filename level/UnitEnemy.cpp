/*
 * Carries one enemy through its life as a chain of states. Start calls Init, which puts the unit
 * on its road and sets Working; FixedUpdate then advances the lane point and applies burn damage,
 * while Update lets the drawn body chase that point. Spent health or the lane's end makes
 * FixedUpdate report through DestroyUnitEnemy, which sets Finish. Update turns Finish into Remove,
 * starts the death visual and counts down the linger until ReleaseToPool. Sound counts and
 * explosion records live in the level engine and are shared between enemies, so ReleaseBookkeeping
 * has to give back what a death took.
 */
#include "level/UnitEnemy.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/EngineAudio.h"
#include "core/IStrikeManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/AudioSource.h"
#include "level/CraterEffect.h"
#include "level/DataLevel.h"
#include "level/EngineLevel.h"
#include "level/ILevelTowers.h"
#include "level/PathLevel.h"
#include "level/ProgressBarHealth.h"
#include "level/SoundExplosion.h"

namespace {

// Aircraft are left out of the freeze slow-down in FixedUpdate, so VelosityCoeff is not changed
// there for them.
bool IsAircraft(UNIT_TYPE t) {
    return t == UNIT_TYPE::AIR || t == UNIT_TYPE::AIR_LIGHT;
}

bool IsVehicle(UNIT_TYPE t) {
    return t == UNIT_TYPE::MACHINE || t == UNIT_TYPE::TANK || t == UNIT_TYPE::ROBOT;
}

// Hits that leave a crater under a vehicle's wreck (and no soldier, with BOMBER_MINE and NUCLEAR).
bool IsHeavyHit(WEAPON_TYPE w) {
    return w == WEAPON_TYPE::MORTAL || w == WEAPON_TYPE::TORNADO || w == WEAPON_TYPE::BOMBER ||
           w == WEAPON_TYPE::BOMBER_MINE || w == WEAPON_TYPE::NUCLEAR;
}

// Hits that burn a soldier rather than leave blood.
bool IsBurningHit(WEAPON_TYPE w) {
    return w == WEAPON_TYPE::LAZER || w == WEAPON_TYPE::LIGHTNING || w == WEAPON_TYPE::FLAME;
}

// The engine's colour equality: every channel within a tiny difference.
bool SameColor(Color a, Color b) {
    // About half a step of an 8-bit colour channel. A Lerp repeated each frame closes only part of
    // the gap, so an exact comparison might not end the thaw in UpdateEffects.
    constexpr float tolerance = 1.f / 512.f;
    return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance && std::fabs(a.b - b.b) < tolerance &&
           std::fabs(a.a - b.a) < tolerance;
}

// Soldiers have a list of their own, so a soldier's blast does not suppress a nearby vehicle's.
// Explode adds to the list and ReleaseBookkeeping removes from it, so _UnitType must stay the same
// between the two.
std::list<EngineLevel::ExplosionRecord>& RecentExplosions(EngineLevel& level, UNIT_TYPE t) {
    return t == UNIT_TYPE::HUMAN ? level.ExplosionHumanDataPool : level.ExplosionDataPool;
}

}  // namespace

// ---- life ----

void UnitEnemy::Awake() {
    _status = UnitStatus::Initializing;
    UnitEnemyTransform = &transform();
    UpdateCache();
    engineLevel = Managers::engineLevel.Get();
    level_ = Managers::engineLevel;
}

void UnitEnemy::Start() {
    // Second chance for a level engine that was not yet registered when Awake ran.
    if (!engineLevel) {
        engineLevel = Managers::engineLevel.Get();
        level_ = Managers::engineLevel;
    }
    if (engineLevel) shadowVector = engineLevel->shadowVector;
    UpdateCache();
    if (is_sprite) {
        // The colour to thaw back to, so it has to be taken before a frost tint reaches
        // spriteColor.
        ColorSave = spriteColor;
        if (engineLevel) sortingOrder = engineLevel->GetOrderSortingLayerUnitEnemy();
    }
    // Last, because Init sets Working, and from then on FixedUpdate and Update act on the unit.
    Init();
}

void UnitEnemy::OnDestroy() {
    ReleaseBookkeeping();
}

// UpdateEffects tests these flags first, so a part added or removed after Start needs another call
// here to be noticed.
void UnitEnemy::UpdateCache() {
    is_particleFlame = particleFlame.present;
    is_particleSmokeBlack = particleSmokeBlack.present;
    is_spriteShadowObject = static_cast<bool>(spriteShadowObject);
    is_sprite = static_cast<bool>(spriteObject);
    is_AudioSourceFX = hasAudioSourceFX;
    is_AudioSourceFXClip = hasAudioSourceFX;
}

void UnitEnemy::Init() {
    DataLevel* dataLevel = Managers::dataLevel.Get();
    const Ref<PathLevel>* road = dataLevel ? dataLevel->DictionaryPathLevel.Find(PathLevelName) : nullptr;
    if (!road || !road->Get()) return;
    _PathLevel = road->Get();
    PathLevelType = _PathLevel->PathType;

    if (!particleEffectList.empty()) {
        // Without a data manager, smoke counts as enabled.
        bool smoke = !Managers::dataManager || Managers::dataManager->UserData.EnableSmoke;
        for (UnitEffect& e : particleEffectList) {
            if (!e.present) continue;
            if (smoke && !e.playing) e.Play();
            if (!smoke && e.playing) e.Stop();
        }
    }

    Transform& t = transform();
    // FixedUpdate adds the same offset to each lane point, so the unit keeps a constant distance
    // from its lane. The offset goes on top of the present position: a repeated Init without
    // placing the unit anew would shift it twice.
    t.SetPosition(t.position() + RandomOffsetVector);
    AnimationTimeLeft = AnimationTime;
    AnimationFrameCount = static_cast<int>(AnimationFrame.size());
    PositionPath = 0;
    // Both start at the same spot: the first heading is measured from VirtualPosition, and the
    // drawn body chases it from InterpolatePosition.
    InterpolatePosition = VirtualPosition = t.position();
    if (progressBarHealth) progressBarHealth->Init();
    _status = UnitStatus::Working;
}

// The step reads the fields up to the display's, the frame those up to the body's and shadow's
// references; the frame then moves the body and shadow, and a burning unit's hits show its
// health bar.
size_t UnitEnemy::WalkBytes(uint8_t callback) const {
    // The count runs from the start of the object to the chosen field, so it depends on the
    // declaration order in the header: a field moved behind these marks is no longer covered.
    const void* end = callback == CallsFixedUpdate ? static_cast<const void*>(&sortingOrder) : &spriteObjectLeft;
    return static_cast<size_t>(static_cast<const char*>(end) - reinterpret_cast<const char*>(this));
}

void UnitEnemy::Prefetch(uint8_t callback) const {
    if (_status != UnitStatus::Working) return;
    if (callback == CallsFixedUpdate) {
        if (BurningLifeTime > 0 && progressBarHealth) PrefetchBytes(progressBarHealth, sizeof(ProgressBarHealth));
        return;
    }
    PrefetchBytes(&transform(), sizeof(Transform));
    if (is_spriteShadowObject) {
        spriteShadowObject.Prefetch(128);
        spriteObject.Prefetch(128);
    }
    // Two colours in one go: FrozenSetColor is declared right after ColorSave, and the tint uses
    // both.
    if (FrozenTime > 0 || isFadeFrozenColor) PrefetchBytes(&ColorSave, 2 * sizeof(Color));
}

// ---- the fixed step: lane, freezing, burning ----

void UnitEnemy::FixedUpdate() {
    if (!Managers::isGameWork_cached || _status != UnitStatus::Working) return;
    const float dt = Time::deltaTime();
    // Tested before the lane's end, so a unit that is both dead and at its goal counts as a kill.
    // Damage dealt since the last check, including the burn at the end of the previous step, is
    // reported here.
    if (HealthCurrent <= Mathf::Epsilon) {
        DestroyUnitEnemy(true);
        return;
    }
    if (PositionPath >= 1) {
        DestroyUnitEnemy(false);
        return;
    }
    // With MaxVelosity 2, VelosityCoeff 0.5 and dt 0.02 the unit gains 0.02; on a lane of length
    // 10 that moves PositionPath by 0.002. The path value is capped at 1, and the following step
    // reports the escape.
    DistanceTraveled += MaxVelosity * VelosityCoeff * dt;
    // PathNumber has to be a valid lane of this road, since it indexes the lengths directly.
    float length = _PathLevel->DistanceLength[static_cast<size_t>(PathNumber)];
    // A lane without length is over as soon as it starts.
    PositionPath = length > 0 ? std::min(DistanceTraveled / length, 1.f) : 1.f;
    Vec2 p = _PathLevel->GetPoint(PositionPath, PathNumber) + RandomOffsetVector;
    Vec2 v = (p - VirtualPosition).Normalized();
    // The quarter turn makes angle 0 face up: a heading of (0, 1) gives 90 - 90 = 0, and (1, 0)
    // gives -90.
    VirtualAngle = std::atan2(v.y, v.x) * Mathf::Rad2Deg - 90.f;
    // Overwritten only now, because the heading above needs the previous point.
    VirtualPosition = p;

    if (!IsAircraft(_UnitType)) {
        if (FrozenTime > 0) {
            FrozenTime -= dt;
            // Eases toward the freeze factor instead of jumping: with dt 0.02 a tenth of the gap
            // closes per step, so from 1 toward 0.5 it goes 0.95, 0.905 and so on.
            VelosityCoeff = Mathf::Lerp(VelosityCoeff, FrozenVelosityCoeff, 5 * dt);
        } else if (VelosityCoeff != 1) {
            // Back toward full speed from either side: a freeze factor above 1 must not leave
            // the enemy racing for the rest of its life.
            VelosityCoeff = Mathf::Lerp(VelosityCoeff, 1, 5 * dt);
        }
    }

    if (BurningLifeTime > 0) {
        BurningLifeTime -= dt;
        // Set on each burning step, so a death by fire is judged as a flame hit: a soldier leaves
        // a black stain rather than blood, and a vehicle leaves no crater.
        WeaponEnemyType = WEAPON_TYPE::FLAME;
        // BurningPower is dealt whole on each step, not scaled by dt: at 0.02 s per step, one
        // second of burning with power 0.5 deals about 25. The tower that last hit the unit gets
        // the credit.
        AddDamage(TowerLastDamage.Get(), BurningPower, 0);
        if (BurningLifeTime <= 0) TowerLastDamage = nullptr;
    }
}

void UnitEnemy::AddDamage(Tower* tower, float damage, float armor_destruction_force) {
    // A unit whose health is spent takes nothing more, so later hits earn no tower any credit.
    if (HealthCurrent <= Mathf::Epsilon || _status == UnitStatus::Remove) return;
    // Armour divides the damage: 30 against armour 2 with force 0.5 deals 30 / (1 + 1) = 15. The
    // result is not capped at the health left, so the tower is credited the full 15 even if 5
    // would have killed.
    float dealt = damage / (1 + ArmorCurrent * armor_destruction_force);
    HealthCurrent -= dealt;
    if (tower)
        if (ILevelTowers* towers = Managers::levelTowers.Get()) towers->CreditTowerDamage(*tower, dealt);
    // The bar gets a fraction, 25 of 100 giving 0.25, and plain 0 on the killing blow instead of a
    // negative value.
    if (progressBarHealth) progressBarHealth->ShowHit(HealthCurrent > Mathf::Epsilon ? HealthCurrent / HealthFull : 0);
}

void UnitEnemy::DestroyUnitEnemy(bool isDestroyUnitEnemy) {
    if (_status == UnitStatus::Finish) return;
    // Set before the level engine is called, so a nested call from there ends at the check above
    // and nothing is reported twice.
    _status = UnitStatus::Finish;
    if (engineLevel) {
        engineLevel->EnemyRemove(this, isDestroyUnitEnemy);
        // Only an escape costs the player health, rounded up to whole points: a PlayerDamage of
        // 0.5 takes 1.
        if (!isDestroyUnitEnemy) engineLevel->SubHealth(Mathf::CeilToInt(PlayerDamage));
    }
    if (isDestroyUnitEnemy) DropStrikeBonusOnKill();
}

void UnitEnemy::DropStrikeBonusOnKill() {
    if (StrikeBonusName.empty()) return;
    // Emptied before the hand-over, so that the bonus is dropped once even if the strike code fails.
    std::string strikeName = std::move(StrikeBonusName);
    // A moved-from string may still hold text, so only this makes it certain that the name is
    // empty.
    StrikeBonusName.clear();
    DataManager* data = Managers::dataManager.Get();
    // Both flags must be set; without a data manager it is not a replay.
    const bool isReplay = data && data->UserData.GameLogReplay && data->UserData.GameReplay;
    if (IStrikeManager* strikes = Managers::engineStrike.Get())
        strikes->DropStrikeBonus(strikeName, transform().position(), isReplay);
    if (isReplay)
        if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playButtonBonus();
}

// Besides being another working unit with health left, the target must outlast its
// theoreticalDamage: health 40 with 30 passes, with 40 it is refused.
bool UnitEnemy::isValidTarget(UnitEnemy* targetEnemyItem) const {
    return targetEnemyItem && targetEnemyItem != this && targetEnemyItem->_status == UnitStatus::Working &&
           targetEnemyItem->HealthCurrent > Mathf::Epsilon &&
           targetEnemyItem->HealthCurrent - targetEnemyItem->theoreticalDamage >= Mathf::Epsilon;
}

// ---- the frame step: drawing position, effects, death and linger ----

void UnitEnemy::Update() {
    const float df = Time::deltaTime();
    if (Managers::isGameWork_cached && _status == UnitStatus::Working && HealthCurrent > Mathf::Epsilon) {
        if (AnimationFrameCount > 0) {
            if (AnimationTimeLeft > 0) AnimationTimeLeft -= df;
            if (AnimationTimeLeft < 0) {
                AnimationTimeLeft = AnimationTime;
                // The frame is shown before the index moves on and wraps: three frames run 0, 1,
                // 2, 0. An update advances one frame at most, however long it took.
                spriteAnimate = AnimationFrame[static_cast<size_t>(AnimationFrameIndex)];
                AnimationFrameIndex = (AnimationFrameIndex + 1) % AnimationFrameCount;
            }
        }
        // The distance walked this frame serves twice: as the longest step toward the lane point,
        // which MoveTowards does not overshoot, and as the weight of the turn. At speed 2 and df
        // 0.016 the body turns 3.2 percent of the remaining angle, so faster units turn faster.
        float s = MaxVelosity * VelosityCoeff * df;
        InterpolatePosition = Vec2::MoveTowards(InterpolatePosition, VirtualPosition, s);
        Transform& t = transform();
        t.SetPositionAndAngle(InterpolatePosition, Mathf::LerpAngle(t.angle(), VirtualAngle, s));
        UpdateEffects(df);
    }
    // Picks the visual for the report FixedUpdate made. Health is tested first, so a kill wins
    // over a finished lane.
    if (_status == UnitStatus::Finish) {
        if (HealthCurrent <= Mathf::Epsilon) DestroyUnitEnemyObject(true);
        else if (PositionPath >= 1) DestroyUnitEnemyObject(false);
    }
    // Not tied to isGameWork_cached, unlike the walk above. ReleaseToPool leaves the timer at 0,
    // so this branch does not release the same unit again.
    if (_status == UnitStatus::Remove && DisableDelayTimeLeft > 0) {
        DisableDelayTimeLeft -= df;
        if (DisableDelayTimeLeft <= 0) ReleaseToPool();
    }
}

void UnitEnemy::UpdateEffects(float df) {
    if (is_particleFlame && is_particleSmokeBlack) {
        if (BurningLifeTime > 0 && !particleFlame.isPlaying()) {
            particleFlame.Play();
            if (!particleSmokeBlack.isPlaying()) particleSmokeBlack.Play();
            if (_UnitType != UNIT_TYPE::HUMAN) {
                float u1 = Random::Range(-0.25f, 0.25f);
                float u2 = Random::Range(-0.25f, 0.25f);
                // The fire sits at a random spot in the middle half of the physics box: a 2 by 1
                // box allows 0.5 sideways and 0.25 up or down from PhysicsOffset. It is drawn only
                // when the flame starts, so it stays put while burning; a soldier keeps the
                // position already set.
                particleFlame.localPosition = PhysicsOffset + Vec2{u1 * PhysicsSize.x, u2 * PhysicsSize.y};
                particleSmokeBlack.localPosition = particleFlame.localPosition;
            }
        } else if (BurningLifeTime <= 0 && particleFlame.isPlaying()) {
            particleFlame.Stop();
            // If health is below 30 percent, the check further down starts the smoke again in the
            // same call.
            if (particleSmokeBlack.isPlaying()) particleSmokeBlack.Stop();
        }
    }
    if (is_spriteShadowObject) {
        GameObject* shadow = spriteShadowObject.Get();
        GameObject* body = spriteObject.Get();
        // Placed in world space from the body's position, so the shadow falls in the same
        // direction however the body turns.
        if (shadow && body) shadow->transform().SetPosition(body->transform().position() + shadowVector * offsetShadowPos);
    }
    if (is_particleSmokeBlack && _UnitType != UNIT_TYPE::HUMAN && HealthFull > 0 &&
        HealthCurrent / HealthFull * 100 < 30 && !particleSmokeBlack.isPlaying())
        particleSmokeBlack.Play();
    if (is_sprite) {
        if (FrozenTime > 0) {
            // Remembers that a tint is in place after FrozenTime runs out, so the fade back to
            // ColorSave still runs.
            isFadeFrozenColor = true;
            spriteColor = Color::Lerp(spriteColor, FrozenSetColor, Mathf::Clamp01(3 * df));
        } else if (isFadeFrozenColor) {
            spriteColor = Color::Lerp(spriteColor, ColorSave, Mathf::Clamp01(3 * df));
            if (SameColor(spriteColor, ColorSave)) isFadeFrozenColor = false;
        }
    }
    if (is_AudioSourceFX && is_AudioSourceFXClip && !AudioSourceFXPlaying) AudioSourceFXPlaying = true;
}

// ---- death ----

void UnitEnemy::DestroyUnitEnemyObject(bool isDestroyUnitEnemy) {
    // Accepts only a reported unit. Moving on to Remove makes AddDamage refuse further hits and
    // keeps the visual from starting twice.
    if (_status != UnitStatus::Finish) return;
    _status = UnitStatus::Remove;
    AnimatorUnitEnabled = false;
    // Stops the frame strip; Init sets the count again from AnimationFrame.
    AnimationFrameCount = 0;
    if (progressBarHealth) {
        progressBarHealth->isShowProgressBar = false;
        progressBarHealth->gameObject()->SetActive(false);
    }
    for (UnitEffect& e : particleEffectList) e.Stop();
    AudioSourceFXPlaying = false;

    int fps = Managers::dataManager ? Managers::dataManager->FPS : 60;
    // Detail falls with the frame rate: up to 15 a killed unit just vanishes like an escaped one,
    // from 16 to 25 it explodes without a crater, from 26 a crater is possible.
    if (!isDestroyUnitEnemy || fps <= 15) {
        DestroyUnitObject();
        return;
    }
    // A soldier qualifies whatever hit it, a vehicle only after a heavy hit; aircraft and ships do
    // not.
    bool crater = fps >= 26 && (_UnitType == UNIT_TYPE::HUMAN || (IsVehicle(_UnitType) && IsHeavyHit(WeaponEnemyType)));
    if (crater) ExplodeUnitAndCrater();
    else ExplodeUnit();
}

void UnitEnemy::DestroyUnitObject() {
    DestroyUnitObject(GetParticleLifeTime());
}

void UnitEnemy::DestroyUnitObject(float lifetime) {
    // Only the sprites go now; the object stays active for the linger, so that particles already
    // in the air can fade out.
    SetObjectActive(spriteObject, false);
    SetObjectActive(spriteShadowObject, false);
    SetObjectActive(spriteAnimateObject, false);
    SetObjectActive(spriteObjectLeft, false);
    SetObjectActive(spriteObjectRight, false);
    SetLinger(lifetime);
}

void UnitEnemy::ExplodeUnit() {
    FlameSmokeActive(false);
    Explode();
    SetObjectActive(spriteObject, false);
    SetObjectActive(spriteShadowObject, false);
    SetObjectActive(spriteObjectLeft, false);
    SetObjectActive(spriteObjectRight, false);
    SetObjectActive(spriteAnimateObject, false);
    float sound = PlaySoundExplosion();
    // Must come last: with nothing to wait for, SetLinger pools the unit at once, and the sound
    // count and explosion record have to be taken before they are given back. A 2.4 s sound with
    // 1.8 s particles lingers 2.4 s.
    SetLinger(std::max(sound, GetParticleLifeTime()));
}

void UnitEnemy::ExplodeUnitAndCrater() {
    FlameSmokeActive(false);
    Explode();
    SetObjectActive(spriteObject, false);
    SetObjectActive(spriteShadowObject, false);
    SetObjectActive(spriteObjectLeft, false);
    SetObjectActive(spriteObjectRight, false);
    SetObjectActive(spriteAnimateObject, false);
    float sound = PlaySoundExplosion();
    // Done before SetLinger, which may release the unit at once; the crater gets a lifetime of its
    // own.
    setCrater(EngineDefine::TIMELEFT_CRATER);
    SetLinger(std::max(sound, GetParticleLifeTime()));
}

// Only switches off: a call with true changes nothing.
void UnitEnemy::FlameSmokeActive(bool active) {
    if (active) return;
    particleSmokeBlack.Stop();
    particleFlame.Stop();
    for (UnitEffect& e : particleEffectList) e.Stop();
}

float UnitEnemy::GetParticleLifeTime() const {
    // Smoke and flame lifetimes are added, then compared with each listed effect: 1.5 + 0.6 gives
    // 2.1, and an effect lasting 3 raises it to 3. No effects give 0, which adds no linger.
    float x = (particleSmokeBlack.present ? particleSmokeBlack.startLifetime : 0) +
              (particleFlame.present ? particleFlame.startLifetime : 0);
    for (const UnitEffect& e : particleEffectList)
        if (e.present) x = std::max({x, e.startLifetime, e.duration});
    return x;
}

bool UnitEnemy::Explode() {
    if (!engineLevel) return false;
    const float now = static_cast<float>(Time::time());
    const bool human = _UnitType == UNIT_TYPE::HUMAN;
    const float window = human ? EngineDefine::EXPLOSION_HUMAN_TIME : EngineDefine::EXPLOSION_TIME;
    const float radius = human ? EngineDefine::EXPLOSION_HUMAN_MIN_DISTANCE : EngineDefine::EXPLOSION_MIN_DISTANCE;
    auto& recent = RecentExplosions(*engineLevel, _UnitType);
    // Kept as the key by which ReleaseBookkeeping finds this unit's record again.
    ExplosionDataPosition = VirtualPosition;
    ExplosionDataTime = now;
    // One blast stands for several deaths close in both time and place. A suppressed unit leaves
    // hasExplosionData false, so its release does not look for a record.
    for (const EngineLevel::ExplosionRecord& r : recent)
        if (now - r.time < window && Vec2::Distance({r.x, r.y}, VirtualPosition) < radius) return false;
    recent.push_back({VirtualPosition.x, VirtualPosition.y, now});
    hasExplosionData = true;

    Vec2 at = transform().position();
    if (!ExplosionPosition || ExplosionPosition->empty()) {
        engineLevel->ExplodeObject(_UnitType, WeaponEnemyType, at);
    } else {
        // The offsets are turned with the unit's heading, so each blast stays on the same part of
        // the hull.
        for (Vec2 o : *ExplosionPosition)
            engineLevel->ExplodeObject(_UnitType, WeaponEnemyType, at + Vector2Extension::Rotate(o, VirtualAngle));
    }
    return true;
}

std::shared_ptr<AudioClip> UnitEnemy::GetExplosionAudioClip() const {
    if (!engineLevel) return nullptr;
    auto count = engineLevel->Dictionary_SoundExplosionCount.find(_UnitType);
    auto limit = engineLevel->Dictionary_SoundExplosionCountMax.find(_UnitType);
    int held = count != engineLevel->Dictionary_SoundExplosionCount.end() ? count->second : 0;
    // A type with no entry may hold 5 sounds at once; the sixth wreck stays silent until one is
    // released.
    int max = limit != engineLevel->Dictionary_SoundExplosionCountMax.end() ? limit->second : 5;
    if (held >= max) return nullptr;
    SoundExplosion* sounds = engineLevel->soundExplosion.Get();
    if (!sounds) return nullptr;
    const std::vector<std::shared_ptr<AudioClip>>* list = nullptr;
    switch (_UnitType) {
        case UNIT_TYPE::MACHINE:
        case UNIT_TYPE::SEA_LIGHT: list = &sounds->SOUND_EXPLOSION_CAR; break;
        case UNIT_TYPE::TANK:
        case UNIT_TYPE::SEA: list = &sounds->SOUND_EXPLOSION_TANK; break;
        case UNIT_TYPE::ROBOT: list = &sounds->SOUND_EXPLOSION_MECH; break;
        // Soldiers and aircraft have no wreck clips here and die without this sound.
        default: return nullptr;
    }
    if (list->empty()) return nullptr;
    return (*list)[static_cast<size_t>(sounds->PickClip(static_cast<int>(list->size())))];
}

// Returns the clip's length so that the callers keep the unit alive until the sound has ended; 0
// means that nothing was played.
float UnitEnemy::PlaySoundExplosion() {
    AudioSource* source = AudioSourceExplode.Get();
    if (!source) return 0;
    std::shared_ptr<AudioClip> clip = GetExplosionAudioClip();
    if (!clip) return 0;
    AudioSourceExplodeClip = clip;
    source->SetClip(clip);
    source->Play();
    // engineLevel needs no check here, since GetExplosionAudioClip returns a clip only when it is
    // set.
    if (SoundExplosion* sounds = engineLevel->soundExplosion.Get()) sounds->NotePlayed(*clip);
    isPlaySoundExplosion = true;
    // Paired with isPlaySoundExplosion, by which ReleaseBookkeeping takes the count back exactly
    // once.
    engineLevel->Dictionary_SoundExplosionCount[_UnitType] += 1;
    return clip->length();
}

// The size is a percentage that setCrater divides by 100, so 85 becomes a scale of 0.85. Burnt
// soldiers leave about half the mark of bleeding ones.
float UnitEnemy::GetSizeCrater() const {
    switch (_UnitType) {
        case UNIT_TYPE::HUMAN: return IsBurningHit(WeaponEnemyType) ? Random::Range(40, 50) : Random::Range(80, 90);
        case UNIT_TYPE::MACHINE: return static_cast<float>(Random::Range(90, 110));
        case UNIT_TYPE::TANK: return static_cast<float>(Random::Range(115, 130));
        case UNIT_TYPE::ROBOT: return static_cast<float>(Random::Range(130, 140));
        default: return 100;
    }
}

void UnitEnemy::setCrater(float lifeTime) {
    if (!engineLevel) return;
    const std::vector<std::string>* list = nullptr;
    if (_UnitType == UNIT_TYPE::HUMAN)
        list = IsBurningHit(WeaponEnemyType) ? &engineLevel->BlackCraterTemplateList : &engineLevel->BloodCraterTemplateList;
    else if (IsVehicle(_UnitType))
        list = &engineLevel->BlackCraterTemplateList;
    if (!list || list->empty()) return;
    // The integer range leaves out its upper bound, so the index stays inside the list.
    const std::string& name = (*list)[static_cast<size_t>(Random::Range(0, static_cast<int>(list->size())))];
    GameObject* crater = Templates::Instantiate(name, transform().position(), 0);
    if (!crater) return;
    if (auto* effect = crater->GetComponent<CraterEffect>()) effect->Init(lifeTime, GetSizeCrater() / 100.f);
}

// ---- release ----

void UnitEnemy::SetLinger(float lifetime) {
    DisableDelayTimeLeft = lifetime;
    // A unit with nothing left to play would never count down: release it now.
    if (lifetime <= 0) ReleaseToPool();
}

void UnitEnemy::ReleaseToPool() {
    // Zero keeps the countdown in Update from releasing the unit a second time.
    DisableDelayTimeLeft = 0;
    ReleaseBookkeeping();
    AddUnitEnemyToPool();
}

// Each flag is cleared as its share is returned, so a second call, such as OnDestroy after
// pooling, returns nothing twice. If the level is gone, only the unit's own side is reset.
void UnitEnemy::ReleaseBookkeeping() {
    EngineLevel* level = level_.Get();
    if (isPlaySoundExplosion) {
        isPlaySoundExplosion = false;
        if (level) level->Dictionary_SoundExplosionCount[_UnitType] -= 1;
    }
    AudioSourceExplodeClip.reset();
    if (hasExplosionData) {
        hasExplosionData = false;
        if (level) {
            auto& recent = RecentExplosions(*level, _UnitType);
            // Exact float comparison works because the record and these fields were copied from
            // the same values, and a finished unit no longer moves VirtualPosition.
            auto it = std::find_if(recent.begin(), recent.end(), [&](const EngineLevel::ExplosionRecord& r) {
                return r.x == ExplosionDataPosition.x && r.y == ExplosionDataPosition.y && r.time == ExplosionDataTime;
            });
            if (it != recent.end()) recent.erase(it);
        }
    }
}

// Takes a unit out without reporting a kill or an escape; _status is left as it was.
void UnitEnemy::DisableUnitEnemy() {
    ReleaseBookkeeping();
    AddUnitEnemyToPool();
}

void UnitEnemy::AddUnitEnemyToPool() {
    if (EngineLevel* level = level_.Get()) {
        // The road decides first and the unit type only on the ground: a tank on a sea road goes
        // to the sea pool, and a tank without animation frames stays in the plain ground pool.
        std::list<Ref<UnitEnemy>>* pool = &level->UnitEnemyGroundPool;
        if (PathLevelType == PATH_TYPE::SEA) pool = &level->UnitEnemySeaPool;
        else if (PathLevelType == PATH_TYPE::AIR) pool = &level->UnitEnemyAirPool;
        else if (_UnitType == UNIT_TYPE::TANK && !AnimationFrame.empty())
            pool = &level->UnitEnemyGroundTrackedVehiclesPool;
        else if (_UnitType == UNIT_TYPE::ROBOT)
            pool = &level->UnitEnemyGroundMechVehiclesPool;
        pool->push_back(this);
    }
    // Runs even when the level is gone, so the unit stops in either case.
    gameObject()->SetActive(false);
}

void UnitEnemy::SetObjectActive(const Ref<GameObject>& object, bool active) {
    // An empty reference is skipped, and SetActive is called only on a real change.
    if (GameObject* o = object.Get(); o && o->activeSelf() != active) o->SetActive(active);
}

void UnitEnemy::DumpState(nlohmann::json& fields) const {
    fields["UnitName"] = UnitName;
    fields["UniqueName"] = _UniqueName;
    fields["status"] = static_cast<int>(_status);
    fields["PathLevelName"] = PathLevelName;
    fields["PathNumber"] = PathNumber;
    fields["PositionPath"] = PositionPath;
    fields["VirtualPosition"] = {VirtualPosition.x, VirtualPosition.y};
    fields["HealthCurrent"] = HealthCurrent;
    fields["HealthFull"] = HealthFull;
    fields["FrozenTime"] = FrozenTime;
    fields["BurningLifeTime"] = BurningLifeTime;
    // Appears only while the unit holds a wreck clip, so its presence tells that the sound has not
    // been released yet.
    if (AudioSourceExplodeClip) fields["wreckClip"] = AudioSourceExplodeClip->name();
}
