#include "strikes/WBomber.h"

#include <cmath>

#include "core/DataManager.h"
#include "engine/Log.h"
#include "engine/Random.h"

void WBomber::Start() {
    StartFalling();
}

void WBomber::StartFalling() {
    Init();
    if (DataManager::IS_INIT_RANDOM_WEAPON)
        Random::InitState(static_cast<int>(std::nearbyint(TargetPoint.x * 1000)) +
                          static_cast<int>(std::nearbyint(TargetPoint.y * 1000)));
    const float* low = Dictionary_CurrentValue.Find("WeaponVelosityMin");
    const float* high = Dictionary_CurrentValue.Find("WeaponVelosityMax");
    if (!low || !high) {
        // Without a speed it would hang in the air: it blasts where it is aimed at once.
        Log::Error("bomb \"" + _UniqueName + "\": its values lack \"WeaponVelosityMin\" or \"WeaponVelosityMax\"; it blasts at once");
        VirtualPosition = TargetPoint;
        WeaponVelosity = 0;
        return;
    }
    WeaponVelosity = Random::Range(*low, *high);
}

void WBomber::Blast() {
    const float* radius = Dictionary_CurrentValue.Find("FireRadiusWeapon");
    if (!radius) return;
    AreaDamageEnemies(TargetPoint, *radius, Value("Power"));
}

bool WBomber::HeightLaw(float u, float& k, float& minScale, float& maxScale) const {
    // Full size for the first half of the fall, then down to half size at the ground.
    k = u < 0.5f ? 1 : 1 - (u - 0.5f);
    minScale = 0.5f;
    maxScale = 1;
    return true;
}
