/*
 * Runs a mine as a two-phase fixed step: until it is armed it scans the level's ground and sea
 * lists, and from then on it only burns its fuse and blasts. The flag detonatorStart divides the
 * phases and is never cleared here, so arming is final. A scan or a message from another
 * projectile can set it.
 */
#include "strikes/WBomberMine.h"

#include <nlohmann/json.hpp>

#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "level/EngineLevel.h"
#include "level/UnitEnemy.h"

void WBomberMine::Start() {
    // Laid where its target is: the logical position is the resting place from the start, so
    // its explosion is recorded there.
    VirtualPosition = TargetPoint;
    Init();
    GameObject* body = ModelObject.Get();
    GameObject* shadow = ModelObjectShadow.Get();
    if (body && shadow) {
        const float a = Random::Range(0.f, 360.f);
        body->transform().SetAngle(a);
        shadow->transform().SetAngle(a);
        const Vec2 shadowVector = engineLevel ? engineLevel->shadowVector : Vec2{};
        shadow->transform().SetPosition(body->transform().position() + shadowVector * OffsetShadow);
    }
}

// The explosion points are offsets from the enemy's position, so each is added to it before
// measuring; a distance of exactly d counts as reached.
bool WBomberMine::Reaches(const UnitEnemy& enemy, Vec2 point, float d) {
    if (Vec2::Distance(point, enemy.VirtualPosition) <= d) return true;
    if (enemy.ExplosionPosition)
        for (Vec2 p : *enemy.ExplosionPosition)
            if (Vec2::Distance(point, enemy.VirtualPosition + p) <= d) return true;
    return false;
}

// Stops at the first enemy in reach. iCount and targetEnemyItem keep the length of the list and
// the last entry looked at, which may be null.
bool WBomberMine::Scan(const std::vector<Ref<UnitEnemy>>& list, float d) {
    iCount = static_cast<int>(list.size());
    for (int i = 0; i < iCount; ++i) {
        UnitEnemy* e = list[static_cast<size_t>(i)].Get();
        targetEnemyItem = e;
        if (!e || e->status() == UnitStatus::Remove || !isValidTarget(e)) continue;
        if (Reaches(*e, TargetPoint, d)) {
            detonatorStart = true;
            return true;
        }
    }
    return false;
}

// A step whose scan arms the mine burns nothing yet; the fuse starts to shorten in the next step.
void WBomberMine::FixedUpdate() {
    if (detonatorStart) {
        // The fuse burns in every step once armed, paused or not.
        if (TimerDetonator > 0) {
            TimerDetonator -= Time::fixedDeltaTime();
            // The outer check on the timer lets this moment come only once. If the status is not
            // Working then, the mine does not blast.
            if (TimerDetonator <= 0 && _status == UnitStatus::Working) {
                const float* radius = Dictionary_CurrentValue.Find("FireRadiusWeapon");
                if (radius) AreaDamageEnemies(TargetPoint, *radius, Value("Power"));
                _status = UnitStatus::Finish;
            }
        }
        return;
    }
    if (!Managers::isGameWork_cached || _status != UnitStatus::Working) return;
    EngineLevel* level = engineLevel.Get();
    if (!level) return;
    Scan(level->TargetListGround, DetonatorRadiusGround);
    if (_status == UnitStatus::Working) Scan(level->TargetListSea, DetonatorRadiusSea);
}

void WBomberMine::DetonatorMine() {
    if (_status != UnitStatus::Remove) detonatorStart = true;
}

void WBomberMine::SendMessageDetonatorMine(Vec2 location) {
    const float* radius = Dictionary_CurrentValue.Find("FireRadiusWeapon");
    if (!radius) return;
    // With a radius of 3, mines up to 1 unit from the location are armed.
    for (GameObject* object : GameObject::FindGameObjectsWithTag("WeaponMine"))
        if (WBomberMine* mine = object->GetComponent<WBomberMine>())
            if (Vec2::Distance(location, mine->VirtualPosition) <= *radius / 3) mine->DetonatorMine();
}

void WBomberMine::DumpState(nlohmann::json& fields) const {
    Weapon::DumpState(fields);
    fields["detonatorStart"] = detonatorStart;
    fields["TimerDetonator"] = TimerDetonator;
}
