// The explosion dispatch: pooled explosions of dying enemies and projectile impacts, and the
// one-off effect templates of strikes and special projectiles.
#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "level/EngineLevel.h"
#include "level/ExplosionPool.h"

namespace {

// With no data manager there is no setting to ask, so explosions count as switched on.
bool ExplosionsOn() {
    DataManager* data = Managers::dataManager.Get();
    return !data || data->UserData.EnableExplosion;
}

// Both the pool and the template list for a dying HUMAN are chosen with this test, so a burnt
// soldier never gets a blood effect from one of them and a black one from the other.
bool BurnsSoldier(WEAPON_TYPE w) {
    return w == WEAPON_TYPE::LAZER || w == WEAPON_TYPE::LIGHTNING || w == WEAPON_TYPE::LIGHTNING_FIREBALL ||
           w == WEAPON_TYPE::FLAME;
}

// An entry drawn uniformly from a list; empty for an empty list or an empty entry.
std::string DrawTemplate(const std::vector<std::string>& list, int* index = nullptr) {
    if (list.empty()) return {};
    // Relies on Range leaving out its upper bound: with 3 entries i has to be 0, 1 or 2, or the
    // lookup below runs past the end.
    int i = Random::Range(0, static_cast<int>(list.size()));
    if (index) *index = i;
    return list[static_cast<size_t>(i)];
}

// The first idle effect of the pool, else a new one from the template; then played.
template <class PlayFn>
void Dispatch(std::list<Ref<ExplosionPool>>& pool, const std::string& templateName, Vec2 at, PlayFn play) {
    while (!pool.empty()) {
        ExplosionPool* effect = pool.front().Get();
        // Removed before it is checked, so a dead entry is dropped for good and a live one cannot
        // be drawn again until something puts it back.
        pool.pop_front();
        if (!effect) continue;  // went with its object
        effect->transform().SetPositionAndAngle(at, 0);
        effect->gameObject()->SetActive(true);
        play(*effect);
        return;
    }
    if (templateName.empty()) return;
    GameObject* object = Templates::Instantiate(templateName, at, 0);
    if (!object) return;
    // A template without an ExplosionPool component still appears in the scene; it just gets no
    // Play call.
    if (ExplosionPool* effect = object->GetComponent<ExplosionPool>()) play(*effect);
}

}  // namespace

// For WEAPON the split is the same as in the ExplodeObject overload that takes no unit type:
// MISSLE has its own pool and every other weapon shares the mortal pool.
std::list<Ref<ExplosionPool>>& EngineLevel::ExplosionPoolFor(UNIT_TYPE unitType, WEAPON_TYPE weaponType) {
    switch (unitType) {
        case UNIT_TYPE::TANK:
        case UNIT_TYPE::ROBOT:
        case UNIT_TYPE::AIR: return ExplosionHeavyPool;
        case UNIT_TYPE::WEAPON: return weaponType == WEAPON_TYPE::MISSLE ? ExplosionMisslePool : ExplosionMortalPool;
        case UNIT_TYPE::HUMAN: return BurnsSoldier(weaponType) ? ExplosionBlackPool : ExplosionBloodPool;
        default: return ExplosionMediumPool;
    }
}

void EngineLevel::ExplodeObject(UNIT_TYPE unitType, WEAPON_TYPE weaponType, Vec2 startPoint) {
    if (!ExplosionsOn()) return;
    const std::vector<std::string>* list = nullptr;
    // Stays null for HUMAN, which therefore keeps its normal template even with ULTRA_HD_EXPLOSION
    // on.
    const std::vector<std::string>* ultra = nullptr;
    switch (unitType) {
        case UNIT_TYPE::TANK:
        case UNIT_TYPE::ROBOT:
        case UNIT_TYPE::AIR:
            list = &ExplosionUnitEnemyHeavy_Template;
            ultra = &ExplosionUnitEnemyHeavy_Template_UltraHD;
            break;
        case UNIT_TYPE::HUMAN:
            list = BurnsSoldier(weaponType) ? &ExplosionUnitEnemyHuman_Template : &ExplosionUnitEnemyHumanBlood_Template;
            break;
        default:
            list = &ExplosionUnitEnemyMedium_Template;
            ultra = &ExplosionUnitEnemyMedium_Template_UltraHD;
            break;
    }
    // Has to follow the same choice as the list above, since a reused effect and a newly created
    // one must be of the same kind.
    std::list<Ref<ExplosionPool>>& pool =
        unitType == UNIT_TYPE::HUMAN ? (BurnsSoldier(weaponType) ? ExplosionBlackPool : ExplosionBloodPool)
        : list == &ExplosionUnitEnemyHeavy_Template ? ExplosionHeavyPool
                                                    : ExplosionMediumPool;
    std::string name;
    // A template is drawn only when the pool has no entries, so reusing an effect costs no random
    // number.
    if (pool.empty()) {
        int index = 0;
        name = DrawTemplate(*list, &index);
        // The two lists are matched by index: a draw of 1 takes the second ultra entry, while a
        // draw of 3 with only 2 ultra entries keeps the normal template.
        if (DataManager::ULTRA_HD_EXPLOSION && ultra && static_cast<size_t>(index) < ultra->size())
            name = (*ultra)[static_cast<size_t>(index)];
    }
    Dispatch(pool, name, startPoint, [&](ExplosionPool& e) { e.Play(unitType, weaponType); });
}

void EngineLevel::ExplodeObject(WEAPON_TYPE weaponType, Vec2 startPoint) {
    if (!ExplosionsOn()) return;
    bool missle = weaponType == WEAPON_TYPE::MISSLE;
    std::list<Ref<ExplosionPool>>& pool = missle ? ExplosionMisslePool : ExplosionMortalPool;
    std::string name = pool.empty() ? DrawTemplate(missle ? ExplosionMissle_Template : ExplosionMortal_Template) : "";
    Dispatch(pool, name, startPoint, [&](ExplosionPool& e) { e.Play(weaponType); });
}

// Only names a template and leaves creating it to the caller; no pool is involved. The result is
// empty when explosions are off, when the weapon has no case here, or when the chosen list is
// empty.
std::string EngineLevel::GetExplosionTemplate(WEAPON_TYPE weaponType, bool isHellFire) {
    (void)isHellFire;
    if (!ExplosionsOn()) return {};
    // The ultra list replaces the normal one as a whole here, with no fallback by index as in
    // ExplodeObject, so an empty ultra list yields no effect.
    const bool ultra = DataManager::ULTRA_HD_EXPLOSION;
    switch (weaponType) {
        case WEAPON_TYPE::BOMBER: return DrawTemplate(ultra ? ExplosionBomber_Template_UltraHD : ExplosionBomber_Template);
        case WEAPON_TYPE::LIGHTNING_FIREBALL:
            return DrawTemplate(ultra ? ExplosionLightning_Template_UltraHD : ExplosionLightning_Template);
        case WEAPON_TYPE::NUCLEAR:
            return DrawTemplate(ultra ? ExplosionNuclear_Template_UltraHD : ExplosionNuclear_Template);
        case WEAPON_TYPE::EMP: return DrawTemplate(ExplosionEMP_Template);
        case WEAPON_TYPE::BLACKHOLE: return DrawTemplate(ExplosionBlackHole_Template);
        default: return {};
    }
}

std::string EngineLevel::GetBlackHoleSpawnTemplate() {
    if (!ExplosionsOn()) return {};
    return DrawTemplate(ExplosionBlackHoleSpawn_Template);
}
