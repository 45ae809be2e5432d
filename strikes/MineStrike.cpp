// The minefield: its aiming radius, its charge law and the laying pattern of its mines.
#include "strikes/MineStrike.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/scene/ParticleSystem.h"
#include "level/EngineLevel.h"
#include "towers/Weapon.h"

void MineStrike::Start() {
    // The order matters: InitCurrentValue throws for a kind without a table row, and by then
    // InitRadar has already hidden the marker.
    InitRadar();
    InitCurrentValue();
    if (GameObject* radar = RadarObject.Get()) radar->SetActive(false);
    SetBomberParticleRadar(0);
}

void MineStrike::ButtonClick_Down() {
    // The aiming circle is wider than the ring of mines: a fire radius of 3 and a dispersion of 1
    // show a circle of 4.
    StartRoutine(RoutineAimCircle(Current("FireRadiusWeapon") + Current("DispersionRadius"), true));
}

void MineStrike::AimLaunch(Vec2 point) {
    LogAimedLaunch(point);
    Launching(point);
}

void MineStrike::Launching(Vec2 targetPosition) {
    StartRoutine(RoutineLaunching(targetPosition));
}

// Each value is computed from the defaults, so a second call does not compound the first. Level 0
// keeps the base values and so does level 1. Level 3 triples the power, adds two mines and turns a
// radius of 3 into 3 + 2 * 0.3 = 3.6.
void MineStrike::UpgradeStrike(float L) {
    if (L <= 0) return;
    if (const float* power = Dictionary_DefaultValue.Find("Power")) Dictionary_CurrentValue["Power"] = *power * L;
    if (const float* radius = Dictionary_DefaultValue.Find("FireRadiusWeapon"))
        Dictionary_CurrentValue["FireRadiusWeapon"] = *radius + (L - 1) * (*radius * 0.1f);
    if (const float* bombs = Dictionary_DefaultValue.Find("MaxBomb")) Dictionary_CurrentValue["MaxBomb"] = *bombs + (L - 1);
}

float MineStrike::Inset(float dispersion) {
    return Random::Range(std::min(0.5f, dispersion), std::max(0.5f, dispersion));
}

Routine MineStrike::RoutineLaunching(Vec2 target) {
    const float* dispersion = Dictionary_DefaultValue.Find("DispersionRadius");
    const float D = dispersion ? *dispersion : 0;
    float a = 0;
    // The count is compared as a float, so a "MaxBomb" of 4.5 lays five mines, and a missing or
    // zero one lays none.
    for (int i = 0; Current("MaxBomb") > static_cast<float>(i); ++i) {
        // Reseeding from the target and the index makes each mine's draws repeatable for the same
        // target. The draws below must then keep their order, or the pattern changes.
        if (DataManager::IS_INIT_RANDOM_STRIKE)
            Random::InitState(Mathf::RoundToInt((target.x + static_cast<float>(i)) * 1000) +
                              Mathf::RoundToInt((target.y + static_cast<float>(i)) * 1000));
        Vec2 p;
        // The first mine falls in a square of side D centred on the target.
        if (i == 0) {
            const float u = Random::Range(-D / 2, D / 2);
            const float v = Random::Range(-D / 2, D / 2);
            p = target + Vec2{u, v};
        } else {
            // Each axis has its own inset. With R = 3 and D = 1 both insets lie between 0.5 and 1,
            // so the mine sits 2 to 2.5 units out along either axis.
            const float r1 = Inset(D);
            const float r2 = Inset(D);
            const float R = Current("FireRadiusWeapon");
            p = target + Vec2{(R - r1) * std::cos(a), (R - r2) * std::sin(a)};
            // The angle moves on only for ring mines, so the second mine starts at 0. With
            // "MaxBomb" at 5 the step is 72 degrees and the ring mines stand at 0, 72, 144 and
            // 216.
            a += 2 * Mathf::PI / Current("MaxBomb");
        }
        const float rotation = Random::Range(0.f, 360.f);
        GameObject* object = Templates::Exists(WeaponTemplate) ? Templates::Instantiate(WeaponTemplate, p, rotation) : nullptr;
        if (Weapon* mine = object ? object->GetComponent<Weapon>() : nullptr) {
            mine->isHellFire = false;
            // The aiming routine has run UpgradeStrike before the launch, so these values already
            // carry the charge.
            mine->Dictionary_CurrentValue = Dictionary_CurrentValue;
            mine->TargetPoint = p;
            mine->VirtualPosition = p;
            mine->TowerOwner = nullptr;
            Mines.push_back(object);
        } else {
            Log::Error("minefield \"" + StrikeName + "\": mine template \"" + WeaponTemplate + "\" makes no mine");
            if (object) GameObject::Destroy(object);
        }
        // A failed mine counts too and takes its interval, which keeps the loop's pace the same.
        countLaid += 1;
        float t = Current("TimeIntervalInCycle");
        // Steps taken while the game is paused do not count. The test comes after the wait, so
        // even a zero interval lasts one working step, and the last mine is followed by a full
        // interval too.
        while (true) {
            co_await Wait::FixedStep();
            if (!Managers::isGameWork_cached) continue;
            t -= Time::fixedDeltaTime();
            if (t <= 0) break;
        }
    }
    // AimReleased hid just the line circle, so the particle circle may still be playing until
    // these zero radii end it.
    SetBomberRadar(0);
    SetBomberParticleRadar(0);
    GameObject::Destroy(gameObject(), 1);
}

void MineStrike::DumpState(nlohmann::json& fields) const {
    StrikeBase::DumpState(fields);
    fields["countLaid"] = countLaid;
}
