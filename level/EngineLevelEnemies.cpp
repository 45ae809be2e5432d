// Enemy creation, the target lists, the enemy pools and the removal of enemies from play.
#include <cmath>
#include <stdexcept>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "level/DataLevel.h"
#include "level/EnemySprites.h"
#include "level/EngineLevel.h"
#include "level/PathLevel.h"
#include "level/ProgressBarHealth.h"
#include "level/UnitEnemy.h"
#include "services/Services.h"

namespace {

// Values an enemy row can't do without. CheckEnemyData tests them at load and CreateUnitEnemy
// tests them again before counting anything, since it later reads them directly with at(). A newly
// read value should be added here unless it is optional.
constexpr const char* kRequiredValues[] = {"health", "chealth", "armor", "carmor",
                                           "money", "cmoney", "velosity", "playerdamage"};

// Absent frames and an empty frame list mean the same: the unit isn't animated. For a tank this
// also decides the shape and the pool.
bool HasFrames(const UnitEnemyData& row) {
    return row.AnimateFrame && !row.AnimateFrame->empty();
}

// Hits that leave no soldier in a vehicle's wreck.
bool LeavesNoSoldier(WEAPON_TYPE w) {
    return w == WEAPON_TYPE::MORTAL || w == WEAPON_TYPE::TORNADO || w == WEAPON_TYPE::BOMBER ||
           w == WEAPON_TYPE::BOMBER_MINE || w == WEAPON_TYPE::NUCLEAR;
}

// Picks the list for a path type and points both lock parameters at that list's flags. For an
// unknown type it returns null and leaves the lock pointers untouched, so callers must test the
// list before they use a lock.
std::vector<Ref<UnitEnemy>>* TargetListOf(EngineLevel& level, PATH_TYPE kind, bool*& addLock, bool*& removeLock) {
    switch (kind) {
        case PATH_TYPE::SEA:
            addLock = &level.LockAdd_TargetListSea;
            removeLock = &level.LockRemove_TargetListSea;
            return &level.TargetListSea;
        case PATH_TYPE::AIR:
            addLock = &level.LockAdd_TargetListAir;
            removeLock = &level.LockRemove_TargetListAir;
            return &level.TargetListAir;
        case PATH_TYPE::GROUND:
            addLock = &level.LockAdd_TargetListGround;
            removeLock = &level.LockRemove_TargetListGround;
            return &level.TargetListGround;
    }
    return nullptr;
}

// Null references are passed over, since not each shape has each part, and an object that is
// already active gets no second call.
void SetActiveIfInactive(const Ref<GameObject>& object) {
    if (GameObject* o = object.Get(); o && !o->activeSelf()) o->SetActive(true);
}

}  // namespace

// ---- shapes, pools and sprites ----

const std::string& EngineLevel::EnemyTemplateFor(const UnitEnemyData& row) const {
    // The path type is tested before the unit type, so a robot on an air path gets the aircraft
    // shape. A tank without frames falls through to the plain ground shape.
    if (row.PathType == PATH_TYPE::SEA) return UnitEnemySeaTemplate;
    if (row.PathType == PATH_TYPE::AIR) return UnitEnemyAirTemplate;
    if (row.UnitType == UNIT_TYPE::TANK && HasFrames(row)) return UnitEnemyGroundTrackedVehiclesTemplate;
    if (row.UnitType == UNIT_TYPE::ROBOT) return UnitEnemyGroundMechVehiclesTemplate;
    return UnitEnemyGroundTemplate;
}

// The tests must match EnemyTemplateFor in both content and order. If they drift apart, a reused
// unit taken from this pool would have the wrong shape for its row.
std::list<Ref<UnitEnemy>>& EngineLevel::EnemyPoolFor(const UnitEnemyData& row) {
    if (row.PathType == PATH_TYPE::SEA) return UnitEnemySeaPool;
    if (row.PathType == PATH_TYPE::AIR) return UnitEnemyAirPool;
    if (row.UnitType == UNIT_TYPE::TANK && HasFrames(row)) return UnitEnemyGroundTrackedVehiclesPool;
    if (row.UnitType == UNIT_TYPE::ROBOT) return UnitEnemyGroundMechVehiclesPool;
    return UnitEnemyGroundPool;
}

