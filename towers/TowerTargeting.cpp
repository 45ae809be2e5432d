// Tower targeting: the target choice by mode and priority list, the validity and range tests,
// the turning of the heading and of the drawn turret, the reload and the firing call.
#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "level/EngineLevel.h"
#include "level/UnitEnemy.h"
#include "towers/ButtonCollider.h"
#include "towers/CanvasTower.h"
#include "towers/TargetIndex.h"
#include "towers/Tower.h"

namespace {

// The shortest signed difference from one angle to another, in [-180, 180].
float ShortestDifference(float from, float to) {
    // Going from 350 to 10 gives -340, which one turn brings to 20. The loops take off as many
    // turns as needed, because VirtualAngle is stepped without being wrapped.
    float d = to - from;
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

}  // namespace

// Calls visit with every enemy of the list that may be within reach, in list order: the grid's
// candidates when it serves, else the whole list.
template <class Visit>
void ForEachCandidate(const Tower& tower, const std::vector<Ref<UnitEnemy>>& list, Visit&& visit) {
    // Kept between calls to reuse its storage. A visit that came back into this same instantiation
    // would overwrite the indices being walked.
    static thread_local std::vector<int> candidates;
    EngineLevel* level = tower.engineLevel.Get();
    // The query uses the same outer radius as isInRange, so raising FireRadiusSpy widens both
    // together. The grid only narrows the list: visitors still have to test range and validity
    // themselves.
    if (level && list.size() >= TargetIndex::MinimumListSize &&
        TargetIndex::Of(*level)->Query(list, tower.VirtualPosition, tower.FireRadius + tower.FireRadiusSpy, candidates)) {
        for (int i : candidates)
            if (UnitEnemy* e = list[static_cast<size_t>(i)].Get()) visit(e);
        return;
    }
    for (const Ref<UnitEnemy>& ref : list)
        if (UnitEnemy* e = ref.Get()) visit(e);
}

// The valid enemy in reach whose measure is smallest. A best of 0 counts as no choice yet, so a
// measure of exactly 0 is replaced by the next enemy's.
template <class Measure>
UnitEnemy* SmallestInReach(const Tower& tower, const std::vector<Ref<UnitEnemy>>& list, Measure&& measure) {
    UnitEnemy* choice = nullptr;
    float best = 0;
    ForEachCandidate(tower, list, [&](UnitEnemy* e) {
        if (!tower.isValidTarget(e) || !tower.isInRange(e)) return;
        const float m = measure(e);
        // The strict comparison leaves the earlier enemy in place when two non-zero measures are
        // equal.
        if (best == 0 || m < best) {
            choice = e;
            best = m;
        }
    });
    return choice;
}

// Whether any valid enemy of the list is in reach.
bool AnyInReach(const Tower& tower, const std::vector<Ref<UnitEnemy>>* list) {
    if (!list) return false;
    bool found = false;
    ForEachCandidate(tower, *list, [&](UnitEnemy* e) { found = found || (tower.isValidTarget(e) && tower.isInRange(e)); });
    return found;
}

float Tower::AimAngle(Vec2 from, Vec2 to) {
    Vec2 d = (to - from).Normalized();
    // The turret's front points up at angle 0, while atan2 counts from the right. A target
    // straight above gives 90 - 90 = 0, and one to the right gives 0 - 90 = -90.
    return std::atan2(d.y, d.x) * Mathf::Rad2Deg - 90;
}

const std::vector<Ref<UnitEnemy>>* Tower::TargetList(SEARCH_TARGET_PRIMARY kind) const {
    EngineLevel* level = engineLevel.Get();
    if (!level) return nullptr;
    // Gives a pointer to the level's own list, not a copy. UNKNOWN has no list, and callers take
    // null as no targets.
    switch (kind) {
    case SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND: return &level->TargetListGround;
    case SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR: return &level->TargetListAir;
    case SEARCH_TARGET_PRIMARY::UNIT_ENEMY_SEA: return &level->TargetListSea;
    default: return nullptr;
    }
}

bool Tower::isValidTarget(const UnitEnemy* enemy) const {
    // An enemy with 100 health and 100 theoretical damage fails here although it is still alive,
    // so towers pass over enemies whose health is already spoken for. Null is accepted and fails.
    return enemy && enemy->status() == UnitStatus::Working && enemy->HealthCurrent > Mathf::Epsilon &&
           enemy->HealthCurrent - enemy->theoreticalDamage >= Mathf::Epsilon;
}

// The enemy must not be null, which is why callers run isValidTarget first. The outer edge counts
// as in range and the inner edge does not: with radius 5 and inner radius 2, a distance of 5
// passes and 2 fails.
bool Tower::isInRange(const UnitEnemy* enemy) const {
    float dx = enemy->VirtualPosition.x - VirtualPosition.x, dy = enemy->VirtualPosition.y - VirtualPosition.y;
    float d = std::sqrt(dx * dx + dy * dy);
    if (d > FireRadius + FireRadiusSpy) return false;
    return !(FireRadiusInside > 0 && d <= FireRadiusInside);
}

void Tower::ResetTarget() {
    TargetUnitEnemy = nullptr;
    TargetUnitEnemySpy = nullptr;
    // The turning speed starts again from zero, so the turret has to accelerate anew towards its
    // next target.
    angleVelosity = 0;
}

void Tower::InitTargetType() {
    // Packs the distinct kinds to the front in priority order and leaves UNKNOWN behind them: air,
    // UNKNOWN, air, ground becomes air, ground, UNKNOWN, UNKNOWN. FirstFind relies on this, as it
    // stops at the first UNKNOWN.
    _SearchTargetTypeListWork.assign(SearchTargetTypeList.size(), SEARCH_TARGET_PRIMARY::UNKNOWN);
    size_t n = 0;
    for (SEARCH_TARGET_PRIMARY kind : SearchTargetTypeList) {
        if (kind == SEARCH_TARGET_PRIMARY::UNKNOWN) continue;
        if (std::find(_SearchTargetTypeListWork.begin(), _SearchTargetTypeListWork.begin() + static_cast<long>(n), kind) !=
            _SearchTargetTypeListWork.begin() + static_cast<long>(n))
            continue;
        _SearchTargetTypeListWork[n++] = kind;
    }
}

bool Tower::isUniqueTargetType(SEARCH_TARGET_PRIMARY kind) const {
    return std::find(_SearchTargetTypeListWork.begin(), _SearchTargetTypeListWork.end(), kind) ==
           _SearchTargetTypeListWork.end();
}

void Tower::NextTargetTypePriority(int numberPriority) {
    if (numberPriority < 0 || numberPriority >= static_cast<int>(SearchTargetTypeList.size())) return;
    SEARCH_TARGET_PRIMARY present = SearchTargetTypeList[static_cast<size_t>(numberPriority)];
    // Steps one priority slot to the next kind of the default order, wrapping at its end: with
    // ground, air, sea, a slot holding sea goes to ground. This can leave two slots with the same
    // kind, which InitTargetType drops when it next rebuilds the working list.
    auto it = std::find(_SearchTargetTypeListDefault.begin(), _SearchTargetTypeListDefault.end(), present);
    if (it == _SearchTargetTypeListDefault.end()) return;
    ++it;
    if (it == _SearchTargetTypeListDefault.end()) it = _SearchTargetTypeListDefault.begin();
    SearchTargetTypeList[static_cast<size_t>(numberPriority)] = *it;
}

// ---- the four rules ----

UnitEnemy* Tower::searchTowerTargetAngel(SEARCH_TARGET_PRIMARY kind) {
    const std::vector<Ref<UnitEnemy>>* list = TargetList(kind);
    if (!list) return nullptr;
    // Measures how far the heading would have to turn to face each enemy, so the choice is the one
    // the tower can aim at soonest.
    return SmallestInReach(*this, *list, [this](const UnitEnemy* e) {
        return std::fabs(ShortestDifference(AimAngle(VirtualPosition, e->VirtualPosition), VirtualAngle));
    });
}

UnitEnemy* Tower::searchTowerTargetNearestTower(SEARCH_TARGET_PRIMARY kind) {
    const std::vector<Ref<UnitEnemy>>* list = TargetList(kind);
    if (!list) return nullptr;
    return SmallestInReach(*this, *list,
                           [this](const UnitEnemy* e) { return Vec2::Distance(VirtualPosition, e->VirtualPosition); });
}

UnitEnemy* Tower::searchTowerTargetNearestPath(SEARCH_TARGET_PRIMARY kind) {
    const std::vector<Ref<UnitEnemy>>* list = TargetList(kind);
    if (!list) return nullptr;
    UnitEnemy* choice = nullptr;
    float best = 0;
    ForEachCandidate(*this, *list, [&](UnitEnemy* e) {
        if (!isValidTarget(e) || !isInRange(e)) return;
        // The enemy with the largest PositionPath wins, and the earlier one in the list keeps a
        // tie.
        if (e->PositionPath > best) {
            choice = e;
            best = e->PositionPath;
        }
    });
    return choice;
}

UnitEnemy* Tower::searchTowerTargetStrong(bool isStrong, SEARCH_TARGET_PRIMARY kind) {
    const std::vector<Ref<UnitEnemy>>* list = TargetList(kind);
    if (!list) return nullptr;
    UnitEnemy* choice = nullptr;
    float best = 0;
    ForEachCandidate(*this, *list, [&](UnitEnemy* e) {
        if (!isValidTarget(e) || !isInRange(e)) return;
        float h = e->HealthCurrent - e->theoreticalDamage;
        // Compares the health left after theoretical damage. Testing for no choice first lets the
        // first enemy in whatever its health, and the inclusive comparisons hand a tie to the
        // later enemy.
        if (!choice || (isStrong ? h >= best : h <= best)) {
            choice = e;
            best = h;
        }
    });
    return choice;
}

UnitEnemy* Tower::searchUnitBase(SEARCH_TARGET_PRIMARY kind) {
    switch (typeSearchTarget) {
    case SEARCH_TARGET_TYPE::OPTIMAL:
        // A turning tower saves aiming time by taking the smallest turn. A fixed one has no
        // heading to save, so distance decides.
        return isRotateTower ? searchTowerTargetAngel(kind) : searchTowerTargetNearestTower(kind);
    case SEARCH_TARGET_TYPE::NEAREST_TOWER: return searchTowerTargetNearestTower(kind);
    case SEARCH_TARGET_TYPE::NEAREST_PATH: return searchTowerTargetNearestPath(kind);
    case SEARCH_TARGET_TYPE::STRONG: return searchTowerTargetStrong(true, kind);
    case SEARCH_TARGET_TYPE::WEAK: return searchTowerTargetStrong(false, kind);
    }
    return nullptr;
}

UnitEnemy* Tower::FirstFind() {
    // Kinds are ranked strictly: one enemy of the first kind beats every enemy of the later kinds,
    // whatever the search rule. InitTargetType has to have filled the working list before this
    // runs.
    for (SEARCH_TARGET_PRIMARY kind : _SearchTargetTypeListWork) {
        if (kind == SEARCH_TARGET_PRIMARY::UNKNOWN) break;
        if (UnitEnemy* found = searchUnitBase(kind)) return found;
    }
    return nullptr;
}

UnitEnemy* Tower::GetUnitEnemyTarget() {
    return FirstFind();
}

// ---- tests used by the manager and the kinds ----

bool Tower::CheckCurrentTarget() {
    UnitEnemy* target = TargetUnitEnemy.Get();
    if (!target) return false;
    // Range is not tested here, so a live target that has walked out of reach still counts until
    // TargetingStep drops it.
    if (!isValidTarget(target)) {
        ResetTarget();
        return false;
    }
    return true;
}

bool Tower::isAirTarget() {
    return AnyInReach(*this, TargetList(SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR));
}

bool Tower::isSeaTarget() {
    return AnyInReach(*this, TargetList(SEARCH_TARGET_PRIMARY::UNIT_ENEMY_SEA));
}

bool Tower::AvailableTargetsEx(SEARCH_TARGET_PRIMARY kind) const {
    const std::vector<Ref<UnitEnemy>>* list = TargetList(kind);
    // Only asks whether the level's list has entries. They may be out of this tower's reach or no
    // longer valid.
    return list && !list->empty();
}

bool Tower::AvailableTargets() const {
    for (SEARCH_TARGET_PRIMARY kind : SearchTargetTypeList)
        if (kind != SEARCH_TARGET_PRIMARY::UNKNOWN && AvailableTargetsEx(kind)) return true;
    return false;
}

// ---- turning ----

bool Tower::RotateTower(UnitEnemy* enemy) {
    // Reports a doomed enemy as already aimed at, so TargetingStep goes on to its validity test
    // and drops it instead of spending steps turning towards it.
    if (enemy->HealthCurrent - enemy->theoreticalDamage < Mathf::Epsilon) return true;
    angleVelosity = std::min(angleVelosity + accelerationTowerRotation, EngineDefine::MAX_SPEED_OF_ROTATION_ANGLE);
    float aim = AimAngle(VirtualPosition, enemy->VirtualPosition);
    float step = angleVelosity * GLOBAL_VELOSITY * Time::fixedDeltaTime();
    float difference = ShortestDifference(VirtualAngle, aim);
    // Snapping when the rest is smaller than one step keeps the heading from swinging past the aim
    // and back: with 3 degrees left and a step of 5, it lands exactly on the aim.
    if (std::fabs(difference) < step) {
        VirtualAngle = aim;
        return true;
    }
    VirtualAngle += difference > 0 ? step : -step;
    return false;
}

void Tower::RotateTurretFrame(float dt) {
    GameObject* body = gTower.Get();
    if (!body) return;
    Vec2 at = body->transform().position();
    // The drawn turret turns apart from VirtualAngle, which alone decides when the tower may fire.
    // It follows the enemy's drawn position, falls back to the spied enemy, and without either
    // settles on the logical heading.
    float goal = VirtualAngle;
    UnitEnemy* target = TargetUnitEnemy.Get();
    if (!target) target = TargetUnitEnemySpy.Get();
    if (target) {
        Vec2 drawn = target->UnitEnemyTransform ? target->UnitEnemyTransform->position() : target->VirtualPosition;
        goal = AimAngle(at, drawn);
    }
    float angle = Mathf::LerpAngle(body->transform().angle(), goal, angleVelosity * dt);
    body->transform().SetAngle(angle);
    if (GameObject* shadow = gTowerShadow.Get()) FixAngleShadow(&shadow->transform(), at, OffsetShadow, angle);
    if (GameObject* shadow = gGunShadow.Get(); shadow && gGun)
        FixAngleShadow(&shadow->transform(), gGun->transform().position(), OffsetShadow, angle);
}

// ---- the step ----

void Tower::TargetingStep() {
    // 1. a new target
    if (!TargetUnitEnemy) {
        // Rebuilt before each search because the player-facing priority list may have changed
        // since the last one.
        InitTargetType();
        TargetUnitEnemy = FirstFind();
        if (TargetUnitEnemy) {
            TargetUnitEnemySpy = nullptr;
        } else if (UnitEnemy* spy = TargetUnitEnemySpy.Get(); spy && !spy->gameObject()->activeInHierarchy()) {
            TargetUnitEnemySpy = nullptr;
            EndAttack();
        }
    }
    // 2. turning, 3. a non-turning tower left empty
    if (isRotateTower) {
        if (!TargetUnitEnemy && !TargetUnitEnemySpy) {
            if (!isEndAttack) {
                isBeginAttack = false;
                isEndAttack = true;
                EndAttack();
            }
            InitTargetType();
            // Makes FireRadius + FireRadiusSpy equal the fire radius times the coefficient: a
            // radius of 4 and a coefficient of 1.5 would give 6 - 4 = 2 extra. It must return to 0
            // right after the search, or isInRange would let the tower fire at the wider reach.
            FireRadiusSpy = FireRadius * EngineDefine::TOWER_SPY_RADIUS_COEFF - FireRadius;
            TargetUnitEnemySpy = FirstFind();
            FireRadiusSpy = 0;
        }
        if (UnitEnemy* target = TargetUnitEnemy.Get()) {
            // No shot leaves before the heading is on the target. A spied enemy is only turned
            // towards, so the tower is already facing it when it comes into range.
            if (!RotateTower(target)) return;
        } else if (UnitEnemy* spy = TargetUnitEnemySpy.Get()) {
            RotateTower(spy);
            return;
        }
    } else if (!TargetUnitEnemy && !TargetUnitEnemySpy && !isEndAttack) {
        isBeginAttack = false;
        isEndAttack = true;
        EndAttack();
    }
    // 4. nothing to fire at
    UnitEnemy* target = TargetUnitEnemy.Get();
    if (!target) return;
    // 5. validity
    if (!isValidTarget(target)) {
        ResetTarget();
        return;
    }
    // 6. priority re-check: an air (sea) first kind drops a ground target once one is in range
    if (!_SearchTargetTypeListWork.empty()) {
        // The packed working list puts the top priority at the front. Only the target is dropped
        // here, and the next step's search picks the preferred kind.
        SEARCH_TARGET_PRIMARY first = _SearchTargetTypeListWork.front();
        if ((first == SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR && target->PathLevelType != PATH_TYPE::AIR && isAirTarget()) ||
            (first == SEARCH_TARGET_PRIMARY::UNIT_ENEMY_SEA && target->PathLevelType != PATH_TYPE::SEA && isSeaTarget())) {
            ResetTarget();
            return;
        }
    }
    // 7. range
    if (!isInRange(target)) {
        if (!isEndAttack) {
            isEndAttack = true;
            EndAttack();
        }
        TargetUnitEnemy = nullptr;
        TargetUnitEnemySpy = nullptr;
        isBeginAttack = false;
        angleVelosity = 0;
        return;
    }
    // 8. attack
    if (!isBeginAttack) {
        // The two flags pair BeginAttack with EndAttack. ResetTarget leaves them alone, so moving
        // straight from one target to another does not begin the attack again.
        isBeginAttack = true;
        isEndAttack = false;
        BeginAttack();
        if (CanvasTower* c = CanvasTowerData.Get())
            if (ButtonCollider* area = c->buttonCollider.Get(); area && area->tower() != this) area->InitTower(this);
    }
    // 9. reload and fire
    if (reloadCount > 0) return;
    // The reload is set again before anything fires, and hell fire is started ahead of the shot,
    // so that same shot already comes after it.
    reloadCount = CurrentValue("FireReload");
    if (AutoHellFire && StatusHellFire == HELLFIRE_STATUS::AVAILABLE && !isStartHellFire) TowerHellFire();
    TowerFire();
    CountOfTowerFire += 1;
}
