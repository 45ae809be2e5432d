// The lightning fireball strike: its aiming radius, its charge law and where it drops its fireballs.
#include "strikes/LightningFireBallStrike.h"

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
#include "level/EngineLevel.h"
#include "towers/EngineTower.h"
#include "towers/Weapon.h"

void LightningFireBallStrike::Start() {
    InitRadar();
    InitCurrentValue();
    if (GameObject* radar = RadarObject.Get()) radar->SetActive(false);
}

void LightningFireBallStrike::ButtonClick_Down() {
    // Uses the current radius, so a charge applied before the press shows in the aiming circle.
    StartRoutine(RoutineAimCircle(Current("FireRadiusWeapon"), false));
}

void LightningFireBallStrike::AimLaunch(Vec2 point) {
    if (EngineLevel* level = Managers::engineLevel.Get()) {
        DataManager* dm = Managers::dataManager.Get();
        // The log entry depends on the level, the data manager and the GameLog setting; the launch
        // below goes ahead whichever of them is absent.
        if (dm && dm->UserData.GameLog) level->ToGameLog("airstrike", StrikeName, 0, point);
    }
    Launching(point);
}

void LightningFireBallStrike::Launching(Vec2 targetPosition) {
    StartRoutine(RoutineLaunching(targetPosition));
}

void LightningFireBallStrike::UpgradeStrike(float L) {
    if (L <= 0) return;
    // All values are derived from the defaults, so calling this again replaces the earlier charge.
    // At L = 3 a power of 10 becomes 30, a radius of 2 becomes 2.4 and 5 balls become 7. A key
    // without a default is skipped.
    for (const char* key : {"Power", "LightningPower"})
        if (const float* v = Dictionary_DefaultValue.Find(key)) Dictionary_CurrentValue[key] = *v * L;
    if (const float* radius = Dictionary_DefaultValue.Find("FireRadiusWeapon"))
        Dictionary_CurrentValue["FireRadiusWeapon"] = *radius + (L - 1) * (*radius * 0.1f);
    if (const float* balls = Dictionary_DefaultValue.Find("MaxBomb")) Dictionary_CurrentValue["MaxBomb"] = *balls + (L - 1);
}

Routine LightningFireBallStrike::RoutineLaunching(Vec2 target) {
    // The spread comes from the defaults, so charging adds balls without widening the area.
    // Without the value D is 0 and each ball lands exactly on the target.
    const float* dispersion = Dictionary_DefaultValue.Find("DispersionRadius");
    const float D = dispersion ? *dispersion : 0;
    float a = 0;
    // MaxBomb is read again on each pass. A fraction adds a ball: 2.5 lets i = 0, 1 and 2 through,
    // which makes three.
    for (int i = 0; Current("MaxBomb") > static_cast<float>(i); ++i) {
        // Seeds from the target and the index, so the same launch point gives the same scatter
        // again. For target (1.5, 2) and i = 1 the seed is 2500 + 3000 = 5500. It must stay ahead
        // of the draws below.
        if (DataManager::IS_INIT_RANDOM_STRIKE)
            Random::InitState(Mathf::RoundToInt((target.x + static_cast<float>(i)) * 1000) +
                              Mathf::RoundToInt((target.y + static_cast<float>(i)) * 1000));
        Vec2 p;
        // The first ball falls in a square of side D centred on the target, closer in than the
        // reach of the later ones.
        if (i == 0) {
            const float u = Random::Range(-D / 2, D / 2);
            const float v = Random::Range(-D / 2, D / 2);
            p = target + Vec2{u, v};
        } else {
            // The two offsets are drawn separately, so the points do not lie on a circle. The
            // angle still starts at 0, so the second ball moves along x alone; with MaxBomb at 4
            // the third, at 90 degrees, moves practically along y alone.
            const float r1 = Random::Range(-D, D);
            const float r2 = Random::Range(-D, D);
            p = target + Vec2{r1 * std::cos(a), r2 * std::sin(a)};
            a += 2 * Mathf::PI / Current("MaxBomb");
        }
        GameObject* object = Templates::Exists(WeaponTemplate) ? Templates::Instantiate(WeaponTemplate, p, 0) : nullptr;
        if (Weapon* ball = object ? object->GetComponent<Weapon>() : nullptr) {
            // Position, values and target are filled in before TowerCreateHandler is called, so
            // the handler receives a complete weapon. TowerOwner is null because no tower fired
            // it.
            ball->VirtualPosition = p;
            ball->Dictionary_CurrentValue = Dictionary_CurrentValue;
            ball->MaxTargetDistance = Current("FireRadiusWeapon");
            ball->isHellFire = false;
            ball->TargetPoint = p;
            ball->TowerOwner = nullptr;
            if (EngineTower* towers = Managers::engineTower.Get()) towers->TowerCreateHandler(ball, false);
            FireBalls.push_back(object);
        } else {
            Log::Error("lightning fireball strike \"" + StrikeName + "\": template \"" + WeaponTemplate +
                       "\" makes no fireball");
            if (object) GameObject::Destroy(object);
        }
        // Counts passes, including one whose template made no fireball; such a pass also waits out
        // its interval.
        countDropped += 1;
        float t = Current("TimeIntervalInCycle");
        while (true) {
            co_await Wait::FixedStep();
            // Steps in which the game is not working take nothing off the interval. The wait comes
            // first in the loop, so even a zero interval puts at least one working step between
            // balls.
            if (!Managers::isGameWork_cached) continue;
            t -= Time::fixedDeltaTime();
            // Whole steps per interval: the float sum of the steps must not add one.
            if (t <= 1e-5f) break;
        }
    }
    // Reached after the interval that follows the last ball, not directly after its drop.
    SetBomberRadar(0);
    GameObject::Destroy(gameObject(), 1);
}

void LightningFireBallStrike::DumpState(nlohmann::json& fields) const {
    StrikeBase::DumpState(fields);
    fields["countDropped"] = countDropped;
}