const std::string* EngineLevel::FindLevelSprite(const std::string& name) {
    // The table is filled at the first lookup, from the level's own list or, when that is empty,
    // from the full list of enemy sprites. Once filled it isn't rebuilt, so later changes to the
    // list have no effect. Each name maps to itself, so a lookup is a test of existence.
    if (Dictionary_SpriteGameSceneList.empty()) {
        const std::vector<std::string>& list = SpriteGameSceneList.empty() ? EnemySprites::Names() : SpriteGameSceneList;
        for (const std::string& s : list) Dictionary_SpriteGameSceneList.TryAdd(s, s);
    }
    return Dictionary_SpriteGameSceneList.Find(name);
}

UnitEnemy* EngineLevel::InstantiateUnitEnemy(const std::string& templateName, Vec2 startPosition,
                                             std::list<Ref<UnitEnemy>>& pool) {
    // An idle unit is preferred to a new one. It is taken out of the pool before use, so it can't
    // be handed out twice, and references to destroyed units are dropped on the way.
    while (!pool.empty()) {
        UnitEnemy* unit = pool.front().Get();
        pool.pop_front();
        if (!unit) continue;  // destroyed while idle
        // Moved before it is activated, so it doesn't come alive at the place where its earlier
        // life ended. The rest of its old state is cleared in CreateUnitEnemy.
        unit->transform().SetPositionAndAngle(startPosition, 0);
        unit->gameObject()->SetActive(true);
        return unit;
    }
    GameObject* object = Templates::Instantiate(templateName, startPosition, 0);
    if (!object) return nullptr;
    UnitEnemy* unit = object->GetComponent<UnitEnemy>();
    // A template without the enemy component is useless here, so its object is destroyed instead
    // of being left in the scene, and null is returned.
    if (!unit) {
        Log::Error("enemy template \"" + templateName + "\" has no enemy unit");
        GameObject::Destroy(object);
    }
    return unit;
}

// ---- the check at load ----

bool EngineLevel::CheckEnemyData(std::string& error) {
    // Writes the message and returns false, so each check below can leave in one statement. The
    // first problem found ends the whole check, and the error names only that one.
    auto fail = [&](const std::string& row, const std::string& what) {
        error = "enemy \"" + row + "\": " + what;
        return false;
    };
    bool wrecksReleaseSoldiers = false;
    for (const auto& [name, row] : Dictionary_UnitEnemyData) {
        for (const char* value : kRequiredValues)
            if (!row.Dictionary_Data.Contains(value)) return fail(name, std::string("has no value \"") + value + "\"");
        // Armour below 0 would make hits heal, or divide by nothing.
        for (const char* value : {"armor", "carmor"})
            if (row.Dictionary_Data.at(value) < 0)
                return fail(name, std::string("value \"") + value + "\" is below 0");
        const std::string& shape = EnemyTemplateFor(row);
        if (!Templates::Exists(shape)) return fail(name, "its shape \"" + shape + "\" has no template");
        if (row.ImageName.empty()) return fail(name, "names no sprite");
        if (!FindLevelSprite(row.ImageName)) return fail(name, "sprite \"" + row.ImageName + "\" is not a level sprite");
        if (row.AnimateFrame)
            for (const std::string& frame : *row.AnimateFrame)
                if (!FindLevelSprite(frame)) return fail(name, "frame \"" + frame + "\" is not a level sprite");
        // Leg sprites are required just for robots on the ground. Other rows may leave them empty,
        // but a name that is given must still exist.
        bool legs = row.PathType == PATH_TYPE::GROUND && row.UnitType == UNIT_TYPE::ROBOT;
        for (const std::string* leg : {&row.ImageLeg1, &row.ImageLeg2}) {
            if (leg->empty() && legs) return fail(name, "a walking machine names no leg sprite");
            if (!leg->empty() && !FindLevelSprite(*leg))
                return fail(name, "leg sprite \"" + *leg + "\" is not a level sprite");
        }
        // EnemyRemove draws a number from 0 to this count, and 0 means no soldier. Only from a
        // count of 2 does the check expect a soldier, and so require the soldier rows.
        if ((row.UnitType == UNIT_TYPE::MACHINE || row.UnitType == UNIT_TYPE::TANK) && row.createSoldierCount >= 2)
            wrecksReleaseSoldiers = true;
    }
    // Done after the loop because the need for soldiers is known only once the rows have been
    // seen. A level whose vehicles release none may leave the soldier rows out.
    if (wrecksReleaseSoldiers)
        for (const char* soldier : SoldierRowNames)
            if (!Dictionary_UnitEnemyData.Contains(soldier))
                return fail(soldier, "wrecks release this soldier, but the level's enemy table has no such row");
    // Clears whatever an earlier failed check left in the caller's string.
    error.clear();
    return true;
}

