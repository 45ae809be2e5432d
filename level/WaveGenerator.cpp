/*
 * Releases the enemies of one road, wave by wave. Init must run first: it finds the road and fills
 * the base count and interval of each wave. The start-wave event then seeds the wave and starts
 * StartWave, which sorts the groups into batches and runs them one after another, each in a line,
 * parallel or random routine. Those routines decide order and pauses, and ReleaseUnit creates and
 * adjusts each unit. CountOfCoroutineRuntime ties them together: StartWave adds 1 per batch, and
 * the batch's routine must take it off again or the wave never ends.
 */
#include "level/WaveGenerator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "level/DataLevel.h"
#include "level/EnemyGroup.h"
#include "level/EngineLevel.h"
#include "level/LevelWaits.h"
#include "level/PathLevel.h"
#include "level/UnitEnemy.h"

namespace {

float RowValue(const UnitEnemyData& row, const char* key, float fallback = 0) {
    const float* v = row.Dictionary_Data.Find(key);
    return v ? *v : fallback;
}

}  // namespace

void WaveGenerator::Awake() {
    listener_ = EventBus::Current().AddListener<int>(GameEventDefine::LEVEL_START_WAVE,
                                                     [this](int wave) { OnStartWave(wave); });
}

void WaveGenerator::OnDestroy() {
    // The listener captures this object, so it has to be removed before the object goes; 0 marks
    // that none is registered.
    if (listener_) EventBus::Current().RemoveListener(GameEventDefine::LEVEL_START_WAVE, listener_);
    listener_ = 0;
}

void WaveGenerator::Init() {
    engineLevel = Managers::engineLevel;
    // Cleared first, so that a failed lookup ends in the throw below and not in a road kept from
    // an earlier call.
    PathLevelCurrent.Reset();
    if (DataLevel* data = Managers::dataLevel.Get())
        if (const Ref<PathLevel>* road = data->DictionaryPathLevel.Find(pathLevelName)) PathLevelCurrent = *road;
    PathLevel* road = PathLevelCurrent.Get();
    if (!road) throw std::runtime_error("the wave file names road \"" + pathLevelName + "\", which the level does not have");

    Vec2 spawn = road->GetPoint(0, 0);
    float farthest = 0;
    for (int lane = 0; lane < road->points2DCount; ++lane)
        farthest = std::max(farthest, Vec2::Distance(spawn, road->GetPoint(0, lane)));
    // The circle around the first point of lane 0 has to take in the first points of the other
    // lanes too. With the farthest lane 1.5 away, the radius is 1.5 plus the constant.
    CollisionRadius = farthest + EngineDefine::RADIUS_COLLISION_WAVEGENERATOR;
    transform().SetPosition(spawn);
    CurrentPosition = spawn;

    float allWaves = engineLevel ? static_cast<float>(engineLevel->AllWaves) : 1.f;
    for (const auto& [wave, groups] : Dictionary_EnemyGroup) {
        (void)groups;
        float w = static_cast<float>(wave);
        // With a start of 10, a difficulty of 2 and a power of 1, wave 3 gets 10 + 2 * 3 = 16,
        // before a group's own coefficient and enemy health are applied.
        TENEMY_BASE_COUNT[wave] = START_COUNT + DIFFICULTY_COUNT * std::pow(w, DIFFICULTY_COUNT_POW);
        // The clamp keeps the interval between its end and start values. With 10 waves, start 2
        // and end 0.2, wave 1 gives 1.1, cut to 1, so 2 seconds; wave 5 gives 0.7, so 0.2 + 1.8 *
        // 0.7 = 1.46.
        float c = std::clamp(1.f - w / allWaves + END_INTERVAL, 0.f, 1.f);
        TENEMY_BASE_INTERVAL[wave] = END_INTERVAL + (START_INTERVAL - END_INTERVAL) * c;
    }
}

void WaveGenerator::OnStartWave(int waveNumber) {
    std::string level = DataManager::dataManager ? DataManager::dataManager->UserData.CurrentLevelName : std::string();
    // Set before the routine starts, because StartGroupRand and ReleaseUnit read it. The same
    // level, road and wave number give the same seed.
    SeedWave = Random::StringToHash(level + pathLevelName + std::to_string(waveNumber));
    if (CheckExistWave(waveNumber)) StartRoutine(StartWave(waveNumber));
}

