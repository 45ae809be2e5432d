// The black hole: its aim, its charge law, and the capture, hold and release of the enemies.
#include "strikes/BlackHoleStrike.h"

#include <nlohmann/json.hpp>

#include "core/EngineDefine.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/LineRenderer.h"
#include "engine/scene/ParticleSystem.h"
#include "level/EngineLevel.h"
#include "level/UnitEnemy.h"

namespace {

// Degrees a second the drawn swirl turns.
constexpr float kVortexTurn = -140;

const char* PhaseName(BlackHoleStrike::Phase phase) {
    switch (phase) {
        case BlackHoleStrike::Phase::Owned: return "owned";
        case BlackHoleStrike::Phase::Capturing: return "capturing";
        case BlackHoleStrike::Phase::Holding: return "holding";
        case BlackHoleStrike::Phase::Releasing: return "releasing";
        case BlackHoleStrike::Phase::Lingering: return "lingering";
    }
    return "?";
}

}  // namespace

// Leaves the strike dark and idle: radar, particle radar and vortex are all off once it returns.
// InitCurrentValue runs here because the aim and the launch both read their numbers through
// Current().
void BlackHoleStrike::Start() {
    InitRadar();
    InitCurrentValue();
    if (GameObject* radar = RadarObject.Get()) radar->SetActive(false);
    SetBomberParticleRadar(0);
    ShowVortex(false);
}

void BlackHoleStrike::Update() {
    GameObject* vortex = Vortex.Get();
    // A hidden swirl is not turned, so it resumes from the angle at which it was last shown.
    if (vortex && vortex->activeSelf()) {
        Transform& t = vortex->transform();
        t.SetLocalAngle(t.localAngle() + kVortexTurn * Time::deltaTime());
    }
}

void BlackHoleStrike::ButtonClick_Down() {
    // The radius is read at the press, so the circle drawn matches the value the strike holds at
    // that moment.
    StartRoutine(RoutineAimCircle(Current("FireRadiusWeapon"), true));
}

void BlackHoleStrike::AimReleased(bool found) {
    StrikeBase::AimReleased(found);
    if (GameObject* radar = RadarObject.Get()) radar->SetActive(false);
}

void BlackHoleStrike::AimLaunch(Vec2 point) {
    LogAimedLaunch(point);
    Launching(point);
}

void BlackHoleStrike::Launching(Vec2 targetPosition) {
    StartRoutine(RoutineLaunching(targetPosition));
}

void BlackHoleStrike::UpgradeStrike(float L) {
    // A level of zero or below leaves the current radius untouched.
    if (L <= 0) return;
    // Works from the default value and not from the current one, so repeated calls do not
    // compound. Each level above the first adds a tenth: a default of 2 at L = 3 gives 2 + 2 * 0.2
    // = 2.4, and L = 1 gives the default back.
    if (const float* radius = Dictionary_DefaultValue.Find("FireRadiusWeapon"))
        Dictionary_CurrentValue["FireRadiusWeapon"] = *radius + (L - 1) * (*radius * 0.1f);
}

// Scans the whole snapshot afresh on each call using live positions, so an enemy that walks into
// the circle between two captures can still be chosen and one that walks out is passed over.
UnitEnemy* BlackHoleStrike::ChooseTarget(Vec2 target, float radius) const {
    UnitEnemy* best = nullptr;
    float furthest = 0;
    for (size_t i = 0; i < TargetsList.size(); ++i) {
        UnitEnemy* e = TargetsList[i].Get();
        // The index ties each reference to the name stored beside it, so the two lists must stay
        // the same length and order. The Working test also keeps out enemies already captured,
        // since the launch sets those to Disable.
        if (!e || e->status() != UnitStatus::Working || e->UniqueName() != targetNames_[i]) continue;
        if (Vec2::Distance(target, e->VirtualPosition) > radius) continue;
        // The strict comparison lets the earlier entry win a tie. With starting value 0 it also
        // rules out an enemy whose PositionPath is still 0.
        if (e->PositionPath > furthest) {
            furthest = e->PositionPath;
            best = e;
        }
    }
    return best;
}

void BlackHoleStrike::Blast(const UnitEnemy& enemy) const {
    EngineLevel* level = Managers::engineLevel.Get();
    if (!level) return;
    const std::string name = level->GetExplosionTemplate(WEAPON_TYPE::BLACKHOLE, false);
    // Without a usable template the blast is left out and the capture or release carries on.
    if (name.empty() || !Templates::Exists(name)) return;
    if (GameObject* effect = Templates::Instantiate(name, enemy.transform().position(), 0))
        GameObject::Destroy(effect, EngineDefine::GetMaxTimeExplosion(WEAPON_TYPE::BLACKHOLE));
}

void BlackHoleStrike::PlaySound() {
    EngineLevel* level = Managers::engineLevel.Get();
    if (!level || level->status() != ManagerStatus::Started) return;
    if (soundFxList1.empty() || soundFxList2.empty()) return;
    AudioSource* first = AudioSourceFx1.Get();
    // The choice of source also decides the clip list: a busy first source means a clip from
    // soundFxList2 on the second. The second is not checked for being busy itself.
    const bool busy = first && first->isPlaying();
    AudioSource* source = busy ? AudioSourceFx2.Get() : first;
    const std::vector<std::string>& clips = busy ? soundFxList2 : soundFxList1;
    const std::string& clip = clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
    if (!source || !source->SetClip(clip)) return;
    // RoutineLaunching adds this length to its final wait, so it must be updated for each clip
    // that is started.
    if (source->clip() && source->clip()->length() > longestClip_) longestClip_ = source->clip()->length();
    source->Play();
}