// ---- creation ----

UnitEnemy* EngineLevel::CreateUnitEnemy(Vec2 startPosition, const UnitEnemyData& unitEnemyData,
                                        const std::string& pathLevelName, int pathNumber, float DistanceTraveled,
                                        int currentEnemyCount, int allEnemyCount, int seedInit) {
    (void)currentEnemyCount;
    (void)allEnemyCount;
    const UnitEnemyData& row = unitEnemyData;
    // Logs the reason with the enemy and its road and gives the null that the caller gets back, so
    // a refused enemy is skipped and the level goes on.
    auto refuse = [&](const std::string& why) -> UnitEnemy* {
        Log::Error("enemy \"" + row.Name + "\" on road \"" + pathLevelName + "\" not created: " + why);
        return nullptr;
    };
    // Everything that can fail is checked before anything is counted.
    for (const char* value : kRequiredValues)
        if (!row.Dictionary_Data.Contains(value)) return refuse(std::string("no value \"") + value + "\"");
    const std::string* body = FindLevelSprite(row.ImageName);
    if (!body) return refuse("sprite \"" + row.ImageName + "\" is not a level sprite");
    // Resolved into a local list first, so a bad frame refuses the enemy before any unit has been
    // taken from the pool.
    std::vector<std::string> frames;
    if (HasFrames(row))
        for (const std::string& f : *row.AnimateFrame) {
            const std::string* s = FindLevelSprite(f);
            if (!s) return refuse("frame \"" + f + "\" is not a level sprite");
            frames.push_back(*s);
        }
    DataLevel* dataLevel = Managers::dataLevel.Get();
    const Ref<PathLevel>* roadRef = dataLevel ? dataLevel->DictionaryPathLevel.Find(pathLevelName) : nullptr;
    PathLevel* road = roadRef ? roadRef->Get() : nullptr;
    if (!road) return refuse("the level has no such road");
    // The lane number is checked against points2DCount before it is used as an index. A lane with
    // fewer than four points is refused as well.
    if (pathNumber < 0 || pathNumber >= road->points2DCount ||
        road->points2D[static_cast<size_t>(pathNumber)].size() < 4)
        return refuse("lane " + std::to_string(pathNumber) + " cannot be walked");

    // 1. shape
    UnitEnemy* unit = InstantiateUnitEnemy(EnemyTemplateFor(row), startPosition, EnemyPoolFor(row));
    // Nothing has been counted yet, so a plain refusal is enough. Past this point a failure has to
    // throw, so that the catch below can undo the counts and return the unit to its pool.
    if (!unit) return refuse("its template could not be made");

    // 2. counted from here on; a failure below undoes the count
    LifeUnitEnemyCount += 1;
    CreatedUnitEnemyCount += 1;
    // Remembers whether this call raised CountBoss. A throw can also come from an enemy that is no
    // boss, and lowering the count then would hide a living boss.
    bool bossCounted = false;
    try {
        // 3. from the row
        unit->createSoldierCount = row.createSoldierCount;
        unit->PathNumber = pathNumber;
        unit->PhysicsOffset = row.PhysicsOffset;
        unit->PhysicsSize = row.PhysicsSize;
        unit->RandomOffsetVector = {};

        // 4. name
        DataManager::NumberOfUnitEnemy += 1;
        unit->UnitName = row.Name;
        // The running number makes the name unique: a row named Tank created as unit 57 becomes
        // "Tank 57". UnitName keeps the bare row name.
        unit->_UniqueName = row.Name + " " + std::to_string(DataManager::NumberOfUnitEnemy);
        unit->gameObject()->SetName(unit->_UniqueName);

        // 5. boss
        unit->isBoss = row.Dictionary_Data.Contains("boss");
        // The presence of the "boss" value marks a boss; what it holds is not read.
        if (unit->isBoss) {
            CountBoss += 1;
            bossCounted = true;
        }

        // 6. looks
        unit->sprite = *body;
        // The shadow uses the same sprite as the body.
        unit->spriteShadow = *body;
        if (unit->hasAnimatorUnit) unit->AnimatorUnitEnabled = true;

        // 7. animation
        const float* animationTime = row.Dictionary_Data.Find("animationtime");
        // Animation needs both frames and a frame time. If either is missing, the other branch
        // clears the frames that a reused unit may still carry, so it doesn't play the animation
        // of its former row.
        if (!frames.empty() && animationTime) {
            unit->AnimationFrame = frames;
            unit->AnimationFrameIndex = 0;
            unit->AnimationTime = *animationTime;
            unit->spriteAnimate = frames.front();
        } else if (!unit->AnimationFrame.empty()) {
            unit->AnimationFrame.clear();
            unit->AnimationFrameIndex = 0;
            unit->AnimationTime = 0;
            unit->spriteAnimate.clear();
        }

        // 8. legs
        if (unit->spriteObjectLeft) {
            // Whether a unit has leg parts is known only once it exists, so this check can't be
            // made up front and throws instead of refusing.
            const std::string* leg = FindLevelSprite(row.ImageLeg1);
            if (!leg) throw std::runtime_error("leg sprite \"" + row.ImageLeg1 + "\" is not a level sprite");
            unit->spriteLeg1 = *leg;
        }
        if (unit->spriteObjectRight) {
            const std::string* leg = FindLevelSprite(row.ImageLeg2);
            if (!leg) throw std::runtime_error("leg sprite \"" + row.ImageLeg2 + "\" is not a level sprite");
            unit->spriteLeg2 = *leg;
        }

        // 9. kinds
        unit->_UnitType = row.UnitType;
        // Must be set before AddTarget, which picks the target list by it. It must also keep its
        // value while the unit is alive, or RemoveTarget would search a different list.
        unit->PathLevelType = row.PathType;

        // 10. parts
        if (unit->progressBarHealth) {
            // A reused unit may come back with its health bar and sprite parts switched off, so
            // they are switched on here.
            GameObject* bar = unit->progressBarHealth->gameObject();
            if (!bar->activeSelf()) bar->SetActive(true);
        }
        SetActiveIfInactive(unit->spriteObject);
        SetActiveIfInactive(unit->spriteShadowObject);
        SetActiveIfInactive(unit->spriteAnimateObject);
        SetActiveIfInactive(unit->spriteObjectLeft);
        SetActiveIfInactive(unit->spriteObjectRight);

        // 11. exhausts and wakes of aircraft and ships
        if ((row.PathType == PATH_TYPE::AIR || row.PathType == PATH_TYPE::SEA) && !unit->particleEffectList.empty()) {
            auto& effects = unit->particleEffectList;
            if (!row.ParticlePosition) {
                // A row without positions turns all the effects off, so a reused unit doesn't show
                // those of its former row.
                for (UnitEffect& e : effects) e.active = false;
            } else if (effects.size() >= row.ParticlePosition->size()) {
                for (size_t i = 0; i < row.ParticlePosition->size(); ++i) {
                    effects[i].localPosition = (*row.ParticlePosition)[i];
                    effects[i].active = true;
                }
            }
        }

        // 12. explosion points
        unit->ExplosionPosition = row.ExplosionPosition;

        // 13. values
        auto value = [&](const char* key) { return row.Dictionary_Data.at(key); };
        // Ordinary enemies use the level's current difficulty value. A boss is rated one step
        // harder: easy uses the medium value, medium and hard use the hard value, and nightmare
        // keeps its own.
        float levelFactor = CurrentlevelDifficultyValue;
        if (unit->isBoss) {
            float medium = dataLevel->Difficulty_Medium_Value, hard = dataLevel->Difficulty_Hard_Value;
            levelFactor = SelectedDifficulty == "easy"        ? medium
                          : SelectedDifficulty == "nightmare" ? dataLevel->Difficulty_Nightmare_Value
                                                              : hard;
        }
        // A second factor by difficulty, set by the remote config. Here a boss gets no special
        // treatment, and any name other than the three tested uses the medium factor.
        float remoteFactor = SelectedDifficulty == "easy"        ? remote_config_difficultyeasy
                             : SelectedDifficulty == "hard"      ? remote_config_difficultyhard
                             : SelectedDifficulty == "nightmare" ? remote_config_difficultynightmare
                                                                 : remote_config_difficultymedium;
        // Waves are keyed by their number as text, such as "12". A wave without an entry gets the
        // factor 1, which changes nothing.
        auto wave = Dictionary_RemoteConfigWaveDifficulty.find(std::to_string(CurrentWave));
        float waveFactor = wave != Dictionary_RemoteConfigWaveDifficulty.end() ? wave->second : 1.f;
        // For health 100, chealth 1.5, a level factor of 2 and the other two factors at 1, full
        // health is 300. The score below follows from it, so tougher enemies also pay more points.
        unit->HealthFull = value("health") * value("chealth") * levelFactor * remoteFactor * waveFactor;
        unit->ArmorCurrent = value("armor") * value("carmor");
        unit->PathLevelName = pathLevelName;
        // Score and money have a floor of 1, so a weak enemy is still worth something: a full
        // health of 50 would give 0.5 and is raised to 1.
        unit->PlayerScore = std::max(unit->HealthFull / 100.f, 1.f);
        unit->PlayerMoney = std::max(value("money") * value("cmoney"), 1.f);
        unit->MaxVelosity = value("velosity");
        unit->PlayerDamage = value("playerdamage");
        // The seed is kept on the unit because it is used again later: for the soldier drawn when
        // it is destroyed, and for that soldier's own seed and offset.
        unit->Seed = seedInit;
        unit->DistanceTraveled = DistanceTraveled;

        // 14. seeded draws
        if (DataManager::IS_INIT_RANDOM_UNITENEMY) Random::InitState(seedInit);

        // 15. what an earlier life left behind
        unit->DisableDelayTimeLeft = 0;
        // A unit from the pool still carries damage, freezing, burning and bonuses from its last
        // use. A new field that changes during play must be reset here too, or it leaks into the
        // next enemy.
        unit->StrikeBonusName.clear();
        unit->theoreticalDamage = 0;
        unit->FrozenTime = 0;
        unit->FrozenVelosityCoeff = 1;
        unit->VelosityCoeff = 1;
        // Set only after the full health has been worked out above, as it copies that value.
        unit->HealthCurrent = unit->HealthFull;
        unit->BurningLifeTime = 0;
        unit->BurningPower = 0;
        unit->TowerLastDamage = nullptr;
        // EnemyRemove reads this to decide whether a wreck releases a soldier, so the weapon that
        // ended the former life must not remain.
        unit->WeaponEnemyType = WEAPON_TYPE::BULLET;
        unit->spriteColor = unit->ColorSave;
        unit->isFadeFrozenColor = false;
        unit->particleFlame.Stop();
        unit->particleSmokeBlack.Stop();

        // 16. start
        unit->Init();
        // Init comes after all the fields are set, and the unit becomes a target only once it is
        // seen to be working. Towers therefore don't get an enemy that failed to start.
        if (unit->status() != UnitStatus::Working) throw std::runtime_error("it did not start on its road");
        AddTarget(unit);
    } catch (const std::exception& e) {
        // Undoes the counts and puts the unit back into the pool it belongs to. No target has to
        // be removed, because AddTarget is the last step and lets no exception out. The number
        // used for the unique name isn't taken back, so the numbering may have gaps.
        LifeUnitEnemyCount -= 1;
        CreatedUnitEnemyCount -= 1;
        if (bossCounted) CountBoss -= 1;
        unit->SetStatus(UnitStatus::Remove);
        EnemyPoolFor(row).push_back(unit);
        unit->gameObject()->SetActive(false);
        return refuse(e.what());
    }
    return unit;
}