bool WaveGenerator::CheckExistWave(int waveNumber) const {
    DataLevel* data = Managers::dataLevel.Get();
    if (!data || !data->DictionaryPathLevel.Contains(pathLevelName)) return false;
    return Dictionary_EnemyGroup.count(waveNumber) != 0;
}

bool WaveGenerator::CheckExistWave(int waveNumber, PATH_TYPE pathType) const {
    if (!CheckExistWave(waveNumber)) return false;
    // The call above has already made sure that dataLevel is there.
    const Ref<PathLevel>* road = Managers::dataLevel->DictionaryPathLevel.Find(pathLevelName);
    return road && road->Get() && (*road)->PathType == pathType;
}

int WaveGenerator::GetCountOfEnemies(int waveNumber, const EnemyGroup& group) const {
    // A group whose enemy the table lacks can never be created: counting it would leave a unit
    // the wave loop waits for in vain.
    if (!group.unitEnemyData) return 0;
    auto base = TENEMY_BASE_COUNT.find(waveNumber);
    float baseCount = base == TENEMY_BASE_COUNT.end() ? 0.f : base->second;
    float health = RowValue(*group.unitEnemyData, "health", 100);
    // Tougher enemies come in smaller numbers: a base of 10 with coefficient 1 gives 10 units at
    // health 100, but 10 * 100 / 300 = 3.33, rounded up to 4, at health 300.
    float x = baseCount * group.CountCoefficient * (100.f / health);
    // A product of exactly 0, as when the wave has no base count, still releases one unit. Health
    // 0 makes the product infinite or not a number, and the next check turns that into no units.
    if (x == 0) return 1;
    if (!std::isfinite(x)) return 0;
    float count = std::ceil(x);
    return count <= 0 ? 0 : static_cast<int>(std::min(count, 100000.f));
}

float WaveGenerator::IntervalOf(int waveNumber, const EnemyGroup& group) const {
    auto base = TENEMY_BASE_INTERVAL.find(waveNumber);
    return group.IntervalCoefficient * (base == TENEMY_BASE_INTERVAL.end() ? 0.f : base->second);
}

// The group number is the group's place in the wave's own list, not in a batch; an unknown wave or
// a number out of range gives 0.
float WaveGenerator::GetIntervalBetweenEnemies(int waveNumber, int groupNumber) const {
    auto groups = Dictionary_EnemyGroup.find(waveNumber);
    if (groups == Dictionary_EnemyGroup.end() || groupNumber < 0 ||
        groupNumber >= static_cast<int>(groups->second.size()))
        return 0;
    const EnemyGroup* group = groups->second[static_cast<size_t>(groupNumber)].Get();
    return group ? IntervalOf(waveNumber, *group) : 0;
}

