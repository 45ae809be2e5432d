/*
 * Loads "Level 01" in a world inside the test process, calls its first wave and steps the frames
 * until no enemy is left. Each frame the test reads the level's three target lists, notes every
 * enemy's name and path position, and kills some of them past halfway while the rest walk on. The
 * level's own counters, its health and its pools are then checked against what was seen, so they
 * are read only after the loop has ended.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/World.h"
#include "level/EngineLevel.h"
#include "level/LevelScenes.h"
#include "level/UnitEnemy.h"
#include "services/Services.h"

// The first wave of the real "Level 01": its enemies are made from the shipped table, walk their
// lanes, die under fire or get through, and go back to their pools.
TEST(Level01Enemies, TheFirstWaveWalksItsLanesAndLeavesThroughKillsAndEscapes) {
    SettingsStore::ScopedCurrent store;
    ServicesConfig config;
    config.profileFolder = std::filesystem::temp_directory_path() / "td_level01_enemies";
    Services services(std::move(config));
    Services::SetCurrent(&services);
    World world;
    WorldScope scope(world);
    // World::Step reaches the services through this hook. It holds a reference to them, which
    // stays valid because they are declared before the world and so destroyed after it.
    world.AddFrameStartHook([&services] { services.Update(); });
    RegisterLevelScenes();
    ASSERT_TRUE(world.LoadSceneNow("Level 01"));
    for (int i = 0; i < 600 && !(Managers::engineLevel && Managers::engineLevel->status() == ManagerStatus::Started);
         ++i)
        world.Step(1.0 / 60);
    EngineLevel* level = Managers::engineLevel.Get();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->status(), ManagerStatus::Started) << level->LevelBrokenMessage;
    // Taken after the start-up, so the check at the end counts just the errors logged while the
    // wave plays.
    int errors = Log::ErrorCount();

    level->ButtonClick_WAVE();
    std::set<std::string> seen;
    float farthest = 0;
    int kills = 0;
    // At most 5400 frames, which is 90 simulated seconds.
    for (int frame = 0; frame < 60 * 90 && !level->isGameOver; ++frame) {
        world.Step(1.0 / 60);
        // The inner loop walks a copy of each list, so a kill that changes the list cannot upset
        // the iteration.
        for (auto* list : {&level->TargetListGround, &level->TargetListAir, &level->TargetListSea})
            for (auto& ref : std::vector<Ref<UnitEnemy>>(*list)) {
                UnitEnemy* unit = ref.Get();
                seen.insert(unit->UniqueName());
                farthest = std::max(farthest, unit->PositionPath);
                // Every other enemy falls halfway along its lane.
                if (unit->PositionPath > 0.5f && std::hash<std::string>{}(unit->UniqueName()) % 2 == 0 &&
                    unit->HealthCurrent > 0) {
                    // One point more than the health left. The health check above keeps an enemy
                    // already brought to zero from being hit again in a later frame, and the
                    // name's hash gives the same choice for it every frame.
                    unit->AddDamage(nullptr, unit->HealthCurrent + 1, 0);
                    ++kills;
                }
            }
        // Before the first enemy is made the living count is zero as well, so the created count
        // must be above zero for the wave to be over.
        if (level->CreatedUnitEnemyCount > 0 && level->LifeUnitEnemyCount == 0 && level->countOfRunningWaves == 0) break;
    }
    EXPECT_GT(seen.size(), 3u) << "the wave released its enemies";
    EXPECT_EQ(level->CreatedUnitEnemyCount, static_cast<int>(seen.size()));
    EXPECT_GE(farthest, 1.f) << "some walked their lane to its end";
    EXPECT_EQ(level->LifeUnitEnemyCount, 0);
    EXPECT_GT(level->DestroyUnitEnemyCount, 0);
    EXPECT_LT(level->GetHealth(), 20) << "escapes cost health";
    EXPECT_GT(level->scores, 0);
    EXPECT_EQ(Log::ErrorCount(), errors);
    world.StepFrames(60 * 10);
    size_t pooled = level->UnitEnemyGroundPool.size() + level->UnitEnemyGroundTrackedVehiclesPool.size() +
                    level->UnitEnemyGroundMechVehiclesPool.size() + level->UnitEnemyAirPool.size() +
                    level->UnitEnemySeaPool.size();
    EXPECT_GT(pooled, 0u) << "wrecks and escapes are back in their pools";
    Services::SetCurrent(nullptr);
}
