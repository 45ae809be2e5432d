/*
 * Damage lands inside TowerFire itself, with no projectile; the rest keeps the looks and sounds in
 * step with the stage and the attack. BeginAttack and EndAttack switch the lasting effects on and
 * off, while EndUpgrade swaps in the sprites, frames and flash positions of the new UpgradeStage.
 * MuzzleCount ties these together by saying how many of the four flashes are in use. Hell fire
 * works through the "Power" entry that each shot reads.
 */
#include "towers/MachineGun.h"

#include "core/EngineAudio.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "level/UnitEnemy.h"

// Must stay within 1 to 4, because callers use it to index arrays of four flashes.
int MachineGun::MuzzleCount() const {
    if (UpgradeStage <= 0) return 1;
    if (UpgradeStage == 1) return 2;
    if (UpgradeStage == 2) return 3;
    return 4;
}

void MachineGun::Init() {
    InitBefore();
}

void MachineGun::PlayMuzzleEffect() {
    const Ref<ParticleSystem>* flashes[4] = {&MuzzleEffect1, &MuzzleEffect2, &MuzzleEffect3, &MuzzleEffect4};
    for (int i = 0; i < MuzzleCount(); ++i)
        if (ParticleSystem* p = flashes[i]->Get(); p && !p->isPlaying()) p->Play();
}

// Reaches only the flashes the present stage counts, so it has to run before UpgradeStage drops
// below the stage that started them.
void MachineGun::StopMuzzleEffect() {
    const Ref<ParticleSystem>* flashes[4] = {&MuzzleEffect1, &MuzzleEffect2, &MuzzleEffect3, &MuzzleEffect4};
    for (int i = 0; i < MuzzleCount(); ++i)
        if (ParticleSystem* p = flashes[i]->Get(); p && p->isPlaying()) p->Stop();
}

void MachineGun::BeginUpgrade() {
    if (ParticleSystem* sparks = SparksEffect1.Get()) sparks->Stop();
    StopMuzzleEffect();
    isAnimate = false;
}

void MachineGun::EndUpgrade() {
    int s = UpgradeStage;
    if (SpriteRenderer* body = spriteTower.Get(); body && s >= 0 && s < static_cast<int>(spriteTowerList.size()))
        body->SetSprite(spriteTowerList[static_cast<size_t>(s)]);
    const std::vector<Ref<GameObject>>* points = s <= 0 ? &FirePoints1 : s == 1 ? &FirePoints2 : s == 2 ? &FirePoints3 : &FirePoints4;
    const Ref<ParticleSystem>* flashes[4] = {&MuzzleEffect1, &MuzzleEffect2, &MuzzleEffect3, &MuzzleEffect4};
    // Bounded by the list too, so a stage with fewer mouths than flashes leaves the extra flashes
    // where they were.
    for (int i = 0; i < MuzzleCount() && i < static_cast<int>(points->size()); ++i)
        if (ParticleSystem* flash = flashes[i]->Get())
            if (GameObject* mouth = (*points)[static_cast<size_t>(i)].Get())
                flash->transform().SetPosition(mouth->transform().position());
    const std::vector<std::string>* frames[5] = {&AnimationFrame_Upgrade_2, &AnimationFrame_Upgrade_3,
                                                 &AnimationFrame_Upgrade_4, &AnimationFrame_Upgrade_5,
                                                 &AnimationFrame_Upgrade_6};
    // Stage 1 takes frames[0], which is AnimationFrame_Upgrade_2. The index goes back to 0 because
    // the new list may be shorter than the old one.
    if (s >= 1 && s <= 5) {
        AnimationFrame = *frames[s - 1];
        AnimationFrameCount = static_cast<int>(AnimationFrame.size());
        AnimationFrameIndex = 0;
    }
    // The barrels of the new stage show at once, not only at the next attack.
    if (SpriteRenderer* barrels = spriteAnimate.Get(); barrels && !AnimationFrame.empty())
        barrels->SetSprite(AnimationFrame.front());
}

void MachineGun::BeginAttack() {
    PlayMuzzleEffect();
    isAnimate = true;
    if (AudioSource* fire = sndFire.Get(); fire && !fire->isPlaying()) fire->Play();
}

void MachineGun::EndAttack() {
    if (ParticleSystem* sparks = SparksEffect1.Get(); sparks && sparks->isPlaying()) sparks->Stop();
    StopMuzzleEffect();
    isAnimate = false;
    if (AudioSource* fire = sndFire.Get(); fire && fire->isPlaying()) fire->Stop();
}

// A power of 10 becomes 40 from the next shot. Starts and ends must alternate: a second start
// would save 40 as the normal power, and the end overwrites any change made to "Power" in between.
void MachineGun::StartHellFire() {
    reloadCount = 0;
    PowerCurrent__SAVE = CurrentValue("Power");
    Dictionary_CurrentValue["Power"] = PowerCurrent__SAVE * 4;
}

void MachineGun::EndHellFire() {
    Dictionary_CurrentValue["Power"] = PowerCurrent__SAVE;
}

void MachineGun::TowerFire() {
    UnitEnemy* target = TargetUnitEnemy.Get();
    if (!target) return;
    target->WeaponEnemyType = WeaponType;
    target->AddDamage(this, CurrentValue("Power"), CurrentValue("ArmorDestructionForce"));
    if (ParticleSystem* sparks = SparksEffect1.Get()) {
        Vec2 at = target->UnitEnemyTransform ? target->UnitEnemyTransform->position() : target->VirtualPosition;
        sparks->transform().SetPosition(at);
        if (!sparks->isPlaying()) sparks->Play();
    }
    // Rolled before the audio check, so a shot at a target uses one random number with or without
    // sound. Rolls 1, 2 and 3 each pick a clip; the others leave lastRicochet_ empty.
    int r = Random::Range(0, 20);
    lastRicochet_.clear();
    EngineAudio* audio = Managers::engineAudio.Get();
    if (r < 1 || r > 3 || !audio) return;
    // Records the chosen clip even if sndFX is missing or SetClip fails.
    lastRicochet_ = r == 1 ? audio->SOUND_RICOCHET1 : r == 2 ? audio->SOUND_RICOCHET2 : audio->SOUND_RICOCHET3;
    if (AudioSource* fx = sndFX.Get()) {
        fx->Stop();
        if (fx->SetClip(lastRicochet_)) fx->Play();
    }
}