// Puts a soldier on the road where the given vehicle stands: it takes over the position, road,
// lane, distance travelled and seed. Returns null when the row is unknown or the creation was
// refused.
UnitEnemy* EngineLevel::CreateUnitEnemyFromUnitEnemy(const std::string& unitName, UnitEnemy* fromUnitEnemy) {
    const UnitEnemyData* row = Dictionary_UnitEnemyData.Find(unitName);
    if (!row) {
        Log::Error("no enemy row \"" + unitName + "\" for the soldier of \"" + fromUnitEnemy->UniqueName() + "\"");
        return nullptr;
    }
    UnitEnemy* unit = CreateUnitEnemy(fromUnitEnemy->VirtualPosition, *row, fromUnitEnemy->PathLevelName,
                                      fromUnitEnemy->PathNumber, fromUnitEnemy->DistanceTraveled, 0, 0,
                                      fromUnitEnemy->Seed);
    if (!unit) return nullptr;
    // Seeded again because creating the unit may have drawn numbers. The offset then depends on
    // the seed alone and repeats in each run.
    if (DataManager::IS_INIT_RANDOM_UNITENEMY) Random::InitState(unit->Seed);
    float dx = Random::Range(-0.15f, 0.15f);
    // The soldier is shifted by at most 0.15 on each axis, so it doesn't stand exactly on the
    // wreck.
    float dy = Random::Range(-0.15f, 0.15f);
    unit->VirtualPosition = fromUnitEnemy->VirtualPosition + Vec2{dx, dy};
    unit->VirtualAngle = fromUnitEnemy->VirtualAngle;
    // The logical position and angle and the visible ones are set together, or the soldier would
    // be drawn where Init placed it.
    unit->transform().SetPositionAndAngle(unit->VirtualPosition, fromUnitEnemy->VirtualAngle);
    return unit;
}