Routine WaveGenerator::StartWave(int waveNumber) {
    if (EngineLevel* level = engineLevel.Get()) level->StartWaveBegin();

    // A copy of the list, which stays the same through the waits below even if the dictionary
    // changes.
    std::vector<Ref<EnemyGroup>> groups = Dictionary_EnemyGroup[waveNumber];
    TotalEnemyInGroups = 0;
    CurrentEnemyInGroups = 0;
    for (auto& ref : groups)
        if (EnemyGroup* g = ref.Get()) TotalEnemyInGroups += GetCountOfEnemies(waveNumber, *g);

    float sum = 0;
    int rows = 0;
    for (auto& ref : groups) {
        EnemyGroup* g = ref.Get();
        if (!g || !g->unitEnemyData) continue;
        float v = RowValue(*g->unitEnemyData, "velosity");
        // A minimum of 0 counts as not yet set, so the first speed found replaces it.
        if (VelosityMin == 0 || VelosityMin > v) VelosityMin = v;
        if (VelosityMax < v) VelosityMax = v;
        sum += v;
        ++rows;
    }
    // Averaged over groups, not units: speeds 2 and 4 give 3, however many enemies each group has.
    VelosityAverage = rows > 0 ? sum / static_cast<float>(rows) : 0;

    // Batches by exact batch name, in the order their first group stands.
    std::vector<std::pair<std::string, std::vector<Ref<EnemyGroup>>>> batches;
    for (auto& ref : groups) {
        EnemyGroup* g = ref.Get();
        if (!g) continue;
        // Groups that share a name join the batch of the first one even when others stand between
        // them: a, b, a becomes the batches a (two groups) and b.
        auto it = std::find_if(batches.begin(), batches.end(), [&](auto& b) { return b.first == g->GroupType; });
        if (it == batches.end()) batches.push_back({g->GroupType, {ref}});
        else it->second.push_back(ref);
    }

    for (auto& [batchName, batch] : batches) {
        // The name only has to contain the word, and "parallel" is tested first, so a name with
        // both words runs as parallel.
        if (batchName.find("parallel") != std::string::npos) StartRoutine(StartGroupParallel(waveNumber, batch));
        else if (batchName.find("rand") != std::string::npos) StartRoutine(StartGroupRand(waveNumber, batch));
        else StartRoutine(StartGroupLine(waveNumber, batch));
        CountOfCoroutineRuntime += 1;
        // A routine that ends inside StartRoutine has already taken its 1 off, so the sum is back
        // at 0 and there is nothing to wait for. Otherwise the next batch starts only once the
        // count is 0 and the game is running.
        if (CountOfCoroutineRuntime != 0) {
            do {
                co_await Wait::FixedStep();
            } while (!(Managers::isGameWork_cached && CountOfCoroutineRuntime == 0));
        }
    }

    if (EngineLevel* level = engineLevel.Get()) level->StartWaveEnd();
}

// Releases the groups one after another, with the group's delay once before its first unit. The
// batch comes by value because the routine needs it across its waits.
Routine WaveGenerator::StartGroupLine(int waveNumber, std::vector<Ref<EnemyGroup>> batch) {
    for (auto& ref : batch) {
        EnemyGroup* g = ref.Get();
        if (!g) continue;
        int formationIndex = 0;
        int formationCounter = 0;
        int n = GetCountOfEnemies(waveNumber, *g);
        if (n <= 0) continue;
        if (g->GroupDelay > 0) co_await WaitWorkingSeconds(static_cast<float>(g->GroupDelay));
        while (n > 0) {
            co_await ReleaseUnit(waveNumber, ref, formationIndex, formationCounter);
            n -= 1;
            if (formationCounter >= 1) formationCounter -= 1;
            // Units of one formation come out without a pause. With 3 places and 5 units,
            // ReleaseUnit sets the counter to 3, and the pauses fall after units 3 and 5. Without
            // a formation the counter stays 0 and a pause follows each unit.
            if ((n == 0 || formationCounter == 0) && ref) co_await WaitWorkingSeconds(IntervalOf(waveNumber, *ref));
        }
    }
    CountOfCoroutineRuntime -= 1;
}

// Takes one unit from each group in turn, skipping groups that have run out: counts of 2 and 1
// release first, second, first. Unlike in StartGroupLine, the group's delay comes before each
// unit, and the formation place and counter are shared by the whole batch.
Routine WaveGenerator::StartGroupParallel(int waveNumber, std::vector<Ref<EnemyGroup>> batch) {
    int formationIndex = 0;
    int formationCounter = 0;
    int left = 0;
    std::vector<int> remaining(batch.size(), 0);
    for (size_t i = 0; i < batch.size(); ++i) {
        if (EnemyGroup* g = batch[i].Get()) remaining[i] = GetCountOfEnemies(waveNumber, *g);
        left += remaining[i];
    }
    size_t current = 0;
    while (current < batch.size() && remaining[current] <= 0) ++current;

    while (left > 0 && current < batch.size()) {
        Ref<EnemyGroup> ref = batch[current];
        if (!ref) break;
        if (ref->GroupDelay > 0) co_await WaitWorkingSeconds(static_cast<float>(ref->GroupDelay));
        // The group may have gone during the wait, so the reference is tested again.
        if (!ref) break;
        co_await ReleaseUnit(waveNumber, ref, formationIndex, formationCounter);
        if (formationCounter >= 1) formationCounter -= 1;
        if (formationCounter == 0 && ref) co_await WaitWorkingSeconds(IntervalOf(waveNumber, *ref));
        remaining[current] -= 1;
        left -= 1;
        if (left <= 0) break;
        size_t next = current;
        // The last step comes back to the current group, so a group that is the only one left goes
        // on releasing.
        for (size_t step = 1; step <= batch.size(); ++step) {
            size_t candidate = (current + step) % batch.size();
            if (remaining[candidate] > 0) {
                next = candidate;
                break;
            }
        }
        if (remaining[next] <= 0) break;
        current = next;
    }
    // Every way out gives its count back: the release waits for it.
    CountOfCoroutineRuntime -= 1;
}

