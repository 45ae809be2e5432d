/*
 * Keeps no state of its own: the shot counters, side offset, launch index and pool belong to the
 * caller, and the steps advance them in place through references.
 */
#include "towers/ShellLaunch.h"

#include "core/DataManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "towers/Tower.h"
#include "towers/Weapon.h"

// A count of 0 marks a spent volley. With "CountShots" at 4, four calls leave 3, 2, 1 and 0; the
// first three set the short reload, and the last leaves the tower's reload as it was.
void ShellLaunch::PaceVolley(Tower& tower, int& countShots) {
    if (countShots == 0) countShots = Mathf::SaturatedInt(tower.CurrentValue("CountShots"));
    if (countShots == 0) return;
    int before = countShots;
    countShots -= 1;
    if (before != 1) tower.reloadCount = tower.CurrentValue("FireReloadVolley");
}

int ShellLaunch::NextOffset(int& countAllMissle, Vec2& offsetMissleVector, Vec2 baseDirection) {
    countAllMissle += 1;
    int c = countAllMissle;
    if (c % 2 != 0) {
        // Seeding with the shell's number makes its angle repeatable, but also resets the
        // generator for whatever draws next.
        if (DataManager::IS_INIT_RANDOM_TOWER) Random::InitState(c);
        float angle = Random::Range(0.f, 360.f);
        offsetMissleVector = baseDirection.Rotated(angle);
    } else {
        offsetMissleVector = -offsetMissleVector;
    }
    return c;
}

Vec2 ShellLaunch::NextLaunchPoint(const std::vector<Ref<GameObject>>& points, int& indexFirePoint, Vec2 fallback) {
    if (points.empty()) return fallback;
    // Checked at each use, because a stage change can bring a shorter list than the one the index
    // was counted on.
    if (indexFirePoint >= static_cast<int>(points.size()) || indexFirePoint < 0) indexFirePoint = 0;
    GameObject* point = points[static_cast<size_t>(indexFirePoint)].Get();
    indexFirePoint += 1;
    return point ? point->transform().position() : fallback;
}

Weapon* ShellLaunch::TakeOrCreate(std::list<Ref<Weapon>>& pool, const std::string& templateName, Vec2 at,
                                  float heading) {
    while (!pool.empty()) {
        Weapon* shell = pool.front().Get();
        pool.pop_front();
        if (!shell) continue;  // went with its object
        shell->WeaponTransform = &shell->transform();
        // Moved before it is activated, so it does not become active at its old place.
        shell->transform().SetPositionAndAngle(at, heading);
        shell->gameObject()->SetActive(true);
        return shell;
    }
    GameObject* object = Templates::Instantiate(templateName, at, heading);
    Weapon* shell = object ? object->GetComponent<Weapon>() : nullptr;
    if (!shell) {
        Log::Error("shell template \"" + templateName + "\" makes no projectile; the shot is lost");
        // Without a projectile on it, nothing would take charge of the new object, so it is
        // destroyed.
        if (object) GameObject::Destroy(object);
    }
    return shell;
}

std::string ShellLaunch::StageSprite(const std::vector<std::string>& sprites, int stage) {
    if (sprites.empty()) return {};
    if (stage >= 0 && stage < static_cast<int>(sprites.size())) return sprites[static_cast<size_t>(stage)];
    return sprites.front();
}