// ---- target lists ----

void EngineLevel::AddTarget(UnitEnemy* enemyItem) {
    bool* addLock = nullptr;
    bool* removeLock = nullptr;
    auto* list = TargetListOf(*this, enemyItem->PathLevelType, addLock, removeLock);
    // An enemy on an unknown path type joins no list and gets no error.
    if (!list) return;
    *addLock = true;
    // A failed push_back is swallowed, so the lock flag below is lowered either way.
    try {
        list->push_back(enemyItem);
    } catch (...) {
    }
    *addLock = false;
}

bool EngineLevel::RemoveTarget(UnitEnemy* enemyItem) {
    bool* addLock = nullptr;
    bool* removeLock = nullptr;
    auto* list = TargetListOf(*this, enemyItem->PathLevelType, addLock, removeLock);
    if (!list) return false;
    *removeLock = true;
    // Stops at the first match, both because an enemy is added once and because the erase makes
    // the iterator invalid.
    for (auto it = list->begin(); it != list->end(); ++it)
        if (it->Get() == enemyItem) {
            list->erase(it);
            break;
        }
    *removeLock = false;
    // True means that the path type has a list, not that the enemy was found in it.
    return true;
}

// ---- removal ----

void EngineLevel::EnemyRemove(UnitEnemy* unitEnemy, bool isDestroyUnitEnemy) {
    // Takes an enemy out of play, either destroyed by the player or merely removed. The counts
    // below drop on each call, so it must be called once for each enemy. It neither hides the unit
    // nor returns it to a pool.
    if (!RemoveTarget(unitEnemy)) return;
    // Lowered before a soldier can be created, which raises it again. If the last vehicle releases
    // one, the count goes from 1 to 0 and back to 1, so the level still has a living enemy.
    LifeUnitEnemyCount -= 1;
    DataManager* data = Managers::dataManager.Get();
    bool gameLog = data && data->UserData.GameLog;
    if (isDestroyUnitEnemy) {
        if (unitEnemy->isBoss) {
            CountBoss -= 1;
            SendBossEvent("BossDestroyed");
        }
        DestroyUnitEnemyCount += 1;
        if (data) {
            // This lifetime total is what LevelEnd checks against the kill achievements. The flag
            // marks the user data as changed.
            data->UserData.NUNMER_OF_KILLED_ENEMY += 1;
            data->ModifyUserData = true;
        }
        UNIT_TYPE kind = unitEnemy->UnitType();
        if ((kind == UNIT_TYPE::MACHINE || kind == UNIT_TYPE::TANK) && !LeavesNoSoldier(unitEnemy->WeaponEnemyType)) {
            // Seeding with the vehicle's own seed makes the same vehicle give the same soldier in
            // each run. Both draws below depend on this, so their order must stay.
            if (DataManager::IS_INIT_RANDOM_UNITENEMY) Random::InitState(unitEnemy->Seed);
            int k = Random::Range(0, unitEnemy->createSoldierCount);
            if (k != 0) {
                // 2, 3 and 4 pick their own soldier, while other draws, such as 0, 1 and 5, give
                // Soldier_1, which therefore turns up more often than the rest.
                int j = Random::Range(0, 6);
                const char* soldier = j == 2 ? "Soldier_2" : j == 3 ? "Soldier_3" : j == 4 ? "Soldier_4" : "Soldier_1";
                CreateUnitEnemyFromUnitEnemy(soldier, unitEnemy);
            }
        }
        // Tested after the soldier step, so a soldier just released keeps the game from being
        // logged and paused as if the field were empty.
        if (gameLog && LifeUnitEnemyCount == 0) {
            ToGameLog("destroy", unitEnemy->UnitName, unitEnemy->VirtualPosition);
            ButtonClick_PAUSE();
        }
        // A destroyed enemy pays one and a half times its score, rounded up: 3 gives 4.5 and so 5
        // points. The saturating addition stops at the limit of int instead of wrapping to a
        // negative score.
        scores = Mathf::SaturatedAdd(scores, Mathf::CeilToInt(unitEnemy->PlayerScore * 1.5f));
        AddMoney(Mathf::CeilToInt(unitEnemy->PlayerMoney));
    } else {
        // An enemy removed without being destroyed brings no score, money or kill, but a boss must
        // still leave the boss count, which the award depends on.
        if (unitEnemy->isBoss) {
            CountBoss -= 1;
            SendBossEvent("BossNotDestroyed");
        }
        if (gameLog && LifeUnitEnemyCount == 0) {
            ToGameLog("remove", unitEnemy->UnitName, unitEnemy->VirtualPosition);
            ButtonClick_PAUSE();
        }
    }
}