void BlackHoleStrike::ShowVortex(bool shown) {
    GameObject* vortex = Vortex.Get();
    if (!vortex) return;
    vortex->SetActive(shown);
    // Each particle system is switched just when its playing state differs from the wanted one, so
    // showing the vortex twice does not restart a running stream.
    for (ParticleSystem* p : vortex->GetComponentsInChildren<ParticleSystem>(true)) {
        if (shown && !p->isPlaying()) p->Play();
        if (!shown && p->isPlaying()) p->Stop();
    }
}

Routine BlackHoleStrike::RoutineLaunching(Vec2 target) {
    // Every wait below counts fixed steps only while the game works.
    const float interval = Current("TimeIntervalInCycle");
    // The fraction is cut off, so 3.9 allows three captures. Count, radius and interval are read
    // once here, and later changes to the values do not reach a launch under way.
    const int N = static_cast<int>(Current("DamageCountTargets"));
    const float R = Current("FireRadiusWeapon");
    longestClip_ = 0;
    CapturedList.clear();
    TargetsList.clear();
    targetNames_.clear();
    if (EngineLevel* level = Managers::engineLevel.Get())
        for (const std::vector<Ref<UnitEnemy>>* list : {&level->TargetListGround, &level->TargetListAir, &level->TargetListSea})
            for (const Ref<UnitEnemy>& ref : *list)
                if (UnitEnemy* e = ref.Get()) {
                    // Reference and name are pushed as a pair, because ChooseTarget reads both
                    // lists with one index.
                    TargetsList.push_back(e);
                    targetNames_.push_back(e->UniqueName());
                }
    transform().SetPosition(target);
    ShowVortex(true);

    phase = Phase::Capturing;
    // Ends at N captures or at the first moment no enemy qualifies, whichever comes first; there
    // is no waiting for a late arrival.
    while (static_cast<int>(CapturedList.size()) < N) {
        UnitEnemy* enemy = ChooseTarget(target, R);
        if (!enemy) break;
        // The blast and the list entry come before the enemy is switched off. Setting Disable is
        // what stops ChooseTarget from returning the same enemy on the next pass.
        Blast(*enemy);
        CapturedList.push_back(enemy);
        countCaptured += 1;
        enemy->SetStatus(UnitStatus::Disable);
        enemy->gameObject()->SetActive(false);
        PlaySound();
        // Time counts down just in steps where the game works, so a pause stretches the wait. An
        // interval of zero or less skips the loop, and the next capture follows in the same step.
        for (float t = interval; t > 0;) {
            co_await Wait::FixedStep();
            if (Managers::isGameWork_cached) t -= Time::fixedDeltaTime();
        }
    }

    phase = Phase::Holding;
    // This starts after the interval that follows the last capture, so the last enemy taken is
    // away for at least that interval plus TimeInSubspace.
    for (float t = Current("TimeInSubspace"); t > 0;) {
        co_await Wait::FixedStep();
        if (Managers::isGameWork_cached) t -= Time::fixedDeltaTime();
    }

    phase = Phase::Releasing;
    // The loop holds its place in CapturedList across the waits, so nothing may add to or clear
    // that list until the release is over.
    for (const Ref<UnitEnemy>& ref : CapturedList) {
        if (UnitEnemy* enemy = ref.Get()) {
            enemy->gameObject()->SetActive(true);
            enemy->SetStatus(UnitStatus::Working);
            Blast(*enemy);
            PlaySound();
        }
        // Counted even when the enemy no longer exists, and its interval is still waited out, so
        // the rhythm of the release does not depend on who survived.
        countReleased += 1;
        for (float t = interval; t > 0;) {
            co_await Wait::FixedStep();
            if (Managers::isGameWork_cached) t -= Time::fixedDeltaTime();
        }
    }

    phase = Phase::Lingering;
    ShowVortex(false);
    // Waits for the longest clip of this launch plus one interval before the object is given up,
    // so a sound begun at the last release has time to finish. This wait counts frames, not fixed
    // steps.
    for (float t = longestClip_ + interval; t > 0;) {
        co_await Wait::Frame();
        if (Managers::isGameWork_cached) t -= Time::deltaTime();
    }
    TargetsList.clear();
    targetNames_.clear();
    SetBomberRadar(0);
    SetBomberParticleRadar(0);
    GameObject::Destroy(gameObject(), 1);
}

void BlackHoleStrike::DumpState(nlohmann::json& fields) const {
    StrikeBase::DumpState(fields);
    fields["phase"] = PhaseName(phase);
    fields["countCaptured"] = countCaptured;
    fields["countReleased"] = countReleased;
    nlohmann::json captured = nlohmann::json::array();
    // Enemies destroyed since their capture are left out, so this array can be shorter than
    // countCaptured.
    for (const Ref<UnitEnemy>& ref : CapturedList)
        if (const UnitEnemy* e = ref.Get()) captured.push_back(e->UniqueName());
    fields["CapturedList"] = captured;
}
