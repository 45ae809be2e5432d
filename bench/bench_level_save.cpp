/*
 * Times saving a level between waves and restoring it again, through a settings store kept on
 * disk. SavedLevel builds a small world by hand instead of loading a scene, publishes its managers
 * through the static Managers fields and sets the level's state directly. The two benchmark
 * arguments are the numbers of tower and strike records, which the test managers supply and take
 * back through the callbacks in parts. Setting up stays outside the timed loops. Restoring needs a
 * save of the same level name and wave, so that benchmark writes one first.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/World.h"
#include "engine/scene/Camera.h"
#include "level/DataLevel.h"
#include "level/EngineLevel.h"
#include "tests/level/TestManagers.h"

namespace {

// A settings file of its own in the temporary folder, on the disk as the player's is, removed
// (with its log) at the end.
struct DiskStore {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("bench_level_save_" + std::to_string(getpid()));
    DiskStore() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    // The error_code overload reports a failed removal instead of throwing, since an exception
    // leaving a destructor would end the program.
    ~DiskStore() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::unique_ptr<SettingsStore> Open() const { return std::make_unique<SettingsStore>(folder / "settings.db"); }
};

// A level between two waves, its settings store a file on the disk. With `towers` and `strikes`
// the save hooks hand over that many records, as the tower and strike managers will: the cost
// measured is the save's own (document, digest, store, commit), not the managers' walk of their
// objects.
struct SavedLevel {
    // The order of these members matters. The folder must exist before the store opens its file in
    // it, and, as members are destroyed in reverse, the store is released before the folder is
    // removed.
    DiskStore disk;
    SettingsStore::ScopedCurrent store{disk.Open()};
    World world;
    WorldScope scope{world};
    EngineLevel* level = nullptr;
    // The tower and strike managers' parts of the save.
    TestManagerParts parts;

    SavedLevel(int towers, int strikes) {
        Log::SetQuiet(true);
        // The camera and the managers' parts pointers are filled in before EndBuild, so the build
        // ends with the objects already wired together.
        world.BeginBuild();
        auto* data = GameObject::Create("DataLevel")->AddComponent<DataLevel>();
        level = GameObject::Create("EngineLevel")->AddComponent<EngineLevel>();
        auto* dm = GameObject::Create("DataManager")->AddComponent<DataManager>();
        level->CameraMain = GameObject::Create("Main Camera")->AddComponent<Camera>();
        GameObject::Create("EngineTower")->AddComponent<TestTowerManager>()->parts = &parts;
        GameObject::Create("EngineStrike")->AddComponent<TestStrikeManager>()->parts = &parts;
        world.EndBuild();
        // These are static and shared by the whole process, so each new SavedLevel overwrites what
        // the previous one left.
        Managers::dataLevel = data;
        Managers::engineLevel = level;
        Managers::dataManager = dm;
        // The name and wave match the "Level 01" and 3 that the benchmarks pass to SaveGame and
        // LoadGame.
        level->CurrentLevelName = "Level 01";
        level->AllWaves = 10;
        level->CurrentWave = level->NextWave = 3;
        level->SetMoney(1250);
        level->SetHealth(17);
        level->scores = 4200;
        level->GamePlayCounter = 6000;
        level->GamePlayTime = 120;

        std::vector<TowerSaveRecord> towerRecords(towers);
        // Records vary so that they are not all alike: tower 7 is a MachineGun at stage 1 with
        // 8641.5 damage, at (-16.5, -8.25), turned 25.2 degrees. With 100 towers the last angle is
        // 356.4, still within one turn.
        for (int i = 0; i < towers; ++i) {
            TowerSaveRecord& t = towerRecords[i];
            t.name = i % 2 ? "MachineGun" : "Laser";
            t.UpgradeStage = i % 6;
            t.DamageLog = 1234.5f * i;
            t.reloadCount = 0.125f;
            t.SearchTargetTypeList = {SEARCH_TARGET_PRIMARY::UNIT_ENEMY_GROUND, SEARCH_TARGET_PRIMARY::UNIT_ENEMY_AIR};
            t.position = {i * 0.5f - 20, i * 0.25f - 10};
            t.MountEulerAngles = 90.f;
            t.angle = i * 3.6f;
        }
        std::vector<StrikeSaveRecord> strikeRecords(strikes);
        for (int i = 0; i < strikes; ++i) strikeRecords[i] = {"Strike " + std::to_string(i), 12.5f, {{1, 0.5f}, {2, 0}}};
        // Without towers both callbacks stay unset. The lambda owns its copy of the records, which
        // must outlive this constructor, and returns a fresh copy at each call. Restoring only
        // checks the name and makes no tower.
        if (towers > 0) {
            parts.GetTowers = [towerRecords] { return towerRecords; };
            parts.RestoreTower = [](const TowerSaveRecord& t) { return !t.name.empty(); };
        }
        if (strikes > 0) {
            parts.GetStrikes = [strikeRecords] { return strikeRecords; };
            parts.RestoreStrike = [](const StrikeSaveRecord& s) { return !s.name.empty(); };
        }
    }
};

void BM_SaveWave(benchmark::State& state) {
    SavedLevel saved(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Every pass saves the same level and wave from unchanged state, so the passes do equal work
    // on the level's side.
    for (auto _ : state) saved.level->SaveGame("Level 01", 3);
    state.SetLabel("on disk; target: under 2 ms");
}
// The case with no records gives the fixed cost of a save; the difference to 100 towers and 20
// strikes is what the records add.
BENCHMARK(BM_SaveWave)->ArgNames({"towers", "strikes"})->Args({0, 0})->Args({100, 20})->Unit(benchmark::kMicrosecond);

void BM_RestoreWave(benchmark::State& state) {
    SavedLevel saved(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    saved.level->SaveGame("Level 01", 3);
    for (auto _ : state) {
        bool restored = saved.level->LoadGame("Level 01", 3);
        benchmark::DoNotOptimize(restored);
        if (!restored) state.SkipWithError("the save did not restore");
    }
    state.SetLabel("target: under 5 ms");
}
BENCHMARK(BM_RestoreWave)->ArgNames({"towers", "strikes"})->Args({0, 0})->Args({100, 20})->Unit(benchmark::kMicrosecond);

}  // namespace