Routine WaveGenerator::StartGroupRand(int waveNumber, std::vector<Ref<EnemyGroup>> batch) {
    // No wait lies between the seeding and the shuffle, so the order follows from SeedWave.
    if (DataManager::IS_INIT_RANDOM_UNITENEMY) Random::InitState(SeedWave);
    const int length = static_cast<int>(batch.size());
    for (int i = 0; i < length; ++i) {
        Ref<EnemyGroup> taken = batch[static_cast<size_t>(i)];
        batch.erase(batch.begin() + i);
        int at = Random::Range(0, static_cast<int>(batch.size()));
        batch.insert(batch.begin() + at, taken);
    }
    // StartGroupParallel gives the batch's count back; taking it off here as well would count it
    // twice.
    co_await StartGroupParallel(waveNumber, std::move(batch));
}

// The formation place and counter are references into the calling routine, which keeps them from
// unit to unit, so this has to be awaited and not started on its own.
Routine WaveGenerator::ReleaseUnit(int waveNumber, Ref<EnemyGroup> groupRef, int& formationIndex,
                                   int& formationCounter) {
    (void)waveNumber;
    EnemyGroup* group = groupRef.Get();
    EngineLevel* level = engineLevel.Get();
    PathLevel* road = PathLevelCurrent.Get();
    if (!group || !group->unitEnemyData || !level || !road) co_return;
    const UnitEnemyData& row = *group->unitEnemyData;

    int lane = Random::Range(0, std::max(1, road->points2DCount));
    float r = Random::Value();
    int seed;
    if (DataManager::IS_INIT_RANDOM_UNITENEMY) {
        Vec2 start = road->GetPoint(0, 0);
        // The running number of the unit is part of the text, so units of the same kind in one
        // wave hash different texts.
        seed = SeedWave ^ Random::StringToHash(row.Name + std::to_string(TotalEnemyInGroups) +
                                               std::to_string(CurrentEnemyInGroups) +
                                               FormatInvariant("({0}, {1})", start.x, start.y));
    } else {
        seed = static_cast<int>(r * 1000000000.f);
    }

    Ref<UnitEnemy> unitRef = level->CreateUnitEnemy(road->GetPoint(0, lane), row, pathLevelName, lane, 0,
                                                    CurrentEnemyInGroups, TotalEnemyInGroups, seed);
    if (UnitEnemy* unit = unitRef.Get()) {
        switch (group->GroupVelosity) {
            case WaveGroupVelosity::max: unit->MaxVelosity = VelosityMax; break;
            case WaveGroupVelosity::min: unit->MaxVelosity = VelosityMin; break;
            case WaveGroupVelosity::average: unit->MaxVelosity = VelosityAverage; break;
            case WaveGroupVelosity::normal: break;
        }
    }

    const std::vector<Vec2>* formation = nullptr;
    if (group->GroupPosition) {
        auto it = level->Dictionary_TransformList.find(*group->GroupPosition);
        if (it != level->Dictionary_TransformList.end()) formation = &it->second;
    }
    if (formation && !formation->empty()) {
        int length = static_cast<int>(formation->size());
        // Starts the formation again after its last place, and also when a group with a shorter
        // formation takes over the batch's place number.
        if (formationIndex >= length) formationIndex = 0;
        if (UnitEnemy* unit = unitRef.Get()) {
            unit->RandomOffsetVector = (*formation)[static_cast<size_t>(formationIndex)] * group->GroupRadius;
            unit->PathNumber = 0;
        }
        // Tells the calling routine how many units to release before its next pause.
        if (formationIndex == 0 && formationCounter == 0) formationCounter = length;
        formationIndex += 1;
    } else if (group->GroupPosition) {
        while (isCollisionUnits(row.PathType)) co_await WaitWorkingFixedStep();
        // Other names without a formation also wait for the spawn to clear, but only this one
        // moves the unit off the lane.
        if (*group->GroupPosition == "rand")
            if (UnitEnemy* unit = unitRef.Get()) SetRandomPosition(*unit, group->GroupRadius);
    }

    CurrentEnemyInGroups += 1;

    // Looked up again because the unit may have gone during the wait above.
    if (UnitEnemy* unit = unitRef.Get()) {
        unit->HealthFull *= group->HealthCoefficient;
        unit->HealthCurrent = unit->HealthFull;
        unit->ArmorCurrent *= group->ArmorCoefficient;
        unit->PlayerMoney *= group->MoneyCoefficient;
        // A kill reward of 5 with coefficient 0.1 would be under 1, so it becomes 1.
        if (unit->PlayerMoney < 1) unit->PlayerMoney = 1;
    }
}