void EngineLevel::SendBossEvent(const std::string& eventName) {
    // Leaves quietly when no services are set up, so removing a boss works without analytics.
    if (!Services::HasCurrent()) return;
    DataManager* data = Managers::dataManager.Get();
    int levelNumber = 0;
    if (data) {
        // The level number is the level's place in the progress table counted from 1. It stays 0
        // when there is no data manager or the current level isn't in the table.
        int i = 1;
        for (const auto& [name, level] : data->Dictionary_LevelData) {
            if (name == data->UserData.CurrentLevelName) {
                levelNumber = i;
                break;
            }
            ++i;
        }
    }
    AnalyticsProperties properties = AnalyticsProperties::object();
    properties["Level number"] = levelNumber;
    properties["Difficulty"] = data ? data->UserData.SelectedDifficulty : SelectedDifficulty;
    properties["Wave"] = CurrentWave;
    properties["LoadLevel"] = data && data->isContinueLoadLevel;
    properties["Health"] = GetHealth();
    properties["Total money"] = GetMoney();
    properties["Total coins"] = data ? data->UserData.Coins : 0;
    // Real time since the level began, rounded to whole seconds. It is not game time, so time
    // spent paused is included.
    properties["Duration"] = std::nearbyint(static_cast<float>(Time::realtimeSinceStartup()) - LevelStartTime);
    properties["remote_config_version"] = "";
    properties["Version"] = Application::version();
    // Both services get the event unconditionally, unlike the level begin event, which has a
    // switch for each.
    Services::Current().Analytics().LogEvent(eventName, properties);
    Services::Current().EngineAnalytics().LogEvent(eventName, properties);
}
