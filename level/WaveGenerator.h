#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/EngineDefine.h"
#include "engine/Component.h"
#include "engine/EventBus.h"
#include "engine/Math.h"
#include "engine/Object.h"

class EngineLevel;
class EnemyGroup;
class PathLevel;
class UnitEnemy;

// Releases one road's enemy groups, wave by wave. It hears "LEVEL_START_WAVE", splits the wave's
// groups into batches by their batch name and releases them batch after batch: in line mode
// group after group, in parallel mode one unit of each group in turn, in shuffled ("rand")
// mode the same after shuffling the batch. Every wait counts only working fixed steps.
class WaveGenerator : public Component {
public:
    // Units nearer than this to the spawn point take part in the spawn-gap test.
    float CollisionRadius = 1;
    // The spawn point: lane 0's start.
    Vec2 CurrentPosition{};
    std::string pathLevelName;
    Ref<EngineLevel> engineLevel;
    Ref<PathLevel> PathLevelCurrent;
    // Wave number → the wave's groups on this road, in file order.
    std::map<int, std::vector<Ref<EnemyGroup>>> Dictionary_EnemyGroup;
    // The release curves, from the wave file.
    float DIFFICULTY_COUNT = 1;
    float DIFFICULTY_COUNT_POW = 2;
    float DIFFICULTY_INTERVAL_POW = 2;
    float START_COUNT = 5;
    float START_INTERVAL = 1;
    float END_INTERVAL = 0.1f;
    // Per wave: how many units a group of count factor 1 and 100 health brings, and the
    // seconds between two units.
    std::map<int, float> TENEMY_BASE_COUNT;
    std::map<int, float> TENEMY_BASE_INTERVAL;
    int CountOfCoroutineRuntime = 0;
    int TotalEnemyInGroups = 0;
    int CurrentEnemyInGroups = 0;
    // Speed statistics of the groups' rows; the minimum and maximum accumulate over the level.
    float VelosityMin = 0;
    float VelosityMax = 0;
    float VelosityAverage = 0;
    int SeedWave = 1;

    void Awake() override;
    void OnDestroy() override;

    // Finds the road, the spawn point and the base counts and intervals. Throws
    // std::runtime_error when the road is not one of the level's roads.
    void Init();
    // The listener of "LEVEL_START_WAVE".
    void OnStartWave(int waveNumber);
    // Whether this road takes part in the wave (and is of the given kind).
    bool CheckExistWave(int waveNumber) const;
    bool CheckExistWave(int waveNumber, PATH_TYPE pathType) const;
    // A group's units in a wave: 0 for a group whose enemy the table lacks, or whose count
    // comes out below 0.
    int GetCountOfEnemies(int waveNumber, const EnemyGroup& group) const;
    float GetIntervalBetweenEnemies(int waveNumber, int groupNumber) const;
    // Puts a unit at a random offset around lane 0.
    void SetRandomPosition(UnitEnemy& unit, float groupRadius);
    // The spawn-gap test: whether a live unit of that road kind still stands at a lane start.
    bool isCollisionUnits(PATH_TYPE kind);

    void DumpState(nlohmann::json& fields) const override;

    Routine StartWave(int waveNumber);
    Routine StartGroupLine(int waveNumber, std::vector<Ref<EnemyGroup>> batch);
    Routine StartGroupParallel(int waveNumber, std::vector<Ref<EnemyGroup>> batch);
    Routine StartGroupRand(int waveNumber, std::vector<Ref<EnemyGroup>> batch);

private:
    // Releases one unit of a group: creation, speed, placement (with the spawn-gap wait) and
    // the group's factors.
    Routine ReleaseUnit(int waveNumber, Ref<EnemyGroup> group, int& formationIndex, int& formationCounter);
    float IntervalOf(int waveNumber, const EnemyGroup& group) const;
    EventBus::ListenerId listener_ = 0;
};