void WaveGenerator::SetRandomPosition(UnitEnemy& unit, float groupRadius) {
    if (DataManager::IS_INIT_RANDOM_UNITENEMY) Random::InitState(unit.Seed);
    // The draw from 0 to 16 spans 16 * 0.3926991 = 6.283 radians, a full turn. Only the angle is
    // random: the distance is the unit's maximum times the group radius, so units land on a
    // circle.
    float angle = (Random::Range(0.f, 16.f) + 1.f) * 0.3926991f;
    unit.RandomOffsetVector = Vec2{std::cos(angle), std::sin(angle)} * unit.MaxRandomRadiusPosition * groupRadius;
    unit.PathNumber = 0;
}

bool WaveGenerator::isCollisionUnits(PATH_TYPE kind) {
    EngineLevel* level = engineLevel.Get();
    PathLevel* road = PathLevelCurrent.Get();
    // Answering false lets the loop in ReleaseUnit end when the level or road is gone.
    if (!level || !road) return false;
    const std::vector<Ref<UnitEnemy>>* list = nullptr;
    bool busy = false;
    switch (kind) {
        case PATH_TYPE::GROUND:
            list = &level->TargetListGround;
            busy = level->LockAdd_TargetListGround || level->LockRemove_TargetListGround;
            break;
        case PATH_TYPE::AIR:
            list = &level->TargetListAir;
            busy = level->LockAdd_TargetListAir || level->LockRemove_TargetListAir;
            break;
        case PATH_TYPE::SEA:
            list = &level->TargetListSea;
            busy = level->LockAdd_TargetListSea || level->LockRemove_TargetListSea;
            break;
    }
    // A list that is being changed is not read; the spawn counts as taken and the caller asks
    // again.
    if (busy) return true;
    if (!list) return false;
    for (const Ref<UnitEnemy>& ref : *list) {
        UnitEnemy* unit = ref.Get();
        if (!unit) continue;
        if (Vec2::Distance(CurrentPosition, unit->VirtualPosition) > CollisionRadius) continue;
        int lane = Random::Range(0, std::max(1, road->points2DCount));
        // Tests one random lane per nearby unit, so repeated calls can differ on a road with
        // several lanes. A unit of size 3 by 4 has a diagonal of 5 and blocks within 2.5 of the
        // lane's first point.
        if (Vec2::Distance(unit->VirtualPosition, road->GetPoint(0, lane)) < unit->PhysicsSize.Length() * 0.5f) return true;
    }
    return false;
}

void WaveGenerator::DumpState(nlohmann::json& fields) const {
    fields["pathLevelName"] = pathLevelName;
    std::vector<int> waves;
    for (const auto& [wave, groups] : Dictionary_EnemyGroup) {
        (void)groups;
        waves.push_back(wave);
    }
    fields["waves"] = waves;
    fields["TotalEnemyInGroups"] = TotalEnemyInGroups;
    fields["CurrentEnemyInGroups"] = CurrentEnemyInGroups;
    fields["releasing"] = CountOfCoroutineRuntime > 0;
}
