/*
 * Deals the blast through the shared area-freeze helper and, unless the player's explosion setting
 * is off, leaves a frost object on the target point as the bomb goes.
 */
#include "strikes/WBomberEmp.h"

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "strikes/StrikeTemplates.h"

void WBomberEmp::Blast() {
    const float* radius = Dictionary_CurrentValue.Find("FireRadiusWeapon");
    if (!radius) return;
    AreaFreezeDamageEnemies(TargetPoint, *radius, Value("Power"), Value("VelosityCoeff"), Value("LifeTime"));
}

void WBomberEmp::BeforeRemove() {
    DataManager* dm = Managers::dataManager.Get();
    // Without a data manager the setting counts as on.
    if (dm && !dm->UserData.EnableExplosion) return;
    const float* radius = Dictionary_CurrentValue.Find("FireRadiusWeapon");
    const float* life = Dictionary_CurrentValue.Find("LifeTime");
    if (!radius || !Templates::Exists(StrikeTemplates::EmpFrost)) return;
    if (GameObject* frost = Templates::Instantiate(StrikeTemplates::EmpFrost, TargetPoint, 0)) {
        frost->transform().SetLocalScale({*radius, *radius});
        // The frost lasts as long as the row's "LifeTime", or 3 seconds when the row lacks it.
        GameObject::Destroy(frost, life ? *life : 3);
    }
}
